/*
 * Short scripted fights check how a healer chooses whom to heal, when its first heal lands, how
 * far it searches and how it lets a target go. Each test builds an arena from the same small field
 * and tables and places motionless units around one healer. Time moves only when a test ticks the
 * arena, so the expected tick counts are exact. Results are read from the healer's target and
 * state, the units' HP and the arena's event log.
 */
#include "logic/units/QvHealerAI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logic/QvLogicTypes.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/testing/QvTroopArena.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvTroopStates.h"

namespace {

constexpr int8_t kAlly = 1;

// The rate is a parameter so that one test can pass values that do not enlarge the search radius;
// the others keep 2. The first radius is 2 * 3 = 6 tiles, from QvState_HealerIdle::kAreaFactor.
QvTestTables healerTables(float rate = 2.0f) {
    QvTestTables t;
    t.global().path_rad_search = 2;  // the healer starts at three times this
    t.global().path_rad_search_rate = rate;
    t.global().time_battle = 180;
    stBuildingTable& hall = t.building(EBuildingType::TOWN_HALL, 1, 2);
    hall.attackable = 1;
    stTroopTable& healer = t.troop(ECharacterType::HEALER, 1);
    healer.hp = 200;
    healer.isflying = 1;
    healer.move_dist = 1.0f;
    healer.rng_max = 4.0f;
    healer.dmg_grd = -30;  // heals ground units only, so never itself
    // The heal fires on the third tick of a ten-tick cycle, which is two ticks after the attack
    // begins.
    healer.atk_hit_tick = 3;
    healer.spd_atk_tick = 10;
    healer.priority_type = EBuildingCategory::ALL;
    healer.priority_mod = 1;
    // With 100 as the full HP, a unit placed with less counts as wounded and one placed with
    // exactly 100 as whole.
    stTroopTable& ally = t.troop(kAlly, 1);
    ally.hp = 100;
    return t;
}

const std::vector<std::string> kField = {
    "....................", "....................", "....................", "....................",
    "....................", "..................TT", "..................TT",
};

// A unit standing still: no AI of its own.
QvCharacter* still(QvTroopArena& arena, int8_t ttype, int x, int y, int flags, int hp) {
    // Taking the AI away keeps the unit on its tile, so the distances the tests rely on stay as
    // placed. The HP is set last, over what the unit was created with.
    QvCharacter* c = arena.add(ttype, x, y, flags);
    c->setController(QvICharacterController::CONTROLLER_AI, nullptr);
    c->setHP(static_cast<int16_t>(hp));
    return c;
}

// The cast is unchecked: pass only a unit whose AI slot holds a QvHealerAI, not one from still(),
// whose slot is null.
QvState_TroopAttack* attackOf(const QvCharacter* c) {
    return static_cast<QvHealerAI*>(c->getAIController())->getAttackState();
}

}  // namespace

// Wounded units of the healer's own side come first, then the nearest; the
// defender's units are never healed.
TEST(QvHealerAI, HealsTheNearestWoundedUnitOfItsOwnSide) {
    // Seen from the healer at 2,2, the defender's wounded unit is nearest at about 1.4 tiles, the
    // whole ally is 2 away, and the wounded allies are 5 and 7 away. Side and wounds must
    // therefore both outrank distance. The farther wounded ally is created before the nearer one,
    // so taking the first wounded unit found would fail too.
    QvTroopArena arena(kField, {{'T', EBuildingType::TOWN_HALL, 1}}, healerTables());
    QvCharacter* whole = still(arena, kAlly, 4, 2, QvCharacterManager::DEPLOY_ATTACKER, 100);
    QvCharacter* enemy = still(arena, kAlly, 3, 3, QvCharacterManager::DEPLOY_ALLIED, 40);
    QvCharacter* farWounded = still(arena, kAlly, 9, 2, QvCharacterManager::DEPLOY_ATTACKER, 60);
    QvCharacter* nearWounded = still(arena, kAlly, 7, 2, QvCharacterManager::DEPLOY_ATTACKER, 60);
    QvCharacter* healer = arena.attacker(ECharacterType::HEALER, 2, 2);
    ASSERT_TRUE(arena.tickUntil([&] { return healer->getTargetTID() != -1; }, 10));
    EXPECT_EQ(nearWounded->getTID(), healer->getTargetTID());
    EXPECT_NE(whole->getTID(), healer->getTargetTID());
    EXPECT_NE(enemy->getTID(), healer->getTargetTID());
    EXPECT_NE(farWounded->getTID(), healer->getTargetTID());
    EXPECT_EQ(ECharacterState::MOVING, healer->getState()) << "5 tiles away, out of range 4";
}

