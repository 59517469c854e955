// A stand-in of the Java side for tests: declares the game's entry points of
// this class; loading the class loads the client library.
package com.marrowfen.tidecrest.forquill;

import standin.NativeLibrary;

/** Store purchase verification, calling in. */
public final class velkBilling {
    static {
        NativeLibrary.load();
    }

    private velkBilling() {}

    public static native void verifyPurchase(String a0, String a1);

    public static native void verifyPurchaseGift(String a0, String a1, int a2);
}
