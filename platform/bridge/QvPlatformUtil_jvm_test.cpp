// The bridge through a real Java VM: the calls out reach the stand-ins with
// their arguments and bring their results back; the entry points, called as
// Java calls them, post their payloads.

#include "platform/bridge/QvPlatformMessages.h"
#include "platform/bridge/QvPlatformNotifications.h"
#include "platform/bridge/QvPlatformUtil.h"
#include "platform/bridge/QvPlatformUtil_Channels.h"
#include "platform/bridge/QvPlatformUtil_Quill.h"
#include "platform/testing/QvJavaVM.h"

#include "core/state/QvGameData.h"
#include "core/testing/QvClientTestSupport.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "progress/events/QvUIEventSlot.h"
#include "scenes/loading/QvLoadingScene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using qvtest::callJavaVoid;
using qvtest::javaAscii;
using qvtest::javaEnv;
using qvtest::javaText;

constexpr const char* kString = "Ljava/lang/String;";

// %g drops trailing zeros and prints six significant digits, so a density of 2.5f becomes "2.5"
// and a version of 42 becomes "42", which lets numeric results share the text column of the call
// tables.
std::string number(double value) {
    char buffer[32];
    snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

std::string flag(bool value) { return value ? "true" : "false"; }

// One row of a call table. The name only labels a failure; it is the native name, which can differ
// from the Java method named in javaLog. Rows for void calls return "" from run, so their result
// check passes trivially and the log line is what tests them.
struct Call {
    const char* name;
    std::function<std::string()> run;  // the result as text, "" for none
    const char* javaLog;
    const char* result;
};

// Each call's Java log line and result, the log taken after every call.
void expectCalls(const std::vector<Call>& calls) {
    for (const Call& call : calls) {
        // Taking the log also empties it. This first take throws away anything left from before,
        // so the comparison below sees this row's call alone.
        qvtest::takeJavaLog();
        EXPECT_EQ(call.result, call.run()) << call.name;
        EXPECT_EQ(call.javaLog, qvtest::takeJavaLog()) << call.name;
        // Checked per row because a Java exception stays pending until someone clears it, and
        // would otherwise surface in a later row that did not cause it.
        EXPECT_TRUE(qvtest::noPendingException()) << call.name;
    }
}

// Every test starts with a new registry, an empty call log and no results set.
class QvJavaBridgeTest : public qvtest::RegistryTest {
protected:
    // The base registry comes first, then the Java side, then the director. A failed ASSERT here
    // ends SetUp, and the test body is then not run.
    void SetUp() override {
        qvtest::RegistryTest::SetUp();
        ASSERT_NE(nullptr, javaEnv());
        // PushLocalFrame returns 0 on success and a negative value on failure. Native code that
        // called into the VM itself has no return to Java that would free its local references, so
        // without the frame the strings of each test would pile up on the thread. 64 is the
        // capacity ensured.
        ASSERT_EQ(0, javaEnv()->PushLocalFrame(64));  // the test's Java strings
        qvtest::resetJavaLog();
        // The director is shared by the whole process. Resetting it keeps a scene from an earlier
        // test out of the checks on the next and the running scene.
        eng::Director::get()->reset();
    }
    // Undoes SetUp in reverse order, so the registry goes last.
    void TearDown() override {
        // Catches an exception left by a test that makes no such check of its own.
        EXPECT_TRUE(qvtest::noPendingException());
        // Null means that no reference is carried out of the frame. Every local reference made
        // since SetUp is invalid from here on, so a test must not keep a jstring in anything that
        // outlives it.
        javaEnv()->PopLocalFrame(nullptr);
        eng::Director::get()->reset();
        qvtest::RegistryTest::TearDown();
    }
};

// Results are set as text under the Java method's name and come back in the type of the call:
// "2.5" as a float, "42" as an integer, "true" as a boolean. Several native names differ from the
// Java ones, for example getVersion calls getClientVersionCode and onClickEventPage calls
// moveToEventPage. A renamed method on either side therefore has to be followed in both columns.
TEST_F(QvJavaBridgeTest, EveryCallOutReachesTheMainBridgeAndBringsItsResult) {
    // The values differ from the fallbacks that the test of null answers expects (1.0 for the
    // density, 0 for the version, "EN" for the language), so a call that never reached Java cannot
    // pass.
    qvtest::setJavaResult("getDensity", "2.5");
    qvtest::setJavaResult("getClientVersionCode", "42");
    qvtest::setJavaResult("getDeviceId", "DEV-1");
    qvtest::setJavaResult("getLocalLanguage", "KO");
    qvtest::setJavaResult("IsRegistGCM", "true");
    qvtest::setJavaResult("getUseWopStore", "true");
    using P = QvPlatformUtil;
    // clang-format off
    expectCalls({
        {"onVersionCheckFailed", [] { P::onVersionCheckFailed(); return ""; }, "onVersionCheckFailed()", ""},
        {"getScreenDensity", [] { return number(P::getScreenDensity()); }, "getDensity()", "2.5"},
        {"getVersion", [] { return number(P::getVersion()); }, "getClientVersionCode()", "42"},
        {"getDeviceId", [] { return P::getDeviceId(); }, "getDeviceId()", "DEV-1"},
        {"inAppBilling", [] { P::inAppBilling(7); return ""; }, "inAppBilling(7)", ""},
        {"inAppBillingGift", [] { P::inAppBillingGift(7, 9); return ""; }, "inAppBillingGift(7,9)", ""},
        {"verifyPurchaseResult", [] { P::verifyPurchaseResult(0, "O-1"); return ""; }, "verifyPurchaseResult(0,\"O-1\")", ""},
        {"verifyPurchaseResultGift", [] { P::verifyPurchaseResultGift(-3, "O-2"); return ""; }, "verifyPurchaseResultGift(-3,\"O-2\")", ""},
        {"checkInventory", [] { P::checkInventory(); return ""; }, "checkInventory()", ""},
        {"INIpayBilling", [] { P::INIpayBilling("S1", 7); return ""; }, "INIpayBilling(\"S1\",7)", ""},
        {"INIpayBillingGift", [] { P::INIpayBillingGift("S1", 7, 9); return ""; }, "INIpayBillingGift(\"S1\",7,9)", ""},
        {"requestRegistGCM", [] { P::requestRegistGCM("S1"); return ""; }, "RequestRegistGCM(\"S1\")", ""},
        {"requestUnRegistGCM", [] { P::requestUnRegistGCM("S1"); return ""; }, "RequestUnRegistGCM(\"S1\")", ""},
        {"getLocalLanguage", [] { return P::getLocalLanguage(); }, "getLocalLanguage()", "KO"},
        {"setLocalLanguage", [] { P::setLocalLanguage("SC"); return ""; }, "setLocalLanguage(\"SC\")", ""},
        {"setSessionIdForGCM", [] { P::setSessionIdForGCM("S2"); return ""; }, "SetSessionIdForGCM(\"S2\")", ""},
        {"isRegistGCM", [] { return flag(P::isRegistGCM()); }, "IsRegistGCM()", "true"},
        {"onClickHelpMsg", [] { P::onClickHelpMsg(); return ""; }, "onClickHelpMsg()", ""},
        {"onClickOfficalPage", [] { P::onClickOfficalPage(); return ""; }, "onClickOfficalPage()", ""},
        {"onClickSendMail", [] { P::onClickSendMail(); return ""; }, "onClickSendMail()", ""},
        {"onClickNotice", [] { P::onClickNotice(); return ""; }, "onClickNotice()", ""},
        {"onClickEventPage", [] { P::onClickEventPage("http://e/?session=S"); return ""; }, "moveToEventPage(\"http://e/?session=S\")", ""},
        {"wakeLockOn", [] { P::wakeLockOn(); return ""; }, "wakeLockOn()", ""},
        {"wakeLockOff", [] { P::wakeLockOff(); return ""; }, "wakeLockOff()", ""},
        {"moveToReviewPage", [] { P::moveToReviewPage(); return ""; }, "moveToReviewPage()", ""},
        {"openWeb", [] { P::openWeb("http://w", true); return ""; }, "openWeb(\"http://w\",true)", ""},
        {"moveToEventWinnerPage", [] { P::moveToEventWinnerPage("http://win"); return ""; }, "moveToEventWinnerPage(\"http://win\")", ""},
        {"onGameExit", [] { P::onGameExit(false); return ""; }, "onGameExit(false)", ""},
        {"onGameStart", [] { P::onGameStart(); return ""; }, "onGameStart()", ""},
        {"getUseWopStore", [] { return flag(P::getUseWopStore()); }, "getUseWopStore()", "true"},
    });
    // clang-format on
}

// The same method names recur across the channels, so the class prefix in the log line is what
// shows that a call went to its own channel. The numbers within one call differ from each other,
// as in 3 and 1100, so swapped arguments would show too.
TEST_F(QvJavaBridgeTest, EveryChannelAndSocialCallReachesItsClass) {
    // Five channel getters get a result here. The brx nickname and token, the yul member and the
    // ulm token get none, so their rows also cover a null answer turning into "".
    qvtest::setJavaResult("cn_brx.getMemberId", "M");
    qvtest::setJavaResult("cn_yul.getSessionId", "YS");
    qvtest::setJavaResult("cn_ikr.getSid", "SID");
    qvtest::setJavaResult("cn_zepo.getRefreshToken", "RT");
    qvtest::setJavaResult("cn_ejk.getNickname", "N");
    // No channel prefix, because the social calls sit in the main bridge class.
    qvtest::setJavaResult("quillGetFriends", "[]");
    // clang-format off
    expectCalls({
        {"brx member", [] { return QvPlatformUtil_cn_brx::getMemberId(); }, "cn_brx.getMemberId()", "M"},
        {"brx nickname", [] { return QvPlatformUtil_cn_brx::getNickname(); }, "cn_brx.getNickname()", ""},
        {"brx token", [] { return QvPlatformUtil_cn_brx::getToken(); }, "cn_brx.getToken()", ""},
        {"brx billing", [] { QvPlatformUtil_cn_brx::inAppBilling(3, 1100); return ""; }, "cn_brx.inAppBilling(3,1100)", ""},
        {"brx failed", [] { QvPlatformUtil_cn_brx::onLoginFailed(); return ""; }, "cn_brx.onLoginFailed()", ""},
        {"yul session", [] { return QvPlatformUtil_cn_yul::getSessionId(); }, "cn_yul.getSessionId()", "YS"},
        {"yul member", [] { return QvPlatformUtil_cn_yul::getMemberId(); }, "cn_yul.getMemberId()", ""},
        {"yul billing", [] { QvPlatformUtil_cn_yul::inAppBilling(1, 2); return ""; }, "cn_yul.inAppBilling(1,2)", ""},
        {"ikr sid", [] { return QvPlatformUtil_cn_ikr::getSid(); }, "cn_ikr.getSid()", "SID"},
        {"ikr failed", [] { QvPlatformUtil_cn_ikr::onLoginFailed(); return ""; }, "cn_ikr.onLoginFailed()", ""},
        {"ulm token", [] { return QvPlatformUtil_cn_ulm::getToken(); }, "cn_ulm.getToken()", ""},
        {"ulm billing", [] { QvPlatformUtil_cn_ulm::inAppBilling(4, 5); return ""; }, "cn_ulm.inAppBilling(4,5)", ""},
        {"zepo refresh", [] { return QvPlatformUtil_cn_zepo::getRefreshToken(); }, "cn_zepo.getRefreshToken()", "RT"},
        {"zepo quit", [] { QvPlatformUtil_cn_zepo::openQuitDialog(); return ""; }, "cn_zepo.openQuitDialog()", ""},
        {"zepo session", [] { QvPlatformUtil_cn_zepo::onSessionRefresh("AT", 3600, "RT2"); return ""; }, "cn_zepo.onSessionRefresh(\"AT\",3600,\"RT2\")", ""},
        {"kiv billing", [] { QvPlatformUtil_cn_kiv::inAppBilling(6, 5500, "1001"); return ""; }, "cn_kiv.inAppBilling(6,5500,\"1001\")", ""},
        {"ejk nickname", [] { return QvPlatformUtil_cn_ejk::getNickname(); }, "cn_ejk.getNickname()", "N"},
        {"ejk platform", [] { QvPlatformUtil_cn_ejk::enterPlatform(); return ""; }, "cn_ejk.enterPlatform()", ""},
        {"ejk bbs", [] { QvPlatformUtil_cn_ejk::enterAppBBS(); return ""; }, "cn_ejk.enterAppBBS()", ""},
        {"ejk finalize", [] { QvPlatformUtil_cn_ejk::finalizePaymentCallback(-1, "SER"); return ""; }, "cn_ejk.finalizePaymentCallback(-1,\"SER\")", ""},
        {"wop billing", [] { QvPlatformUtil_hvo_wop::inAppBilling(2, 1100, "1001"); return ""; }, "hvo_wop.inAppBilling(2,1100,\"1001\")", ""},
        {"wop gift", [] { QvPlatformUtil_hvo_wop::inAppBillingGift(2, 1100, 77, "1001"); return ""; }, "hvo_wop.inAppBillingGift(2,1100,77,\"1001\")", ""},
        {"wop receipt", [] { QvPlatformUtil_hvo_wop::checkReceiptResult(0, "T1"); return ""; }, "hvo_wop.checkReceiptResult(0,\"T1\")", ""},
        {"wop unfinished", [] { QvPlatformUtil_hvo_wop::checkUnfinishedPurchase(-2); return ""; }, "hvo_wop.checkUnfinishedPurchase(-2)", ""},
        {"quill logout", [] { QvPlatformUtil_Quill::quillLogout(); return ""; }, "quillLogout()", ""},
        {"quill friends", [] { return QvPlatformUtil_Quill::quillGetFriends(); }, "quillGetFriends()", "[]"},
        {"quill invite", [] { QvPlatformUtil_Quill::quillOnSuccessInvite("q7", "hi"); return ""; }, "quillOnSuccessInvite(\"q7\",\"hi\")", ""},
        {"quill gem", [] { QvPlatformUtil_Quill::quillOnSuccessGiveGem("q7", "gem"); return ""; }, "quillOnSuccessGiveGem(\"q7\",\"gem\")", ""},
        {"quill unregister", [] { QvPlatformUtil_Quill::quillUnregister(); return ""; }, "quillUnregister()", ""},
        {"quill refresh", [] { QvPlatformUtil_Quill::quillRefreshFriends(); return ""; }, "quillRefreshFriends()", ""},
        {"quill message", [] { QvPlatformUtil_Quill::quillSendMessage("q7", "msg"); return ""; }, "quillSendMessage(\"q7\",\"msg\")", ""},
    });
    // clang-format on
}

// Two ways to get no answer, tested in turn: Java returns null, then Java throws. Both must end in
// the fallback value, with the VM usable for the next call.
TEST_F(QvJavaBridgeTest, NullAnswersAndThrownExceptionsGiveTheDefaults) {
    // Nothing set: the string methods answer null.
    EXPECT_EQ("", QvPlatformUtil::getDeviceId());
    // The language is the exception among the strings: null gives "EN" instead of "".
    EXPECT_EQ("EN", QvPlatformUtil::getLocalLanguage());
    EXPECT_EQ("", QvPlatformUtil_cn_brx::getToken());
    // The log shows that all three calls did reach Java, so the fallbacks above come from null
    // answers and not from a failed lookup. Lines are joined by a newline, with none at the end.
    EXPECT_EQ("getDeviceId()\ngetLocalLanguage()\ncn_brx.getToken()", qvtest::takeJavaLog());

    for (const char* method : {"getDensity", "getClientVersionCode", "getDeviceId", "getLocalLanguage", "IsRegistGCM",
                               "wakeLockOn", "cn_brx.getMemberId"}) {
        // Covers each kind of return: float, integer, string, boolean and void, plus one channel
        // class.
        qvtest::setJavaThrows(method);
    }
    // Results are set for methods that also throw. Getting 1.0 instead of 3, or "EN" instead of
    // "KO", shows that the throw wins over the value set.
    qvtest::setJavaResult("getDensity", "3");
    qvtest::setJavaResult("getLocalLanguage", "KO");
    qvtest::setJavaResult("IsRegistGCM", "true");
    qvtest::setJavaResult("cn_brx.getMemberId", "M");
    EXPECT_EQ(1.0f, QvPlatformUtil::getScreenDensity());
    EXPECT_EQ(0, QvPlatformUtil::getVersion());
    EXPECT_EQ("", QvPlatformUtil::getDeviceId());
    EXPECT_EQ("EN", QvPlatformUtil::getLocalLanguage());
    EXPECT_FALSE(QvPlatformUtil::isRegistGCM());
    // A void call has no fallback to compare. Its throw is covered by the channel call that
    // follows, by the check for a pending exception and by the log.
    QvPlatformUtil::wakeLockOn();
    EXPECT_EQ("", QvPlatformUtil_cn_brx::getMemberId());
    // Hardly any JNI function may be called while an exception is pending, so every call has to
    // clear its own before it returns. One left by the density call would already spoil the
    // version call after it.
    EXPECT_TRUE(qvtest::noPendingException());
    // The Java methods log before they throw, so all seven calls appear here although none of them
    // completed.
    EXPECT_EQ(
        "getDensity()\ngetClientVersionCode()\ngetDeviceId()\ngetLocalLanguage()\nIsRegistGCM()\n"
        "wakeLockOn()\ncn_brx.getMemberId()",
        qvtest::takeJavaLog());
}

// Ids 1 and 2 have web addresses, 3 has a script address, 4 an empty one, and 5 has no row in the
// table. Just the first two may open a page.
TEST_F(QvJavaBridgeTest, ATappedEventRowOpensItsWebPageWithTheSessionEscaped) {
    // The third row needs its own raw string delimiter, since its text contains a closing
    // parenthesis followed by a quote, which would end a plain raw string early.
    loadTables({qvtest::tableElement("event", R"([{"event_id":1,"img_href":"https://ev.example/e1"},)"
                                              R"({"event_id":2,"img_href":"https://ev.example/e2?id=3"},)"
                                              R"x({"event_id":3,"img_href":"javascript:history.back()"},)x"
                                              R"({"event_id":4,"img_href":""}])")});
    // Both special characters must be escaped to survive in a query: "+" becomes %2B, as a bare
    // plus is commonly read as a space, and "/" becomes %2F.
    gameData()->session = "a+b/";
    eng::RefPtr<QvUIEventSlot> row(QvUIEventSlot::create());
    // One slot object serves all the ids, so each setEventID must fully replace the id before it.
    // The click handler is called directly, with no sender.
    for (int16_t id : {1, 2, 3, 4, 5}) {
        row->setEventID(id);
        row->_onClick(nullptr);
    }
    // The first address has no query, so the session is joined with "?"; the second already has
    // "?id=3", so it is joined with "&". Comparing the whole log also shows that ids 3, 4 and 5
    // called nothing.
    EXPECT_EQ(
        "moveToEventPage(\"https://ev.example/e1?session=a%2Bb%2F\")\n"
        "moveToEventPage(\"https://ev.example/e2?id=3&session=a%2Bb%2F\")",
        qvtest::takeJavaLog());
}

// JNI's own UTF functions use a modified UTF-8 that writes a character above U+FFFF as two
// surrogates of three bytes each, not as the standard four bytes. The emoji U+1F600 is such a
// character, so it fails first if text is passed through them unconverted.
TEST_F(QvJavaBridgeTest, HangulChineseAndEmojiCrossBothWays) {
    const char* hangul = "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4";
    // One character of each kind: one byte for the letter, three for the Hangul, three for the
    // Chinese and four for the emoji, 11 bytes in all.
    const char* mixed = "A\xED\x95\x9C\xE4\xB8\xAD\xF0\x9F\x98\x80";
    QvPlatformUtil::setSessionIdForGCM(hangul);
    QvPlatformUtil::setLocalLanguage("\xE4\xB8\xAD\xE6\x96\x87");
    QvPlatformUtil::onClickEventPage("\xF0\x9F\x98\x80");
    EXPECT_EQ(
        "SetSessionIdForGCM(\"\\u{D55C}\\u{AD6D}\\u{C5B4}\")\n"
        "setLocalLanguage(\"\\u{4E2D}\\u{6587}\")\n"
        "moveToEventPage(\"\\u{1F600}\")",
        qvtest::takeJavaLog());

    // The second argument is the name of a text held on the Java side, not the text itself, so
    // these two results test the way from Java to native on its own.
    qvtest::setJavaTextResult("getLocalLanguage", "mixed");
    qvtest::setJavaTextResult("getDeviceId", "hangul");
    // The bridge hands back what Java says unchanged, even when it is no known language code.
    EXPECT_EQ(mixed, QvPlatformUtil::getLocalLanguage());
    EXPECT_EQ(hangul, QvPlatformUtil::getDeviceId());

    // In through an entry point, and a text looked up for Java.
    std::vector<std::string> posted;
    // The object's address is what registers and removes the handlers; it does nothing else here.
    eng::Object observer;
    eng::NotificationCenter::get()->addObserver(&observer, qvnotify::kVerifyPurchaseFromJava, [&](eng::Object* p) {
        // The cast is unchecked. It relies on this notification being posted with this message
        // type, and the same holds for the other handlers in these tests.
        auto* message = static_cast<MSG_VerifyPurchaseFromJava*>(p);
        posted.push_back(message->getsigned_data() + "|" + message->getsignature());
    });
    JNIEnv* env = javaEnv();
    jstring emoji = javaText("emoji");
    jstring chinese = javaText("chinese");
    callJavaVoid("com/marrowfen/tidecrest/forquill/velkBilling", "verifyPurchase",
                 "(Ljava/lang/String;Ljava/lang/String;)V", emoji, chinese);
    // The handler refers to locals of this test, so it must be gone before they are.
    eng::NotificationCenter::get()->removeAllObservers(&observer);
    // Exactly one post, with the signed data before the signature, as in the Java argument order.
    EXPECT_EQ(std::vector<std::string>{"\xF0\x9F\x98\x80|\xE4\xB8\xAD\xE6\x96\x87"}, posted);

    // The table row has "Hi" for English and the mixed text for Korean. With the language set to
    // KO, the lookup must pick the second, which then crosses from native to Java.
    loadTables(
        {qvtest::tableElement("string", std::string("[{\"sid\":\"Hello\",\"en\":\"Hi\",\"ko\":\"") + mixed + "\"}]")});
    gameData()->setLanguage("KO");
    jobject text = qvtest::callJavaObject("com/marrowfen/tidecrest/forquill/GCMIntentService", "GetNativeString",
                                          "(Ljava/lang/String;)Ljava/lang/String;", javaAscii("Hello"));
    EXPECT_EQ("\"A\\u{D55C}\\u{4E2D}\\u{1F600}\"", qvtest::javaEscaped(static_cast<jstring>(text)));
    // These would also go with the frame in TearDown; deleting them here just ends their life
    // sooner.
    env->DeleteLocalRef(text);
    env->DeleteLocalRef(emoji);
    env->DeleteLocalRef(chinese);
}

// What the entry points of the main bridge post, as Java calls them.
TEST_F(QvJavaBridgeTest, MainBridgeEntryPointsPostReloadAndLookUp) {
    std::vector<std::string> log;
    eng::Object observer;
    auto* center = eng::NotificationCenter::get();
    // The user id is logged too, because 0 has to arrive as an ordinary value and not stop the
    // post.
    center->addObserver(&observer, qvnotify::kVerifyPurchaseGiftFromJava, [&](eng::Object* p) {
        auto* m = static_cast<MSG_VerifyPurchaseGiftFromJava*>(p);
        log.push_back("gift " + m->getsigned_data() + "|" + m->getsignature() + "|" + std::to_string(m->getuid()));
    });
    center->addObserver(&observer, qvnotify::kVerifyPurchaseFromJava, [&](eng::Object*) { log.push_back("purchase"); });
    // The handler tells a payload from none; the expected entry is the plain "exit", so this
    // notification is posted with null.
    center->addObserver(&observer, qvnotify::kExitGameWithSendingLogoutAPI,
                        [&](eng::Object* p) { log.push_back(p ? "exit with payload" : "exit"); });

    const char* billing = "com/marrowfen/tidecrest/forquill/velkBilling";
    callJavaVoid(billing, "verifyPurchaseGift", "(Ljava/lang/String;Ljava/lang/String;I)V", javaAscii("D"),
                 javaAscii("S"), jint{0});
    // A null signature here, and null signed data in the next call, must keep the purchase from
    // being posted at all. The expected log therefore has neither a "purchase" nor a second "gift"
    // entry.
    callJavaVoid(billing, "verifyPurchase", "(Ljava/lang/String;Ljava/lang/String;)V", javaAscii("D"), nullptr);
    callJavaVoid(billing, "verifyPurchaseGift", "(Ljava/lang/String;Ljava/lang/String;I)V", nullptr, javaAscii("S"),
                 jint{5});
    callJavaVoid("com/marrowfen/tidecrest/forquill/velk", "exitGame", "()V");
    center->removeAllObservers(&observer);
    EXPECT_EQ((std::vector<std::string>{"gift D|S|0", "exit"}), log);
    // With no observer left, exiting does nothing at all.
    callJavaVoid("com/marrowfen/tidecrest/forquill/velk", "exitGame", "()V");
    // No scene is queued and no Java method is called, so leaving the game is entirely up to
    // whoever observes the notification.
    EXPECT_EQ(nullptr, eng::Director::get()->getNextScene());
    EXPECT_EQ("", qvtest::takeJavaLog());

    // Texts for push messages: a known id, an unknown one, none.
    loadTables({qvtest::tableElement("string", "[{\"sid\":\"Push_Done\",\"en\":\"Done\"}]")});
    const char* push = "com/marrowfen/tidecrest/forquill/GCMIntentService";
    const char* signature = "(Ljava/lang/String;)Ljava/lang/String;";
    // The first pair spells out its type so that the bare braces after it can take the same one. A
    // known id gives its text, an unknown id gives the id followed by two underscores, and a null
    // id gives an empty string and not null.
    for (auto [key, expected] : {std::pair<const char*, const char*>{"Push_Done", "\"Done\""},
                                 {"Push_Missing", "\"Push_Missing__\""},
                                 {nullptr, "\"\""}}) {
        jobject text = qvtest::callJavaObject(push, "GetNativeString", signature, key ? javaAscii(key) : nullptr);
        EXPECT_EQ(expected, qvtest::javaEscaped(static_cast<jstring>(text))) << (key ? key : "null");
    }
}

TEST_F(QvJavaBridgeTest, RestartEmptiesTheSessionAndReloads) {
    // runWithScene only queues the scene; the loop pass below makes it the running one, so that
    // the restart has a live scene to replace.
    eng::Director::get()->runWithScene(eng::Scene::create());
    eng::Director::get()->mainLoop(0.0f);
    // Set to something first, so that finding both empty afterwards proves the restart cleared
    // them.
    gameData()->session = "S1";
    gameData()->setNick("Chief");
    callJavaVoid("com/marrowfen/tidecrest/forquill/velk", "restartGame", "()V");
    // Checked before the next loop pass: the data is emptied within the call itself, while the
    // scene changes only when the director runs again.
    EXPECT_EQ("", gameData()->session);
    EXPECT_EQ("", gameData()->getNick());
    eng::Director::get()->mainLoop(0.0f);
    eng::Scene* scene = eng::Director::get()->getRunningScene();
    // Guards the access to the first child below. It is a lower bound, as the UI root may be among
    // the children as well.
    ASSERT_LE(1, scene->getChildrenCount());  // the loading layer, then the UI root
    auto* loading = dynamic_cast<QvLoadingScene*>(scene->getChildren()[0]);
    ASSERT_NE(nullptr, loading);
    // A restart loads the game again without being taken for the first start of the app.
    EXPECT_FALSE(loading->isStartUpMode());
}

// Receipts and the social platform's user, as the channels' Java sides hand them in.
TEST_F(QvJavaBridgeTest, ChannelEntryPointsPostTheirFields) {
    std::vector<std::string> log;
    eng::Object observer;
    auto* center = eng::NotificationCenter::get();
    struct Receipt {
        const char* classPath;
        const char* notification;
    };
    const Receipt receipts[] = {
        {"platforms/cn/brx/Platform", qvnotify::kSetLastReceipt_CN_BRX},
        {"platforms/cn/yul/Platform", qvnotify::kSetLastReceipt_CN_YUL},
        {"platforms/cn/ikr/Platform", qvnotify::kSetLastReceipt_CN_IKR},
        {"platforms/cn/ulm/Platform", qvnotify::kSetLastReceipt_CN_ULM},
        {"platforms/cn/zepo/Platform", qvnotify::kSetLastReceipt_CN_ZEPO},
        {"platforms/cn/kiv/Platform", qvnotify::kSetLastReceipt_CN_KIV},
    };
    for (const Receipt& r : receipts) {
        // Copied into the handler by value, because this string ends with the loop pass while the
        // handler runs later. The log outlives the handlers and is taken by reference.
        const std::string name = r.notification;
        center->addObserver(&observer, name, [&log, name](eng::Object* p) {
            // The notification's name goes into the entry, so a receipt posted under another
            // channel's name would show up.
            log.push_back(name + " [" + static_cast<QvReceiptMessage*>(p)->getreceipt() + "]");
        });
    }
    center->addObserver(&observer, qvnotify::kSetLastReceipt_HVO_WOP, [&](eng::Object* p) {
        auto* m = static_cast<MSG_onSetLastReceipt_HVO_WOP*>(p);
        log.push_back("wop receipt " + m->gettx_id() + "|" + m->getreceipt());
    });
    center->addObserver(&observer, qvnotify::kSetUnfinishedTid_HVO_WOP, [&](eng::Object* p) {
        log.push_back("wop tid " + static_cast<MSG_onSetUnfinishedTid_HVO_WOP*>(p)->gettid());
    });
    center->addObserver(&observer, qvnotify::kFinalizePayment_CN_EJK, [&](eng::Object* p) {
        auto* m = static_cast<MSG_onFinalizePayment_CN_EJK*>(p);
        log.push_back("ejk " + m->getejk_id() + "|" + m->getserial());
    });

    const char* one = "(Ljava/lang/String;)V";
    const char* two = "(Ljava/lang/String;Ljava/lang/String;)V";
    for (const Receipt& r : receipts) {
        callJavaVoid(r.classPath, "setLastReceipt", one, javaAscii("R"));
    }
    // The expected log holds a single empty receipt for this null and the empty text after it, so
    // the two are not treated alike.
    callJavaVoid("platforms/cn/brx/Platform", "setLastReceipt", one, nullptr);
    callJavaVoid("platforms/cn/brx/Platform", "setLastReceipt", one, javaAscii(""));
    callJavaVoid("platforms/hvo/wop/Platform", "setLastReceipt", two, javaAscii("A"), javaAscii("B"));
    // With two fields, one null is enough to drop the whole post. The ejk calls below show the
    // same for a null first field.
    callJavaVoid("platforms/hvo/wop/Platform", "setLastReceipt", two, javaAscii("A"), nullptr);
    callJavaVoid("platforms/hvo/wop/Platform", "setUnfinishedTid", one, javaAscii("T9"));
    callJavaVoid("platforms/hvo/wop/Platform", "setUnfinishedTid", one, nullptr);
    callJavaVoid("platforms/cn/ejk/Platform", "finalizePayment", two, javaAscii("A"), javaAscii("B"));
    callJavaVoid("platforms/cn/ejk/Platform", "finalizePayment", two, nullptr, javaAscii("B"));
    center->removeAllObservers(&observer);
    // The entries must come in the order of the calls, and they are complete once the last call
    // returns, as no loop pass is run in between.
    EXPECT_EQ((std::vector<std::string>{"onSetLastReceipt_CN_BRX [R]", "onSetLastReceipt_CN_YUL [R]",
                                        "onSetLastReceipt_CN_IKR [R]", "onSetLastReceipt_CN_ULM [R]",
                                        "onSetLastReceipt_CN_ZEPO [R]", "onSetLastReceipt_CN_KIV [R]",
                                        "onSetLastReceipt_CN_BRX []", "wop receipt A|B", "wop tid T9", "ejk A|B"}),
              log);

    const char* quill = "com/marrowfen/tidecrest/forquill/velkQuill";
    // These statics outlive a test, so the flag is put into a known state before the check and
    // cleared again at the end, or a later test would see a new user waiting.
    QvPlatformUtil_Quill::g_bReloadGame = false;
    callJavaVoid(quill, "quillSetLocalUserInfo", two, javaAscii("{\"user_id\":\"q1\"}"), javaAscii("T1"));
    callJavaVoid(quill, "quillSetLocalUserInfo", two, javaAscii("{\"user_id\":\"q2\"}"), javaAscii("T2"));
    // A null description makes the whole hand-over void: the token T3 is not taken either, and the
    // description and token stay the matching pair of the second call, q2 and T2. The flag raised
    // by the earlier calls stays up.
    callJavaVoid(quill, "quillSetLocalUserInfo", two, nullptr, javaAscii("T3"));
    EXPECT_EQ("{\"user_id\":\"q2\"}", QvPlatformUtil_Quill::g_strQuillLocalUserInfo);
    EXPECT_EQ("T2", QvPlatformUtil_Quill::g_strQuillAccessToken);
    EXPECT_TRUE(QvPlatformUtil_Quill::g_bReloadGame);
    QvPlatformUtil_Quill::g_bReloadGame = false;
}

}  // namespace
