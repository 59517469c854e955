/*
 * Pins down the exact results of the tile geometry, the range test, the target choice, the sorts,
 * the random spots and the resource spreading. Tests that need data use the QvUtilTest fixture,
 * which loads a small table from JSON, sets up a map and hands both to the logic, where QvUtil's
 * static functions find them. Buildings and characters are bare objects passed straight to the
 * function under test; they are not entered in the map, so tests paint tile costs and unit counts
 * themselves. Floats are compared for exact equality, so even a reordered sum can fail a test.
 */
#include "logic/QvUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvRand48.h"
#include "logic/map/QvAStar.h"
#include "logic/map/QvMapSystem.h"
#include "logic/map/QvWalkableMap.h"
#include "logic/tables/QvTable.h"
#include "logic/testing/QvAsciiMap.h"
#include "logic/testing/QvLogicTest.h"
#include "logic/units/QvCharacter.h"

namespace {

// The smallest set of rows the tests need; the capacities and sizes reappear as worked numbers in
// the expectations. Gaps matter as well: building type 999, level 9 of type 30 and troop type 4
// stand for "no table row", so adding such rows would change what several tests check. Level 2 of
// type 70 has a width of 0 to give a building without a footprint.
const char* const kTables = R"([
  {"name": "building", "version": 1, "data": [
    {"btype": 10, "blevel": 1, "size_t_x": 4, "size_t_y": 4, "store_gold": 500, "store_mana": 500},
    {"btype": 10, "blevel": 2, "size_t_x": 4, "size_t_y": 4, "store_gold": 1500, "store_mana": 1500},
    {"btype": 11, "blevel": 1, "store_gold": 100},
    {"btype": 30, "blevel": 1, "store_gold": 500},
    {"btype": 30, "blevel": 2, "store_gold": 1000},
    {"btype": 30, "blevel": 3, "store_gold": 2000},
    {"btype": 50, "blevel": 1, "store_mana": 800},
    {"btype": 40, "blevel": 1, "store_mana": 100},
    {"btype": 70, "blevel": 1, "size_t_x": 3, "size_t_y": 3},
    {"btype": 70, "blevel": 2, "size_t_x": 0, "size_t_y": 3},
    {"btype": 80, "blevel": 1, "size_t_x": 3, "size_t_y": 3, "size_b_x": 2, "size_b_y": 2},
    {"btype": 110, "blevel": 1, "size_t_x": 1, "size_t_y": 1},
    {"btype": 120, "blevel": 1, "dmg_grd": 25},
    {"btype": 130, "blevel": 1, "dmg_air": 80}]},
  {"name": "troop", "version": 1, "data": [
    {"ttype": 1, "tlevel": 1, "hp": 45, "space_housing": 1},
    {"ttype": 2, "tlevel": 1, "hp": 20, "space_housing": 5},
    {"ttype": 3, "tlevel": 1, "hp": 300, "space_housing": 2},
    {"ttype": 6, "tlevel": 1, "hp": 50, "rng_min": 0.0, "rng_max": 10.9}]}
])";

// Owns the table, the map and every object the helpers make. The logic receives only the addresses
// of the table and the map, so both have to live as long as a test uses QvUtil.
class QvUtilTest : public QvLogicTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(_table.loadFromJSONText(kTables));
        // The size is given in building tiles, and each covers 2 x 2 character tiles. The table is
        // loaded first because init receives it.
        ASSERT_TRUE(_map.init(&_table, 20, 15));  // 40 x 30 character tiles
        logic().setTable(&_table);
        logic().setMapSystem(&_map);
    }

    // Each building is allocated on its own, so the returned pointer stays valid when the vector
    // grows. The building gets no position here; a test sets the tile, centre or corners that its
    // function reads.
    QvIBuilding* building(int16_t bid, int16_t type, int8_t level = 1) {
        _buildings.push_back(std::make_unique<QvIBuilding>());
        QvIBuilding* b = _buildings.back().get();
        b->setBID(bid);
        b->setType(type);
        b->setLevel(level);
        return b;
    }
    // Uses level 1, the only troop level in the table, and the same tile for both positions. The
    // fixture keeps ownership, as it does for buildings.
    QvCharacter* character(int16_t tid, QvTile tile, int8_t ttype = 1) {
        _characters.push_back(std::make_unique<QvCharacter>());
        QvCharacter* c = _characters.back().get();
        c->setTID(tid);
        c->setTType(ttype);
        c->setTLevel(1);
        c->setCharacterPos(QvCharacterPos(tile, tile, 0.0f));
        return c;
    }

    // Paints a tile's cost (any cost counts as 127 units on both layers).
    void cost(int x, int y, int8_t c) {
        QvAsciiMap::paint(*_map.getWalkableMap(), QvTile(static_cast<int8_t>(x), static_cast<int8_t>(y)), c);
    }
    // Adds one unit per call to the chosen layer only, unlike cost(), which affects both layers.
    void units(int x, int y, bool air, int n) {
        for (int i = 0; i < n; ++i) {
            _map.getWalkableMap()->addCharacterAt(QvTile(static_cast<int8_t>(x), static_cast<int8_t>(y)), air);
        }
    }

    QvTable _table;
    QvMapSystem _map;
    std::vector<std::unique_ptr<QvIBuilding>> _buildings;
    std::vector<std::unique_ptr<QvCharacter>> _characters;
};

std::vector<int> bids(const std::vector<const QvIBuilding*>& v) {
    std::vector<int> out;
    for (const QvIBuilding* b : v) out.push_back(b->getBID());
    return out;
}

// A template because the sorts exist for vectors of const and of non-const pointers, and both
// kinds are checked.
template <typename V>
std::vector<int> tids(const V& v) {
    std::vector<int> out;
    for (const QvCharacter* c : v) out.push_back(c->getTID());
    return out;
}

// Input orders are scrambled with a fixed seed, so ties are met in an
// order unrelated to the expected one.
template <typename T>
void scramble(std::vector<T>& v, unsigned seed) {
    // The standard fixes the number sequence of mt19937 for a seed, and a plain remainder is used
    // instead of a distribution, whose results may differ between libraries. The scrambled order
    // is therefore the same everywhere.
    std::mt19937 rng(seed);
    for (size_t i = v.size(); i > 1; --i) {
        std::swap(v[i - 1], v[rng() % i]);
    }
}

}  // namespace

// --- grids -------------------------------------------------------------------

