// The scene manager against the local game server, on the manual clock: the
// back key, the idle time-out, the session refresh, background and foreground.

#include "scenes/flow/QvSceneManager.h"

#include "core/QvCoreNotifications.h"
#include "core/QvSharedInstanceManager.h"
#include "core/net/QvServerConfig.h"
#include "core/state/QvGameData.h"
#include "devserver/testing/QvDevServer.h"
#include "engine/app/EngDirector.h"
#include "engine/app/EngPlatform.h"
#include "engine/base/EngMainQueue.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/io/EngHttpClient.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvVelkLogic.h"
#include "platform/bridge/QvJavaCall.h"
#include "progress/tutorial/QvTutorialController.h"
#include "scenes/combat/QvCombatScene.h"
#include "scenes/flow/QvScene.h"
#include "scenes/flow/QvSceneNotifications.h"
#include "scenes/home/QvMainScene.h"
#include "scenes/loading/QvLoadingScene.h"
#include "scenes/testing/QvSceneTestSupport.h"
#include "ui/dialogs/QvDCText.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// A controller with no behaviour whose scene type is the template argument, so that genericScene
// can build a QvScene of any kind the back key tells apart.
template <ESceneType Type>
class KindController : public QvISceneController {
public:
    ENG_CREATE_FUNC(KindController)
    KindController() : QvISceneController(false, Type) {}
    bool init() { return true; }
};

// Counts the touches that reach it after the manager.
class TouchCounter : public eng::TouchDelegate {
public:
    bool touchBegan(eng::Touch*, eng::Event*) override {
        ++began;
        // Claims the touch, as a button would, to show that the manager ahead of it has left the
        // touch unclaimed.
        return true;
    }
    int began = 0;
};

class QvSceneManagerTest : public qvtest::SceneServerTest {
protected:
    void SetUp() override {
        qvtest::SceneServerTest::SetUp();
        // The idle text holds {mm} twice so that the tests can see that only the first one is
        // replaced.
        loadTables({qvtest::tableElement("global", R"([{"type":0,"time_afk":300}])"),
                    qvtest::tableElement("string", R"([{"sid":"Dialog_Text_Quit_Game","en":"Quit?"},)"
                                                   R"({"sid":"Dialog_Title_Quit_Game","en":"Quit"},)"
                                                   R"({"sid":"Error_AFK_Text","en":"Idle {mm} min {mm}"},)"
                                                   R"({"sid":"Error_AFK_Title","en":"Idle"}])")});
        // Records each Java call as its method name, with arguments in brackets if it has any:
        // "wakeLockOff", but "onGameExit(false)". The class name is left out.
        qvjava::callObserver() = [this](const char*, const char* method, const std::string& args) {
            javaCalls.push_back(args.empty() ? method : std::string(method) + "(" + args + ")");
        };
    }
    void TearDown() override {
        // The observer captures the fixture, so it is cleared before the fixture goes away.
        qvjava::callObserver() = nullptr;
        qvtest::SceneServerTest::TearDown();
    }

    QvSceneManager* manager() { return QvSharedInstanceManager::sharedInstance()->sceneManager; }

