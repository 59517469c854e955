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

#include "core/state/QvBuilding.h"
#include "core/state/QvBuildingMessages.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/QvUtil.h"
#include "logic/combat/QvCombatHQ.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvReplayManager.h"
#include "logic/combat/QvVelkLogic.h"
#include "world/map/QvWorldNotifications.h"
#include "world/render/QvBuildingRender.h"
#include "world/render/QvCharacterRender.h"
#include "world/testing/QvSampleWorldSupport.h"

namespace {

using qvtest::readTextFile;

// What a battle ends in, as text lines, so runs compare line by line.
using State = std::vector<std::string>;

// The handler's notifications in order, with their payloads' fields.
class Posted : public eng::Object {
public:
    // Registers one observer for each name; a notification becomes its name followed by the
    // payload's fields, such as "onDeployArmy 51".
    Posted() {
        auto* centre = eng::NotificationCenter::get();
        auto add = [this, centre](const char* name) {
            // The lambda keeps the name as a pointer, so the text has to outlive the observer.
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
    // The lambdas write through this, so they must be gone before the object is.
    ~Posted() override { eng::NotificationCenter::get()->removeAllObservers(this); }

    State lines;

private:
    // Tries the known payload types in turn and gives the id, grade or type that tells messages
    // apart; an HP message gives its id and not the HP. A payload of another type becomes " ?",
    // and a null one adds nothing.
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

class QvBattleReplayTest : public qvtest::SampleWorldTest {
protected:
    // Replays the record at speed frame by frame, the logic then the world
    // view, stopped at the record's total tick; the end state.
    std::vector<std::string> replay(const rapidjson::Document& base, const std::string& text, int speed, long seed) {
        // The caller passes a different seed for each run, so equal end states also show that the
        // result does not hang on the drand48 sequence.
        srand48(seed);
        // Created before prepare(), so notifications posted during the setup are collected too.
        Posted posted;
        prepare(base, QvWorldRender::kGameModeReplay);
        QvVelkLogic* logic = QvVelkLogic::getInstance();
        QvCombatSystem* combat = logic->getCombatSystem();
        QvReplayManager* replay = combat->getReplayManager();
        logic->onCombatStart();
        EXPECT_TRUE(replay->importReplayData(text));
        replay->setMode(QvReplayManager::kModePlayback);
        // Read after the import, as the total comes from the record.
        const int last = replay->getTotalTick();
        const float frame = 1.0f / 30.0f;
        while (combat->getInCombat() && combat->getTickCount() < last) {
            // Time until the last tick is reached: the ticks still missing, less the time the
            // logic already carries over. With 3 ticks missing and 0.4 of a tick unspent, 2.6
            // ticks of time are left.
            const float left =
                static_cast<float>(last - combat->getTickCount()) * QvVelkLogic::kTick - logic->getUnspentTime();
            // At four times speed a frame is 4/30, about 0.133 seconds, and could run past the
            // last tick, so it is cut to what is left. If rounding makes that zero or less while a
            // tick is still missing, the tiny step keeps time moving; a zero step could loop
            // forever.
            const float dt = std::min(frame * static_cast<float>(speed), left > 0.0f ? left : 1e-6f);
            logic->update(dt);
            step(dt);
            world()->update(dt);
        }
        // The notifications come first, in the order they were posted, so two runs that end alike
        // but got there in a different order do not compare equal.
        State state = posted.lines;
        for (const std::string& figure : outcome()) {
            state.push_back(figure);
        }
        // Takes what the view shows for each building, while the next loop takes the gold and mana
        // from the game data, so a difference on either side is seen.
        for (const auto& [bid, view] : world()->getBuildings()) {
            state.push_back("view " + std::to_string(bid) + " look " + std::to_string(view->getLook()));
        }
        for (const auto& entry : gameData()->getBuildingMapConst()) {
            const QvBuilding* b = entry.second;
            state.push_back("record " + std::to_string(entry.first) + " " + std::to_string(b->getGoldAmount()) + " " +
                            std::to_string(b->getManaAmount()));
        }
        for (eng::Node* child : world()->getLayer(QvWorldRender::kLayerObject)->getChildren()) {
            // The layer's children are plain nodes, and the cast picks out the characters.
            if (auto* unit = dynamic_cast<QvCharacterRender*>(child)) {
                state.push_back("unit " + std::to_string(unit->getTID()));
            }
        }
        return state;
    }

    // Tears the fixture down and sets it up again within one test, so that each replay starts from
    // a fresh world and not from the end of the battle before.
    void restart() {
        TearDown();
        SetUp();
    }
};

TEST_F(QvBattleReplayTest, SampleBattleReplaysToTheSameEndAtOneTwoAndFourTimesSpeed) {
    const std::string dir = std::string(QV_ASSETS_DIR) + "/samples/determinism/";
    rapidjson::Document base;
    rapidjson::Document army;
    // Parse() copies the strings it keeps, so the temporary text may go at the end of the
    // statement.
    base.Parse(readTextFile(dir + "clan_traps.base.json").c_str());
    army.Parse(readTextFile(dir + "clan_traps.army.json").c_str());
    ASSERT_TRUE(base.IsObject());
    ASSERT_TRUE(army.IsObject());

    const std::string text = record(base, army);
    ASSERT_FALSE(text.empty());
    restart();
    // The run at normal speed is the reference for the two faster ones.
    const State once = replay(base, text, 1, 11);
    // Guards against an empty battle, whose replays would agree without proving anything. rfind()
    // from position 0 tests for a prefix.
    EXPECT_GT(std::count_if(once.begin(), once.end(),
                            [](const std::string& line) { return line.rfind("onDeployArmy", 0) == 0; }),
              10);
    // Single events the battle has to contain; the last one reads troop type 1, level 3.
    for (const char* shown :
         {"onDeployArmy 51", "onDeployArmy 52", "onDeployArmy 53", "onDeployArmy 8", "onTargetAlliedTroopKilled 1 3"}) {
        EXPECT_NE(std::find(once.begin(), once.end(), shown), once.end()) << shown;
    }
    // Ties the replay to the recorded battle: without this, replays could agree with each other
    // and still differ from the recording.
    for (const std::string& figure : recorded) {
        EXPECT_NE(std::find(once.begin(), once.end(), figure), once.end()) << figure;
    }
    restart();
    // Compares every entry and its position, with frames twice as long and another seed.
    EXPECT_EQ(replay(base, text, 2, 22), once);
    restart();
    EXPECT_EQ(replay(base, text, 4, 33), once);
}

}  // namespace
