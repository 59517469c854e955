// A stand-in of the Java side for tests: records each call in standin.CallLog
// and answers what the test set there.
package platforms.cn.yul;

import standin.CallLog;

/** The cn_yul store channel's software, called by the game. */
public final class velk_jni_cn_yul {
    private velk_jni_cn_yul() {}

    public static String getMemberId() {
        CallLog.call("cn_yul.getMemberId");
        return CallLog.stringResult("cn_yul.getMemberId");
    }

    public static String getNickname() {
        CallLog.call("cn_yul.getNickname");
        return CallLog.stringResult("cn_yul.getNickname");
    }

    public static String getSessionId() {
        CallLog.call("cn_yul.getSessionId");
        return CallLog.stringResult("cn_yul.getSessionId");
    }

    public static void inAppBilling(int a0, int a1) {
        CallLog.call("cn_yul.inAppBilling", a0, a1);
        // A receipt the test set is handed back as the store would.
        String receipt = CallLog.stringResult("cn_yul.inAppBilling");
        if (receipt != null) {
            Platform.setLastReceipt(receipt);
        }
    }

    public static void onLoginFailed() {
        CallLog.call("cn_yul.onLoginFailed");
    }
}
