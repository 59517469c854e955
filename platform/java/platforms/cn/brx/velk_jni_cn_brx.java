// A stand-in of the Java side for tests: records each call in standin.CallLog
// and answers what the test set there.
package platforms.cn.brx;

import standin.CallLog;

/** The cn_brx store channel's software, called by the game. */
public final class velk_jni_cn_brx {
    private velk_jni_cn_brx() {}

    public static String getMemberId() {
        CallLog.call("cn_brx.getMemberId");
        return CallLog.stringResult("cn_brx.getMemberId");
    }

    public static String getNickname() {
        CallLog.call("cn_brx.getNickname");
        return CallLog.stringResult("cn_brx.getNickname");
    }

    public static String getToken() {
        CallLog.call("cn_brx.getToken");
        return CallLog.stringResult("cn_brx.getToken");
    }

    public static void inAppBilling(int a0, int a1) {
        CallLog.call("cn_brx.inAppBilling", a0, a1);
        // A receipt the test set is handed back as the store would.
        String receipt = CallLog.stringResult("cn_brx.inAppBilling");
        if (receipt != null) {
            Platform.setLastReceipt(receipt);
        }
    }

    public static void onLoginFailed() {
        CallLog.call("cn_brx.onLoginFailed");
    }
}
