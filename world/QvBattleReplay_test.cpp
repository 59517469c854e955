// A battle of the logic's sample assets, recorded, then replayed through
// the view layer at three speeds: each replay ends in the same state.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "EngNotificationCenter.h"
#include "QvBuildingRender.h"
#include "QvCharacterRender.h"
#include "QvUtil.h"
#include "QvWorldNotifications.h"
#include "combat/QvCombatHQ.h"
#include "combat/QvCombatSystem.h"
#include "combat/QvReplayManager.h"
#include "combat/QvVelkLogic.h"
#include "state/QvBuilding.h"
#include "state/QvBuildingMessages.h"
#include "testing/QvWorldTestSupport.h"

namespace {

// A file that can't be opened gives an empty string, not an error; for the sample files the test's
// IsObject checks then fail.
std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What a battle ends in, as text lines, so runs compare line by line.
using State = std::vector<std::string>;

// The handler's notifications in order, with their payloads' fields.
class Posted : public eng::Object {
public:
    // Each line is a notification's name and its payload's fields, such as "onDeployArmy 51". The
    // name is captured by value because the callback runs long after the loop over the names has
    // ended.
    Posted() {
        auto* centre = eng::NotificationCenter::get();
        auto add = [this, centre](const char* name) {
            centre->addObserver(this, name, [this, name](eng::Object* p) { lines.push_back(name + fields(p)); });
        };
        for (const char* name :
             {qvworld::kOnChangeBuilding, qvworld::kOnChangeBuildingHP, qvworld::kOnChangeCharHP,
              qvworld::kOnChangeCombatAccomplish, qvworld::kOnDeployArmy, qvworld::kOnTargetAlliedTroopKilled,
              qvworld::kOnChangeCombatDestroyRate, qvworld::kOnEndTimeCombat, qvworld::kOnChangeRobbableResource,
              qvworld::kOnTutorTroopFall}) {
            add(name);
        }
    }
    // The callbacks hold this object's address and the centre outlives it, so they must be removed
    // before it goes.
    ~Posted() override { eng::NotificationCenter::get()->removeAllObservers(this); }

