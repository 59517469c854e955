// The receipt-checking billing on the manual clock: the frames advance the
// scheduler by fixed steps, each check goes over real HTTP to the local game
// server, and the channel's Java side is the stand-in, which hands receipts
// back through the channel's entry point when a test sets one.

#include "platform/billing/QvBillingMessages.h"
#include "platform/billing/QvReceiptBillingController.h"
#include "platform/bridge/QvPlatformMessages.h"
#include "platform/bridge/QvPlatformNotifications.h"
#include "platform/testing/QvBillingTestSupport.h"
#include "scenes/flow/QvHUD.h"
#include "ui/dialogs/QvUIManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kBrxFile = "CN_BRX_PendingReceipt.json";
using qvtest::post;

template <class Message>
eng::Object* receiptOf(const std::string& text) {
    Message* message = new Message();
    message->autorelease();
    message->setreceipt(text);
    return message;
}

void postBrxReceipt(const std::string& text) {
    post(qvnotify::kSetLastReceipt_CN_BRX, receiptOf<MSG_onSetLastReceipt_CN_BRX>(text));
}

class QvReceiptBillingTest : public qvtest::BillingTest {
protected:
    void SetUp() override {
        qvtest::BillingTest::SetUp();
        // What an earlier test left pending goes: an empty receipt empties it.
        QvBillingController_cn_brx::observeReceipts();
        QvBillingController_cn_brx::ms_pending = {};
        postBrxReceipt("");
    }

    // The receipt the channel's file keeps, "(none)" without the file.
    static std::string storedReceipt(const std::string& file) {
        rapidjson::Document document;
        if (!QvJSONFileUtil::readFile(eng::FileUtils::get()->getWritablePath() + file, document, true)) {
            return "(none)";
        }
        return document.IsObject() && document.HasMember("receipt") && document["receipt"].IsString()
                   ? document["receipt"].GetString()
                   : "(no receipt)";
    }
    static std::string pending() { return QvBillingController_cn_brx::ms_strLastReceipt; }
};

TEST_F(QvReceiptBillingTest, AReceiptIsCheckedTwiceAndStaysPendingWhileRefused) {
    ASSERT_TRUE(server.script("cn_brx_check_receipt.php", R"([{"json": {"error": -5}}])"));
    home.open();
    postBrxReceipt("R+1/=&");
    EXPECT_EQ("R+1/=&", storedReceipt(kBrxFile));
    const std::string check = "cn_brx_check_receipt.php session=S1&cn_brx_receipt=R%2B1%2F%3D%26";
    EXPECT_EQ((std::vector<std::string>{"3 " + check, "13 " + check}), run(40));
    EXPECT_EQ((std::vector<int>{-5, -5}), handledErrors());
    EXPECT_EQ("R+1/=&", pending());
    EXPECT_EQ("R+1/=&", storedReceipt(kBrxFile));

    // Back home after a battle: checked again 3 s after entering.
    home.close();
    home.open();
    EXPECT_EQ((std::vector<std::string>{"43 " + check, "53 " + check}), run(20));
}

