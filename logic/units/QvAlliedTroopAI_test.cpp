/*
 * Plays short battles with clan troops and checks whom they target, when their hits land and which
 * state follows. Each test builds a new arena from a text field and the rows of clanTables, places
 * units, then ticks a fixed number of times or until a condition holds within a limit. Results are
 * read from the characters and buildings and from the event lines the arena records. The expected
 * numbers follow from the rows, so changing one in clanTables can shift several tests.
 */
#include "logic/units/QvAlliedTroopAI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logic/QvLogicTypes.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/testing/QvTroopArena.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvTroopStates.h"

namespace {

constexpr int8_t kFighter = 1;
// One row serves both sides: enemyAt and defenderAt place the same type, and only the deploy flag
// makes it an attacker or a defender.
constexpr int8_t kEnemy = 2;

// The rate is a parameter so that a test can pass factors that do not enlarge the search radius of
// 4.
QvTestTables clanTables(float rate = 2.0f) {
    QvTestTables t;
    t.global().path_rad_search = 4;
    t.global().path_rad_search_rate = rate;
    t.global().time_battle = 180;
    stBuildingTable& hall = t.building(EBuildingType::TOWN_HALL, 1, 2);
    hall.attackable = 1;
    hall.hp = 500;
    stBuildingTable& storage = t.building(EBuildingType::GOLD_STORAGE, 1, 1);
    storage.attackable = 1;
    storage.hp = 200;
    storage.store_gold = 1000;
    stTroopTable& fighter = t.troop(kFighter, 1);
    fighter.move_dist = 1.0f;
    fighter.rng_max = 1.0f;
    fighter.dmg_grd = 10;
    // One hit of 10 per cycle of 10 ticks, so 30 ticks bring three hits.
    fighter.atk_hit_tick = 3;
    fighter.spd_atk_tick = 10;
    fighter.bouncable = 1;
    fighter.priority_mod = 1;
    stTroopTable& carrier = t.troop(ECharacterType::BOMB_CARRIER, 1);
    carrier.move_dist = 2.0f;
    carrier.rng_max = 1.0f;
    // One blast takes an enemy from 100 to 40 and leaves it standing, so the test can still read
    // its hit points.
    carrier.dmg_grd = 60;
    carrier.atk_hit_tick = 2;
    carrier.spd_atk_tick = 10;
    carrier.priority_type = EBuildingCategory::WALL;
    carrier.priority_mod = 1;
    stTroopTable& healer = t.troop(ECharacterType::HEALER, 1);
    healer.hp = 200;
    healer.isflying = 1;
    healer.move_dist = 1.0f;
    // A patient two tiles away is within this reach and is healed without a step.
    healer.rng_max = 3.0f;
    // Negative damage heals: -30 takes a unit from 50 to 80.
    healer.dmg_grd = -30;  // ground units only: never itself
    healer.atk_hit_tick = 3;
    healer.spd_atk_tick = 10;
    healer.priority_type = EBuildingCategory::ALL;
    healer.priority_mod = 1;
    stTroopTable& enemy = t.troop(kEnemy, 1);
    // This is also full health for the defenders, so one placed without an hp value counts as
    // whole.
    enemy.hp = 100;
    return t;
}

// Maps a letter in a field to a building type and level. The storage letter does not occur in
// kField, so only the town hall stands there.
const std::vector<QvAsciiBase::stLegend> kLegend = {{'T', EBuildingType::TOWN_HALL, 1},
                                                    {'g', EBuildingType::GOLD_STORAGE, 1}};

// Unit coordinates are finer than these letters: the field is 16 letters wide, yet tests place
// units as far out as x = 30.
const std::vector<std::string> kField = {
    "................", "................", "................", "................",
    "................", "..............TT", "..............TT",
};

// A unit standing still: no AI of its own.
QvCharacter* still(QvTroopArena& arena, int8_t ttype, int x, int y, int flags, int hp = -1) {
    QvCharacter* c = arena.add(ttype, x, y, flags);
    c->setController(QvICharacterController::CONTROLLER_AI, nullptr);
    // The default of -1 keeps the hit points the unit was created with; 0 would be set as given.
    if (hp >= 0) {
        c->setHP(static_cast<int16_t>(hp));
    }
    return c;
}

QvCharacter* enemyAt(QvTroopArena& arena, int x, int y, int hp = -1) {
    return still(arena, kEnemy, x, y, QvCharacterManager::DEPLOY_ATTACKER, hp);
}
QvCharacter* defenderAt(QvTroopArena& arena, int x, int y, int hp = -1) {
    return still(arena, kEnemy, x, y, QvCharacterManager::DEPLOY_ALLIED, hp);
}

// The cast holds only for units from clanTroop. Those made by still have a null controller and
// must not be passed in.
QvTroopState* currentState(const QvCharacter* c) {
    return static_cast<QvAlliedTroopAI*>(c->getAIController())->getFSM().getCurrentState();
}

}  // namespace