// The idle state hands over within its tick: a unit in range is healed one
// tick earlier than a ground troop would hit.
TEST(QvHealerAI, StartsHealingInTheTickItChoseItsTarget) {
    QvTroopArena arena(kField, {{'T', EBuildingType::TOWN_HALL, 1}}, healerTables());
    QvCharacter* wounded = still(arena, kAlly, 4, 2, QvCharacterManager::DEPLOY_ATTACKER, 50);
    QvCharacter* healer = arena.attacker(ECharacterType::HEALER, 2, 2);
    ASSERT_TRUE(arena.tickUntil([&] { return healer->getTargetTID() != -1; }, 10));
    // The unit is 2 tiles away, inside the range of 4, so no moving state comes between choosing
    // and healing.
    EXPECT_EQ(ECharacterState::ATTACKING, healer->getState());
    EXPECT_EQ(1, attackOf(healer)->getTickCount()) << "the attack state already ran once";

    ASSERT_TRUE(arena.tickUntil([&] { return !arena.linesOf("onTroopFire").empty(); }, 10));
    const auto begins = arena.linesOf("onTroopAttackBegin");
    const auto fires = arena.linesOf("onTroopFire");
    ASSERT_EQ(1u, begins.size());
    // The attack state's count is already 1 in the tick the attack begins, so it reaches the hit
    // tick 3 two ticks later.
    EXPECT_EQ(2, QvTroopArena::tickOf(fires[0]) - QvTroopArena::tickOf(begins[0]));
    arena.tick();
    // One heal adds 30, so 50 becomes 80.
    EXPECT_EQ(80, wounded->getHP());

    // Healed to full by the next cycle's hit, the healer looks again at the
    // end of that cycle.
    ASSERT_TRUE(arena.tickUntil([&] { return wounded->getHP() == 100; }, 20));
    ASSERT_TRUE(arena.tickUntil([&] { return healer->getState() == ECharacterState::IDLE; }, 20));
    // The second heal would give 80 + 30 = 110, but the HP stops at the full 100. Two shots in all
    // show that no third cycle was started on a unit already healed.
    EXPECT_EQ(2u, arena.linesOf("onTroopFire").size());
}

// A search factor that does not grow the radius still reaches far units.
TEST(QvHealerAI, SearchEndsWhenTheFactorDoesNotGrowTheRadius) {
    // A rate of 1 keeps the radius at 6 and 0.5 shrinks it, so widening by the rate alone would
    // never take in the whole field.
    for (const float rate : {1.0f, 0.5f}) {
        SCOPED_TRACE(rate);
        QvTroopArena arena(kField, {{'T', EBuildingType::TOWN_HALL, 1}}, healerTables(rate));
        QvCharacter* healer = arena.attacker(ECharacterType::HEALER, 0, 0);
        // The healer is a flyer without air healing and cannot choose itself, so these ticks run
        // the search with no candidate at all. It has to end each time instead of looping.
        arena.tick(6);
        EXPECT_EQ(-1, healer->getTargetTID()) << "nobody to heal";
        // The unit arrives after the failed searches, about 32 tiles away, which shows that the
        // idle state keeps looking and reaches well past the first radius.
        QvCharacter* wounded = still(arena, kAlly, 30, 12, QvCharacterManager::DEPLOY_ATTACKER, 10);
        ASSERT_TRUE(arena.tickUntil([&] { return healer->getTargetTID() != -1; }, 10));
        EXPECT_EQ(wounded->getTID(), healer->getTargetTID());
    }
}

TEST(QvHealerAI, FallenTargetSendsItBackToIdle) {
    QvTroopArena arena(kField, {{'T', EBuildingType::TOWN_HALL, 1}}, healerTables());
    // At 10 tiles the unit is beyond the healing range of 4, so the healer has to walk and is
    // caught in the moving state.
    QvCharacter* wounded = still(arena, kAlly, 12, 2, QvCharacterManager::DEPLOY_ATTACKER, 50);
    QvCharacter* healer = arena.attacker(ECharacterType::HEALER, 2, 2);
    ASSERT_TRUE(arena.tickUntil([&] { return healer->getState() == ECharacterState::MOVING; }, 10));
    // The hook is called directly while the unit still stands, so only the event can make the
    // healer drop it. The target is gone as soon as the call returns; the state is checked after
    // one more tick.
    healer->onTroopFallen(wounded->getTID());
    EXPECT_EQ(-1, healer->getTargetTID());
    arena.tick();
    EXPECT_EQ(ECharacterState::IDLE, healer->getState());
}
