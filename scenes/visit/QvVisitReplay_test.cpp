// Visits and replays on the sample tables, with the local game server: the
// loading steps' gating on the manual clock, the visited base and its units,
// the replay's clock, speed, retry and HUD, and a recorded battle watched
// again from the battle menu at three speeds.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/net/QvCommonPacketController.h"
#include "core/net/QvServerConfig.h"
#include "core/state/QvAlliedArmyInfo.h"
#include "core/text/QvTableUtil.h"
#include "core/text/QvTimeUtil.h"
#include "devserver/testing/QvDevServer.h"
#include "engine/base/EngMainQueue.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/io/EngHttpClient.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"
#include "scenes/flow/QvScene.h"
#include "scenes/flow/QvSceneManager.h"
#include "scenes/flow/QvSceneNotifications.h"
#include "scenes/loading/QvLoadingScene.h"
#include "scenes/menu/QvCombatMessages.h"
#include "scenes/menu/QvCombatReadyController.h"
#include "scenes/visit/QvReplayControllers.h"
#include "scenes/visit/QvVisitControllers.h"
#include "ui/dialogs/QvDCText.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvSystemMessage.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/testing/QvDialogTestSupport.h"
#include "world/render/QvCharacterRender.h"
#include "world/testing/QvSampleWorldSupport.h"

namespace {

namespace n = QvSceneNotifications;

// Writes a value as JSON text, so that it can be joined into a larger document by plain string
// concatenation. A string value comes out quoted and escaped.
std::string toText(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// Joins the sample world to a local server. Each test gets a started server, a client pointed at
// it, and the sample base and army parsed afresh, so a test may change them. Some tests call
// TearDown and SetUp themselves to get a clean world halfway.
class QvVisitReplayTest : public qvtest::SampleWorldTest {
protected:
    void SetUp() override {
        SampleWorldTest::SetUp();
        ASSERT_TRUE(server.start());
        // The address is known only once the server has started, so this has to follow start().
        QvServerConfig::setGameServerURL(server.baseUrl());
        gameData()->session = "S1";
        const std::string dir = std::string(QV_ASSETS_DIR) + "/samples/determinism/";
        base.Parse(qvtest::readTextFile(dir + "clan_traps.base.json").c_str());
        army.Parse(qvtest::readTextFile(dir + "clan_traps.army.json").c_str());
        ASSERT_TRUE(base.IsObject() && army.IsObject());
    }
    void TearDown() override {
        // An empty scene takes the place of the running one first, so that its controller leaves
        // while the world and the services still exist. Outstanding answers are then delivered,
        // and the HTTP client goes before the server it talks to.
        eng::Director::get()->replaceScene(eng::Scene::create());
        step(0.0f, 2);
        settle();
        eng::HttpClient::destroyInstance();
        QvServerConfig::setGameServerURL(QvServerConfig::kDefaultGameServerURL);
        server.stop();
        SampleWorldTest::TearDown();
    }

    // Delivers the answers in flight, on frames of no time.
    static void settle() {
        // The limit is in real time because the answers come over real connections, while step(0)
        // leaves the game clock where it is. Loading timers therefore do not advance here, and a
        // lost answer ends the wait after 20 s instead of hanging the test.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (eng::HttpClient::getInstance()->getPendingCount() > 0 && std::chrono::steady_clock::now() < until) {
            step(0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Two more frames let a scene change asked for by the last answer take effect.
        step(0.0f, 2);
    }
    // Gives null when the running scene has no QvScene under tag 0, so callers can compare the
    // result or cast it without a check of their own.
    static QvISceneController* running() {
        eng::Scene* scene = eng::Director::get()->getRunningScene();
        auto* layer = scene != nullptr ? dynamic_cast<QvScene*>(scene->getChildByTag(0)) : nullptr;
        return layer != nullptr ? layer->getSceneController() : nullptr;
    }
    // Going home passes through the loading scene, so finding a QvLoadingScene among the running
    // scene's children counts as having arrived.
    static bool atHome() {
        eng::Scene* scene = eng::Director::get()->getRunningScene();
        if (scene == nullptr) {
            return false;
        }
        const auto& children = scene->getChildren();
        return std::any_of(children.begin(), children.end(),
                           [](eng::Node* child) { return dynamic_cast<QvLoadingScene*>(child) != nullptr; });
    }
    // Returns the controller before its onInit has run, since the new scene takes over on the next
    // frame. Callers use that gap to set the target, the user id or the replay data, which onInit
    // already needs.
    template <class Controller>
    static Controller* open() {
        QvScene* layer = nullptr;
        eng::Director::get()->replaceScene(QvScene::createScene<Controller>(ESceneType(0), layer));
        auto* controller = static_cast<Controller*>(layer->getSceneController());
        return controller;
    }
    // The answer of a visit: the sample base, its owner and its troops.
    std::string visitAnswer(const std::string& army, const std::string& allied) {
        return R"({"error": 0, "building": )" + toText(base["buildings"]) +
               R"(, "user": {"uid": 2, "nick": "Bo", "exp": 0, "crown": 77, "gold": 40000, "mana": 40000}, "army": )" +
               army + R"(, "army_allied": )" + allied + R"(, "working_bid": []})";
    }
    std::string replayAnswer(const std::string& record) {
        // The record goes between the quotes as it is, without escaping, so it must hold no
        // quotes, backslashes or control characters. Where escaping is wanted, go through toText
        // instead.
        return R"({"error": 0, "building": )" + toText(base["buildings"]) +
               R"(, "user": {"gold": 40000, "mana": 40000, "clan_mark": 3, "clan_name": "Blues"}, "replay": ")" +
               record + R"(", "combat": {"attacker_clan_mark": 7, "attacker_clan_name": "Reds"}})";
    }
    std::vector<int> handledErrors() {
        return QvSharedInstanceManager::sharedInstance()->commonPacketController->getHandledErrors();
    }
    QvReplayManager* replayManager() { return QvVelkLogic::getInstance()->getCombatSystem()->getReplayManager(); }
    // Every unit on show: troops and extras (citizens, workers).
    std::vector<const QvCharacter*> units(bool extras) {
        // The pointers are borrowed from the character manager, so the list must be fetched again
        // after frames that may add or remove units.
        std::vector<const QvCharacter*> out;
        QvCharacterManager* manager = QvSharedInstanceManager::sharedInstance()->characterManager;
        for (const auto& entry : extras ? manager->getExtraCharacters() : manager->getCharacters()) {
            out.push_back(entry.second.get());
        }
        return out;
    }