    // One frame between answers: what it sends has reached the server after it.
    static void frame(float dt = 1.0f / 60) {
        waitForAnswers();
        step(dt);
        waitForAnswers();
    }
    // Whole seconds of frames.
    static void advance(int seconds) {
        // Steps of one second put a time-out on an exact step: after advance(299) a 300 s
        // countdown is still running, and one more step ends it. They also let answers arrive
        // between the ticks.
        for (int i = 0; i < seconds; ++i) {
            frame(1.0f);
        }
    }
    void run(eng::Scene* scene) {
        ASSERT_NE(scene, nullptr);
        // The new scene runs only from the next frame on, so callers may read the running scene
        // once the frames below are done.
        eng::Director::get()->replaceScene(scene);
        frame();
        frame();
    }
    // A plain scene holding the UI root, as a stand-in for a screen of its own.
    static eng::Scene* plainScene(eng::Node* layer, bool tagged) {
        eng::Scene* scene = eng::Scene::create();
        if (layer != nullptr) {
            // With tag -1 the layer is there but cannot be found under tag 0, which is how the
            // back key looks for it.
            scene->addChild(layer, 0, tagged ? 0 : -1);
        }
        QvUIManager::attachUINode(scene);
        return scene;
    }
    template <ESceneType Type>
    static eng::Scene* genericScene() {
        QvScene* layer = nullptr;
        eng::Scene* scene = QvScene::createScene<KindController<Type>>(Type, layer);
        QvUIManager::attachUINode(scene);
        return scene;
    }
    // Gives an empty string for a dialog without text contents or label, so a comparison fails
    // without a crash.
    static std::string text(QvDialog* dialog) {
        auto* contents = dynamic_cast<QvDCText*>(dialog->getDialogContents());
        return contents != nullptr && contents->getTextLabel() != nullptr ? contents->getTextLabel()->getString() : "";
    }
    // Null when the running scene is empty or its first child is something else, so it also serves
    // as the check for having reached the loading scene.
    static QvLoadingScene* loadingScene() {
        eng::Scene* scene = eng::Director::get()->getRunningScene();
        return scene != nullptr && !scene->getChildren().empty()
                   ? dynamic_cast<QvLoadingScene*>(scene->getChildren().front())
                   : nullptr;
    }
    void touch() {
        touches()->touchBegan(7, 5.0f, 5.0f);
        touches()->touchEnded(7, 5.0f, 5.0f);
    }
    void openHome() {
        // An empty scene stands in for home; the notification alone arms both timers. It is posted
        // after the frame, so the countdowns start at zero when this returns.
        eng::Director::get()->replaceScene(plainScene(nullptr, false));
        frame();
        eng::NotificationCenter::get()->postNotification(QvSceneNotifications::kOnMainSceneOpne);
    }

    std::vector<std::string> javaCalls;
};

// ---- back key

struct stBackKeyCase {
    const char* name;
    // A function and not a scene, so that each case builds its scene only when its turn comes.
    eng::Scene* (*scene)();
    bool tutorial;
    bool dialogOpen;
    const char* outcome;  // "dialog", "quit question", "exit combat", "loading" or "nothing"
};

TEST_F(QvSceneManagerTest, TheBackKeyGoesToTheTopDialogElseToWhatTheScreenDoes) {
    eng::FileUtils::get()->setAssetRoot(QV_PACKAGED_DIR);
    // Fills every controller slot with a plain object, so that the home scene can be built without
    // its real controllers. The table is emptied again at the end.
    QvMainScene::setControllerTable(std::vector<QvMainScene::ControllerSlot>(
        QvMainScene::kControllerCount,
        {"none", []() -> eng::Object* { return (new eng::Object())->autorelease(); }, nullptr}));
    const auto home = [] { return QvMainScene::createScene(); };
    const auto combat = [] { return QvCombatScene::createScene(); };
    const auto loading = [] { return QvLoadingScene::createScene(false); };
    // The layer is left untagged, so the key finds no screen to act for.
    const auto findEnemy = [] { return plainScene(eng::Layer::create(), false); };
    const stBackKeyCase cases[] = {
        {"home", home, false, false, "quit question"},
        {"home with a dialog", home, false, true, "dialog"},
        {"combat", combat, false, false, "exit combat"},
        {"combat in the tutorial", combat, true, false, "nothing"},
        {"combat with a dialog", combat, false, true, "dialog"},
        {"replay loading", genericScene<eSceneType_ReplayLoading>, false, false, "nothing"},
        {"replay", genericScene<eSceneType_Replay>, false, false, "loading"},
        {"visit loading", genericScene<eSceneType_VisitLoading>, false, false, "nothing"},
        {"visit", genericScene<eSceneType_Visit>, false, false, "loading"},
        {"visit with a dialog", genericScene<eSceneType_Visit>, false, true, "dialog"},
        {"return-mode loading", loading, false, false, "nothing"},
        {"find enemy", findEnemy, false, false, "nothing"},
    };
    for (const stBackKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        QvSharedInstanceManager::sharedInstance()->tutorialController->setInTutorial(c.tutorial);
        run(c.scene());
        // Held, so that a scene replacing it cannot take its address.
        eng::RefPtr<eng::Scene> before(eng::Director::get()->getRunningScene());
        // Dialogs are counted from here, so any that the scene itself has opened do not disturb
        // the outcome.
        const size_t opened = openDialogs().size();
        // Two are opened so that closing the top one differs from closing both: one more than
        // before must remain, and it must read "below".
        if (c.dialogOpen) {
            QvUIManager::ShowTextDialog("below", "");
            QvUIManager::ShowTextDialog("top", "");
        }
        qvtest::NotificationRecorder recorder({QvSceneNotifications::kOnClick_ExitCombat});
        eng::Director::get()->getKeypadDispatcher()->dispatchBackClicked();
        frame();
        std::string outcome = "nothing";
        const std::vector<QvDialog*> open = openDialogs();
        // The scene is checked first, since a change of scene settles the outcome whatever dialogs
        // are open by then.
        if (eng::Director::get()->getRunningScene() != before.get()) {
            outcome = loadingScene() != nullptr && !loadingScene()->isStartUpMode() ? "loading" : "another scene";
        } else if (!recorder.posted.empty()) {
            outcome = "exit combat";
        } else if (c.dialogOpen && open.size() == opened + 1 && text(open.back()) == "below") {
            outcome = "dialog";
        } else if (open.size() == opened + 1 && text(open.back()) == "Quit?") {
            outcome = "quit question";
        } else if (open.size() != opened + (c.dialogOpen ? 2 : 0)) {
            // With dialogOpen set, opened + 2 means that nothing changed. Any other count is named
            // here so that it cannot pass as "nothing".
            outcome = "dialogs changed";
        }
        EXPECT_EQ(outcome, c.outcome);
    }
    // The tutorial controller is shared, so the flag is put back for whatever runs next.
    QvSharedInstanceManager::sharedInstance()->tutorialController->setInTutorial(false);
    QvMainScene::setControllerTable({});
}

