// A stand-in of the Java side for tests: records each call in standin.CallLog
// and answers what the test set there.
package platforms.hvo.wop;

import standin.CallLog;

/** The hvo_wop store channel's software, called by the game. */
public final class velk_jni_hvo_wop {
    private velk_jni_hvo_wop() {}

    public static void inAppBilling(int a0, int a1, String a2) {
        CallLog.call("hvo_wop.inAppBilling", a0, a1, a2);
    }

    public static void inAppBillingGift(int a0, int a1, int a2, String a3) {
        CallLog.call("hvo_wop.inAppBillingGift", a0, a1, a2, a3);
    }

    public static void checkReceiptResult(int a0, String a1) {
        CallLog.call("hvo_wop.checkReceiptResult", a0, a1);
    }

    public static void checkUnfinishedPurchase(int a0) {
        CallLog.call("hvo_wop.checkUnfinishedPurchase", a0);
    }
}