    QvDevServer server;
    rapidjson::Document base;
    rapidjson::Document army;
};

// Each loading step: when its answer comes, and when the next scene opens.
TEST_F(QvVisitReplayTest, BothLoadingStepsStayTwoSecondsAndGoHomeOnABadAnswer) {
    // A row with answerAt from 0 up is timed by hand, and the opening time is measured. A negative
    // answerAt lets the server answer, and the row must end at home.
    struct Case {
        const char* name;
        bool replay;
        float answerAt;      // manual clock; < 0: the server's answer as it comes
        const char* answer;  // for answerAt < 0: the server's script
        float opensAt;       // < 0: home
        int handled;         // error the common handler shows, 0 none
        int visitType = QvVisitLoadingController::eVisitTarget_Enemy;  // not 0 or 1: nothing to ask
    };
    const Case cases[] = {
        {"visit, answer at 0.5 s", false, 0.5f, R"({"error": 0})", 2.0f, 0},
        {"visit, answer at 3 s", false, 3.0f, R"({"error": 0})", 3.0f, 0},
        {"replay, answer at 0.5 s", true, 0.5f, R"({"error": 0})", 2.0f, 0},
        {"replay, answer at 3 s", true, 3.0f, R"({"error": 0})", 3.0f, 0},
        {"visit, negative error", false, -1.0f, R"([{"json": {"error": -5}}])", -1.0f, -5},
        {"replay, negative error", true, -1.0f, R"([{"json": {"error": -6}}])", -1.0f, -6},
        {"visit, no error", false, -1.0f, R"([{"json": {"user": {}}}])", -1.0f, 0},
        {"replay, not an object", true, -1.0f, R"([{"json": [0]}])", -1.0f, 0},
        {"visit of an unknown kind", false, -1.0f, R"([{"json": {"error": 0}}])", -1.0f, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(server.reset());
        const char* endpoint = c.replay ? "show_combat_replay.php" : "visit_enemy.php";
        // A timed case answers by hand; the server's own answer comes too late to count.
        ASSERT_TRUE(server.script(endpoint, c.answerAt >= 0 ? R"([{"json": {"error": 0}, "delay": 3}])" : c.answer));
        QvISceneController* loading = nullptr;
        if (c.replay) {
            loading = open<QvReplayLoadingController>();
        } else {
            auto* visit = open<QvVisitLoadingController>();
            // Has to be set before the first frame: onInit chooses the endpoint from it and sends
            // at once.
            visit->setVisitTargetType(c.visitType);
            loading = visit;
        }
        // The list of handled errors keeps growing from row to row, so the check below compares
        // with its length before this one.
        const size_t errors = handledErrors().size();
        step(0.0f, 2);
        if (c.answerAt < 0) {
            settle();
            EXPECT_TRUE(atHome());
            const std::vector<int> shown = handledErrors();
            EXPECT_EQ(c.handled != 0 ? errors + 1 : errors, shown.size());
            if (c.handled != 0 && !shown.empty()) {
                EXPECT_EQ(c.handled, shown.back());
                // Raised as the screen changed, the refusal is on the screen that follows.
                const std::vector<QvDialog*> open = qvtest::openDialogs();
                ASSERT_EQ(1u, open.size());
                EXPECT_NE(nullptr, open[0]->getDialogContents());
            }
            const std::vector<stDevRequest> seen = server.requests();
            const bool asked = std::any_of(seen.begin(), seen.end(), [endpoint](const stDevRequest& request) {
                return request.endpoint == endpoint || request.endpoint == "visit_friend.php";
            });
            // An unknown kind must send nothing at all, which is why both visit endpoints are
            // looked for above. The replay and the enemy visit must each have asked.
            EXPECT_EQ(c.visitType == QvVisitLoadingController::eVisitTarget_Enemy || c.replay, asked);
            continue;
        }
        float now = 0.0f;
        float opened = -1.0f;
        // Forty frames of 0.1 s make 4 s, one more than the latest opening expected. The loop ends
        // as soon as the next scene runs.
        for (int frame = 1; frame <= 40 && opened < 0; ++frame) {
            step(0.1f);
            // Computed from the frame number rather than summed up, so that rounding does not
            // build up and the 0.01 tolerance below hits exactly one frame: 0.5 s is frame 5, 3 s
            // is frame 30.
            now = static_cast<float>(frame) * 0.1f;
            if (std::abs(now - c.answerAt) < 0.01f) {
                rapidjson::Document answer;
                answer.Parse(c.answer);
                if (c.replay) {
                    // Calls the handler directly, as the request would with status 0. The step is
                    // still running here because the loop ends once it has been replaced.
                    static_cast<QvReplayLoadingController*>(loading)->_onReplayDataReceived(0, answer);
                } else {
                    static_cast<QvVisitLoadingController*>(loading)->_onVisitResponse(0, answer);
                }
            }
            // A scene change shows on the frame after it was asked for. A frame of no time lets it
            // happen without moving the clock, so the opening is credited to the right tenth of a
            // second.
            step(0.0f);
            if (running() != loading) {
                opened = now;
            }
        }
        EXPECT_NEAR(c.opensAt, opened, 0.01f);
        EXPECT_EQ(c.replay ? eSceneType_Replay : eSceneType_Visit, running()->getSceneType());
    }
}

TEST_F(QvVisitReplayTest, AVisitShowsTheBaseWithItsUnitsAndLeavesNothingBehind) {
    // Of the three army entries only the first may show: type 51 is no unit and the last one has a
    // count of 0. The clan troops use type 2, so that they can be told from the army's type 1 by
    // type alone.
    ASSERT_TRUE(server.script(
        "visit_friend.php",
        "[{\"json\": " +
            visitAnswer(
                R"([{"ttype": 1, "tlevel": 2, "cnt": 3}, {"ttype": 51, "cnt": 2}, {"ttype": 3, "tlevel": 2, "cnt": 0}])",
                R"([{"ttype": 2, "tlevel": 1, "cnt": 2}])") +
            "}]"));
    struct Exit {
        const char* name;
        bool backKey;
    };
    // The whole visit is run twice, since both ways out must clear up in the same manner. The
    // second round also shows that a visit can follow another.
    for (const Exit& e : {Exit{"exit button", false}, Exit{"back key", true}}) {
        SCOPED_TRACE(e.name);
        // Gives the player clan troops of another type and count than the target's, so that the
        // check at the end can tell whether the visit overwrote them.
        gameData()->updateAlliedArmyInfoFromJSON(qvtest::parseJSON(R"([{"ttype": 3, "tlevel": 1, "cnt": 4}])"));
        auto* loading = open<QvVisitLoadingController>();
        loading->setUID(2);
        loading->setVisitTargetType(QvVisitLoadingController::eVisitTarget_Friend);
        step(0.0f, 2);
        settle();
        // The answer has arrived by now but the clock has not moved, so these 2 s are the whole
        // minimum loading time; the next two frames open the visit.
        step(2.0f);
        step(0.0f, 2);
        ASSERT_NE(nullptr, dynamic_cast<QvVisitController*>(running()));
        EXPECT_EQ(base["buildings"].Size(), gameData()->getBuildingMapConst().size());
        EXPECT_EQ(base["buildings"].Size(), world()->getBuildings().size());
        EXPECT_EQ("Bo", gameData()->getTargetUserNickName());

        int troops = 0;
        int clan = 0;
        for (const QvCharacter* unit : units(false)) {
            EXPECT_NE(51, unit->getTType());
            (unit->getTType() == 1 ? troops : clan) += 1;
            EXPECT_TRUE(unit->getTType() == 1 || unit->getTType() == 2) << int(unit->getTType());
        }
        EXPECT_EQ(3, troops);
        EXPECT_EQ(2, clan);  // the target's, in its camp
        const QvIBuilding* townHall = mapSystem().getTownHouse();
        ASSERT_NE(nullptr, townHall);
        // A citizen per town-hall level and a worker per builder's hut.
        int huts = 0;
        for (const auto& building : base["buildings"].GetArray()) {
            // The comparison adds 1 for each building of type 60, the builder's huts, and 0 for
            // the others.
            huts += building["btype"].GetInt() == 60;
        }
        EXPECT_EQ(townHall->getLevel() + huts, static_cast<int>(units(true).size()));

        // The view draws each unit as the logic left it the frame before: a
        // unit the frame moved is drawn there only on the next frame.
        const auto everyUnit = [this] {
            std::vector<const QvCharacter*> all = units(false);
            const std::vector<const QvCharacter*> extras = units(true);
            all.insert(all.end(), extras.begin(), extras.end());
            return all;
        };
        int moved = 0;
        int caughtUp = 0;  // of those moved, drawn at the new place one frame later
        for (int frame = 0; frame < 30; ++frame) {
            // Positions are copied by value and keyed by unit id, because the units themselves
            // change during the next frame.
            std::map<int16_t, QvCharacterPos> before;
            for (const QvCharacter* unit : everyUnit()) {
                before[unit->getTID()] = unit->getCharacterPos();
            }
            step(0.1f);
            // Where the view put each unit on the frame that moved it. The step(0) below draws
            // again without moving anything, so a difference between the two places shows that the
            // first drawing was one frame behind.
            std::map<int16_t, eng::Point> drawn;
            for (const QvCharacter* unit : everyUnit()) {
                drawn[unit->getTID()] = world()->getCharacter(unit->getTID())->getPosition();
            }
            step(0.0f);
            for (const QvCharacter* unit : everyUnit()) {
                // Along one step between two tiles, so that the drawn place differs.
                const auto was = before.find(unit->getTID());
                const QvCharacterPos now = unit->getCharacterPos();
                // Left out are units that are new, that went on to another pair of tiles, that
                // stand still, or whose progress did not change. What remains moved along a single
                // step and must be drawn at a different place.
                if (was == before.end() || was->second.from != now.from || was->second.to != now.to ||
                    now.from == now.to || was->second.progress == now.progress) {
                    continue;
                }
                ++moved;
                caughtUp += drawn[unit->getTID()] != world()->getCharacter(unit->getTID())->getPosition() ? 1 : 0;
            }
        }
        // Without a unit that moved, the equality below would hold as 0 == 0 and prove nothing.
        EXPECT_GT(moved, 0);
        EXPECT_EQ(moved, caughtUp);

        // A long frame reaches the logic whole: five ticks, the rest kept.
        QvVelkLogic* logic = QvVelkLogic::getInstance();
        // Fills up the tick already begun, so that the logic starts the long frame with nothing
        // left over. Of 0.55 s it then spends five ticks of 0.1 s and keeps 0.05 s; a clamped
        // frame time would leave another rest.
        logic->update(QvVelkLogic::kTick - logic->getUnspentTime());
        ASSERT_NEAR(0.0f, logic->getUnspentTime(), 1e-5f);
        step(0.55f);
        EXPECT_NEAR(0.05f, logic->getUnspentTime(), 1e-4f);

        if (e.backKey) {
            QvSharedInstanceManager::sharedInstance()->sceneManager->keyBackClicked();
        } else {
            eng::NotificationCenter::get()->postNotification(n::kOnClick_ExitVisit);
        }
        // One frame is enough for the scene to change and for the old controller's onUninit to
        // clear the buildings, the view and the characters, which the next lines check.
        step(0.0f);
        EXPECT_TRUE(atHome());
        EXPECT_TRUE(gameData()->getBuildingMapConst().empty());
        EXPECT_TRUE(world()->getBuildings().empty());
        EXPECT_TRUE(units(false).empty() && units(true).empty());
        EXPECT_FALSE(gameData()->isExistTargetAlliedArmy());
        // The target's clan troops are gone, but the player's own must still be the four of type 3
        // set before the visit.
        const auto& own = gameData()->getAlliedArmyInfo()->getAlliedArmyInfo_Const();
        ASSERT_EQ(1u, own.size());
        EXPECT_EQ(3, own[0].type);
        EXPECT_EQ(4, own[0].count);
        // Delivers whatever home has asked for, so that no answer from this round reaches the next
        // one.
        settle();
    }
}

// The notices of the system-message layer, in order.
class Notices : public eng::Object {
public:
    Notices() {
        // The callback holds this object, so the destructor has to take the observer out again.
        // Messages of another type are ignored.
        eng::NotificationCenter::get()->addObserver(this, n::kOnStringSystemMessage, [this](eng::Object* p) {
            if (auto* m = dynamic_cast<MSG_onStringSystemMessage*>(p)) texts.push_back(m->gettext());
        });
    }
    ~Notices() override { eng::NotificationCenter::get()->removeAllObservers(this); }
    std::vector<std::string> texts;
};

// A child that tells when its parent is gone: a node made later may take the
// freed one's address.
class GoneFlag : public eng::Node {
public:
    // Keeps a reference, so the bool must outlive the node; the test declares it before the HUD
    // gets this child.
    explicit GoneFlag(bool& gone) : _gone(gone) {}
    ~GoneFlag() override { _gone = true; }

private:
    bool& _gone;
};

// Counts the layers under the UI node, so that a retry which added a second one on top of the
// first would show up.
int systemMessageLayers() {
    int count = 0;
    for (eng::Node* child : QvUIManager::getUINode()->getChildren()) {
        count += dynamic_cast<QvSystemMessage*>(child) != nullptr ? 1 : 0;
    }
    return count;
}

TEST_F(QvVisitReplayTest, AReplayPlaysItsRecordToTheEndAtTheChosenSpeedAndAgainAtOneTimes) {
    // The local variable hides the fixture's method of the same name, hence the explicit this.
    const std::string record = this->record(base, army);
    ASSERT_FALSE(record.empty());
    // Recording has left its battle in the shared logic and game data. A fresh world makes sure
    // that the playback rests on the record and the answer alone.
    TearDown();
    SetUp();
    auto* replay = open<QvReplayController>();
    replay->setData(qvtest::parseJSON(replayAnswer(record)));
    step(0.0f, 2);
    QvHUDReplay* hud = replay->getHUD();
    ASSERT_NE(nullptr, hud);
    bool firstHUDGone = false;
    auto* flag = new GoneFlag(firstHUDGone);
    hud->addChild(flag);
    // The HUD holds the only reference once this one is given up, so the flag is destroyed
    // together with the HUD and not later.
    flag->release();
    EXPECT_EQ(QvReplayManager::kModePlayback, replayManager()->getMode());
    EXPECT_EQ(7, QvVelkLogic::getInstance()->getCombatSystem()->getAttackerClanMark());
    EXPECT_EQ("Blues", QvVelkLogic::getInstance()->getCombatSystem()->getDefenderClanName());
    EXPECT_EQ(1, systemMessageLayers());
    // The length in ticks, as a float so that it can be compared with elapsed time divided by the
    // tick.
    const float total = static_cast<float>(replayManager()->getTotalTick());
    ASSERT_GT(total, 0.0f);

    // Speed 4 chosen in the wait: the first frame played runs at 4x.
    hud->_onClickSpeedButton(nullptr);
    hud->_onClickSpeedButton(nullptr);
    EXPECT_EQ(4, hud->getSpeed());
    // Together with the 2 s below this makes up the 3 s start delay. The wait must not count as
    // playing time, so the elapsed time stays 0.
    step(1.0f);
    EXPECT_FALSE(replay->isPlaying());
    EXPECT_EQ(0.0f, replay->getElapsed());
    step(2.0f);
    ASSERT_TRUE(replay->isPlaying());
    step(0.05f);
    // 0.05 s at four times the speed is 0.2 s of the record.
    EXPECT_FLOAT_EQ(0.2f, replay->getElapsed());

    int finished = 0;
    // The HUD serves only as the key under which the observer is registered. It is removed again
    // below, before the retry destroys that HUD and while finished is still in scope.
    eng::NotificationCenter::get()->addObserver(hud, n::kOnReplayFinish, [&finished](eng::Object*) { ++finished; });
    float before = replay->getElapsed();
    // The frame limit ends the loop if the replay never finishes. Keeping the elapsed time from
    // before the last frame gives both sides of the end: still within the record there, past it
    // after.
    for (int frame = 0; frame < 100000 && replay->isPlaying(); ++frame) {
        before = replay->getElapsed();
        step(1.0f / 30.0f);
    }
    eng::NotificationCenter::get()->removeObserver(hud, n::kOnReplayFinish);
    // The first frame past the record's last tick, not one before.
    EXPECT_EQ(1, finished);
    EXPECT_LE(before / QvVelkLogic::kTick, total);
    EXPECT_GT(replay->getElapsed() / QvVelkLogic::kTick, total);
    // Gives the HUD a frame to show the remaining time that belongs to the end of the record.
    step(0.0f);
    auto* time = dynamic_cast<eng::LabelBMFont*>(hud->getMember("textTime"));
    ASSERT_NE(nullptr, time);
    EXPECT_EQ(QvTimeUtil::getDHMSTimeString(0), time->getString());
    EXPECT_TRUE(hud->getMember("btnRetry")->isVisible());
    EXPECT_TRUE(hud->getMember("kBG")->isVisible());

    // Again: 1x on both sides, one system-message layer still.
    hud->_onClickRetryButton(nullptr);
    // The controller stays and the HUD is made anew, so from here on it has to be fetched again
    // through getHUD(); the old pointer is no longer valid.
    step(0.0f);
    ASSERT_NE(nullptr, replay->getHUD());
    EXPECT_TRUE(firstHUDGone);
    EXPECT_EQ(1, replay->getSpeed());
    EXPECT_EQ(1, replay->getHUD()->getSpeed());
    EXPECT_EQ(1, systemMessageLayers());
    EXPECT_FALSE(replay->getHUD()->getMember("btnRetry")->isVisible());
    step(3.0f);
    ASSERT_TRUE(replay->isPlaying());
    // Equality with the last tick does not end it.
    const float exact = total * QvVelkLogic::kTick;
    // Multiplying by the tick and dividing again may not give back the same float. Equality is
    // tested only when it does; otherwise the step goes 0.01 s past the end, and just the ending
    // is checked.
    if (exact / QvVelkLogic::kTick == total) {
        step(exact);
        EXPECT_TRUE(replay->isPlaying());
        step(0.01f);
    } else {
        step(exact + 0.01f);
    }
    EXPECT_FALSE(replay->isPlaying());

    // Leaving puts the replay manager back to recording.
    replay->getHUD()->_onClickExitButton(nullptr);
    step(0.0f, 2);
    EXPECT_TRUE(atHome());
    EXPECT_EQ(QvReplayManager::kModeRecord, replayManager()->getMode());
    EXPECT_TRUE(gameData()->getBuildingMapConst().empty());
}

TEST_F(QvVisitReplayTest, TheReplayHUDShowsCrownsAndShieldNotices) {
    auto* replay = open<QvReplayController>();
    // An empty record cannot be imported, so nothing plays, yet the HUD is there. The test can
    // then drive it by notifications and by its own update without a running battle.
    replay->setData(qvtest::parseJSON(replayAnswer("")));
    step(0.0f, 2);
    // A record that does not import: the version error, OK goes home.
    EXPECT_EQ(QvReplayManager::kModeRecord, replayManager()->getMode());
    ASSERT_FALSE(QvUIManager::getUINode()->getChildren().empty());
    QvHUDReplay* hud = replay->getHUD();
    ASSERT_NE(nullptr, hud);

    // The rows share one HUD and their order matters. Grade 0 must leave the one crown of the row
    // before, grade 4 is treated like 3, and the final 2 has to hide the third crown again.
    const struct {
        int grade;
        bool shown[3];
    } grades[] = {{1, {true, false, false}},
                  {0, {true, false, false}},
                  {3, {true, true, true}},
                  {4, {true, true, true}},
                  {2, {true, true, false}}};
    for (const auto& g : grades) {
        SCOPED_TRACE(g.grade);
        // The message lives on the stack. That works because the crowns change during
        // postNotification itself, which is also why they can be checked without a frame in
        // between.
        MSG_onChange_CombatAccomplish message;
        message.setgrade(g.grade);
        eng::NotificationCenter::get()->postNotification(n::kOnChangeCombatAccomplish, &message);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(g.shown[i], hud->getMember("kCrown" + std::to_string(i + 1))->isVisible()) << i;
        }
    }

    // Both thresholds (40 % and 90 %) in one frame: the large shield first.
    QvCombatHQ* hq = QvVelkLogic::getInstance()->getCombatSystem()->getCombatHQ();
    for (int mode : {1, 3}) {
        SCOPED_TRACE(mode);
        replayManager()->setFindEnemyMode(mode);
        // With ten objectives, nine accomplished make 90 %, so the jump from 0 crosses both
        // thresholds in a single update.
        hq->setNumBuildingCombatObjective(10);
        hq->setNumAccomplishCombatObjective(0);
        // Brings the HUD back to 0 % before the notices are collected. Without it the second mode
        // would start at the 90 % left by the first and cross nothing.
        hud->update(0.0f);
        Notices notices;
        hq->setNumAccomplishCombatObjective(9);
        hud->update(0.0f);
        // The second update sees the same percentage and must not announce the shields again.
        hud->update(0.0f);
        // Mode 3 expects no notice at all, while mode 1 expects both, the 16-hour one first.
        const std::vector<std::string> expected =
            mode == 3 ? std::vector<std::string>()
                      : std::vector<std::string>{"The defender earned a 16-hour shield.",
                                                 "The defender earned a 12-hour shield."};
        EXPECT_EQ(expected, notices.texts);
    }
}

