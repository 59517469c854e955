#include "core/net/QvCommonPacketController.h"

#include "base/shop/QvDCInviteShop.h"
#include "core/QvCoreNotifications.h"
#include "core/net/QvUserDataController.h"
#include "core/state/QvSystemMessagePayload.h"
#include "core/testing/QvBuildingTestSupport.h"
#include "core/testing/QvJSONFixture.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/map/QvMapSystem.h"
#include "scenes/loading/QvLoadingScene.h"
#include "ui/dialogs/QvDCText.h"
#include "ui/dialogs/QvSystemMessage.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/dialogs/QvUINotifications.h"
#include "ui/testing/QvDialogTestSupport.h"
#include "ui/widgets/QvButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The registry's error handling over a running scene with the packaged
// layouts, a few texts, a global row and levels by experience. Everything the
// player would see is read back as lines: "message <sid>", "text <type>
// <text>", "dialog <title>|<text>", "shop <kind>|<text>", and "loading" once
// the loading scene runs.
class QvCommonPacketControllerTest : public qvtest::DialogTest {
protected:
    void SetUp() override {
        qvtest::DialogTest::SetUp();
        loadTables({qvtest::tableElement("global", R"([{"type":0,"invite_limit":30,"protection_newbie_exp":250}])"),
                    qvtest::tableElement("exp", R"([{"level":1,"exp":0},{"level":2,"exp":100},{"level":3,"exp":200},)"
                                                R"({"level":4,"exp":400}])"),
                    qvtest::tableElement("building", qvtest::sampleBuildingRows()),
                    qvtest::tableElement("string", kStrings)});
        ASSERT_TRUE(QvSharedInstanceManager::sharedInstance()->mapSystem->init(table(), 40, 40));
        for (const char* name : {QvUINotifications::kOnSystemMessage, QvUINotifications::kOnStringSystemMessage,
                                 QvUINotifications::kGotoResourceShop, QvUINotifications::kGotoGemShop}) {
            eng::NotificationCenter::get()->addObserver(&_listener, name, [this, name](eng::Object* payload) {
                if (auto* message = dynamic_cast<MSG_onSystemMessage*>(payload)) {
                    _posted.push_back("message " + message->gettext());
                } else if (auto* text = dynamic_cast<MSG_onStringSystemMessage*>(payload)) {
                    _posted.push_back("text " + std::to_string(text->gettype()) + " " + text->gettext());
                } else {
                    _posted.push_back(name);
                }
            });
        }
    }
    void TearDown() override {
        eng::NotificationCenter::get()->removeAllObservers(&_listener);
        qvtest::DialogTest::TearDown();
    }

    QvCommonPacketController* controller() { return QvSharedInstanceManager::sharedInstance()->commonPacketController; }
    int handle(const std::string& answer) {
        const rapidjson::Document document = qvtest::parseJSON(answer);
        const auto error = document.FindMember("error");
        return controller()->HandleError(error != document.MemberEnd() ? error->value : rapidjson::Value().Move());
    }
    static std::vector<QvDialog*> dialogs() { return qvtest::openDialogs(); }
    // What the player sees since the last call; the dialogs stay.
    std::vector<std::string> seen() {
        std::vector<std::string> lines;
        lines.swap(_posted);
        for (QvDialog* dialog : dialogs()) {
            const std::string title = dialog->getTitleLabel()->getString();
            if (auto* text = dynamic_cast<QvDCText*>(dialog->getDialogContents())) {
                lines.push_back("dialog " + title + "|" + text->getTextLabel()->getString());
            } else if (auto* shop = dynamic_cast<QvDCInviteShop*>(dialog->getDialogContents())) {
                lines.push_back("shop " + std::to_string(shop->m_iShopKind) + " " + title + "|" +
                                shop->getTextLabel()->getString());
            }
        }
        step(0.0f);
        const std::vector<eng::Node*>& layers = eng::Director::get()->getRunningScene()->getChildren();
        if (!layers.empty() && dynamic_cast<QvLoadingScene*>(layers.front()) != nullptr) {
            lines.push_back("loading");
        }
        return lines;
    }
    void closeDialogs() {
        for (QvDialog* dialog : dialogs()) {
            dialog->close();
        }
    }
    void loadHuts(int count) {
        std::vector<std::string> huts;
        for (int i = 0; i < count; ++i) {
            huts.push_back(qvtest::buildingJSON(i, 60, 1, 2 + 3 * i, 2));
        }
        std::string array = "[";
        for (size_t i = 0; i < huts.size(); ++i) {
            array += (i ? "," : "") + huts[i];
        }
        ASSERT_EQ(0, gameData()->updateAllBuildingFromJSON(qvtest::parseJSON(array + "]"), true));
        ASSERT_EQ(count, gameData()->getEgoTotalWorkerNum());
    }

    static constexpr const char* kStrings =
        R"([{"sid":"MSG_R_Quill_Invite_limit","en":"Up to {num} invites [{num}]"},)"
        R"({"sid":"MSG_R_BattleFail_Level","en":"Protected until level {lv}"},)"
        R"({"sid":"Error_Unknown_Text","en":"Error {num} [{num}]"},{"sid":"Error_Unknown_Title","en":"Oops"},)"
        R"({"sid":"Error_Login_Text","en":"Login failed"},{"sid":"Error_Login_Title","en":"Login"},)"
        R"({"sid":"Dialog_Text_Gift_Cash_Fail","en":"No gift"},{"sid":"Dialog_Title_Gift_Cash_Fail","en":"Gift"},)"
        R"({"sid":"Temp_Error_Text_FullWorker","en":"All busy"},{"sid":"Temp_Error_Title_FullWorker","en":"Full"},)"
        R"({"sid":"Temp_Error_Text_NoWorker","en":"Hire one"},{"sid":"Temp_Error_Title_NoWorker","en":"No worker"},)"
        R"({"sid":"Error_Disconnection_Text","en":"Lost"},{"sid":"Error_Disconnection_Title","en":"Network"}])";

private:
    eng::Object _listener;
    std::vector<std::string> _posted;
};

