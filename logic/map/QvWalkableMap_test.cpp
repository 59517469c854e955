#include "logic/map/QvWalkableMap.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "logic/QvLogicTypes.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/testing/QvAsciiBase.h"
#include "logic/testing/QvAsciiMap.h"
#include "logic/testing/QvLogicTest.h"

namespace {

constexpr int16_t kHut = 1000;

QvTile tile(int x, int y) { return QvTile(static_cast<int8_t>(x), static_cast<int8_t>(y)); }

// The character tile in the upper left of a building tile.
QvTile charTileOf(int bx, int by) { return tile(2 * bx, 2 * by); }

class QvWalkableMapTest : public QvLogicTest {
protected:
    // "path_cost_wall" 20, level-1 walls at 300 hit points, level 3 at 900.
    static QvTestTables wallTables() {
        QvTestTables tables;
        tables.global().path_cost_wall = 20;
        tables.building(EBuildingType::WALL, 1).hp = 300;
        tables.building(EBuildingType::WALL, 3).hp = 900;
        tables.building(kHut, 1, 2).hp = 400;
        return tables;
    }
    static std::vector<QvAsciiBase::stLegend> legend() {
        return {{'1', EBuildingType::WALL, 1}, {'3', EBuildingType::WALL, 3}, {'H', kHut, 1}};
    }
};

}  // namespace

TEST_F(QvWalkableMapTest, CostKindsAndTheGridBorder) {
    QvAsciiMap m({".5#", "..."});
    const struct {
        QvTile t;
        int8_t stored, flat, blocked;
    } cases[] = {
        {tile(0, 0), 0, 0, 0},        {tile(1, 0), 5, 10, 127},    {tile(2, 0), 127, 127, 127},
        {tile(-1, 0), 127, 127, 127}, {tile(3, 0), 127, 127, 127}, {tile(0, 2), 127, 127, 127},
        {tile(0, -1), 127, 127, 127},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.stored, m.map().getCost(c.t, EWallCost::STORED)) << int(c.t.x) << "," << int(c.t.y);
        EXPECT_EQ(c.flat, m.map().getCost(c.t, EWallCost::FLAT)) << int(c.t.x) << "," << int(c.t.y);
        EXPECT_EQ(c.blocked, m.map().getCost(c.t, EWallCost::BLOCKED)) << int(c.t.x) << "," << int(c.t.y);
    }
    EXPECT_EQ(-1, m.map().getBID(tile(5, 5)));
}

TEST_F(QvWalkableMapTest, CharacterCounts) {
    QvAsciiMap m({"..", ".#"});
    QvWalkableMap& map = m.map();
    const QvTile t = tile(0, 0);
    map.removeCharacterAt(t, false);
    EXPECT_EQ(0, map.getCharacterCountAt(t, false));
    map.addCharacterAt(t, false);
    map.addCharacterAt(t, false);
    map.addCharacterAt(t, true);
    EXPECT_EQ(2, map.getCharacterCountAt(t, false));
    EXPECT_EQ(1, map.getCharacterCountAt(t, true));
    map.removeCharacterAt(t, false);
    EXPECT_EQ(1, map.getCharacterCountAt(t, false));
    for (int i = 0; i < 300; ++i) {
        map.addCharacterAt(tile(1, 0), true);
    }
    EXPECT_EQ(127, map.getCharacterCountAt(tile(1, 0), true));
    // A tile with a cost reads as full for both layers, even when empty.
    EXPECT_EQ(127, map.getCharacterCountAt(tile(1, 1), false));
    EXPECT_EQ(127, map.getCharacterCountAt(tile(1, 1), true));
    // Outside the grid: nothing counted, nothing changed.
    map.addCharacterAt(tile(2, 0), false);
    EXPECT_EQ(0, map.getCharacterCountAt(tile(2, 0), false));
    EXPECT_EQ(0, map.getCharacterCountAt(tile(-1, 0), true));

    // A rebuild keeps the counts; clear drops them.
    map.setBuildings({});
    EXPECT_EQ(1, map.getCharacterCountAt(t, false));
    EXPECT_EQ(0, map.getCharacterCountAt(tile(1, 1), false));
    map.clear();
    EXPECT_EQ(0, map.getCharacterCountAt(t, false));
}

TEST_F(QvWalkableMapTest, BuildingsBlockTheirBodyAndCarryTheirBid) {
    QvAsciiBase base({"HH..", "HH.."}, legend(), wallTables());
    const QvWalkableMap& map = *base.map().getWalkableMap();
    const int16_t bid = base.building('H')->getBID();
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool body = x < 4;
            EXPECT_EQ(body ? 127 : 0, map.getCost(tile(x, y), EWallCost::STORED)) << x << "," << y;
            EXPECT_EQ(body ? bid : -1, map.getBID(tile(x, y))) << x << "," << y;
        }
    }
    EXPECT_EQ(base.building('H'), map.isKindOf(tile(1, 1), kHut));
    EXPECT_EQ(nullptr, map.isKindOf(tile(1, 1), EBuildingType::WALL));
    EXPECT_EQ(nullptr, map.isKindOf(tile(5, 1), kHut));

    base.map().getWalkableMap()->removeBuilding(base.building('H'));
    EXPECT_EQ(0, map.getCost(tile(1, 1), EWallCost::STORED));
    EXPECT_EQ(-1, map.getBID(tile(1, 1)));
}

