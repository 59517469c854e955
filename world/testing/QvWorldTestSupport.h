#pragma once

// Test support for the world view: an asset root of the test's own holding
// the packaged world assets (optionally with a tile map of other sizes), the
// packaged view, effect and widget layouts, and one plain layout for every
// building view of the test table, a registry with a small building
// table, and a running plain scene of 1280 x 800 with the world view on it,
// driven frame by frame.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "core/testing/QvClientTestSupport.h"
#include "core/testing/QvJSONFixture.h"
#include "engine/app/EngDirector.h"
#include "engine/io/EngFileUtils.h"
#include "engine/nodes/EngLayer.h"
#include "engine/nodes/EngTouch.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvMapSystem.h"
#include "world/map/QvWorldRender.h"
#include "world/testing/QvGeometryPrinters.h"

namespace qvtest {

// Sends one touch event to the dispatcher: 'b' began, 'm' moved, 'e' ended,
// 'c' cancelled; false for another letter.
inline bool sendTouches(char op, const std::vector<eng::TouchInput>& event) {
    eng::TouchDispatcher* input = eng::Director::get()->getTouchDispatcher();
    switch (op) {
        case 'b':
            input->touchesBegan(event);
            return true;
        case 'm':
            input->touchesMoved(event);
            return true;
        case 'e':
            input->touchesEnded(event);
            return true;
        case 'c':
            input->touchesCancelled(event);
            return true;
        default:
            return false;
    }
}

// A tile map of the given sizes with a "Ground" layer (or without it).
inline std::string tileMapText(int width, int height, bool ground = true, int tileWidth = 64, int tileHeight = 32) {
    std::string text = "<map orientation=\"isometric\" width=\"" + std::to_string(width) + "\" height=\"" +
                       std::to_string(height) + "\" tilewidth=\"" + std::to_string(tileWidth) + "\" tileheight=\"" +
                       std::to_string(tileHeight) + "\">";
    if (ground) {
        text += "<layer name=\"Ground\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
                "\"/>";
    }
    return text + "</map>";
}

// Building types of the test table: (type, level) footprint, in the order
// of buildingRows().
constexpr int16_t kHut = 20;                         // 2 x 2, levels 1 and 2
constexpr int16_t kTower = 80;                       // 3 x 3
constexpr int16_t kMarker = 40;                      // 1 x 1, no border: one territory tile
constexpr int16_t kNoLayout = 60;                    // 2 x 2, layout "None"
constexpr int16_t kWall = QvWorldRender::kWallType;  // 1 x 1
constexpr int16_t kRock = 15043;                     // obstacle, 2 x 2

inline std::string buildingRows() {
    return "["
           "{\"btype\":20,\"blevel\":1,\"hp\":400,\"size_t_x\":2,\"size_t_y\":2},"
           "{\"btype\":20,\"blevel\":2,\"hp\":500,\"size_t_x\":2,\"size_t_y\":2},"
           "{\"btype\":80,\"blevel\":1,\"hp\":400,\"size_t_x\":3,\"size_t_y\":3,\"rng_max\":9,\"atk_hit_tick\":5},"
           "{\"btype\":40,\"blevel\":1,\"hp\":100,\"size_t_x\":1,\"size_t_y\":1},"
           "{\"btype\":60,\"blevel\":1,\"hp\":100,\"size_t_x\":2,\"size_t_y\":2},"
           "{\"btype\":110,\"blevel\":1,\"hp\":300,\"size_t_x\":1,\"size_t_y\":1},"
           "{\"btype\":15043,\"blevel\":1,\"hp\":0,\"size_t_x\":2,\"size_t_y\":2}"
           "]";
}

inline std::string buildingResRows() {
    std::string rows = "[";
    const struct {
        int type, level;
        const char* ccbi;
    } res[] = {{20, 1, "Building/view.ccbi"},
               {20, 2, "Building/view.ccbi"},
               {80, 1, "Building/view.ccbi"},
               {40, 1, "Building/view.ccbi"},
               {60, 1, "None"},
               {110, 1, "Building/view.ccbi"},
               {15043, 1, "Building/view.ccbi"}};
    for (const auto& r : res) {
        rows += std::string(rows.size() > 1 ? "," : "") + "{\"btype\":" + std::to_string(r.type) +
                ",\"blevel\":" + std::to_string(r.level) + ",\"ccbi\":\"" + r.ccbi + "\",\"sid_name\":\"Name_" +
                std::to_string(r.type) + "\"}";
    }
    return rows + "]";
}

class WorldTest : public RegistryTest {
protected:
    void SetUp() override { startWorld(""); }
    // Starts again with another tile map or window.
    void restartWorld(const std::string& tmx, const eng::Size& window = eng::Size(1280, 800)) {
        TearDown();
        startWorld(tmx, window);
    }
    void TearDown() override {
        eng::Director::get()->reset();
        QvSharedInstanceManager::purgeSharedInstance();
        QvVelkLogic::purgeInstance();
        RegistryTest::TearDown();
        _assets.reset();
    }

