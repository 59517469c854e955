/*
 * Runs the home scene through the director and checks what entering, a frame and leaving do. The
 * fixture resets the shared state the scene leans on, and turns dialogs and Java calls into lists
 * of names; recording controllers can take the place of the real ones and log to the fixture's
 * event list. Tests mostly open the scene with openHome, look at the lists or the registry, and
 * close it with leaveHome. TearDown undoes the installed hooks after the director has let go of
 * the scene, since a scene still held ends its controllers at that point.
 */
#include "scenes/home/QvMainScene.h"

#include "base/shop/QvShoppingController.h"
#include "core/QvSharedInstanceManager.h"
#include "core/content/QvNewContentsController.h"
#include "core/files/QvPackagedFileUtil.h"
#include "core/state/QvFindEnemyInfo.h"
#include "core/state/QvGameData.h"
#include "core/state/QvNoticeInfo.h"
#include "core/state/QvSimpleDefenseInfo.h"
#include "core/testing/QvBuildingTestSupport.h"
#include "core/testing/QvClientTestSupport.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/io/EngFileUtils.h"
#include "engine/media/EngSimpleAudioEngine.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/units/QvCharacterManager.h"
#include "platform/bridge/QvJavaCall.h"
#include "progress/tutorial/QvTutorialController.h"
#include "scenes/flow/QvHUD.h"
#include "scenes/home/QvHomeControllers.h"
#include "social/clan/QvDCClan_Noti.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"
#include "world/media/QvSoundSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace {

// Points at the running fixture's events. A global is needed because the slots hold plain function
// pointers, which cannot capture the fixture.
std::vector<std::string>* g_events = nullptr;

// A controller that records its making, its end and its destruction.
class RecordingController : public eng::Object {
public:
    explicit RecordingController(int index) : _index(index) { g_events->push_back("create " + std::to_string(index)); }
    ~RecordingController() override { g_events->push_back("release " + std::to_string(_index)); }
    void uninit() { g_events->push_back("uninit " + std::to_string(_index)); }

private:
    int _index;
};

// The index is a template argument as a slot's create takes no arguments: each instantiation is a
// function of its own that knows its slot.
template <int I>
eng::Object* makeRecording() {
    // Autoreleased, so that once the pool is emptied the scene's retain is what keeps it alive,
    // and the scene's release is what destroys it.
    auto* controller = new RecordingController(I);
    controller->autorelease();
    return controller;
}
void endRecording(eng::Object* controller) { static_cast<RecordingController*>(controller)->uninit(); }

template <int... I>
std::vector<QvMainScene::ControllerSlot> recordingTable(std::integer_sequence<int, I...>) {
    // The option (7) and worker (12) controllers are only released.
    return {{"recording", makeRecording<I>, (I == 7 || I == 12) ? nullptr : endRecording}...};
}

class QvMainSceneTest : public qvtest::RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        // Set before a test can create a recording controller, whose constructor writes through
        // it.
        g_events = &events;
        eng::Director::get()->reset();
        eng::Director::get()->setWinSize(eng::Size(1280, 800));
        eng::FileUtils::get()->setAssetRoot(QV_PACKAGED_DIR);
        QvPackagedFileUtil::setRootPath(QV_PACKAGED_DIR);
        // The flag is static and outlives a scene; without the reset an earlier test's visit would
        // suppress the game start call.
        QvMainScene::resetFirstMainSceneForTesting();
        qvjava::callObserver() = [this](const char*, const char* method, const std::string&) {
            javaCalls.push_back(method);
        };
        // With this opener no dialog is built, and a test sees the layout names instead. A test
        // that needs the contents takes it out again.
        QvMainScene::setDialogOpener(
            [this](const std::string& layout, const std::string&) { dialogs.push_back(layout); });
    }
    void TearDown() override {
        // Goes first: a home scene let go here ends its controllers, which looks up the table and
        // may write through g_events, so both have to be in place still.
        eng::Director::get()->reset();
        QvMainScene::setControllerTable({});
        QvMainScene::setDialogOpener(nullptr);
        qvjava::callObserver() = nullptr;
        QvPackagedFileUtil::setRootPath("");
        QvVelkLogic::purgeInstance();
        g_events = nullptr;
        RegistryTest::TearDown();
    }

    // Opens a home scene in place of whatever runs, and returns the layer without a reference of
    // its own: retain it to look at it after leaveHome.
    QvMainScene* openHome() {
        // The scene peeks at the registry and does not make it, so it has to exist by now.
        QvSharedInstanceManager::sharedInstance();
        eng::Scene* scene = QvMainScene::createScene();
        EXPECT_NE(scene, nullptr);
        if (scene == nullptr) {
            return nullptr;
        }
        auto* home = dynamic_cast<QvMainScene*>(scene->getChildByTag(0));
        if (eng::Director::get()->getRunningScene() == nullptr) {
            eng::Director::get()->runWithScene(scene);
        } else {
            eng::Director::get()->replaceScene(scene);
        }
        // Two frames: the change of scene takes place in the first, and the second runs the scene
        // on stage.
        eng::Director::get()->mainLoop(1.0f / 60);
        eng::Director::get()->mainLoop(1.0f / 60);
        return home;
    }
    void leaveHome() {
        eng::Director::get()->replaceScene(eng::Scene::create());
        eng::Director::get()->mainLoop(1.0f / 60);
        eng::Director::get()->mainLoop(1.0f / 60);
    }

    size_t opened(const std::string& layout) const { return std::count(dialogs.begin(), dialogs.end(), layout); }

    std::vector<std::string> events;
    std::vector<std::string> javaCalls;
    std::vector<std::string> dialogs;
};

