/*
 * Tests word lookup, sentence check, masking and list loading against fixture folders, then checks
 * the word list shipped with the assets. The root path picks which censoredText.json is read, and
 * the static list keeps what was loaded until it is cleared. Each test therefore starts from an
 * empty list, and its first query reads from the folder set at that moment.
 */
#include "core/text/QvCensorTextUtil.h"

#include "core/files/QvPackagedFileUtil.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

namespace {

// Clears the list on both sides of a test, since it is static and would otherwise carry the words
// of one folder into the next test or suite.
class QvCensorTextUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        QvCensorTextUtil::clear();
        QvPackagedFileUtil::setRootPath(QV_TESTDATA_DIR);
    }
    void TearDown() override {
        QvCensorTextUtil::clear();
        QvPackagedFileUtil::setRootPath("");
    }
};

TEST_F(QvCensorTextUtilTest, MatchesWholeWordsInLowerCase) {
    struct Case {
        const char* word;
        bool censored;
    };
    const Case cases[] = {
        {"badword", true},   {"BadWord", true},   // upper case input is lowered
        {"badwords", false},                      // a listed word inside a longer one
        {"xbadword", false}, {"Capital", false},  // listed with an upper-case letter: never matches
        {"capital", false},  {"\xED\x95\x9C\xEA\xB8\x80", true},
        {"nested", false},  // non-string elements are skipped
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QvCensorTextUtil::isCensoredWord(c.word), c.censored) << c.word;
    }
}

TEST_F(QvCensorTextUtilTest, ChecksAndFiltersSentences) {
    struct Case {
        const char* text;
        bool censored;
        const char* filtered;
    };
    const Case cases[] = {
        {"hello  BADWORD there", true, "hello  ******* there"},
        {"badword", true, "*******"},
        {" badword badword ", true, " ******* ******* "},
        {"badwords and badword!", false, "badwords and badword!"},  // only spaces split words
        {"a\tbadword", false, "a\tbadword"},
        {"\xED\x95\x9C\xEA\xB8\x80 ok", true, "****** ok"},  // one star per byte
        {"", false, ""},
        {"   ", false, "   "},
    };
    // Both methods run on each text, so a sentence reported as clear must also come back from the
    // filter unchanged.
    for (const Case& c : cases) {
        EXPECT_EQ(QvCensorTextUtil::isCensoredSentence(c.text), c.censored) << c.text;
        EXPECT_EQ(QvCensorTextUtil::filterCensored(c.text), c.filtered) << c.text;
    }
}

// Walks through the failed loads in turn. Each leaves the list empty, which is what makes the next
// query try the file again; the first good folder then fills it.
TEST_F(QvCensorTextUtilTest, AMissingListCensorsNothingAndIsReadAgain) {
    QvPackagedFileUtil::setRootPath(QV_TESTDATA_DIR "/absent");
    EXPECT_FALSE(QvCensorTextUtil::isCensoredWord("badword"));
    QvPackagedFileUtil::setRootPath(QV_TESTDATA_DIR "/broken");  // "censored_text" is not an array
    EXPECT_EQ(QvCensorTextUtil::filterCensored("badword"), "badword");
    QvPackagedFileUtil::setRootPath(QV_TESTDATA_DIR);
    EXPECT_TRUE(QvCensorTextUtil::isCensoredSentence("a badword"));

    // Once filled, the list stays.
    QvPackagedFileUtil::setRootPath(QV_TESTDATA_DIR "/absent");
    // The list is no longer empty, so init returns before touching the absent folder and the
    // loaded words remain.
    QvCensorTextUtil::init();
    EXPECT_TRUE(QvCensorTextUtil::isCensoredWord("badword"));
}

// Parses the shipped file directly to check the form of its entries, because the loader skips
// non-string elements silently and would hide them.
TEST_F(QvCensorTextUtilTest, PackagedListIsUsable) {
    std::string content;
    QvPackagedFileUtil::setRootPath(QV_ASSETS_DIR);
    ASSERT_TRUE(QvPackagedFileUtil::readFile("censoredText.json", content));
    rapidjson::Document document;
    document.Parse(content.data(), content.size());
    ASSERT_TRUE(document.IsObject());
    ASSERT_TRUE(document["censored_text"].IsArray());
    ASSERT_GT(document["censored_text"].Size(), 0u);
    for (const rapidjson::Value& word : document["censored_text"].GetArray()) {
        ASSERT_TRUE(word.IsString());
        std::string text = word.GetString();
        EXPECT_FALSE(text.empty());
        for (char c : text) {
            EXPECT_FALSE(c == ' ' || (c >= 'A' && c <= 'Z')) << text;  // would never match
        }
    }
    // SetUp left the list empty, so this call loads it from the assets folder. It needs "admin"
    // listed and "i", "am" and "the" not listed; the five letters become five stars.
    EXPECT_EQ(QvCensorTextUtil::filterCensored("I am the Admin"), "I am the *****");
}

}  // namespace
