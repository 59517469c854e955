#include "logic/units/QvAirTroopAI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logic/QvLogicTypes.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvWalkableMap.h"
#include "logic/testing/QvTroopArena.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterMoveController.h"
#include "logic/units/QvTroopStates.h"

namespace {

constexpr int8_t kDefender = 2;

QvTestTables flyerTables() {
    QvTestTables t;
    t.global().path_rad_search = 5;
    t.global().path_rad_search_rate = 2.0f;
    t.global().time_battle = 180;
    stBuildingTable& hall = t.building(EBuildingType::TOWN_HALL, 1, 2);
    hall.attackable = 1;
    hall.hp = 1000;
    stBuildingTable& wall = t.building(EBuildingType::WALL, 1, 1);
    wall.attackable = 1;
    stTroopTable& bomber = t.troop(ECharacterType::BOMBER, 1);
    bomber.isflying = 1;
    bomber.move_dist = 2.0f;
    bomber.rng_max = 1.0f;
    bomber.dmg_grd = 25;
    bomber.rad_splash = 2.0f;
    bomber.atk_hit_tick = 3;
    bomber.spd_atk_tick = 10;
    bomber.priority_type = EBuildingCategory::ALL;
    bomber.priority_mod = 1;
    stTroopTable& dragon = t.troop(ECharacterType::FLYER, 1);
    dragon.isflying = 1;
    dragon.move_dist = 2.0f;
    dragon.rng_max = 5.0f;
    dragon.dmg_grd = 20;
    dragon.dmg_air = 20;
    dragon.atk_hit_tick = 3;
    dragon.spd_atk_tick = 10;
    dragon.priority_type = EBuildingCategory::ALL;
    dragon.priority_mod = 1;
    stTroopTable& defender = t.troop(kDefender, 1);
    defender.hp = 100;
    defender.move_dist = 0.5f;
    return t;
}

// The town hall covers character tiles 4..7 x 2..5; its centre is (5.5, 3.5).
const std::vector<std::string> kHallPicture = {
    "........", "..TT....", "..TT....", "........", "........", "........",
};

QvTroopArena hallArena(const QvTestTables& tables = flyerTables()) {
    return QvTroopArena(kHallPicture, {{'T', EBuildingType::TOWN_HALL, 1}, {'w', EBuildingType::WALL, 1}}, tables);
}

QvTroopState* currentState(const QvCharacter* c) {
    return static_cast<QvAirTroopAI*>(c->getAIController())->getFSM().getCurrentState();
}

}  // namespace

// A bomber drops its bombs from above the building: within one tile of the
// centre it attacks at once, otherwise it flies to the centre's tile, one
// further on each axis from which it comes from the far side.
TEST(QvAirTroopAI, BomberFliesOverTheCentreAndBombsWhereItIs) {
    struct Case {
        int x, y;          // where it is put down
        int landX, landY;  // where it attacks from
        bool atOnce;
    };
    const Case cases[] = {
        {0, 0, 5, 3, false},    // near side on both axes
        {15, 11, 6, 4, false},  // far side on both axes
        {15, 0, 6, 3, false},   // far on x only
        {0, 11, 5, 4, false},   // far on y only
        {5, 3, 5, 3, true},     // differences under a whole tile
        {4, 3, 4, 3, true},     // one tile away
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.x) + "," + std::to_string(k.y));
        QvTroopArena arena = hallArena();
        QvIBuilding* hall = arena.base().building('T');
        QvCharacter* bomber = arena.attacker(ECharacterType::BOMBER, k.x, k.y);
        ASSERT_NE(nullptr, bomber);
        ASSERT_TRUE(arena.tickUntil([&] { return bomber->getTargetBID() != -1; }, 10));
        EXPECT_EQ(hall->getBID(), bomber->getTargetBID());
        EXPECT_EQ(k.atOnce ? ECharacterState::ATTACKING : ECharacterState::MOVING, bomber->getState());
        ASSERT_TRUE(arena.tickUntil([&] { return bomber->getState() == ECharacterState::ATTACKING; }, 200));
        EXPECT_EQ(QvTile(int8_t(k.landX), int8_t(k.landY)), bomber->getTilePos());

        // The bomb falls on the flyer's own tile and hits what lies round it.
        ASSERT_TRUE(arena.tickUntil([&] { return !arena.linesOf("onTroopFire").empty(); }, 20));
        arena.tick();
        EXPECT_EQ(1000 - 25, hall->getHP());
    }
}

TEST(QvAirTroopAI, OnlyTheBomberDropsBombs) {
    QvTroopArena arena = hallArena();
    QvCharacter* bomber = arena.attacker(ECharacterType::BOMBER, 0, 0);
    QvCharacter* dragon = arena.attacker(ECharacterType::FLYER, 0, 0);
    EXPECT_TRUE(static_cast<QvAirTroopAI*>(bomber->getAIController())->getAttackState()->getDropBomb());
    EXPECT_FALSE(static_cast<QvAirTroopAI*>(dragon->getAIController())->getAttackState()->getDropBomb());
}

