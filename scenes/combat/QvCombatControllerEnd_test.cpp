/*
 * Plays battles to their end against a scripted server and checks which request goes out, when,
 * and what the player sees next. begin sets the find-enemy mode and creates the controller; a test
 * then spends troops on the combat score, ends the battle or retreats, and moves time on with
 * pass. endRequests returns what was logged since the last read, so reading also empties the log.
 * Tests with several rounds uninit the controller, swap in an empty scene and drain the log before
 * the next begin, because the logic singleton and the game data outlive a round.
 */
#include "core/state/QvFindEnemyInfo.h"
#include "core/state/QvGameData.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/combat/QvCombatHQ.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/units/QvCharacterManager.h"
#include "scenes/combat/QvCombatController.h"
#include "scenes/combat/QvDCCombatResult.h"
#include "scenes/flow/QvSceneNotifications.h"
#include "scenes/loading/QvLoadingScene.h"
#include "scenes/testing/QvSceneTestSupport.h"
#include "ui/dialogs/QvDCText.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvSystemMessage.h"
#include "ui/dialogs/QvUINotifications.h"
#include "ui/widgets/QvButton.h"
#include "world/map/QvWorldNotifications.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <string>
#include <typeinfo>
#include <vector>

namespace {

using Mode = QvFindEnemyInfo::eFindEnemyMode;

class QvCombatEndTest : public qvtest::SceneServerTest {
protected:
    void SetUp() override {
        SceneServerTest::SetUp();
        // The tables hold what the assertions read back: both {num} marks in the error text are
        // filled, so error -7 shows as "Failed -7 [-7]", and stage 3 is the one campaign row,
        // worth 20 gems.
        loadTables({qvtest::tableElement("global", R"([{"type":0,"time_battle_ready":30,"time_battle":180}])"),
                    qvtest::tableElement("string", R"([{"sid":"Error_TimeOut_Text","en":"Failed {num} [{num}]"},)"
                                                   R"({"sid":"Error_TimeOut_Title","en":"Oops"},)"
                                                   R"({"sid":"MSG_W_SinglePlay_Done","en":"Gems {num}"}])"),
                    qvtest::tableElement("singleplay", R"([{"singleplay_id":3,"gem":20,"is_boss":0}])")});
        rapidjson::Document target;
        target.Parse(R"({"uid": 1001, "nick": "Bo"})");
        gameData()->updateTargetUserInfoFromJSON(target);
        // Both observers capture this, so they are registered under sink and taken off again in
        // TearDown before the fixture goes.
        eng::NotificationCenter::get()->addObserver(
            &sink, QvUINotifications::kOnStringSystemMessage, [this](eng::Object* payload) {
                if (auto* m = dynamic_cast<MSG_onStringSystemMessage*>(payload)) {
                    texts.push_back(m->gettext());
                }
            });
        eng::NotificationCenter::get()->addObserver(
            &sink, QvSceneNotifications::kOnChangeTutorialStepEX, [this](eng::Object* payload) {
                if (auto* m = dynamic_cast<MSG_onChangeTutorialStepEX*>(payload)) {
                    tutorial.push_back(m->getstrEx());
                }
            });
    }
    void TearDown() override {
        eng::NotificationCenter::get()->removeAllObservers(&sink);
        if (controller) {
            controller->uninit();
            controller = nullptr;
        }
        // An empty scene replaces whatever the test left running, and the zero-length steps let
        // the switch happen without moving battle time on.
        eng::Director::get()->replaceScene(eng::Scene::create());
        step(0.0f, 2);
        gameData()->setTutorialStep(-1);
        SceneServerTest::TearDown();
    }