TEST(QvUtilGrid, BuildingTileToCharacterTile) {
    // Covers both ends of the signed byte: 63 gives 2 * 63 + 1 = 127, the largest coordinate a
    // tile can hold, and -64 gives -127. Building tile 64 would no longer fit.
    struct {
        int x, y;
        QvTile expected;
    } cases[] = {
        {0, 0, {1, 1}},     {10, 10, {21, 21}}, {62, 0, {125, 1}},   {63, 63, {127, 127}},
        {-1, -1, {-1, -1}}, {-5, 3, {-9, 7}},   {-64, 0, {-127, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, QvUtil::buildingTile2CharTile(c.x, c.y)) << c.x << "," << c.y;
    }
}

// The negative rows tell truncation from rounding down: -1 / 2 is 0 and -3 / 2 is -1, where a
// floor would give -1 and -2.
TEST(QvUtilGrid, CharacterTileToBuildingTileTruncatesTowardZero) {
    struct {
        int x, y;
        QvTile expected;
    } cases[] = {
        {0, 0, {0, 0}},   {1, 1, {0, 0}},     {21, 20, {10, 10}}, {127, 126, {63, 63}},
        {-1, -1, {0, 0}}, {-2, -3, {-1, -1}}, {-4, 5, {-2, 2}},   {-128, 0, {-64, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, QvUtil::charTile2buildingTile(c.x, c.y)) << c.x << "," << c.y;
    }
    // Every tile of the grid comes back from its centre.
    for (int x = 0; x < 64; ++x) {
        // Steps of 7 from 0 end exactly on 63, so the last row is covered without visiting every
        // one.
        for (int y = 0; y < 64; y += 7) {
            const QvTile c = QvUtil::buildingTile2CharTile(x, y);
            EXPECT_EQ(QvTile(x, y), QvUtil::charTile2buildingTile(c.x, c.y));
        }
    }
}

// --- distances and directions ------------------------------------------------

TEST(QvUtilDistance, OctileOverWholeTiles) {
    // The distance is 1.414 per diagonal step plus 1 per straight step. From (-3, -2) to (2, 1)
    // the differences are 5 and 3: three diagonal steps and two straight ones. The last row needs
    // a difference of 255, so the subtraction has to be done in int, not in the tile's 8 bits.
    struct {
        QvTile a, b;
        float expected;
    } tiles[] = {
        {{0, 0}, {0, 0}, 0.0f},          {{0, 0}, {3, 1}, 1.414f + 2.0f},          {{3, 1}, {0, 0}, 1.414f + 2.0f},
        {{0, 0}, {5, 5}, 1.414f * 5.0f}, {{-3, -2}, {2, 1}, 1.414f * 3.0f + 2.0f}, {{0, 7}, {0, -7}, 14.0f},
        {{-128, 0}, {127, 0}, 255.0f},
    };
    for (const auto& c : tiles) {
        EXPECT_EQ(c.expected, QvUtil::getDistance(c.a, c.b)) << int(c.a.x) << "," << int(c.a.y);
    }
    // Here the differences are cut, not the positions: from (0.5, 0.5) to (3.4, 1.6) they are 2.9
    // and 1.1, cut to 2 and 1, which gives 1.414 + 1. Cutting the positions first would give 3 and
    // 1 instead.
    struct {
        QvPoint a, b;
        float expected;
    } points[] = {
        {{0.9f, 0.0f}, {0.0f, 0.0f}, 0.0f},
        {{0.5f, 0.5f}, {3.4f, 1.6f}, 1.414f + 1.0f},
        {{2.0f, 2.0f}, {-1.5f, 0.2f}, 1.414f + 2.0f},
        {{10.0f, 10.0f}, {0.0f, 0.0f}, 1.414f * 10.0f},
    };
    for (const auto& c : points) {
        EXPECT_EQ(c.expected, QvUtil::getDistance(c.a, c.b)) << c.a.x << "," << c.a.y;
    }
}

// The screen direction is one step of 45 degrees clockwise from the tile direction: (0, -1) is UP
// on the tile grid and UP_RIGHT on the screen. The uneven rows such as (-2, -1) and (-1, -2) show
// that the signs of the differences decide, not the angle.
TEST(QvUtilDirection, ScreenDirectionIsTheTileDirectionTurned) {
    const QvTile from(10, 10);
    struct {
        int dx, dy;
        EDirection::e expected;
    } cases[] = {
        {0, 0, EDirection::NONE},       {0, -1, EDirection::UP_RIGHT},  {1, -1, EDirection::RIGHT},
        {1, 0, EDirection::DOWN_RIGHT}, {1, 1, EDirection::DOWN},       {0, 1, EDirection::DOWN_LEFT},
        {-1, 1, EDirection::LEFT},      {-1, 0, EDirection::UP_LEFT},   {-1, -1, EDirection::UP},
        {-2, -1, EDirection::UP},       {-1, -2, EDirection::UP},       {2, -1, EDirection::RIGHT},
        {1, -2, EDirection::RIGHT},     {0, -40, EDirection::UP_RIGHT}, {5, 5, EDirection::DOWN},
    };
    for (const auto& c : cases) {
        const QvTile to(static_cast<int8_t>(from.x + c.dx), static_cast<int8_t>(from.y + c.dy));
        EXPECT_EQ(int(c.expected), int(QvUtil::getTileWorldDirection(from, to))) << c.dx << "," << c.dy;
    }
    // Differences wrap to a signed byte: 100 to -100 is +56.
    EXPECT_EQ(EDirection::DOWN_RIGHT, QvUtil::getTileWorldDirection(QvTile(100, 0), QvTile(-100, 0)));
}

// The loop runs past both ends of the direction values, as everything but the four straight ones
// counts as diagonal, even -1 and 11. The overload for two tiles needs a difference on both axes,
// so equal tiles are not diagonal.
TEST(QvUtilDirection, Diagonals) {
    for (int d = -1; d <= 11; ++d) {
        const bool straight = d == 2 || d == 4 || d == 6 || d == 8;
        EXPECT_EQ(!straight, QvUtil::isDiagonal(static_cast<EDirection::e>(d))) << d;
    }
    EXPECT_TRUE(QvUtil::isDiagonal(QvTile(0, 0), QvTile(1, -1)));
    EXPECT_FALSE(QvUtil::isDiagonal(QvTile(0, 0), QvTile(0, 3)));
    EXPECT_FALSE(QvUtil::isDiagonal(QvTile(4, 2), QvTile(-1, 2)));
    EXPECT_FALSE(QvUtil::isDiagonal(QvTile(4, 2), QvTile(4, 2)));
}

TEST_F(QvUtilTest, NeighbourTilesStayOnTheWalkableMap) {
    EXPECT_EQ(40, QvUtil::GetWalkableMapWidth());
    EXPECT_EQ(30, QvUtil::GetWalkableMapHeight());
    // Directions 0, 1 and 10 mean no step, so the tile itself comes back. The bounds are tested on
    // the result: (40, 0) fails even without a step, because the last column is 39.
    struct {
        int dir;
        QvTile from;
        bool ok;
        QvTile expected;
    } cases[] = {
        {2, {5, 5}, true, {5, 4}}, {3, {5, 5}, true, {6, 4}}, {4, {5, 5}, true, {6, 5}},  {5, {5, 5}, true, {6, 6}},
        {6, {5, 5}, true, {5, 6}}, {7, {5, 5}, true, {4, 6}}, {8, {5, 5}, true, {4, 5}},  {9, {5, 5}, true, {4, 4}},
        {1, {5, 5}, true, {5, 5}}, {0, {5, 5}, true, {5, 5}}, {10, {0, 0}, true, {0, 0}}, {2, {0, 0}, false, {}},
        {8, {0, 7}, false, {}},    {4, {39, 7}, false, {}},   {6, {3, 29}, false, {}},    {9, {39, 29}, true, {38, 28}},
        {1, {40, 0}, false, {}},
    };
    for (const auto& c : cases) {
        // A value that no row expects, so a write to out on a failed call would show.
        QvTile out(-7, -7);
        EXPECT_EQ(c.ok, QvUtil::getDirTilePos(static_cast<EDirection::e>(c.dir), c.from, out)) << c.dir;
        EXPECT_EQ(c.ok ? c.expected : QvTile(-7, -7), out) << c.dir;
    }
    QvPoint out(-1.0f, -1.0f);
    EXPECT_TRUE(QvUtil::getDirTilePos(EDirection::UP, QvPoint(9.25f, 3.0f), out));
    EXPECT_EQ(QvPoint(9.25f, 2.0f), out);
    // 0.5 - 1 = -0.5 lies off the map, although cutting it toward zero would give column 0; the
    // test must not truncate first. On the other side 39.5 + 1 = 40.5 is past the width of 40.
    // Both calls leave out at the value of the last success.
    EXPECT_FALSE(QvUtil::getDirTilePos(EDirection::LEFT, QvPoint(0.5f, 3.0f), out));
    EXPECT_FALSE(QvUtil::getDirTilePos(EDirection::RIGHT, QvPoint(39.5f, 3.0f), out));
    EXPECT_EQ(QvPoint(9.25f, 2.0f), out);
}

using QvUtilNoMap = QvLogicTest;

// Without a map the size is 0 x 0, so no tile can be on it and each step is refused, with out left
// alone.
TEST_F(QvUtilNoMap, NeighbourTilesNeedAMap) {
    QvTile out(3, 3);
    EXPECT_FALSE(QvUtil::getDirTilePos(EDirection::DOWN, QvTile(1, 1), out));
    EXPECT_EQ(QvTile(3, 3), out);
    EXPECT_EQ(0, QvUtil::GetWalkableMapWidth());
}

// --- range test --------------------------------------------------------------

TEST_F(QvUtilTest, RangeTestInRangeOrNot) {
    // The limit is rngMax + size plus a margin of 0.7 when that sum exceeds 7, otherwise 0.6. For
    // the diagonal rows the limit is 6 + 0 + 0.6 = 6.6, which lies between the estimates 6.36 and
    // 7.07.
    struct {
        const char* name;
        QvPoint from, to;
        int rngMax, size;
        int expected;
    } cases[] = {
        {"same spot", {4.5f, 4.5f}, {4.5f, 4.5f}, 0, 0, 0},
        // rngMax 7 + size 1 = 8 > 7: margin 0.7, so 8.7 is still in range.
        {"margin 0.7 beyond 7", {8.7f, 0.0f}, {0.0f, 0.0f}, 7, 1, 0},
        {"just past 0.7", {8.8f, 0.0f}, {0.0f, 0.0f}, 7, 1, 3},
        {"margin 0.6 up to 7", {5.6f, 0.0f}, {0.0f, 0.0f}, 3, 2, 0},
        {"just past 0.6", {5.7f, 0.0f}, {0.0f, 0.0f}, 3, 2, 3},
        {"left of the target", {-8.7f, 0.0f}, {0.0f, 0.0f}, 7, 1, 0},
        {"below the target", {0.0f, 8.7f}, {0.0f, 0.0f}, 7, 1, 0},
        {"above the target", {0.0f, -8.7f}, {0.0f, 0.0f}, 7, 1, 0},
        {"above, too far", {0.0f, -8.8f}, {0.0f, 0.0f}, 7, 1, 3},
        // On the diagonal the estimate is (dx + dy) / 1.414: 6.36 and 7.07.
        {"diagonal in", {14.5f, 14.5f}, {10.0f, 10.0f}, 6, 0, 0},
        {"diagonal out", {15.0f, 15.0f}, {10.0f, 10.0f}, 6, 0, 3},
        // The minimum range plays no part in the test itself.
        {"inside the minimum", {1.0f, 0.0f}, {0.0f, 0.0f}, 7, 1, 0},
    };
    // With no tile to write to, a target out of range has to give 3, so 1 does not occur in this
    // table.
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, QvUtil::canAttack(c.from, c.to, 0, static_cast<int8_t>(c.rngMax),
                                                static_cast<int8_t>(c.size), false, nullptr, nullptr))
            << c.name;
    }
}