    State lines;

private:
    // Picks the fields by the payload's actual class. A null payload fails every cast and adds
    // nothing; one of a class not listed adds " ?", so it still shows in the comparison.
    static std::string fields(eng::Object* p) {
        if (auto* m = dynamic_cast<MSG_onChange_Building*>(p)) return " " + std::to_string(m->getbid());
        if (auto* m = dynamic_cast<MSG_onChange_Building_HP*>(p)) return " " + std::to_string(m->getbid());
        if (auto* m = dynamic_cast<MSG_onChange_Char_HP*>(p)) return " " + std::to_string(m->gettid());
        if (auto* m = dynamic_cast<MSG_onChange_CombatAccomplish*>(p)) return " " + std::to_string(m->getgrade());
        if (auto* m = dynamic_cast<MSG_onDeployArmy*>(p)) return " " + std::to_string(m->getttype());
        if (auto* m = dynamic_cast<MSG_onTargetAlliedTroopKilled*>(p)) {
            return " " + std::to_string(m->getttype()) + " " + std::to_string(m->gettlevel());
        }
        return p != nullptr ? " ?" : "";
    }
};

class QvBattleReplayTest : public qvtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        const std::string text = readText(std::string(QV_ASSETS_DIR) + "/Table.json");
        ASSERT_TRUE(table()->loadFromJSONText(text));
        writeMissingLayouts(text);
    }

    // A plain layout of its class for every view the tables name and the
    // assets lack, so that every building, unit, shot and spell has a view.
    void writeMissingLayouts(const std::string& text) {
        const std::pair<const char*, const char*> kinds[] = {{"building_res", "QvBuildingRender"},
                                                             {"troop_res", "QvCharacterRender"},
                                                             {"proj_res", "QvProjectileRender"},
                                                             {"spell_res", "QvSpellRender"}};
        rapidjson::Document doc;
        doc.Parse(text.c_str());
        ASSERT_TRUE(doc.IsArray());
        for (const auto& element : doc.GetArray()) {
            for (const auto& [name, root] : kinds) {
                if (element["name"] != name) {
                    continue;
                }
                for (const auto& row : element["data"].GetArray()) {
                    const std::string file = assetRoot() + row["ccbi"].GetString();
                    // "None" marks a row without a layout. A file that exists is kept, be it a
                    // real layout or one just written for an earlier row that names the same file.
                    if (row["ccbi"] == "None" || std::filesystem::exists(file)) {
                        continue;
                    }
                    // An output stream doesn't create missing folders, so they have to exist
                    // before the file is opened.
                    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
                    // The stream is a temporary: it closes at the end of the statement, and the
                    // file is complete before a view can be loaded from it.
                    std::ofstream(file) << R"({"qvl": 1, "root": {"class": ")" << root
                                        << R"("}, "sequences": [{"name": "finish", "duration": 0.5}]})";
                }
            }
        }
    }

    // The sample base in the player state and on the map, ready for battle,
    // its clan camp holding its troops; the world view shows it in mode.
    void prepare(const rapidjson::Document& base, QvWorldRender::GameMode mode) {
        // A deep copy with its own allocator, so that the base document stays as parsed and can
        // serve the recording and all the replays.
        rapidjson::Document buildings;
        buildings.CopyFrom(base["buildings"], buildings.GetAllocator());
        ASSERT_EQ(gameData()->updateAllBuildingFromJSON(buildings, false), 0);
        // The map of buildings gives read-only access here; each one is looked up again by its id
        // to get a pointer that the storage update can write through.
        std::vector<QvIBuilding*> all;
        for (const auto& entry : gameData()->getBuildingMapConst()) {
            all.push_back(gameData()->findBuilding(entry.first));
        }
        QvUtil::updateResourceStorageAmount(all, base["gold"].GetFloat(), base["mana"].GetFloat(), false);
        QvMapSystem& map = mapSystem();
        // The map is refreshed after the buildings are in the player state and before the clan
        // camp is asked of it below. The world view is set up last, when state, map and logic are
        // ready.
        map.updateMapInfo();
        map.prepareForBattle();
        QvVelkLogic* logic = QvVelkLogic::getInstance();
        logic->onCombatReady(0, true, true);
        // A base without a clan camp fights without the clan army. Otherwise all the groups start
        // on one tile, the camp's centre cut to whole tile coordinates.
        if (const QvIBuilding* camp = map.getGuildCamp()) {
            const QvPoint centre = camp->getCharTileCenter();
            const QvTile tile(static_cast<int8_t>(centre.x), static_cast<int8_t>(centre.y));
            for (const auto& group : base["clan_army"].GetArray()) {
                logic->getCombatSystem()->addTargetAlliedArmy(static_cast<int8_t>(group["ttype"].GetInt()),
                                                              static_cast<int8_t>(group["tlevel"].GetInt()),
                                                              static_cast<int16_t>(group["count"].GetInt()), tile);
            }
        }
        world()->initWorld(mode);
        step(0.0f);
    }

    // Plays the sample army; the record of the battle.
    std::string record(const rapidjson::Document& base, const rapidjson::Document& army) {
        prepare(base, QvWorldRender::kGameModeBattle);
        QvVelkLogic* logic = QvVelkLogic::getInstance();
        QvCombatSystem* combat = logic->getCombatSystem();
        // The combat is told the army's size before it starts, so the whole plan is added up
        // first. Clan groups only set the flag: groups of 10 and 5 with a clan group of 3 give 15
        // and true.
        const auto& deploys = army["deploys"].GetArray();
        int troops = 0;
        bool clan = false;
        for (const auto& d : deploys) {
            const bool isClan = d.HasMember("clan") && d["clan"].GetBool();
            clan = clan || isClan;
            troops += isClan ? 0 : d["count"].GetInt();
        }
        combat->setAllArmyCount(troops, clan);
        logic->onCombatStart();
        // Ticks count from 1, and the groups due on a tick are deployed before the logic runs it.
        // The loop lasts until the combat itself ends, which may be later than the last
        // deployment.
        for (int tick = 1; combat->getInCombat(); ++tick) {
            for (const auto& d : deploys) {
                if (d["tick"].GetInt() != tick) {
                    continue;
                }
                const auto type = static_cast<int8_t>(d["ttype"].GetInt());
                const auto level = static_cast<int8_t>(d["tlevel"].GetInt());
                const QvTile tile(static_cast<int8_t>(d["x"].GetInt()), static_cast<int8_t>(d["y"].GetInt()));
                for (int i = 0; i < d["count"].GetInt(); ++i) {
                    if (d.HasMember("clan") && d["clan"].GetBool()) {
                        combat->addAlliedTroop(type, level, tile);
                    } else {
                        combat->deployTroop(type, level, QvCombatSystem::eDeployFlag::eAttacker, tile, false);
                    }
                }
            }
            // Exactly one tick's time per pass keeps the loop's counter in step with the logic's
            // ticks, on which the deployments are planned.
            logic->update(QvVelkLogic::kTick);
            world()->update(QvVelkLogic::kTick);
        }
        recorded = outcome();
        return combat->getReplayManager()->exportReplayData();
    }

    // Stars, destruction and loot of the combat.
    static State outcome() {
        const QvCombatHQ* hq = QvVelkLogic::getInstance()->getCombatSystem()->getCombatHQ();
        return {"stars " + std::to_string(hq->getStarPoint()),
                "destroyed " + std::to_string(hq->getNumAccomplishCombatObjective()) + " of " +
                    std::to_string(hq->getNumBuildingCombatObjective()),
                "loot " + std::to_string(hq->getRobbedGold()) + " " + std::to_string(hq->getRobbedMana())};
    }

    // Replays the record at speed frame by frame, the logic then the world
    // view, stopped at the record's total tick; the end state.
    State replay(const rapidjson::Document& base, const std::string& text, int speed, long seed) {
        // The replays get different seeds, so a result that leaned on these random numbers would
        // show up as a difference between them.
        srand48(seed);
        // Created before prepare, so that notifications sent during the set-up are recorded as
        // well.
        Posted posted;
        prepare(base, QvWorldRender::kGameModeReplay);
        QvVelkLogic* logic = QvVelkLogic::getInstance();
        QvCombatSystem* combat = logic->getCombatSystem();
        QvReplayManager* replay = combat->getReplayManager();
        // The record is loaded and playback switched on before the first update, so no tick runs
        // without it. The total tick is read after the import because it comes from the record.
        logic->onCombatStart();
        EXPECT_TRUE(replay->importReplayData(text));
        replay->setMode(QvReplayManager::kModePlayback);
        const int last = replay->getTotalTick();
        const float frame = 1.0f / 30.0f;
        while (combat->getInCombat() && combat->getTickCount() < last) {
            // The time still to play: the remaining ticks less what the logic already holds
            // towards the next one. With 3 ticks to go and half a tick unspent, that is 2.5 ticks.
            const float left =
                static_cast<float>(last - combat->getTickCount()) * QvVelkLogic::kTick - logic->getUnspentTime();
            // At speed 4 a frame is 4/30 s and may span several ticks. The cap keeps the last
            // frame from running past the final tick, so that every speed stops at the same one.
            // Rounding can leave nothing to play although the last tick hasn't been counted; the
            // tiny step then still moves the logic on, where a step of 0 could loop for ever.
            const float dt = std::min(frame * static_cast<float>(speed), left > 0.0f ? left : 1e-6f);
            logic->update(dt);
            step(dt);
            world()->update(dt);
        }
        // The notifications come first and in the order they were posted, so two replays differ
        // even when the same events merely happen in another order.
        State state = posted.lines;
        for (const std::string& figure : outcome()) {
            state.push_back(figure);
        }
        for (const auto& [bid, view] : world()->getBuildings()) {
            state.push_back("view " + std::to_string(bid) + " look " + std::to_string(view->getLook()));
        }
        for (const auto& entry : gameData()->getBuildingMapConst()) {
            const QvBuilding* b = entry.second;
            state.push_back("record " + std::to_string(entry.first) + " " + std::to_string(b->getGoldAmount()) + " " +
                            std::to_string(b->getManaAmount()));
        }
        // The units still on the map at the end. The layer may hold other nodes as well, which the
        // cast leaves out.
        for (eng::Node* child : world()->getLayer(QvWorldRender::kLayerObject)->getChildren()) {
            if (auto* unit = dynamic_cast<QvCharacterRender*>(child)) {
                state.push_back("unit " + std::to_string(unit->getTID()));
            }
        }
        return state;
    }

    // Survives restart(), which sets the world up anew but keeps this fixture object; the replays
    // are checked against it.
    State recorded;  // the outcome of the recorded battle

    // Runs the fixture's own tear-down and set-up within one test, so that a replay starts from a
    // fresh world and not from what the last battle left.
    void restart() {
        TearDown();
        SetUp();
    }
};

