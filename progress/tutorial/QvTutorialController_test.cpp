// The tutorial controller against the local game server: the step it asks
// for from the stored step and the base, its answers, the delayed and the
// battle forms, restarts and the main HUD.

#include "progress/tutorial/QvTutorialController.h"

#include "base/testing/QvBaseTestSupport.h"
#include "core/testing/QvClientTestSupport.h"
#include "engine/app/EngDirector.h"
#include "engine/io/EngFileUtils.h"
#include "engine/media/EngSimpleAudioEngine.h"
#include "engine/nodes/EngLayer.h"
#include "progress/achievements/QvProgressNotifications.h"
#include "progress/steps/QvTutorialStep1.h"
#include "progress/steps/QvTutorialStep2.h"
#include "progress/tutorial/QvITutorialStep.h"
#include "scenes/combat/QvCombatController.h"
#include "scenes/flow/QvHUD.h"
#include "ui/dialogs/QvUIManager.h"
#include "world/media/QvSoundSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using TutorialStateTest = qvtest::RegistryTest;

// The flag set here marks the object's state: _inTutorial starts out false, so finding it true at
// the end shows that the same state lived through the reset and scene changes, which an equal
// pointer alone would not prove.
TEST_F(TutorialStateTest, RegistryMakesItIdleAndKeepsItAcrossScenes) {
    QvTutorialController* tutorial = QvSharedInstanceManager::sharedInstance()->tutorialController;
    ASSERT_NE(nullptr, tutorial);
    EXPECT_FALSE(tutorial->inTutorial());
    tutorial->setInTutorial(true);
    eng::Director::get()->reset();
    eng::Director::get()->runWithScene(eng::Scene::create());
    eng::Director::get()->replaceScene(eng::Scene::create());
    eng::Director::get()->mainLoop(0.0f);
    EXPECT_EQ(tutorial, QvSharedInstanceManager::sharedInstance()->tutorialController);
    EXPECT_TRUE(tutorial->inTutorial());
    eng::Director::get()->reset();
}

// Records for the account's "building" list, joined with commas by the tests. The busy ones have
// level 0 and an upgrade_start, as a first construction that is still running; the idle cannon
// shares id 4 with the busy one, so a base takes one or the other.
constexpr const char* kHall1 = R"({"bid":1,"btype":10,"blevel":1,"pos_x":20,"pos_y":20,"destroy":0})";
constexpr const char* kHall2 = R"({"bid":1,"btype":10,"blevel":2,"pos_x":20,"pos_y":20,"destroy":0})";
constexpr const char* kCamp = R"({"bid":3,"btype":70,"blevel":1,"pos_x":13,"pos_y":19,"destroy":0})";
constexpr const char* kCannonIdle = R"({"bid":4,"btype":120,"blevel":1,"pos_x":8,"pos_y":8,"destroy":0})";
constexpr const char* kCannonBusy =
    R"({"bid":4,"btype":120,"blevel":0,"pos_x":8,"pos_y":8,"destroy":0,"upgrade_start":1699999990})";
constexpr const char* kHuts = R"({"bid":5,"btype":60,"blevel":1,"pos_x":30,"pos_y":8,"destroy":0},
    {"bid":6,"btype":60,"blevel":1,"pos_x":33,"pos_y":8,"destroy":0})";
constexpr const char* kCollectorBusy =
    R"({"bid":7,"btype":40,"blevel":0,"pos_x":30,"pos_y":30,"destroy":0,"upgrade_start":1699999990})";
// Unlike the building pieces this is a whole array, because base() puts the army into the JSON
// without adding brackets.
constexpr const char* kArmyFull = R"([{"ttype":1,"tlevel":1,"cnt":20}])";