TEST_F(QvUtilTest, FlyingAttackerGetsTheTileAtItsMaximumReach) {
    QvTile out;
    // The reach is range 4 + size 2 = 6, measured from the target toward the attacker: x is 10.5 +
    // 6 = 16.5 and y stays 10.5, which come out as tile (17, 11).
    EXPECT_EQ(1, QvUtil::canAttack(QvPoint(30.5f, 10.5f), QvPoint(10.5f, 10.5f), 0, 4, 2, true, &out, nullptr));
    EXPECT_EQ(QvTile(17, 11), out);
    cost(17, 11, 127);  // the ground does not matter to it
    EXPECT_EQ(1, QvUtil::canAttack(QvPoint(10.5f, 0.5f), QvPoint(10.5f, 20.5f), 0, 4, 2, true, &out, nullptr));
    EXPECT_EQ(QvTile(11, 15), out);
    // A maximum range below the minimum leaves no reach to try.
    EXPECT_EQ(3, QvUtil::canAttack(QvPoint(30.5f, 10.5f), QvPoint(10.5f, 10.5f), 5, 4, 2, true, &out, nullptr));
}

TEST_F(QvUtilTest, GroundAttackerStepsInUntilAFreeTile) {
    QvTile out;
    // Reach 6 gives (17, 11), reach 5 (16, 11), reach 4 (15, 11).
    cost(17, 11, 127);
    // A place to stand must be free: a cost of 20, which a route could pay to cross, rules the
    // tile out just as 127 does.
    cost(16, 11, 20);
    // The reaches tried run from rngMax + size = 6 down to rngMin + size = 4. With a minimum of 3
    // the last reach is 5, so the free tile at reach 4 is not considered.
    EXPECT_EQ(1, QvUtil::canAttack(QvPoint(30.5f, 10.5f), QvPoint(10.5f, 10.5f), 2, 4, 2, false, &out, nullptr));
    EXPECT_EQ(QvTile(15, 11), out);
    // The minimum range stops the walk before (15, 11).
    EXPECT_EQ(3, QvUtil::canAttack(QvPoint(30.5f, 10.5f), QvPoint(10.5f, 10.5f), 3, 4, 2, false, &out, nullptr));
}

