#pragma once

// Test support for the army, training, research and campaign records: a
// registry with small troop, spell, building and stage tables, a base of
// barracks, camps and workshops, and frames that move the engine's scheduler
// and the stopped local clock together, so that timers and the server-time
// estimate agree.

#include "core/state/QvGameData.h"
#include "core/testing/QvBuildingTestSupport.h"
#include "core/testing/QvClientTestSupport.h"
#include "core/testing/QvJSONFixture.h"
#include "engine/app/EngDirector.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvMapSystem.h"

#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace qvtest {

// Troops 1 (1 space, 20 s), 2 (5 spaces, 100 s) and 3 (2 spaces, 30 s; level
// 2 takes 40 s), each with a research row one level up; spell 51 (brews in
// 300 s) and 52.
inline std::string armyTroopRows() {
    return "["
           "{\"ttype\":1,\"tlevel\":1,\"space_housing\":1,\"train_time_sec_\":20,\"train_gold\":25},"
           "{\"ttype\":1,\"tlevel\":2,\"space_housing\":1,\"train_time_sec_\":20,\"train_gold\":40,"
           "\"research_time\":3600},"
           "{\"ttype\":2,\"tlevel\":1,\"space_housing\":5,\"train_time_sec_\":100,\"train_gold\":250},"
           "{\"ttype\":3,\"tlevel\":1,\"space_housing\":2,\"train_time_sec_\":30,\"train_mana\":60},"
           "{\"ttype\":3,\"tlevel\":2,\"space_housing\":2,\"train_time_sec_\":40,\"train_mana\":80}"
           "]";
}

inline std::string armySpellRows() {
    return "["
           "{\"ttype\":51,\"tlevel\":1,\"train_time_sec_\":300},"
           "{\"ttype\":51,\"tlevel\":2,\"train_time_sec_\":240,\"research_time\":7200},"
           "{\"ttype\":52,\"tlevel\":1,\"train_time_sec_\":600}"
           "]";
}

// Barracks level 1 boosts by 2; level 2 carries a broken boost factor of 0.
// Troop camps hold 20 and 10, the clan camp 15.
inline std::string armyBuildingRows() {
    return "["
           "{\"btype\":70,\"blevel\":1,\"hp\":300,\"size_t_x\":5,\"size_t_y\":5,\"store_troop\":20},"
           "{\"btype\":70,\"blevel\":2,\"hp\":300,\"size_t_x\":5,\"size_t_y\":5,\"store_troop\":10},"
           "{\"btype\":80,\"blevel\":1,\"hp\":300,\"size_t_x\":3,\"size_t_y\":3,\"boost_mod\":2},"
           "{\"btype\":80,\"blevel\":2,\"hp\":300,\"size_t_x\":3,\"size_t_y\":3,\"boost_mod\":0},"
           "{\"btype\":90,\"blevel\":1,\"hp\":500,\"size_t_x\":4,\"size_t_y\":4},"
           "{\"btype\":100,\"blevel\":1,\"hp\":500,\"size_t_x\":3,\"size_t_y\":3,\"store_spell\":2},"
           "{\"btype\":190,\"blevel\":1,\"hp\":1000,\"size_t_x\":3,\"size_t_y\":3,\"store_troop\":15}"
           "]";
}

inline std::string armyStageRows() {
    return "[{\"singleplay_id\":7,\"gold\":5000,\"mana\":3000},{\"singleplay_id\":8,\"gold\":100,\"mana\":0}]";
}

// A building object placed by its bid, at (4 x bid, 2); `extra` goes inside it.
inline std::string armyBuilding(int bid, int btype, int blevel, const std::string& extra = "") {
    return buildingJSON(bid, btype, blevel, bid * 4, 2, extra);
}

// A barracks training object; `troops` holds (type, count) pairs, the rest
// of the five slots are sent empty as the server does.
inline std::string trainingObject(int bid, int btype, long long enqueTime,
                                  const std::vector<std::pair<int, int>>& troops) {
    std::string text = "{\"bid\":" + std::to_string(bid) + ",\"btype\":" + std::to_string(btype) +
                       ",\"enque_time\":" + std::to_string(enqueTime);
    for (size_t i = 0; i < 5; ++i) {
        const int type = i < troops.size() ? troops[i].first : 0;
        const int count = i < troops.size() ? troops[i].second : 0;
        text += ",\"ttype" + std::to_string(i + 1) + "\":" + std::to_string(type) + ",\"cnt" + std::to_string(i + 1) +
                "\":" + std::to_string(count);
    }
    return text + "}";
}

class ArmyTest : public RegistryTest {
protected:
    static constexpr uint32_t kNow = 1000000;  // server time at the start of a test

    void SetUp() override {
        RegistryTest::SetUp();
        eng::Director::get()->reset();
        loadTables({tableElement("troop", armyTroopRows()), tableElement("spell", armySpellRows()),
                    tableElement("building", armyBuildingRows()), tableElement("singleplay", armyStageRows())});
        // No world view sizes the map system here.
        ASSERT_TRUE(QvSharedInstanceManager::sharedInstance()->mapSystem->init(table(), 40, 40));
        setServerNow(kNow);
    }
    void TearDown() override {
        QvSharedInstanceManager::purgeSharedInstance();
        QvVelkLogic::purgeInstance();
        eng::Director::get()->reset();
        RegistryTest::TearDown();
    }

    uint32_t serverNow() { return gameData()->getCurrentTimeSec(); }

    // Runs frames of 0.5 s for `seconds`, the clock moving with the scheduler.
    static void runSeconds(double seconds) {
        for (double done = 0.0; done < seconds; done += 0.5) {
            advanceSeconds(0.5);
            eng::Director::get()->mainLoop(0.5f);
        }
    }
    static void runFrame() { eng::Director::get()->mainLoop(0.0f); }

    // The player's own base: barracks 1 and 2 (level 1), a troop camp of 20
    // (id 5), a laboratory (6) and a spell factory (7), plus `extra` objects.
    void loadBase(const std::vector<std::string>& extra = {}, bool isEgo = true) {
        std::vector<std::string> objects = {armyBuilding(1, 80, 1), armyBuilding(2, 80, 1), armyBuilding(5, 70, 1),
                                            armyBuilding(6, 90, 1), armyBuilding(7, 100, 1)};
        objects.insert(objects.end(), extra.begin(), extra.end());
        gameData()->updateAllBuildingFromJSON(parseJSON(jsonArray(objects)), isEgo);
    }
    void applyTraining(const std::string& text) { gameData()->updateTrainingInfoFromJSON(parseJSON(text)); }
    void loadArmy(const std::string& text) {
        gameData()->clearAllArmyInfo();
        gameData()->updateArmyInfoFromJSON(parseJSON(text), false);
    }
};

}  // namespace qvtest
