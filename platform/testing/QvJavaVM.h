#pragma once

// Test support: the process's one Java VM, made on first use from the
// build's JDK with the test's stand-in classes and with "tidecrest.library"
// naming the client's shared library, which this test program is linked to;
// the stand-ins load it, so Java and the test share one copy of the client.
// The VM lives until the process ends (a process gets one).
//
// These helpers talk to the stand-ins' standin.CallLog with the JNI's own
// string calls, never the client's, so a test sees what really crossed.

#include <jni.h>

#include <string>

namespace qvtest {

// The main thread's environment, the VM made and handed to the engine's JNI
// lookup on the first call; null (with a message on stderr) when no VM can
// be made.
JNIEnv* javaEnv();

// standin.CallLog: forget calls and results; the calls so far, one per line.
void resetJavaLog();
std::string takeJavaLog();
void setJavaResult(const std::string& method, const std::string& value);
void setJavaTextResult(const std::string& method, const std::string& textName);
void setJavaThrows(const std::string& method);
// A Java string made on the Java side (CallLog.text): "hangul", "chinese",
// "emoji", "mixed". A local reference.
jstring javaText(const std::string& name);
// A Java string of ASCII text, made with the JNI's own call.
jstring javaAscii(const char* text);
// The Java string as CallLog writes it into a log line.
std::string javaEscaped(jstring text);

// True when no Java exception is pending (and clears one that is).
bool noPendingException();

// Calls a static method of a stand-in, as Java code would; a native one
// enters the client through the entry point the VM linked it to.
template <class... Args>
void callJavaVoid(const char* classPath, const char* method, const char* signature, Args... args) {
    JNIEnv* env = javaEnv();
    jclass cls = env->FindClass(classPath);
    if (cls == nullptr) {
        return;
    }
    jmethodID id = env->GetStaticMethodID(cls, method, signature);
    if (id != nullptr) {
        env->CallStaticVoidMethod(cls, id, args...);
    }
    env->DeleteLocalRef(cls);
}

template <class... Args>
jobject callJavaObject(const char* classPath, const char* method, const char* signature, Args... args) {
    JNIEnv* env = javaEnv();
    jclass cls = env->FindClass(classPath);
    if (cls == nullptr) {
        return nullptr;
    }
    jmethodID id = env->GetStaticMethodID(cls, method, signature);
    jobject result = id != nullptr ? env->CallStaticObjectMethod(cls, id, args...) : nullptr;
    env->DeleteLocalRef(cls);
    return result;
}

}  // namespace qvtest