// Minimum and maximum range are both 1, so 1 + 3 = 4 is the only reach, and a second tile can come
// only from the step out of the body. That step goes one tile diagonally away from the centre,
// from (23, 19) to (24, 20), just past the corner at (23, 23) on the x axis.
TEST_F(QvUtilTest, LargeTargetTileInsideTheBodyMovesOneTileOut) {
    QvIBuilding* target = building(1, 80);
    target->setCharTilePosBegin(QvTile(14, 14));
    target->setCharTilePosEnd(QvTile(23, 23));
    QvTile out;
    // Reach 4 on the line is (23, 19), inside the body: (24, 20) is tried next.
    cost(23, 19, 127);
    EXPECT_EQ(1, QvUtil::canAttack(QvPoint(30.5f, 18.5f), QvPoint(18.5f, 18.5f), 1, 1, 3, false, &out, target));
    EXPECT_EQ(QvTile(24, 20), out);
    cost(24, 20, 127);
    EXPECT_EQ(3, QvUtil::canAttack(QvPoint(30.5f, 18.5f), QvPoint(18.5f, 18.5f), 1, 1, 3, false, &out, target));
    // Without the building the step out is not tried.
    cost(24, 20, 0);
    EXPECT_EQ(3, QvUtil::canAttack(QvPoint(30.5f, 18.5f), QvPoint(18.5f, 18.5f), 1, 1, 3, false, &out, nullptr));
}

// --- target choice -----------------------------------------------------------

namespace {

// Collects the outputs of one searchTarget call, so that two choices can be compared field by
// field. The -1 defaults match no building or tile used here.
struct stChoice {
    bool found = false;
    bool inRange = false;
    int16_t bid = -1;
    QvTile tile{-1, -1};
    stPath path;
};

stChoice choose(const QvCharacter* c, const std::vector<const QvIBuilding*>& candidates) {
    stChoice r;
    // Starts at a cost no tested route has, so the 0 expected for a building in range must have
    // been written by the search.
    r.path.cost = -1.0f;
    r.found = QvUtil::searchTarget(c, candidates, r.inRange, r.bid, r.tile, &r.path);
    return r;
}

}  // namespace

// Sets an archer between two buildings, one in range and one that needs a walk. The near centre is
// 11.5 away along x, within 12.7; the far one is 13.5 away, beyond it. The point 12 tiles from
// (6.5, 15.5) toward (20, 15) is about (18.49, 15.06), which gives the attack tile (18, 15).
class QvUtilSearchTest : public QvUtilTest {
protected:
    void SetUp() override {
        QvUtilTest::SetUp();
        // A troop of range 10 (truncated from 10.9): with a body of 2 it
        // reaches 12 from a building's centre.
        _archer = character(1, QvTile(20, 15), 6);
        _archer->setAttacker(true);
        _near = target(1, QvPoint(31.5f, 15.5f));  // in range, distance 11
        _far = target(2, QvPoint(6.5f, 15.5f));    // out of range: attack from (18, 15)
    }
    QvIBuilding* target(int16_t bid, QvPoint centre) {
        QvIBuilding* b = building(bid, 80);
        b->setCharTileCenter(centre);
        // The corners enclose a body of 3 x 3 character tiles round the centre's tile: a centre of
        // 31.5 gives 30 to 32. The range test gets them through the building, and without corners
        // it could not tell a tile inside the body.
        b->setCharTilePosBegin(QvTile(static_cast<int8_t>(centre.x - 1.5f), static_cast<int8_t>(centre.y - 1.5f)));
        b->setCharTilePosEnd(QvTile(static_cast<int8_t>(centre.x + 0.5f), static_cast<int8_t>(centre.y + 0.5f)));
        return b;
    }

    QvCharacter* _archer = nullptr;
    QvIBuilding* _near = nullptr;
    QvIBuilding* _far = nullptr;
};

// The near building costs its distance of 11, the far one its route of 2 plus 100. The far one
// comes first in the list, so the win is due to cost, not order.
TEST_F(QvUtilSearchTest, InRangeBeatsAnyWalk) {
    const stChoice c = choose(_archer, {_far, _near});
    ASSERT_TRUE(c.found);
    EXPECT_TRUE(c.inRange);
    EXPECT_EQ(1, c.bid);
    EXPECT_EQ(QvTile(20, 15), c.tile);  // where it stands
    EXPECT_TRUE(c.path.tiles.empty());
    EXPECT_EQ(0.0f, c.path.cost);
}

TEST_F(QvUtilSearchTest, OutOfRangeGivesTheAttackTileAndTheRoute) {
    const stChoice c = choose(_archer, {_far});
    ASSERT_TRUE(c.found);
    EXPECT_FALSE(c.inRange);
    EXPECT_EQ(2, c.bid);
    EXPECT_EQ(QvTile(18, 15), c.tile);
    ASSERT_FALSE(c.path.tiles.empty());
    EXPECT_EQ(QvTile(18, 15), c.path.tiles.back());
    // The route reports its own cost, two straight steps; the extra 100 serves only to compare
    // candidates.
    EXPECT_EQ(2.0f, c.path.cost);

    // Without a path asked for, the same choice.
    bool inRange = true;
    int16_t bid = -1;
    QvTile tile;
    EXPECT_TRUE(QvUtil::searchTarget(_archer, {_far}, inRange, bid, tile, nullptr));
    EXPECT_EQ(2, bid);
    EXPECT_FALSE(inRange);
}

