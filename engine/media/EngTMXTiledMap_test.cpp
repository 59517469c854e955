/*
 * Checks tile maps built from fixture files and from text against known sizes, tilesets, GIDs and
 * positions. Maps written in the tests go through orthoMap, which puts layer data into an
 * otherwise valid 3 x 2 map, so a test can vary one piece and keep the rest. Valid data must yield
 * the same GID list whatever its encoding, and broken documents must yield null. Loops pass the
 * file, data or case name into the failure message, since the values alone would not say which
 * input failed.
 */
#include "engine/media/EngTMXTiledMap.h"
#include "engine/app/EngDirector.h"
#include "engine/io/EngFileUtils.h"
#include "engine/testing/EngTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Adds nothing to EngineTest; it gives the tests below a group name of their own.
class TMXTiledMapTest : public engtest::EngineTest {};

// A 3 x 2 orthogonal map of 10 x 8 tiles with one layer; the data element's
// attributes and text are the argument.
std::string orthoMap(const std::string& data, const std::string& layerSize = "width=\"3\" height=\"2\"",
                     const std::string& extra = "") {
    // The argument completes the opening data tag itself, so it must contain the closing ">":
    // encoding="csv">1,2,3,4,5,6 becomes a data element with one attribute and six GIDs. An
    // argument that starts with ">" gives a data element without attributes, as the <tile> form
    // needs. The extra text lands before the layer, where tilesets go.
    return "<map orientation=\"orthogonal\" width=\"3\" height=\"2\" tilewidth=\"10\" tileheight=\"8\">" + extra +
           "<layer name=\"L\" " + layerSize + "><data " + data + "</data></layer></map>";
}

// Both fixtures describe the same map, so one set of expectations covers the plain and the
// compressed form.
TEST_F(TMXTiledMapTest, IsometricMapReadsTheSameFromCsvAndZlib) {
    // Rows run from the top and are indexed [y][x], the reverse of Point(x, y): ground[0][3] is 3
    // and belongs to tile (3, 0), while ground[3][0] belongs to tile (0, 3). The table holds GIDs
    // without flip flags.
    const uint32_t ground[4][4] = {{1, 2, 0, 3}, {2, 2, 1, 0}, {0, 0, 4, 1}, {3, 1, 1, 2}};
    for (const char* file : {"iso_csv.tmx", "iso_zlib.tmx"}) {
        eng::TMXTiledMap* map = eng::TMXTiledMap::create(engtest::fixture(file));
        // ASSERT leaves the test at once, which keeps the lines below from using a null map; the
        // tileset count is asserted for the same reason before elements 0 and 1 are read.
        ASSERT_NE(map, nullptr) << file;
        EXPECT_EQ(map->getMapOrientation(), eng::kTMXOrientationIso);
        EXPECT_EQ(map->getMapSize(), eng::Size(4.0f, 4.0f));
        EXPECT_EQ(map->getTileSize(), eng::Size(64.0f, 32.0f));
        // An isometric map of w x h tiles spans (w + h) / 2 tiles each way: (4 + 4) / 2 * 64 = 256
        // wide and (4 + 4) / 2 * 32 = 128 high.
        EXPECT_EQ(map->getContentSize(), eng::Size(256, 128));
        ASSERT_EQ(map->getTilesets().size(), 2u);
        EXPECT_EQ(map->getTilesets()[0].name, "ground");
        EXPECT_EQ(map->getTilesets()[0].imageSource, "ground.png");
        EXPECT_EQ(map->getTilesets()[0].imageSize, eng::Size(128, 64));
        EXPECT_EQ(map->getTilesets()[1].firstGid, 9u);
        EXPECT_EQ(map->getTilesets()[1].tileSize, eng::Size(64, 64));

        eng::TMXLayer* layer = map->layerNamed("Ground");
        ASSERT_NE(layer, nullptr) << file;
        EXPECT_EQ(layer->getParent(), map);
        EXPECT_EQ(layer->getTag(), 0);
        EXPECT_EQ(layer->getLayerSize(), eng::Size(4, 4));
        EXPECT_TRUE(layer->isVisible());
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                EXPECT_EQ(layer->tileGIDAt(eng::Point(x, y)), ground[y][x]) << file << " " << x << "," << y;
            }
        }
        // The stored value of this tile has its top bit set. The GID must come back as plain 2
        // with the bit reported through flags; the loop above read the same tile without a flags
        // pointer and also expects 2.
        uint32_t flags = 0;
        EXPECT_EQ(layer->tileGIDAt(eng::Point(3, 3), &flags), 2u);
        EXPECT_EQ(flags, 0x80000000u);
        eng::TMXLayer* marks = map->layerNamed("Marks");
        ASSERT_NE(marks, nullptr);
        EXPECT_EQ(marks->getTag(), 1);
        // A hidden layer still becomes a child with its tiles readable; just its visibility
        // differs.
        EXPECT_FALSE(marks->isVisible());
        // 9 is the firstGid of the second tileset, so this tile is that tileset's first one.
        EXPECT_EQ(marks->tileGIDAt(eng::Point(3, 3)), 9u);
        EXPECT_EQ(map->layerNamed("Walls"), nullptr);
    }
}

