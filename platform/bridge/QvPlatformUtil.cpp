#include "platform/bridge/QvPlatformUtil.h"

#include "core/net/QvRemoteAPIParam.h"
#include "platform/bridge/QvJavaCall.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr const char* kClass = QvPlatformUtil::kClassPath;

void callVoid(const char* method) { qvjava::callStaticVoid(kClass, method, "()V"); }

void callWithText(const char* method, const std::string& text) {
    qvjava::callStaticVoid(kClass, method, "(Ljava/lang/String;)V", text);
}

}  // namespace

void QvPlatformUtil::onVersionCheckFailed() { callVoid("onVersionCheckFailed"); }

float QvPlatformUtil::getScreenDensity() { return qvjava::callStatic(1.0f, kClass, "getDensity", "()F"); }

int QvPlatformUtil::getVersion() { return qvjava::callStatic(0, kClass, "getClientVersionCode", "()I"); }

std::string QvPlatformUtil::getDeviceId() {
    return qvjava::callStatic(std::string(), kClass, "getDeviceId", "()Ljava/lang/String;");
}

void QvPlatformUtil::inAppBilling(int gid) { qvjava::callStaticVoid(kClass, "inAppBilling", "(I)V", gid); }

void QvPlatformUtil::inAppBillingGift(int gid, int uid) {
    qvjava::callStaticVoid(kClass, "inAppBillingGift", "(II)V", gid, uid);
}

void QvPlatformUtil::verifyPurchaseResult(int result, const std::string& text) {
    qvjava::callStaticVoid(kClass, "verifyPurchaseResult", "(ILjava/lang/String;)V", result, text);
}

void QvPlatformUtil::verifyPurchaseResultGift(int result, const std::string& text) {
    qvjava::callStaticVoid(kClass, "verifyPurchaseResultGift", "(ILjava/lang/String;)V", result, text);
}

void QvPlatformUtil::checkInventory() { callVoid("checkInventory"); }

void QvPlatformUtil::INIpayBilling(const std::string& session, int gid) {
    qvjava::callStaticVoid(kClass, "INIpayBilling", "(Ljava/lang/String;I)V", session, gid);
}

void QvPlatformUtil::INIpayBillingGift(const std::string& session, int gid, int uid) {
    qvjava::callStaticVoid(kClass, "INIpayBillingGift", "(Ljava/lang/String;II)V", session, gid, uid);
}

void QvPlatformUtil::requestRegistGCM(const std::string& session) { callWithText("RequestRegistGCM", session); }

void QvPlatformUtil::requestUnRegistGCM(const std::string& session) { callWithText("RequestUnRegistGCM", session); }

void QvPlatformUtil::setSessionIdForGCM(const std::string& session) { callWithText("SetSessionIdForGCM", session); }

bool QvPlatformUtil::isRegistGCM() { return qvjava::callStatic(false, kClass, "IsRegistGCM", "()Z"); }

std::string QvPlatformUtil::getLocalLanguage() {
    return qvjava::callStatic(std::string("EN"), kClass, "getLocalLanguage", "()Ljava/lang/String;");
}

void QvPlatformUtil::setLocalLanguage(const std::string& code) { callWithText("setLocalLanguage", code); }

void QvPlatformUtil::onClickHelpMsg() { callVoid("onClickHelpMsg"); }

void QvPlatformUtil::onClickOfficalPage() { callVoid("onClickOfficalPage"); }

void QvPlatformUtil::onClickSendMail() { callVoid("onClickSendMail"); }

void QvPlatformUtil::onClickNotice() { callVoid("onClickNotice"); }

void QvPlatformUtil::onClickEventPage(const std::string& url) { callWithText("moveToEventPage", url); }

void QvPlatformUtil::wakeLockOn() { callVoid("wakeLockOn"); }

void QvPlatformUtil::wakeLockOff() { callVoid("wakeLockOff"); }

void QvPlatformUtil::moveToReviewPage() { callVoid("moveToReviewPage"); }

void QvPlatformUtil::openWeb(const std::string& url, bool flag) {
    qvjava::callStaticVoid(kClass, "openWeb", "(Ljava/lang/String;Z)V", url, flag);
}

void QvPlatformUtil::moveToEventWinnerPage(const std::string& url) { callWithText("moveToEventWinnerPage", url); }

void QvPlatformUtil::onGameExit(bool withLogout) { qvjava::callStaticVoid(kClass, "onGameExit", "(Z)V", withLogout); }

void QvPlatformUtil::onGameStart() { callVoid("onGameStart"); }

bool QvPlatformUtil::getUseWopStore() { return qvjava::callStatic(false, kClass, "getUseWopStore", "()Z"); }

std::string QvPlatformUtil::sessionPageAddress(const std::string& url, const std::string& session) {
    std::string scheme = url.substr(0, url.find(':'));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool web = (scheme == "http" || scheme == "https") && url.compare(scheme.size(), 3, "://") == 0 &&
                     url.size() > scheme.size() + 3;
    const bool clean = std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7F; });
    if (!web || !clean) {
        return "";
    }
    const size_t fragment = std::min(url.find('#'), url.size());
    const std::string base = url.substr(0, fragment);
    const char joint = base.find('?') == std::string::npos ? '?' : (base.back() == '?' || base.back() == '&' ? 0 : '&');
    std::string address = base;
    if (joint != 0) {
        address += joint;
    }
    return address + "session=" + qvPercentEncode(session) + url.substr(fragment);
}