TEST_F(QvVisitReplayTest, AReplayThatCannotBeShownSaysWhyAndItsOKGoesHome) {
    // The rows fail at different points: the first document is no JSON object, the second lacks a
    // record, and the third has one that does not import. The last two end in the same message.
    const struct {
        const char* name;
        std::string document;
        const char* text;
    } cases[] = {
        {"not an object", "[1]", "Error_Replay_Invalid_Text"},
        {"no record", R"({"error": 0})", "Error_Replay_Ver_Text"},
        {"a record of another version", replayAnswer("999|garbage"), "Error_Replay_Ver_Text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* replay = open<QvReplayController>();
        replay->setData(qvtest::parseJSON(c.document));
        step(0.0f, 2);
        const std::vector<QvDialog*> dialogs = qvtest::openDialogs();
        ASSERT_EQ(1u, dialogs.size());
        auto* contents = dynamic_cast<QvDCText*>(dialogs[0]->getDialogContents());
        ASSERT_NE(nullptr, contents);
        EXPECT_EQ(QvTableUtil::getString(c.text), contents->getTextLabel()->getString());
        // Longer than the 3 s start delay, so a playback that had been scheduled in spite of the
        // error would have begun by now.
        step(5.0f);
        EXPECT_FALSE(replay->isPlaying());
        dialogs[0]->onOKButton(nullptr);
        step(0.0f, 2);
        EXPECT_TRUE(atHome());
        // A failed import must not leave the shared replay manager in playback, or the next battle
        // would not be recorded.
        EXPECT_EQ(QvReplayManager::kModeRecord, replayManager()->getMode());
        settle();
    }
}

// Stars, destruction and the destroyed buildings of the shown base (the
// loot is left out: the replay refills the mines by the clock).
std::vector<std::string> battleEnd(const std::vector<std::string>& figures) {
    // Keeps the first two figures, stars and destruction, so the list passed in must hold at least
    // two. The destroyed ids are read from the live game data, which means calling this before
    // that base is cleared.
    std::vector<std::string> end(figures.begin(), figures.begin() + 2);
    std::string destroyed = "destroyed ids";
    for (const auto& entry : QvSharedInstanceManager::sharedInstance()->gameData->getBuildingMapConst()) {
        if (entry.second->getDestroy()) {
            destroyed += " " + std::to_string(entry.first);
        }
    }
    end.push_back(destroyed);
    return end;
}

// A battle recorded on the server's log, watched from the battle menu over
// HTTP at 1x, 2x and 4x, then its defender's base visited.
TEST_F(QvVisitReplayTest, ARecordedBattleReplaysFromTheMenuAtThreeSpeedsAndItsTargetCanBeVisited) {
    // The server keeps no mine stocks: the battle is fought on the base it keeps.
    const auto keptBase = [this] {
        for (auto& building : base["buildings"].GetArray()) {
            building.RemoveMember("gold");
            building.RemoveMember("mana");
        }
    };
    keptBase();
    const std::string record = this->record(base, army);
    // Taken before TearDown, because the destroyed buildings are read from the game data that it
    // clears.
    const std::vector<std::string> expected = battleEnd(recorded);
    TearDown();
    SetUp();
    keptBase();
    rapidjson::Document text;
    // Holds the record as a JSON string value, so that toText quotes and escapes it for the
    // request below.
    text.SetString(record.c_str(), static_cast<rapidjson::SizeType>(record.size()), text.GetAllocator());
    ASSERT_TRUE(server.control("account", R"({"session": "S2", "user": {"nick": "Bo", "gold": 40000, "mana": 40000},)"
                                          R"( "building": )" +
                                              toText(base["buildings"]) + "}"));
    // The server gives the new account its id, so it is read back and then used both for the
    // combat entry and for the visit at the end.
    const rapidjson::Document account = qvtest::parseJSON(server.query("account?session=S2"));
    ASSERT_TRUE(account.IsObject() && account.HasMember("user"));
    const int target = account["user"]["uid"].GetInt();
    ASSERT_TRUE(server.control("combat", R"({"attacker_uid": 1, "defender_uid": )" + std::to_string(target) + "}"));
    // The replay is attached to combat 1, the id that the menu's replay message carries below.
    ASSERT_TRUE(server.control("replay", R"({"cid": 1, "replay": )" + toText(text) + "}"));

    QvCombatReadyController* menu = QvCombatReadyController::create();
    // The menu belongs to no scene here, so the test holds it itself and lets it answer the
    // notifications across all the scene changes.
    menu->retain();
    const struct {
        int speed;
        long seed;
    } runs[] = {{1, 11}, {2, 22}, {4, 33}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.speed);
        eng::NotificationCenter::get()->postNotification(n::kOnClickReplay, MSG_onClickReplay::create(1));
        // Two rounds are needed: the frames of the first open the loading scene, which sends a
        // request of its own, and the second delivers that answer.
        settle();
        settle();
        ASSERT_NE(nullptr, dynamic_cast<QvReplayLoadingController*>(running()));
        step(2.0f);
        step(0.0f, 2);
        auto* replay = dynamic_cast<QvReplayController*>(running());
        ASSERT_NE(nullptr, replay);
        ASSERT_NE(nullptr, replay->getHUD());
        // Turns the speed into button presses: none for 1, one for 2, two for 4.
        for (int tap = 1; tap < run.speed; tap *= 2) {
            replay->getHUD()->_onClickSpeedButton(nullptr);
        }
        // Each run starts the process-wide random generator from another seed. The same end in all
        // three shows that the playback depends neither on that generator nor on the chosen speed.
        srand48(run.seed);
        step(3.0f);
        for (int frame = 0; frame < 100000 && replay->isPlaying(); ++frame) {
            step(1.0f / 30.0f);
        }
        // All three runs are held against the one recorded battle, not just against each other.
        EXPECT_EQ(expected, battleEnd(outcome()));
        replay->getHUD()->_onClickExitButton(nullptr);
        step(0.0f, 2);
        EXPECT_TRUE(atHome());
        settle();
    }

    eng::NotificationCenter::get()->postNotification(n::kOnClickVisit, MSG_onClickVisit::create(target, true, "Bo"));
    // As with the replay, the first round opens the loading scene and the second delivers the
    // answer to its request; the 2 s that follow complete the minimum loading time.
    settle();
    settle();
    step(2.0f);
    step(0.0f, 2);
    ASSERT_NE(nullptr, dynamic_cast<QvVisitController*>(running()));
    EXPECT_EQ(base["buildings"].Size(), gameData()->getBuildingMapConst().size());
    EXPECT_EQ("Bo", gameData()->getTargetUserNickName());
    // The menu is shut down before the test gives up its own reference to it.
    menu->uninit();
    menu->release();
}

}  // namespace
