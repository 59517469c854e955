/*
 * Starts a Java VM inside the test process and trades strings with a Java-side call log through
 * static method calls. The first javaEnv() call builds the VM, and the other functions reach Java
 * through the environment it keeps. Setters turn their arguments into temporary Java strings,
 * while readers copy the returned Java string into a std::string and drop the reference. An
 * exception thrown by a Java call is left pending here until noPendingException() reports and
 * clears it.
 */
#include "platform/testing/QvJavaVM.h"

#include "engine/app/EngJni.h"

#include <dlfcn.h>

#include <cstdio>

namespace qvtest {

namespace {

constexpr const char* kCallLog = "standin/CallLog";

using CreateJavaVM = jint (*)(JavaVM**, void**, void*);

JNIEnv* createVM() {
    void* library = dlopen(QV_JVM_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
    if (library == nullptr) {
        fprintf(stderr, "cannot load the JVM: %s\n", dlerror());
        return nullptr;
    }
    auto create = reinterpret_cast<CreateJavaVM>(dlsym(library, "JNI_CreateJavaVM"));
    if (create == nullptr) {
        fprintf(stderr, "the JVM library has no JNI_CreateJavaVM\n");
        return nullptr;
    }
    // The option array holds bare pointers into these two strings, so both must stay alive and
    // unchanged until the create call returns.
    std::string classPath = std::string("-Djava.class.path=") + QV_JAVA_CLASSPATH;
    std::string libraryPath = std::string("-Dtidecrest.library=") + QV_CLIENT_LIBRARY;
    // Few threads and no JIT: quick to start and calm under the sanitizers.
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>(libraryPath.c_str()), nullptr},
        {const_cast<char*>("-Xint"), nullptr},
        {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
        {const_cast<char*>("-Xrs"), nullptr},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = sizeof options / sizeof options[0];
    args.options = options;
    // An option the VM does not know makes creation fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (create(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        fprintf(stderr, "JNI_CreateJavaVM failed\n");
        return nullptr;
    }
    eng::JniHelper::setJavaVM(vm);
    return env;
}

// Passes exactly two strings, so the signature must take two. The local references are deleted by
// hand because this native thread does not return to Java, which would otherwise free them.
void callLog(const char* method, const char* signature, const std::string& a, const std::string& b = "") {
    JNIEnv* env = javaEnv();
    jstring first = javaAscii(a.c_str());
    jstring second = javaAscii(b.c_str());
    callJavaVoid(kCallLog, method, signature, first, second);
    env->DeleteLocalRef(first);
    env->DeleteLocalRef(second);
}

// A null reference becomes the text "(null)". Other text arrives in JNI's modified UTF-8, where a
// character such as an emoji takes two three-byte surrogates, not four bytes.
std::string utf(jstring text) {
    JNIEnv* env = javaEnv();
    if (text == nullptr) {
        return "(null)";
    }
    const char* chars = env->GetStringUTFChars(text, nullptr);
    std::string copy = chars;
    env->ReleaseStringUTFChars(text, chars);
    return copy;
}

}  // namespace

JNIEnv* javaEnv() {
    // Initialised once, so a failed start is remembered as null and not retried. A JNIEnv is valid
    // only on the thread that created it.
    static JNIEnv* env = createVM();
    return env;
}

void resetJavaLog() { callJavaVoid(kCallLog, "reset", "()V"); }

std::string takeJavaLog() {
    jstring log = static_cast<jstring>(callJavaObject(kCallLog, "take", "()Ljava/lang/String;"));
    std::string copy = utf(log);
    javaEnv()->DeleteLocalRef(log);
    return copy;
}

void setJavaResult(const std::string& method, const std::string& value) {
    callLog("setResult", "(Ljava/lang/String;Ljava/lang/String;)V", method, value);
}

void setJavaTextResult(const std::string& method, const std::string& textName) {
    callLog("setTextResult", "(Ljava/lang/String;Ljava/lang/String;)V", method, textName);
}

void setJavaThrows(const std::string& method) {
    JNIEnv* env = javaEnv();
    jstring name = javaAscii(method.c_str());
    callJavaVoid(kCallLog, "setThrows", "(Ljava/lang/String;)V", name);
    env->DeleteLocalRef(name);
}

// Only the key is released here; the returned reference is the caller's to delete.
jstring javaText(const std::string& name) {
    JNIEnv* env = javaEnv();
    jstring key = javaAscii(name.c_str());
    jobject text = callJavaObject(kCallLog, "text", "(Ljava/lang/String;)Ljava/lang/String;", key);
    env->DeleteLocalRef(key);
    return static_cast<jstring>(text);
}

jstring javaAscii(const char* text) { return javaEnv()->NewStringUTF(text); }

std::string javaEscaped(jstring text) {
    jstring escaped =
        static_cast<jstring>(callJavaObject(kCallLog, "escape", "(Ljava/lang/String;)Ljava/lang/String;", text));
    std::string copy = utf(escaped);
    javaEnv()->DeleteLocalRef(escaped);
    return copy;
}

bool noPendingException() {
    JNIEnv* env = javaEnv();
    if (!env->ExceptionCheck()) {
        return true;
    }
    // Prints the exception and its stack trace to stderr before it is cleared. The result is still
    // false, and a second call then gives true.
    env->ExceptionDescribe();
    env->ExceptionClear();
    return false;
}

}  // namespace qvtest