TEST_F(QvSceneManagerTest, YesToTheQuitLogsOutOnceAndEndsTheGameWhateverTheAnswer) {
    // A good answer, a server error and a dropped connection: the three ways a request can end,
    // all of which must quit the game.
    for (const char* answers : {R"([{"json":{"error":0}}])", R"([{"status":500}])", R"([{"drop":true}])"}) {
        SCOPED_TRACE(answers);
        ASSERT_TRUE(server.script(QvSceneManager::kLogoutEndpoint, answers));
        // Each call returns the requests since the last one, so this throws away what came before
        // the quit.
        requests();
        javaCalls.clear();
        qvtest::NotificationRecorder recorder({QvCoreNotifications::kOnServerDisconnected});
        eng::Scene* before = eng::Director::get()->getRunningScene();
        manager()->_onConfirmQuitGame(nullptr);
        frame();
        frame();
        // A single entry, also after the 500 and the drop, shows that the logout is not tried
        // again.
        EXPECT_EQ(requests(), std::vector<std::string>{"logout.php session=S1"});
        EXPECT_EQ(javaCalls, std::vector<std::string>{"onGameExit(false)"});
        // The usual signs of a failed request, a disconnect notice, a new scene or a dialog, must
        // be missing because the logout turned off the reload on error.
        EXPECT_TRUE(recorder.posted.empty());
        EXPECT_EQ(eng::Director::get()->getRunningScene(), before);
        EXPECT_TRUE(openDialogs().empty());
    }
}

// ---- idle time-out

TEST_F(QvSceneManagerTest, TheIdleDialogTellsTheMinutesAndReleasesTheWakeLock) {
    for (const auto& [seconds, shown] :
         {std::pair<float, const char*>{300.0f, "Idle 5 min {mm}"}, {90.0f, "Idle 1 min {mm}"}}) {
        SCOPED_TRACE(seconds);
        // Set before home opens, because the time is read when the countdown is armed.
        manager()->setAFKTime(seconds);
        openHome();
        javaCalls.clear();
        // Stops one second short, 299 or 89, to show that the dialog does not come early.
        advance(static_cast<int>(seconds) - 1);
        EXPECT_TRUE(openDialogs().empty());
        EXPECT_FALSE(manager()->getInAFK());
        advance(1);
        ASSERT_EQ(openDialogs().size(), 1u);
        EXPECT_EQ(text(openDialogs()[0]), shown);
        EXPECT_TRUE(manager()->getInAFK());
        EXPECT_EQ(javaCalls, std::vector<std::string>{"wakeLockOff"});
        // Answering clears the idle state, so the second pass starts awake.
        openDialogs()[0]->onOKButton(nullptr);
        frame();
    }
}

TEST_F(QvSceneManagerTest, EveryTouchRestartsTheCountdownAndStillReachesTheScene) {
    TouchCounter scene;
    // Priority 0 comes after the manager's, and the counter claims its touches, so it stands for
    // an ordinary button.
    touches()->addTargetedDelegate(&scene, 0, true);
    openHome();
    advance(200);
    touch();
    EXPECT_EQ(scene.began, 1);
    // The touch at 200 s moves the time-out from 300 to 500: at 499 s nothing is open, at 500 s
    // the dialog is.
    advance(299);
    EXPECT_TRUE(openDialogs().empty());
    advance(1);
    EXPECT_EQ(openDialogs().size(), 1u);
    // A touch beside the idle dialog starts a countdown of its own: staying
    // idle again brings a second dialog over the first.
    touch();
    advance(300);
    EXPECT_EQ(openDialogs().size(), 2u);
    // The counter lives on the stack, so the dispatcher must let go of it before the test returns.
    touches()->removeDelegate(&scene);
}

