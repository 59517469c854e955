// A stand-in of the main bridge for tests that has none of its methods, as an
// older or a trimmed Java side would be.
package com.marrowfen.tidecrest.forquill;

public final class velk_jni {
    private velk_jni() {}
}