TEST_F(QvReceiptBillingTest, TheAnswerDecidesWhetherTheReceiptStaysPending) {
    struct Case {
        const char* name;
        const char* answer;
        bool keptPending;
        int gem;  // the player's gems after the checks
        std::vector<int> handled;
    };
    const Case cases[] = {
        {"accepted", R"({"json": {"error": 0, "user": {"gem": 600}}})", false, 600, {}},
        {"accepted without user", R"({"json": {"error": 0}})", false, 500, {}},
        {"positive", R"({"json": {"error": 2, "user": {"gem": 700}}})", true, 700, {}},
        {"refused with user", R"({"json": {"error": -3, "user": {"gem": 900}}})", true, 500, {-3, -3}},
        {"never to be credited", R"({"json": {"error": -1}})", false, 500, {-1}},
        {"user not an object", R"({"json": {"error": 2, "user": [1]}})", true, 500, {}},
        {"text error", R"({"json": {"error": "0", "user": {"gem": 600}}})", true, 500, {}},
        {"fractional error", R"({"json": {"error": 0.5, "user": {"gem": 600}}})", true, 500, {}},
        {"no error", R"({"json": {"user": {"gem": 600}}})", true, 500, {}},
        {"array", R"({"json": [0]})", true, 500, {}},
        {"not json", R"({"body": "<html>"})", true, 500, {}},
        {"server failure", R"({"status": 500})", true, 500, {}},
    };
    const std::string check = "cn_brx_check_receipt.php session=S1&cn_brx_receipt=R1";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QvSharedInstanceManager::purgeSharedInstance();
        gameData()->session = "S1";
        gameData()->updateUserInfoFromJSON(qvtest::parseJSON(R"({"gem": 500})"));
        ASSERT_TRUE(server.script("cn_brx_check_receipt.php", std::string("[") + c.answer + "]"));
        home.open();
        postBrxReceipt("R1");
        const std::vector<std::string> checks = c.keptPending ? std::vector<std::string>{"3 " + check, "13 " + check}
                                                              : std::vector<std::string>{"3 " + check};
        EXPECT_EQ(checks, run(20));
        EXPECT_EQ(c.keptPending ? "R1" : "", pending());
        EXPECT_EQ(c.keptPending ? "R1" : "(none)", storedReceipt(kBrxFile));
        EXPECT_EQ(c.gem, gameData()->getGem());
        EXPECT_EQ(c.handled, handledErrors());
        home.close();
        postBrxReceipt("");
        restartClock();
    }
}

TEST_F(QvReceiptBillingTest, AReceiptIsSentAndBlocksPurchasesOnlyForTheAccountThatMadeIt) {
    ASSERT_TRUE(server.script("cn_brx_check_receipt.php", R"([{"json": {"error": 1}}])"));
    const auto playAs = [this](int uid) {
        gameData()->updateUserInfoFromJSON(qvtest::parseJSON("{\"uid\": " + std::to_string(uid) + "}"));
    };
    playAs(1);
    postBrxReceipt("R1");  // paid in a battle of account 1
    EXPECT_EQ("R1", storedReceipt(kBrxFile));

    // The next account on the device: nothing sent, purchases open, its own
    // receipt kept beside the first one.
    QvBillingController_cn_brx::ms_strLastReceipt.clear();  // a new process: only the file remains
    QvBillingController_cn_brx::ms_pending = {};
    playAs(2);
    home.open();
    EXPECT_EQ("", pending());
    qvtest::takeJavaLog();
    post(qvnotify::kInAppBilling, MSG_inAppBilling::create(7));
    EXPECT_EQ("cn_brx.inAppBilling(7,1100)", qvtest::takeJavaLog());
    EXPECT_TRUE(run(20).empty());
    postBrxReceipt("R2");
    EXPECT_EQ((std::vector<std::string>{"23 cn_brx_check_receipt.php session=S1&cn_brx_receipt=R2",
                                        "33 cn_brx_check_receipt.php session=S1&cn_brx_receipt=R2"}),
              run(20));
    home.close();

    // Account 1 again: its own receipt, and only that one, goes out.
    playAs(1);
    home.open();
    EXPECT_EQ("R1", pending());
    EXPECT_EQ((std::vector<std::string>{"43 cn_brx_check_receipt.php session=S1&cn_brx_receipt=R1",
                                        "53 cn_brx_check_receipt.php session=S1&cn_brx_receipt=R1"}),
              run(20));
    home.close();
    playAs(2);
    home.open();
    EXPECT_EQ("R2", pending());
    home.close();
}

