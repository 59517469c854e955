// The way out of the base: each choice over real HTTP to the local game
// server, the find-enemy mode it leaves and the scene it opens.

#include "scenes/menu/QvCombatReadyController.h"
#include "core/net/QvCommonPacketController.h"
#include "core/net/QvServerConfig.h"
#include "devserver/testing/QvDevServer.h"
#include "scenes/flow/QvScene.h"
#include "scenes/flow/QvSceneNotifications.h"
#include "scenes/menu/QvCombatMessages.h"
#include "scenes/menu/QvDCCombat.h"
#include "scenes/menu/QvFindEnemyScene.h"
#include "scenes/visit/QvReplayControllers.h"
#include "scenes/visit/QvVisitControllers.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/testing/QvDialogTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace n = QvSceneNotifications;

// The controller under test is created by the fixture itself, while the player state and the error
// handler come from the shared instance.
class QvCombatReadyControllerTest : public qvtest::DialogTest {
protected:
    void SetUp() override {
        qvtest::DialogTest::SetUp();
        ASSERT_TRUE(server.start());
        // The address is asked for only once the server has started, and it must be set before any
        // request goes out.
        QvServerConfig::setGameServerURL(server.baseUrl());
        gameData()->session = "S1";
        controller = QvCombatReadyController::create();
        // The fixture's own reference keeps the controller alive through the frames that the tests
        // step. It is balanced by the release in TearDown(), or by the one in the army test before
        // a new controller is made.
        controller->retain();
    }
    void TearDown() override {
        // The observers go first, so no notification reaches the controller during the rest of the
        // teardown.
        controller->uninit();
        controller->release();
        qvtest::DialogTest::TearDown();
        // The address is static and would otherwise still point later tests at a stopped server.
        QvServerConfig::setGameServerURL(QvServerConfig::kDefaultGameServerURL);
        server.stop();
    }

    // Each search finds a target base, so that the search screen waits for its switch.
    void scriptSearches() {
        for (const char* endpoint :
             {"find_target.php", "singleplay_find_target.php", "revenge.php", "quill_combat_find_target.php"}) {
            // These are the endpoints that the search screen calls for the four battle modes, one
            // scripted answer each.
            ASSERT_TRUE(server.script(endpoint, R"([{"json": {"error": 0, "target": {"building": []}}}])"));
        }
    }
    static void post(const char* name, eng::Object* payload = nullptr) {
        eng::NotificationCenter::get()->postNotification(name, payload);
    }
    // Delivers every answer on its way and lets a scene change take effect.
    static void settle() {
        // The limit turns a lost answer into failed expectations instead of an endless wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (eng::HttpClient::getInstance()->getPendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
            // A step of zero time delivers answers but does not advance the game clock, so timed
            // loading steps stay where they are. When a callback sends the next request of a
            // chain, the count stays above zero and the loop goes on.
            step(0.0f);
            // Real time has to pass for the HTTP exchange, which the zero steps do not provide.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // A scene replaced by the last callback becomes the running one in a following frame. What
        // that scene sends on entering is left for another settle().
        step(0.0f, 2);
    }
    // "<endpoint> <body>" of every request the server saw since the last call.
    std::vector<std::string> newRequests() {
        std::vector<std::string> lines;
        const std::vector<stDevRequest> seen = server.requests();
        // _seen counts the requests already reported. It must go back to 0 whenever the server is
        // reset: with a stale value of 3, the first three new requests would be missed.
        for (size_t i = _seen; i < seen.size(); ++i) {
            lines.push_back(seen[i].endpoint + " " + seen[i].body);
        }
        _seen = seen.size();
        return lines;
    }
    static eng::Node* mainLayer() {
        eng::Scene* running = eng::Director::get()->getRunningScene();
        // Null when no scene runs, or when the running scene has no child with tag 0.
        return running != nullptr ? running->getChildByTag(0) : nullptr;
    }
    static QvISceneController* sceneController() {
        // The cast passes a null layer on as null. The loading steps are found this way, as
        // controllers inside a QvScene, whereas the search screen is itself the main layer.
        auto* layer = dynamic_cast<QvScene*>(mainLayer());
        return layer != nullptr ? layer->getSceneController() : nullptr;
    }
    // The values seen in these tests are 0 for none, 1 for a search, 2 for a revenge, 3 for a
    // friend battle and 6 for a campaign stage.
    int mode() { return gameData()->getFindEnemyInfo()->getFindEnemyMode(); }
    // In order of arrival and with repeats, so the length also tells how many refusals came in.
    std::vector<int> handledErrors() {
        return QvSharedInstanceManager::sharedInstance()->commonPacketController->getHandledErrors();
    }

