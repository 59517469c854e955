// A friend battle's result answer and the platform message to the friend,
// against the local game server, the Java side the stand-in.

#include "core/state/QvGameData.h"
#include "core/state/QvSocialFriendInfo.h"
#include "engine/app/EngDirector.h"
#include "engine/nodes/EngLabel.h"
#include "logic/combat/QvCombatHQ.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvVelkLogic.h"
#include "platform/testing/QvJavaVM.h"
#include "scenes/combat/QvCombatController.h"
#include "scenes/combat/QvDCCombatResult.h"
#include "scenes/testing/QvSceneTestSupport.h"
#include "ui/dialogs/QvDialog.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

class QvQuillCombatResultTest : public qvtest::SceneServerTest {
protected:
    void SetUp() override {
        SceneServerTest::SetUp();
        // The checks below read the Java log, so without a Java environment the set-up stops here.
        ASSERT_NE(nullptr, qvtest::javaEnv());
        // Both texts hold {name} twice. The expected messages fill the first with the player's own
        // nickname, Mia, and keep the second as it stands.
        loadTables({qvtest::tableElement("global", R"([{"type":0,"time_battle_ready":30,"time_battle":180}])"),
                    qvtest::tableElement("string", R"([{"sid":"Quill_Attacked_Msg","en":"{name} won: {msg} {name}"},)"
                                                   R"({"sid":"Quill_Attacked","en":"{name} attacked {name}"}])")});
        rapidjson::Document target;
        target.Parse(R"({"uid": 1001, "nick": "Bo"})");
        gameData()->updateTargetUserInfoFromJSON(target);
        QvSocialFriendInfo* social = gameData()->getSocialFriendInfo();
        rapidjson::Document own;
        own.Parse(R"({"user_id": "Q1", "nickname": "Mia"})");
        ASSERT_TRUE(social->LoadUserInfoFromJson(own));
        rapidjson::Document friends;
        // Q7 accepts messages and Q8 blocks them; the cases choose between the two by the id in
        // the answer.
        friends.Parse(R"({"friends_info": [], "app_friends_info": [{"user_id": "Q7"},
                          {"user_id": "Q8", "message_blocked": true}]})");
        social->LoadQuillFriendsInfoFromJson(friends);
    }
    void TearDown() override {
        // Replaces the scene a test leaves behind with an empty one, and the two steps let the
        // change take place before the base class tears down.
        eng::Director::get()->replaceScene(eng::Scene::create());
        step(0.0f, 2);
        SceneServerTest::TearDown();
    }
    // The Java side's message calls since the last look.
    static std::vector<std::string> messages() {
        std::vector<std::string> found;
        std::istringstream lines(qvtest::takeJavaLog());
        for (std::string line; std::getline(lines, line);) {
            // rfind with position 0 matches at the start of the line only, so other Java calls in
            // the log are passed over.
            if (line.rfind("quillSendMessage(", 0) == 0) {
                found.push_back(line);
            }
        }
        return found;
    }
};

TEST_F(QvQuillCombatResultTest, TheFriendHearsOfTheAttackWithTheVictoryMessageUnlessBlocking) {
    struct Case {
        const char* name;
        const char* answer;
        std::vector<std::string> messages;
        const char* victory;  // on the result dialog
    };
    // With stars the friend gets the victory text, and a missing victory_msg leaves its place
    // empty, hence the two spaces. With no stars the plain attack text is sent, and the dialog
    // shows no victory message even though the answer carries one. Blocking or a missing id stops
    // the message to the friend but not the text on the dialog.
    const Case cases[] = {
        {"stars",
         R"({"error": 0, "target_quill_id": "Q7", "victory_msg": "Too easy", "result": {"star": 2}})",
         {R"(quillSendMessage("Q7","Mia won: Too easy {name}"))"},
         "Too easy"},
        {"stars without a message",
         R"({"error": 0, "target_quill_id": "Q7", "result": {"star": 1}})",
         {R"(quillSendMessage("Q7","Mia won:  {name}"))"},
         ""},
        {"no stars",
         R"({"error": 0, "target_quill_id": "Q7", "victory_msg": "Too easy", "result": {"star": 0}})",
         {R"(quillSendMessage("Q7","Mia attacked {name}"))"},
         ""},
        {"blocked, stars",
         R"({"error": 0, "target_quill_id": "Q8", "victory_msg": "Hi", "result": {"star": 3}})",
         {},
         "Hi"},
        {"blocked, no stars", R"({"error": 0, "target_quill_id": "Q8", "result": {"star": 0}})", {}, ""},
        {"no friend id", R"({"error": 0, "victory_msg": "Hi", "result": {"star": 3}})", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(server.script("quill_combat_result.php", std::string("[{\"json\": ") + c.answer + "}]"));
        gameData()->clearFindEnemyInfo();
        // The enemy is Q7 in every case, yet the last three expect no message: the recipient comes
        // from target_quill_id in the answer, not from the chosen enemy.
        gameData()->setFindEnemyMode_QuillCombat("Q7");
        // The reference keeps the controller alive through the waits and steps below, until
        // uninit().
        eng::RefPtr<QvCombatController> controller(QvCombatController::create());
        ASSERT_TRUE(controller);
        QvVelkLogic::getInstance()->getCombatSystem()->getCombatHQ()->useArmy(1);
        // Empties the log, so that only messages from this case's result are compared.
        messages();
        controller->sendQuillCombatResult();
        // The answer has to arrive before the steps, which give the result dialog its frames to
        // open.
        waitForAnswers();
        step(0.0f, 2);
        EXPECT_EQ(c.messages, messages());
        const std::vector<QvDialog*> dialogs = qvtest::openDialogs();
        // Asserted, not merely expected, because the next line reads index 0.
        ASSERT_EQ(1u, dialogs.size());
        auto* result = dynamic_cast<QvDCCombatResult*>(dialogs[0]->getDialogContents());
        ASSERT_NE(nullptr, result);
        auto* victory = dynamic_cast<eng::LabelTTF*>(result->getMember("textVictoryMessage"));
        ASSERT_NE(nullptr, victory);
        EXPECT_EQ(c.victory, victory->getString());
        // The controller is shut down before its scene is replaced, and the next case starts
        // without the old dialog.
        controller->uninit();
        eng::Director::get()->replaceScene(eng::Scene::create());
        step(0.0f, 2);
        requests();
    }
}

}  // namespace