    // Mode and tutorial step go into the game data before create, since the controller gets
    // neither as an argument. Single play has its own setter because it also needs a stage, here
    // 3.
    void begin(Mode mode, int tutorialStep = -1) {
        gameData()->clearFindEnemyInfo();
        if (mode == QvFindEnemyInfo::eFindEnemyMode_SinglePlay) {
            gameData()->setFindEnemyMode_SinglePlay(3);
        } else {
            gameData()->setFindEnemyMode(mode);
        }
        gameData()->setTutorialStep(tutorialStep);
        controller = QvCombatController::create();
        ASSERT_TRUE(controller);
    }
    static QvCombatHQ* hq() { return QvVelkLogic::getInstance()->getCombatSystem()->getCombatHQ(); }
    // The battle's end requests the server saw, in order.
    std::vector<std::string> endRequests() {
        // Requests still in flight have to reach the log before it is read.
        waitForAnswers();
        std::vector<std::string> seen;
        for (const std::string& line : requests()) {
            for (const char* endpoint : {"combat_result.php", "combat_cancel.php", "quill_combat_result.php",
                                         "singleplay_result.php", "combat_start.php"}) {
                // Matching from position 0 with the trailing space keeps "combat_result.php" from
                // also catching "quill_combat_result.php". A line without "&expend_army", such as
                // a cancel, stays whole because find returns npos.
                if (line.compare(0, std::string(endpoint).size() + 1, std::string(endpoint) + " ") == 0) {
                    seen.push_back(line.substr(0, line.find("&expend_army")));  // the head of a result
                }
            }
        }
        return seen;
    }
    static void pass(float seconds) {
        // Adding 0.1f repeatedly drifts, so the bound is lowered by 1e-4: 2.9 seconds gives 29
        // steps, where a sum just under 2.9 would otherwise add a thirtieth.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.1f) {
            step(0.1f);
        }
    }
    // Going home passes through the loading scene, so finding it under the running scene counts as
    // having left the battle.
    static bool atHome() {
        eng::Scene* running = eng::Director::get()->getRunningScene();
        if (running == nullptr) {
            return false;
        }
        for (eng::Node* child : running->getChildren()) {
            if (dynamic_cast<QvLoadingScene*>(child) != nullptr) {
                return true;
            }
        }
        return false;
    }
    static void endBattle() { eng::NotificationCenter::get()->postNotification(qvworld::kOnEndTimeCombat); }
    // Calls the button's stored handler directly, so no touch input is needed.
    static void press(QvButton* button) {
        ASSERT_NE(nullptr, button);
        eng::Object* target = button->m_pkCallbackTarget;
        const eng::SEL_CallFuncN handler = button->m_pfnCallback;
        ASSERT_NE(nullptr, target);
        (target->*handler)(button);
    }

    eng::Object sink;  // observes the texts and the tutorial's notice
    eng::RefPtr<QvCombatController> controller;
    std::vector<std::string> texts;
    std::vector<std::string> tutorial;
};

TEST_F(QvCombatEndTest, TheResultGoesOutThreeSecondsAfterTheEndOnce) {
    begin(QvFindEnemyInfo::eFindEnemyMode_FindMatch);
    hq()->useArmy(1);
    endBattle();
    pass(2.9f);
    EXPECT_EQ(std::vector<std::string>{}, endRequests());
    pass(0.2f);
    EXPECT_EQ(std::vector<std::string>{"combat_result.php session=S1&cid=0&target=1001"}, endRequests());
    EXPECT_TRUE(controller->isResultSent());
    endBattle();
    pass(3.5f);
    EXPECT_EQ(std::vector<std::string>{}, endRequests()) << "one result per battle";
}

