/*
 * Writes sample texts one after another as the tile map file in a scratch asset directory, runs
 * init on a new map object and compares the result, the pointer and both sizes. Refused samples
 * expect zero sizes, because init stores a size only after the load has succeeded.
 */
#include "QvTiledMap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "EngFileUtils.h"
#include "testing/QvClientTestSupport.h"

namespace {

TEST(QvTiledMapTest, SizesComeFromTheMapElementOfTheTileMap) {
    struct Case {
        const char* header;  // the file's text; null: no file
        bool ok;
        float width, height, tileWidth, tileHeight;
    };
    // The accepted rows cover both quote styles, a line break between attributes, either attribute
    // order and a commented-out map element that must be skipped. The refused rows cover a
    // different root element, widths of 0, -4, 4.5 and 99999999999, a missing tileheight, an
    // unclosed tag, plain text and no file.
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
    eng::FileUtils::get()->setAlertHandler([](const std::string&) {});
    std::filesystem::create_directories(assets.path() + "scene");
    for (const Case& c : cases) {
        const std::string file = assets.path() + QvTiledMap::kTiledMapFile;
        // Without this, the row that has no text would find the file of the row before it.
        std::filesystem::remove(file);
        if (c.header != nullptr) {
            // The temporary stream closes at the end of this statement, so the text is in the file
            // before init reads it.
            std::ofstream(file) << c.header;
        }
        QvTiledMap map;
        const char* what = c.header ? c.header : "(no file)";
        EXPECT_EQ(map.init(), c.ok) << what;
        EXPECT_EQ(map.getTiledMap() != nullptr, c.ok) << what;
        EXPECT_EQ(map.getMapSize(), eng::Size(c.width, c.height)) << what;
        EXPECT_EQ(map.getTileSize(), eng::Size(c.tileWidth, c.tileHeight)) << what;
        if (c.ok) {
            // With the file gone, the second init can succeed only from the map it already holds.
            std::filesystem::remove(file);
            EXPECT_TRUE(map.init()) << "once only";
        }
    }
}

}  // namespace
