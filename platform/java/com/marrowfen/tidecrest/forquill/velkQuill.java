// A stand-in of the Java side for tests: declares the game's entry points of
// this class; loading the class loads the client library.
package com.marrowfen.tidecrest.forquill;

import standin.NativeLibrary;

/** The social platform's hand-over of the local user. */
public final class velkQuill {
    static {
        NativeLibrary.load();
    }

    private velkQuill() {}

    public static native void quillSetLocalUserInfo(String a0, String a1);
}
