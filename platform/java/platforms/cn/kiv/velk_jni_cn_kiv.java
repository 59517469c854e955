// A stand-in of the Java side for tests: records each call in standin.CallLog
// and answers what the test set there.
package platforms.cn.kiv;

import standin.CallLog;

/** The cn_kiv store channel's software, called by the game. */
public final class velk_jni_cn_kiv {
    private velk_jni_cn_kiv() {}

    public static void inAppBilling(int a0, int a1, String a2) {
        CallLog.call("cn_kiv.inAppBilling", a0, a1, a2);
        // A receipt the test set is handed back as the store would.
        String receipt = CallLog.stringResult("cn_kiv.inAppBilling");
        if (receipt != null) {
            Platform.setLastReceipt(receipt);
        }
    }
}
