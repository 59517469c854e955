// A stand-in of the Java side for tests: declares the game's entry points of
// this class; loading the class loads the client library.
package com.marrowfen.tidecrest.forquill;

import standin.NativeLibrary;

/** The activity's calls into the game. */
public final class velk {
    static {
        NativeLibrary.load();
    }

    private velk() {}

    public static native void refreshUserData();

    public static native void exitGame();

    public static native void restartGame();
}