TEST_F(QvCombatEndTest, NothingSpentCancelsAndGoesHome) {
    struct Case {
        bool retreat;
        const char* sent;
    };
    // The end reaches its cancel through the delay and leaves cid out; a retreat cancels at once
    // and includes it, as 0 because no combat was started.
    const Case cases[] = {{false, "combat_cancel.php session=S1&target=1001"},
                          {true, "combat_cancel.php session=S1&target=1001&cid=0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.retreat);
        begin(QvFindEnemyInfo::eFindEnemyMode_FindMatch);
        if (c.retreat) {
            controller->onExitCombat(nullptr);
        } else {
            endBattle();
            pass(3.1f);
        }
        step(0.0f, 2);
        EXPECT_EQ(std::vector<std::string>{c.sent}, endRequests());
        EXPECT_TRUE(atHome());
        // The controller goes before its scene, and the last requests are awaited and thrown away
        // so that the next round doesn't count them.
        controller->uninit();
        eng::Director::get()->replaceScene(eng::Scene::create());
        step(0.0f, 2);
        waitForAnswers();
        requests();
    }
}

// The retreat comes one second into the delay, leaving the timer two more to run. The final three
// seconds carry it past its due time and show that it finds the result already sent.
TEST_F(QvCombatEndTest, ARetreatAfterDeployingSendsTheResultAtOnceAndTheLaterTimerNothing) {
    begin(QvFindEnemyInfo::eFindEnemyMode_FindMatch);
    controller->StartCombat();
    hq()->useArmy(2);
    endBattle();
    pass(1.0f);
    controller->onExitCombat(nullptr);
    // Both are in flight together, so the server may see them in either order.
    std::vector<std::string> sent = endRequests();
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ((std::vector<std::string>{"combat_result.php session=S1&cid=0&target=1001",
                                        "combat_start.php session=S1&target=1001"}),
              sent);
    pass(3.0f);
    EXPECT_EQ(std::vector<std::string>{}, endRequests());
}

// The start's answer is awaited before the retreat, so the cancel can carry cid 77 and the two
// requests have a fixed order. Once the combat has started, a retreat also leaves an end pending
// in the logic.
TEST_F(QvCombatEndTest, ARetreatAfterTheStartWithNothingSpentEndsTheLogicsCombat) {
    ASSERT_TRUE(server.script("combat_start.php", R"([{"json": {"error": 0, "cid": 77}}])"));
    begin(QvFindEnemyInfo::eFindEnemyMode_FindMatch);
    controller->StartCombat();
    waitForAnswers();
    ASSERT_FALSE(QvVelkLogic::getInstance()->isCombatEndPending());
    controller->onExitCombat(nullptr);
    EXPECT_TRUE(QvVelkLogic::getInstance()->isCombatEndPending());
    EXPECT_EQ((std::vector<std::string>{"combat_start.php session=S1&target=1001",
                                        "combat_cancel.php session=S1&target=1001&cid=77"}),
              endRequests());
}

// However the battle was left, its end is carried out as its controller goes:
// units the next scene puts in its world outlive that scene's first update.
TEST_F(QvCombatEndTest, ABattleLeftTakesItsEndAlongAndTheNextWorldKeepsItsUnits) {
    // addCharacter below needs a troop row for type 1 at level 1, which the tables from SetUp
    // lack.
    loadTables({qvtest::tableElement("global", R"([{"type":0,"time_battle_ready":30,"time_battle":180}])"),
                qvtest::tableElement("troop", R"([{"ttype":1,"tlevel":1,"hp":50,"speed":1}])")});
    struct Case {
        const char* name;
        std::function<void(QvCombatController&)> leave;
    };
    const Case cases[] = {
        {"a retreat with nothing spent", [](QvCombatController& c) { c.onExitCombat(nullptr); }},
        {"a retreat after deploying",
         [](QvCombatController& c) {
             hq()->useArmy(1);
             c.onExitCombat(nullptr);
         }},
        {"the end's result",
         [](QvCombatController&) {
             hq()->useArmy(1);
             endBattle();
             pass(3.1f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(server.script("combat_start.php", R"([{"json": {"error": 0, "cid": 77}}])"));
        begin(QvFindEnemyInfo::eFindEnemyMode_FindMatch);
        controller->StartCombat();
        waitForAnswers();
        c.leave(*controller);
        waitForAnswers();
        // uninit has to carry out the pending end here; left pending, it would fall on the unit
        // added next.
        controller->uninit();
        EXPECT_FALSE(QvVelkLogic::getInstance()->isCombatEndPending());

        QvCharacterManager* units = QvVelkLogic::getInstance()->getCharacterManager();
        // Plays the part of the next scene: the unit arrives after the old controller is done, and
        // the logic update is where a leftover end would take it away.
        ASSERT_NE(nullptr, units->addCharacter(1, 1, 10, 10, 0));
        QvVelkLogic::getInstance()->update(0.1f);
        EXPECT_EQ(1u, units->getCharacters().size());
        units->clearCharacter();
        eng::Director::get()->replaceScene(eng::Scene::create());
        step(0.0f, 2);
        waitForAnswers();
        requests();
    }
}

// Type 7 is deployed twice, which the notice reports as one group, (7,2). With no request to wait
// for, the result dialog opens straight from the end's timer.
TEST_F(QvCombatEndTest, TheTutorialEndsLocallyWithTheArmyText) {
    begin(QvFindEnemyInfo::eFindEnemyMode_Tutorial2, 4);
    hq()->useArmy(7);
    hq()->useArmy(7);
    endBattle();
    pass(3.1f);
    EXPECT_EQ(std::vector<std::string>{}, endRequests());
    EXPECT_EQ(std::vector<std::string>{"(7,2)"}, tutorial);
    const std::vector<QvDialog*> dialogs = qvtest::openDialogs();
    ASSERT_EQ(1u, dialogs.size());
    EXPECT_NE(nullptr, dynamic_cast<QvDCCombatResult*>(dialogs[0]->getDialogContents()));
}

TEST_F(QvCombatEndTest, ResultAnswers) {
    struct Case {
        const char* answer;
        bool home;          // back to the base at once
        const char* error;  // the error dialog's text, or empty
        bool close;         // the error dialog left by its close button, else by OK
    };
    // Row order matters: the second answer has wrongly shaped fields and sets no gold, so the 5
    // checked for it is what the first row stored. Error -7 gives a dialog, while an answer that
    // isn't an object, or whose error is missing or a string, leads straight home.
    const Case cases[] = {
        {R"({"error": 0, "user": {"gold": 5}, "army": [], "result": {"star": 1}})", false, "", false},
        {R"({"error": 0, "user": 7, "army": {"ttype": 1}, "social": [], "result": "x"})", false, "", false},
        {R"({"error": -7})", false, "Failed -7 [-7]", false},
        {R"({"error": -7})", false, "Failed -7 [-7]", true},
        {R"([])", true, "", false},
        {R"({"error": "0"})", true, "", false},
        {R"({"result": {}})", true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        ASSERT_TRUE(server.script("combat_result.php", std::string("[{\"json\": ") + c.answer + "}]"));
        begin(QvFindEnemyInfo::eFindEnemyMode_FindMatch);
        hq()->useArmy(1);
        controller->sendCombatResult();
        waitForAnswers();
        step(0.0f, 2);
        EXPECT_EQ(c.home, atHome());
        const std::vector<QvDialog*> dialogs = qvtest::openDialogs();
        if (!c.home) {
            ASSERT_FALSE(dialogs.empty());  // the common error handler may show its own first
            QvDialog* last = dialogs.back();
            auto* text = dynamic_cast<QvDCText*>(last->getDialogContents());
            // An empty text marks the rows that expect the result dialog.
            if (*c.error) {
                ASSERT_NE(nullptr, text);
                EXPECT_EQ(c.error, text->getTextLabel()->getString());
                press(c.close ? last->getCloseButton() : last->getOKButton());
                step(0.0f, 2);
                EXPECT_TRUE(atHome());
            } else {
                EXPECT_EQ(1u, dialogs.size());
                EXPECT_NE(nullptr, dynamic_cast<QvDCCombatResult*>(last->getDialogContents()));
                EXPECT_EQ(5, gameData()->getEgoGold());
            }
        }
        controller->uninit();
        eng::Director::get()->replaceScene(eng::Scene::create());
        step(0.0f, 2);
        waitForAnswers();
        requests();
    }
}

// Stage 8 has no table row, so it gets no campaign entry and no gem text, yet the rest of the
// answer applies: the gold becomes 9 and the result dialog opens. begin isn't used because it
// fixes the stage at 3.
TEST_F(QvCombatEndTest, AStageWithoutARowSkipsOnlyTheCampaignStep) {
    ASSERT_TRUE(server.script("singleplay_result.php",
                              R"([{"json": {"error": 0, "user": {"gold": 9}, "result": {"star": 1, "gem": 0},
                                  "singleplay": [{"singleplay_id": 8, "star": 1}]}}])"));
    gameData()->clearFindEnemyInfo();
    gameData()->setFindEnemyMode_SinglePlay(8);
    controller = QvCombatController::create();
    ASSERT_TRUE(controller);
    hq()->useArmy(1);
    controller->sendSinglePlayCombatResult();
    waitForAnswers();
    step(0.0f, 2);
    EXPECT_EQ(9, gameData()->getEgoGold());
    EXPECT_EQ(nullptr, gameData()->getSinglePlayInfo()->getSinglePlayInfo(8));
    EXPECT_TRUE(texts.empty());
    const std::vector<QvDialog*> dialogs = qvtest::openDialogs();
    ASSERT_EQ(1u, dialogs.size());
    EXPECT_NE(nullptr, dynamic_cast<QvDCCombatResult*>(dialogs[0]->getDialogContents()));
}

// The answer says gem 0, so the 20 shown comes from the stage's table row. The second round gets
// the same answer, but the game data already holds stage 3 as cleared, and no text is posted.
TEST_F(QvCombatEndTest, AFirstCampaignClearShowsTheStagesGemsOnce) {
    const char* answer = R"([{"json": {"error": 0, "singleplay": [{"singleplay_id": 3, "star": 2}],
                             "result": {"star": 2, "gem": 0}}}])";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(server.script("singleplay_result.php", answer));
        begin(QvFindEnemyInfo::eFindEnemyMode_SinglePlay);
        hq()->useArmy(1);
        hq()->setStarPoint(2);
        endBattle();
        pass(3.1f);
        waitForAnswers();
        step(0.0f, 2);
        EXPECT_EQ(round == 0 ? std::vector<std::string>{"Gems 20"} : std::vector<std::string>{}, texts);
        texts.clear();
        controller->uninit();
        eng::Director::get()->replaceScene(eng::Scene::create());
        step(0.0f, 2);
        requests();
    }
}

}  // namespace
