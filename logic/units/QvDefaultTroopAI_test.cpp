#include "logic/units/QvDefaultTroopAI.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "logic/QvLogicTypes.h"
#include "logic/QvUtil.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvWalkableMap.h"
#include "logic/testing/QvTroopArena.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"
#include "logic/units/QvTroopStates.h"

namespace {

constexpr int8_t kMelee = 1;
constexpr int8_t kDefender = 2;
constexpr int8_t kLooter = 3;

QvTestTables arenaTables() {
    QvTestTables t;
    t.global().path_rad_search = 5;
    t.global().path_rad_search_rate = 2.0f;
    t.global().path_cost_wall = 20;
    t.global().time_battle = 180;
    stBuildingTable& hall = t.building(EBuildingType::TOWN_HALL, 1, 2);
    hall.attackable = 1;
    hall.hp = 100;
    stBuildingTable& wall = t.building(EBuildingType::WALL, 1, 1);
    wall.attackable = 1;
    wall.hp = 30;
    wall.passable_destroy = 1;
    hall.passable_destroy = 1;
    stTroopTable& melee = t.troop(kMelee, 1);
    melee.rng_max = 1.0f;
    melee.move_dist = 2.0f;
    melee.dmg_grd = 10;
    melee.atk_hit_tick = 3;
    melee.spd_atk_tick = 10;
    melee.bouncable = 1;
    melee.priority_mod = 1;
    stBuildingTable& storage = t.building(EBuildingType::GOLD_STORAGE, 1, 2);
    storage.attackable = 1;
    storage.store_gold = 1000;
    stTroopTable& looter = t.troop(kLooter, 1);
    looter = melee;
    looter.ttype = kLooter;
    looter.priority_type = EBuildingCategory::RESOURCE;
    stTroopTable& defender = t.troop(kDefender, 1);
    defender.hp = 100;
    defender.bouncable = 1;
    return t;
}

// The troop arena with this file's legend and tables, the attacker without
// army left to deploy.
class Arena : public QvTroopArena {
public:
    explicit Arena(const std::vector<std::string>& picture, const QvTestTables& tables = arenaTables())
        : QvTroopArena(picture,
                       {{'T', EBuildingType::TOWN_HALL, 1},
                        {'w', EBuildingType::WALL, 1},
                        {'S', EBuildingType::GOLD_STORAGE, 1}},
                       tables, false) {}

    QvCharacter* attacker(int x, int y, int8_t ttype = kMelee) { return QvTroopArena::attacker(ttype, x, y); }
    QvCharacter* defender(int x, int y) { return clanTroop(kDefender, x, y); }
};

QvTroopState* currentState(const QvCharacter* c) {
    auto* ai = static_cast<QvDefaultTroopAI*>(c->getAIController());
    return ai->getFSM().getCurrentState();
}

}  // namespace

