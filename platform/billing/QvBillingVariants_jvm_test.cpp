// The billing variants beside the receipt checks: the ejk channel's payment
// finalisation, Google Play's verification of signed purchases and the own
// store's receipts with transaction ids, on the
// manual clock against the local game server, the Java side the stand-in.

#include "platform/billing/QvBillingController_cn_ejk.h"
#include "platform/billing/QvBillingController_google.h"
#include "platform/billing/QvBillingController_hvo_wop.h"
#include "platform/billing/QvBillingMessages.h"
#include "platform/bridge/QvPlatformMessages.h"
#include "platform/bridge/QvPlatformNotifications.h"
#include "platform/testing/QvBillingTestSupport.h"

#include "engine/io/EngFileUtils.h"
#include "ui/dialogs/QvDCText.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using qvtest::post;

// An answer to one request and what it leads to.
struct stAnswerCase {
    const char* name;
    // One JSON object without the surrounding brackets: expectAnswer() adds them to make a list of
    // one entry.
    const char* answer;        // the server's script entry
    // Calls in the order made, joined by line breaks; "" when the answer must not reach Java.
    const char* java;          // what the Java side hears
    std::vector<int> handled;  // the errors handled
    // Stays at 500 when the answer has no user block, or when it is dropped before that block is
    // read.
    int gem;                   // the player's gems after, from 500
};

