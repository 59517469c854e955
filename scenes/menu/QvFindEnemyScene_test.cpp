/*
 * Drives the search screen against a scripted server and checks what it sends, shows and switches
 * to. A test scripts an endpoint's reply, opens the search in a mode, lets the reply arrive and
 * moves the clock in small steps, then looks at the running scene, the HUD, the dialogs and the
 * game data. The fixture loads just the table rows the search reads. Because cases within a test
 * share the game data and the request log, loops clear whatever would leak into their next round.
 */
#include "scenes/menu/QvFindEnemyScene.h"

#include "core/state/QvFindEnemyInfo.h"
#include "core/state/QvGameData.h"
#include "core/text/QvTableUtil.h"
#include "engine/app/EngDirector.h"
#include "scenes/combat/QvCombatScene.h"
#include "scenes/loading/QvLoadingScene.h"
#include "scenes/testing/QvSceneTestSupport.h"
#include "ui/dialogs/QvDCText.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/widgets/QvButton.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <list>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using Mode = QvFindEnemyInfo::eFindEnemyMode;

// The smallest answer that leads to a battle: an empty "building" array already counts as a base,
// and the uid is filled in by targetAnswer.
const char* const kTarget = R"({"error": 0, "target": {"user": {"uid": %d, "gold": 10}, "building": []}})";

std::string targetAnswer(int uid) {
    // The fixed text takes about 70 characters and an int at most 11, so 128 bytes hold it with
    // the terminator.
    char text[128];
    std::snprintf(text, sizeof text, kTarget, uid);
    return text;
}

class QvFindEnemyTest : public qvtest::SceneServerTest {
protected:
    // With an empty history the first FindMatch search asks find_target.php, the endpoint the
    // tests script; a leftover uid would turn it into find_next_target.php.
    void SetUp() override {
        SceneServerTest::SetUp();
        loadSearchTables();
        gameData()->clearTargetHistory();
    }
    // The loading scene a refusal returns to loads the packaged tables.
    void loadSearchTables() {
        loadTables({qvtest::tableElement("global", R"([{"type":0,"bgm_find_match":"bgm_find"}])"),
                    qvtest::tableElement("string", R"([{"sid":"Searching_Text","en":"Searching"},)"
                                                   R"({"sid":"SinglePlay_Text","en":"To the campaign"},)"
                                                   R"({"sid":"MSG_R_BattleFail_Shield","en":"Shielded"},)"
                                                   R"({"sid":"MSG_R_BattleFail_Already","en":"Already"},)"
                                                   R"({"sid":"MSG_R_BattleFail_Online","en":"Online"},)"
                                                   R"({"sid":"MSG_R_BattleFail_Maintenance","en":"Maint"},)"
                                                   R"({"sid":"MSG_R_BattleFail_Disable","en":"Off"},)"
                                                   R"({"sid":"Dialog_Title_BattleFail","en":"No attack"}])")});
    }
    // An empty scene pushes out the one under test, and the steps let its onExit run while the
    // base fixture is still up.
    void TearDown() override {
        eng::Director::get()->replaceScene(eng::Scene::create());
        step(0.0f, 2);
        SceneServerTest::TearDown();
    }

    // Opens the search screen in a mode and lets its request go out.
    void openSearch(Mode mode, int id = 0) {
        QvGameData* data = gameData();
        // Drops what an earlier case left behind. The id serves as the cid for Revenge and as the
        // stage for SinglePlay; the other modes ignore it.
        data->clearFindEnemyInfo();
        switch (mode) {
            case QvFindEnemyInfo::eFindEnemyMode_Revenge:
                data->setFindEnemyMode_Revenge(id);
                break;
            case QvFindEnemyInfo::eFindEnemyMode_QuillCombat:
                data->setFindEnemyMode_QuillCombat("Q7");
                break;
            case QvFindEnemyInfo::eFindEnemyMode_SinglePlay:
                data->setFindEnemyMode_SinglePlay(id);
                break;
            default:
                data->setFindEnemyMode(mode);
        }
        // The mode has to be in the game data by now, since entering the scene sends the request.
        // The steps let the replacement take place.
        eng::Director::get()->replaceScene(QvFindEnemyScene::createScene());
        step(0.0f, 2);
    }
    // Null once another scene is running, so the tests use it to tell whether the search is still
    // on screen.
    static QvFindEnemyScene* searchLayer() {
        eng::Scene* running = eng::Director::get()->getRunningScene();
        return running != nullptr ? dynamic_cast<QvFindEnemyScene*>(running->getChildByTag(0)) : nullptr;
    }
    // Compares the exact type of the tag 0 layer, so a derived class does not match. The null
    // check comes first because typeid on a dereferenced null pointer throws.
    static bool onLayer(const std::type_info& type) {
        eng::Scene* running = eng::Director::get()->getRunningScene();
        eng::Node* layer = running != nullptr ? running->getChildByTag(0) : nullptr;
        return layer != nullptr && typeid(*layer) == type;
    }
    static QvHUDFindEnemy* hud() {
        for (eng::Node* child : QvUIManager::getUINode()->getChildren()) {
            if (auto* found = dynamic_cast<QvHUDFindEnemy*>(child)) {
                return found;
            }
        }
        return nullptr;
    }
    // Calls the button's handler directly, without touch events. A failed ASSERT returns from this
    // function only, and the calling test goes on.
    static void press(QvButton* button) {
        ASSERT_NE(nullptr, button);
        ASSERT_NE(nullptr, button->m_pkCallbackTarget);
        eng::Object* target = button->m_pkCallbackTarget;
        const eng::SEL_CallFuncN handler = button->m_pfnCallback;
        (target->*handler)(button);
    }
    // Answers the request in flight, then lets time pass.
    void answer(float seconds = 0.0f) {
        waitForAnswers();
        step(0.0f, 2);
        // Small steps let timers fire at about their due time. The tolerance absorbs the rounding
        // of the summed floats: 1.9 gives 19 steps of 0.1, not a 20th.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.1f) {
            step(0.1f);
        }
    }
};

