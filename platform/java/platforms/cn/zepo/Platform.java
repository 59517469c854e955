// A stand-in of the Java side for tests: declares the game's entry points of
// this class; loading the class loads the client library.
package platforms.cn.zepo;

import standin.NativeLibrary;

/** The cn_zepo store channel's calls into the game. */
public final class Platform {
    static {
        NativeLibrary.load();
    }

    private Platform() {}

    public static native void setLastReceipt(String a0);
}
