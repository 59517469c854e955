#include "logic/units/QvBombBoxTroopAI.h"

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

QvTestTables bombTables() {
    QvTestTables t;
    t.global().path_rad_search = 5;
    t.global().path_rad_search_rate = 2.0f;
    t.global().path_cost_wall = 20;
    t.global().time_battle = 180;
    stBuildingTable& hall = t.building(EBuildingType::TOWN_HALL, 1, 2);
    hall.attackable = 1;
    hall.passable_destroy = 1;
    stBuildingTable& wall = t.building(EBuildingType::WALL, 1, 1);
    wall.attackable = 1;
    wall.hp = 100;
    wall.passable_destroy = 1;
    stTroopTable& carrier = t.troop(ECharacterType::BOMB_CARRIER, 1);
    carrier.move_dist = 2.0f;
    carrier.rng_max = 1.0f;
    carrier.dmg_grd = 12;
    carrier.atk_hit_tick = 4;
    carrier.spd_atk_tick = 10;
    carrier.priority_type = EBuildingCategory::WALL;
    carrier.priority_mod = 40;
    return t;
}

const std::vector<QvAsciiBase::stLegend> kLegend = {{'T', EBuildingType::TOWN_HALL, 1},
                                                    {'w', EBuildingType::WALL, 1},
                                                    {'a', EBuildingType::WALL, 1},
                                                    {'b', EBuildingType::WALL, 1},
                                                    {'c', EBuildingType::WALL, 1}};

QvState_BombBoxIdle* idleOf(QvCharacter* c) {
    auto* ai = static_cast<QvBombBoxTroopAI*>(c->getAIController());
    return static_cast<QvState_BombBoxIdle*>(ai->getFSM().getStates().at(ECharacterState::IDLE));
}

void destroy(QvTroopArena& arena, QvIBuilding* b) {
    b->setHP(0);
    b->setDestroy(true);
    arena.base().map().onBuildingDestroy(b->getBID());
}

// One row of walls: a 30-tile-wide base whose row 2 holds 'a' at the given
// building x (and 'b' at the second one when given).
std::vector<std::string> wallRow(int ax, int bx = -1) {
    std::vector<std::string> rows(5, std::string(30, '.'));
    rows[2][static_cast<size_t>(ax)] = 'a';
    if (bx >= 0) {
        rows[2][static_cast<size_t>(bx)] = 'b';
    }
    return rows;
}

}  // namespace

// Along its remembered direction the carrier looks from the second tile on,
// for at most 45 tiles, and stops in front of the first standing wall.
TEST(QvBombBoxTroopAI, DeepSearchLooksStraightAheadForAStandingWall) {
    struct Case {
        int wallX;  // building x of 'a'; character tiles 2x and 2x + 1
        bool found;
        int attackX;
    };
    const Case cases[] = {
        {2, true, 3},    // character tile 4: the first tile looked at
        {24, true, 47},  // character tile 48: the 45th
        {25, false, 0},  // character tile 50: beyond the look-ahead
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.wallX);
        QvTroopArena arena(wallRow(k.wallX), kLegend, bombTables());
        QvCharacter* carrier = arena.attacker(ECharacterType::BOMB_CARRIER, 2, 4);
        QvState_BombBoxIdle* idle = idleOf(carrier);
        bool inRange = true;
        QvTile tile(0, 0);
        EXPECT_EQ(-1, idle->_searchDeepDir(inRange, tile)) << "no direction yet";
        carrier->getAIController()->getProc()->searchDirection = EDirection::RIGHT;
        const int16_t bid = idle->_searchDeepDir(inRange, tile);
        if (k.found) {
            EXPECT_EQ(arena.base().building('a')->getBID(), bid);
            EXPECT_EQ(QvTile(int8_t(k.attackX), 4), tile);
            EXPECT_FALSE(inRange);
        } else {
            EXPECT_EQ(-1, bid);
        }
    }
    // A wall on the very next tile is not looked at, nor is a fallen one.
    QvTroopArena arena(wallRow(2, 6), kLegend, bombTables());
    QvCharacter* carrier = arena.attacker(ECharacterType::BOMB_CARRIER, 3, 4);
    carrier->getAIController()->getProc()->searchDirection = EDirection::RIGHT;
    bool inRange = true;
    QvTile tile(0, 0);
    EXPECT_EQ(arena.base().building('a')->getBID(), idleOf(carrier)->_searchDeepDir(inRange, tile));
    EXPECT_EQ(QvTile(4, 4), tile) << "the second tile of 'a' is the first looked at";
    destroy(arena, arena.base().building('a'));
    EXPECT_EQ(arena.base().building('b')->getBID(), idleOf(carrier)->_searchDeepDir(inRange, tile));
    EXPECT_EQ(QvTile(11, 4), tile);
}