TEST_F(QvCommonPacketControllerTest, EachCodeShowsItsMessageOrDialog) {
    struct Case {
        const char* answer;
        int result;
        std::vector<std::string> seen;
    };
    const Case cases[] = {
        {R"({"error":"-3"})", 0, {}},
        {R"({"error":-3.0})", 0, {}},
        {R"({})", 0, {}},
        {R"({"error":0})", 0, {}},
        {R"({"error":5})", 0, {}},
        {R"({"error":-3000000000})", 0, {}},
        {R"({"error":-3})", 1, {"message MSG_R_NoGold"}},
        {R"({"error":-31})", 1, {"message Dialog_Text_NoGold"}},
        {R"({"error":-267})", 1, {"dialog Login|Login failed"}},
        {R"({"error":-280})", 1, {"dialog Login|Login failed"}},
        {R"({"error":-17})", 1, {}},
        {R"({"error":-217})", 1, {}},
        {R"({"error":-215})", 1, {"dialog Gift|No gift"}},
        {R"({"error":-271})", 0, {"dialog Oops|Error -271 [-271]"}},
        {R"({"error":-278})", 0, {"dialog Oops|Error -278 [-278]"}},
        {R"({"error":-115})", 0, {"dialog Oops|Error -115 [-115]"}},
        // First placeholder only, the refusal's red; no unknown-error dialog.
        {R"({"error":-210})", 1, {"text 1 Up to 30 invites [{num}]"}},
        {R"({"error":-213})", 1, {"text 1 Protected until level 3"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, handle(c.answer)) << c.answer;
        EXPECT_EQ(c.seen, seen()) << c.answer;
        closeDialogs();
    }
}

TEST_F(QvCommonPacketControllerTest, NoWorkerShowsTheFullDialogAtFiveElseTheResourceShop) {
    loadHuts(5);
    EXPECT_EQ(1, handle(R"({"error":-5})"));
    EXPECT_EQ(std::vector<std::string>{"dialog Full|All busy"}, seen());
    closeDialogs();

    loadHuts(4);
    EXPECT_EQ(1, handle(R"({"error":-5})"));
    EXPECT_EQ(std::vector<std::string>{"shop 1 No worker|Hire one"}, seen());
    QvButton* button = dynamic_cast<QvDCInviteShop*>(dialogs().at(0)->getDialogContents())->getShopButton();
    ASSERT_NE(nullptr, button);
    eng::Object* target = button->m_pkCallbackTarget;
    const eng::SEL_CallFuncN handler = button->m_pfnCallback;
    ASSERT_TRUE(target != nullptr && handler != nullptr);
    (target->*handler)(button);
    EXPECT_EQ(std::vector<std::string>{"GotoResourceShop"}, seen());  // and the invitation has closed
}

TEST_F(QvCommonPacketControllerTest, SessionErrorsReloadWithTheStateCleared) {
    for (const char* answer : {R"({"error":-24})", R"({"error":-25})"}) {
        gameData()->session = "S1";
        QvSharedInstanceManager::sharedInstance()->userDataController->setFirstLoad(false);
        EXPECT_EQ(1, handle(answer)) << answer;
        EXPECT_EQ(std::vector<std::string>{"loading"}, seen()) << answer;
        EXPECT_EQ("", gameData()->session) << answer;
        EXPECT_TRUE(QvSharedInstanceManager::sharedInstance()->userDataController->getFirstLoad()) << answer;
    }
}

TEST_F(QvCommonPacketControllerTest, OneDisconnectionDialogAtATimeAndEveryWayOutReloads) {
    const auto disconnect = [] {
        eng::NotificationCenter::get()->postNotification(QvCoreNotifications::kOnServerDisconnected);
    };
    disconnect();
    disconnect();
    EXPECT_EQ(std::vector<std::string>{"dialog Network|Lost"}, seen());
    ASSERT_EQ(1u, dialogs().size());
    EXPECT_FALSE(dialogs()[0]->getCloseButton()->isVisible());
    dialogs()[0]->onOKButton(nullptr);
    EXPECT_EQ(std::vector<std::string>{"loading"}, seen());

    // On the loading scene, answered with the back key.
    disconnect();
    EXPECT_EQ((std::vector<std::string>{"dialog Network|Lost", "loading"}), seen());
    dialogs()[0]->onKeyBackClicked();
    EXPECT_TRUE(dialogs().empty());
    disconnect();
    EXPECT_EQ((std::vector<std::string>{"dialog Network|Lost", "loading"}), seen());

    // Swept away by a reload that was not its own: the next failure shows it again.
    QvSharedInstanceManager::sharedInstance()->userDataController->reloadGame(false);
    step(0.0f);
    EXPECT_FALSE(controller()->isDisconnectionDialogShowing());
    disconnect();
    EXPECT_EQ((std::vector<std::string>{"dialog Network|Lost", "loading"}), seen());
}

}  // namespace