TEST_F(TMXTiledMapTest, TilesAreSetAndReadOnlyInsideTheLayer) {
    eng::TMXLayer* layer = eng::TMXTiledMap::create(engtest::fixture("iso_csv.tmx"))->layerNamed("Ground");
    // Tile (2, 0) starts as 0 and tile (0, 0) as 1, so both the write and the removal change a
    // value that was really there.
    ASSERT_TRUE(layer->setTileGID(7, eng::Point(2, 0)));
    EXPECT_EQ(layer->tileGIDAt(eng::Point(2, 0)), 7u);
    layer->removeTileAt(eng::Point(0, 0));
    EXPECT_EQ(layer->tileGIDAt(eng::Point(0, 0)), 0u);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = 1e30f;
    // Positions are floats, so more than the range can be wrong. (4, 0) and (0, 4) are one past
    // the last column and row, 0.5 is between tiles, NaN fails every ordered comparison and so
    // slips past a plain "less than 0 or too large" test, and 1e30 does not fit an integer index.
    for (const eng::Point& outside : {eng::Point(4, 0), eng::Point(0, 4), eng::Point(-1, 0), eng::Point(0.5f, 1),
                                      eng::Point(nan, 0), eng::Point(huge, huge)}) {
        EXPECT_FALSE(layer->setTileGID(5, outside)) << outside.x << "," << outside.y;
        EXPECT_EQ(layer->tileGIDAt(outside), 0u);
    }
    // Refused writes must not grow the list: it stays at 4 * 4 = 16 entries.
    EXPECT_EQ(layer->getTiles().size(), 16u);
}