TEST_F(QvBattleReplayTest, SampleBattleReplaysToTheSameEndAtOneTwoAndFourTimesSpeed) {
    const std::string dir = std::string(QV_ASSETS_DIR) + "/samples/determinism/";
    rapidjson::Document base;
    rapidjson::Document army;
    base.Parse(readText(dir + "clan_traps.base.json").c_str());
    army.Parse(readText(dir + "clan_traps.army.json").c_str());
    ASSERT_TRUE(base.IsObject());
    ASSERT_TRUE(army.IsObject());

    const std::string text = record(base, army);
    ASSERT_FALSE(text.empty());
    restart();
    const State once = replay(base, text, 1, 11);
    // rfind with position 0 matches only at the start of the line. More than 10 deployments show
    // that the replay really played the army and that the comparisons below aren't between idle
    // runs.
    EXPECT_GT(std::count_if(once.begin(), once.end(),
                            [](const std::string& line) { return line.rfind("onDeployArmy", 0) == 0; }),
              10);
    // The kill line carries two fields, the troop's type 1 and level 3; the deployments carry the
    // type alone.
    for (const char* shown :
         {"onDeployArmy 51", "onDeployArmy 52", "onDeployArmy 53", "onDeployArmy 8", "onTargetAlliedTroopKilled 1 3"}) {
        EXPECT_NE(std::find(once.begin(), once.end(), shown), once.end()) << shown;
    }
    // Ties the replay to the battle as it was fought. Comparing replays only with each other would
    // miss an error that all of them share.
    for (const std::string& figure : recorded) {
        EXPECT_NE(std::find(once.begin(), once.end(), figure), once.end()) << figure;
    }
    restart();
    // The whole state must match line for line: events and their order, figures, building looks,
    // stored amounts and remaining units.
    EXPECT_EQ(replay(base, text, 2, 22), once);
    restart();
    EXPECT_EQ(replay(base, text, 4, 33), once);
}

}  // namespace
