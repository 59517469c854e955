/*
 * Checks path resolution and whole-file reads against real files in a temporary folder made for
 * each test. The file utilities are one shared instance, so the fixture resets them before and
 * after each test and collects their alerts in a vector. Tests of the default writable path swap
 * environment variables for one scope and put them back.
 */
#include "engine/io/EngFileUtils.h"
#include "engine/app/EngDirector.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A fresh temporary folder per test, removed afterwards; file utilities reset.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp() writes the final name over the X characters, so this has to be a modifiable
        // array.
        char pattern[] = "/tmp/eng_fileutils_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _dir = pattern;
        eng::FileUtils::get()->reset();
        // Set after reset(), which would clear it. The handler captures this fixture, so
        // TearDown() has to reset again before the fixture goes away.
        eng::FileUtils::get()->setAlertHandler([this](const std::string& m) { alerts.push_back(m); });
    }
    void TearDown() override {
        eng::FileUtils::get()->reset();
        eng::Director::get()->reset();
        std::error_code error;
        // The overload with an error code does not throw when the folder cannot be removed.
        fs::remove_all(_dir, error);
    }

    std::string path(const std::string& name) const { return _dir + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }

    std::vector<std::string> alerts;
    std::string _dir;
};

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        // Copied into a string, because the setenv() below may invalidate the pointer from
        // getenv().
        if (const char* old = std::getenv(name)) _old = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (_old) {
            setenv(_name, _old->c_str(), 1);
        } else {
            unsetenv(_name);
        }
    }

private:
    // Not copied, so the name must outlive the object; the tests pass string literals.
    const char* _name;
    std::optional<std::string> _old;
};

TEST_F(FileUtilsTest, WritablePathIsCreatedAndEndsInASeparator) {
    eng::FileUtils* files = eng::FileUtils::get();
    EXPECT_TRUE(files->setWritablePath(path("a/b")));
    EXPECT_EQ(path("a/b/"), files->getWritablePath());
    EXPECT_TRUE(fs::is_directory(path("a/b")));

    write("plain", "x");
    EXPECT_FALSE(files->setWritablePath(path("plain/sub")));  // under a file: cannot be made
    EXPECT_EQ(path("a/b/"), files->getWritablePath());
}

TEST_F(FileUtilsTest, DefaultWritablePathIsAPerUserDataFolder) {
    {
        // The temporary string lives until the end of this statement, which is enough because
        // setenv() copies the value.
        ScopedEnv xdg("XDG_DATA_HOME", path("xdg").c_str());
        ScopedEnv home("HOME", path("home").c_str());
        EXPECT_EQ(path("xdg/tidecrest/"), eng::FileUtils::get()->getWritablePath());
        EXPECT_TRUE(fs::is_directory(path("xdg/tidecrest")));
    }
    // The first answer is cached, so without a reset the changed environment would have no effect.
    eng::FileUtils::get()->reset();
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", path("home").c_str());
        EXPECT_EQ(path("home/.local/share/tidecrest/"), eng::FileUtils::get()->getWritablePath());
        EXPECT_TRUE(fs::is_directory(path("home/.local/share/tidecrest")));
    }
}

TEST_F(FileUtilsTest, PackagedFilesResolveUnderTheAssetRoot) {
    eng::FileUtils* files = eng::FileUtils::get();
    files->setAssetRoot(_dir);
    EXPECT_EQ(path("UI/QvDialog.ccbi"), files->fullPathForFilename("UI/QvDialog.ccbi"));
    EXPECT_EQ("/etc/absolute.json", files->fullPathForFilename("/etc/absolute.json"));

    files->reset();
    // With the root cleared, the next lookup falls back to the working directory.
    EXPECT_EQ(fs::current_path().string() + "/Table.json", files->fullPathForFilename("Table.json"));
}

TEST_F(FileUtilsTest, ReadsWholeFilesWithEveryByte) {
    // Longer than two 16384-byte chunks, so the read loop has to join three pieces. The zero byte
    // and the final 0xff would expose code that stops at a terminator or takes a byte for end of
    // file.
    std::string bytes(40000, 'a');
    bytes[5] = '\0';
    bytes[39999] = '\xff';
    write("big.bin", bytes);
    write("empty.bin", "");

    eng::FileUtils* files = eng::FileUtils::get();
    std::string text;
    ASSERT_TRUE(files->getContents(path("big.bin"), text));
    EXPECT_EQ(bytes, text);
    std::vector<unsigned char> raw;
    ASSERT_TRUE(files->getContents(path("empty.bin"), raw));
    // An empty file is a successful read, unlike a missing one, and raises no alert.
    EXPECT_TRUE(raw.empty());

    eng::Data* data = files->getDataFromFile(path("big.bin"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(bytes.size(), data->getSize());
    EXPECT_EQ(bytes, data->toString());
    EXPECT_TRUE(alerts.empty());
}

TEST_F(FileUtilsTest, FailedReadsAlertOnlyWhenAlertsAreOn) {
    eng::FileUtils* files = eng::FileUtils::get();
    // Old content shows that a failed read empties the output instead of leaving it alone.
    std::string text = "stale";
    EXPECT_FALSE(files->getContents(path("missing.json"), text));
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(files->getContents(_dir, text));  // a directory is no file
    ASSERT_EQ(2u, alerts.size());
    EXPECT_NE(std::string::npos, alerts[0].find(path("missing.json")));

    files->setMissingFileAlerts(false);
    eng::Data* data = files->getDataFromFile(path("missing.json"));
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->isNull());
    EXPECT_EQ(nullptr, data->getBytes());
    // Still the two from before: the last read failed silently and gave an empty buffer, not a
    // null pointer.
    EXPECT_EQ(2u, alerts.size());
}

}  // namespace