TEST_F(QvReceiptBillingTest, NoPurchaseStartsWhileAReceiptIsPending) {
    qvtest::MessageLog messages;
    home.open();
    qvtest::takeJavaLog();
    post(qvnotify::kInAppBilling, MSG_inAppBilling::create(7));
    post(qvnotify::kInAppBilling, MSG_inAppBilling::create(65536 + 8));  // the shop id has 16 bits
    post(qvnotify::kInAppBilling, MSG_inAppBilling::create(99));         // no such row
    post(qvnotify::kInAppBilling, MSG_inAppBillingGift::create(7, 5));   // another payload class
    post(qvnotify::kInAppBilling, nullptr);
    for (int uid : {5, 0, -4}) {
        post(qvnotify::kInAppBillingGift, MSG_inAppBillingGift::create(7, uid));  // no gifts here
    }
    EXPECT_EQ("cn_brx.inAppBilling(7,1100)\ncn_brx.inAppBilling(65544,5500)", qvtest::takeJavaLog());
    EXPECT_TRUE(messages.ids.empty());

    postBrxReceipt("R1");
    post(qvnotify::kInAppBilling, MSG_inAppBilling::create(7));
    post(qvnotify::kInAppBilling, MSG_inAppBilling::create(8));
    EXPECT_EQ("", qvtest::takeJavaLog());
    EXPECT_EQ((std::vector<std::string>{"MSG_R_Payment_NotDone", "MSG_R_Payment_NotDone"}), messages.ids);

    // An empty receipt empties the pending one; the armed check then finds
    // nothing to send and stops.
    postBrxReceipt("");
    EXPECT_EQ("(none)", storedReceipt(kBrxFile));
    post(qvnotify::kInAppBilling, MSG_inAppBilling::create(7));
    EXPECT_EQ("cn_brx.inAppBilling(7,1100)", qvtest::takeJavaLog());
    EXPECT_TRUE(run(20).empty());
}

TEST_F(QvReceiptBillingTest, ANewReceiptReplacesThePendingOneWithoutRestartingTheChecks) {
    ASSERT_TRUE(server.script("cn_brx_check_receipt.php", R"([{"json": {"error": 1}}])"));
    home.open();
    postBrxReceipt("R1");
    const std::vector<std::string> first = run(5);
    postBrxReceipt("R2");
    const std::vector<std::string> later = run(25);
    EXPECT_EQ(std::vector<std::string>{"3 cn_brx_check_receipt.php session=S1&cn_brx_receipt=R1"}, first);
    EXPECT_EQ(std::vector<std::string>{"13 cn_brx_check_receipt.php session=S1&cn_brx_receipt=R2"}, later);
    EXPECT_EQ("R2", storedReceipt(kBrxFile));
}

// The server's acceptance of a receipt that was replaced while its check was
// on its way must not drop the new one, which nobody has paid for yet.
TEST_F(QvReceiptBillingTest, AnAcceptedReceiptEmptiesOnlyItself) {
    ASSERT_TRUE(
        server.script("cn_brx_check_receipt.php",
                      R"([{"json": {"error": 0, "user": {"gem": 600}}, "delay": 0.3}, {"json": {"error": 1}}])"));
    home.open();
    postBrxReceipt("R1");
    for (int frame = 0; frame < 6; ++frame) {
        eng::Director::get()->mainLoop(kFrameSec);  // the check at 3 s goes out
    }
    postBrxReceipt("R2");
    settle();
    EXPECT_EQ(600, gameData()->getGem());
    EXPECT_EQ("R2", pending());
    EXPECT_EQ("R2", storedReceipt(kBrxFile));
    const std::vector<stDevRequest> seen = billingRequests();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ("session=S1&cn_brx_receipt=R1", seen[0].body);
    run(10);
    ASSERT_EQ(2u, billingRequests().size());
    EXPECT_EQ("session=S1&cn_brx_receipt=R2", billingRequests()[1].body);
}