// Both centres are cut to tile (31, 15), so the costs are exactly equal and only the list order
// can decide.
TEST_F(QvUtilSearchTest, EqualCostsKeepTheEarlierCandidate) {
    QvIBuilding* twin = target(3, QvPoint(31.9f, 15.9f));  // also at distance 11
    EXPECT_EQ(1, choose(_archer, {_near, twin}).bid);
    EXPECT_EQ(3, choose(_archer, {twin, _near}).bid);
}

// The wall spans all 30 rows, so there is no way round it. A candidate without a route is dropped
// and the search goes on to the next, rather than failing as a whole.
TEST_F(QvUtilSearchTest, UnreachableAttackTilesAreSkipped) {
    // A blocked column between the archer and (18, 15), the free attack tile
    // toward the far building, cuts every route there.
    for (int y = 0; y < 30; ++y) cost(19, y, 127);
    EXPECT_FALSE(choose(_archer, {_far}).found);
    EXPECT_EQ(1, choose(_archer, {_far, _near}).bid);

    // A flying troop ignores the ground.
    _archer->setAirUnit(true);
    const stChoice c = choose(_archer, {_far});
    ASSERT_TRUE(c.found);
    EXPECT_EQ(QvTile(18, 15), c.tile);
}

// The two steps to (18, 15) cross one wall tile. An attacker pays the cost stored in the tile, 3;
// a defender pays a flat 10 whatever the tile holds.
TEST_F(QvUtilSearchTest, DefendersCountWallsAtTheFlatCost) {
    for (int y = 0; y < 30; ++y) cost(19, y, 3);
    const stChoice attacking = choose(_archer, {_far});
    _archer->setAttacker(false);
    const stChoice defending = choose(_archer, {_far});
    ASSERT_TRUE(attacking.found && defending.found);
    EXPECT_EQ(2.0f + 3.0f, attacking.path.cost);
    EXPECT_EQ(2.0f + 10.0f, defending.path.cost);
}

// Walks are searched only while they could still win. On maps of random wall
// costs, some below zero, with twin buildings giving equal costs, the choice
// and its route are those of every candidate tried in order, each walk
// searched afresh.
TEST_F(QvUtilSearchTest, TheChoiceIsThatOfEveryCandidateTriedInOrder) {
    // The reference below is a plain search without any shortcuts, so a faster searchTarget is
    // held to exactly the same answer.
    std::mt19937 rng(20260611u);
    QvWalkableMap& map = *_map.getWalkableMap();
    QvCharacter* melee = character(2, QvTile(0, 0), 1);
    int walks = 0;
    for (int round = 0; round < 60; ++round) {
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                // One draw from 0 to 99 picks the kind of tile: below 4 blocked, 4 to 19 a wall of
                // cost 1 to 30, and 20 or 21 a cost of -1 to -5, but only in every third round.
                // The rest is free. Costs below zero matter because a route can then cost less
                // than its length, which breaks a bound based on distance alone.
                const unsigned r = rng() % 100;
                int8_t c = 0;
                if (r < 4) {
                    c = 127;
                } else if (r < 20) {
                    c = static_cast<int8_t>(1 + rng() % 30);
                } else if (r < 22 && round % 3 == 0) {
                    c = static_cast<int8_t>(-1 - static_cast<int>(rng() % 5));
                }
                // Free tiles are painted too, as the map still holds the costs of the previous
                // round.
                cost(x, y, c);
            }
        }
        // A melee troop (range 0) mostly, the archer (range 10) at times.
        const bool archer = round % 4 == 1;
        QvCharacter* troop = archer ? _archer : melee;
        troop->setCharacterPos(
            QvCharacterPos(QvTile(static_cast<int8_t>(rng() % 40), static_cast<int8_t>(rng() % 30)), QvTile(), 0.0f));
        troop->setAttacker(round % 2 == 0);
        std::vector<const QvIBuilding*> candidates;
        for (int16_t bid = 10; bid < 22; ++bid) {
            // The centres run from 2.5 to 36.5 and from 2.5 to 26.5, so a body of 3 x 3 tiles
            // always fits on the 40 x 30 map.
            const QvPoint centre(2.5f + static_cast<float>(rng() % 35), 2.5f + static_cast<float>(rng() % 25));
            candidates.push_back(target(bid, centre));
            // About a quarter of the buildings get a twin at the same centre, right behind them in
            // the list. Its cost is equal, so the earlier bid has to win whenever this spot is
            // chosen.
            if (rng() % 4 == 0) {
                candidates.push_back(target(static_cast<int16_t>(bid + 100), centre));
            }
        }

        // Every candidate in order, the earlier one kept on a tie.
        const QvTile from = troop->getTilePos();
        const EWallCost::e wallCost = troop->getAttacker() ? EWallCost::STORED : EWallCost::FLAT;
        stChoice want;
        float wantCost = 0.0f;
        for (const QvIBuilding* b : candidates) {
            // Starts as the troop's own tile, which is the expected answer for a building already
            // in range.
            QvTile tile = from;
            // The ranges and the size repeat the table rows by hand: range 0 for troop type 1,
            // 10.9 cut to 10 for type 6, and a body of 2 for building type 80. A change to those
            // rows has to be made here too.
            const int code = QvUtil::canAttack(QvPoint(from.x, from.y), b->getCharTileCenter(), 0, archer ? 10 : 0, 2,
                                               false, &tile, b);
            stPath route;
            float c = 0.0f;
            if (code == 0) {
                const QvPoint centre = b->getCharTileCenter();
                c = QvUtil::getDistance(from, QvTile(static_cast<int8_t>(centre.x), static_cast<int8_t>(centre.y)));
            } else if (code == 1) {
                // A new path finder for each walk, so nothing kept from an earlier search can
                // affect the reference.
                QvAStar fresh(&map);
                if (!fresh.findPath(from, tile, 0.0f, 0, wallCost, /*stopAtWall=*/false, /*ignoreTerrain=*/false,
                                    &route)) {
                    continue;
                }
                // The 100 goes into the comparison only; route.cost stays as found and is compared
                // with the returned path at the end.
                c = route.cost + 100.0f;
            } else {
                continue;
            }
            // The strict comparison keeps the earlier candidate on a tie. wantCost has no meaning
            // until something was found, hence the first test.
            if (!want.found || c < wantCost) {
                want.found = true;
                want.inRange = code == 0;
                want.bid = b->getBID();
                want.tile = tile;
                want.path = route;
                wantCost = c;
            }
        }
        const stChoice got = choose(troop, candidates);
        ASSERT_EQ(want.found, got.found) << round;
        if (!want.found) {
            continue;
        }
        walks += want.inRange ? 0 : 1;
        EXPECT_EQ(want.bid, got.bid) << round;
        EXPECT_EQ(want.inRange, got.inRange) << round;
        EXPECT_EQ(want.tile, got.tile) << round;
        EXPECT_TRUE(want.path.tiles == got.path.tiles) << round;
        EXPECT_EQ(want.path.cost, got.path.cost) << round;
    }
    // Guards the test itself: if nearly every choice were already in range, the comparison would
    // say little about the walks.
    EXPECT_GT(walks, 20);  // most choices need a walk
}

