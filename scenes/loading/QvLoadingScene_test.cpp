/*
 * Runs the loading scene up to the home scene, a dialog, a reload or the end of the program, with
 * a local server whose answers can be scripted per endpoint. A test scripts the server, calls
 * start() and then steps frames. Each frame waits in real time for the network and then advances
 * the game by 1/60 s, so timing is counted in frames and not in machine speed. The outcome is read
 * back from the open dialogs, the requests the server recorded, the Java calls and the state
 * lines. Tests that loop over cases reset what one case would carry into the next.
 */
#include "scenes/loading/QvLoadingScene.h"

#include "core/QvSharedInstanceManager.h"
#include "core/device/QvJavaCall.h"
#include "core/files/QvPackagedFileUtil.h"
#include "core/net/QvServerConfig.h"
#include "core/state/QvGameData.h"
#include "core/testing/QvClientTestSupport.h"
#include "core/text/QvFixedStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "devserver/testing/QvDevServer.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngMainQueue.h"
#include "engine/io/EngFileUtils.h"
#include "engine/io/EngHttpClient.h"
#include "engine/nodes/EngTouch.h"
#include "logic/tables/QvTableRows.h"
#include "progress/tutorial/QvTutorialController.h"
#include "scenes/flow/QvSceneManager.h"
#include "scenes/home/QvMainScene.h"
#include "scenes/loading/QvHUDLoading.h"
#include "scenes/testing/QvSceneTestSupport.h"
#include "ui/dialogs/QvDCText.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/widgets/QvButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// A loading scene on the manual clock against the local game server: each
// frame first waits for the answers of every request in flight.
class QvLoadingSceneTest : public qvtest::RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        eng::Director::get()->reset();
        eng::Director::get()->setWinSize(eng::Size(1280, 800));
        eng::FileUtils::get()->setAssetRoot(QV_PACKAGED_DIR);
        QvPackagedFileUtil::setRootPath(QV_PACKAGED_DIR);
        // The server has to be running before its base URL is taken for the configuration.
        ASSERT_TRUE(server.start());
        QvServerConfig::setGameServerURL(server.baseUrl());
        QvServerConfig::setStatusServerURL("");
        // Each call is kept as one string of method and arguments, such as onGameExit(false),
        // which is the form the tests count. The first argument is left out.
        qvjava::callObserver() = [this](const char*, const char* method, const std::string& args) {
            javaCalls.push_back(std::string(method) + "(" + args + ")");
        };
    }
    // The order matters: answers in flight are handed over while the scene and the HTTP client
    // still exist, and the observer is removed because its lambda holds this fixture. The URLs and
    // paths are static settings, so they are put back or the next test would inherit them.
    void TearDown() override {
        answerRequestsInFlight();
        qvjava::callObserver() = nullptr;
        qvtest::UITest::settleRequests();  // the home scene asks for the battle log
        eng::Director::get()->reset();
        eng::HttpClient::destroyInstance();
        QvServerConfig::setGameServerURL(QvServerConfig::kDefaultGameServerURL);
        QvServerConfig::setStatusServerURL("");
        QvPackagedFileUtil::setRootPath("");
        RegistryTest::TearDown();
    }

    QvSharedInstanceManager* services() { return QvSharedInstanceManager::sharedInstance(); }

    // The session is stored before the scene is created, because it decides whether the scene logs
    // in. A test that resets the shared services has to do so before this call, since the session
    // lives in them.
    void start(bool startUp, const std::string& session) {
        services()->gameData->session = session;
        eng::Director::get()->runWithScene(QvLoadingScene::createScene(startUp));
    }
    // Waits for the answers of every request in flight and hands them over.
    void answerRequestsInFlight() {
        eng::HttpClient* http = eng::HttpClient::getInstance();
        // Thirty seconds of real time bound the wait. When they run out the method simply returns,
        // and it is left to the test's expectations to notice the absent answer. A request that an
        // answer starts is waited for as well, as the loop asks for the pending count anew each
        // time.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (http->getPendingCount() > 0 && std::chrono::steady_clock::now() < until) {
            // Answers whose delivery task a cleared main queue dropped are handed over too.
            if (eng::MainQueue::get()->drain() == 0 && http->deliverHeld() == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // Several answers can arrive before the next frame is run, each changing the state
            // line. Noting it only once per frame would lose the lines in between.
            noteState();
        }
    }
    // Answers come first and the main loop second, so an answer reaches the scene that is still
    // running even if this very frame is to switch to another one. The test of the dropped status
    // answer relies on that order.
    void frame() {
        answerRequestsInFlight();
        eng::Director::get()->mainLoop(1.0f / 60);
        noteState();
        ++frames;
    }
    void frames_(int count) {
        for (int i = 0; i < count; ++i) {
            frame();
        }
    }
    // The layer is expected as the first child of the running scene. The result is null with no
    // scene, with an empty one, or once another kind of scene such as the home scene runs, so
    // callers check it before use.
    QvLoadingScene* loading() {
        eng::Scene* scene = eng::Director::get()->getRunningScene();
        return scene != nullptr && !scene->getChildren().empty()
                   ? dynamic_cast<QvLoadingScene*>(scene->getChildren()[0])
                   : nullptr;
    }
    bool atHome() {
        eng::Scene* scene = eng::Director::get()->getRunningScene();
        return scene != nullptr && dynamic_cast<QvMainScene*>(scene->getChildByTag(0)) != nullptr;
    }
    std::vector<QvDialog*> dialogs() { return qvtest::SceneServerTest::openDialogs(); }
    // Gives an empty text when the contents are not a text dialog's, so a comparison with an
    // expected text fails instead of crashing.
    std::string dialogText(QvDialog* dialog) {
        auto* text = dynamic_cast<QvDCText*>(dialog->getDialogContents());
        return text != nullptr && text->getTextLabel() != nullptr ? text->getTextLabel()->getString() : "";
    }
    // The names stand in the order in which the server recorded the requests. A request sent to
    // another address than this server's is not among them.
    std::vector<std::string> endpoints() {
        std::vector<std::string> names;
        for (const stDevRequest& request : server.requests()) {
            names.push_back(request.endpoint);
        }
        return names;
    }
    // Touches the middle of the node and lets go at the same point: a node of 100 x 40 is hit at
    // its local (50, 20). The point goes through world space to view coordinates because that is
    // what the touch dispatcher is given here.
    void tap(eng::Node* node) {
        const eng::Size& size = node->getContentSize();
        eng::Director* director = eng::Director::get();
        const eng::Point view =
            director->convertToUI(node->convertToWorldSpace(eng::Point(size.width / 2, size.height / 2)));
        director->getTouchDispatcher()->touchBegan(1, view.x, view.y);
        director->getTouchDispatcher()->touchEnded(1, view.x, view.y);
    }
    // The state lines shown, each once in a row, empty ones left out.
    void noteState() {
        QvLoadingScene* scene = loading();
        if (scene == nullptr || scene->getLoadingHUD() == nullptr) {
            return;
        }
        const std::string& text = scene->getLoadingHUD()->getStateText();
        // Only a repeat of the last line is dropped: A, A, B, A is kept as A, B, A, so a step that
        // came back would show in the list.
        if (!text.empty() && (states.empty() || states.back() != text)) {
            states.push_back(text);
        }
    }

    QvDevServer server;
    std::vector<std::string> javaCalls;
    std::vector<std::string> states;
    int frames = 0;
};

