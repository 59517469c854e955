// A stand-in of the Java side for tests: records each call in standin.CallLog
// and answers what the test set there.
package platforms.cn.ejk;

import standin.CallLog;

/** The cn_ejk store channel's software, called by the game. */
public final class velk_jni_cn_ejk {
    private velk_jni_cn_ejk() {}

    public static String getMemberId() {
        CallLog.call("cn_ejk.getMemberId");
        return CallLog.stringResult("cn_ejk.getMemberId");
    }

    public static String getNickname() {
        CallLog.call("cn_ejk.getNickname");
        return CallLog.stringResult("cn_ejk.getNickname");
    }

    public static String getToken() {
        CallLog.call("cn_ejk.getToken");
        return CallLog.stringResult("cn_ejk.getToken");
    }

    public static void inAppBilling(int a0, int a1) {
        CallLog.call("cn_ejk.inAppBilling", a0, a1);
    }

    public static void onLoginFailed() {
        CallLog.call("cn_ejk.onLoginFailed");
    }

    public static void enterPlatform() {
        CallLog.call("cn_ejk.enterPlatform");
    }

    public static void enterAppBBS() {
        CallLog.call("cn_ejk.enterAppBBS");
    }

    public static void finalizePaymentCallback(int a0, String a1) {
        CallLog.call("cn_ejk.finalizePaymentCallback", a0, a1);
    }
}
