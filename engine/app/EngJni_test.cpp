/*
 * Tests the string conversions and the behaviour without a VM, so no Java runtime is needed.
 * Tables pair UTF-8 bytes with the expected UTF-16 units written in hex, which units() produces
 * from the real result.
 */
#include "engine/app/EngJni.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Code units as text, "41 D55C D83D DE00", so a failure shows what crossed.
std::string units(const std::u16string& text) {
    std::string out;
    // Room for a space, four hex digits and the closing NUL, the longest a unit can need.
    char buffer[8];
    for (char16_t c : text) {
        snprintf(buffer, sizeof buffer, "%s%X", out.empty() ? "" : " ", static_cast<unsigned>(c));
        out += buffer;
    }
    return out;
}

// A text in UTF-8 and in Java's code units.
struct TextCase {
    const char* name;
    std::string utf8;
    const char* utf16;
};

// Valid text must survive the round trip byte for byte, including a surrogate pair and an inner
// NUL, which is why that case is built with an explicit length.
TEST(EngJniTest, TextCrossesToJavasFormAndBack) {
    const TextCase cases[] = {
        {"ascii", "AZ", "41 5A"},
        {"empty", "", ""},
        {"hangul", "\xED\x95\x9C\xEA\xB5\xAD", "D55C AD6D"},
        {"chinese", "\xE4\xB8\xAD\xE6\x96\x87", "4E2D 6587"},
        {"emoji", "\xF0\x9F\x98\x80", "D83D DE00"},
        {"nul inside", std::string("a\0b", 3), "61 0 62"},
    };
    for (const TextCase& c : cases) {
        const std::u16string wide = eng::JniHelper::utf8ToUtf16(c.utf8);
        EXPECT_EQ(c.utf16, units(wide)) << c.name;
        EXPECT_EQ(c.utf8, eng::JniHelper::utf16ToUtf8(wide.data(), wide.size())) << c.name;
    }
}

// One replacement character is expected per rejected byte, as the decoder skips only the lead.
// These cases go one way, since the original bytes are lost.
TEST(EngJniTest, BrokenTextBecomesReplacementCharacters) {
    const TextCase cases[] = {
        {"stray continuation",
         "\x80"
         "A",
         "FFFD 41"},
        {"cut short", "A\xE4\xB8", "41 FFFD FFFD"},
        {"overlong slash", "\xC0\xAF", "FFFD FFFD"},
        {"encoded surrogate", "\xED\xA0\x80", "FFFD FFFD FFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "FFFD FFFD FFFD FFFD"},
        {"bad lead", "\xFF", "FFFD"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(c.utf16, units(eng::JniHelper::utf8ToUtf16(c.utf8))) << c.name;
    }

    // The B between the two halves keeps them from forming a pair, so each becomes EF BF BD.
    const std::u16string lone = {u'A', static_cast<char16_t>(0xD83D), u'B', static_cast<char16_t>(0xDE00)};
    EXPECT_EQ(
        "A\xEF\xBF\xBD"
        "B\xEF\xBF\xBD",
        eng::JniHelper::utf16ToUtf8(lone.data(), lone.size()));
}

TEST(EngJniTest, WithoutAVirtualMachineEveryLookupFails) {
    eng::JniHelper::setJavaVM(nullptr);
    eng::JniMethodInfo info;
    EXPECT_EQ(nullptr, eng::JniHelper::getEnv());
    EXPECT_FALSE(eng::JniHelper::getStaticMethodInfo(info, "java/lang/System", "currentTimeMillis", "()J"));
    EXPECT_EQ(nullptr, info.env);
    // A null environment is answered before any JNI call is made through it.
    EXPECT_EQ("", eng::JniHelper::jstringToString(nullptr, nullptr));
}

}  // namespace
