/*
 * Tests the built-in text lookup with fixture folders, then checks the shipped file for
 * completeness across languages. The registry fixture supplies the game data whose language the
 * lookup reads, while the packaged root path chooses the file. Tests set the root path first, then
 * the language where it matters.
 */
#include "core/text/QvFixedStringUtil.h"

#include "core/files/QvPackagedFileUtil.h"
#include "core/testing/QvClientTestSupport.h"

#include <rapidjson/document.h>

namespace {

// Adds only the root path reset to the registry fixture: the path is not part of the registry, so
// replacing the registry would not restore it.
class QvFixedStringUtilTest : public qvtest::RegistryTest {
protected:
    void TearDown() override {
        QvPackagedFileUtil::setRootPath("");
        RegistryTest::TearDown();
    }
};

TEST_F(QvFixedStringUtilTest, LooksUpTheCurrentLanguage) {
    QvPackagedFileUtil::setRootPath(QV_TESTDATA_DIR);
    struct Case {
        const char* language;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"EN", "Hello", "Hi"},          {"EN", "Empty", ""},
        {"EN", "Count", "Count__"},  // not a string
        {"EN", "Missing", "Missing__"}, {"JA", "Hello", "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF"},
        {"KO", "Hello", "Hello__"},  // the language is not an object
        {"TC", "Hello", "Hello__"},  // no such language
    };
    // The language changes between calls on the same game data, so this also shows that each
    // lookup uses the current one.
    for (const Case& c : cases) {
        gameData()->setLanguage(c.language);
        EXPECT_EQ(QvFixedStringUtil::getString(c.key), c.text) << c.language << " " << c.key;
    }
}

// Both failures give the same marked key, and neither may affect the later lookup from the good
// folder.
TEST_F(QvFixedStringUtilTest, UnreadableFilesShowTheKey) {
    QvPackagedFileUtil::setRootPath(QV_TESTDATA_DIR "/broken");
    EXPECT_EQ(QvFixedStringUtil::getString("Hello"), "Hello__");
    QvPackagedFileUtil::setRootPath(QV_TESTDATA_DIR "/absent");
    EXPECT_EQ(QvFixedStringUtil::getString("Hello"), "Hello__");
    // Read anew at every call.
    QvPackagedFileUtil::setRootPath(QV_TESTDATA_DIR);
    EXPECT_EQ(QvFixedStringUtil::getString("Hello"), "Hi");
}

// Takes the English object as the reference and compares each language with it, so a text added to
// one language alone fails here.
TEST_F(QvFixedStringUtilTest, PackagedFileHasEveryTextInEveryLanguage) {
    std::string content;
    QvPackagedFileUtil::setRootPath(QV_ASSETS_DIR);
    ASSERT_TRUE(QvPackagedFileUtil::readFile("FixedString.json", content));
    rapidjson::Document document;
    document.Parse(content.data(), content.size());
    ASSERT_TRUE(document.IsObject());
    const rapidjson::Value& english = document["EN"];
    ASSERT_TRUE(english.IsObject());
    for (const char* language : {"EN", "KO", "JA", "TC", "SC"}) {
        ASSERT_TRUE(document.HasMember(language)) << language;
        const rapidjson::Value& texts = document[language];
        ASSERT_TRUE(texts.IsObject()) << language;
        // Equal counts together with the key check below catch differences both ways: a missing
        // key fails the lookup, an additional one fails the count.
        EXPECT_EQ(texts.MemberCount(), english.MemberCount()) << language;
        for (const auto& text : english.GetObject()) {
            ASSERT_TRUE(texts.HasMember(text.name)) << language << " " << text.name.GetString();
            EXPECT_TRUE(texts[text.name].IsString());
        }
    }

    // The keys the loading screens ask for, through the lookup itself.
    for (const char* key : {"Scene_Loading_CheckServer", "Scene_Loading_GetTable", "Scene_Loading_Login",
                            "Scene_Loading_GetUserData", "Scene_Loading_GetWorldData", "Error_Login_Text",
                            "Error_Login_Title", "Error_Maintenance_Text", "Error_Maintenance_Title"}) {
        // A failed lookup returns the key plus "__", so any other result means a text was found.
        // No language is set here, so the lookup uses the one the new registry starts with.
        EXPECT_NE(QvFixedStringUtil::getString(key), std::string(key) + "__") << key;
    }
}

}  // namespace