TEST_F(QvFindEnemyTest, EachModeSendsItsRequestAndShowsItsText) {
    struct Case {
        Mode mode;
        int id;
        const char* request;  // empty: nothing sent
        const char* text;
    };
    // The request is compared as one string, so the order of the parameters counts: the tutorial
    // modes send target_uid before session. Revenge with cid 0 and the None mode must send
    // nothing, yet still show the HUD.
    const Case cases[] = {
        {QvFindEnemyInfo::eFindEnemyMode_FindMatch, 0, "find_target.php session=S1", "Searching"},
        {QvFindEnemyInfo::eFindEnemyMode_Revenge, 41, "revenge.php session=S1&cid=41", "Searching"},
        {QvFindEnemyInfo::eFindEnemyMode_Revenge, 0, "", "Searching"},
        {QvFindEnemyInfo::eFindEnemyMode_QuillCombat, 0, "quill_combat_find_target.php session=S1&quill_id=Q7",
         "Searching"},
        {QvFindEnemyInfo::eFindEnemyMode_Tutorial2, 0, "tutorial_find_target.php target_uid=900000001&session=S1",
         "To the campaign"},
        {QvFindEnemyInfo::eFindEnemyMode_Tutorial5, 0, "tutorial_find_target.php target_uid=900000002&session=S1",
         "To the campaign"},
        {QvFindEnemyInfo::eFindEnemyMode_SinglePlay, 7, "singleplay_find_target.php session=S1&singleplay_id=7",
         "To the campaign"},
        {QvFindEnemyInfo::eFindEnemyMode_None, 0, "", "Searching"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.request);
        for (const char* endpoint : {"find_target.php", "revenge.php", "quill_combat_find_target.php",
                                     "tutorial_find_target.php", "singleplay_find_target.php"}) {
            // All five endpoints get a reply, so a request to the wrong one is also answered and
            // shows up in the comparison below. The target has no user, which keeps the history
            // empty.
            ASSERT_TRUE(server.script(endpoint, R"([{"json": {"error": 0, "target": {"building": []}}}])"));
        }
        openSearch(c.mode, c.id);
        waitForAnswers();
        const std::vector<std::string> expected =
            *c.request ? std::vector<std::string>{c.request} : std::vector<std::string>{};
        // requests() hands over the log and empties it, so each case sees its own requests only.
        EXPECT_EQ(expected, requests());
        ASSERT_NE(nullptr, hud());
        EXPECT_EQ(c.text, hud()->getLoadingLabel()->getString());
    }
}

TEST_F(QvFindEnemyTest, TheNextSearchSendsTheHistoryNewestFirstAndKeepsEleven) {
    // uids 101, 102, ... one per search
    for (int i = 1; i <= 12; ++i) {
        ASSERT_TRUE(server.script(i == 1 ? "find_target.php" : "find_next_target.php",
                                  "[{\"json\": " + targetAnswer(100 + i) + "}]"));
        openSearch(QvFindEnemyInfo::eFindEnemyMode_FindMatch);
        // No time passes beyond the reply, so the target is applied but the 2 s switch does not
        // fire before the next search replaces the scene.
        answer();
        const std::vector<std::string> sent = requests();
        ASSERT_EQ(1u, sent.size());
        // The first search has no history. The second has one entry, so prev_history is empty. By
        // the fourth, 103 is the newest and the older 102 and 101 follow, with their comma escaped
        // as %2C.
        if (i == 1) {
            EXPECT_EQ("find_target.php session=S1", sent[0]);
        } else if (i == 2) {
            EXPECT_EQ("find_next_target.php session=S1&prev_target=101&prev_history=", sent[0]);
        } else if (i == 4) {
            EXPECT_EQ("find_next_target.php session=S1&prev_target=103&prev_history=102%2C101", sent[0]);
        }
    }
    // Twelve uids went in, 101 to 112, and the oldest, 101, has dropped out.
    const std::list<int32_t> expected = {112, 111, 110, 109, 108, 107, 106, 105, 104, 103, 102};
    EXPECT_EQ(expected, gameData()->targetHistory);
}