// The local clock in UTC for the test's life.
class UTCZone {
public:
    UTCZone() {
        const char* old = std::getenv("TZ");
        _had = old != nullptr;
        // The old value is copied, because the pointer from getenv may not survive setenv. The
        // tzset below makes the C library take up the new zone.
        _saved = _had ? old : "";
        setenv("TZ", "UTC", 1);
        tzset();
    }
    ~UTCZone() {
        // An unset TZ is unset again rather than set to nothing, as the two can mean different
        // zones.
        if (_had) {
            setenv("TZ", _saved.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool _had = false;
    std::string _saved;
};

TEST_F(QvMainSceneTest, ControllersAreMadeEndedAndReleasedInTheirThreeOrders) {
    QvMainScene::setControllerTable(recordingTable(std::make_integer_sequence<int, QvMainScene::kControllerCount>()));
    QvMainScene* home = openHome();
    ASSERT_NE(home, nullptr);
    std::vector<std::string> expected;
    for (int i = 0; i < QvMainScene::kControllerCount; ++i) {
        expected.push_back("create " + std::to_string(i));
        EXPECT_NE(home->getController(i), nullptr);
    }
    EXPECT_EQ(events, expected);

    events.clear();
    leaveHome();
    // Thirteen ends, then fifteen releases starting with 4 and 0. Indices 7 and 12 turn up among
    // the releases alone, and no release comes before the last end.
    expected = {"uninit 4", "uninit 0",  "uninit 1",  "uninit 2",  "uninit 3",  "uninit 5",  "uninit 6", "uninit 8",
                "uninit 9", "uninit 10", "uninit 11", "uninit 13", "uninit 14", "release 4", "release 0"};
    for (const char* rest : {"1", "2", "3", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14"}) {
        expected.push_back(std::string("release ") + rest);
    }
    EXPECT_EQ(events, expected);
}

TEST_F(QvMainSceneTest, RealControllersObserveWhileTheSceneIsOnStage) {
    QvMainScene* home = openHome();
    ASSERT_NE(home, nullptr);
    for (int i = 0; i < QvMainScene::kControllerCount; ++i) {
        EXPECT_NE(home->getController(i), nullptr) << QvMainScene::getControllerTable()[i].name;
    }
    auto* shopping = dynamic_cast<QvShoppingController*>(home->getController(4));
    ASSERT_NE(shopping, nullptr);
    EXPECT_TRUE(eng::NotificationCenter::get()->hasObserver(shopping, "onBuyConfirm"));
    auto* allied = dynamic_cast<QvAlliedTroopController*>(home->getController(11));
    ASSERT_NE(allied, nullptr);
    EXPECT_FALSE(allied->isInCombat());
    // Keeps the layer alive past its scene, so that its emptied slots can be read.
    home->retain();
    leaveHome();
    for (int i = 0; i < QvMainScene::kControllerCount; ++i) {
        EXPECT_EQ(home->getController(i), nullptr);
    }
    home->release();
}

// The second mode opens no campaign dialog, which shows that the reset does not hang on one being
// opened.
TEST_F(QvMainSceneTest, TheLastFindEnemyRecordIsResetWhateverItsMode) {
    for (QvFindEnemyInfo::eFindEnemyMode mode :
         {QvFindEnemyInfo::eFindEnemyMode_SinglePlay, QvFindEnemyInfo::eFindEnemyMode_Revenge}) {
        QvSharedInstanceManager::sharedInstance()->gameData->getLastFindEnemyInfo()->setFindEnemyMode(mode);
        ASSERT_NE(openHome(), nullptr);
        EXPECT_EQ(gameData()->getLastFindEnemyInfo()->getFindEnemyMode(), QvFindEnemyInfo::eFindEnemyMode_None) << mode;
        leaveHome();
    }
}

TEST_F(QvMainSceneTest, AHomeSceneDroppedOnStageStillEndsItsControllers) {
    QvMainScene::setControllerTable(recordingTable(std::make_integer_sequence<int, QvMainScene::kControllerCount>()));
    eng::Scene* scene = QvMainScene::createScene();
    ASSERT_NE(scene, nullptr);
    // The scene is autoreleased and the director does not hold it; this reference keeps it through
    // the frame below.
    scene->retain();
    scene->getChildByTag(0)->onEnter();  // entered, never left: no exit runs
    // The end of the frame empties the autorelease pool, so the layer holds the last reference to
    // each controller and its release destroys them.
    eng::Director::get()->mainLoop(0);
    events.clear();
    eng::Director::get()->reset();  // no scene runs: the scheduler lets go of the layer
    scene->release();
    // Fifteen controllers less the two without an uninit.
    EXPECT_EQ(
        std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("uninit", 0) == 0; }),
        13);
    EXPECT_EQ(
        std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("release", 0) == 0; }),
        QvMainScene::kControllerCount);
}