// The remembered direction wins over a nearer wall off the line; without one
// the full search takes the nearer wall. The chosen direction is remembered.
TEST(QvBombBoxTroopAI, RememberedDirectionComesBeforeTheFullSearch) {
    for (const bool remembered : {false, true}) {
        SCOPED_TRACE(remembered);
        QvTroopArena arena(
            {
                "..c.........",
                "............",
                "........b...",
                "............",
                "............",
            },
            kLegend, bombTables());
        QvCharacter* carrier = arena.attacker(ECharacterType::BOMB_CARRIER, 2, 4);
        if (remembered) {
            carrier->getAIController()->getProc()->searchDirection = EDirection::RIGHT;
        }
        ASSERT_TRUE(arena.tickUntil([&] { return carrier->getTargetBID() != -1; }, 10));
        const QvIBuilding* expected = arena.base().building(remembered ? 'b' : 'c');
        EXPECT_EQ(expected->getBID(), carrier->getTargetBID());
        const EDirection::e dir = carrier->getAIController()->getProc()->searchDirection;
        EXPECT_EQ(int(remembered ? EDirection::RIGHT : EDirection::UP_RIGHT), int(dir));
    }
}

// A wall that is already down is walked past: the next standing wall along
// the route's last step, up to 45 tiles on, is the target; beyond that the
// second search's choice (standing walls only) is.
TEST(QvBombBoxTroopAI, WalksPastADestroyedWallToTheNextStandingOne) {
    struct Case {
        int lineX;  // building x of the second wall line
        bool pastTheGap;
    };
    for (const Case& k : {Case{27, true}, Case{28, false}}) {
        SCOPED_TRACE(k.lineX);
        std::vector<std::string> rows(5, std::string(32, '.'));
        rows[0][2] = 'c';  // a lone wall near the carrier, off the line
        rows[1][5] = 'a';
        rows[2][5] = 'a';  // the gap: two wall neighbours, destroyed
        rows[3][5] = 'a';
        for (int y = 1; y <= 3; ++y) {
            rows[static_cast<size_t>(y)][static_cast<size_t>(k.lineX)] = 'b';
        }
        QvTroopArena arena(rows, kLegend, bombTables());
        QvIBuilding* gap = arena.base().buildingAt(5, 2);
        QvIBuilding* ahead = arena.base().buildingAt(k.lineX, 2);
        ASSERT_EQ(2, gap->getNeighbourWallCount());
        destroy(arena, gap);

        QvCharacter* carrier = arena.attacker(ECharacterType::BOMB_CARRIER, 2, 4);
        bool inRange = true;
        QvTile tile(0, 0);
        const int16_t bid = idleOf(carrier)->_searchFull(inRange, tile);
        EXPECT_FALSE(inRange);
        if (!k.pastTheGap) {
            EXPECT_EQ(arena.base().building('c')->getBID(), bid);
            continue;
        }
        EXPECT_EQ(ahead->getBID(), bid);
        EXPECT_EQ(QvTile(int8_t(2 * k.lineX - 1), 4), tile) << "the tile in front of it";

        // The carrier walks through the gap, blows the wall up and is gone.
        const int16_t tid = carrier->getTID();
        ASSERT_TRUE(arena.tickUntil([&] { return arena.character(tid) == nullptr; }, 400));
        EXPECT_TRUE(ahead->getDestroy());
        const auto falls = arena.linesOf("onTroopFall");
        ASSERT_EQ(1u, falls.size());
        EXPECT_NE(std::string::npos, falls[0].find("tid=" + std::to_string(tid)));
        const auto fires = arena.linesOf("onTroopFire");
        ASSERT_EQ(1u, fires.size()) << "a single hit";
        // Removed in the same logic tick: the combat step that removes it
        // counts the tick before it reports.
        EXPECT_EQ(QvTroopArena::tickOf(fires[0]) + 1, QvTroopArena::tickOf(falls[0]));
    }
}

// With no wall left the second search falls back to any other building.
TEST(QvBombBoxTroopAI, TakesAnyBuildingWhenNoWallStands) {
    QvTroopArena arena(
        {
            "..a.....",
            "........",
            "......TT",
            "......TT",
        },
        kLegend, bombTables());
    destroy(arena, arena.base().building('a'));
    QvCharacter* carrier = arena.attacker(ECharacterType::BOMB_CARRIER, 0, 0);
    ASSERT_TRUE(arena.tickUntil([&] { return carrier->getTargetBID() != -1; }, 10));
    EXPECT_EQ(arena.base().building('T')->getBID(), carrier->getTargetBID());
}

TEST(QvBombBoxTroopAI, IsNeverPushedAndFallsAtTheCombatEnd) {
    QvTroopArena arena(wallRow(10), kLegend, bombTables());
    QvCharacter* carrier = arena.attacker(ECharacterType::BOMB_CARRIER, 2, 4);
    arena.tick(3);
    const ECharacterState::e before = carrier->getState();
    carrier->onStun(QvPoint(1.0f, 4.0f), 3.0f);
    EXPECT_EQ(before, carrier->getState());
    const int16_t tid = carrier->getTID();
    carrier->onCombatEnd();
    EXPECT_EQ(ECharacterState::FINAL, carrier->getState());
    arena.tick();
    EXPECT_EQ(nullptr, arena.character(tid));
}