// Three ways to end without a choice: an empty list, a troop without a table row, and no map
// system. The last fails although the building is in range, since a path finder is required before
// any candidate is looked at.
TEST_F(QvUtilSearchTest, NothingToChooseFrom) {
    EXPECT_FALSE(choose(_archer, {}).found);
    QvCharacter* rowless = character(2, QvTile(20, 15), 4);
    EXPECT_FALSE(choose(rowless, {_near}).found);
    logic().setMapSystem(nullptr);
    EXPECT_FALSE(choose(_archer, {_near}).found);
}

// --- categories --------------------------------------------------------------

TEST_F(QvUtilTest, BuildingCategories) {
    // The character at index k is the answer for category k. The town hall's "1100111" therefore
    // means yes for 0, 1, 4, 5 and 6. A building without a row still counts in 0 and in 5 and
    // above, because only categories 1, 2 and 4 depend on table values for it.
    struct {
        int16_t type;
        const char* expected;  // categories 0 to 6
    } cases[] = {
        {110, "0001111"},                   // wall
        {10, "1100111"},                    // town hall: stores gold and mana
        {11, "1100111"},  {30, "1100011"},  // gold storage
        {40, "1100011"},                    // mana collector
        {120, "1010011"},                   // ground defence
        {130, "1010011"},                   // air defence
        {80, "1000011"},                    // barracks
        {999, "1000011"},                   // no table row
    };
    for (const auto& c : cases) {
        const QvIBuilding* b = building(1, c.type);
        std::string got;
        for (int category = 0; category <= 6; ++category) {
            got += QvUtil::isBuildingCategory(b, static_cast<EBuildingCategory::e>(category)) ? '1' : '0';
        }
        EXPECT_EQ(c.expected, got) << c.type;
        EXPECT_FALSE(QvUtil::isBuildingCategory(b, static_cast<EBuildingCategory::e>(-1))) << c.type;
    }
}

// --- sorts -------------------------------------------------------------------

TEST_F(QvUtilTest, BuildingsByDistanceThenLargerBid) {
    // Bid b stands at distance b % 5 from the tile; its centre sits 0.9 past
    // the whole tile, which the distance ignores.
    const QvTile from(10, 10);
    std::vector<const QvIBuilding*> list;
    for (int16_t bid = 1; bid <= 40; ++bid) {
        QvIBuilding* b = building(bid, 80);
        const int d = bid % 5;
        // Odd bids move along x, even ones along y. The cut makes both exactly d tiles away: bid
        // 13 has d = 3 and its centre at x 13.9 counts as 13.
        b->setCharTileCenter(bid % 2 ? QvPoint(10.9f + d, 10.9f) : QvPoint(10.9f, 10.0f - d));
        list.push_back(b);
    }
    scramble(list, 7);
    QvUtil::sortBuildingsByDistance(list, from);

    // Each distance holds eight bids in descending order: the list starts 40, 35, 30 and ends with
    // 4.
    std::vector<int> expected;
    for (int d = 0; d < 5; ++d) {
        for (int bid = 40; bid >= 1; --bid) {
            if (bid % 5 == d) expected.push_back(bid);
        }
    }
    EXPECT_EQ(expected, bids(list));
}

TEST_F(QvUtilTest, CharactersByDistanceThenSmallerTid) {
    const QvTile from(0, 0);
    std::vector<const QvCharacter*> list;
    for (int16_t tid = 1; tid <= 36; ++tid) {
        const int8_t d = static_cast<int8_t>(tid % 4);
        // Tids divisible by 3 stand on a diagonal, 1.414 * d away, the others d away in a straight
        // line. Tid 9 has d = 1 and so falls between the tids at distance 1 and those at 2.
        list.push_back(character(tid, tid % 3 ? QvTile(d, 0) : QvTile(static_cast<int8_t>(-d), d)));
    }
    scramble(list, 11);
    QvUtil::sortCharactersByDistance(list, from);

    // Distances 0, 1, 1.414, 2, 2.828, 3 and 4.242; ties by ascending tid.
    const std::vector<int> expected = {4, 8,  12, 16, 20, 24, 28, 32, 36, 1, 5,  13, 17, 25, 29, 9, 21, 33,
                                       2, 10, 14, 22, 26, 34, 6,  18, 30, 7, 11, 19, 23, 31, 35, 3, 15, 27};
    EXPECT_EQ(expected, tids(list));
}

TEST_F(QvUtilTest, CharactersByHitPointsThenDistanceThenLargerTid) {
    const QvTile from(0, 0);
    std::vector<QvCharacter*> list;
    for (int16_t tid = 1; tid <= 30; ++tid) {
        QvCharacter* c = character(tid, QvTile(static_cast<int8_t>(tid % 3), 0));
        c->setHP(tid % 2 ? 45 : 20);  // odd tids at full hit points
        list.push_back(c);
    }
    scramble(list, 3);
    QvUtil::sortCharactersByDistanceAndHP(list, from);

    // Wounded characters, the even tids, come before all the others however near those are. The
    // list therefore starts 30, 24, 18, 12, 6, the wounded ones on the tile itself.
    std::vector<int> expected;
    for (int full = 0; full < 2; ++full) {
        for (int d = 0; d < 3; ++d) {
            for (int tid = 30; tid >= 1; --tid) {
                if (tid % 2 == full && tid % 3 == d) expected.push_back(tid);
            }
        }
    }
    EXPECT_EQ(expected, tids(list));
}

