// A stand-in of the Java side for tests: records each call in standin.CallLog
// and answers what the test set there.
package com.marrowfen.tidecrest.forquill;

import standin.CallLog;

/** The main bridge: the game's calls out, and the social platform's. */
public final class velk_jni {
    private velk_jni() {}

    public static void onVersionCheckFailed() {
        CallLog.call("onVersionCheckFailed");
    }

    public static float getDensity() {
        CallLog.call("getDensity");
        return CallLog.floatResult("getDensity");
    }

    public static int getClientVersionCode() {
        CallLog.call("getClientVersionCode");
        return CallLog.intResult("getClientVersionCode");
    }

    public static String getDeviceId() {
        CallLog.call("getDeviceId");
        return CallLog.stringResult("getDeviceId");
    }

    public static void inAppBilling(int a0) {
        CallLog.call("inAppBilling", a0);
    }

    public static void inAppBillingGift(int a0, int a1) {
        CallLog.call("inAppBillingGift", a0, a1);
    }

    public static void verifyPurchaseResult(int a0, String a1) {
        CallLog.call("verifyPurchaseResult", a0, a1);
    }

    public static void verifyPurchaseResultGift(int a0, String a1) {
        CallLog.call("verifyPurchaseResultGift", a0, a1);
    }

    public static void checkInventory() {
        CallLog.call("checkInventory");
    }

    public static void INIpayBilling(String a0, int a1) {
        CallLog.call("INIpayBilling", a0, a1);
    }

    public static void INIpayBillingGift(String a0, int a1, int a2) {
        CallLog.call("INIpayBillingGift", a0, a1, a2);
    }

    public static void RequestRegistGCM(String a0) {
        CallLog.call("RequestRegistGCM", a0);
    }

    public static void RequestUnRegistGCM(String a0) {
        CallLog.call("RequestUnRegistGCM", a0);
    }

    public static String getLocalLanguage() {
        CallLog.call("getLocalLanguage");
        return CallLog.stringResult("getLocalLanguage");
    }

    public static void setLocalLanguage(String a0) {
        CallLog.call("setLocalLanguage", a0);
    }

    public static void SetSessionIdForGCM(String a0) {
        CallLog.call("SetSessionIdForGCM", a0);
    }

    public static boolean IsRegistGCM() {
        CallLog.call("IsRegistGCM");
        return CallLog.booleanResult("IsRegistGCM");
    }

    public static void onClickHelpMsg() {
        CallLog.call("onClickHelpMsg");
    }

    public static void onClickOfficalPage() {
        CallLog.call("onClickOfficalPage");
    }

    public static void onClickSendMail() {
        CallLog.call("onClickSendMail");
    }

    public static void onClickNotice() {
        CallLog.call("onClickNotice");
    }

    public static void moveToEventPage(String a0) {
        CallLog.call("moveToEventPage", a0);
    }

    public static void wakeLockOn() {
        CallLog.call("wakeLockOn");
    }

    public static void wakeLockOff() {
        CallLog.call("wakeLockOff");
    }

    public static void moveToReviewPage() {
        CallLog.call("moveToReviewPage");
    }

    public static void openWeb(String a0, boolean a1) {
        CallLog.call("openWeb", a0, a1);
    }

    public static void moveToEventWinnerPage(String a0) {
        CallLog.call("moveToEventWinnerPage", a0);
    }

    public static void onGameExit(boolean a0) {
        CallLog.call("onGameExit", a0);
    }

    public static void onGameStart() {
        CallLog.call("onGameStart");
    }

    public static boolean getUseWopStore() {
        CallLog.call("getUseWopStore");
        return CallLog.booleanResult("getUseWopStore");
    }

    public static void quillLogout() {
        CallLog.call("quillLogout");
    }

    public static String quillGetFriends() {
        CallLog.call("quillGetFriends");
        return CallLog.stringResult("quillGetFriends");
    }

    public static void quillOnSuccessInvite(String a0, String a1) {
        CallLog.call("quillOnSuccessInvite", a0, a1);
    }

    public static void quillOnSuccessGiveGem(String a0, String a1) {
        CallLog.call("quillOnSuccessGiveGem", a0, a1);
    }

    public static void quillUnregister() {
        CallLog.call("quillUnregister");
    }

    public static void quillRefreshFriends() {
        CallLog.call("quillRefreshFriends");
    }

    public static void quillSendMessage(String a0, String a1) {
        CallLog.call("quillSendMessage", a0, a1);
    }
}
