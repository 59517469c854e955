#pragma once

// The calls out to the Java side's main bridge class, all static. Each looks
// its static Java method up anew and calls it; when the method is missing, or
// it throws, nothing happens and the call gives its default (density 1.0,
// version 0, empty text, language "EN", false). No call reports the Java
// side's success or failure: outcomes come back through the entry points.
// Main thread only.

#include <string>

class QvPlatformUtil {
public:
    static constexpr const char* kClassPath = "com/marrowfen/tidecrest/forquill/velk_jni";

    QvPlatformUtil() = delete;

    static void onVersionCheckFailed();
    static float getScreenDensity();
    static int getVersion();
    static std::string getDeviceId();  // "" also for a null answer

    // Google Play billing and the web payment
    static void inAppBilling(int gid);
    static void inAppBillingGift(int gid, int uid);
    static void verifyPurchaseResult(int result, const std::string& text);
    static void verifyPurchaseResultGift(int result, const std::string& text);
    static void checkInventory();
    static void INIpayBilling(const std::string& session, int gid);
    static void INIpayBillingGift(const std::string& session, int gid, int uid);

    // Push messages
    static void requestRegistGCM(const std::string& session);
    static void requestUnRegistGCM(const std::string& session);
    static void setSessionIdForGCM(const std::string& session);
    static bool isRegistGCM();

    // Language: "KO", "EN", "SC" or "TC"; "EN" also for a null answer.
    static std::string getLocalLanguage();
    static void setLocalLanguage(const std::string& code);

    // Pages and the screen
    static void onClickHelpMsg();
    static void onClickOfficalPage();
    static void onClickSendMail();
    static void onClickNotice();
    static void onClickEventPage(const std::string& url);
    static void wakeLockOn();
    static void wakeLockOff();
    static void moveToReviewPage();
    static void openWeb(const std::string& url, bool flag);
    static void moveToEventWinnerPage(const std::string& url);
    // The page address with "session" added to its query, the value
    // percent-encoded (before any "#" part); "" for an address that is not
    // http or https, or that holds spaces or control characters.
    static std::string sessionPageAddress(const std::string& url, const std::string& session);

    // Life cycle
    static void onGameExit(bool withLogout);
    static void onGameStart();
    static bool getUseWopStore();
};