TEST_F(TMXTiledMapTest, TilePositionsOnIsometricAndOrthogonalMaps) {
    eng::TMXLayer* iso = eng::TMXTiledMap::create(engtest::fixture("iso_csv.tmx"))->layerNamed("Ground");
    eng::TMXTiledMap* ortho = eng::TMXTiledMap::createWithXML(orthoMap("encoding=\"csv\">1,2,3,4,5,6"), "");
    ASSERT_NE(ortho, nullptr);
    eng::TMXLayer* flat = ortho->layerNamed("L");
    EXPECT_EQ(ortho->getContentSize(), eng::Size(30, 16));
    // Pairs a tile with the layer it is read from, so both orientations share one loop.
    struct Case {
        eng::TMXLayer* layer;
        eng::Point tile;
        eng::Point position;  // lower-left corner of the tile's box
    };
    // The isometric rows follow x = (3 + tx - ty) * 32 and y = (6 - tx - ty) * 16 for this 4 x 4
    // map of 64 x 32 tiles. Tile (1, 2) gives (3 - 1) * 32 = 64 and (6 - 3) * 16 = 48. On the
    // orthogonal map the rows count down from the top: tile (2, 1) is in the bottom row, so y is 0
    // and x is 2 * 10 = 20.
    const Case cases[] = {
        {iso, {0, 0}, {96, 96}},   // the top corner of the map
        {iso, {3, 0}, {192, 48}},  // the right corner
        {iso, {0, 3}, {0, 48}},    // the left corner
        {iso, {3, 3}, {96, 0}},    // the bottom corner
        {iso, {1, 2}, {64, 48}},  {flat, {0, 0}, {0, 8}}, {flat, {2, 1}, {20, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.layer->positionAt(c.tile), c.position) << c.tile.x << "," << c.tile.y;
    }
    // Each step along x goes half a tile right and down, along y left and down.
    EXPECT_EQ(iso->positionAt({2, 1}) - iso->positionAt({1, 1}), eng::Point(32, -16));
    EXPECT_EQ(iso->positionAt({1, 2}) - iso->positionAt({1, 1}), eng::Point(-32, -16));
}

TEST_F(TMXTiledMapTest, LayerDataInEveryEncoding) {
    // Six different values, so a swapped, repeated or misaligned entry shows up in the comparison.
    const std::vector<uint32_t> gids = {1, 2, 3, 4, 5, 6};
    // White space around the text is allowed, and a line may end in a comma when the list goes on
    // in the next line. That differs from an empty entry such as "2,,4", which BrokenMapsGiveNoMap
    // expects to fail.
    const char* data[] = {
        "encoding=\"csv\">\n1,2,3,\n4,5,6\n",
        "encoding=\"base64\">\n AQAAAAIAAAADAAAABAAAAAUAAAAGAAAA \n",
        "encoding=\"base64\" compression=\"zlib\">eJxjZGBgYAJiZiBmAWJWIGYDYgAA+AAW",
        "encoding=\"base64\" compression=\"gzip\">H4sIAAAAAAACA2NkYGBgAmJmIGYBYlYgZgNiAL4Hb68YAAAA",
        "><tile gid=\"1\"/><tile gid=\"2\"/><tile gid=\"3\"/><tile gid=\"4\"/><tile gid=\"5\"/><tile gid=\"6\"/>",
    };
    for (const char* d : data) {
        eng::TMXTiledMap* map = eng::TMXTiledMap::createWithXML(orthoMap(d), "");
        ASSERT_NE(map, nullptr) << d;
        EXPECT_EQ(map->layerNamed("L")->getTiles(), gids) << d;
    }
    // This map also leaves out the orientation attribute, which must not stop it from loading.
    eng::TMXTiledMap* bare = eng::TMXTiledMap::createWithXML(
        "<map width=\"3\" height=\"2\" tilewidth=\"10\" tileheight=\"8\"><layer name=\"L\" width=\"3\" "
        "height=\"2\"/></map>",
        "");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->layerNamed("L")->getTiles(), std::vector<uint32_t>(6, 0));  // no data: no tiles

    // A tileset in a file beside the map.
    engtest::TempDir tmp;
    tmp.write("t.tsx", "<tileset name=\"outside\" tilewidth=\"10\" tileheight=\"8\" spacing=\"1\"/>");
    // The name and the spacing are written in t.tsx alone and firstgid in the map alone, so the
    // checks below show that the two sources are merged.
    tmp.write("m.tmx", orthoMap("encoding=\"csv\">1,2,3,4,5,6", "width=\"3\" height=\"2\"",
                                "<tileset firstgid=\"3\" source=\"t.tsx\"/>"));
    eng::TMXTiledMap* map = eng::TMXTiledMap::create(tmp.path("m.tmx"));
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->getTilesets().size(), 1u);
    EXPECT_EQ(map->getTilesets()[0].name, "outside");
    EXPECT_EQ(map->getTilesets()[0].firstGid, 3u);
    EXPECT_EQ(map->getTilesets()[0].spacing, 1);
}

