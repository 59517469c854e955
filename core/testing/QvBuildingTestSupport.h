#pragma once

// Test support for the client's buildings and the shown base: a registry
// with a small building table, the logic wired to it and to a map system,
// building objects as the server writes them, and frames of the engine.

#include "core/state/QvBuilding.h"
#include "core/testing/QvClientTestSupport.h"
#include "core/testing/QvJSONFixture.h"
#include "engine/app/EngDirector.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvMapSystem.h"

#include <rapidjson/document.h>

#include <string>

namespace qvtest {

// Rows of a sample base: two town hall levels and the other kind, producers,
// storages, builder's hut, troop camps, barracks, laboratory, spell factory,
// clan camps and two decorations of the shared group.
inline std::string sampleBuildingRows() {
    return "["
           "{\"btype\":10,\"blevel\":1,\"hp\":1500,\"size_t_x\":4,\"size_t_y\":4,\"size_b_x\":3,\"size_b_y\":3,"
           "\"store_gold\":1000,\"store_mana\":1000,\"cost_findmatch\":10},"
           "{\"btype\":10,\"blevel\":2,\"hp\":1600,\"size_t_x\":4,\"size_t_y\":4,\"size_b_x\":3,\"size_b_y\":3,"
           "\"store_gold\":2500,\"store_mana\":2500,\"cost_findmatch\":50},"
           "{\"btype\":11,\"blevel\":1,\"hp\":800,\"size_t_x\":3,\"size_t_y\":3,\"store_gold\":500,"
           "\"store_mana\":400},"
           "{\"btype\":20,\"blevel\":1,\"hp\":400,\"size_t_x\":3,\"size_t_y\":3,\"size_b_x\":2,\"size_b_y\":2,"
           "\"produce_gold_h\":360,\"store_gold\":500,\"boost_mod\":2.5},"
           "{\"btype\":20,\"blevel\":2,\"hp\":450,\"size_t_x\":3,\"size_t_y\":3,\"produce_gold_h\":720,"
           "\"store_gold\":1000},"
           "{\"btype\":30,\"blevel\":1,\"hp\":1000,\"regen_time\":30,\"size_t_x\":3,\"size_t_y\":3,"
           "\"store_gold\":1500},"
           "{\"btype\":30,\"blevel\":2,\"hp\":1200,\"regen_time\":30,\"size_t_x\":3,\"size_t_y\":3,"
           "\"store_gold\":3000},"
           "{\"btype\":40,\"blevel\":1,\"hp\":400,\"size_t_x\":3,\"size_t_y\":3,\"produce_mana_h\":720,"
           "\"store_mana\":100},"
           "{\"btype\":50,\"blevel\":1,\"hp\":1000,\"size_t_x\":3,\"size_t_y\":3,\"store_mana\":1500},"
           "{\"btype\":60,\"blevel\":1,\"hp\":250,\"size_t_x\":2,\"size_t_y\":2},"
           "{\"btype\":70,\"blevel\":1,\"hp\":300,\"size_t_x\":5,\"size_t_y\":5,\"store_troop\":20},"
           "{\"btype\":70,\"blevel\":2,\"hp\":350,\"size_t_x\":5,\"size_t_y\":5,\"store_troop\":25},"
           "{\"btype\":80,\"blevel\":1,\"hp\":300,\"size_t_x\":3,\"size_t_y\":3},"
           "{\"btype\":80,\"blevel\":3,\"hp\":400,\"size_t_x\":3,\"size_t_y\":3},"
           "{\"btype\":90,\"blevel\":1,\"hp\":500,\"size_t_x\":4,\"size_t_y\":4},"
           "{\"btype\":100,\"blevel\":1,\"hp\":500,\"size_t_x\":3,\"size_t_y\":3,\"store_spell\":2},"
           "{\"btype\":190,\"blevel\":1,\"hp\":1000,\"size_t_x\":3,\"size_t_y\":3},"
           "{\"btype\":200,\"blevel\":1,\"hp\":1000,\"size_t_x\":3,\"size_t_y\":3},"
           "{\"btype\":18111,\"blevel\":1,\"hp\":0,\"size_t_x\":1,\"size_t_y\":1},"
           "{\"btype\":18120,\"blevel\":1,\"hp\":0,\"size_t_x\":1,\"size_t_y\":1}"
           "]";
}

// A building object as the server sends it; `extra` is appended inside it.
inline std::string buildingJSON(int bid, int btype, int blevel, int x, int y, const std::string& extra = "",
                                int destroy = 0) {
    return "{\"bid\":" + std::to_string(bid) + ",\"btype\":" + std::to_string(btype) +
           ",\"blevel\":" + std::to_string(blevel) + ",\"pos_x\":" + std::to_string(x) +
           ",\"pos_y\":" + std::to_string(y) + ",\"destroy\":" + std::to_string(destroy) +
           (extra.empty() ? "" : "," + extra) + "}";
}

// The registry with the sample building table and its map system sized to
// 40 x 40 tiles (no world view gives it a size here). Frames are run by
// hand; every timer, payload and building is gone after each test.
class ShownBaseTest : public RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        eng::Director::get()->reset();
        loadTables({tableElement("building", sampleBuildingRows())});
        ASSERT_TRUE(mapSystem().init(table(), 40, 40));
    }
    void TearDown() override {
        QvSharedInstanceManager::purgeSharedInstance();
        QvVelkLogic::purgeInstance();
        eng::Director::get()->reset();
        RegistryTest::TearDown();
    }

    QvMapSystem& mapSystem() { return *QvSharedInstanceManager::sharedInstance()->mapSystem; }

    // Replaces the shown base by the given building objects.
    int loadBase(const std::vector<std::string>& objects, bool isEgo = true) {
        return gameData()->updateAllBuildingFromJSON(parseJSON(jsonArray(objects)), isEgo);
    }
    bool applyBuilding(const std::string& object) { return gameData()->updateBuildingFromJSON(parseJSON(object)); }

    // Frames of dt seconds for the given time.
    static void runFrames(int count, float dt) {
        for (int i = 0; i < count; ++i) {
            eng::Director::get()->mainLoop(dt);
        }
    }
};

}  // namespace qvtest