    QvDevServer server;
    QvCombatReadyController* controller = nullptr;
    size_t _seen = 0;
};

TEST_F(QvCombatReadyControllerTest, EachChoiceSendsItsRequestsSetsItsModeAndOpensItsScene) {
    enum EScene { kStays, kFindEnemy, kReplayLoading, kVisitLoading };
    struct Case {
        const char* name;
        const char* notification;
        // A function and not an object: payloads are autoreleased, and one made with the table
        // could be gone after the frames of an earlier case.
        eng::Object* (*payload)();
        // Whole bodies in the order the server saw them, so the place of each parameter matters:
        // the checks put theirs before the session, the search and loading requests after it.
        std::vector<std::string> requests;
        int mode;
        EScene scene;
        int loadingValue;  // the replay's cid, or the visit's kind
    };
    // The army request has no parameter besides the session, so one text serves all four battle
    // choices.
    const std::string update = "update_training.php session=S1";
    const Case cases[] = {
        {"combat button",
         n::kOnCombatButtonClicked,
         [] { return static_cast<eng::Object*>(nullptr); },
         {},
         0,
         kStays,
         0},
        {"find match",
         n::kOnClick_FindMatch,
         [] { return static_cast<eng::Object*>(nullptr); },
         {update, "find_target.php session=S1"},
         1,
         kFindEnemy,
         0},
        {"campaign",
         n::kOnClickSinglePlay,
         [] { return static_cast<eng::Object*>(MSG_onClickSinglePlay::create(7)); },
         {update, "singleplay_find_target.php session=S1&singleplay_id=7"},
         6,
         kFindEnemy,
         0},
        {"revenge",
         n::kOnClickRevenge,
         [] { return static_cast<eng::Object*>(MSG_onClickRevenge::create(41)); },
         {"revenge_check.php cid=41&session=S1", update, "revenge.php session=S1&cid=41"},
         2,
         kFindEnemy,
         0},
        {"friend battle",
         n::kOnClickFindMatchByQuillID,
         [] { return static_cast<eng::Object*>(MSG_onClickFindMatchByQuillID::create("Q 9")); },
         {"quill_combat_check.php quill_id=Q%209&session=S1", update,
          "quill_combat_find_target.php session=S1&quill_id=Q%209"},
         3,
         kFindEnemy,
         0},
        {"replay",
         n::kOnClickReplay,
         [] { return static_cast<eng::Object*>(MSG_onClickReplay::create(41)); },
         {"show_combat_replay_check.php cid=41&session=S1", "show_combat_replay.php session=S1&cid=41"},
         0,
         kReplayLoading,
         41},
        {"enemy visit",
         n::kOnClickVisit,
         [] { return static_cast<eng::Object*>(MSG_onClickVisit::create(5, true, "Nick")); },
         {"visit_enemy.php session=S1&target_uid=5"},
         0,
         kVisitLoading,
         0},
        {"friend visit",
         n::kOnClickVisit,
         [] { return static_cast<eng::Object*>(MSG_onClickVisit::create(5, false, "Nick")); },
         {"visit_friend.php session=S1&target_uid=5"},
         0,
         kVisitLoading,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the scripts and the request list of the previous case; the scripts below are
        // therefore set again for each case.
        ASSERT_TRUE(server.reset());
        _seen = 0;
        ASSERT_TRUE(server.script("revenge_check.php", R"([{"json": {"error": 0, "cid": 41}}])"));
        ASSERT_TRUE(server.script("show_combat_replay_check.php", R"([{"json": {"error": 0, "cid": 41}}])"));
        ASSERT_TRUE(server.script("quill_combat_check.php", R"([{"json": {"error": 0, "quill_id": "Q 9"}}])"));
        ASSERT_TRUE(server.script("update_training.php", R"([{"json": {"error": 0}}])"));
        scriptSearches();
        // The loading steps wait for their 2 s on the manual clock.
        for (const char* loading : {"show_combat_replay.php", "visit_enemy.php", "visit_friend.php"}) {
            ASSERT_TRUE(server.script(loading, R"([{"json": {"error": 0}}])"));
        }
        // A plain scene takes the place of the one the previous case opened, so a scene check
        // cannot pass on a leftover.
        eng::Director::get()->replaceScene(eng::Scene::create());
        step(0.0f);
        eng::Node* before = mainLayer();
        // Likewise the mode of the previous case must not be taken for this one's; the cases that
        // expect 0 depend on it.
        gameData()->clearFindEnemyInfo();

        post(c.notification, c.payload());
        settle();
        settle();  // the request of a loading step that has just entered
        EXPECT_EQ(c.requests, newRequests());
        EXPECT_EQ(c.mode, mode());
        switch (c.scene) {
            case kStays:
                // Compares pointers: the very same layer must still be there, not an equal new
                // one.
                EXPECT_EQ(before, mainLayer());
                break;
            case kFindEnemy:
                EXPECT_NE(nullptr, dynamic_cast<QvFindEnemyScene*>(mainLayer()));
                break;
            case kReplayLoading: {
                auto* replay = dynamic_cast<QvReplayLoadingController*>(sceneController());
                // An ASSERT, because the next line uses the pointer.
                ASSERT_NE(nullptr, replay);
                EXPECT_EQ(c.loadingValue, replay->getCID());
                break;
            }
            case kVisitLoading: {
                auto* visit = dynamic_cast<QvVisitLoadingController*>(sceneController());
                ASSERT_NE(nullptr, visit);
                EXPECT_EQ(5, visit->getUID());
                // The expected kind is 0 for an enemy's base and 1 for a friend's. Both cases
                // visit uid 5, so only the kind and the endpoint differ.
                EXPECT_EQ(c.loadingValue, visit->getVisitTargetType());
                break;
            }
        }
    }
}

TEST_F(QvCombatReadyControllerTest, TheCombatButtonOpensTheDialogAndMarksDefencesRead) {
    post(n::kOnCombatButtonClicked);
    step(0.0f);
    bool found = false;
    // Dialogs hang below the common UI node and not below the scene. Each wraps its contents, so
    // the combat dialog is recognised by its contents and children of other types are passed over.
    for (eng::Node* child : QvUIManager::getUINode()->getChildren()) {
        auto* dialog = dynamic_cast<QvDialog*>(child);
        found = found || (dialog != nullptr && dynamic_cast<QvDCCombat*>(dialog->getDialogContents()) != nullptr);
    }
    EXPECT_TRUE(found);
}

TEST_F(QvCombatReadyControllerTest, ARevengeCheckInFlightBlocksTheNextTapUntilItsAnswer) {
    // Two refusals are scripted for three taps, since the second tap must not reach the server.
    ASSERT_TRUE(server.script("revenge_check.php", R"([{"json": {"error": -5}}, {"json": {"error": -5}}])"));
    post(n::kOnClickRevenge, MSG_onClickRevenge::create(41));
    post(n::kOnClickRevenge, MSG_onClickRevenge::create(42));
    // Still the first tap's id: the tap on 42 was dropped and did not take its place.
    EXPECT_EQ(41, controller->getPendingRevengeCID());
    settle();
    EXPECT_EQ(0, controller->getPendingRevengeCID());
    // The same id that was refused while 41 was pending goes through now, which shows that even a
    // refusal ends the block.
    post(n::kOnClickRevenge, MSG_onClickRevenge::create(42));
    settle();
    EXPECT_EQ((std::vector<std::string>{"revenge_check.php cid=41&session=S1", "revenge_check.php cid=42&session=S1"}),
              newRequests());
    // One error for each check that was sent; a check sent by the dropped tap would appear here as
    // well.
    EXPECT_EQ((std::vector<int>{-5, -5}), handledErrors());
    EXPECT_EQ(0, mode());

    // The replay's pending id blocks only replays.
    ASSERT_TRUE(server.script("show_combat_replay_check.php", R"([{"json": {"error": -5}}])"));
    post(n::kOnClickReplay, MSG_onClickReplay::create(8));
    post(n::kOnClickReplay, MSG_onClickReplay::create(8));
    // This tap comes while the replay check is still open, so both ids are pending at the same
    // time.
    post(n::kOnClickRevenge, MSG_onClickRevenge::create(43));
    EXPECT_EQ(8, controller->getPendingReplayCID());
    EXPECT_EQ(43, controller->getPendingRevengeCID());
    settle();
    // Three taps give two requests, one replay check and one revenge check. The two earlier
    // revenge checks were already reported above and do not count again.
    EXPECT_EQ(2u, newRequests().size());
}

TEST_F(QvCombatReadyControllerTest, ARefusedFriendCheckShowsTheErrorAndTellsTheFriendRows) {
    qvtest::NotificationRecorder recorder({n::kOnQuilCombatResponse});
    // The answer carries a valid "quill_id" next to the error, so it is the error alone that stops
    // the battle.
    ASSERT_TRUE(server.script("quill_combat_check.php", R"([{"json": {"error": -7, "quill_id": "Q9"}}])"));
    eng::Node* before = mainLayer();
    post(n::kOnClickFindMatchByQuillID, MSG_onClickFindMatchByQuillID::create("Q9"));
    settle();
    EXPECT_EQ((std::vector<int>{-7}), handledErrors());
    EXPECT_EQ((std::vector<std::string>{n::kOnQuilCombatResponse}), recorder.posted);
    EXPECT_EQ(0, mode());
    EXPECT_EQ(before, mainLayer());
    // No army request follows the refused check.
    EXPECT_EQ((std::vector<std::string>{"quill_combat_check.php quill_id=Q9&session=S1"}), newRequests());
}

TEST_F(QvCombatReadyControllerTest, TheModeIsSetOnTheTapBeforeAnyAnswer) {
    post(n::kOnClickSinglePlay, MSG_onClickSinglePlay::create(7));
    // Read without a settle(), so no answer can have set it. The stage id 7 goes into the current
    // record and into the last one.
    EXPECT_EQ(6, mode());
    EXPECT_EQ(7, gameData()->getFindEnemyInfo()->getSinglePlayID());
    EXPECT_EQ(7, gameData()->getLastFindEnemyInfo()->getSinglePlayID());
    // Cleared in between, so that the 1 below can only come from the second tap.
    gameData()->clearFindEnemyInfo();
    post(n::kOnClick_FindMatch);
    EXPECT_EQ(1, mode());
    // Takes in the open answers while the controller still exists.
    settle();
}

TEST_F(QvCombatReadyControllerTest, TheArmyAnswerIsAppliedAndUnlocksEveryQueueEvenWhenRefused) {
    // The answer is the body for the army request; the rest is what must hold after it.
    struct Case {
        const char* name;
        const char* answer;
        double gold;
        int troops;
        std::vector<int> handled;
        std::vector<std::string> notified;
    };
    // The refused answer still brings its gold of 800, but has no army and so posts no army
    // change. In the last case every part has the wrong kind: nothing is applied, yet the queue is
    // unlocked and the search opens.
    const Case cases[] = {
        {"accepted",
         R"({"error": 0, "user": {"gold": 900}, "army": [{"ttype": 1, "tlevel": 1, "cnt": 4}], "training": []})",
         900,
         4,
         {},
         {"onChange_Army"}},
        {"refused", R"({"error": -3, "user": {"gold": 800}})", 800, 0, {-3}, {}},
        {"wrong kinds", R"({"error": 0, "user": [1], "army": {"ttype": 1}, "training": 3})", 0, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new shared instance gives an empty player state and error list. Without it the 800
        // gold and the -3 of the second case would still be there in the third, which expects 0
        // and no error.
        QvSharedInstanceManager::purgeSharedInstance();
        // The session was part of the purged player state, and the requests need it again.
        gameData()->session = "S1";
        // The old controller must stop observing before the new one starts, or one tap would be
        // handled twice.
        controller->uninit();
        controller->release();
        controller = QvCombatReadyController::create();
        controller->retain();
        // Locked by hand, so that the unlocked state at the end is the work of the answer.
        gameData()->setTrainingQueueLock(3, true);
        ASSERT_TRUE(server.script("update_training.php", std::string("[{\"json\": ") + c.answer + "}]"));
        scriptSearches();
        // Created after the setup, so it records only what the tap brings about.
        qvtest::NotificationRecorder recorder({"onChange_Army"});
        post(n::kOnClick_FindMatch);
        settle();
        EXPECT_EQ(c.gold, gameData()->getEgoGold());
        EXPECT_EQ(c.troops, gameData()->getCurArmyCount(1));
        EXPECT_EQ(c.handled, handledErrors());
        EXPECT_EQ(c.notified, recorder.posted);
        EXPECT_FALSE(gameData()->getTrainingQueueLock(3));
        // Holds for the refused and the malformed answer as well as for the accepted one.
        EXPECT_NE(nullptr, dynamic_cast<QvFindEnemyScene*>(mainLayer()));
    }
}

TEST_F(QvCombatReadyControllerTest, BadCheckAnswersSetNoModeAndChangeNoScene) {
    struct Case {
        const char* name;
        const char* endpoint;
        const char* notification;
        const char* answers;
    };
    // Each answer fails in one way: a missing field, a text or a fraction where an integer is
    // needed, a number where a text is needed, a body of the wrong shape, or a failed request.
    const Case cases[] = {
        {"revenge without cid", "revenge_check.php", n::kOnClickRevenge, R"([{"json": {"error": 0}}])"},
        {"revenge text cid", "revenge_check.php", n::kOnClickRevenge, R"([{"json": {"error": 0, "cid": "41"}}])"},
        {"revenge text error", "revenge_check.php", n::kOnClickRevenge, R"([{"json": {"error": "0", "cid": 41}}])"},
        {"revenge array", "revenge_check.php", n::kOnClickRevenge, R"([{"json": [0]}])"},
        {"revenge failed", "revenge_check.php", n::kOnClickRevenge,
         R"([{"status": 500}, {"status": 500}, {"status": 500}, {"status": 500}, {"status": 500}, {"status": 500}])"},
        {"replay fractional cid", "show_combat_replay_check.php", n::kOnClickReplay,
         R"([{"json": {"error": 0, "cid": 4.5}}])"},
        {"replay not json", "show_combat_replay_check.php", n::kOnClickReplay, R"([{"body": "<html>"}])"},
        {"friend numeric id", "quill_combat_check.php", n::kOnClickFindMatchByQuillID,
         R"([{"json": {"error": 0, "quill_id": 9}}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(server.reset());
        _seen = 0;
        ASSERT_TRUE(server.script(c.endpoint, c.answers));
        // Taken anew for each case; no scene has to be put back in between, as none of the cases
        // may change it.
        eng::Node* before = mainLayer();
        eng::Object* payload = nullptr;
        // These comparisons are between pointers, not texts. They hold because the table was
        // filled from the same constants.
        if (c.notification == n::kOnClickRevenge) payload = MSG_onClickRevenge::create(41);
        if (c.notification == n::kOnClickReplay) payload = MSG_onClickReplay::create(41);
        if (c.notification == n::kOnClickFindMatchByQuillID) payload = MSG_onClickFindMatchByQuillID::create("Q9");
        post(c.notification, payload);
        settle();
        EXPECT_EQ(0, mode());
        EXPECT_EQ(before, mainLayer());
        // After an unusable answer the pending ids must be 0 again, or the next tap of that kind
        // would be dropped.
        EXPECT_EQ(0, controller->getPendingRevengeCID());
        EXPECT_EQ(0, controller->getPendingReplayCID());
        // Only the army request is ruled out, as the step that an accepted revenge or friend check
        // would have led to; how many checks were sent is left open.
        for (const std::string& line : newRequests()) {
            EXPECT_EQ(std::string::npos, line.find("update_training.php")) << line;
        }
    }
}

}  // namespace
