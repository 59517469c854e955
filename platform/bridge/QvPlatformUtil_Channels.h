#pragma once

// The calls out to each store channel's Java class, one class of static
// operations per channel code. As in QvPlatformUtil: a missing method does
// nothing or gives "", and a null Java string gives "". This build logs in
// and bills through "cn_brx"; the other channels serve the other variants.
// Main thread only.

#include <string>

class QvPlatformUtil_cn_brx {
public:
    static constexpr const char* kClassPath = "platforms/cn/brx/velk_jni_cn_brx";
    QvPlatformUtil_cn_brx() = delete;

    static std::string getMemberId();
    static std::string getNickname();
    static std::string getToken();
    static void inAppBilling(int gid, int won);
    static void onLoginFailed();
};

class QvPlatformUtil_cn_yul {
public:
    static constexpr const char* kClassPath = "platforms/cn/yul/velk_jni_cn_yul";
    QvPlatformUtil_cn_yul() = delete;

    static std::string getMemberId();
    static std::string getNickname();
    static std::string getSessionId();  // this channel's token
    static void inAppBilling(int gid, int won);
    static void onLoginFailed();
};

class QvPlatformUtil_cn_ikr {
public:
    static constexpr const char* kClassPath = "platforms/cn/ikr/velk_jni_cn_ikr";
    QvPlatformUtil_cn_ikr() = delete;

    static std::string getSid();
    static void inAppBilling(int gid, int won);
    static void onLoginFailed();
};

class QvPlatformUtil_cn_ulm {
public:
    static constexpr const char* kClassPath = "platforms/cn/ulm/velk_jni_cn_ulm";
    QvPlatformUtil_cn_ulm() = delete;

    static std::string getMemberId();
    static std::string getNickname();
    static std::string getToken();
    static void inAppBilling(int gid, int won);
    static void onLoginFailed();
};

class QvPlatformUtil_cn_zepo {
public:
    static constexpr const char* kClassPath = "platforms/cn/zepo/velk_jni_cn_zepo";
    QvPlatformUtil_cn_zepo() = delete;

    static std::string getMemberId();
    static std::string getNickname();
    static std::string getToken();
    static std::string getRefreshToken();
    static void inAppBilling(int gid, int won);
    static void onLoginFailed();
    static void openQuitDialog();
    // From the game server's login answer: access token, "expires_in", refresh token.
    static void onSessionRefresh(const std::string& accessToken, int expiresIn, const std::string& refreshToken);
};

class QvPlatformUtil_cn_kiv {
public:
    static constexpr const char* kClassPath = "platforms/cn/kiv/velk_jni_cn_kiv";
    QvPlatformUtil_cn_kiv() = delete;

    static void inAppBilling(int gid, int won, const std::string& loginId);
};

class QvPlatformUtil_cn_ejk {
public:
    static constexpr const char* kClassPath = "platforms/cn/ejk/velk_jni_cn_ejk";
    QvPlatformUtil_cn_ejk() = delete;

    static std::string getMemberId();
    static std::string getNickname();
    static std::string getToken();
    static void inAppBilling(int gid, int won);
    static void onLoginFailed();
    static void enterPlatform();
    static void enterAppBBS();
    static void finalizePaymentCallback(int error, const std::string& serial);
};

class QvPlatformUtil_hvo_wop {
public:
    static constexpr const char* kClassPath = "platforms/hvo/wop/velk_jni_hvo_wop";
    QvPlatformUtil_hvo_wop() = delete;

    static void inAppBilling(int gid, int won, const std::string& loginId);
    static void inAppBillingGift(int gid, int won, int uid, const std::string& loginId);
    static void checkReceiptResult(int error, const std::string& tid);
    static void checkUnfinishedPurchase(int error);
};