// Both rounds run the same search up to 1.9 s; the second then leaves by the exit button, and the
// switch must not follow it to the next scene.
TEST_F(QvFindEnemyTest, ATargetBaseSwitchesToTheBattleAfterTwoSecondsUnlessTheSearchIsLeft) {
    for (bool leave : {false, true}) {
        SCOPED_TRACE(leave);
        ASSERT_TRUE(server.script("find_target.php", "[{\"json\": " + targetAnswer(5) + "}]"));
        openSearch(QvFindEnemyInfo::eFindEnemyMode_FindMatch);
        answer(1.9f);
        EXPECT_NE(nullptr, searchLayer());
        // The target is applied when the reply arrives, not when the scene switches.
        EXPECT_EQ(5, gameData()->getTargetUserID());
        if (leave) {
            press(hud()->getExitButton());
            step(0.0f, 2);
            EXPECT_EQ(nullptr, searchLayer());
        }
        // This carries the clock past the 2 s delay; the steps without time then let the new scene
        // come up.
        step(0.1f, 2);
        step(0.0f, 2);
        EXPECT_EQ(!leave, onLayer(typeid(QvCombatScene)));
        // Uid 5 is in the history now and would send the second round to find_next_target.php,
        // which has no scripted reply.
        gameData()->clearTargetHistory();
        requests();
    }
}

TEST_F(QvFindEnemyTest, RefusalsApplyNothingShowTheirTextWithoutCloseAndOKGoesHome) {
    const struct {
        int error;
        const char* text;
    } cases[] = {{-88, "Shielded"}, {-89, "Already"}, {-90, "Online"}, {-113, "Maint"}, {-114, "Off"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        loadSearchTables();
        // The refusal carries a complete target on purpose: if it were applied, uid 9 would be in
        // the history and the 2.5 s below would be enough to reach the combat scene.
        const std::string refusal =
            "{\"error\": " + std::to_string(c.error) + ", \"target\": {\"user\": {\"uid\": 9}, \"building\": []}}";
        ASSERT_TRUE(server.script("find_target.php", "[{\"json\": " + refusal + "}]"));
        openSearch(QvFindEnemyInfo::eFindEnemyMode_FindMatch);
        answer(2.5f);
        // A refusal with a text of its own waits on the search screen; only the OK button further
        // down leaves it.
        EXPECT_NE(nullptr, searchLayer());
        EXPECT_TRUE(gameData()->targetHistory.empty());
        const std::vector<QvDialog*> dialogs = openDialogs();
        ASSERT_EQ(1u, dialogs.size());
        auto* text = dynamic_cast<QvDCText*>(dialogs[0]->getDialogContents());
        ASSERT_NE(nullptr, text);
        EXPECT_EQ(c.text, text->getTextLabel()->getString());
        ASSERT_NE(nullptr, dialogs[0]->getTitleLabel());
        EXPECT_EQ("No attack", dialogs[0]->getTitleLabel()->getString());
        EXPECT_FALSE(dialogs[0]->getCloseButton()->isVisible());
        press(dialogs[0]->getOKButton());
        step(0.0f, 2);
        EXPECT_EQ(nullptr, searchLayer());
        EXPECT_FALSE(onLayer(typeid(QvCombatScene)));
        // The loading scene settles before the next case's tables.
        for (int i = 0; i < 20; ++i) {
            waitForAnswers();
            step(0.1f);
        }
        // Takes the loading scene off, so that the next case starts from an empty scene, and then
        // discards the requests logged meanwhile.
        eng::Director::get()->replaceScene(eng::Scene::create());
        step(0.0f, 2);
        requests();
    }
}

TEST_F(QvFindEnemyTest, AnAnswerWithoutATargetBaseOrAnIntegerErrorGoesHome) {
    const struct {
        Mode mode;
        const char* endpoint;
        const char* body;
    } cases[] = {
        {QvFindEnemyInfo::eFindEnemyMode_FindMatch, "find_target.php", R"({"error": 0})"},
        {QvFindEnemyInfo::eFindEnemyMode_FindMatch, "find_target.php",
         R"({"error": 0, "target": {"user": {"uid": 3}}})"},
        {QvFindEnemyInfo::eFindEnemyMode_FindMatch, "find_target.php", R"({"error": 0, "target": {"building": {}}})"},
        {QvFindEnemyInfo::eFindEnemyMode_FindMatch, "find_target.php", R"({"result": "busy"})"},
        {QvFindEnemyInfo::eFindEnemyMode_FindMatch, "find_target.php", R"({"error": "0", "target": {"building": []}})"},
        {QvFindEnemyInfo::eFindEnemyMode_Tutorial2, "tutorial_find_target.php", R"({"result": "busy"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        ASSERT_TRUE(server.script(c.endpoint, std::string("[{\"json\": ") + c.body + "}]"));
        openSearch(c.mode);
        // 2.5 s is longer than the switch delay, so a switch armed by such an answer would have
        // brought up the combat scene by now.
        answer(2.5f);
        // Going home shows as two facts together: the search layer is gone and the combat layer
        // has not taken its place.
        EXPECT_EQ(nullptr, searchLayer());
        EXPECT_FALSE(onLayer(typeid(QvCombatScene)));
        requests();
    }
}

}  // namespace