TEST_F(QvMainSceneTest, TheHUDIsOnTheUIRoot) {
    eng::Scene* scene = QvMainScene::createScene();
    ASSERT_NE(scene, nullptr);
    eng::Director::get()->runWithScene(scene);
    eng::Director::get()->mainLoop(1.0f / 60);
    // Asks again for the root of the same scene; the HUD is found if this is the node onEnter
    // used.
    eng::Node* root = QvUIManager::attachUINode(scene);
    EXPECT_TRUE(std::any_of(root->getChildren().begin(), root->getChildren().end(),
                            [](eng::Node* child) { return dynamic_cast<QvHUD*>(child) != nullptr; }));
}

TEST_F(QvMainSceneTest, EnteringPostsTheOpeningThenTheHistoryRequest) {
    // The names are spelt out rather than taken from the constants, so a change in either
    // notification's text fails here.
    qvtest::NotificationRecorder recorder({"onMainSceneOpne", "onRequestUpdateCombatHistory"});
    ASSERT_NE(openHome(), nullptr);
    EXPECT_EQ(recorder.posted, (std::vector<std::string>{"onMainSceneOpne", "onRequestUpdateCombatHistory"}));
}

TEST_F(QvMainSceneTest, TheGameStartGoesToJavaOncePerProcess) {
    ASSERT_NE(openHome(), nullptr);
    leaveHome();
    ASSERT_NE(openHome(), nullptr);
    EXPECT_EQ(std::count(javaCalls.begin(), javaCalls.end(), "onGameStart"), 1);
    EXPECT_FALSE(QvMainScene::isFirstMainScene());
}

TEST_F(QvMainSceneTest, FrameTimeReachesTheLogicAtMostAsATick) {
    QvMainScene* home = openHome();
    ASSERT_NE(home, nullptr);
    struct Case {
        float dt;
        float unspent;  // after a fresh logic's update
    };
    // 0.25 is cut to 0.1, one whole tick, and leaves 0; 0.05 is less than a tick and stays unspent
    // in full.
    for (const Case& c : {Case{0.25f, 0.0f}, Case{0.05f, 0.05f}}) {
        // A new logic for each case, or time left from the frames before would add to the result.
        QvVelkLogic::purgeInstance();
        home->update(c.dt);
        EXPECT_NEAR(QvVelkLogic::getInstance()->getUnspentTime(), c.unspent, 1e-5) << c.dt;
    }
}

TEST_F(QvMainSceneTest, ALevelFiveTownHallGivesFiveCitizensAndNoneWithoutOne) {
    // substr(1) drops the opening bracket of the sample rows, so that the hall's row can be put in
    // front of them in one array.
    const std::string rows = std::string("[{\"btype\":10,\"blevel\":5,\"hp\":2000,\"size_t_x\":4,\"size_t_y\":4},") +
                             qvtest::sampleBuildingRows().substr(1);
    for (bool withHall : {true, false}) {
        loadTables({qvtest::tableElement("building", rows),
                    qvtest::tableElement("troop", R"([{"ttype":102,"tlevel":1,"hp":10,"speed":1}])")});
        QvSharedInstanceManager* r = QvSharedInstanceManager::sharedInstance();
        ASSERT_TRUE(r->mapSystem->init(table(), 40, 40));
        // The base has this building in both cases, so the second case differs by the missing hall
        // and not by an empty base.
        std::vector<std::string> base = {qvtest::buildingJSON(2, 60, 1, 2, 2)};
        if (withHall) {
            base.push_back(qvtest::buildingJSON(1, 10, 5, 20, 20));
        }
        ASSERT_EQ(gameData()->updateAllBuildingFromJSON(qvtest::parseJSON(qvtest::jsonArray(base)), true), 0);
        ASSERT_NE(openHome(), nullptr);
        EXPECT_EQ(r->characterManager->getExtraCharacters().size(), withHall ? 5u : 0u) << withHall;
        leaveHome();
        // Leaving clears the characters, so the next round starts from none.
        EXPECT_TRUE(r->characterManager->getExtraCharacters().empty());
    }
}

