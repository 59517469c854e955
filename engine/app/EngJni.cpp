/*
 * Connects native code to Java: it finds the thread's environment, looks up static methods and
 * converts strings. All environment access rests on one stored VM pointer, so nothing can be
 * looked up before setJavaVM has been given a VM. Strings pass through code points: a decoder
 * reads one from the source form and an append helper writes it in the other. Broken input turns
 * into replacement characters instead of stopping the conversion.
 */
#include "engine/app/EngJni.h"

namespace eng {

namespace {

JavaVM* g_vm = nullptr;

constexpr char32_t kReplacement = 0xFFFD;

// Expects a code point that is no surrogate; utf16ToUtf8 replaces those first. The lead byte
// carries the length and the top bits, each further byte six bits: U+D55C gives ED 95 9C.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void appendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // Leaves 20 bits, split ten and ten over the pair: U+1F600 becomes 0xF600, whose upper
        // part 0x3D gives D83D and lower part 0x200 gives DE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

// Decodes one UTF-8 sequence at text[i], advancing i; an invalid sequence
// (bad lead, short, overlong, surrogate or past U+10FFFF) gives U+FFFD and
// skips its lead byte only.
char32_t decodeUtf8(const std::string& text, size_t& i) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t length;
    char32_t c;
    // The smallest code point that needs this many bytes; a smaller result means an overlong form.
    char32_t least;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, least = 0x10000;
    } else {
        // Reached by a stray continuation byte (0x80 to 0xBF) and by leads from 0xF8 up.
        ++i;
        return kReplacement;
    }
    // Checked before any further byte is read. "A" E4 B8 ends one byte early: E4 gives U+FFFD
    // here, then B8 gives another as a stray continuation byte.
    if (i + length > text.size()) {
        ++i;
        return kReplacement;
    }
    for (size_t k = 1; k < length; ++k) {
        const unsigned char next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            // The byte that broke the sequence may start a valid character, so it is left for the
            // next call.
            ++i;
            return kReplacement;
        }
        c = (c << 6) | (next & 0x3F);
    }
    // C0 AF decodes to 0x2F, below the 0x80 a two-byte form needs; F4 90 80 80 decodes to
    // 0x110000, just past the last code point.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += length;
    return c;
}

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) { g_vm = vm; }

JavaVM* JniHelper::getJavaVM() { return g_vm; }

JNIEnv* JniHelper::getEnv() {
    if (g_vm == nullptr) {
        return nullptr;
    }
    void* env = nullptr;
    const jint status = g_vm->GetEnv(&env, JNI_VERSION_1_6);
    if (status == JNI_OK) {
        return static_cast<JNIEnv*>(env);
    }
    // Only a detached thread can be helped by attaching; other errors, such as an unsupported JNI
    // version, end here.
    if (status != JNI_EDETACHED) {
        return nullptr;
    }
    JNIEnv* attached = nullptr;
    if (g_vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr) != JNI_OK) {
        return nullptr;
    }
    return attached;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* classPath, const char* method,
                                    const char* signature) {
    JNIEnv* env = getEnv();
    if (env == nullptr) {
        return false;
    }
    jclass classID = env->FindClass(classPath);
    if (classID == nullptr) {
        // Most JNI calls are not allowed while an exception is pending, so it must not reach the
        // caller.
        clearException(env);
        return false;
    }
    jmethodID methodID = env->GetStaticMethodID(classID, method, signature);
    if (methodID == nullptr) {
        clearException(env);
        // The caller gets no class on failure and so cannot delete this reference itself.
        env->DeleteLocalRef(classID);
        return false;
    }
    // Filled in only after both lookups succeeded, which keeps info untouched on failure.
    info.env = env;
    info.classID = classID;
    info.methodID = methodID;
    return true;
}

bool JniHelper::clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) {
        return false;
    }
    env->ExceptionClear();
    return true;
}

std::string JniHelper::jstringToString(JNIEnv* env, jstring text) {
    if (env == nullptr || text == nullptr) {
        return "";
    }
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (chars == nullptr) {
        clearException(env);
        return "";
    }
    // Copied before the release below, after which chars is no longer valid. The explicit length
    // keeps NUL characters inside the text.
    std::string copy = utf16ToUtf8(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(length));
    env->ReleaseStringChars(text, chars);
    return copy;
}

jstring JniHelper::newString(JNIEnv* env, const std::string& text) {
    const std::u16string wide = utf8ToUtf16(text);
    jstring result = env->NewString(reinterpret_cast<const jchar*>(wide.data()), static_cast<jsize>(wide.size()));
    if (result == nullptr) {
        clearException(env);
    }
    return result;
}

std::u16string JniHelper::utf8ToUtf16(const std::string& text) {
    std::u16string out;
    // Enough for any input: one to three bytes give one unit, four give two, and a bad byte gives
    // one.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        appendUtf16(out, decodeUtf8(text, i));
    }
    return out;
}

std::string JniHelper::utf16ToUtf8(const char16_t* text, size_t length) {
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        char32_t c = text[i];
        // The length test comes before the look at the next unit, so a high surrogate at the very
        // end is not paired with memory past the text.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra increment then skips
            // the low half.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        appendUtf8(out, c);
    }
    return out;
}

}  // namespace eng