TEST(QvUtilTileDirection, AnglesFallIntoEightSectors) {
    struct Case {
        int dx, dy;
        EDirection::e expected;
    };
    const Case cases[] = {
        {0, -1, EDirection::UP},        {1, 0, EDirection::RIGHT},     {0, 1, EDirection::DOWN},
        {-1, 0, EDirection::LEFT},      {1, -1, EDirection::UP_RIGHT}, {1, 1, EDirection::DOWN_RIGHT},
        {-1, 1, EDirection::DOWN_LEFT}, {-1, -1, EDirection::UP_LEFT}, {-1, -3, EDirection::UP},  // 341.6 degrees
        {-2, -1, EDirection::UP_LEFT},                                                            // 296.6
        {1, -3, EDirection::UP},                                                                  // 18.4
        {3, 1, EDirection::RIGHT},                                                                // 108.4
        {0, 0, EDirection::NONE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(int(c.expected), int(QvUtil::getTileDirection(QvPoint(0, 0), QvPoint(float(c.dx), float(c.dy)))))
            << c.dx << "," << c.dy;
        EXPECT_EQ(int(c.expected),
                  int(QvUtil::getTileDirection(QvTile(5, 5), QvTile(int8_t(5 + c.dx), int8_t(5 + c.dy)))))
            << c.dx << "," << c.dy;
    }
    // Tile differences wrap to a signed byte.
    EXPECT_EQ(EDirection::RIGHT, QvUtil::getTileDirection(QvTile(100, 0), QvTile(-100, 0)));
}

// The troop beside the town hall: one search, then a hit three ticks after
// each cycle begins and a new cycle every ten ticks.
TEST(QvDefaultTroopAI, HitsInTheRhythmOfItsRow) {
    Arena arena({
        "......",
        "..TT..",
        "..TT..",
        "......",
    });
    QvIBuilding* hall = arena.base().building('T');
    QvCharacter* troop = arena.attacker(8, 3);
    ASSERT_NE(nullptr, troop);
    EXPECT_EQ(ECharacterState::IDLE, troop->getState());

    arena.tickUntil([&] { return arena.linesOf("onTroopFire").size() >= 3; });
    const auto begins = arena.linesOf("onTroopAttackBegin");
    const auto fires = arena.linesOf("onTroopFire");
    ASSERT_GE(begins.size(), 3u);
    ASSERT_EQ(3u, fires.size());
    const std::string expectedBegin = "onTroopAttackBegin tid=" + std::to_string(troop->getTID()) +
                                      " building=true target=" + std::to_string(hall->getBID());
    EXPECT_NE(std::string::npos, begins[0].find(expectedBegin)) << begins[0];
    EXPECT_NE(std::string::npos, fires[0].find("building=true")) << fires[0];
    for (size_t i = 0; i < 3; ++i) {
        // The count starts at 1 on the first update after the cycle began.
        EXPECT_EQ(3, Arena::tickOf(fires[i]) - Arena::tickOf(begins[i])) << i;
        if (i > 0) {
            EXPECT_EQ(10, Arena::tickOf(begins[i]) - Arena::tickOf(begins[i - 1])) << i;
        }
    }
    // The hits are applied at the end of their ticks.
    EXPECT_EQ(100 - 3 * 10, hall->getHP());
    EXPECT_EQ(ECharacterState::ATTACKING, troop->getState());
}

TEST(QvDefaultTroopAI, HitTicksOutsideTheCycleNeverHit) {
    struct Case {
        int8_t hitTick;
        int8_t cycle;
        size_t fires;  // within 25 ticks of attacking
        size_t begins;
    };
    const Case cases[] = {
        {0, 10, 0, 3},   // never counts to 0
        {12, 10, 0, 3},  // a new cycle begins first
        {3, 0, 1, 1},    // the cycle never ends
    };
    for (const Case& c : cases) {
        QvTestTables tables = arenaTables();
        tables.troop(kMelee, 1).atk_hit_tick = c.hitTick;
        tables.troop(kMelee, 1).spd_atk_tick = c.cycle;
        Arena arena({"......", "..TT..", "..TT..", "......"}, tables);
        QvCharacter* troop = arena.attacker(8, 3);
        ASSERT_TRUE(arena.tickUntil([&] { return troop->getState() == ECharacterState::ATTACKING; }));
        arena.tick(24);
        EXPECT_EQ(c.fires, arena.linesOf("onTroopFire").size()) << int(c.hitTick) << "/" << int(c.cycle);
        EXPECT_EQ(c.begins, arena.linesOf("onTroopAttackBegin").size()) << int(c.hitTick) << "/" << int(c.cycle);
    }
}

// A town hall inside a closed ring: the route stops at the ring, the wall in
// the way becomes the target, and once it falls the troop goes on inside.
TEST(QvDefaultTroopAI, AWallOnTheRouteBecomesTheTarget) {
    Arena arena({
        "..........",
        "..........",
        "..wwwwww..",
        "..w....w..",
        "..w.TT.w..",
        "..w.TT.w..",
        "..w....w..",
        "..wwwwww..",
        "..........",
        "..........",
    });
    QvIBuilding* hall = arena.base().building('T');
    QvCharacter* troop = arena.attacker(10, 0);
    ASSERT_TRUE(arena.tickUntil([&] { return troop->getTargetBID() != -1; }));
    const QvIBuilding* wall = arena.base().map().getBuilding(troop->getTargetBID());
    ASSERT_NE(nullptr, wall);
    EXPECT_EQ(EBuildingType::WALL, wall->getType());
    EXPECT_EQ(ECharacterState::MOVING, troop->getState());

    ASSERT_TRUE(arena.tickUntil([&] { return wall->getDestroy(); }, 300));
    // Through the gap to the town hall.
    ASSERT_TRUE(arena.tickUntil([&] { return troop->getTargetBID() == hall->getBID(); }, 100));
    ASSERT_TRUE(arena.tickUntil([&] { return troop->getState() == ECharacterState::ATTACKING; }, 100));
    const QvTile tile = troop->getTilePos();
    EXPECT_TRUE(tile.x > 4 && tile.x < 15 && tile.y > 4 && tile.y < 15) << int(tile.x) << "," << int(tile.y);
    // The last objective falls and the combat ends.
    ASSERT_TRUE(arena.tickUntil([&] { return hall->getDestroy(); }, 200));
}

// A troop busy with a wall looks again whenever a building near it falls.
TEST(QvDefaultTroopAI, ABuildingFallingNearItsWallSendsItBackToIdle) {
    Arena arena({
        "..........",
        "..........",
        "..wwwwww..",
        "..w....w..",
        "..w.TT.w..",
        "..w.TT.w..",
        "..w....w..",
        "..wwwwww..",
        "..........",
        "..........",
    });
    QvCharacter* troop = arena.attacker(10, 0);
    ASSERT_TRUE(arena.tickUntil([&] { return troop->getTargetBID() != -1; }));
    const int16_t wallBid = troop->getTargetBID();
    ASSERT_EQ(EBuildingType::WALL, arena.base().map().getBuilding(wallBid)->getType());
    // Another wall of the ring, nearby, falls.
    int16_t other = -1;
    for (const auto& b : arena.base().buildings()) {
        if (b->getType() == EBuildingType::WALL && b->getBID() != wallBid) {
            other = b->getBID();
            break;
        }
    }
    troop->onBuildingDestroy(other);
    EXPECT_EQ(-1, troop->getTargetBID());
    arena.tick();
    EXPECT_EQ(ECharacterState::IDLE, troop->getState());
}

TEST(QvDefaultTroopAI, APushCarriesTheTroopAwayFromItsOrigin) {
    struct Case {
        QvPoint origin;
        float strength;
        QvTile expected;
    };
    // The troop stands on (10, 10) of an empty 12 x 12 map.
    const Case cases[] = {
        {{10.0f, 12.0f}, 2.5f, {10, 8}},   // straight up, two steps
        {{12.0f, 12.0f}, 2.5f, {8, 8}},    // diagonal: 2.5 - 1.414 still allows a second step
        {{10.0f, 12.0f}, 0.9f, {10, 10}},  // too weak to move
        {{10.0f, 0.0f}, 40.0f, {10, 23}},  // the map's edge stops it
        {{0.0f, 10.0f}, 3.0f, {11, 10}},   // the wall on (12, 10) stops it
    };
    for (const Case& c : cases) {
        Arena arena({"............", "............", "............", "............", "............", "......w.....",
                     "............", "............", "............", "............", "............", "............"});
        QvCharacter* troop = arena.attacker(10, 10);
        troop->onStun(c.origin, c.strength);
        EXPECT_EQ(ECharacterState::STUNNED, troop->getState());
        EXPECT_EQ(c.expected, troop->getBouncingTargetPos()) << c.origin.x << "," << c.origin.y;
        arena.tick(6);
        EXPECT_EQ(ECharacterState::STUNNED, troop->getState());
        arena.tick();
        EXPECT_EQ(ECharacterState::IDLE, troop->getState());
        EXPECT_EQ(c.expected, troop->getTilePos());
        EXPECT_EQ(0.0f, static_cast<QvDefaultTroopAI*>(troop->getAIController())->getProc()->stunStrength);
    }
}

TEST(QvDefaultTroopAI, APushOnItsOwnTileTakesARandomDirection) {
    Arena arena({"............", "............", "............", "............", "............", "............",
                 "............", "............", "............", "............", "............", "............"});
    QvCharacter* troop = arena.attacker(10, 10);
    QvRandom* random = QvVelkLogic::getInstance()->getRandom();
    random->setSeed(7);
    const int draw = random->getRandomNumber();
    random->setSeed(7);
    QvTile expected;
    ASSERT_TRUE(QvUtil::getDirTilePos(static_cast<EDirection::e>(2 + draw % 8), QvTile(10, 10), expected));
    troop->onStun(QvPoint(10.5f, 10.2f), 1.0f);
    EXPECT_EQ(expected, troop->getBouncingTargetPos());
}

TEST(QvDefaultTroopAI, PushesAreIgnoredWhenNotBouncableOrAlreadyPushed) {
    {
        QvTestTables tables = arenaTables();
        tables.troop(kMelee, 1).bouncable = 0;
        Arena arena({"......", "......", "......", "......"}, tables);
        QvCharacter* solid = arena.attacker(6, 6);
        solid->onStun(QvPoint(6.0f, 8.0f), 2.0f);
        EXPECT_EQ(ECharacterState::IDLE, solid->getState());
    }
    Arena bouncy({"......", "......", "......", "......"});
    QvCharacter* troop = bouncy.attacker(6, 6);
    troop->onStun(QvPoint(6.0f, 8.0f), 2.0f);
    ASSERT_EQ(ECharacterState::STUNNED, troop->getState());
    troop->onStun(QvPoint(6.0f, 0.0f), 4.0f);
    EXPECT_EQ(QvTile(6, 4), troop->getBouncingTargetPos());
}

// A hit with knock-back from the combat system pushes the troop it does not kill.
TEST(QvDefaultTroopAI, KnockBackOfAHitStunsTheTroop) {
    Arena arena({"......", "......", "......", "......"});
    QvCharacter* troop = arena.attacker(6, 6);
    QvCombatSystem* combat = QvVelkLogic::getInstance()->getCombatSystem();
    combat->hitTarget_Troop(-1, 3, troop->getTID(), 10, 10, 2.0f, QvPoint(4.0f, 6.0f), 0.0f, 0.0f);
    arena.tick();
    EXPECT_EQ(ECharacterState::STUNNED, troop->getState());
    EXPECT_EQ(QvTile(8, 6), troop->getBouncingTargetPos());
}

// An enemy troop nearer than any building is the target; when it falls the
// attacker looks again.
TEST(QvDefaultTroopAI, AttacksTheNearerEnemyTroopAndLooksAgainWhenItFalls) {
    Arena arena({
        "..........",
        "........TT",
        "........TT",
        "..........",
    });
    QvCharacter* enemy = arena.defender(3, 3);
    QvCharacter* troop = arena.attacker(2, 2);
    ASSERT_TRUE(arena.tickUntil([&] { return troop->getState() == ECharacterState::ATTACKING; }));
    EXPECT_EQ(enemy->getTID(), troop->getTargetTID());
    const int16_t enemyTid = enemy->getTID();
    ASSERT_TRUE(arena.tickUntil([&] { return arena.characters().getCharacter(enemyTid) == nullptr; }, 300));
    ASSERT_EQ(1u, arena.linesOf("onTroopFall").size());
    EXPECT_NE(std::string::npos, arena.linesOf("onTroopFall")[0].find("attacker=false"));
    arena.tick();
    EXPECT_EQ(-1, troop->getTargetTID());
    // Then the town hall.
    ASSERT_TRUE(arena.tickUntil([&] { return troop->getTargetBID() != -1; }, 20));
    EXPECT_EQ(arena.base().building('T')->getBID(), troop->getTargetBID());
}

// A growth factor from a broken table that takes the search radius past the
// int range (either way) still ends the search at the largest radius.
TEST(QvDefaultTroopAI, ASearchGrowthPastTheIntRangeStillFindsTheEnemy) {
    for (const float rate : {FLT_MAX, -FLT_MAX}) {
        QvTestTables tables = arenaTables();
        tables.global().path_rad_search = rate > 0.0f ? 1 : -100;
        tables.global().path_rad_search_rate = rate;
        Arena arena(
            {
                "..........",
                "........TT",
                "........TT",
                "..........",
            },
            tables);
        QvCharacter* enemy = arena.defender(3, 3);
        QvCharacter* troop = arena.attacker(2, 2);
        ASSERT_TRUE(arena.tickUntil([&] { return troop->getState() == ECharacterState::ATTACKING; })) << rate;
        EXPECT_EQ(enemy->getTID(), troop->getTargetTID()) << rate;
    }
}

// At equal distance the building wins; an enemy marked to be killed at once
// by another attacker is passed over while an unmarked one is in reach.
TEST(QvDefaultTroopAI, TiesGoToTheBuildingAndMarkedEnemiesArePassedOver) {
    {
        Arena arena({"..TT....", "..TT....", "........", "........"});
        // Town hall centre (5.5, 1.5): from (9, 1) the distance is 3 (cut to whole tiles).
        arena.defender(12, 1);
        QvCharacter* troop = arena.attacker(9, 1);
        ASSERT_TRUE(arena.tickUntil([&] { return troop->getState() != ECharacterState::IDLE; }));
        EXPECT_EQ(arena.base().building('T')->getBID(), troop->getTargetBID());
    }
    {
        Arena arena({"........", "........", "........", "........"});
        QvCharacter* near = arena.defender(4, 4);
        QvCharacter* far = arena.defender(4, 8);
        near->setKillAtOnce();
        QvCharacter* troop = arena.attacker(4, 5);
        ASSERT_TRUE(arena.tickUntil([&] { return troop->getState() != ECharacterState::IDLE; }));
        EXPECT_EQ(far->getTID(), troop->getTargetTID());
        far->setKillAtOnce();
        troop->forceFSMState(ECharacterState::IDLE);
        troop->setTargetTID(-1);
        ASSERT_TRUE(arena.tickUntil([&] { return troop->getTargetTID() != -1; }));
        EXPECT_EQ(near->getTID(), troop->getTargetTID());
    }
}

// A troop after resources never turns on an enemy troop while it finds a
// building, however near the enemy stands.
TEST(QvDefaultTroopAI, ATroopAfterResourcesIgnoresEnemyTroops) {
    Arena arena({"..........", "........SS", "........SS", ".........."});
    QvCharacter* enemy = arena.defender(3, 3);
    QvCharacter* looter = arena.attacker(2, 3, kLooter);
    QvCharacter* melee = arena.attacker(2, 4);
    ASSERT_TRUE(arena.tickUntil(
        [&] { return looter->getState() != ECharacterState::IDLE && melee->getState() != ECharacterState::IDLE; }));
    EXPECT_EQ(arena.base().building('S')->getBID(), looter->getTargetBID());
    EXPECT_EQ(-1, looter->getTargetTID());
    EXPECT_EQ(enemy->getTID(), melee->getTargetTID());
}

// A troop that can kill its target with one hit marks it while attacking.
TEST(QvDefaultTroopAI, MarksAnEnemyItKillsAtOnce) {
    QvTestTables tables = arenaTables();
    tables.troop(kMelee, 1).dmg_grd = 150;
    Arena arena({"........", "........", "........", "........"}, tables);
    QvCharacter* enemy = arena.defender(4, 4);
    QvCharacter* troop = arena.attacker(4, 5);
    ASSERT_TRUE(arena.tickUntil([&] { return troop->getState() == ECharacterState::ATTACKING; }));
    EXPECT_TRUE(enemy->getKillAtOnce());
    troop->forceFSMState(ECharacterState::IDLE);
    EXPECT_FALSE(enemy->getKillAtOnce());
}

// Cycles whose hit never lands do not pile marks on the target.
TEST(QvDefaultTroopAI, MarksDoNotPileUpOverAttackCycles) {
    QvTestTables tables = arenaTables();
    tables.troop(kMelee, 1).dmg_grd = 150;
    tables.troop(kMelee, 1).atk_hit_tick = 20;  // after the cycle's end: never
    Arena arena({"........", "........", "........", "........"}, tables);
    QvCharacter* enemy = arena.defender(4, 4);
    QvCharacter* troop = arena.attacker(4, 5);
    ASSERT_TRUE(arena.tickUntil([&] { return troop->getState() == ECharacterState::ATTACKING; }));
    for (int i = 0; i < 35; ++i) {
        arena.tick();
    }
    ASSERT_EQ(ECharacterState::ATTACKING, troop->getState()) << "three cycles on the same target";
    troop->forceFSMState(ECharacterState::IDLE);
    EXPECT_FALSE(enemy->getKillAtOnce());
}

// The end of the combat and the final state take the troop out at the end of the tick.
TEST(QvDefaultTroopAI, TheFinalStateTakesTheTroopOut) {
    Arena arena({"......", "..TT..", "..TT..", "......"});
    QvCharacter* troop = arena.attacker(8, 3);
    const int16_t tid = troop->getTID();
    arena.tick(3);
    troop->onCombatEnd();
    EXPECT_EQ(ECharacterState::FINAL, troop->getState());
    EXPECT_EQ(ECharacterState::FINAL, currentState(troop)->getId());
    arena.tick();
    EXPECT_EQ(nullptr, arena.characters().getCharacter(tid));
    const auto falls = arena.linesOf("onTroopFall");
    ASSERT_EQ(1u, falls.size());
    EXPECT_NE(std::string::npos, falls[0].find("tid=" + std::to_string(tid) + " ttype=1 tlevel=1 attacker=true"));
}