class TutorialControllerTest : public qvtest::BaseServerTest {
protected:
    void SetUp() override {
        qvtest::BaseServerTest::SetUp();
        eng::FileUtils::get()->setAssetRoot(QV_ASSETS_DIR);
        eng::Director::get()->setWinSize(eng::Size(1280, 800));
        eng::Director::get()->runWithScene(eng::Scene::create());
        eng::Director::get()->mainLoop(0.0f);
    }
    void TearDown() override {
        tutorial()->restart();
        qvtest::BaseServerTest::TearDown();
    }
    static QvTutorialController* tutorial() { return QvSharedInstanceManager::sharedInstance()->tutorialController; }
    // Builds the account JSON by plain joining, with nothing escaped: the buildings come without
    // brackets, the army with them. base(0, "") gives
    // {"user":{"tutorial":0,"nick":""},"building":[],"army":[]}. Call it before start(), which
    // goes by the stored step and the base.
    void base(int stored, const std::string& buildings, const std::string& army = "[]", const std::string& nick = "") {
        useAccount(R"({"user":{"tutorial":)" + std::to_string(stored) + R"(,"nick":")" + nick + R"("},"building":[)" +
                   buildings + R"(],"army":)" + army + "}");
    }
    // The step requests sent, with their bodies.
    std::vector<std::string> stepRequests() {
        std::vector<std::string> found;
        for (const std::string& line : sent()) {
            // A sent line is the script name, a space and the body. The prefix is 21 characters
            // with its space, so substr(21) leaves just the body, such as "session=S1&step=1".
            if (line.rfind("tutorial_step_up.php ", 0) == 0) {
                found.push_back(line.substr(21));
            }
        }
        return found;
    }
};

