// A stand-in of the Java side for tests: declares the game's entry points of
// this class; loading the class loads the client library.
package platforms.cn.kiv;

import standin.NativeLibrary;

/** The cn_kiv store channel's calls into the game. */
public final class Platform {
    static {
        NativeLibrary.load();
    }

    private Platform() {}

    public static native void setLastReceipt(String a0);
}