TEST_F(QvSceneManagerTest, InTheTutorialTheTimeOutOnlyStartsOver) {
    QvSharedInstanceManager::sharedInstance()->tutorialController->setInTutorial(true);
    openHome();
    javaCalls.clear();
    // Three time-outs of 300 s pass, and each one only arms the next.
    advance(900);
    EXPECT_TRUE(openDialogs().empty());
    EXPECT_FALSE(manager()->getInAFK());
    EXPECT_TRUE(manager()->isAFKTimerArmed());
    EXPECT_TRUE(javaCalls.empty());
    QvSharedInstanceManager::sharedInstance()->tutorialController->setInTutorial(false);
    // The countdown armed at 900 s is still running, so the first dialog comes at 1200 s without a
    // touch or a new opening.
    advance(300);
    EXPECT_EQ(openDialogs().size(), 1u);
}

TEST_F(QvSceneManagerTest, ConfirmingOrClosingTheIdleDialogWakesAndRefreshesAtOnce) {
    // Both buttons are wired to the same handler, so both passes expect the same result.
    for (const bool byClose : {false, true}) {
        SCOPED_TRACE(byClose ? "close button" : "OK");
        openHome();
        advance(300);
        ASSERT_EQ(openDialogs().size(), 1u);
        // Drops the refreshes sent by the timer at 120 and 240 s.
        requests();
        javaCalls.clear();
        QvDialog* dialog = openDialogs()[0];
        byClose ? dialog->onCloseButton(nullptr) : dialog->onOKButton(nullptr);
        frame();
        EXPECT_FALSE(manager()->getInAFK());
        EXPECT_EQ(javaCalls, std::vector<std::string>{"wakeLockOn"});
        // In the first pass the timer's next tick is at 360 s, so this request at 300 s can only
        // come from the answer to the dialog.
        EXPECT_EQ(requests(), std::vector<std::string>{"session_refresh.php session_id=S1"});
        EXPECT_TRUE(openDialogs().empty());
        // The new countdown runs from the answer: silent for 299 s, then a dialog again.
        advance(299);
        EXPECT_TRUE(openDialogs().empty());
        advance(1);
        EXPECT_EQ(openDialogs().size(), 1u);
        openDialogs()[0]->onOKButton(nullptr);
        frame();
    }
}

// ---- session refresh

TEST_F(QvSceneManagerTest, TheSessionIsRefreshedEvery120sButNotWhileIdleOrWithoutSession) {
    // Long enough that the idle time-out stays out of the way of the first refreshes.
    manager()->setAFKTime(1000);
    openHome();
    requests();
    advance(119);
    EXPECT_TRUE(requests().empty());
    advance(1);
    EXPECT_EQ(requests(), std::vector<std::string>{"session_refresh.php session_id=S1"});
    advance(120);
    EXPECT_EQ(requests(), std::vector<std::string>{"session_refresh.php session_id=S1"});
    // A second opening keeps the phase.
    advance(60);
    eng::NotificationCenter::get()->postNotification(QvSceneNotifications::kOnMainSceneOpne);
    advance(60);
    // The second opening came at 300 s. One request by 360 s means that the timer kept its phase;
    // had it started over, the first would be due at 420 s.
    EXPECT_EQ(requests().size(), 1u);

    // The tick at 480 s finds no session and must send nothing.
    gameData()->session.clear();
    advance(120);
    EXPECT_TRUE(requests().empty());
    gameData()->session = "S1";
    advance(300 + 1000 - 480);  // the idle time-out, 1000 s after the second opening
    ASSERT_TRUE(manager()->getInAFK());
    requests();
    // Three ticks, at 1320, 1440 and 1560 s, fall into the idle time and are all skipped.
    advance(360);
    EXPECT_TRUE(requests().empty());
    EXPECT_TRUE(manager()->isRefreshTimerArmed());
}

