/*
 * Checks reading the map sizes, the coordinate conversions, the placement tiles, the territory
 * overlay, the range rings and clearing. The first tests need no scene: they write a tile map text
 * into a temporary asset directory and let init read it, mostly through StandaloneMap. The tests
 * on QvTiledMapWorldTest use a running world, because territory comes from the loaded base and the
 * overlays need the world's layers. Expected points are worked out for tiles of 64 x 32.
 */
#include "world/map/QvTiledMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/testing/QvClientTestSupport.h"
#include "engine/io/EngFileUtils.h"
#include "engine/media/EngTMXTiledMap.h"
#include "engine/media/EngTexture.h"
#include "engine/nodes/EngLayer.h"
#include "engine/nodes/EngSprite.h"
#include "world/testing/QvWorldTestSupport.h"

namespace {

// Each row puts one text at the tile map's path and checks the result of init, the map pointer and
// both sizes.
TEST(QvTiledMapTest, SizesComeFromTheMapElementOfTheTileMap) {
    struct Case {
        const char* header;  // the file's text; null: no file
        // What init must return; the map pointer must be set in just these rows.
        bool ok;
        // Zero in the failing rows, because init stores no size before its checks have passed.
        float width, height, tileWidth, tileHeight;
    };
    // The rows cover the limits of a side (63 and 1 pass; 64, 0, -4 and 4.5 fail) on width and
    // partly on height. Others check that a map element inside a comment is skipped, that a
    // different root element is refused, and that a missing attribute or an unclosed tag fails the
    // whole file.
    const Case cases[] = {
        {R"(<?xml version="1.0"?><map version="1.0" orientation="isometric" tilewidth="64" tileheight="32" )"
         R"(width="44" height="40"><tileset firstgid="1" name="ground" tilewidth="64" tileheight="32"/></map>)",
         true, 44, 40, 64, 32},
        {"<map\n  width = '30'\theight='20' tilewidth='8' tileheight='4'></map>", true, 30, 20, 8, 4},
        {R"(<!-- <map width="1" height="1" tilewidth="1" tileheight="1"> --><map width="5" height="6" )"
         R"(tilewidth="7" tileheight="8"/>)",
         true, 5, 6, 7, 8},
        {R"(<mapx width="1" height="1" tilewidth="1" tileheight="1"><map width="5" height="6" tilewidth="7" )"
         R"(tileheight="8"/></mapx>)",
         false, 0, 0, 0, 0},
        {R"(<map width="0" height="40" tilewidth="64" tileheight="32"/>)", false, 0, 0, 0, 0},
        {R"(<map width="63" height="1" tilewidth="64" tileheight="32"/>)", true, 63, 1, 64, 32},
        {R"(<map width="64" height="40" tilewidth="64" tileheight="32"/>)", false, 0, 0, 0, 0},
        {R"(<map width="44" height="64" tilewidth="64" tileheight="32"/>)", false, 0, 0, 0, 0},
        {R"(<map width="-4" height="40" tilewidth="64" tileheight="32"/>)", false, 0, 0, 0, 0},
        {R"(<map width="4.5" height="40" tilewidth="64" tileheight="32"/>)", false, 0, 0, 0, 0},
        {R"(<map width="99999999999" height="40" tilewidth="64" tileheight="32"/>)", false, 0, 0, 0, 0},
        {R"(<map width="44" height="40" tilewidth="64"/>)", false, 0, 0, 0, 0},
        {R"(<map width="44" height="40" tilewidth="64" tileheight="32")", false, 0, 0, 0, 0},
        {"not a tile map", false, 0, 0, 0, 0},
        {nullptr, false, 0, 0, 0, 0},
    };
    qvtest::ScopedWritableDirectory assets;
    eng::FileUtils::get()->setAssetRoot(assets.path());
    // Unreadable files are expected here, so the alerts are swallowed.
    eng::FileUtils::get()->setAlertHandler([](const std::string&) {});
    std::filesystem::create_directories(assets.path() + "scene");
    for (const Case& c : cases) {
        const std::string file = assets.path() + QvTiledMap::kTiledMapFile;
        // Without this the row that has no file would read the text of the row before it.
        std::filesystem::remove(file);
        if (c.header != nullptr) {
            // The temporary stream closes at the end of the statement, so the text is on disk
            // before init reads it.
            std::ofstream(file) << c.header;
        }
        // A new object for each row, because init returns early once it has a map.
        QvTiledMap map;
        const char* what = c.header ? c.header : "(no file)";
        EXPECT_EQ(map.init(), c.ok) << what;
        EXPECT_EQ(map.getTiledMap() != nullptr, c.ok) << what;
        EXPECT_EQ(map.getMapSize(), eng::Size(c.width, c.height)) << what;
        EXPECT_EQ(map.getTileSize(), eng::Size(c.tileWidth, c.tileHeight)) << what;
        if (c.ok) {
            // With the file gone, a second init can succeed only by not reading again.
            std::filesystem::remove(file);
            EXPECT_TRUE(map.init()) << "once only";
        }
    }
}

// A tile map read alone from a map text, outside any scene: node space is
// world space.
class StandaloneMap {
public:
    // The asset root, the directory and the file have to be in place before init, which runs last.
    // A text that cannot be read leaves ok false and the map without sizes.
    explicit StandaloneMap(const std::string& tmx) {
        eng::FileUtils::get()->setAssetRoot(_assets.path());
        eng::FileUtils::get()->setAlertHandler([](const std::string&) {});
        std::filesystem::create_directories(_assets.path() + "scene");
        std::ofstream(_assets.path() + QvTiledMap::kTiledMapFile) << tmx;
        ok = map.init();
    }

