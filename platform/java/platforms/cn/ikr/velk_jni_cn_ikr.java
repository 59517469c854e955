// A stand-in of the Java side for tests: records each call in standin.CallLog
// and answers what the test set there.
package platforms.cn.ikr;

import standin.CallLog;

/** The cn_ikr store channel's software, called by the game. */
public final class velk_jni_cn_ikr {
    private velk_jni_cn_ikr() {}

    public static String getSid() {
        CallLog.call("cn_ikr.getSid");
        return CallLog.stringResult("cn_ikr.getSid");
    }

    public static void inAppBilling(int a0, int a1) {
        CallLog.call("cn_ikr.inAppBilling", a0, a1);
        // A receipt the test set is handed back as the store would.
        String receipt = CallLog.stringResult("cn_ikr.inAppBilling");
        if (receipt != null) {
            Platform.setLastReceipt(receipt);
        }
    }

    public static void onLoginFailed() {
        CallLog.call("cn_ikr.onLoginFailed");
    }
}