// start() compares the base with the stored step and asks for the step reached. It need not go one
// by one: a camp full of troops takes stored 0 straight to 4, though that base has no cannon. Step
// 9, the finished tutorial, goes out as -1, as the level-2 hall with a nick shows.
TEST_F(TutorialControllerTest, TheStartAsksForTheStepTheBaseHasReached) {
    const std::string hallCamp = std::string(kHall1) + "," + kCamp;
    struct Case {
        const char* name;
        int stored;
        std::string buildings;
        const char* army;
        const char* nick;
        // The bodies expected, in order; empty while the building that would finish the step is
        // still going up.
        std::vector<std::string> requests;
    } cases[] = {
        {"the first cannon still going up", 0, hallCamp + "," + kCannonBusy, "[]", "", {}},
        {"an idle cannon", 0, hallCamp + "," + kCannonIdle, "[]", "", {"session=S1&step=1"}},
        {"a mana collector going up", 2, hallCamp + "," + kHuts + "," + kCollectorBusy, "[]", "", {}},
        {"a level-2 hall and a nick", 5, std::string(kHall2) + "," + kCamp, "[]", "Bo", {"session=S1&step=-1"}},
        {"troops filling the camp", 0, hallCamp, kArmyFull, "", {"session=S1&step=4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        base(c.stored, c.buildings, c.army, c.nick);
        tutorial()->start();
        EXPECT_EQ(stepRequests(), c.requests);
        // start() does nothing while a tutorial runs, so each case has to stop its own before the
        // next one begins.
        tutorial()->restart();
    }
}

TEST_F(TutorialControllerTest, AStepIsMadeOnlyForAStoredStepItKnows) {
    base(0, std::string(kHall1) + "," + kCamp);
    tutorial()->start();
    EXPECT_TRUE(tutorial()->inTutorial());
    // Stored steps count from 0 and the classes from 1: stored 0 gives QvTutorialStep1, stored 1
    // gives QvTutorialStep2.
    EXPECT_NE(dynamic_cast<QvTutorialStep1*>(tutorial()->getCurStep()), nullptr);
    tutorial()->start();  // running: nothing
    EXPECT_TRUE(stepRequests().empty());
    EXPECT_NE(dynamic_cast<QvTutorialStep2*>(QvTutorialController::_createStep(1)), nullptr);
    // Both sides of the valid range 0 to 8: -1 is what a finished tutorial stores, and 9 is kDone.
    EXPECT_EQ(QvTutorialController::_createStep(-1), nullptr);
    EXPECT_EQ(QvTutorialController::_createStep(9), nullptr);

    tutorial()->restart();
    EXPECT_FALSE(tutorial()->inTutorial());
    EXPECT_EQ(tutorial()->getCurStep(), nullptr);
    EXPECT_EQ(gameData()->getTutorialStep(), 0);
    tutorial()->start();
    EXPECT_NE(dynamic_cast<QvTutorialStep1*>(tutorial()->getCurStep()), nullptr);

    gameData()->setTutorialStep(-1);
    // The stop comes first so that the stored -1 is what start() refuses; with a tutorial still
    // running it would do nothing for that reason alone.
    tutorial()->restart();
    tutorial()->start();
    EXPECT_FALSE(tutorial()->inTutorial());
}

TEST_F(TutorialControllerTest, TheLastStepSendsDoneAndItsAnswerEndsTheTutorialWithTheVillageMusic) {
    QvSharedInstanceManager::sharedInstance()->soundSystem->init();
    base(0, std::string(kHall1) + "," + kCamp);
    tutorial()->start();
    // The done handler goes by the stored step, not by the class of the running object: 8 + 1 = 9
    // is kDone, which is sent as -1.
    gameData()->setTutorialStep(8);
    eng::SimpleAudioEngine::get()->clearCallLog();
    qvtest::post(qvprogress::kOnChange_TutorialStep);
    EXPECT_EQ(tutorial()->getCurStep(), nullptr);
    // The step object is dropped with the request, but the tutorial counts as running until the
    // answer is in. Only stepRequests() stands between this check and the opposite one below, so
    // collecting the requests also lets the answer arrive.
    EXPECT_TRUE(tutorial()->inTutorial());
    EXPECT_EQ(stepRequests(), std::vector<std::string>{"session=S1&step=-1"});
    EXPECT_FALSE(tutorial()->inTutorial());
    EXPECT_EQ(gameData()->getTutorialStep(), -1);
    const std::vector<std::string>& audio = eng::SimpleAudioEngine::get()->getCallLog();
    EXPECT_NE(std::find(audio.begin(), audio.end(), "playBackgroundMusic(Sound/bgm_village.mp3, true)"), audio.end());
}

TEST_F(TutorialControllerTest, TheBattleFormCarriesTheSpentArmyAndOtherPayloadsAreIgnored) {
    base(0, std::string(kHall1) + "," + kCamp);
    tutorial()->start();
    gameData()->setTutorialStep(4);
    qvtest::post(qvprogress::kOnChangeTutorialStepEX);
    qvtest::post(qvprogress::kOnChangeTutorialStepEX, eng::Node::create());
    EXPECT_TRUE(stepRequests().empty());
    // Stored 4 becomes step 5. The army text is percent-encoded in the body: "(" is %28, "," is
    // %2C and ")" is %29.
    qvtest::post(qvprogress::kOnChangeTutorialStepEX, MSG_onChangeTutorialStepEX::create("(1,20)"));
    EXPECT_EQ(stepRequests(), std::vector<std::string>{"session=S1&step=5&expend_army=%281%2C20%29"});
}

TEST_F(TutorialControllerTest, TheDelayedDoneIsSentATenthOfASecondLater) {
    base(0, std::string(kHall1) + "," + kCamp);
    tutorial()->start();
    qvtest::post(qvprogress::kOnChange_TutorialStep_Delay);
    // Half of kDelaySeconds (0.1): nothing is sent yet and the step object stays. The second half
    // reaches 0.1 and sends the request, once.
    EXPECT_TRUE(run(0.05f, 0.05f).empty());
    EXPECT_NE(tutorial()->getCurStep(), nullptr);
    EXPECT_EQ(run(0.05f, 0.05f), std::vector<std::string>{"tutorial_step_up.php session=S1&step=1"});
    EXPECT_TRUE(run(0.5f, 0.1f).empty());
}

TEST_F(TutorialControllerTest, TheNextStepStartsWithinTheUserBeforeTheArmyOfTheSameAnswer) {
    // The idle cannon already fulfils step 1, so start() sends the request by itself and the
    // scripted answer moves on to step 2.
    base(0, std::string(kHall1) + "," + kCamp + "," + kCannonIdle);
    std::vector<std::string> order;
    eng::Object listener;
    // The listener looks at the controller at the moment the army changes. "army after step 2" can
    // be logged only if the user part of the answer was applied, and the new step made, before the
    // army part.
    eng::NotificationCenter::get()->addObserver(&listener, QvCoreNotifications::kOnChange_Army, [&](eng::Object*) {
        order.push_back(dynamic_cast<QvTutorialStep2*>(tutorial()->getCurStep()) != nullptr ? "army after step 2"
                                                                                            : "army before it");
    });
    script("tutorial_step_up.php", R"({"error":0,"user":{"tutorial":1},"army":[{"ttype":7,"tlevel":3,"cnt":5}]})");
    tutorial()->start();
    settle();
    // The handler refers to the local order list, so it must be gone before the test returns.
    eng::NotificationCenter::get()->removeAllObservers(&listener);
    EXPECT_EQ(order, std::vector<std::string>{"army after step 2"});
    EXPECT_EQ(gameData()->getTutorialStep(), 1);
}

TEST_F(TutorialControllerTest, BadOrFailedAnswersLeaveItWaitingAndAStepOutOfRangeEndsIt) {
    // The first four answers lack a numeric error 0 in an object: it is missing, a string,
    // negative, or the root is an array. No step is taken from them, so 0 stays stored and the
    // tutorial waits. The last is well formed, but 12 lies outside the known steps and ends the
    // tutorial with -1 stored.
    struct Case {
        const char* answer;
        bool running;
        int stored;
    } cases[] = {
        {R"({"user":{"tutorial":1}})", true, 0},
        {R"({"error":"0","user":{"tutorial":1}})", true, 0},
        {R"({"error":-1,"user":{"tutorial":1}})", true, 0},
        {R"([1])", true, 0},
        {R"({"error":0,"user":{"tutorial":12}})", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        base(0, std::string(kHall1) + "," + kCamp + "," + kCannonIdle);
        script("tutorial_step_up.php", c.answer);
        tutorial()->start();
        settle();
        EXPECT_EQ(tutorial()->inTutorial(), c.running);
        EXPECT_EQ(tutorial()->getCurStep(), nullptr);
        EXPECT_EQ(gameData()->getTutorialStep(), c.stored);
        tutorial()->restart();
    }
}

TEST_F(TutorialControllerTest, AHUDBuiltDuringTheTutorialHidesItsButtonsAndShowsLayersByStep) {
    base(0, std::string(kHall1) + "," + kCamp);
    tutorial()->start();
    // Set before the HUD is built, since its layers are shown or hidden by the stored step.
    gameData()->setTutorialStep(3);
    QvHUD* hud = QvUIManager::ShowHUD(QvUIManager::getUINode());
    ASSERT_NE(hud, nullptr);
    eng::Director::get()->mainLoop(0.1f);
    ASSERT_NE(hud->getMember("kWorkerLayer"), nullptr);
    EXPECT_TRUE(hud->getMember("kWorkerLayer")->isVisible());
    EXPECT_FALSE(hud->getMember("kShieldLayer")->isVisible());
    for (const char* member : {"btnShop", "btnBattle", "btnFriend", "btnClan", "btnGem"}) {
        ASSERT_NE(hud->getMember(member), nullptr) << member;
        EXPECT_FALSE(hud->getMember(member)->isVisible()) << member;
    }
    // The end shows all but the friend button.
    gameData()->setTutorialStep(8);
    qvtest::post(qvprogress::kOnChange_TutorialStep);
    // The end comes with the server's answer, not with the request, so the answer has to arrive
    // before the HUD is checked.
    settle();
    EXPECT_FALSE(tutorial()->inTutorial());
    EXPECT_TRUE(hud->getMember("btnShop")->isVisible());
    EXPECT_TRUE(hud->getMember("kShieldLayer")->isVisible());
    EXPECT_FALSE(hud->getMember("btnFriend")->isVisible());
}

}  // namespace