// Clan troops go for the nearest attacker nobody is about to kill at once,
// and for the nearest one when all of them are marked; never for their own
// side or for buildings.
TEST(QvAlliedTroopAI, FightsTheNearestUnmarkedAttacker) {
    struct Case {
        bool nearMarked, farMarked;
        bool takesNear;
    };
    // With only the nearer one marked the troop passes it by; with both marked the marks no longer
    // matter and distance decides again.
    const Case cases[] = {{false, false, true}, {true, false, false}, {true, true, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.nearMarked) + std::to_string(k.farMarked));
        QvTroopArena arena(kField, kLegend, clanTables());
        // This defender stands one tile from the clan troop, closer than the enemies at 4 and 6
        // tiles, so a search that ignored sides would pick it.
        defenderAt(arena, 3, 2);
        QvCharacter* nearer = enemyAt(arena, 6, 2);
        QvCharacter* farther = enemyAt(arena, 8, 2);
        if (k.nearMarked) {
            nearer->setKillAtOnce();
        }
        if (k.farMarked) {
            farther->setKillAtOnce();
        }
        // The clan troop is added after the marks are set, so its first search already sees them.
        QvCharacter* clan = arena.clanTroop(kFighter, 2, 2);
        EXPECT_FALSE(clan->getAttacker());
        EXPECT_TRUE(clan->getAllied());
        ASSERT_TRUE(arena.tickUntil([&] { return clan->getTargetTID() != -1; }, 10));
        EXPECT_EQ((k.takesNear ? nearer : farther)->getTID(), clan->getTargetTID());
        EXPECT_EQ(ECharacterState::MOVING, clan->getState());
    }
}

TEST(QvAlliedTroopAI, HitsAttackersAndLeavesBuildingsAlone) {
    QvTroopArena arena(kField, kLegend, clanTables());
    QvCharacter* clan = arena.clanTroop(kFighter, 2, 2);
    // Only the town hall is on the field besides the troop, so 20 ticks give it time to pick a
    // building if it ever would.
    arena.tick(20);
    EXPECT_EQ(ECharacterState::IDLE, clan->getState());
    EXPECT_EQ(-1, clan->getTargetBID());

    QvCharacter* enemy = enemyAt(arena, 3, 2);
    ASSERT_TRUE(arena.tickUntil([&] { return enemy->getHP() < 100; }, 20));
    // Ticking stops at the first loss of health, which is exactly one hit: 100 - 10 = 90.
    EXPECT_EQ(90, enemy->getHP());
    EXPECT_EQ(ECharacterState::ATTACKING, clan->getState());

    // The attackers' periodic retargeting does not reach clan troops.
    clan->forceFSMState(ECharacterState::IDLE);
    EXPECT_EQ(ECharacterState::ATTACKING, clan->getState());
    // Three more cycles of 10 ticks with one hit each: 90 - 30 = 60. A cycle restarted by the
    // forced state would shift these hits.
    arena.tick(30);
    EXPECT_EQ(60, enemy->getHP());
}