// Flyers of type 9 out of range spread over the attack tiles one per tile:
// the first takes the tile on the line to the centre, the second, starting
// from the same tile, a free neighbour of it.
TEST(QvAirTroopAI, SpreadingFlyersReserveTheirAttackTiles) {
    QvTroopArena arena = hallArena();
    QvCharacter* first = arena.attacker(ECharacterType::FLYER, 15, 11);
    QvCharacter* second = arena.attacker(ECharacterType::FLYER, 15, 11);
    ASSERT_TRUE(arena.tickUntil([&] { return first->getTargetBID() != -1 && second->getTargetBID() != -1; }, 10));
    const QvTile a = first->getPossessionTile();
    const QvTile b = second->getPossessionTile();
    EXPECT_NE(a, b);
    EXPECT_NE(QvTile(15, 11), a);
    EXPECT_EQ(a, first->getMoveController()->getRoute().endTile);
    EXPECT_EQ(b, second->getMoveController()->getRoute().endTile);
    const QvWalkableMap* walkable = arena.base().map().getWalkableMap();
    EXPECT_EQ(1, walkable->getCharacterCountAt(a, true));
    EXPECT_EQ(1, walkable->getCharacterCountAt(b, true));

    // Both attack once their flights end; building targets are not range
    // tested on the way.
    ASSERT_TRUE(arena.tickUntil([&] {
        return first->getState() == ECharacterState::ATTACKING && second->getState() == ECharacterState::ATTACKING;
    }));
    EXPECT_EQ(a, first->getTilePos());
    EXPECT_EQ(b, second->getTilePos());
}

TEST(QvAirTroopAI, SpreadingFlyerInRangeAttacksWhereItIs) {
    QvTroopArena arena = hallArena();
    QvCharacter* dragon = arena.attacker(ECharacterType::FLYER, 9, 3);
    ASSERT_TRUE(arena.tickUntil([&] { return dragon->getTargetBID() != -1; }, 10));
    EXPECT_EQ(ECharacterState::ATTACKING, dragon->getState());
    EXPECT_EQ(QvTile(9, 3), dragon->getPossessionTile());
}

// A flyer is not told that its target troop fell: it notices at its next
// tile and goes back to searching.
TEST(QvAirTroopAI, FlyerNoticesAFallenTargetTroopOnItsWay) {
    QvTestTables tables = flyerTables();
    tables.troop(ECharacterType::FLYER, 1).priority_type = EBuildingCategory::ALL_BUT_WALLS;
    tables.troop(ECharacterType::FLYER, 1).move_dist = 0.5f;
    QvTroopArena arena(
        {
            "..........",
            "..........",
            "..........",
            "..........",
            "..........",
            "........TT",
            "........TT",
        },
        {{'T', EBuildingType::TOWN_HALL, 1}}, tables);
    QvCharacter* defender = arena.clanTroop(kDefender, 14, 0);
    defender->setController(QvICharacterController::CONTROLLER_AI, nullptr);
    QvCharacter* dragon = arena.attacker(ECharacterType::FLYER, 0, 0);
    ASSERT_TRUE(arena.tickUntil([&] { return dragon->getTargetTID() != -1; }, 10));
    EXPECT_EQ(defender->getTID(), dragon->getTargetTID());
    EXPECT_EQ(ECharacterState::MOVING, dragon->getState());

    const int16_t fallen = defender->getTID();
    QvVelkLogic::getInstance()->getCombatSystem()->fallTroop(fallen);
    arena.tick();
    ASSERT_EQ(nullptr, arena.character(fallen));
    EXPECT_EQ(fallen, dragon->getTargetTID()) << "no event drops the target";
    EXPECT_EQ(ECharacterState::MOVING, dragon->getState());

    ASSERT_TRUE(arena.tickUntil([&] { return dragon->getTargetTID() != fallen; }, 40));
    EXPECT_NE(-1, dragon->getTargetBID()) << "it searched again and took the building";
}

TEST(QvAirTroopAI, DestroyedTargetBuildingEndsTheFlight) {
    // A second hall keeps the combat going when the first falls.
    QvTroopArena arena(
        {
            "..........",
            "..TT......",
            "..TT......",
            "..........",
            "..........",
            "........UU",
            "........UU",
        },
        {{'T', EBuildingType::TOWN_HALL, 1}, {'U', EBuildingType::TOWN_HALL, 1}}, flyerTables());
    QvIBuilding* hall = arena.base().building('T');
    QvCharacter* bomber = arena.attacker(ECharacterType::BOMBER, 0, 0);
    ASSERT_TRUE(arena.tickUntil([&] { return bomber->getState() == ECharacterState::MOVING; }, 10));
    ASSERT_EQ(hall->getBID(), bomber->getTargetBID());
    QvVelkLogic::getInstance()->getCombatSystem()->hitTarget_Building(-1, -1, hall->getBID(), 1000,
                                                                      EBuildingCategory::ALL, 1, 0.0f);
    arena.tick();
    ASSERT_TRUE(hall->getDestroy());
    EXPECT_EQ(-1, bomber->getTargetBID());
    arena.tick();
    EXPECT_EQ(ECharacterState::IDLE, bomber->getState());
}

TEST(QvAirTroopAI, IsNeverPushedAndEndsWithTheCombat) {
    QvTroopArena arena = hallArena();
    QvCharacter* bomber = arena.attacker(ECharacterType::BOMBER, 15, 11);
    arena.tick(3);
    const ECharacterState::e before = bomber->getState();
    bomber->onStun(QvPoint(14.0f, 11.0f), 3.0f);
    EXPECT_EQ(before, bomber->getState());
    bomber->forceFSMState(ECharacterState::IDLE);
    EXPECT_EQ(ECharacterState::IDLE, bomber->getState());
    bomber->onCombatEnd();
    EXPECT_EQ(ECharacterState::FINAL, currentState(bomber)->getId());
}
