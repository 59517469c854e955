#pragma once

// The engine's door to the Java side: the process's Java VM, the calling
// thread's JNI environment, static method lookup, and strings in both
// directions.
//
// Nothing is cached: every lookup finds its class and method anew. A failed
// lookup leaves no Java exception pending (FindClass and GetStaticMethodID
// raise one, which is cleared). Without a VM every lookup fails, so callers
// fall back to their defaults.
//
// Strings cross as full UTF-16: std::string holds UTF-8, and the JNI
// "modified UTF-8" calls are not used, because they garble characters
// outside the Basic Multilingual Plane (emoji). Bytes that are no valid UTF-8
// become U+FFFD on the way out; an unpaired surrogate does on the way in.

#include <jni.h>

#include <string>

namespace eng {

struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;  // a local reference: the caller deletes it
    jmethodID methodID = nullptr;
};

class JniHelper {
public:
    JniHelper() = delete;

    // The VM the Java side loaded us into (JNI_OnLoad sets it); null to forget.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The calling thread's environment, attaching the thread when it is not
    // attached yet; null without a VM or when attaching fails.
    static JNIEnv* getEnv();

    // Finds the static method of the class ("com/x/Y"); false, with info
    // untouched, when there is no VM, no such class or no such method.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* classPath, const char* method,
                                    const char* signature);
    // Clears a pending Java exception; true when there was one.
    static bool clearException(JNIEnv* env);

    // A copy of the Java string's text; "" for null.
    static std::string jstringToString(JNIEnv* env, jstring text);
    // A new local Java string of the text; null only when Java is out of memory.
    static jstring newString(JNIEnv* env, const std::string& text);

    // The conversions the two above use.
    static std::u16string utf8ToUtf16(const std::string& text);
    static std::string utf16ToUtf8(const char16_t* text, size_t length);
};

}  // namespace eng
