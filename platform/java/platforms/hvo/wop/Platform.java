// A stand-in of the Java side for tests: declares the game's entry points of
// this class; loading the class loads the client library.
package platforms.hvo.wop;

import standin.NativeLibrary;

/** The hvo_wop store channel's calls into the game. */
public final class Platform {
    static {
        NativeLibrary.load();
    }

    private Platform() {}

    public static native void setLastReceipt(String a0, String a1);

    public static native void setUnfinishedTid(String a0);
}