struct stStatusCase {
    const char* name;
    const char* answers;        // script of "get_server_stat.php"; null: no server answers
    const char* dialogTextKey;  // null: the tables are loaded
};

TEST_F(QvLoadingSceneTest, TheStatusAnswerDecidesBetweenTheTablesAndTheEndOfTheGame) {
    // Only the number 1 means maintenance. The string "1", the value true, 0 and an answer that is
    // no object all let the game go on to its tables, whereas no answer at all ends in a dialog.
    const stStatusCase cases[] = {
        {"no answer", nullptr, "Error_Login_Text"},
        {"maintenance", R"([{"json":{"maintenance":1}}])", "Error_Maintenance_Text"},
        {"as a string", R"([{"json":{"maintenance":"1"}}])", nullptr},
        {"as a boolean", R"([{"json":{"maintenance":true}}])", nullptr},
        {"zero", R"([{"json":{"maintenance":0}}])", nullptr},
        {"not an object", R"([{"json":[]}])", nullptr},
    };
    for (const stStatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Director::get()->reset();
        eng::Director::get()->setWinSize(eng::Size(1280, 800));
        ASSERT_TRUE(server.reset());
        if (c.answers != nullptr) {
            ASSERT_TRUE(server.script("get_server_stat.php", c.answers));
            QvServerConfig::setStatusServerURL("");
        } else {
            // A local port where no server is expected to listen, so that the status request fails
            // while the game server stays reachable and can show whether tables were asked for.
            QvServerConfig::setStatusServerURL("http://127.0.0.1:1/velk_notice/");
        }
        start(true, "S1");
        frames_(3);
        const std::vector<QvDialog*> open = dialogs();
        const std::vector<std::string> sent = endpoints();
        // With a scripted answer the status check is itself among the recorded requests, so it
        // takes a second one to prove that loading went on. Without one the check went elsewhere,
        // and a single recorded request is proof enough.
        const bool tablesAsked = !sent.empty() && sent.size() > (c.answers != nullptr ? 1u : 0u);
        if (c.dialogTextKey != nullptr) {
            ASSERT_EQ(open.size(), 1u);
            EXPECT_EQ(dialogText(open[0]), QvFixedStringUtil::getString(c.dialogTextKey));
            EXPECT_FALSE(tablesAsked);
        } else {
            EXPECT_TRUE(open.empty());
            EXPECT_TRUE(tablesAsked);
        }
    }
}