    // Declared before the map, so the directory is created first and outlives it.
    qvtest::ScopedWritableDirectory _assets;
    QvTiledMap map;
    // The result of init; tests assert it before they rely on the map.
    bool ok = false;
};

TEST(QvTiledMapTest, ConvertsBetweenTilesModelAndWorld) {
    StandaloneMap square(qvtest::tileMapText(44, 44));
    ASSERT_TRUE(square.ok);
    const QvTiledMap& map = square.map;
    // The map is 44 x 44, so its top corner lies at (1408, 1408). For the far-off point x / 64 is
    // smaller in size than y / 32, so both raw coordinates come out large and positive and are
    // held to 1e6. With an undefined x both raw coordinates are undefined, which gives tile (0,
    // 0). The image place is the tile's model point less 3 x 32 in x and 16 in y.
    const struct {
        const char* what;
        eng::Point got, expected;
    } cases[] = {
        {"tile to model", map.getModelCoordinate(eng::Point(10, 5)), eng::Point(1568, 1152)},
        {"tile to model, logic tile", map.getModelCoordinate(QvTile(10, 5)), eng::Point(1568, 1152)},
        {"half-size tile to model", map.getModelCoordinateFromCharTile(QvTile(21, 11)), eng::Point(1568, 1144)},
        {"tile to world", map.getWorldCoordinate(eng::Point(10, 5)), eng::Point(1568, 1152)},
        {"world to tile", map.getTileCoordinate(eng::Point(1568, 1152)), eng::Point(10, 5)},
        {"world to half-size tile", map.getHalfSizeTileCoordinate(eng::Point(1568, 1144)), eng::Point(21, 11)},
        // Half a tile above the top corner: raw (-0.5, -0.5), truncated toward zero.
        {"above the top corner", map.getTileCoordinate(eng::Point(1408, 1408 + 16)), eng::Point(0, 0)},
        {"image place", map.getBuildingImagePos(eng::Point(10, 5), eng::Size(3, 3)), eng::Point(1472, 1136)},
        // Far off or undefined: held to whole numbers a caller can cast.
        {"far off", map.getTileCoordinate(eng::Point(1e30f, -1e30f)), eng::Point(1e6f, 1e6f)},
        {"undefined", map.getTileCoordinate(eng::Point(NAN, 0)), eng::Point(0, 0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.got, c.expected) << c.what;
    }
}

TEST(QvTiledMapTest, EveryTileComesBackFromWorldSpaceAlsoOnMapsThatAreNotSquare) {
    // The formulas use the row count for both axes. Mixing it up with the column count would go
    // unnoticed on 44 x 44 but not on 6 x 4 or 3 x 9.
    for (const auto& [width, height] : {std::pair{44, 44}, std::pair{6, 4}, std::pair{3, 9}}) {
        StandaloneMap standalone(qvtest::tileMapText(width, height));
        ASSERT_TRUE(standalone.ok);
        const QvTiledMap& map = standalone.map;
        for (int x = 0; x < width; ++x) {
            for (int y = 0; y < height; ++y) {
                const eng::Point tile(x, y);
                const eng::Point centre = map.getWorldCoordinate(tile);
                EXPECT_EQ(map.getTileCoordinate(centre), tile) << width << " x " << height;
                // Anywhere inside the diamond, not only its centre.
                EXPECT_EQ(map.getTileCoordinate(centre + eng::Point(20, 4)), tile) << width << " x " << height;
                // An offset is inside the diamond when |dx| / 32 + |dy| / 16 is below 1: (20, 4)
                // gives 0.875 and (-4, -9) gives 0.6875.
                EXPECT_EQ(map.getTileCoordinate(centre + eng::Point(-4, -9)), tile) << width << " x " << height;
                // Coordinates are 8-bit; the largest here is 2 x 43 + 1 = 87. Odd x with even y
                // picks one of the tile's side quarters, so swapped axes would show.
                const QvTile half(static_cast<int8_t>(2 * x + 1), static_cast<int8_t>(2 * y));
                EXPECT_EQ(map.getHalfSizeTileCoordinate(map.getWorldCoordinateFromCharTile(half)),
                          eng::Point(half.x, half.y))
                    << width << " x " << height;
            }
        }
        // Half-size tile (2x+1, 2y+1) lies a quarter tile below the tile's centre.
        const QvTile half(3, 5);
        // Half-size tile (3, 5) belongs to tile (1, 2). Its y is 8 x 9 = 72 below the map's top
        // and the tile's is 16 x 4 = 64 below it, hence the 8.
        EXPECT_EQ(map.getModelCoordinateFromCharTile(half),
                  map.getModelCoordinate(eng::Point(1, 2)) - eng::Point(0, 8));
    }
}

TEST(QvTiledMapTest, WithoutAMapOrGroundLayerConversionsGiveTheZeroPoint) {
    StandaloneMap noGround(qvtest::tileMapText(6, 4, /*ground=*/false));
    // init does not ask for the layer, so a map without it still loads.
    ASSERT_TRUE(noGround.ok);
    EXPECT_EQ(noGround.map.getWorldCoordinate(eng::Point(2, 2)), eng::Point());
    EXPECT_EQ(noGround.map.getWorldCoordinateFromCharTile(QvTile(2, 2)), eng::Point());
    // World to tile does not look at the layer and still works. The model point can stand in for
    // the world point because the map has no parent.
    EXPECT_EQ(noGround.map.getTileCoordinate(noGround.map.getModelCoordinate(eng::Point(2, 1))), eng::Point(2, 1));

    StandaloneMap none("not a map");
    ASSERT_FALSE(none.ok);
    // The sizes are zero here, so the conversions must return before they divide by them.
    EXPECT_EQ(none.map.getTileCoordinate(eng::Point(100, 100)), eng::Point());
    EXPECT_EQ(none.map.getHalfSizeTileCoordinate(eng::Point(100, 100)), eng::Point());
    EXPECT_EQ(none.map.getWorldCoordinate(eng::Point(2, 2)), eng::Point());
    // Overlays without their nodes do nothing.
    none.map.renderTerritory(true, 1.0f);
    none.map.setAreaGuide(eng::Point(), 1, 9);
    none.map.setTileAt(eng::Point(1, 1), eng::Size(2, 2), "Ground", 3);
    none.map.clear();
}

TEST(QvTiledMapTest, PlacementTilesCoverAFootprintUpTo25Cells) {
    StandaloneMap standalone(qvtest::tileMapText(44, 44));
    ASSERT_TRUE(standalone.ok);
    // The map text came from the temporary directory; the sprite frames are in the packaged
    // assets, so the root changes before loadTemplateTile looks them up.
    eng::FileUtils::get()->setAssetRoot(QV_ASSETS_DIR);
    ASSERT_TRUE(eng::SpriteFrameCache::get()->addSpriteFramesWithFile("Image/tile_area.plist"));
    QvTiledMap& map = standalone.map;
    // The layer has no parent, so this reference is what keeps it alive through the test.
    eng::RefPtr<eng::Layer> layer(eng::Layer::create());
    ASSERT_TRUE(map.loadTemplateTile(layer.get()));
    // 25 green and 25 red sprites. A frame that was not found would leave its slots null and lower
    // the count.
    ASSERT_EQ(layer->getChildrenCount(), 50);
    for (eng::Node* sprite : layer->getChildren()) {
        EXPECT_EQ(sprite->getZOrder(), QvTiledMap::kTemplateDepth);
        EXPECT_FALSE(sprite->isVisible());
        EXPECT_EQ(sprite->getScale(), 0.25f);
    }
    // Covers x 9 to 10 and y 8 to 10, six cells with indexes 0 to 5. Index 5 must therefore show,
    // and index 6 and the red tiles must not.
    map.setGreenTileAt(eng::Point(10, 10), eng::Size(2, 3));
    // Column by column: index i x 3 + j is cell (9 + i, 8 + j).
    EXPECT_EQ(map.getTemplateTile(true, 4)->getPosition(), map.getModelCoordinate(eng::Point(10, 9)));
    EXPECT_TRUE(map.getTemplateTile(true, 5)->isVisible());
    EXPECT_FALSE(map.getTemplateTile(true, 6)->isVisible());
    EXPECT_FALSE(map.getTemplateTile(false, 0)->isVisible());

    // 6 x 5 = 30 cells: the last column does not show.
    map.unsetGreenTile();
    // The footprint spans x 15 to 20 and y 16 to 20. Indexes 0 to 24 fill the columns 15 to 19, so
    // the column at x = 20 is the one left out.
    map.setRedTileAt(eng::Point(20, 20), eng::Size(6, 5));
    for (int i = 0; i < QvTiledMap::kTemplateTiles; ++i) {
        EXPECT_TRUE(map.getTemplateTile(false, i)->isVisible()) << i;
        EXPECT_FALSE(map.getTemplateTile(true, i)->isVisible()) << i;
    }
    // Index 24 is i = 4, j = 4, the cell (15 + 4, 16 + 4).
    EXPECT_EQ(map.getTemplateTile(false, 24)->getPosition(), map.getModelCoordinate(eng::Point(19, 20)));

    // A second world build puts the same sprites in again, hidden.
    eng::RefPtr<eng::Layer> next(eng::Layer::create());
    map.loadTemplateTile(next.get());
    // The sprites were moved and not copied, so the first layer ends up empty.
    EXPECT_EQ(layer->getChildrenCount(), 0);
    EXPECT_EQ(next->getChildrenCount(), 50);
    // Red tile 0 was visible until the second load, so this checks that loading hides it again.
    EXPECT_FALSE(map.getTemplateTile(false, 0)->isVisible());
}

// Adds to the world fixture a round trip from a picture of territory to the overlay and back to
// text, so that a whole overlay is compared in one string.
class QvTiledMapWorldTest : public qvtest::WorldTest {
protected:
    // One territory tile per '#', each a 1 x 1 building without border; the
    // overlay drawn back two characters a tile: the piece and its flip ('-'
    // none, 'x', 'y', 'b' both).
    std::string territoryOf(QvTiledMap& map, const std::vector<std::string>& rows, bool wFrames) {
        std::vector<stPlaced> markers;
        for (size_t y = 0; y < rows.size(); ++y) {
            for (size_t x = 0; x < rows[y].size(); ++x) {
                if (rows[y][x] == '#') {
                    // The first value counts up from 1, so no two markers share it. Row and column
                    // of the picture become the tile's y and x.
                    markers.push_back({static_cast<int>(markers.size() + 1), qvtest::kMarker, 1, static_cast<int>(x),
                                       static_cast<int>(y)});
                }
            }
        }
        loadBaseFrom(markers);
        // A negative time draws the overlay without a fade, so the sprites can be read at leisure.
        map.renderTerritory(wFrames, -1.0f);
        const int width = static_cast<int>(map.getMapSize().width), height = static_cast<int>(map.getMapSize().height);
        // Starts as dots; a tile without a sprite keeps its two dots in the result.
        std::vector<std::string> picture(static_cast<size_t>(height), std::string(static_cast<size_t>(2 * width), '.'));
        for (eng::Node* child : map.getTiledMap()->getChildByTag(QvWorldRender::kLayerTerritory)->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(child);
            // Stays in the picture if the sprite shows none of the seven frames of the wanted set,
            // which makes the comparison fail.
            char piece = '?';
            for (int p = 0; p <= 6; ++p) {
                const std::string name =
                    std::string("Tile_Area(") + (wFrames ? "W" : "R") + std::to_string(p) + ").png";
                if (sprite->isFrameDisplayed(eng::SpriteFrameCache::get()->spriteFrameByName(name))) {
                    piece = static_cast<char>('0' + p);
                }
            }
            const char flip = sprite->isFlipX() ? (sprite->isFlipY() ? 'b' : 'x') : (sprite->isFlipY() ? 'y' : '-');
            EXPECT_EQ(sprite->getScale(), 0.5f);
            for (int x = 0; x < width; ++x) {
                for (int y = 0; y < height; ++y) {
                    // Exact comparison works because the sprite got its position from the same
                    // function with the same tile. A sprite that matches no tile leaves no mark.
                    if (map.getModelCoordinate(eng::Point(x, y)) == sprite->getPosition()) {
                        picture[y][2 * x] = piece;
                        picture[y][2 * x + 1] = flip;
                    }
                }
            }
        }
        std::string text;
        for (const std::string& row : picture) {
            text += row + "\n";
        }
        return text;
    }
};

TEST_F(QvTiledMapWorldTest, TerritoryPiecesFollowTheirNeighbours) {
    // A 7 x 5 map keeps the pictures short, and its unequal sides would reveal swapped axes.
    restartWorld(qvtest::tileMapText(7, 5));
    QvTiledMap& map = *world()->getTiledMap();
    // In the block, tile (2, 1) has neighbours at +x and +y, so it is piece 2 unflipped, written
    // "2-". In the last case tile (0, 0) is drawn as piece 0: beyond the map's border counts as
    // territory, so no edge is drawn there. Tile (1, 0) next to it lacks just its +x neighbour and
    // becomes "1b".
    const struct {
        const char* name;
        std::vector<std::string> rows;
        const char* expected;
    } cases[] = {
        {"lone tile",
         {".......", "...#..."},
         "..............\n"
         "......5-......\n"
         "..............\n..............\n..............\n"},
        {"strip along x",
         {".......", ".###..."},
         "..............\n"
         "..4-6-4b......\n"
         "..............\n..............\n..............\n"},
        {"strip along y",
         {".......", "....#..", "....#..", "....#.."},
         "..............\n"
         "........4x....\n"
         "........6x....\n"
         "........4y....\n"
         "..............\n"},
        {"block",
         {".......", "..###..", "..###..", "..###.."},
         "..............\n"
         "....2-1x3x....\n"
         "....1-0-1b....\n"
         "....3-1y2y....\n"
         "..............\n"},
        {"block on the border",
         {"##.....", "##....."},
         "0-1b..........\n"
         "1y2y..........\n"
         "..............\n..............\n..............\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(territoryOf(map, c.rows, true), c.expected) << c.name;
    }
    // The same lone tile again; the helper now looks for R names, so a W frame would come back as
    // '?'.
    EXPECT_EQ(territoryOf(map, {".......", "...#..."}, false),
              "..............\n......5-......\n..............\n..............\n..............\n")
        << "the R frames";
}

TEST_F(QvTiledMapWorldTest, RingsShowByRange) {
    QvTiledMap& map = *world()->getTiledMap();
    eng::Layer* area = world()->getLayer(QvWorldRender::kLayerArea);
    world()->initWorld(QvWorldRender::kGameModeBattle);  // loads the rings
    ASSERT_NE(map.getRing(QvTiledMap::kLargeRing), nullptr);
    // The rows lie on both sides of the limit: range 5 still takes the small ring and 5.5 the
    // large one. A range of 0 shows nothing, and a minimum range shows its ring even without a
    // maximum.
    const struct {
        float minRange, maxRange;
        std::vector<QvTiledMap::ERing> shown;
    } cases[] = {
        {0, 5, {QvTiledMap::kSmallRing}},
        {0, 5.5f, {QvTiledMap::kLargeRing}},
        {2, 9, {QvTiledMap::kLargeRing, QvTiledMap::kMinimumRing}},
        {1, 0, {QvTiledMap::kMinimumRing}},
        {0, 0, {}},
    };
    const eng::Point at = map.getWorldCoordinate(eng::Point(20, 20));
    for (const auto& c : cases) {
        map.setAreaGuide(at, c.minRange, c.maxRange);
        ASSERT_EQ(area->getChildrenCount(), static_cast<int>(c.shown.size())) << c.minRange << " " << c.maxRange;
        for (size_t i = 0; i < c.shown.size(); ++i) {
            eng::Node* ring = area->getChildren()[i];
            // The maximum ring is added before the minimum ring, so the children follow the order
            // of the row's list.
            EXPECT_EQ(ring, map.getRing(c.shown[i])) << c.maxRange;
            EXPECT_EQ(ring->getScale(), c.shown[i] == QvTiledMap::kMinimumRing ? c.minRange : c.maxRange);
            // The ring's position is in the area layer's space; converting it back must give the
            // world point passed in.
            EXPECT_EQ(area->convertToWorldSpace(ring->getPosition()), at);
        }
    }
    const eng::Point next = map.getWorldCoordinate(eng::Point(21, 20));
    map.setAreaGuidePos(next);
    // The last row left no ring in the layer, so this checks that a ring moves while it is not
    // shown.
    EXPECT_EQ(area->convertToWorldSpace(map.getRing(QvTiledMap::kSmallRing)->getPosition()), next);
    map.unsetAreaGuide();
    EXPECT_EQ(area->getChildrenCount(), 0);
}

TEST_F(QvTiledMapWorldTest, ClearEmptiesTheGroundAndTheLayersButKeepsTheSizes) {
    QvTiledMap& map = *world()->getTiledMap();
    eng::TMXLayer* ground = map.getTiledMap()->layerNamed("Ground");
    ASSERT_NE(ground, nullptr);
    // Makes sure the ground is filled as far as its last cell; otherwise the check for zeros below
    // would prove nothing.
    EXPECT_EQ(ground->tileGIDAt(eng::Point(43, 43)), 1u);
    // From here to the spell layer's child, the test puts something into each place that clear has
    // to empty.
    loadBaseFrom({{1, qvtest::kHut, 1, 10, 10}, {2, qvtest::kMarker, 1, 20, 20}});
    world()->initWorld(QvWorldRender::kGameModeBattle);
    map.renderTerritory(false, -1.0f);
    map.setGreenTileAt(eng::Point(10, 10), eng::Size(2, 2));
    world()->getLayer(QvWorldRender::kLayerSpell)->addChild(eng::Node::create());

    map.clear();
    // Goes through every cell, so a row or column missed at the border would show.
    for (uint32_t gid : ground->getTiles()) {
        ASSERT_EQ(gid, 0u);
    }
    for (int tag : {QvWorldRender::kLayerTerritory, QvWorldRender::kLayerSpell, QvWorldRender::kLayerObject}) {
        EXPECT_EQ(map.getTiledMap()->getChildByTag(tag)->getChildrenCount(), 0) << tag;
    }
    EXPECT_FALSE(map.getTemplateTile(true, 0)->isVisible());
    // The conversions need the map, its ground layer and both sizes, so a correct round trip shows
    // that clear kept them for the next world.
    EXPECT_EQ(map.getTileCoordinate(map.getWorldCoordinate(eng::Point(7, 3))), eng::Point(7, 3));
}

}  // namespace