TEST(QvAlliedTroopAI, SearchEndsWhenTheFactorDoesNotGrowTheRadius) {
    // Multiplying the radius of 4 by 1, 0.5 or 0 never makes it larger, so a search that waited
    // for growth would hang here rather than fail.
    for (const float rate : {1.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE(rate);
        QvTroopArena arena(kField, kLegend, clanTables(rate));
        QvCharacter* clan = arena.clanTroop(kFighter, 0, 0);
        arena.tick(6);
        EXPECT_EQ(ECharacterState::IDLE, clan->getState());
        // About 32 tiles from the troop, far outside the starting radius of 4, and still expected
        // to be found.
        QvCharacter* enemy = enemyAt(arena, 30, 12);
        ASSERT_TRUE(arena.tickUntil([&] { return clan->getTargetTID() != -1; }, 10));
        EXPECT_EQ(enemy->getTID(), clan->getTargetTID());
    }
}

TEST(QvAlliedTroopAI, IsPushedWhenBouncable) {
    QvTroopArena arena(kField, kLegend, clanTables());
    QvCharacter* clan = arena.clanTroop(kFighter, 6, 6);
    // The push comes from x = 5 towards a troop at x = 6, so it goes along positive x: strength 2
    // moves it from 6 to 8.
    clan->onStun(QvPoint(5.0f, 6.0f), 2.0f);
    EXPECT_EQ(ECharacterState::STUNNED, clan->getState());
    arena.tick(7);
    EXPECT_EQ(ECharacterState::IDLE, clan->getState());
    EXPECT_EQ(QvTile(8, 6), clan->getTilePos());
}

// The clan bomb carrier goes off on an attacker and leaves the battle.
TEST(QvAlliedTroopAI, ClanBombCarrierBlowsUpOnAnAttacker) {
    QvTroopArena arena(kField, kLegend, clanTables());
    QvCharacter* enemy = enemyAt(arena, 5, 2);
    QvCharacter* carrier = arena.clanTroop(ECharacterType::BOMB_CARRIER, 2, 2);
    // The id is saved now because the character is gone by the time the event lines are checked.
    const int16_t tid = carrier->getTID();
    EXPECT_TRUE(static_cast<QvAlliedTroopAI*>(carrier->getAIController())->getAttackState()->getBombBox());
    ASSERT_TRUE(arena.tickUntil([&] { return arena.character(tid) == nullptr; }, 100));
    EXPECT_EQ(40, enemy->getHP());
    ASSERT_EQ(1u, arena.linesOf("onTroopFire").size());
    const auto falls = arena.linesOf("onTroopFall");
    ASSERT_EQ(1u, falls.size());
    EXPECT_NE(std::string::npos, falls[0].find("tid=" + std::to_string(tid) + " ttype=5 tlevel=1 attacker=false"));
}

// The clan healer prefers a wounded defender to a whole one nearer by, and
// never heals attackers.
TEST(QvAlliedTroopAI, ClanHealerHealsWoundedDefendersFirst) {
    QvTroopArena arena(kField, kLegend, clanTables());
    QvCharacter* whole = defenderAt(arena, 3, 2);
    // A wounded attacker one tile from the healer: closer than the patient and in worse shape, so
    // mixing up the sides would show.
    enemyAt(arena, 2, 3, 20);
    QvCharacter* wounded = defenderAt(arena, 4, 2, 50);
    QvCharacter* healer = arena.clanTroop(ECharacterType::HEALER, 2, 2);
    EXPECT_EQ(nullptr, static_cast<QvAlliedTroopAI*>(healer->getAIController())->getAttackState());
    ASSERT_TRUE(arena.tickUntil([&] { return healer->getTargetTID() != -1; }, 10));
    EXPECT_EQ(wounded->getTID(), healer->getTargetTID());
    EXPECT_NE(whole->getTID(), healer->getTargetTID());
    EXPECT_EQ(ECharacterState::ATTACKING, healer->getState());
    ASSERT_TRUE(arena.tickUntil([&] { return wounded->getHP() > 50; }, 10));
    EXPECT_EQ(80, wounded->getHP());
    const auto fires = arena.linesOf("onTroopFire");
    // One line only, since ticking stopped at the first heal.
    ASSERT_EQ(1u, fires.size());
    EXPECT_NE(std::string::npos, fires[0].find("building=false target=" + std::to_string(wounded->getTID())));
}

// A heal lands at its hit tick even when the unit is whole by then; the
// healer looks again at the end of the cycle.
TEST(QvAlliedTroopAI, HealOnAWholeUnitStillLandsAndEndsTheCycle) {
    QvTroopArena arena(kField, kLegend, clanTables());
    QvCharacter* wounded = defenderAt(arena, 4, 2, 50);
    QvCharacter* healer = arena.clanTroop(ECharacterType::HEALER, 2, 2);
    ASSERT_TRUE(arena.tickUntil([&] { return healer->getState() == ECharacterState::ATTACKING; }, 10));
    const int began = QvTroopArena::tickOf(arena.linesOf("onTroopAttackBegin").at(0));
    // Made whole before the hit tick, so the heal that follows has nothing left to restore.
    wounded->setHP(100);
    ASSERT_TRUE(arena.tickUntil([&] { return !arena.linesOf("onTroopFire").empty(); }, 10));
    // The distance from begin to fire equals the healer's atk_hit_tick of 3.
    EXPECT_EQ(3, QvTroopArena::tickOf(arena.linesOf("onTroopFire")[0]) - began);
    ASSERT_TRUE(arena.tickUntil([&] { return healer->getState() == ECharacterState::IDLE; }, 20));
    // The machine keeps its state objects after leaving them, so the heal state can still be asked
    // whether its own ids were cleared.
    const auto* heal = static_cast<QvState_AlliedTroopHeal*>(
        static_cast<QvAlliedTroopAI*>(healer->getAIController())->getFSM().getStates().at(ECharacterState::ATTACKING));
    EXPECT_EQ(-1, heal->getTargetTID());
    EXPECT_EQ(-1, healer->getTargetTID());
    EXPECT_EQ(1u, arena.linesOf("onTroopFire").size());
}

// With no defender in reach the clan healer goes to the nearest damaged
// building and heals it back to its table hit points.
TEST(QvAlliedTroopAI, ClanHealerRepairsADamagedBuilding) {
    QvTroopArena arena(
        {
            "................",
            "..g.............",
            "................",
            "................",
            "................",
            "..............TT",
            "..............TT",
        },
        kLegend, clanTables());
    QvIBuilding* storage = arena.base().building('g');
    QvIBuilding* hall = arena.base().building('T');
    // Both buildings are damaged, so the choice between them rests on distance alone.
    storage->setHP(100);
    hall->setHP(100);
    QvCharacter* healer = arena.clanTroop(ECharacterType::HEALER, 10, 2);
    ASSERT_TRUE(arena.tickUntil([&] { return healer->getTargetBID() != -1; }, 10));
    EXPECT_EQ(storage->getBID(), healer->getTargetBID()) << "the nearer one";
    EXPECT_EQ(ECharacterState::MOVING, healer->getState());
    // The limit has to cover the walk and four heal cycles of 10 ticks.
    ASSERT_TRUE(arena.tickUntil([&] { return storage->getHP() == 200; }, 400));
    ASSERT_TRUE(arena.tickUntil([&] { return healer->getTargetBID() == hall->getBID(); }, 40))
        << "then the next damaged building";
    const auto begins = arena.linesOf("onTroopAttackBegin");
    ASSERT_FALSE(begins.empty());
    EXPECT_NE(std::string::npos, begins[0].find("building=true target=" + std::to_string(storage->getBID())));
    // 100 hit points in heals of 30: four heals, the last one capped.
    size_t onStorage = 0;
    // Fires are counted by target, because the healer turns to the hall afterwards. The storage
    // goes 100, 130, 160, 190, 200.
    for (const std::string& line : arena.linesOf("onTroopFire")) {
        onStorage += line.find("target=" + std::to_string(storage->getBID())) != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(4u, onStorage);
}

TEST(QvAlliedTroopAI, ClanHealerLeavesADestroyedBuilding) {
    QvTroopArena arena(kField, kLegend, clanTables());
    QvIBuilding* hall = arena.base().building('T');
    hall->setHP(100);
    QvCharacter* healer = arena.clanTroop(ECharacterType::HEALER, 26, 10);
    ASSERT_TRUE(arena.tickUntil([&] { return healer->getState() == ECharacterState::ATTACKING; }, 100));
    ASSERT_EQ(hall->getBID(), healer->getTargetBID());
    // The building is marked as destroyed before the healer is told, so a lookup made during the
    // event already sees the final state.
    hall->setHP(0);
    hall->setDestroy(true);
    healer->onBuildingDestroy(hall->getBID());
    // The ids are dropped within the event call, while the change to idle takes one more tick.
    EXPECT_EQ(-1, healer->getTargetBID());
    arena.tick();
    EXPECT_EQ(ECharacterState::IDLE, healer->getState());
    // The character and the machine each hold a state of their own, so both are checked.
    EXPECT_EQ(ECharacterState::IDLE, currentState(healer)->getId());
}
