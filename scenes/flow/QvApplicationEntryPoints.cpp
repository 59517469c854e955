// The app's life-cycle entry points, called by the Java side's GL view on
// the GL thread: the surface was created (the first time the application is
// made and launched, later the lost context is reloaded), the app was paused,
// the app was resumed. Built only into the client's shared library.

#include "engine/app/EngPlatform.h"
#include "scenes/flow/QvApplication.h"

#include <jni.h>

extern "C" {

JNIEXPORT void JNICALL Java_com_marrowfen_tidecrest_forquill_velkRenderer_nativeInit(JNIEnv*, jclass, jint width,
                                                                                     jint height) {
    eng::Platform* platform = eng::Platform::get();
    if (!platform->hasSurface()) {
        platform->setApplicationFactory([] { return new QvApplication(); });
    }
    platform->onSurfaceCreated(eng::Size(static_cast<float>(width), static_cast<float>(height)));
}

JNIEXPORT void JNICALL Java_com_marrowfen_tidecrest_forquill_velkRenderer_nativeOnPause(JNIEnv*, jclass) {
    eng::Platform::get()->onPause();
}

JNIEXPORT void JNICALL Java_com_marrowfen_tidecrest_forquill_velkRenderer_nativeOnResume(JNIEnv*, jclass) {
    eng::Platform::get()->onResume();
}

}  // extern "C"