TEST_F(QvUtilTest, CharactersByHousingSpaceKeepTiesInOrder) {
    std::vector<const QvCharacter*> list;
    // Indexed by tid % 4, so tid 1 has type 2 and tid 4 has type 1. Type 4 has no row and has to
    // sort behind a space of 1.
    const int8_t types[] = {1, 2, 3, 4};  // spaces 1, 5, 2 and none
    for (int16_t tid = 1; tid <= 32; ++tid) {
        list.push_back(character(tid, QvTile(0, 0), types[tid % 4]));
    }
    scramble(list, 5);
    // Taken after the scramble, since a stable sort keeps the order of its input. The length of 32
    // helps: common std::sort implementations use insertion sort on short ranges, which keeps ties
    // by itself and would hide an unstable sort.
    const std::vector<int> before = tids(list);
    QvUtil::sortCharactersByHousingSpace(list);

    std::vector<int> expected;
    for (int type : {2, 3, 1, 4}) {
        for (int tid : before) {
            if (types[tid % 4] == type) expected.push_back(tid);
        }
    }
    EXPECT_EQ(expected, tids(list));
}

// --- random spot and shuffle -------------------------------------------------

TEST_F(QvUtilTest, RandomSpotTakesAFreeTileOfTheDrawnColumn) {
    // A 3 x 3 camp at (10, 10): character tiles 16..21 on both axes. Each
    // column has one free tile, on the diagonal.
    QvIBuilding* camp = building(5, 70);
    // The position is the last tile of the footprint: a 3 x 3 building at 10 covers building tiles
    // 8 to 10, which are character tiles 16 to 21.
    camp->setQvTilePos(QvTile(10, 10));
    for (int x = 16; x <= 21; ++x)
        for (int y = 16; y <= 21; ++y) cost(x, y, x == y ? 0 : 127);
    for (int seed = 1; seed <= 30; ++seed) {
        logic().getRandom()->setSeed(seed);
        const QvTile spot = QvUtil::getRandomPos(camp, &_map, false);
        // With one free tile per column, whichever column is drawn has only its diagonal tile to
        // offer; a spot off the diagonal would mean that an occupied tile was taken.
        EXPECT_EQ(spot.x, spot.y) << "seed " << seed;
        EXPECT_TRUE(spot.x >= 16 && spot.x <= 21) << "seed " << seed;
    }
}

// Four units on each tile leave no empty one. The search must then accept fuller tiles and still
// return a spot inside the camp, rather than loop or give up.
TEST_F(QvUtilTest, RandomSpotInAFullCampAfterTheLimitGrows) {
    QvIBuilding* camp = building(5, 70);
    camp->setQvTilePos(QvTile(10, 10));
    for (int x = 16; x <= 21; ++x)
        for (int y = 16; y <= 21; ++y) units(x, y, false, 4);
    logic().getRandom()->setSeed(9);
    const QvTile spot = QvUtil::getRandomPos(camp, &_map, false);
    EXPECT_TRUE(spot.x >= 16 && spot.x <= 21 && spot.y >= 16 && spot.y <= 21);
}

TEST_F(QvUtilTest, RandomSpotCountsTheChosenLayer) {
    QvIBuilding* camp = building(5, 70);
    camp->setQvTilePos(QvTile(10, 10));
    // Row 20 is full on the ground and the only free row in the air.
    for (int x = 16; x <= 21; ++x) {
        for (int y = 16; y <= 21; ++y) units(x, y, y != 20, 127);
    }
    for (int seed = 1; seed <= 10; ++seed) {
        logic().getRandom()->setSeed(seed);
        EXPECT_NE(20, QvUtil::getRandomPos(camp, &_map, false).y) << "seed " << seed;
        EXPECT_EQ(20, QvUtil::getRandomPos(camp, &_map, true).y) << "seed " << seed;
    }
}

// lrand48 draws from a generator shared by the whole process. After reseeding it, getRandomPos
// runs, and the next lrand48 must still be the first draw of seed 77; anything that drew from or
// reseeded the shared generator would change it. Equal seeds of the logic's own generator must
// give equal spots.
TEST_F(QvUtilTest, RandomSpotIsRepeatableAndLeavesTheProcessGeneratorAlone) {
    QvIBuilding* camp = building(5, 70);
    camp->setQvTilePos(QvTile(10, 10));
    srand48(77);
    const long firstDraw = lrand48();
    srand48(77);
    logic().getRandom()->setSeed(3);
    const QvTile first = QvUtil::getRandomPos(camp, &_map, false);
    logic().getRandom()->setSeed(3);
    EXPECT_EQ(first, QvUtil::getRandomPos(camp, &_map, false));
    EXPECT_EQ(firstDraw, lrand48());
}

// With a width of 0, or no table row at all, there is no footprint to draw from. The answer falls
// back to the centre of the building tile: (4, 6) becomes (2 * 4 + 1, 2 * 6 + 1) = (9, 13).
TEST_F(QvUtilTest, RandomSpotWithoutAFootprintIsTheBuildingTile) {
    QvIBuilding* flat = building(5, 70, 2);  // size 0 x 3
    flat->setQvTilePos(QvTile(4, 6));
    EXPECT_EQ(QvTile(9, 13), QvUtil::getRandomPos(flat, &_map, false));
    QvIBuilding* unknown = building(6, 999);
    unknown->setQvTilePos(QvTile(1, 2));
    EXPECT_EQ(QvTile(3, 5), QvUtil::getRandomPos(unknown, &_map, false));
}

TEST_F(QvUtilTest, ShuffleSwapsEachElementWithAnEarlierDraw) {
    logic().getRandom()->setSeed(42);
    std::vector<int> items(12);
    for (int i = 0; i < 12; ++i) items[i] = i;
    std::vector<int> expected = items;
    // The seed first fills the generator's pool of 20; the shuffle continues
    // the sequence after it.
    QvRand48 reference;
    reference.seed(42);
    for (int i = 0; i < QvRandom::kPoolSize; ++i) reference.next();
    // Repeats the shuffle step by step: element 1 swaps with index 0 or 1, element 2 with 0 to 2,
    // and so on, possibly with itself. Twelve items use eleven draws, so a different loop
    // direction or number of draws changes this order and whatever is drawn from the generator
    // later.
    for (size_t i = 1; i < expected.size(); ++i) {
        std::swap(expected[i], expected[static_cast<size_t>(reference.next()) % (i + 1)]);
    }
    QvUtil::shuffle(items);
    EXPECT_EQ(expected, items);
}

// --- resource spreading ------------------------------------------------------

namespace {

// Counts the change notices in place of the base class's reaction to them.
class NotifyingBuilding : public QvIBuilding {
public:
    void onChangeResourceAmount() override { ++changes; }
    int changes = 0;
};

}  // namespace