TEST_F(QvReceiptBillingTest, AReceiptIsNotLostOutsideTheHomeScene) {
    ASSERT_TRUE(server.script("cn_brx_check_receipt.php", R"([{"json": {"error": 0, "user": {"gem": 600}}}])"));
    const std::string check = "cn_brx_check_receipt.php session=S1&cn_brx_receipt=R1";

    // The receipt arrives in a battle: nothing is sent until the player is home.
    postBrxReceipt("R1");
    EXPECT_TRUE(run(20).empty());
    home.open();
    // The real home scene made the build's billing controller.
    EXPECT_NE(nullptr, dynamic_cast<QvBillingController_cn_brx*>(home.billing()));
    EXPECT_EQ(std::vector<std::string>{"23 " + check}, run(20));
    EXPECT_EQ("", pending());
    EXPECT_EQ("(none)", storedReceipt(kBrxFile));

    // The process ends after the receipt came: its memory is gone, the file
    // stays, and the next process checks it at its first home scene.
    home.close();
    restartClock();
    ASSERT_TRUE(server.script("cn_brx_check_receipt.php", R"([{"json": {"error": 0, "user": {"gem": 600}}}])"));
    postBrxReceipt("R1");
    QvBillingController_cn_brx::ms_strLastReceipt.clear();
    QvSharedInstanceManager::purgeSharedInstance();
    QvMainScene::resetFirstMainSceneForTesting();
    gameData()->session = "S1";
    EXPECT_TRUE(run(10).empty());
    home.open();
    EXPECT_FALSE(QvMainScene::isFirstMainScene());  // this was the process's first home scene
    EXPECT_EQ("R1", pending());
    EXPECT_EQ(std::vector<std::string>{"13 " + check}, run(10));
    EXPECT_EQ("(none)", storedReceipt(kBrxFile));
    EXPECT_EQ(600, gameData()->getGem());
}

// A file that cannot be written must not bring an older receipt back.
TEST_F(QvReceiptBillingTest, AFailedWriteLeavesNoOlderReceiptInTheFile) {
    ASSERT_TRUE(server.script("cn_brx_check_receipt.php", R"([{"json": {"error": 1}}])"));
    postBrxReceipt("R1");
    QvJSONFileUtil::setWriteFunction([](int, const void*, size_t) -> long { return -1; });
    postBrxReceipt("R2");
    QvJSONFileUtil::setWriteFunction(nullptr);
    EXPECT_EQ("(none)", storedReceipt(kBrxFile));
    home.open();
    EXPECT_EQ("R2", pending());
    EXPECT_EQ(std::vector<std::string>{"3 cn_brx_check_receipt.php session=S1&cn_brx_receipt=R2"}, run(5));
}