TEST_F(QvSceneManagerTest, ARefreshErrorShowsItThenReturnsToTheBaseEvenFromABattle) {
    run(QvCombatScene::createScene());
    ASSERT_TRUE(server.script(QvSceneManager::kRefreshEndpoint, R"([{"json":{"error":-1}}])"));
    eng::Scene* battle = eng::Director::get()->getRunningScene();
    manager()->_doRefreshSession();
    // Waits without stepping a frame, to catch the moment when the error is shown but the battle
    // is still the running scene.
    waitForAnswers();
    // The answer re-armed the timer and showed the error on the battle's root.
    EXPECT_TRUE(manager()->isRefreshTimerArmed());
    EXPECT_EQ(eng::Director::get()->getRunningScene(), battle);
    EXPECT_EQ(openDialogs().size(), 1u);
    // This frame carries out the replacement that the answer asked for.
    frame();
    ASSERT_NE(loadingScene(), nullptr);
    EXPECT_FALSE(loadingScene()->isStartUpMode());
}

TEST_F(QvSceneManagerTest, ARefreshThatFailsTellsOfTheLostConnectionThenReloadsCleared) {
    ASSERT_TRUE(server.script(QvSceneManager::kRefreshEndpoint, R"([{"status":500}])"));
    QvTutorialController* tutorial = QvSharedInstanceManager::sharedInstance()->tutorialController;
    // Holds what happened in order, with the restart count at each point. A count of 0 at the
    // disconnect notice and 1 later shows that the notice came before the reload.
    std::vector<std::string> order;
    eng::NotificationCenter::get()->addObserver(
        tutorial, QvCoreNotifications::kOnServerDisconnected, [&](eng::Object*) {
            order.push_back("disconnected, restarts " + std::to_string(tutorial->getRestartCount()));
        });
    manager()->_doRefreshSession();
    frame();
    order.push_back("then restarts " + std::to_string(tutorial->getRestartCount()));
    // The observer captures local variables, so it may not outlive the test.
    eng::NotificationCenter::get()->removeAllObservers(tutorial);
    EXPECT_EQ(order, (std::vector<std::string>{"disconnected, restarts 0", "then restarts 1"}));
    EXPECT_TRUE(manager()->isRefreshTimerArmed());
    frame();
    EXPECT_NE(loadingScene(), nullptr);
}

// ---- background and foreground

TEST_F(QvSceneManagerTest, TimeAwayReachesARunningBattle) {
    QvCombatSystem* combat = QvVelkLogic::getInstance()->getCombatSystem();
    struct {
        const char* name;
        bool inCombat;
        double away;  // seconds the clock moves while away
        // The manager works out 40 s in the last case too, but without a battle the combat system
        // must not add them.
        int added;
    } cases[] = {{"battle", true, 40, 40}, {"clock gone back", true, -30, 0}, {"no battle", false, 40, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The state is set anew for each case. The second expects 0 right after the first left 40,
        // so it needs onCombatStart to clear the count.
        if (c.inCombat) {
            combat->onCombatStart();
        } else {
            combat->onCombatEnd();
        }
        // Starts each case from the same time, so that only the move below makes the difference.
        setServerNow(1700000000);
        requests();
        javaCalls.clear();
        eng::NotificationCenter::get()->postNotification(eng::kEventComeToBackground);
        advanceSeconds(c.away);
        eng::NotificationCenter::get()->postNotification(eng::kEventComeToForeground);
        frame();
        EXPECT_EQ(combat->getElapsedBackgroundTime(), c.added);
        EXPECT_EQ(javaCalls, (std::vector<std::string>{"wakeLockOff", "wakeLockOn"}));
        // Coming back refreshes once, with or without a battle, since the player is not idle.
        EXPECT_EQ(requests(), std::vector<std::string>{"session_refresh.php session_id=S1"});
    }
    // The combat system is shared, so it is left without a battle.
    combat->onCombatEnd();
}

TEST_F(QvSceneManagerTest, BackFromTheBackgroundWhileIdleOnlyAsksForTheWakeLock) {
    openHome();
    advance(300);
    ASSERT_TRUE(manager()->getInAFK());
    requests();
    javaCalls.clear();
    eng::NotificationCenter::get()->postNotification(eng::kEventComeToBackground);
    eng::NotificationCenter::get()->postNotification(eng::kEventComeToForeground);
    frame();
    // The wake lock is taken back although the idle dialog is still open; coming to the foreground
    // does not look at the idle state for it.
    EXPECT_EQ(javaCalls, (std::vector<std::string>{"wakeLockOff", "wakeLockOn"}));
    // The refresh is held back until the dialog is answered.
    EXPECT_TRUE(requests().empty());
}

}  // namespace
