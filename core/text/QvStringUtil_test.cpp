#include "core/text/QvStringUtil.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(QvStringUtilTest, FormatsNumbers) {
    struct Case {
        int value;
        bool group;
        const char* expected;
    };
    const Case cases[] = {
        {1234567, true, "1 234 567"},      {999, true, "999"},          {1000, true, "1 000"},   {0, true, "0"},
        {123456, true, "123 456"},         {1234567, false, "1234567"}, {-1234, true, "-1 234"}, {-123, true, "-123"},
        {INT_MIN, true, "-2 147 483 648"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QvStringUtil::intToString(c.value, c.group), c.expected) << c.value;
    }
    EXPECT_EQ(QvStringUtil::seperate3Char(""), "");
    EXPECT_EQ(QvStringUtil::seperate3Char("12"), "12");
    EXPECT_EQ(QvStringUtil::seperate3Char("abcdefg"), "a bcd efg");

    EXPECT_EQ(QvStringUtil::intToZeroBeginString(7, 3), "007");
    EXPECT_EQ(QvStringUtil::intToZeroBeginString(1234, 2), "1234");
    EXPECT_EQ(QvStringUtil::intToZeroBeginString(5, 0), "5");

    EXPECT_EQ(QvStringUtil::floatToString(2.25f), "2.2");  // 2.25 rounds to even
    EXPECT_EQ(QvStringUtil::floatToString(1.06f), "1.1");
    EXPECT_EQ(QvStringUtil::floatToString2(0.5f), "0.50");
    EXPECT_EQ(QvStringUtil::floatToString(-3.0f), "-3.0");
    EXPECT_EQ(QvStringUtil::floatToString(3.0e38f).size(), 41u);  // 39 digits, ".0"
}

TEST(QvStringUtilTest, ChecksAccountsAndPasswords) {
    EXPECT_TRUE(QvStringUtil::checkValidAccount(""));
    EXPECT_TRUE(QvStringUtil::checkValidAccount("Player09z"));
    EXPECT_FALSE(QvStringUtil::checkValidAccount("play er"));
    EXPECT_FALSE(QvStringUtil::checkValidAccount("name_1"));
    EXPECT_FALSE(QvStringUtil::checkValidAccount("\xC3\xA9"));

    EXPECT_TRUE(QvStringUtil::checkValidPassword(""));
    EXPECT_TRUE(QvStringUtil::checkValidPassword("!pa$$~W0rd"));
    EXPECT_FALSE(QvStringUtil::checkValidPassword("pass word"));
    EXPECT_FALSE(QvStringUtil::checkValidPassword("tab\t"));
    EXPECT_FALSE(QvStringUtil::checkValidPassword("\x7F"));
    EXPECT_FALSE(QvStringUtil::checkValidPassword("\xC3\xA9"));
}

TEST(QvStringUtilTest, CountsUTF8Characters) {
    struct Case {
        std::string text;
        int expected;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"\xED\x95\x9C\xEA\xB8\x80", 2},  // two Hangul syllables
        {"a\xC3\xA9"
         "b",
         3},                            // a, e-acute, b
        {"\xF0\x9F\x98\x80!", 2},       // an emoji and "!"
        {std::string("ab\0cd", 5), 2},  // stops at a zero byte
        {std::string("\0ab", 3), 0},
        {"ab\xE4\xB8", 2},  // cut-off last sequence
        {"\x80\x80", 2},    // stray continuation bytes count 1 each
        {"\xFE\xFF", 2},
        {"\xFC\x80\x80\x80\x80\x80", 1},  // six-byte lead
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QvStringUtil::getUTF8StringLength(c.text), c.expected);
    }
}

TEST(QvStringUtilTest, JoinsSetsAndRemovesSpaces) {
    EXPECT_EQ(QvStringUtil::stringSetToCSV({}), "");
    EXPECT_EQ(QvStringUtil::stringSetToCSV({"lang_EN", "android", "cn_brx"}), "android,cn_brx,lang_EN");
    EXPECT_EQ(QvStringUtil::stringSetToCSV({"", "a"}), ",a");

    std::string text = " a b\tc \n";
    QvStringUtil::removeSpace(text);
    EXPECT_EQ(text, "ab\tc\n");
}

TEST(QvStringUtilTest, Tokenizes) {
    struct Case {
        const char* text;
        bool skipEmpty;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a;;b", true, {"a", "b"}},  {"a;;b", false, {"a", "", "b"}},
        {"a;b;", false, {"a", "b"}}, {"a;b;", true, {"a", "b"}},
        {";a", false, {"", "a"}},    {";a", true, {"a"}},
        {"abc", true, {"abc"}},      {"", false, {}},
        {";", false, {""}},          {";;", true, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> out = {"left over"};
        int count = QvStringUtil::tokenize(c.text, ";", c.skipEmpty, out);
        EXPECT_EQ(out, c.expected) << '"' << c.text << "\" skip " << c.skipEmpty;
        EXPECT_EQ(count, static_cast<int>(out.size()));
    }
}

TEST(QvStringUtilTest, FindsAndReplaces) {
    struct Case {
        const char* text;
        const char* search;
        const char* replacement;
        bool firstOnly;
        const char* expected;
    };
    const Case cases[] = {
        {"{num} of {num}", "{num}", "5", false, "5 of 5"},
        {"{num} of {num}", "{num}", "5", true, "5 of {num}"},
        {"Lv {lv}", "{lv}", "<<color>>12", false, "Lv 12"},
        {"Lv {lv}", "{lv}", "<<a>>b>>c", false, "Lv b>>c"},  // only up to the first ">>"
        {"Lv {lv}", "{lv}", "<<unclosed", false, "Lv <<unclosed"},
        {"Lv {lv}", "{lv}", "x<<a>>", false, "Lv x<<a>>"},  // only a leading "<<" counts
        {"aXa", "a", "aa", false, "aaXaa"},                 // not replaced again
        {"{x}{x}{x}", "{x}", "", false, ""},
        {"text", "", "y", false, "text"},
        {"no match", "{num}", "1", false, "no match"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        QvStringUtil::findAndReplace(text, c.search, c.replacement, c.firstOnly);
        EXPECT_EQ(text, c.expected) << c.text << " / " << c.replacement;
    }
}

}  // namespace
