// A stand-in of the Java side for tests: records each call in standin.CallLog
// and answers what the test set there.
package platforms.cn.zepo;

import standin.CallLog;

/** The cn_zepo store channel's software, called by the game. */
public final class velk_jni_cn_zepo {
    private velk_jni_cn_zepo() {}

    public static String getMemberId() {
        CallLog.call("cn_zepo.getMemberId");
        return CallLog.stringResult("cn_zepo.getMemberId");
    }

    public static String getNickname() {
        CallLog.call("cn_zepo.getNickname");
        return CallLog.stringResult("cn_zepo.getNickname");
    }

    public static String getToken() {
        CallLog.call("cn_zepo.getToken");
        return CallLog.stringResult("cn_zepo.getToken");
    }

    public static String getRefreshToken() {
        CallLog.call("cn_zepo.getRefreshToken");
        return CallLog.stringResult("cn_zepo.getRefreshToken");
    }

    public static void inAppBilling(int a0, int a1) {
        CallLog.call("cn_zepo.inAppBilling", a0, a1);
        // A receipt the test set is handed back as the store would.
        String receipt = CallLog.stringResult("cn_zepo.inAppBilling");
        if (receipt != null) {
            Platform.setLastReceipt(receipt);
        }
    }

    public static void onLoginFailed() {
        CallLog.call("cn_zepo.onLoginFailed");
    }

    public static void openQuitDialog() {
        CallLog.call("cn_zepo.openQuitDialog");
    }

    public static void onSessionRefresh(String a0, int a1, String a2) {
        CallLog.call("cn_zepo.onSessionRefresh", a0, a1, a2);
    }
}
