// A Java side whose main bridge has none of the methods and which has no
// channel classes at all: every call out gives its default, calls nothing and
// leaves no Java exception behind.

#include "platform/bridge/QvGameDataUtil.h"
#include "platform/bridge/QvPlatformUtil.h"
#include "platform/bridge/QvPlatformUtil_Channels.h"
#include "platform/bridge/QvPlatformUtil_Quill.h"
#include "platform/testing/QvJavaVM.h"

#include <gtest/gtest.h>

namespace {

// Values are asked for first and the calls without a checked result follow, each group closed by
// its own exception check, so a failure shows which group left an exception pending.
TEST(QvEmptyBridgeTest, EveryCallGivesItsDefaultAndLeavesNoException) {
    JNIEnv* env = qvtest::javaEnv();
    ASSERT_NE(nullptr, env);
    // Finding the main class proves that the defaults below come from its missing methods; if the
    // class itself were absent, the test would cover a different case.
    jclass bridge = env->FindClass(QvPlatformUtil::kClassPath);
    ASSERT_NE(nullptr, bridge) << "the empty main bridge is on the class path";
    // Only the class's presence matters here, so the local reference is released at once.
    env->DeleteLocalRef(bridge);

    using P = QvPlatformUtil;
    EXPECT_EQ(1.0f, P::getScreenDensity());
    EXPECT_EQ(0, P::getVersion());
    EXPECT_EQ("", P::getDeviceId());
    EXPECT_EQ("EN", P::getLocalLanguage());
    EXPECT_FALSE(P::isRegistGCM());
    EXPECT_FALSE(P::getUseWopStore());
    // Here the Java class itself is absent, so the lookup fails one step earlier than for the main
    // bridge's methods, yet the result is still an empty string.
    EXPECT_EQ("", QvPlatformUtil_cn_brx::getMemberId());
    EXPECT_EQ("", QvPlatformUtil_cn_brx::getToken());
    EXPECT_EQ("", QvPlatformUtil_Quill::quillGetFriends());
    // The sign has three elements, not four, because the login and billing codes are both "cn_brx"
    // and the set keeps one; "lang_EN" comes from the default language checked above.
    EXPECT_EQ((std::set<std::string>{"android", "cn_brx", "lang_EN"}), QvGameDataUtil::getCurPlatformSign());
    EXPECT_FALSE(env->ExceptionCheck());

    // Nothing is read back from these calls, so reaching the end without a pending exception is
    // all that can be checked.
    P::onVersionCheckFailed();
    P::inAppBilling(1);
    P::inAppBillingGift(1, 2);
    P::verifyPurchaseResult(0, "x");
    P::verifyPurchaseResultGift(0, "x");
    P::checkInventory();
    P::INIpayBilling("s", 1);
    P::INIpayBillingGift("s", 1, 2);
    P::requestRegistGCM("s");
    P::requestUnRegistGCM("s");
    P::setLocalLanguage("KO");
    P::setSessionIdForGCM("s");
    P::onClickHelpMsg();
    P::onClickOfficalPage();
    P::onClickSendMail();
    P::onClickNotice();
    P::onClickEventPage("u");
    P::wakeLockOn();
    P::wakeLockOff();
    P::moveToReviewPage();
    P::openWeb("u", true);
    P::moveToEventWinnerPage("u");
    P::onGameExit(true);
    P::onGameStart();
    QvPlatformUtil_cn_brx::inAppBilling(1, 2);
    QvPlatformUtil_cn_brx::onLoginFailed();
    QvPlatformUtil_hvo_wop::inAppBillingGift(1, 2, 3, "id");
    QvPlatformUtil_Quill::quillSendMessage("q", "m");
    EXPECT_FALSE(env->ExceptionCheck());
}

}  // namespace
