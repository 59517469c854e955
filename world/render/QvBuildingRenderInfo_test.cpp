/*
 * Checks the building grid alone, without a world or views, by writing footprints and reading back
 * cells, overlaps and search results. Tables of cases cover sizes and overlaps; the two searches
 * use hand-placed single cells, where the expected answer depends on the order in which a ring is
 * walked. Changing that order, even among tiles equally near, breaks these tests.
 */
#include "world/render/QvBuildingRenderInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world/testing/QvGeometryPrinters.h"

namespace {

eng::Point tile(float x, float y) { return eng::Point(x, y); }

// The grid as rows of one character per cell: '.' free, else the id's digit.
std::string draw(const QvBuildingRenderInfo& grid) {
    std::string picture;
    for (int y = 0; y < static_cast<int>(grid.getSize().height); ++y) {
        for (int x = 0; x < static_cast<int>(grid.getSize().width); ++x) {
            const int16_t id = grid.getBuildingAt(x, y);
            // Free is tested first because -1 % 10 is -1 and would print a stray character. Ids
            // that share a last digit look the same, so use ids below 10 in pictures.
            picture += id == QvBuildingRenderInfo::kFree ? '.' : static_cast<char>('0' + id % 10);
        }
        picture += '\n';
    }
    return picture;
}

TEST(QvBuildingRenderInfoTest, InitTakesWholeSidesFrom1To63) {
    const struct {
        float width, height;
        bool ok;
    } cases[] = {{44, 44, true}, {6, 4, true},    {1, 63, true},      {0, 44, false},
                 {44, 0, false}, {64, 10, false}, {10.5f, 10, false}, {-3, 10, false}};
    // Every case starts from a 9 x 9 grid that holds a building, so the second init must also
    // forget old cells, whether it accepts the size or refuses it.
    for (const auto& c : cases) {
        QvBuildingRenderInfo grid;
        ASSERT_TRUE(grid.init(eng::Size(9, 9)));
        grid.setBuildingAt(4, tile(5, 5), eng::Size(1, 1));
        EXPECT_EQ(grid.init(eng::Size(c.width, c.height)), c.ok) << c.width << " x " << c.height;
        EXPECT_EQ(grid.getSize(), c.ok ? eng::Size(c.width, c.height) : eng::Size()) << c.width;
        EXPECT_EQ(grid.getBuildingAt(5, 5), QvBuildingRenderInfo::kFree) << c.width;
        // The second operand switches this check off for accepted sizes; after a refusal even a
        // single tile must count as overlapping.
        EXPECT_TRUE(grid.checkOverlap(-1, tile(5, 5), eng::Size(1, 1)) || c.ok) << "no cells: nothing fits";
    }
}

TEST(QvBuildingRenderInfoTest, FootprintsCoverTheCellsUpToTheirAnchorAndAreUndoneWhole) {
    QvBuildingRenderInfo grid;
    ASSERT_TRUE(grid.init(eng::Size(6, 5)));
    // Covers x 2..3 and y 0..2, up to the first row. Neither this footprint nor the next would
    // pass checkOverlap, but writing does not ask.
    grid.setBuildingAt(1, tile(3, 2), eng::Size(2, 3));  // cut at the top edge
    grid.setBuildingAt(2, tile(5, 4), eng::Size(1, 2));  // in the edge band
    EXPECT_EQ(draw(grid),
              "..11..\n"
              "..11..\n"
              "..11..\n"
              ".....2\n"
              ".....2\n");
    // The cells just beyond either end of a row: without the bounds test, (6, 4) would be index 30
    // in an array of 30.
    EXPECT_EQ(grid.getBuildingAt(-1, 0), QvBuildingRenderInfo::kFree);
    EXPECT_EQ(grid.getBuildingAt(6, 4), QvBuildingRenderInfo::kFree);
    // Every cell setBuildingAt wrote is freed again, edge band included.
    grid.unsetBuildingAt(tile(5, 4), eng::Size(1, 2));
    grid.unsetBuildingAt(tile(3, 2), eng::Size(2, 3));
    EXPECT_EQ(draw(grid), "......\n......\n......\n......\n......\n");
}

TEST(QvBuildingRenderInfoTest, OverlapCountsTheEdgeBandAndOtherBuildings) {
    QvBuildingRenderInfo grid;
    ASSERT_TRUE(grid.init(eng::Size(44, 44)));
    grid.setBuildingAt(7, tile(10, 10), eng::Size(3, 3));
    // Building 7 holds 8..10 on both axes. So 3 x 3 at (13, 13) starts at 11 and just clears it,
    // while at (12, 12) it starts at 10 and shares one cell. At (11, 10) building 7 meets only its
    // own cells or free ones.
    const struct {
        int16_t bid;
        float x, y, width, height;
        bool overlaps;
    } cases[] = {
        {-1, 2, 2, 1, 1, false},   {-1, 1, 2, 1, 1, true},   {-1, 42, 2, 1, 1, true},  // W - 2
        {-1, 41, 41, 1, 1, false}, {-1, 41, 42, 1, 1, true}, {-1, 3, 3, 2, 2, false},
        {-1, 3, 3, 3, 3, true},    {-1, 10, 10, 1, 1, true}, {7, 10, 10, 3, 3, false},  // its own cells
        {7, 11, 10, 3, 3, false},  {8, 12, 12, 3, 3, true},  {-1, 13, 13, 3, 3, false},
        {-1, 1, 1, 0, 5, false},  // width 0 never overlaps
    };
    for (const auto& c : cases) {
        EXPECT_EQ(grid.checkOverlap(c.bid, tile(c.x, c.y), eng::Size(c.width, c.height)), c.overlaps)
            << "bid " << c.bid << " at (" << c.x << ", " << c.y << ") size " << c.width << " x " << c.height;
    }
    EXPECT_TRUE(grid.isInsideOfMap(tile(2, 41)));
    EXPECT_FALSE(grid.isInsideOfMap(tile(2, 42)));
}

TEST(QvBuildingRenderInfoTest, NearestBuildingWalksRingsClockwiseFromTheirSmallestCorner) {
    QvBuildingRenderInfo grid;
    ASSERT_TRUE(grid.init(eng::Size(44, 44)));
    grid.setBuildingAt(1, tile(8, 10), eng::Size(1, 1));
    grid.setBuildingAt(2, tile(12, 10), eng::Size(1, 1));
    // Both buildings lie on ring 2, at x 8 and x 12, so only the order of the walk picks between
    // them.
    EXPECT_EQ(grid.getNearestBuilding(tile(10, 10), 5), 2) << "the right column comes before the left";
    EXPECT_EQ(grid.getNearestBuilding(tile(10, 10), 1), -1);
    EXPECT_EQ(grid.getNearestBuilding(tile(8, 10), 0), 1) << "a building's own cell";
    EXPECT_EQ(grid.getNearestBuilding(tile(9, 10), 0), -1);
    grid.setBuildingAt(3, tile(8, 8), eng::Size(1, 1));
    EXPECT_EQ(grid.getNearestBuilding(tile(10, 10), 5), 3) << "the corner of smallest x and y starts the ring";
    // (11, 8) is on the top row of the same ring, met after its corner (8, 8), so the answer must
    // not change.
    grid.setBuildingAt(4, tile(11, 8), eng::Size(1, 1));
    EXPECT_EQ(grid.getNearestBuilding(tile(10, 10), 5), 3);

    QvBuildingRenderInfo corner;
    ASSERT_TRUE(corner.init(eng::Size(6, 4)));
    corner.setBuildingAt(5, tile(5, 3), eng::Size(1, 1));
    // From (0, 0) the tile (5, 3) is on ring 5. By then left, up and down are out of the 6 x 4
    // grid, and the right column, cut to y 0..3, still reaches it. Four rings stop one short.
    EXPECT_EQ(corner.getNearestBuilding(tile(0, 0), 10), 5) << "rings clipped to the grid";
    EXPECT_EQ(corner.getNearestBuilding(tile(0, 0), 4), -1);
}

TEST(QvBuildingRenderInfoTest, NearestFreeAreaSaysWhetherAPlaceWasFound) {
    QvBuildingRenderInfo grid;
    ASSERT_TRUE(grid.init(eng::Size(44, 44)));
    grid.setBuildingAt(1, tile(10, 10), eng::Size(1, 1));
    bool found = false;
    EXPECT_EQ(grid.getNearestFreeArea(tile(20, 20), eng::Size(3, 3), &found), tile(20, 20));
    EXPECT_TRUE(found);
    // The four straight neighbours are all free; the one below is offered first.
    EXPECT_EQ(grid.getNearestFreeArea(tile(10, 10), eng::Size(1, 1), &found), tile(10, 11));
    EXPECT_TRUE(found);
    // Ring 1 offers (10, 11) first, but a 2 x 2 anchored there covers the hut.
    EXPECT_EQ(grid.getNearestFreeArea(tile(10, 10), eng::Size(2, 2), &found), tile(10, 9));
    EXPECT_TRUE(found);
    // Ring 1 lies wholly in the band. On ring 2 only the corner (2, 2) has both coordinates
    // placeable, and corners are tried last.
    EXPECT_EQ(grid.getNearestFreeArea(tile(0, 0), eng::Size(1, 1), &found), tile(2, 2)) << "out of the edge band";

    QvBuildingRenderInfo full;
    ASSERT_TRUE(full.init(eng::Size(8, 8)));
    full.setBuildingAt(9, tile(7, 7), eng::Size(8, 8));
    // Set to true beforehand, so that the false below can only come from the call.
    found = true;
    EXPECT_EQ(full.getNearestFreeArea(tile(4, 3), eng::Size(1, 1), &found), tile(4, 3));
    EXPECT_FALSE(found);
    // The flag is optional; leaving it out must give the same tile.
    EXPECT_EQ(full.getNearestFreeArea(tile(4, 3), eng::Size(1, 1)), tile(4, 3));
}

}  // namespace