// Adds a shop, a string table, a dialog layer and social friends to the billing fixture.
// expectAnswer() serves the cases that are judged by handled errors and gems; tests that look at
// dialogs run their own loop with dialogs() and closeDialogs().
class QvBillingVariantsTest : public qvtest::BillingTest {
protected:
    void SetUp() override {
        qvtest::BillingTest::SetUp();
        eng::FileUtils::get()->setAssetRoot(QV_ASSETS_DIR);
        // Dialogs are looked up among the children of the UI node, so it must be attached before a
        // test opens one.
        QvUIManager::attachUINode(eng::Director::get()->getRunningScene());
        // Makes one string row. Both values are pasted in unescaped, so a quote or backslash in a
        // text would break the JSON.
        auto text = [](const char* sid, const char* en) {
            return std::string(R"({"sid":")") + sid + R"(","en":")" + en + R"("})";
        };
        // The expectations lean on these rows: 7 is a gem item at 1100 won, 9 is of another
        // category and yields an empty gift name, and 99 is left out so that it can stand for an
        // unknown item. The payment error text holds {num} twice to show that just the first is
        // replaced.
        loadTables(
            {qvtest::tableElement("shop",
                                  R"([{"gid":7,"category":0,"gtype":0,"sid_name":"Gem_100","gem":100,"won":1100},)"
                                  R"({"gid":9,"category":2,"gtype":0,"sid_name":"Gold_1","gem":0,"won":900}])"),
             qvtest::tableElement("string", "[" + text("Gem_100", "100 gems") + "," + text("Gold_1", "gold") + "," +
                                                text("Error_Payment_Text", "Payment failed ({num}) {num}") + "," +
                                                text("Error_Payment_Title", "Payment") + "," +
                                                text("Quill_Gift", "{name} gave you {gift}") + "," +
                                                text("Dialog_Text_Gift_Cash_Done", "{gift} went to {name}") + "," +
                                                text("Dialog_Title_Gift_Cash_Done", "Gift") + "," +
                                                text("Dialog_Text_Gift_Cash_Fail", "No {gift} given") + "," +
                                                text("Dialog_Title_Gift_Cash_Fail", "Gift failed") + "]")});
    }

    // Sends one request with `send` against the scripted answer and checks
    // the request and its outcome; time and the record start again after.
    void expectAnswer(const stAnswerCase& c, const char* endpoint, const std::string& request, void (*send)()) {
        // Names the case in a failure message, since the cases of a test share the same checks.
        SCOPED_TRACE(c.name);
        // Puts the gems back to 500, as an earlier case may have changed them and the expected
        // values count from there.
        gameData()->updateUserInfoFromJSON(qvtest::parseJSON(R"({"gem": 500})"));
        // A failed ASSERT leaves this helper only; the caller's loop still goes on to the next
        // case.
        ASSERT_TRUE(server.script(endpoint, std::string("[") + c.answer + "]"));
        // Empties the log, so calls made while the controller opened, such as checkInventory(),
        // don't count towards the case.
        qvtest::takeJavaLog();
        // The list of handled errors grows across the cases, so its length is noted here and just
        // the later entries are compared.
        const size_t handledBefore = handledErrors().size();
        send();
        // A request is recorded as the clock time, a space and the query. The expected list has
        // one entry, so a second request within the half second fails too.
        EXPECT_EQ(std::vector<std::string>{"0.5 " + request}, run(0.5f));
        EXPECT_EQ(c.java, qvtest::takeJavaLog());
        EXPECT_EQ(c.handled, handledSince(handledBefore));
        EXPECT_EQ(c.gem, gameData()->getGem());
        // Without this the next case's request would carry a later time than the expected 0.5.
        restartClock();
    }
    // The errors handled after the first `before` ones.
    std::vector<int> handledSince(size_t before) {
        // Copied once so that both iterators come from the same vector. With one earlier error and
        // {-3, -5} handled, the result is {-5}; the min() keeps the start inside the list and
        // gives an empty result if it is shorter than expected.
        const std::vector<int> handled = handledErrors();
        return std::vector<int>(handled.begin() + static_cast<long>(std::min(before, handled.size())), handled.end());
    }
    // "<title> | <text>" of each open dialog, oldest first.
    static std::vector<std::string> dialogs() {
        std::vector<std::string> shown;
        for (eng::Node* child : QvUIManager::getUINode()->getChildren()) {
            auto* frame = dynamic_cast<QvDialog*>(child);
            if (frame == nullptr) {
                continue;
            }
            // Stays empty for contents of a kind other than the two below, so such a dialog still
            // shows up, as its title and " | ".
            std::string text;
            if (auto* plain = dynamic_cast<QvDCText*>(frame->getDialogContents())) {
                text = plain->getTextLabel()->getString();
            } else if (auto* ttf = dynamic_cast<QvDCTextTTF*>(frame->getDialogContents())) {
                text = ttf->getTextLabel()->getString();
            }
            shown.push_back(frame->getTitleLabel()->getString() + " | " + text);
        }
        return shown;
    }
    // The player "Mia" on the social platform with two app friends: Kim (uid
    // 42, "Q42") and Lee (uid 43, "Q43", who blocks messages).
    void addFriends() {
        QvSocialFriendInfo* social = gameData()->getSocialFriendInfo();
        ASSERT_TRUE(social->LoadUserInfoFromJson(qvtest::parseJSON(R"({"user_id": "ME", "nickname": "Mia"})")));
        // Lee has both a friend_nickname and a nickname; the gift test expects "Lee", so the
        // friend_nickname is the one shown.
        social->LoadQuillFriendsInfoFromJson(qvtest::parseJSON(
            R"({"friends_info": [], "app_friends_info": [{"user_id": "Q42", "nickname": "Kim"},)"
            R"( {"user_id": "Q43", "friend_nickname": "Lee", "nickname": "L", "message_blocked": true}]})"));
        // Joins the platform ids to the game's uids. Answers name a friend by uid, such as 42,
        // while the message must be addressed to "Q42".
        social->LoadQuillFriendsInfo(
            qvtest::parseJSON(R"([{"quill_id": "Q42", "uid": 42}, {"quill_id": "Q43", "uid": 43}])"));
    }
    static void closeDialogs() {
        // Closing takes a frame out of the children being walked: collect first.
        std::vector<QvDialog*> frames;
        for (eng::Node* child : QvUIManager::getUINode()->getChildren()) {
            if (auto* frame = dynamic_cast<QvDialog*>(child)) {
                frames.push_back(frame);
            }
        }
        for (QvDialog* frame : frames) {
            frame->close();
        }
        // One pass of the main loop with no time elapsed follows the closes, before the next case
        // looks at the open dialogs.
        eng::Director::get()->mainLoop(0.0f);
    }
};

TEST_F(QvBillingVariantsTest, EjkFinalisesEachPaymentAndTellsJavaTheOutcome) {
    home.open<QvBillingController_cn_ejk>();
    // Drops what opening the controller logged, so the comparison below starts with the first
    // purchase.
    qvtest::takeJavaLog();
    post(qvnotify::kInAppBilling, MSG_inAppBilling::create(7));
    post(qvnotify::kInAppBilling, MSG_inAppBilling::create(7));  // no refusal: Java keeps the state
    // There is no shop row 99, and this channel passes no gift on, so neither this post nor the
    // next adds a Java call.
    post(qvnotify::kInAppBilling, MSG_inAppBilling::create(99));
    post(qvnotify::kInAppBillingGift, MSG_inAppBillingGift::create(7, 5));
    EXPECT_EQ("cn_ejk.inAppBilling(7,1100)\ncn_ejk.inAppBilling(7,1100)", qvtest::takeJavaLog());

    // Has dialogs in place of handled errors, because a refusal in this channel is judged by the
    // text the player sees.
    struct Case {
        const char* name;
        const char* answer;
        const char* java;  // "" when Java hears nothing
        std::vector<std::string> dialogs;
        int gem;
    };
    // The user block is taken in even on a refusal: 500 becomes 650 with error -5. A negative
    // error opens a dialog, while the positive 3 goes to Java without one. A serial that is
    // missing or not a string is told as "". An error given as text voids the whole answer: Java
    // hears nothing and the 900 gems are not taken.
    const Case cases[] = {
        {"refused",
         R"({"json": {"error": -5, "ejk_serial": "SER-9", "user": {"gem": 650}}})",
         R"(cn_ejk.finalizePaymentCallback(-5,"SER-9"))",
         {"Payment | Payment failed (-5) {num}"},
         650},
        {"accepted, serial not a string",
         R"({"json": {"error": 0, "ejk_serial": 5, "user": {"gem": 700}}})",
         R"(cn_ejk.finalizePaymentCallback(0,""))",
         {},
         700},
        {"positive", R"({"json": {"error": 3}})", R"(cn_ejk.finalizePaymentCallback(3,""))", {}, 500},
        {"text error", R"({"json": {"error": "0", "user": {"gem": 900}}})", "", {}, 500},
        {"not json", R"({"body": "<html>"})", "", {}, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gameData()->updateUserInfoFromJSON(qvtest::parseJSON(R"({"gem": 500})"));
        ASSERT_TRUE(server.script(QvBillingController_cn_ejk::kFinalizeEndpoint, std::string("[") + c.answer + "]"));
        // The space in the serial goes out as %20. Java is told the serial from the answer,
        // "SER-9" in the first case, not the one sent here.
        post(qvnotify::kFinalizePayment_CN_EJK, MSG_onFinalizePayment_CN_EJK::create("E1", "SER 1"));
        EXPECT_EQ(std::vector<std::string>{"0.5 cn_ejk_finalize_payment.php session=S1&ejk_id=E1&ejk_serial=SER%201"},
                  run(0.5f));
        EXPECT_EQ(c.java, qvtest::takeJavaLog());
        EXPECT_EQ(c.dialogs, dialogs());
        EXPECT_EQ(c.gem, gameData()->getGem());
        // An error dialog left open would be counted again in the next case.
        closeDialogs();
        restartClock();
    }
}

// The first checkInventory() expected comes from opening the controller, the second from the shop
// closing. Play is given the item id without a price, unlike the other two channels.
TEST_F(QvBillingVariantsTest, GooglePlayStartsPurchasesAndAsksForOpenOnes) {
    home.open<QvBillingController_google>();
    post(qvnotify::kInAppBilling, MSG_inAppBilling::create(7));
    post(qvnotify::kInAppBillingGift, MSG_inAppBillingGift::create(7, 9));
    // A gift needs a positive friend uid: 0 and -4 both leave no trace in the log.
    post(qvnotify::kInAppBillingGift, MSG_inAppBillingGift::create(7, 0));
    post(qvnotify::kInAppBillingGift, MSG_inAppBillingGift::create(7, -4));
    post(qvnotify::kDCShopClosed, nullptr);
    post(qvnotify::kInAppBilling_INICIS, MSG_inAppBilling_INICIS::create("S1", 7));
    post(qvnotify::kInAppBillingGift_INICIS, MSG_inAppBillingGift_INICIS::create("S1", 7, 9));
    // The wrong payload type under the web payment's name: it must be ignored, so the log ends
    // with the gift before it.
    post(qvnotify::kInAppBilling_INICIS, MSG_inAppBilling::create(7));
    EXPECT_EQ(
        "checkInventory()\ninAppBilling(7)\ninAppBillingGift(7,9)\ncheckInventory()\n"
        "INIpayBilling(\"S1\",7)\nINIpayBillingGift(\"S1\",7,9)",
        qvtest::takeJavaLog());
}

TEST_F(QvBillingVariantsTest, GooglePlayVerificationAnswers) {
    home.open<QvBillingController_google>();
    // A refusal reports its error, takes in the 650 gems and asks for the inventory again. A
    // transport failure also asks for the inventory but reports no result, since the server gave
    // no verdict. An answer that arrives but is malformed, with a text error or an array at the
    // top, leads to neither.
    const stAnswerCase cases[] = {
        {"refused with user",
         R"({"json": {"error": -3, "user": {"gem": 650}}})",
         "verifyPurchaseResult(-3,\"\")\ncheckInventory()",
         {-3},
         650},
        {"accepted",
         R"({"json": {"error": 0, "order_id": "O-1", "user": {"gem": 600}}})",
         "verifyPurchaseResult(0,\"O-1\")",
         {},
         600},
        {"transport failure", R"({"status": 500})", "checkInventory()", {}, 500},
        {"text error", R"({"json": {"error": "0", "user": {"gem": 600}}})", "", {}, 500},
        {"array", R"({"json": [0]})", "", {}, 500},
    };
    for (const stAnswerCase& c : cases) {
        // The plus in "D+1" must go out as %2B: a bare plus in a query is commonly decoded as a
        // space, and the signed data would no longer match its signature. The lambda captures
        // nothing because expectAnswer() takes a plain function pointer.
        expectAnswer(c, QvBillingController_google::kVerifyEndpoint,
                     "buy_cash.php signed_data=D%2B1&signature=S&session=S1",
                     [] { post(qvnotify::kVerifyPurchaseFromJava, MSG_VerifyPurchaseFromJava::create("D+1", "S")); });
    }
}

TEST_F(QvBillingVariantsTest, AGiftIsToldToTheFriendOnlyWhenAccepted) {
    // The names and the message target below come from this friend list; without it uid 42 could
    // not be turned into "Kim" or "Q42".
    addFriends();
    home.open<QvBillingController_google>();
    struct Case {
        const char* name;
        const char* answer;
        const char* java;
        std::vector<std::string> dialogs;
    };
    // Friend and item are taken from the answer, not the request: the request says 42 throughout,
    // yet friend_uid 43 in the third case names Lee. Blocked messages stop the note to the friend
    // but not the player's dialog. Error 1 is told to Java alone, with neither note nor dialog.
    // Error -2 opens two dialogs, the general error and the failed gift, and asks for the
    // inventory again.
    const Case cases[] = {
        {"accepted",
         R"({"json": {"error": 0, "order_id": "O-2", "friend_uid": 42, "gid": 7}})",
         "quillSendMessage(\"Q42\",\"Mia gave you 100 gems\")\nverifyPurchaseResultGift(0,\"O-2\")",
         {"Gift | 100 gems went to Kim"}},
        {"accepted, another kind of row",
         R"({"json": {"error": 0, "friend_uid": 42, "gid": 9}})",
         "quillSendMessage(\"Q42\",\"Mia gave you \")\nverifyPurchaseResultGift(0,\"\")",
         {"Gift |  went to Kim"}},
        {"accepted, messages blocked",
         R"({"json": {"error": 0, "friend_uid": 43, "gid": 7}})",
         "verifyPurchaseResultGift(0,\"\")",
         {"Gift | 100 gems went to Lee"}},
        {"not yet",
         R"({"json": {"error": 1, "order_id": "O-3", "friend_uid": 42, "gid": 7}})",
         "verifyPurchaseResultGift(1,\"O-3\")",
         {}},
        {"refused",
         R"({"json": {"error": -2, "friend_uid": 42, "gid": 7}})",
         "verifyPurchaseResultGift(-2,\"\")\ncheckInventory()",
         {"Error_Unknown_Title__ | Error_Unknown_Text__", "Gift failed | No 100 gems given"}},
        {"text error", R"({"json": {"error": "0", "friend_uid": 42, "gid": 7}})", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The script is set anew for each case, so each answer meets just its own request.
        ASSERT_TRUE(server.script(QvBillingController_google::kVerifyGiftEndpoint, std::string("[") + c.answer + "]"));
        qvtest::takeJavaLog();
        post(qvnotify::kVerifyPurchaseGiftFromJava, MSG_VerifyPurchaseGiftFromJava::create("D", "S", 42));
        EXPECT_EQ(std::vector<std::string>{"0.5 buy_gift_cash.php signed_data=D&signature=S&friend_uid=42&session=S1"},
                  run(0.5f));
        EXPECT_EQ(c.java, qvtest::takeJavaLog());
        EXPECT_EQ(c.dialogs, dialogs());
        closeDialogs();
        restartClock();
    }
}

// Sends the pair by notification, as Java's would arrive, so it also works while no controller is
// open. Two empty strings clear the pending pair.
void postWopReceipt(const std::string& txId, const std::string& receipt) {
    post(qvnotify::kSetLastReceipt_HVO_WOP, MSG_onSetLastReceipt_HVO_WOP::create(txId, receipt));
}

// Starts each test with no pending pair. The pair lives in static members and in a file, so it
// outlasts a controller and a test: the first test below ends with "T2|R2" still stored.
class QvBillingWopTest : public QvBillingVariantsTest {
protected:
    void SetUp() override {
        QvBillingVariantsTest::SetUp();
        // Has to come before the clearing post, which would otherwise find no observer.
        QvBillingController_hvo_wop::observeReceipts();
        postWopReceipt("", "");
        addFriends();
    }
    // Gives "<transaction id>|<receipt>" from the pending file, such as "T2|R2", or "(none)" when
    // the file can't be read. Both members must be strings, as GetString() asserts on other types.
    static std::string stored() {
        rapidjson::Document file;
        if (!QvJSONFileUtil::readFile(
                eng::FileUtils::get()->getWritablePath() + QvBillingController_hvo_wop::kPendingFile, file, true)) {
            return "(none)";
        }
        return file["tx_id"].GetString() + std::string("|") + file["receipt"].GetString();
    }
};

TEST_F(QvBillingWopTest, AReceiptIsCheckedOnlyWithItsTransactionId) {
    // Set up before the controller opens; it collects the ids of the messages shown, which tell
    // the two refusals apart.
    qvtest::MessageLog messages;
    home.open<QvBillingController_hvo_wop>();
    post(qvnotify::kInAppBilling, MSG_inAppBilling::create(7));
    post(qvnotify::kInAppBillingGift, MSG_inAppBillingGift::create(7, 42));
    EXPECT_EQ("hvo_wop.inAppBilling(7,1100,\"1001\")\nhvo_wop.inAppBillingGift(7,1100,42,\"1001\")",
              qvtest::takeJavaLog());

    // Without a transaction id: kept, never checked, and no purchase starts.
    postWopReceipt("", "R1");
    EXPECT_EQ("|R1", stored());
    post(qvnotify::kInAppBilling, MSG_inAppBilling::create(7));
    post(qvnotify::kInAppBillingGift, MSG_inAppBillingGift::create(7, 42));
    EXPECT_EQ("", qvtest::takeJavaLog());
    EXPECT_EQ((std::vector<std::string>{"MSG_R_Payment_OnGoing", "MSG_R_Payment_NotDone"}), messages.ids);
    // Twenty seconds cover both the check after 3 s and its repeat 10 s later, so an empty list
    // shows that half a pair arms nothing. The clock now stands at 20.
    EXPECT_TRUE(run(20).empty());

    ASSERT_TRUE(
        server.script(QvBillingController_hvo_wop::kCheckEndpoint,
                      R"([{"json": {"error": 0, "user": {"gem": 600}, "gift": {"receiver_uid": 42, "gid": 7}}}])"));
    // The id completes the pair at 20 s, so the check falls at 23. The run lasts until 40 and no
    // request follows at 33, which shows that acceptance also ends the repeat.
    postWopReceipt("T1", "R1");
    EXPECT_EQ(std::vector<std::string>{"23 hvo_wop_check_receipt.php session=S1&hvo_wop_receipt=R1&hvo_wop_tx_id=T1"},
              run(20));
    // The friend is told before Java hears the result, and Java is given the id that was checked
    // although the pair is cleared by then.
    EXPECT_EQ("quillSendMessage(\"Q42\",\"Mia gave you 100 gems\")\nhvo_wop.checkReceiptResult(0,\"T1\")",
              qvtest::takeJavaLog());
    EXPECT_EQ("(none)", stored());
    EXPECT_EQ("", QvBillingController_hvo_wop::ms_strTxID);
    EXPECT_EQ(600, gameData()->getGem());

    // A pair that arrives while no controller is live is checked back home.
    home.close();
    // One scripted entry serves both checks below, as the two handled -7 errors show.
    ASSERT_TRUE(server.script(QvBillingController_hvo_wop::kCheckEndpoint, R"([{"json": {"error": -7}}])"));
    // Arrives at 40 s with no controller open: the observer of the whole process keeps it, and
    // opening the controller arms the check for 43 and 53.
    postWopReceipt("T2", "R2");
    home.open<QvBillingController_hvo_wop>();
    EXPECT_EQ((std::vector<std::string>{"43 hvo_wop_check_receipt.php session=S1&hvo_wop_receipt=R2&hvo_wop_tx_id=T2",
                                        "53 hvo_wop_check_receipt.php session=S1&hvo_wop_receipt=R2&hvo_wop_tx_id=T2"}),
              run(20));
    EXPECT_EQ((std::vector<int>{-7, -7}), handledErrors());
    // A refusal keeps the pair in the file, so the receipt is not lost and can be checked again.
    EXPECT_EQ("T2|R2", stored());
}

TEST_F(QvBillingWopTest, AnUnfinishedPurchaseIsAskedAboutOnce) {
    home.open<QvBillingController_hvo_wop>();
    // As with receipts, a refusal still brings in the user's 650 gems and a text error voids the
    // answer. The gift case logs no message to the friend because its receiver is 43.
    const stAnswerCase cases[] = {
        {"refused",
         R"({"json": {"error": -4, "user": {"gem": 650}}})",
         "hvo_wop.checkUnfinishedPurchase(-4)",
         {-4},
         650},
        {"gift",
         R"({"json": {"error": 0, "gift": {"receiver_uid": 43, "gid": 7}}})",
         "hvo_wop.checkUnfinishedPurchase(0)",
         {},
         500},  // Lee blocks messages
        {"text error", R"({"json": {"error": "0", "user": {"gem": 650}}})", "", {}, 500},
    };
    for (const stAnswerCase& c : cases) {
        // The request is expected at 0.5, so an unfinished purchase is asked about at once,
        // without the 3 s wait of a receipt.
        expectAnswer(c, QvBillingController_hvo_wop::kUnfinishedEndpoint,
                     "hvo_wop_check_unfinished_purchase.php session=S1&tid=T9", [] {
                         // Built by hand here, so it has to be put in the autorelease pool before
                         // it is posted, or it would leak.
                         auto* unfinished = new MSG_onSetUnfinishedTid_HVO_WOP();
                         unfinished->autorelease();
                         unfinished->settid("T9");
                         post(qvnotify::kSetUnfinishedTid_HVO_WOP, unfinished);
                     });
        // The unfinished id takes its own path: it must not land in the pending pair, where it
        // would block new purchases.
        EXPECT_EQ("(none)", stored());
    }
}

}  // namespace
