// A stand-in of the Java side for tests: declares the game's entry points of
// this class; loading the class loads the client library.
package com.marrowfen.tidecrest.forquill;

import standin.NativeLibrary;

/** Push messages: their texts come from the game. */
public final class GCMIntentService {
    static {
        NativeLibrary.load();
    }

    private GCMIntentService() {}

    public static native String GetNativeString(String a0);
}