// Cost of a wall: its hit points against a level-1 wall's, its level, and a
// discount in long lines.
TEST_F(QvWalkableMapTest, WallCostFromHitPointsLevelAndNeighbours) {
    QvAsciiBase base({"3...3....3...3..1.", "...333..333..3..1.", "....3........3..1."}, legend(), wallTables());
    const QvWalkableMap& map = *base.map().getWalkableMap();
    const struct {
        int bx, by;
        int neighbours;
        int8_t cost;
    } cases[] = {
        {0, 0, 0, 23},   // alone: 20 + 1 + int(900 x 2 / 900 + 0.5)
        {4, 1, 4, 16},   // a cross: int(23 x 0.7)
        {9, 1, 3, 19},   // a T: int(23 x 0.85)
        {13, 1, 2, 23},  // a line keeps its cost
        {16, 1, 2, 21},  // level 1 at 300: int(300 x 20 / 300 + 0.5) + 1
    };
    for (const auto& c : cases) {
        QvIBuilding* wall = base.buildingAt(c.bx, c.by);
        ASSERT_NE(nullptr, wall) << c.bx << "," << c.by;
        EXPECT_EQ(c.neighbours, wall->getNeighbourWallCount()) << c.bx << "," << c.by;
        const QvTile t = charTileOf(c.bx, c.by);
        for (const QvTile body : {t, tile(t.x + 1, t.y), tile(t.x, t.y + 1), tile(t.x + 1, t.y + 1)}) {
            EXPECT_EQ(c.cost, map.getCost(body, EWallCost::STORED)) << c.bx << "," << c.by;
        }
        EXPECT_EQ(10, map.getCost(t, EWallCost::FLAT));
        EXPECT_EQ(127, map.getCost(t, EWallCost::BLOCKED));
    }
}

TEST_F(QvWalkableMapTest, DamagedAndDestroyedWalls) {
    QvAsciiBase base({"3.33", "...."}, legend(), wallTables());
    QvWalkableMap& map = *base.map().getWalkableMap();
    QvIBuilding* lone = base.buildingAt(0, 0);
    lone->setHP(150);
    base.map().onChangedBuildingHP(lone->getBID());
    EXPECT_EQ(11, map.getCost(charTileOf(0, 0), EWallCost::STORED));  // int(150 x 20 / 300 + 0.5) + 1

    // Destroyed: free to walk at once, bids stay until the next rebuild.
    QvIBuilding* left = base.buildingAt(2, 0);
    QvIBuilding* right = base.buildingAt(3, 0);
    EXPECT_EQ(1, right->getNeighbourWallCount());
    left->setDestroy(true);
    map.updateBuilding(left);
    EXPECT_EQ(0, map.getCost(charTileOf(2, 0), EWallCost::STORED));
    EXPECT_EQ(left->getBID(), map.getBID(charTileOf(2, 0)));
    base.map().updateMapInfo();
    EXPECT_EQ(-1, map.getBID(charTileOf(2, 0)));
    EXPECT_EQ(0, right->getNeighbourWallCount());
}

// Missing or broken rows must not stop the map: a missing global row counts
// the base cost as 0, a wall row without hit points as 300.
TEST_F(QvWalkableMapTest, WallCostWithoutItsRows) {
    QvTestTables tables;
    tables.building(EBuildingType::WALL, 1).hp = 0;
    tables.building(EBuildingType::WALL, 3).hp = 900;
    QvAsciiBase base({"3.1"}, legend(), tables);
    const QvWalkableMap& map = *base.map().getWalkableMap();
    // 900 > 300: 0 + 1 + int(900 x 2 / 900 + 0.5)
    EXPECT_EQ(3, map.getCost(charTileOf(0, 0), EWallCost::STORED));
    // Level 1 with hit points 0: int(0 x 0 / 300 + 0.5) + 1
    EXPECT_EQ(1, map.getCost(charTileOf(2, 0), EWallCost::STORED));
}

// Replaying the listed changes on a copy of the costs taken at a version
// gives the costs of now; a rewrite of the whole grid, or more changes than
// the list holds, ends what the list tells about the versions before.
TEST(QvWalkableMap, CostChangesSinceAVersion) {
    std::mt19937 rng(77u);
    QvWalkableMap map(20, 16);
    std::vector<std::pair<uint64_t, std::vector<int8_t>>> taken;
    for (int round = 0; round < 200; ++round) {
        taken.push_back({map.getCostVersion(), map.getStoredCosts()});
        const int changes = round == 120 ? 5000 : static_cast<int>(rng() % 8);
        for (int i = 0; i < changes; ++i) {
            QvAsciiMap::paint(map, tile(static_cast<int>(rng() % 20), static_cast<int>(rng() % 16)),
                              static_cast<int8_t>(rng() % 128));
        }
        if (round == 60) {
            map.clear();
        }
        size_t told = 0;
        for (const auto& snapshot : taken) {
            const uint16_t* first = nullptr;
            size_t count = 0;
            if (!map.getCostChanges(snapshot.first, first, count)) {
                continue;
            }
            ++told;
            EXPECT_EQ(map.getCostVersion() - snapshot.first, count);
            std::vector<int8_t> costs = snapshot.second;
            for (size_t k = 0; k < count; ++k) {
                costs[first[k]] = map.getStoredCosts()[first[k]];
            }
            EXPECT_EQ(map.getStoredCosts(), costs) << "round " << round << " since " << snapshot.first;
        }
        if (round == 60 || round == 120) {
            EXPECT_EQ(0u, told) << "round " << round;
        } else {
            EXPECT_GE(told, 1u) << "the version taken at the round's start is told";
        }
    }
}