TEST_F(QvLoadingSceneTest, TheMaintenanceDialogEndsTheGameByItsButtonAndByTheBackKey) {
    for (const bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey ? "back key" : "button");
        eng::Director::get()->reset();
        eng::Director::get()->setWinSize(eng::Size(1280, 800));
        QvSharedInstanceManager::reset();
        // The exit call is expected exactly once per round, so the calls of the round before must
        // not be counted.
        javaCalls.clear();
        ASSERT_TRUE(server.reset());
        ASSERT_TRUE(server.script("get_server_stat.php", R"([{"json":{"maintenance":1}}])"));
        start(false, "S1");
        frames_(2);
        ASSERT_EQ(dialogs().size(), 1u);
        QvDialog* dialog = dialogs()[0];
        // A dialog without a close button passes as well as one whose button is hidden; what
        // counts is that the player cannot close it that way.
        EXPECT_FALSE(dialog->getCloseButton() != nullptr && dialog->getCloseButton()->isVisible());
        if (byBackKey) {
            eng::Director::get()->getKeypadDispatcher()->dispatchBackClicked();
        } else {
            ASSERT_NE(dialog->getOKButton(), nullptr);
            tap(dialog->getOKButton());
        }
        frame();
        EXPECT_EQ(std::count(javaCalls.begin(), javaCalls.end(), "onGameExit(false)"), 1);
    }
}

TEST_F(QvLoadingSceneTest, AHeldSessionReachesTheHomeSceneAtTwoSecondsWithoutALogin) {
    start(false, "S1");
    // 120 frames of 1/60 s make 2.0 s. The home scene must not be there after any of them,
    // although the answers have long been in by then, and the next frame has to bring it.
    while (frames < 120) {
        frame();
        ASSERT_FALSE(atHome()) << "frame " << frames;
    }
    frame();  // the frame at 2.0 s
    EXPECT_TRUE(atHome());
    const std::vector<std::string> sent = endpoints();
    // The status check must be the first request of all, and user and world data are each asked
    // for once. No login request may appear, as the session was held from the start.
    EXPECT_EQ(sent.front(), "get_server_stat.php");
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "get_user_data.php"), 1);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "get_world_data.php"), 1);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "cn_brx_request_login.php"), 0);
    EXPECT_EQ(services()->sceneManager->getAFKTime(), QvTableUtil::getGlobal()->time_afk);
    EXPECT_EQ(services()->tutorialController->getRestartCount(), 0);
    // The whole list is compared, so an additional line, such as one for a login, or a changed
    // order fails the test too.
    EXPECT_EQ(states, (std::vector<std::string>{QvFixedStringUtil::getString("Scene_Loading_CheckServer"),
                                                QvFixedStringUtil::getString("Scene_Loading_GetTable"),
                                                QvFixedStringUtil::getString("Scene_Loading_GetUserData"),
                                                QvFixedStringUtil::getString("Scene_Loading_GetWorldData")}));
}

