#include "platform/bridge/QvPlatformUtil_Channels.h"

#include "platform/bridge/QvJavaCall.h"

namespace {

constexpr const char* kText = "()Ljava/lang/String;";

std::string text(const char* classPath, const char* method) {
    return qvjava::callStatic(std::string(), classPath, method, kText);
}

void plain(const char* classPath, const char* method) { qvjava::callStaticVoid(classPath, method, "()V"); }

void priceBilling(const char* classPath, int gid, int won) {
    qvjava::callStaticVoid(classPath, "inAppBilling", "(II)V", gid, won);
}

void accountBilling(const char* classPath, int gid, int won, const std::string& loginId) {
    qvjava::callStaticVoid(classPath, "inAppBilling", "(IILjava/lang/String;)V", gid, won, loginId);
}

}  // namespace

// ---- cn_brx
std::string QvPlatformUtil_cn_brx::getMemberId() { return text(kClassPath, "getMemberId"); }
std::string QvPlatformUtil_cn_brx::getNickname() { return text(kClassPath, "getNickname"); }
std::string QvPlatformUtil_cn_brx::getToken() { return text(kClassPath, "getToken"); }
void QvPlatformUtil_cn_brx::inAppBilling(int gid, int won) { priceBilling(kClassPath, gid, won); }
void QvPlatformUtil_cn_brx::onLoginFailed() { plain(kClassPath, "onLoginFailed"); }

// ---- cn_yul
std::string QvPlatformUtil_cn_yul::getMemberId() { return text(kClassPath, "getMemberId"); }
std::string QvPlatformUtil_cn_yul::getNickname() { return text(kClassPath, "getNickname"); }
std::string QvPlatformUtil_cn_yul::getSessionId() { return text(kClassPath, "getSessionId"); }
void QvPlatformUtil_cn_yul::inAppBilling(int gid, int won) { priceBilling(kClassPath, gid, won); }
void QvPlatformUtil_cn_yul::onLoginFailed() { plain(kClassPath, "onLoginFailed"); }

// ---- cn_ikr
std::string QvPlatformUtil_cn_ikr::getSid() { return text(kClassPath, "getSid"); }
void QvPlatformUtil_cn_ikr::inAppBilling(int gid, int won) { priceBilling(kClassPath, gid, won); }
void QvPlatformUtil_cn_ikr::onLoginFailed() { plain(kClassPath, "onLoginFailed"); }

// ---- cn_ulm
std::string QvPlatformUtil_cn_ulm::getMemberId() { return text(kClassPath, "getMemberId"); }
std::string QvPlatformUtil_cn_ulm::getNickname() { return text(kClassPath, "getNickname"); }
std::string QvPlatformUtil_cn_ulm::getToken() { return text(kClassPath, "getToken"); }
void QvPlatformUtil_cn_ulm::inAppBilling(int gid, int won) { priceBilling(kClassPath, gid, won); }
void QvPlatformUtil_cn_ulm::onLoginFailed() { plain(kClassPath, "onLoginFailed"); }

// ---- cn_zepo
std::string QvPlatformUtil_cn_zepo::getMemberId() { return text(kClassPath, "getMemberId"); }
std::string QvPlatformUtil_cn_zepo::getNickname() { return text(kClassPath, "getNickname"); }
std::string QvPlatformUtil_cn_zepo::getToken() { return text(kClassPath, "getToken"); }
std::string QvPlatformUtil_cn_zepo::getRefreshToken() { return text(kClassPath, "getRefreshToken"); }
void QvPlatformUtil_cn_zepo::inAppBilling(int gid, int won) { priceBilling(kClassPath, gid, won); }
void QvPlatformUtil_cn_zepo::onLoginFailed() { plain(kClassPath, "onLoginFailed"); }
void QvPlatformUtil_cn_zepo::openQuitDialog() { plain(kClassPath, "openQuitDialog"); }
void QvPlatformUtil_cn_zepo::onSessionRefresh(const std::string& accessToken, int expiresIn,
                                              const std::string& refreshToken) {
    qvjava::callStaticVoid(kClassPath, "onSessionRefresh", "(Ljava/lang/String;ILjava/lang/String;)V", accessToken,
                           expiresIn, refreshToken);
}

// ---- cn_kiv
void QvPlatformUtil_cn_kiv::inAppBilling(int gid, int won, const std::string& loginId) {
    accountBilling(kClassPath, gid, won, loginId);
}

// ---- cn_ejk
std::string QvPlatformUtil_cn_ejk::getMemberId() { return text(kClassPath, "getMemberId"); }
std::string QvPlatformUtil_cn_ejk::getNickname() { return text(kClassPath, "getNickname"); }
std::string QvPlatformUtil_cn_ejk::getToken() { return text(kClassPath, "getToken"); }
void QvPlatformUtil_cn_ejk::inAppBilling(int gid, int won) { priceBilling(kClassPath, gid, won); }
void QvPlatformUtil_cn_ejk::onLoginFailed() { plain(kClassPath, "onLoginFailed"); }
void QvPlatformUtil_cn_ejk::enterPlatform() { plain(kClassPath, "enterPlatform"); }
void QvPlatformUtil_cn_ejk::enterAppBBS() { plain(kClassPath, "enterAppBBS"); }
void QvPlatformUtil_cn_ejk::finalizePaymentCallback(int error, const std::string& serial) {
    qvjava::callStaticVoid(kClassPath, "finalizePaymentCallback", "(ILjava/lang/String;)V", error, serial);
}

// ---- hvo_wop
void QvPlatformUtil_hvo_wop::inAppBilling(int gid, int won, const std::string& loginId) {
    accountBilling(kClassPath, gid, won, loginId);
}
void QvPlatformUtil_hvo_wop::inAppBillingGift(int gid, int won, int uid, const std::string& loginId) {
    qvjava::callStaticVoid(kClassPath, "inAppBillingGift", "(IIILjava/lang/String;)V", gid, won, uid, loginId);
}
void QvPlatformUtil_hvo_wop::checkReceiptResult(int error, const std::string& tid) {
    qvjava::callStaticVoid(kClassPath, "checkReceiptResult", "(ILjava/lang/String;)V", error, tid);
}
void QvPlatformUtil_hvo_wop::checkUnfinishedPurchase(int error) {
    qvjava::callStaticVoid(kClassPath, "checkUnfinishedPurchase", "(I)V", error);
}