TEST_F(QvMainSceneTest, TheCampaignDialogOpensOnlyAfterACampaignBattle) {
    for (QvFindEnemyInfo::eFindEnemyMode mode :
         {QvFindEnemyInfo::eFindEnemyMode_SinglePlay, QvFindEnemyInfo::eFindEnemyMode_Revenge}) {
        dialogs.clear();
        gameData()->getLastFindEnemyInfo()->setFindEnemyMode(mode);
        ASSERT_NE(openHome(), nullptr);
        EXPECT_EQ(opened("UI/QvDCSinglePlay.ccbi"), mode == QvFindEnemyInfo::eFindEnemyMode_SinglePlay ? 1u : 0u);
        EXPECT_EQ(gameData()->getLastFindEnemyInfo()->getFindEnemyMode(), QvFindEnemyInfo::eFindEnemyMode_None);
        leaveHome();
    }
}

TEST_F(QvMainSceneTest, TheInvasionNoticeOpensOnlyWithDefencesAndTheListIsClearedAfterTheTransition) {
    ASSERT_NE(openHome(), nullptr);
    EXPECT_EQ(opened("UI/QvDCInvade_Notification.ccbi"), 0u);
    leaveHome();

    gameData()->getSimpleDefenseInfo()->loadFromJSON(
        qvtest::parseJSON(R"([{"cid": 7, "attacker_nick": "Bo", "start_time": 900}])"));
    ASSERT_EQ(gameData()->getSimpleDefenseInfo()->getRecordMap().size(), 1u);
    eng::Scene* scene = QvMainScene::createScene();
    ASSERT_NE(scene, nullptr);
    eng::Director::get()->replaceScene(scene);
    eng::Director::get()->mainLoop(1.0f / 60);
    eng::Director::get()->mainLoop(1.0f / 60);
    EXPECT_EQ(opened("UI/QvDCInvade_Notification.ccbi"), 1u);
    // The dialog opened in onEnter; the list was emptied when the transition finished, within the
    // same two frames.
    EXPECT_TRUE(gameData()->getSimpleDefenseInfo()->getRecordMap().empty());
}

TEST_F(QvMainSceneTest, TheTournamentResultShowsTheNoticesRankAndPrizeThenTheNoticeIsCleared) {
    // The recording opener yields no contents, so with it the rank and prize would not be passed
    // on.
    QvMainScene::setDialogOpener(nullptr);  // the real dialog
    gameData()->getNoticeInfo()->loadNoticeInfoFromJSON(
        qvtest::parseJSON(R"([{"clan_tournament": {"clan_rank": 2, "prize": 500}}])"));
    ASSERT_NE(openHome(), nullptr);
    QvDCClan_Tournament_Noti* result = nullptr;
    // The result is not a direct child of the UI root but the contents of a dialog there, so each
    // dialog is asked for its contents.
    for (eng::Node* child : QvUIManager::getUINode()->getChildren()) {
        if (auto* dialog = dynamic_cast<QvDialog*>(child)) {
            result = result != nullptr ? result : dynamic_cast<QvDCClan_Tournament_Noti*>(dialog->getDialogContents());
        }
    }
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getGemLabel()->getString(), "+500");
    EXPECT_TRUE(result->getPrizeLayer()->isVisible());
    EXPECT_EQ(gameData()->getNoticeInfo()->getClanTournament_Notice(), 0);
    leaveHome();
}