    // A fresh registry over the packaged assets; a non-empty tmx replaces the
    // tile map. Every building type of the test table has a view.
    void startWorld(const std::string& tmx, const eng::Size& window = eng::Size(1280, 800)) {
        eng::Director::get()->reset();
        RegistryTest::SetUp();
        _assets = std::make_unique<ScopedWritableDirectory>();
        const std::string root = _assets->path();
        for (const char* dir : {"scene", "Image", "UI", "Building", "Troop", "Projectile"}) {
            std::filesystem::copy(std::string(QV_ASSETS_DIR) + "/" + dir, root + dir,
                                  std::filesystem::copy_options::recursive);
        }
        if (!tmx.empty()) {
            std::ofstream(root + "scene/tilemap.tmx", std::ios::trunc) << tmx;
        }
        std::filesystem::create_directories(root + "Building");
        std::ofstream(root + "Building/view.ccbi") << R"({"qvl": 1, "root": {"class": "QvBuildingRender"}})";
        eng::FileUtils::get()->setAssetRoot(root);
        eng::FileUtils::get()->setAlertHandler([](const std::string&) {});

        eng::Director::get()->setWinSize(window);
        QvSharedInstanceManager::sharedInstance();
        loadTables({tableElement("building", buildingRows()), tableElement("building_res", buildingResRows()),
                    tableElement("global",
                                 "[{\"type\":0,\"zoom_init\":1.6,\"time_zoom_init_in\":1.5,"
                                 "\"zoom_default\":1.0}]"),
                    tableElement("string",
                                 "[{\"sid\":\"MSG_W_FindGem_Obstacle\","
                                 "\"en\":\"You found {num} gems in the {name}!\"},"
                                 "{\"sid\":\"Name_15043\",\"en\":\"Rock\"}]")});
        scene = eng::Scene::create();
        eng::Director::get()->runWithScene(scene);
        scene->addChild(world());
        step(0.0f);
    }

    QvWorldRender* world() { return QvSharedInstanceManager::sharedInstance()->worldRender; }
    QvMapSystem& mapSystem() { return *QvSharedInstanceManager::sharedInstance()->mapSystem; }

    // Replaces the shown base: {bid, type, level, x, y} each.
    struct stPlaced {
        int bid, type, level, x, y;
    };
    void loadBaseFrom(const std::vector<stPlaced>& buildings) {
        std::string array = "[";
        for (const stPlaced& b : buildings) {
            array += std::string(array.size() > 1 ? "," : "") + "{\"bid\":" + std::to_string(b.bid) +
                     ",\"btype\":" + std::to_string(b.type) + ",\"blevel\":" + std::to_string(b.level) +
                     ",\"pos_x\":" + std::to_string(b.x) + ",\"pos_y\":" + std::to_string(b.y) + ",\"destroy\":0}";
        }
        ASSERT_EQ(gameData()->updateAllBuildingFromJSON(parseJSON(array + "]"), true), 0);
    }

    // A building of the shown base.
    QvBuilding* building(int16_t bid) { return gameData()->findBuilding(bid); }

    static void step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            eng::Director::get()->mainLoop(dt);
        }
    }

    // The test's asset root, ending in '/'.
    std::string assetRoot() const { return _assets->path(); }

    eng::Scene* scene = nullptr;

private:
    std::unique_ptr<ScopedWritableDirectory> _assets;
};

}  // namespace qvtest