TEST_F(TMXTiledMapTest, BrokenMapsGiveNoMap) {
    // Valid data for 3 x 2 tiles, used where the fault is elsewhere, so that the GID count cannot
    // be what rejects the map.
    const std::string csv = "encoding=\"csv\">1,2,3,4,5,6";
    struct Case {
        const char* what;
        std::string xml;
    };
    // Some cases sit right at a limit. 10001 is one over kMaxSide, while 10000 x 10000 keeps both
    // sides legal and can fail just by its 100,000,000 tiles. The 2 x 3 layer holds six tiles like
    // the map, so its shape must be compared, not its count. 4294967296 is one more than a 32-bit
    // GID can hold, and a first id of 0 would collide with the value for no tile.
    const Case cases[] = {
        {"not XML", "<map width=\"3\""},
        {"root is not a map", "<mapx width=\"3\" height=\"2\" tilewidth=\"10\" tileheight=\"8\"/>"},
        {"hexagonal", "<map orientation=\"hexagonal\" width=\"3\" height=\"2\" tilewidth=\"10\" tileheight=\"8\"/>"},
        {"infinite", "<map infinite=\"1\" width=\"3\" height=\"2\" tilewidth=\"10\" tileheight=\"8\"/>"},
        {"zero width", "<map width=\"0\" height=\"2\" tilewidth=\"10\" tileheight=\"8\"/>"},
        {"fractional width", "<map width=\"4.5\" height=\"2\" tilewidth=\"10\" tileheight=\"8\"/>"},
        {"negative height", "<map width=\"3\" height=\"-2\" tilewidth=\"10\" tileheight=\"8\"/>"},
        {"too wide", "<map width=\"10001\" height=\"2\" tilewidth=\"10\" tileheight=\"8\"/>"},
        {"too many tiles", "<map width=\"10000\" height=\"10000\" tilewidth=\"10\" tileheight=\"8\"/>"},
        {"no tile height", "<map width=\"3\" height=\"2\" tilewidth=\"10\"/>"},
        {"layer of another size", orthoMap(csv, "width=\"2\" height=\"3\"")},
        {"csv one short", orthoMap("encoding=\"csv\">1,2,3,4,5")},
        {"csv one over", orthoMap("encoding=\"csv\">1,2,3,4,5,6,7")},
        {"csv empty entry", orthoMap("encoding=\"csv\">1,2,,4,5,6")},
        {"csv junk", orthoMap("encoding=\"csv\">1,2,3,4,5,x")},
        {"csv over 32 bits", orthoMap("encoding=\"csv\">1,2,3,4,5,4294967296")},
        {"base64 bad letter", orthoMap("encoding=\"base64\">AQAAAAIAAAADAAAABAAAAAUAAAAGAAA*")},
        {"base64 one short", orthoMap("encoding=\"base64\">AQAAAAIAAAADAAAABAAAAAUAAAA=")},
        {"zlib one short", orthoMap("encoding=\"base64\" compression=\"zlib\">eJxjZGBgYAJiZiBmAWJWIAYAAKAAEA==")},
        {"zlib one over", orthoMap("encoding=\"base64\" compression=\"zlib\">eJxjZGBgYAJiZiBmAWJWIGYDYnYgBgABbAAd")},
        {"zlib corrupt", orthoMap("encoding=\"base64\" compression=\"zlib\">eJxjZGBgYAJiZiBmAWJWIGYDYgAA+AAA")},
        {"compression unknown", orthoMap("encoding=\"base64\" compression=\"zstd\">AQAAAAIAAAADAAAABAAAAAUAAAAGAAAA")},
        {"tile elements one short", orthoMap("><tile gid=\"1\"/>")},
        {"chunks", orthoMap("encoding=\"csv\"><chunk x=\"0\" y=\"0\" width=\"3\" height=\"2\">1,2,3,4,5,6</chunk>")},
        {"tileset first id 0",
         orthoMap(csv, "width=\"3\" height=\"2\"", "<tileset firstgid=\"0\" tilewidth=\"10\" tileheight=\"8\"/>")},
        {"tileset file missing",
         orthoMap(csv, "width=\"3\" height=\"2\"", "<tileset firstgid=\"1\" source=\"no.tsx\"/>")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::TMXTiledMap::createWithXML(c.xml, ""), nullptr) << c.what;
    }
    // Files that cannot be read take the same way out as bad text: null, also for an empty name.
    EXPECT_EQ(eng::TMXTiledMap::create("missing.tmx"), nullptr);
    EXPECT_EQ(eng::TMXTiledMap::create(""), nullptr);
}

}  // namespace