TEST_F(QvMainSceneTest, TheEventDialogOpensOncePerLocalDayOrNewTableVersion) {
    UTCZone utc;
    const uint32_t now = 1000000;  // 1970-01-12 13:46:40
    // Loads an event table holding one event, shown from 900000, which is before now, until end.
    const auto events = [this](int version, int end) {
        const std::string row =
            "{\"event_id\":1,\"event_type\":2,\"show_banner\":1,\"show_begin_\":900000,"
            "\"event_begin_\":900000,\"event_end_\":" +
            std::to_string(end) + "}";
        loadTables({"{\"name\":\"event\",\"version\":" + std::to_string(version) + ",\"data\":[" + row + "]}"});
    };
    // Counts the event dialogs of one visit: enter, count, leave, with the list cleared first.
    const auto home = [this]() {
        dialogs.clear();
        EXPECT_NE(openHome(), nullptr);
        const size_t count = opened("UI/QvDCEvent.ccbi");
        leaveHome();
        return count;
    };
    QvNewContentsController* contents = QvSharedInstanceManager::sharedInstance()->newContentsController;
    QvTutorialController* tutorial = QvSharedInstanceManager::sharedInstance()->tutorialController;
    events(1, 2000000);
    setServerNow(now);
    EXPECT_EQ(home(), 1u);  // never opened
    EXPECT_EQ(contents->getLastEventDCOpenedTime(), now);
    EXPECT_EQ(contents->getLastEventDCOpenedVersion(), 1);
    EXPECT_EQ(home(), 0u);  // the same day, the same version
    events(2, 2000000);
    EXPECT_EQ(home(), 1u);          // a new version the same day
    setServerNow(now + 10 * 3600);  // 23:46:40
    EXPECT_EQ(home(), 0u);
    // 23:46:40 plus 1000 s is 00:03:20 on the 13th; the version has not changed, so the day alone
    // reopens the dialog.
    setServerNow(now + 10 * 3600 + 1000);  // past midnight
    EXPECT_EQ(home(), 1u);
    // Version 3 is new and would open the dialog, so the tutorial alone holds it back.
    events(3, 2000000);
    tutorial->setInTutorial(true);
    EXPECT_EQ(home(), 0u);  // never in the tutorial
    tutorial->setInTutorial(false);
    // The event ended before the current time, 1037000, so the new version has nothing to show.
    events(4, 1000000);  // over: none in its show period
    EXPECT_EQ(home(), 0u);
}

TEST_F(QvMainSceneTest, MusicAndTheTutorialStartOnlyOutsideTheTutorial) {
    loadTables({qvtest::tableElement("global", R"([{"type":0,"bgm_village":"Sound/bgm_village.mp3"}])")});
    QvSharedInstanceManager* r = QvSharedInstanceManager::sharedInstance();
    r->soundSystem->init();
    for (bool inTutorial : {true, false}) {
        r->tutorialController->setInTutorial(inTutorial);
        eng::SimpleAudioEngine::get()->clearCallLog();
        const int starts = r->tutorialController->getStartCount();
        ASSERT_NE(openHome(), nullptr);
        const std::vector<std::string>& log = eng::SimpleAudioEngine::get()->getCallLog();
        const bool played = std::any_of(log.begin(), log.end(), [](const std::string& line) {
            // Matched by its beginning, so that whatever the log writes after the file name does
            // not matter.
            return line.rfind("playBackgroundMusic(Sound/bgm_village.mp3", 0) == 0;
        });
        EXPECT_EQ(played, !inTutorial) << inTutorial;
        EXPECT_EQ(r->tutorialController->getStartCount() - starts, inTutorial ? 0 : 1) << inTutorial;
        leaveHome();
    }
    r->tutorialController->setInTutorial(false);
}

TEST(QvMainSceneDay, ANewLocalDayIsAnEarlierCalendarDay) {
    const char* oldZone = std::getenv("TZ");
    // Copied before setenv; oldZone later serves only to tell whether TZ was set at all.
    const std::string saved = oldZone != nullptr ? oldZone : "";
    setenv("TZ", "UTC", 1);
    tzset();
    const uint32_t noon = 1700049600;  // 2023-11-15 12:00 UTC
    struct Case {
        uint32_t last;
        uint32_t now;
        bool newDay;
    };
    // The midnight row goes from tm_yday 318 to 319 with an hour between. The last row is one
    // second apart, and its tm_yday falls from 364 to 0 while the year rises.
    for (const Case& c : {
             Case{0, noon, true},                             // never opened
             Case{noon, noon + 3600, false},                  // same day
             Case{noon + 11 * 3600, noon + 12 * 3600, true},  // 23:00 then 00:00: midnight crossed
             Case{noon + 12 * 3600, noon, false},             // a later day is not earlier
             Case{1672531199, 1672531200, true},              // 31 Dec to 1 Jan of the next year
         }) {
        EXPECT_EQ(QvMainScene::isNewLocalDay(c.last, c.now), c.newDay) << c.last << " " << c.now;
    }
    if (oldZone != nullptr) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

}  // namespace