// The share is rounded up to whole units: 1000 / 3 gives 334, so the first two take 334 and the
// last gets the remaining 332. As robbable is true, only the robbable amounts are written and the
// stored gold stays 0.
TEST_F(QvUtilTest, SpreadsGoldTownHallFirstThenStoragesByLevel) {
    QvIBuilding* high = building(3, 30, 2);  // cap 1000
    QvIBuilding* low = building(4, 30, 2);
    QvIBuilding* hall = building(9, 10, 1);  // cap 500
    QvUtil::updateResourceStorageAmount({high, hall, low}, 1000.0f, 0.0f, true);
    EXPECT_EQ(334.0f, hall->getRobbableGold());
    EXPECT_EQ(334.0f, high->getRobbableGold());  // equal levels: smaller bid first
    EXPECT_EQ(332.0f, low->getRobbableGold());
    EXPECT_EQ(0.0f, hall->getGoldAmount());

    // Level comes before bid in the order, so the storage with the larger bid now moves ahead and
    // takes the full share.
    low->setLevel(1);  // now the first storage, cap 500
    QvUtil::updateResourceStorageAmount({high, hall, low}, 1000.0f, 0.0f, true);
    EXPECT_EQ(334.0f, hall->getRobbableGold());
    EXPECT_EQ(334.0f, low->getRobbableGold());
    EXPECT_EQ(332.0f, high->getRobbableGold());
}

TEST_F(QvUtilTest, WhatAFullBuildingCannotTakeGoesToTheOthers) {
    QvIBuilding* hall = building(1, 10, 2);   // cap 1500
    QvIBuilding* small = building(2, 30, 1);  // cap 500
    QvIBuilding* big = building(3, 30, 3);    // cap 2000
    // The share is 1000. The small storage takes only 500, and what it leaves goes on to the later
    // one. The hall has had its turn by then and stays at 1000, although it has room for 1500.
    QvUtil::updateResourceStorageAmount({hall, small, big}, 3000.0f, 0.0f, true);
    EXPECT_EQ(1000.0f, hall->getRobbableGold());
    EXPECT_EQ(500.0f, small->getRobbableGold());
    // Never more than the total: 3000 - 1000 - 500.
    EXPECT_EQ(1500.0f, big->getRobbableGold());

    // More than every cap together: each is full, the rest stays unspread.
    QvUtil::updateResourceStorageAmount({hall, small, big}, 9000.7f, 0.0f, true);
    EXPECT_EQ(1500.0f, hall->getRobbableGold());
    EXPECT_EQ(500.0f, small->getRobbableGold());
    EXPECT_EQ(2000.0f, big->getRobbableGold());

    // Too little to go round: the later ones get what is left, then nothing.
    QvUtil::updateResourceStorageAmount({hall, small, big}, 5.0f, 0.0f, true);
    EXPECT_EQ(2.0f, hall->getRobbableGold());
    EXPECT_EQ(2.0f, small->getRobbableGold());
    EXPECT_EQ(1.0f, big->getRobbableGold());
}

TEST_F(QvUtilTest, SpreadsManaAndStoredAmountsWithChangeNotices) {
    auto hall = std::make_unique<NotifyingBuilding>();
    hall->setBID(1);
    hall->setType(10);
    hall->setLevel(1);  // caps 500 / 500
    auto storage = std::make_unique<NotifyingBuilding>();
    storage->setBID(2);
    storage->setType(50);
    storage->setLevel(1);  // mana cap 800
    // Set in advance to the share it will get, 900 / 2 = 450, so the spread changes nothing here.
    // The final count of 0 also covers this call, so the setter itself sends no notice.
    storage->setManaAmount(450.0f);
    QvIBuilding* other = building(3, 40);  // a collector takes no part
    other->setManaAmount(77.0f);

    QvUtil::updateResourceStorageAmount({hall.get(), storage.get(), other}, 120.0f, 900.0f, false);
    // The storage holds no gold, so the hall is the only taker and receives all 120 in one share.
    EXPECT_EQ(120.0f, hall->getGoldAmount());
    EXPECT_EQ(450.0f, hall->getManaAmount());
    EXPECT_EQ(2, hall->changes);  // gold and mana both changed
    EXPECT_EQ(450.0f, storage->getManaAmount());
    EXPECT_EQ(0, storage->changes);  // unchanged: no notice
    EXPECT_EQ(0.0f, storage->getGoldAmount());
    EXPECT_EQ(77.0f, other->getManaAmount());
    EXPECT_EQ(0.0f, hall->getRobbableGold());
}

// Buildings that are neither town hall nor storage take no part, so their amounts are left as they
// were, not reset to 0.
TEST_F(QvUtilTest, SpreadOverNothingChangesNothing) {
    QvIBuilding* barracks = building(1, 80);
    barracks->setGoldAmount(10.0f);
    QvUtil::updateResourceStorageAmount({}, 1000.0f, 1000.0f, false);
    QvUtil::updateResourceStorageAmount({barracks}, 1000.0f, 1000.0f, true);
    EXPECT_EQ(10.0f, barracks->getGoldAmount());
    EXPECT_EQ(0.0f, barracks->getRobbableGold());

    // Gold storages but no mana storage and no town hall: the mana stays.
    QvIBuilding* storage = building(2, 30, 1);
    // Gold and mana are spread separately: the storage is the only taker for the gold, and 300
    // fits below its capacity of 500.
    QvUtil::updateResourceStorageAmount({storage}, 300.0f, 1000.0f, true);
    EXPECT_EQ(300.0f, storage->getRobbableGold());
    EXPECT_EQ(0.0f, storage->getRobbableMana());
}

// Types 10 and 11 both count as town halls, but one slot exists and the later building takes it.
// The first is not counted in the share either: 150 over four would give 38 each, not 50.
TEST_F(QvUtilTest, SpreadUsesTheLastTownHallAndSkipsRowlessBuildings) {
    QvIBuilding* first = building(1, 10, 1);
    QvIBuilding* last = building(2, 11, 1);  // cap 100
    QvIBuilding* rowless = building(3, 30, 9);
    // A value that the spread would not produce, so it shows that the rowless storage is not
    // written at all, not even with 0.
    rowless->setRobbableGold(5.0f);
    QvIBuilding* storage = building(4, 30, 2);
    QvUtil::updateResourceStorageAmount({first, last, rowless, storage}, 150.0f, 0.0f, true);
    EXPECT_EQ(0.0f, first->getRobbableGold());
    // The rowless storage is passed over but still counted in the share:
    // 50 of three each, 50 stay unspread.
    EXPECT_EQ(50.0f, last->getRobbableGold());
    EXPECT_EQ(5.0f, rowless->getRobbableGold());
    EXPECT_EQ(50.0f, storage->getRobbableGold());
}