TEST_F(QvLoadingSceneTest, AReturnModeSceneShowsNoBarAndTheBackKeyEndsNothing) {
    start(false, "S1");
    frames_(3);
    ASSERT_NE(loading(), nullptr);
    ASSERT_NE(loading()->getLoadingHUD(), nullptr);
    EXPECT_FALSE(loading()->getLoadingHUD()->isLoadingBarShown());
    eng::Director::get()->getKeypadDispatcher()->dispatchBackClicked();
    frame();
    // The same key press ends the program in start-up mode, which the next test shows.
    EXPECT_FALSE(eng::Director::get()->hasEnded());
}

TEST_F(QvLoadingSceneTest, TheBackKeyEndsTheProgramInTheStartUpScene) {
    start(true, "S1");
    frames_(2);
    eng::Director::get()->getKeypadDispatcher()->dispatchBackClicked();
    frame();
    EXPECT_TRUE(eng::Director::get()->hasEnded());
}

TEST_F(QvLoadingSceneTest, EveryWayOfClosingTheDisconnectionDialogOnTheStartUpSceneReloads) {
    for (const bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey ? "back key" : "button");
        eng::Director::get()->reset();
        eng::Director::get()->setWinSize(eng::Size(1280, 800));
        QvSharedInstanceManager::reset();
        ASSERT_TRUE(server.reset());
        // Six failures in a row are scripted, so that a repeated request meets a failure too and
        // the disconnection dialog comes up.
        ASSERT_TRUE(server.script("get_user_data.php", R"([{"status":500},{"status":500},{"status":500},)"
                                                       R"({"status":500},{"status":500},{"status":500}])"));
        start(true, "S1");
        frames_(4);
        QvLoadingScene* first = loading();
        ASSERT_NE(first, nullptr);
        const std::vector<QvDialog*> open = dialogs();
        ASSERT_EQ(open.size(), 1u);
        ASSERT_EQ(dialogText(open[0]), QvTableUtil::getString("Error_Disconnection_Text"));
        if (byBackKey) {
            eng::Director::get()->getKeypadDispatcher()->dispatchBackClicked();
        } else {
            tap(open[0]->getOKButton());
        }
        frames_(2);
        // The scene is in start-up mode, where the back key would end the program. With the dialog
        // open the key has to act on the dialog instead, and the new scene is in return mode.
        EXPECT_FALSE(eng::Director::get()->hasEnded());
        ASSERT_NE(loading(), nullptr);
        EXPECT_NE(loading(), first);
        EXPECT_FALSE(loading()->isStartUpMode());
    }
}

// The status answer comes in the frame whose switch replaces the scene by
// another loading scene: the leaving one drops it, so neither its end-of-game dialog nor its
// table request reaches the next scene, which checks the status on its own.
TEST_F(QvLoadingSceneTest, TheStatusAnswerOfASceneBeingReplacedIsDropped) {
    const auto tableRequests = [this] {
        const std::vector<std::string> sent = endpoints();
        // Position 0 makes this a test of the beginning of the name, so get_const_table_ver.php
        // counts as a table request.
        return std::count_if(sent.begin(), sent.end(),
                             [](const std::string& name) { return name.rfind("get_const_table", 0) == 0; });
    };
    for (const bool answered : {false, true}) {
        SCOPED_TRACE(answered ? "answered" : "no answer");
        eng::Director::get()->reset();
        eng::Director::get()->setWinSize(eng::Size(1280, 800));
        QvSharedInstanceManager::reset();
        ASSERT_TRUE(server.reset());
        QvServerConfig::setStatusServerURL(answered ? "" : "http://127.0.0.1:1/velk_notice/");
        start(false, "S1");
        // This frame leaves the first scene's status request in flight. The next frame delivers
        // its answer before the main loop makes the switch, which is the moment under test.
        frame();
        QvLoadingScene* first = loading();
        ASSERT_NE(first, nullptr);
        eng::Director::get()->replaceScene(QvLoadingScene::createScene(false));  // as a retry does
        frame();
        ASSERT_NE(loading(), nullptr);
        // The second scene was created while the first still existed, so their addresses differ
        // and comparing them proves the switch.
        EXPECT_NE(loading(), first);
        EXPECT_TRUE(dialogs().empty());
        EXPECT_EQ(tableRequests(), 0);

        // Now the new scene's own status request is answered: it asks for the tables once, or
        // shows the one dialog if no server answered.
        frame();
        if (answered) {
            EXPECT_TRUE(dialogs().empty());
            EXPECT_EQ(tableRequests(), 1);
        } else {
            ASSERT_EQ(dialogs().size(), 1u);
            EXPECT_EQ(dialogText(dialogs()[0]), QvFixedStringUtil::getString("Error_Login_Text"));
            EXPECT_EQ(tableRequests(), 0);
        }
    }
}

