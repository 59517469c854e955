/*
 * Drives the shared controller with error answers and disconnect notifications, and compares what
 * a player would see as lines of text. The fixture's listener collects posted messages, seen()
 * adds the open dialogs and the loading scene, and handle() feeds in an answer as JSON. Scene
 * changes take effect only on a step, so tests step before they compare scenes. Once a loading
 * scene runs, seen() reports "loading" on each call, so proof of a further reload has to come from
 * the scene pointer or from the player state.
 */
#include "core/net/QvCommonPacketController.h"

#include "base/shop/QvDCInviteShop.h"
#include "core/QvCoreNotifications.h"
#include "core/net/QvUserDataController.h"
#include "core/state/QvSystemMessagePayload.h"
#include "core/testing/QvBuildingTestSupport.h"
#include "core/testing/QvJSONFixture.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/io/EngHttpClient.h"
#include "logic/map/QvMapSystem.h"
#include "scenes/loading/QvLoadingScene.h"
#include "ui/dialogs/QvDCText.h"
#include "ui/dialogs/QvSystemMessage.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/dialogs/QvUINotifications.h"
#include "ui/testing/QvDialogTestSupport.h"
#include "ui/widgets/QvButton.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// The registry's error handling over a running scene with the packaged
// layouts, a few texts, a global row and levels by experience. Everything the
// player would see is read back as lines: "message <sid>", "text <type>
// <text>", "dialog <title>|<text>", "shop <kind>|<text>", and "loading" once
// the loading scene runs. Each reload's loading scene asks for the server's
// status from a server that is not there: the answers are held, so no failure
// of theirs lands between two checks, however soon it comes.
class QvCommonPacketControllerTest : public qvtest::DialogTest {
protected:
    void SetUp() override {
        qvtest::DialogTest::SetUp();
        eng::HttpClient::getInstance()->setHoldAnswers(true);
        // The experience 250 lies between level 3 at 200 and level 4 at 400, so the newbie text
        // must show 3; the invite text must show 30.
        loadTables({qvtest::tableElement("global", R"([{"type":0,"invite_limit":30,"protection_newbie_exp":250}])"),
                    qvtest::tableElement("exp", R"([{"level":1,"exp":0},{"level":2,"exp":100},{"level":3,"exp":200},)"
                                                R"({"level":4,"exp":400}])"),
                    qvtest::tableElement("building", qvtest::sampleBuildingRows()),
                    qvtest::tableElement("string", kStrings)});
        // A fatal failure in SetUp keeps the test body from running on a half-built map.
        ASSERT_TRUE(QvSharedInstanceManager::sharedInstance()->mapSystem->init(table(), 40, 40));
        // The reloads' loading scenes ask a server there is none of; what they
        // would show of that failure is not the controller's.
        eng::HttpClient::getInstance()->setHoldAnswers(true);
        for (const char* name : {QvUINotifications::kOnSystemMessage, QvUINotifications::kOnStringSystemMessage,
                                 QvUINotifications::kGotoResourceShop, QvUINotifications::kGotoGemShop}) {
            // The lambda copies name, since the loop variable is gone by the time a notification
            // arrives.
            eng::NotificationCenter::get()->addObserver(&_listener, name, [this, name](eng::Object* payload) {
                if (auto* message = dynamic_cast<MSG_onSystemMessage*>(payload)) {
                    _posted.push_back("message " + message->gettext());
                } else if (auto* text = dynamic_cast<MSG_onStringSystemMessage*>(payload)) {
                    _posted.push_back("text " + std::to_string(text->gettype()) + " " + text->gettext());
                } else {
                    // The shop notifications carry neither message type, so their own name is the
                    // line.
                    _posted.push_back(name);
                }
            });
        }
    }
    void TearDown() override {
        // Comes first, so nothing posted while the scene and the requests wind down reaches the
        // listener.
        eng::NotificationCenter::get()->removeAllObservers(&_listener);
        // The scene left, what is in flight ends unheard.
        eng::Director::get()->replaceScene(eng::Scene::create());
        // Lets the scene change above take effect before the requests are drained.
        step(0.0f);
        eng::HttpClient* http = eng::HttpClient::getInstance();
        http->setHoldAnswers(false);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Ends when no request is pending, or after 20 seconds so that a stuck request cannot hang
        // the run. The 1 ms sleep is taken only when no held answer was ready to deliver.
        while (http->getPendingCount() > 0 && std::chrono::steady_clock::now() < until) {
            if (http->deliverHeld() == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        qvtest::DialogTest::TearDown();
    }

    // The shared instance's controller, which has observed disconnects since its construction, so
    // tests just post the notification.
    QvCommonPacketController* controller() { return QvSharedInstanceManager::sharedInstance()->commonPacketController; }
    int handle(const std::string& answer) {
        const rapidjson::Document document = qvtest::parseJSON(answer);
        const auto error = document.FindMember("error");
        // An answer without "error" passes a null value, which is no integer and so gives 0. The
        // temporary lives until HandleError has returned, as it belongs to the same full
        // expression.
        return controller()->HandleError(error != document.MemberEnd() ? error->value : rapidjson::Value().Move());
    }
    static std::vector<QvDialog*> dialogs() { return qvtest::openDialogs(); }
    // What the player sees since the last call; the dialogs stay.
    std::vector<std::string> seen() {
        std::vector<std::string> lines;
        // The swap empties _posted, so a message is reported by one call only, while a dialog is
        // reported by each call until it closes.
        lines.swap(_posted);
        for (QvDialog* dialog : dialogs()) {
            const std::string title = dialog->getTitleLabel()->getString();
            // The contents tell the two kinds apart: a plain text dialog gives a "dialog" line,
            // the shop invitation a "shop" line with its kind. A dialog with other contents adds
            // no line.
            if (auto* text = dynamic_cast<QvDCText*>(dialog->getDialogContents())) {
                lines.push_back("dialog " + title + "|" + text->getTextLabel()->getString());
            } else if (auto* shop = dynamic_cast<QvDCInviteShop*>(dialog->getDialogContents())) {
                lines.push_back("shop " + std::to_string(shop->m_iShopKind) + " " + title + "|" +
                                shop->getTextLabel()->getString());
            }
        }
        // Steps only after the dialogs were read: a pending scene change happens here and would
        // take them away. Hence the order of the lines is messages, dialogs, then "loading".
        step(0.0f);
        const std::vector<eng::Node*>& layers = eng::Director::get()->getRunningScene()->getChildren();
        // The loading layer is looked for as the scene's first child; an empty scene is simply not
        // loading.
        if (!layers.empty() && dynamic_cast<QvLoadingScene*>(layers.front()) != nullptr) {
            lines.push_back("loading");
        }
        return lines;
    }
    void closeDialogs() {
        // The list is returned by value, so closing a dialog cannot disturb the loop.
        for (QvDialog* dialog : dialogs()) {
            dialog->close();
        }
    }
    // Gives the player exactly count workers. The fourth argument moves on by three for each hut:
    // five huts use 2, 5, 8, 11 and 14.
    void loadHuts(int count) {
        std::vector<std::string> huts;
        for (int i = 0; i < count; ++i) {
            huts.push_back(qvtest::buildingJSON(i, 60, 1, 2 + 3 * i, 2));
        }
        std::string array = "[";
        for (size_t i = 0; i < huts.size(); ++i) {
            // The comma goes before every element but the first, so two huts give "[a,b" before
            // the closing bracket is added.
            array += (i ? "," : "") + huts[i];
        }
        ASSERT_EQ(0, gameData()->updateAllBuildingFromJSON(qvtest::parseJSON(array + "]"), true));
        // Confirms the total that the no-worker branch reads, so a later mismatch points at the
        // controller and not at the setup.
        ASSERT_EQ(count, gameData()->getEgoTotalWorkerNum());
    }

    // Some texts hold their placeholder twice, which shows whether a replacement touched the first
    // one or all of them.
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
    // Only an identity under which the observers are added and removed; the lambdas do the work.
    eng::Object _listener;
    // Filled by the lambdas in SetUp and emptied by seen().
    std::vector<std::string> _posted;
};

// Covers each kind of answer with a few samples, including values that must be ignored; the next
// test goes through the known codes one by one.
TEST_F(QvCommonPacketControllerTest, EachCodeShowsItsMessageOrDialog) {
    struct Case {
        const char* answer;
        int result;
        std::vector<std::string> seen;
    };
    // The first rows are no negative 32-bit integers: a string, a double, a missing member, zero,
    // a positive number and one below -2147483648. The unknown codes sit next to known ones, -271
    // between -270 and -272 for instance, so matching by range instead of by exact code would fail
    // here.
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
        // Open dialogs are listed by each seen(), so one left over would show up in the next case.
        closeDialogs();
    }
}

// Every code of the message table, every login code and every silent one.
TEST_F(QvCommonPacketControllerTest, EveryKnownCodeHasItsOwnAnswer) {
    struct Case {
        int code;
        const char* seen;  // empty: nothing at all
    };
    // Written out by hand and not taken from the controller's table, so a row changed there must
    // be changed here as well, or this test fails.
    const Case cases[] = {
        {-3, "message MSG_R_NoGold"},
        {-4, "message MSG_R_NoMana"},
        {-30, "message MSG_R_Guild_Invite_Fail_Camp"},
        {-31, "message Dialog_Text_NoGold"},
        {-32, "message MSG_R_Guildname_Already"},
        {-33, "message MSG_R_Guild_Invite_Fail_Already"},
        {-34, "message MSG_R_Guild_Member_None"},
        {-38, "message MSG_R_Guild_Invite_Fail_None"},
        {-39, "message MSG_R_Guild_Invite_Fail_Already"},
        {-40, "message MSG_R_Guild_Join_Fail_None"},
        {-43, "message MSG_W_Guild_Promote_Fail_Authority"},
        {-50, "message MSG_R_Guild_Leave_Fail_Chief"},
        {-83, "message MSG_W_Guild_Join_Cancel"},
        {-88, "message MSG_R_BattleFail_Shield"},
        {-89, "message MSG_R_BattleFail_Already"},
        {-90, "message MSG_R_BattleFail_Online"},
        {-111, "message MSG_R_Nickname_Short"},
        {-112, "message MSG_R_Nickname_Long"},
        {-113, "message MSG_R_BattleFail_Maintenance"},
        {-114, "message MSG_R_BattleFail_Disable"},
        {-120, "message MSG_R_Nickname_Invalid"},
        {-123, "message MSG_R_Guild_Member_None"},
        {-201, "message MSG_R_Quill_Unregister_Fail"},
        {-202, "message MSG_R_Quill_Invite_Already"},
        {-203, "message MSG_R_Quill_Invite_Cooltime"},
        {-204, "message MSG_R_Quill_Gift_Fail"},
        {-205, "message MSG_R_Quill_Gift_Gem_Full"},
        {-206, "message MSG_R_Quill_Gift_Gem_Limit"},
        {-207, "message MSG_R_Quill_Gift_Gem_Already"},
        {-219, "message MSG_R_Quill_Gift_Troop_Limit"},
        {-222, "message MSG_R_Quill_Gift_Troop_TroopSize"},
        {-227, "message MSG_R_Quill_Friend_Invade_Limit"},
        {-229, "message MSG_R_Shield_Cooltime"},
        {-239, "message MSG_R_Guild_Join_Fail_Closed"},
        {-240, "message MSG_R_Guild_Join_Fail_Crown"},
        {-241, "message MSG_R_Guild_Join_Fail_Full"},
        {-242, "message MSG_R_Guild_Invite_Fail_None"},
        {-244, "message MSG_R_Guild_Invite_Fail_Full"},
        {-245, "message MSG_R_Guild_Board_Invalid"},
        {-247, "message MSG_R_Guild_Invite_Fail_Crown"},
        {-248, "message MSG_R_Guild_Invite_Fail_Full"},
        {-249, "message MSG_R_Guild_Invite_Fail_Already"},
        {-250, "message MSG_R_Guild_Invite_Fail_Closed"},
        {-252, "message MSG_R_Guild_Join_Fail_Closed"},
        {-253, "message MSG_R_Guild_Join_Fail_Full"},
        {-254, "message MSG_R_Guild_Member_None"},
        {-257, "message MSG_R_Guild_Support_Troop_Cooltime"},
        {-259, "message MSG_R_Guild_Support_Troop_Invalid"},
        {-260, "message MSG_R_Guild_Member_None"},
        {-262, "message MSG_R_Guildname_Lock"},
        {-263, "message MSG_R_Guild_Join_Fail_Limit"},
        {-264, "message MSG_R_Guild_Invite_Fail_Other"},
        {-270, "message MSG_R_Register_Account_Already"},
        {-272, "message MSG_R_Login_Account_NotExist"},
        {-273, "message MSG_R_Login_Password_Wrong"},
        {-267, "dialog Login|Login failed"},
        {-268, "dialog Login|Login failed"},
        {-269, "dialog Login|Login failed"},
        {-274, "dialog Login|Login failed"},
        {-275, "dialog Login|Login failed"},
        {-276, "dialog Login|Login failed"},
        {-277, "dialog Login|Login failed"},
        {-279, "dialog Login|Login failed"},
        {-280, "dialog Login|Login failed"},
        {-17, ""},
        {-19, ""},
        {-47, ""},
        {-51, ""},
        {-57, ""},
        {-60, ""},
        {-61, ""},
        {-65, ""},
        {-70, ""},
        {-117, ""},
        {-129, ""},
        {-209, ""},
        {-214, ""},
        {-217, ""},
    };
    for (const Case& c : cases) {
        // Built as an integer value, so the call goes through the same overload as a parsed
        // answer.
        rapidjson::Value error(c.code);
        EXPECT_EQ(1, controller()->HandleError(error)) << c.code;
        // An empty string stands for no line at all, which differs from a list holding one empty
        // line.
        EXPECT_EQ(*c.seen == '\0' ? std::vector<std::string>{} : std::vector<std::string>{c.seen}, seen()) << c.code;
        closeDialogs();
    }
}

// Five workers is the limit: five gives the plain dialog, four the invitation to the shop.
TEST_F(QvCommonPacketControllerTest, NoWorkerShowsTheFullDialogAtFiveElseTheResourceShop) {
    loadHuts(5);
    EXPECT_EQ(1, handle(R"({"error":-5})"));
    EXPECT_EQ(std::vector<std::string>{"dialog Full|All busy"}, seen());
    closeDialogs();

    // Replaces the five huts; loadHuts itself asserts that the total is now four.
    loadHuts(4);
    EXPECT_EQ(1, handle(R"({"error":-5})"));
    EXPECT_EQ(std::vector<std::string>{"shop 1 No worker|Hire one"}, seen());
    QvButton* button = dynamic_cast<QvDCInviteShop*>(dialogs().at(0)->getDialogContents())->getShopButton();
    ASSERT_NE(nullptr, button);
    eng::Object* target = button->m_pkCallbackTarget;
    const eng::SEL_CallFuncN handler = button->m_pfnCallback;
    // Both are checked first because the next line calls the handler through them, as a click
    // would, without sending a touch.
    ASSERT_TRUE(target != nullptr && handler != nullptr);
    (target->*handler)(button);
    EXPECT_EQ(std::vector<std::string>{"GotoResourceShop"}, seen());  // and the invitation has closed
}

// Both session codes must reload at once when no refusal came before them.
TEST_F(QvCommonPacketControllerTest, SessionErrorsReloadWithTheStateCleared) {
    for (const char* answer : {R"({"error":-24})", R"({"error":-25})"}) {
        // Otherwise the second code would count as a refusal in a row and wait 2 s, and the
        // session would still be "S1" when checked.
        controller()->resetSessionErrors();  // the player's data loaded in between
        gameData()->session = "S1";
        // This flag and the session are set to the opposite of what a clearing reload leaves. That
        // proves the second reload too, when "loading" would appear in any case because the first
        // loading scene is still running.
        QvSharedInstanceManager::sharedInstance()->userDataController->setFirstLoad(false);
        EXPECT_EQ(1, handle(answer)) << answer;
        EXPECT_EQ(std::vector<std::string>{"loading"}, seen()) << answer;
        EXPECT_EQ("", gameData()->session) << answer;
        EXPECT_TRUE(QvSharedInstanceManager::sharedInstance()->userDataController->getFirstLoad()) << answer;
    }
}

// The server refuses the session of every reload: each refusal in a row
// waits twice as long before the next reload, 2 s at first, 64 s at most.
TEST_F(QvCommonPacketControllerTest, SessionErrorsInARowReloadAfterADoublingDelay) {
    const auto running = [] { return eng::Director::get()->getRunningScene(); };
    // One entry per refusal: the first reloads at once, the next six double from 2 to 64, and the
    // last would be 128 but stays at 64.
    const float waits[] = {0.0f, 2.0f, 4.0f, 8.0f, 16.0f, 32.0f, 64.0f, 64.0f};
    for (const float wait : waits) {
        SCOPED_TRACE(wait);
        // Each pass after the first starts on a loading scene and ends on another, so only the
        // pointer shows that a reload happened.
        eng::Scene* before = running();
        EXPECT_EQ(1, handle(R"({"error":-24})"));
        if (wait > 0.0f) {
            // Stops one half-second short: for a wait of 2 the loop takes three steps, 1.5 s in
            // all, and the scene must still be the same. The step after the check completes the 2
            // s. Halves are exact in a float, so no rounding error builds up.
            for (float t = 0.5f; t < wait; t += 0.5f) step(0.5f);
            EXPECT_EQ(running(), before);
            step(0.5f);
        } else {
            // The reload was already asked for inside handle(); a step of no length is enough to
            // bring in the new scene.
            step(0.0f);
        }
        EXPECT_NE(running(), before);
        EXPECT_EQ(std::vector<std::string>{"loading"}, seen());
    }
    // Plays the part of a finished load. After eight refusals the next would otherwise wait 64 s.
    controller()->resetSessionErrors();
    eng::Scene* before = running();
    // The other session code this time, as both share one count.
    EXPECT_EQ(1, handle(R"({"error":-25})"));
    step(0.0f);
    EXPECT_NE(running(), before) << "at once again after a load";
}

// Goes through three ways for the dialog to leave: the OK button, the back key, and a scene change
// that never answers it.
TEST_F(QvCommonPacketControllerTest, OneDisconnectionDialogAtATimeAndEveryWayOutReloads) {
    const auto disconnect = [] {
        eng::NotificationCenter::get()->postNotification(QvCoreNotifications::kOnServerDisconnected);
    };
    disconnect();
    // Posted while the first dialog is on screen, so it must add nothing.
    disconnect();
    EXPECT_EQ(std::vector<std::string>{"dialog Network|Lost"}, seen());
    ASSERT_EQ(1u, dialogs().size());
    // A hidden close button leaves no way to dismiss the dialog by touch without answering it.
    EXPECT_FALSE(dialogs()[0]->getCloseButton()->isVisible());
    dialogs()[0]->onOKButton(nullptr);
    // The dialog line is gone and the loading scene runs: OK both closed the dialog and reloaded.
    EXPECT_EQ(std::vector<std::string>{"loading"}, seen());

    // On the loading scene, answered with the back key: a loading scene again, a new one.
    disconnect();
    // Here "loading" is the scene from the first reload, still running beneath the new dialog.
    EXPECT_EQ((std::vector<std::string>{"dialog Network|Lost", "loading"}), seen());
    eng::Scene* loading = eng::Director::get()->getRunningScene();
    // The back key does not press OK; the reload comes through the close callback set on the
    // dialog.
    dialogs()[0]->onKeyBackClicked();
    EXPECT_TRUE(dialogs().empty());
    step(0.0f);
    // Both scenes are loading scenes, so the comparison is by pointer.
    EXPECT_NE(loading, eng::Director::get()->getRunningScene());
    disconnect();
    EXPECT_EQ((std::vector<std::string>{"dialog Network|Lost", "loading"}), seen());

    // Swept away by a later reload that was not its own: the next failure shows it again.
    step(0.0f);
    // Called directly, past the controller, which therefore still holds its pointer to the dialog.
    QvSharedInstanceManager::sharedInstance()->userDataController->reloadGame(false);
    step(0.0f);
    // The pointer is still set, but the dialog is no longer running, and that is what counts.
    EXPECT_FALSE(controller()->isDisconnectionDialogShowing());
    // Must show a new dialog although the old one was never answered; a test of the pointer alone
    // would block it for good.
    disconnect();
    EXPECT_EQ((std::vector<std::string>{"dialog Network|Lost", "loading"}), seen());
}

}  // namespace
