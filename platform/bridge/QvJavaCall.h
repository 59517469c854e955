#pragma once

// The one way the platform bridges call a static Java method: look it up
// anew, convert the arguments (strings become new Java strings, bools Java
// booleans), call, convert the result, delete every local reference. A
// missing class or method, or an exception the method leaves pending, gives
// the caller's fallback; the exception is cleared. Main thread only.

#include "engine/app/EngJni.h"

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace qvjava {

// Told of every call out, before the lookup, with the class path, the method
// name and the arguments as text ("false", "3", "\"EN\"", joined by ", "),
// for tools that print what the client asks of the Java side.
using CallObserver = std::function<void(const char* classPath, const char* method, const std::string& args)>;
inline CallObserver& callObserver() {
    static CallObserver observer;
    return observer;
}
inline std::string argText(int value) { return std::to_string(value); }
inline std::string argText(bool value) { return value ? "true" : "false"; }
inline std::string argText(const std::string& value) { return "\"" + value + "\""; }
template <class... Args>
void notifyCall(const char* classPath, const char* method, const Args&... args) {
    if (callObserver()) {
        std::string text;
        ((text += (text.empty() ? "" : ", ") + argText(args)), ...);
        callObserver()(classPath, method, text);
    }
}

// Local references made for one call, deleted when it ends.
class LocalRefs {
public:
    explicit LocalRefs(JNIEnv* env) : _env(env) {}
    ~LocalRefs() {
        for (jobject ref : _refs) {
            _env->DeleteLocalRef(ref);
        }
    }
    LocalRefs(const LocalRefs&) = delete;
    LocalRefs& operator=(const LocalRefs&) = delete;

    jobject keep(jobject ref) {
        if (ref != nullptr) {
            _refs.push_back(ref);
        }
        return ref;
    }

private:
    JNIEnv* _env;
    std::vector<jobject> _refs;
};

inline jint toJava(LocalRefs&, JNIEnv*, int value) { return value; }
inline jboolean toJava(LocalRefs&, JNIEnv*, bool value) { return value ? JNI_TRUE : JNI_FALSE; }
inline jstring toJava(LocalRefs& refs, JNIEnv* env, const std::string& value) {
    return static_cast<jstring>(refs.keep(eng::JniHelper::newString(env, value)));
}

// Result is void, float, int, bool or std::string; the signature must match.
template <class Result, class... Args>
Result callStatic(Result fallback, const char* classPath, const char* method, const char* signature,
                  const Args&... args) {
    notifyCall(classPath, method, args...);
    eng::JniMethodInfo info;
    if (!eng::JniHelper::getStaticMethodInfo(info, classPath, method, signature)) {
        return fallback;
    }
    JNIEnv* env = info.env;
    LocalRefs refs(env);
    refs.keep(info.classID);
    if constexpr (std::is_same_v<Result, float>) {
        const jfloat result = env->CallStaticFloatMethod(info.classID, info.methodID, toJava(refs, env, args)...);
        return eng::JniHelper::clearException(env) ? fallback : result;
    } else if constexpr (std::is_same_v<Result, int>) {
        const jint result = env->CallStaticIntMethod(info.classID, info.methodID, toJava(refs, env, args)...);
        return eng::JniHelper::clearException(env) ? fallback : result;
    } else if constexpr (std::is_same_v<Result, bool>) {
        const jboolean result = env->CallStaticBooleanMethod(info.classID, info.methodID, toJava(refs, env, args)...);
        return eng::JniHelper::clearException(env) ? fallback : result != JNI_FALSE;
    } else {
        static_assert(std::is_same_v<Result, std::string>, "void, float, int, bool or std::string");
        jobject result =
            refs.keep(env->CallStaticObjectMethod(info.classID, info.methodID, toJava(refs, env, args)...));
        if (eng::JniHelper::clearException(env)) {
            return fallback;
        }
        return result == nullptr ? fallback : eng::JniHelper::jstringToString(env, static_cast<jstring>(result));
    }
}

template <class... Args>
void callStaticVoid(const char* classPath, const char* method, const char* signature, const Args&... args) {
    notifyCall(classPath, method, args...);
    eng::JniMethodInfo info;
    if (!eng::JniHelper::getStaticMethodInfo(info, classPath, method, signature)) {
        return;
    }
    JNIEnv* env = info.env;
    LocalRefs refs(env);
    refs.keep(info.classID);
    env->CallStaticVoidMethod(info.classID, info.methodID, toJava(refs, env, args)...);
    eng::JniHelper::clearException(env);
}

}  // namespace qvjava
