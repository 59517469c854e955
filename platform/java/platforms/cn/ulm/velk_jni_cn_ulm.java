// A stand-in of the Java side for tests: records each call in standin.CallLog
// and answers what the test set there.
package platforms.cn.ulm;

import standin.CallLog;

/** The cn_ulm store channel's software, called by the game. */
public final class velk_jni_cn_ulm {
    private velk_jni_cn_ulm() {}

    public static String getMemberId() {
        CallLog.call("cn_ulm.getMemberId");
        return CallLog.stringResult("cn_ulm.getMemberId");
    }

    public static String getNickname() {
        CallLog.call("cn_ulm.getNickname");
        return CallLog.stringResult("cn_ulm.getNickname");
    }

    public static String getToken() {
        CallLog.call("cn_ulm.getToken");
        return CallLog.stringResult("cn_ulm.getToken");
    }

    public static void inAppBilling(int a0, int a1) {
        CallLog.call("cn_ulm.inAppBilling", a0, a1);
        // A receipt the test set is handed back as the store would.
        String receipt = CallLog.stringResult("cn_ulm.inAppBilling");
        if (receipt != null) {
            Platform.setLastReceipt(receipt);
        }
    }

    public static void onLoginFailed() {
        CallLog.call("cn_ulm.onLoginFailed");
    }
}