// The six channels of the scheme, each from the shop's request through the
// Java stand-in's receipt to the accepted check.
TEST_F(QvReceiptBillingTest, EveryReceiptChannelBuysAndChecksTheSameWay) {
    struct Case {
        const char* name;
        void (*open)(qvtest::HomeScene&);
        std::string* pending;
        const char* javaCall;
        const char* check;  // "<seconds> <endpoint> <body>"
        const char* file;
    };
    const Case cases[] = {
        {"brx", [](qvtest::HomeScene& h) { h.open<QvBillingController_cn_brx>(); },
         &QvBillingController_cn_brx::ms_strLastReceipt, "cn_brx.inAppBilling(7,1100)",
         "3 cn_brx_check_receipt.php session=S1&cn_brx_receipt=R1", "CN_BRX_PendingReceipt.json"},
        {"ulm", [](qvtest::HomeScene& h) { h.open<QvBillingController_cn_ulm>(); },
         &QvBillingController_cn_ulm::ms_strLastReceipt, "cn_ulm.inAppBilling(7,1100)",
         "3 cn_ulm_check_receipt.php session=S1&cn_ulm_receipt=R1", "CN_ULM_PendingReceipt.json"},
        {"zepo", [](qvtest::HomeScene& h) { h.open<QvBillingController_cn_zepo>(); },
         &QvBillingController_cn_zepo::ms_strLastReceipt, "cn_zepo.inAppBilling(7,1100)",
         "3 cn_zepo_check_receipt.php session=S1&cn_zepo_receipt=R1", "CN_ZEPO_PendingReceipt.json"},
        {"yul", [](qvtest::HomeScene& h) { h.open<QvBillingController_cn_yul>(); },
         &QvBillingController_cn_yul::ms_strLastReceipt, "cn_yul.inAppBilling(7,1100)",
         "3 cn_yul_check_receipt.php session=S1&cn_yul_receipt=R1", "CN_YUL_PendingReceipt.json"},
        {"ikr", [](qvtest::HomeScene& h) { h.open<QvBillingController_cn_ikr>(); },
         &QvBillingController_cn_ikr::ms_strLastReceipt, "cn_ikr.inAppBilling(7,1100)",
         "3 cn_ikr_check_receipt.php session=S1&cn_ikr_receipt=R1", "CN_IKR_PendingReceipt.json"},
        {"kiv", [](qvtest::HomeScene& h) { h.open<QvBillingController_cn_kiv>(); },
         &QvBillingController_cn_kiv::ms_strLastReceipt, "cn_kiv.inAppBilling(7,1100,\"1001\")",
         "1 cn_kiv_check_receipt.php session=S1&cn_kiv_receipt=R1", "CN_KIV_PendingReceipt.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string endpoint = std::string(c.check).substr(2, std::string(c.check).find(' ', 2) - 2);
        ASSERT_TRUE(server.script(endpoint, R"([{"json": {"error": 0, "user": {"gem": 600}}}])"));
        c.open(home);
        qvtest::takeJavaLog();
        qvtest::setJavaResult(std::string(c.javaCall).substr(0, std::string(c.javaCall).find('(')), "R1");
        post(qvnotify::kInAppBilling, MSG_inAppBilling::create(7));
        EXPECT_EQ(c.javaCall, qvtest::takeJavaLog());
        EXPECT_EQ("R1", *c.pending);
        EXPECT_EQ("R1", storedReceipt(c.file));
        EXPECT_EQ(std::vector<std::string>{c.check}, run(20));
        EXPECT_EQ("", *c.pending);
        EXPECT_EQ("(none)", storedReceipt(c.file));
        home.close();
        qvtest::resetJavaLog();
        restartClock();
    }
}

// Over real HTTP with the server's own game state: the store's receipt for
// the 100-gem row credits it once, and the home scene's HUD shows it.
TEST_F(QvReceiptBillingTest, TheServerCreditsAReceiptOnce) {
    ASSERT_TRUE(server.control("receipt", R"({"receipt": "R1", "gid": 7, "gem": 100})"));
    gameData()->updateUserInfoFromJSON(qvtest::parseJSON(R"({"gem": 500})"));
    qvtest::NotificationRecorder gems({QvCoreNotifications::kOnChange_Gem});
    eng::FileUtils::get()->setAssetRoot(QV_ASSETS_DIR);  // the HUD's layout
    home.open();
    QvHUD* hud = nullptr;
    for (eng::Node* child : QvUIManager::getUINode()->getChildren()) {
        hud = hud != nullptr ? hud : dynamic_cast<QvHUD*>(child);
    }
    ASSERT_NE(nullptr, hud);
    auto* gemLabel = dynamic_cast<eng::LabelBMFont*>(hud->getMember("textGem"));
    ASSERT_NE(nullptr, gemLabel);
    EXPECT_EQ("500", gemLabel->getString());
    qvtest::takeJavaLog();
    qvtest::setJavaResult("cn_brx.inAppBilling", "R1");
    post(qvnotify::kInAppBilling, MSG_inAppBilling::create(7));
    EXPECT_EQ("cn_brx.inAppBilling(7,1100)", qvtest::takeJavaLog());
    EXPECT_EQ(std::vector<std::string>{"3 cn_brx_check_receipt.php session=S1&cn_brx_receipt=R1"}, run(20));
    EXPECT_EQ(600, gameData()->getGem());
    EXPECT_EQ(std::vector<std::string>{QvCoreNotifications::kOnChange_Gem}, gems.posted);
    EXPECT_EQ("600", gemLabel->getString());

    // The store hands the same receipt back: accepted again, nothing added.
    qvtest::callJavaVoid("platforms/cn/brx/Platform", "setLastReceipt", "(Ljava/lang/String;)V",
                         qvtest::javaAscii("R1"));
    EXPECT_EQ(std::vector<std::string>{"23 cn_brx_check_receipt.php session=S1&cn_brx_receipt=R1"}, run(20));
    EXPECT_EQ(600, gameData()->getGem());
    EXPECT_EQ("600", gemLabel->getString());
    EXPECT_EQ("", pending());
}

}  // namespace