struct stFailureCase {
    const char* name;
    const char* session;
    const char* endpoint;  // scripted to fail; null: nothing scripted
    const char* answers;
    // The dialog shown first: the retry dialog, the request layer's
    // disconnection dialog (its button reloads), or a refusal's dialog
    // whose button gives the retry dialog; the retry dialog saying the store
    // gave no login.
    enum { kRetry, kDisconnection, kRefusal, kNoStoreLogin } first;
};

TEST_F(QvLoadingSceneTest, AFailedStepShowsTheRetryDialogOnceAndItsButtonStartsOver) {
    const stFailureCase cases[] = {
        {"login without the channel", "", nullptr, nullptr, stFailureCase::kNoStoreLogin},
        {"user data of the wrong shape", "S1", "get_user_data.php", R"([{"json":[]}])", stFailureCase::kRetry},
        {"refused user data", "S1", "get_user_data.php", R"([{"json":{"error":-1}}])", stFailureCase::kRefusal},
        {"no user data", "S1", "get_user_data.php",
         R"([{"status":500},{"status":500},{"status":500},{"status":500},{"status":500},{"status":500}])",
         stFailureCase::kDisconnection},
        {"world data of the wrong shape", "S1", "get_world_data.php", R"([{"json":{"error":0}}])",
         stFailureCase::kRetry},
        {"refused world data", "S1", "get_world_data.php", R"([{"json":{"error":-1}}])", stFailureCase::kRefusal},
        {"broken tables", "S1", "get_const_table_ver.php", R"([{"json":{"error":0,"table":"x"}}])",
         stFailureCase::kRetry},
    };
    for (const stFailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Director::get()->reset();
        eng::Director::get()->setWinSize(eng::Size(1280, 800));
        QvSharedInstanceManager::reset();
        ASSERT_TRUE(server.reset());
        if (c.endpoint != nullptr) {
            ASSERT_TRUE(server.script(c.endpoint, c.answers));
        }
        start(false, c.session);
        frames_(4);
        QvLoadingScene* first = loading();
        std::vector<QvDialog*> open = dialogs();
        ASSERT_EQ(open.size(), 1u);
        // A refusal shows its own dialog first. Only when that is closed may the retry dialog
        // follow, so it is fetched again after two frames.
        if (c.first == stFailureCase::kRefusal) {
            tap(open[0]->getOKButton());
            frames_(2);
            open = dialogs();
            ASSERT_EQ(open.size(), 1u);
        }
        EXPECT_EQ(dialogText(open[0]),
                  c.first == stFailureCase::kDisconnection  ? QvTableUtil::getString("Error_Disconnection_Text")
                  : c.first == stFailureCase::kNoStoreLogin ? QvFixedStringUtil::getString("Error_Store_Login_Text")
                                                            : QvFixedStringUtil::getString("Error_Login_Text"));
        // 130 frames are about 2.17 s, more than the 2 s minimum. The end of the timer must
        // neither lead home after a failed step nor open a second dialog.
        frames_(130);
        EXPECT_FALSE(atHome());
        EXPECT_EQ(dialogs().size(), 1u);

        const std::vector<std::string> before = endpoints();
        // Counted before the tap, so that exactly one further status check shows that the new
        // scene began from the start.
        const size_t statusChecks = std::count(before.begin(), before.end(), "get_server_stat.php");
        ASSERT_NE(open[0]->getOKButton(), nullptr);
        tap(open[0]->getOKButton());
        frames_(2);
        ASSERT_NE(loading(), nullptr);
        EXPECT_NE(loading(), first);
        EXPECT_FALSE(loading()->isStartUpMode());
        const std::vector<std::string> sent = endpoints();
        EXPECT_EQ(static_cast<size_t>(std::count(sent.begin(), sent.end(), "get_server_stat.php")), statusChecks + 1);
    }
}

}  // namespace
