/*
 * Exercises the local JSON files through real files in a temporary writable folder, comparing both
 * the raw bytes and the unscrambled text. Tests plant a file directly with the fixture's helpers,
 * call the utility and then look at what is on the disk, so reading and writing are checked
 * independently of each other. Replacement write functions share one call counter and imitate a
 * full disk, a stalled write or very short writes. The counter has to be reset before a test
 * relies on it. The key selection used for scrambling is tested here as well.
 */
#include "core/files/QvJSONFileUtil.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>

#include "core/files/QvLocalFileKey.h"
#include "core/testing/QvClientTestSupport.h"

namespace {

// Gives each test its own writable folder along with helpers that go around the class under test
// when they touch files.
class JSONFileTest : public ::testing::Test {
protected:
    // The write function is process-wide, so a fault left installed would make later tests fail.
    // This also runs after a failed assertion has ended a test early.
    void TearDown() override { QvJSONFileUtil::setWriteFunction(nullptr); }

    std::string path(const std::string& name) const { return _writable.path() + name; }

    // A file that does not exist reads as an empty string, the same as an empty file.
    std::string rawBytes(const std::string& name) const {
        std::ifstream file(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    void writeRaw(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    // The stored text, unscrambled.
    std::string storedText(const std::string& name) const { return QvJSONFileUtil::xor_func(rawBytes(name)); }
    // Plants arbitrary text, including broken JSON, that the utility itself would not write.
    // Scrambling is its own inverse, so the same function serves for storing and for storedText.
    void store(const std::string& name, const std::string& json) const {
        writeRaw(name, QvJSONFileUtil::xor_func(json));
    }
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(_writable.path())) {
            names.push_back(entry.path().filename().string());
        }
        // A directory iterator gives names in no particular order, so they are sorted to compare
        // reliably.
        std::sort(names.begin(), names.end());
        return names;
    }

    qvtest::ScopedWritableDirectory _writable;
};

// Fault injection: the write calls seen, and how each behaves.
int g_writeCalls = 0;

// Behaves like the real function and only counts, so a test can prove that no write took place.
long countingWrite(int fd, const void* data, size_t size) {
    ++g_writeCalls;
    return static_cast<long>(::write(fd, data, size));
}

// Makes the smallest possible progress per call, which forces the write loop through every offset.
long oneByteAtATime(int fd, const void* data, size_t size) {
    ++g_writeCalls;
    return static_cast<long>(::write(fd, data, size > 0 ? 1 : 0));
}

// Half the bytes land, then the disk is full.
long halfThenDiskFull(int fd, const void* data, size_t size) {
    // The counter picks out the first call after a reset; later calls fail at once. The size test
    // avoids half of one byte, which would be a write of zero bytes.
    if (g_writeCalls++ == 0 && size > 1) {
        return static_cast<long>(::write(fd, data, size / 2));
    }
    errno = ENOSPC;
    return -1;
}

// Returns zero without an error. A loop that merely retried on zero would never end.
long noProgress(int, const void*, size_t) {
    ++g_writeCalls;
    return 0;
}

// Any candidate that breaks the rule falls back to the default key whole; it is neither cut nor
// padded. The cases cover null, empty, one character too short, one too long, a control character
// and a byte outside ASCII.
TEST(QvLocalFileKeyTest, SettingTakesOnlyA36CharacterPrintableKey) {
    const std::string fallback = QvLocalFileKey::kDefault;
    EXPECT_EQ(fallback.size(), QvLocalFileKey::kLength);
    EXPECT_TRUE(QvLocalFileKey::isValid(fallback));

    const std::string other(36, 'Q');
    EXPECT_EQ(QvLocalFileKey::choose(other.c_str()), other);
    EXPECT_EQ(QvLocalFileKey::choose(nullptr), fallback);
    EXPECT_EQ(QvLocalFileKey::choose(""), fallback);
    EXPECT_EQ(QvLocalFileKey::choose(std::string(35, 'Q').c_str()), fallback);
    EXPECT_EQ(QvLocalFileKey::choose(std::string(37, 'Q').c_str()), fallback);
    EXPECT_EQ(QvLocalFileKey::choose((std::string(35, 'Q') + "\t").c_str()), fallback);
    EXPECT_EQ(QvLocalFileKey::choose((std::string(35, 'Q') + "\xc3").c_str()), fallback);

    // getenv gives null when the variable is not set, which choose() accepts, so this holds with
    // or without a key in the environment.
    EXPECT_EQ(QvLocalFileKey::get(), QvLocalFileKey::choose(std::getenv(QvLocalFileKey::kEnvironmentVariable)));
}

TEST_F(JSONFileTest, EmptyObjectIsStoredAsTwoScrambledBytes) {
    rapidjson::Document empty;
    empty.SetObject();
    ASSERT_TRUE(QvJSONFileUtil::writeFileToLocal("empty.json", empty));

    const std::string& key = QvLocalFileKey::get();
    const std::string bytes = rawBytes("empty.json");
    // The text is {} with no line end or header, so its two bytes meet the first two bytes of the
    // key.
    ASSERT_EQ(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], static_cast<char>('{' ^ key[0]));
    EXPECT_EQ(bytes[1], static_cast<char>('}' ^ key[1]));

    rapidjson::Document back;
    ASSERT_TRUE(QvJSONFileUtil::readFile(path("empty.json"), back, true));
    EXPECT_TRUE(back.IsObject());
    EXPECT_EQ(back.MemberCount(), 0u);
}

TEST_F(JSONFileTest, LongTextIsCompactAndWrapsAroundTheKey) {
    // This text is 78 bytes long: two full turns of the 36-byte key and 6 bytes more. That covers
    // both loops of the scrambling.
    const std::string compact = R"({"name":"a text long enough to pass the key twice over","list":[1,2,3],"v":-7})";
    rapidjson::Document document = qvtest::parseJSON(R"({ "name" : "a text long enough to pass the key twice over",
                                                "list" : [ 1, 2, 3 ], "v" : -7 })");
    ASSERT_TRUE(QvJSONFileUtil::writeFileToLocal("long.json", document));

    const std::string& key = QvLocalFileKey::get();
    const std::string bytes = rawBytes("long.json");
    ASSERT_EQ(bytes.size(), compact.size());
    // More than 72 bytes are needed so that byte 72, the start of the third turn, exists for the
    // check below.
    ASSERT_GT(bytes.size(), 72u);
    for (size_t i = 0; i < bytes.size(); ++i) {
        ASSERT_EQ(bytes[i], static_cast<char>(compact[i] ^ key[i % 36])) << "byte " << i;
    }
    // Bytes 36 and 72 each begin a new turn and meet key byte 0 again.
    EXPECT_EQ(bytes[36], static_cast<char>(compact[36] ^ key[0]));
    EXPECT_EQ(bytes[72], static_cast<char>(compact[72] ^ key[0]));

    rapidjson::Document back;
    ASSERT_TRUE(QvJSONFileUtil::readFile(path("long.json"), back, true));
    EXPECT_TRUE(back == document);
}

TEST_F(JSONFileTest, WhatDoesNotUnscrambleToJSONReadsAsMissingAndStaysInPlace) {
    writeRaw("plain.json", R"({"a":1})");
    store("scrambled.json", R"({"a":1})");
    store("truncated.json", R"({"a":1,"b":)");
    writeRaw("empty.json", "");
    store("deep.json", std::string(100000, '[') + std::string(100000, ']'));
    // The length of 15 counts 7 bytes of JSON, the NUL and 7 bytes after it. A parser that stopped
    // at the NUL would wrongly accept this file.
    store("trailing-nul.json", std::string("{\"a\":1}\0garbage", 15));
    store("trailing-text.json", "{\"a\":1} {\"a\":2}");
    // The object is one level and the arrays add 256, which makes 257, one more than a read
    // accepts.
    store("deep-257.json", "{\"a\":" + std::string(256, '[') + std::string(256, ']') + "}");

    rapidjson::Document document;
    EXPECT_TRUE(QvJSONFileUtil::readFile(path("scrambled.json"), document, true));
    EXPECT_TRUE(QvJSONFileUtil::readFile(path("plain.json"), document, false));
    // The flag must match how the file was stored; a mismatch fails in both directions.
    EXPECT_FALSE(QvJSONFileUtil::readFile(path("plain.json"), document, true));
    EXPECT_FALSE(QvJSONFileUtil::readFile(path("scrambled.json"), document, false));
    EXPECT_FALSE(QvJSONFileUtil::readFile(path("missing.json"), document, true));

    // Shared by all the failing reads, so one check after the loop shows that none of them changed
    // it.
    int value = 99;
    for (const char* name : {"plain.json", "truncated.json", "empty.json", "deep.json", "trailing-nul.json",
                             "trailing-text.json", "deep-257.json", "missing.json"}) {
        // A failed read must not repair, empty or delete the file, so its bytes are compared
        // before and after. For the missing file both are empty.
        const std::string before = rawBytes(name);
        EXPECT_FALSE(QvJSONFileUtil::getIntFromLocalJSONFile(name, "a", value)) << name;
        EXPECT_EQ(rawBytes(name), before) << name;
    }
    EXPECT_EQ(value, 99);

    // The next good write replaces the broken file.
    ASSERT_TRUE(QvJSONFileUtil::setIntToLocalJSONFile("truncated.json", "a", 2));
    // Nothing is rescued from the broken text: the setter started from an empty object.
    EXPECT_EQ(storedText("truncated.json"), R"({"a":2})");
}

TEST_F(JSONFileTest, ADocumentTooDeepToReadBackIsNeverWritten) {
    // 256 levels read and write; 257 do neither, and the old file stays.
    for (const int depth : {256, 257}) {
        SCOPED_TRACE(depth);
        const std::string text =
            std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
        rapidjson::Document deep;
        // The iterative parser builds deep documents without recursion and without the reader's
        // depth limit, so the test can produce what the utility must refuse.
        deep.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
        ASSERT_FALSE(deep.HasParseError());
        // Planted again in each round, because the round with 256 levels overwrites it.
        store("keep.json", R"({"a":1})");
        EXPECT_EQ(depth == 256, QvJSONFileUtil::writeFileToLocal("keep.json", deep));
        EXPECT_EQ(depth == 256 ? text : std::string(R"({"a":1})"), storedText("keep.json"));
        rapidjson::Document copied;
        // Copying goes through the same text and has the same limit as writing.
        EXPECT_EQ(depth == 256, QvJSONFileUtil::copy(deep, copied));
    }
    // A value a hundred thousand levels deep is refused without recursing.
    rapidjson::Document deepest;
    const std::string text = std::string(100000, '[') + std::string(100000, ']');
    deepest.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    EXPECT_FALSE(QvJSONFileUtil::writeFileToLocal("keep.json", deepest));
    EXPECT_EQ(R"({"a":1})", storedText("keep.json"));
}

TEST_F(JSONFileTest, TypedGettersRefuseValuesOfTheWrongTypeOrRange) {
    store("values.json", R"({"int":-5,"zero":0,"max":2147483647,"above":2147483648,"umax":4294967295,)"
                         R"("negative64":-2147483649,"float":1.0,"string":"7","bool":true,"null":null,)"
                         R"("array":[1],"object":{"a":1}})");
    // One stored key with the result expected from each getter; an empty optional means that the
    // getter must refuse the value.
    struct Case {
        const char* key;
        std::optional<int> asInt;
        std::optional<unsigned> asUInt;
    };
    // The limits separate the two types: 2147483647 fits both, 2147483648 and 4294967295 fit only
    // unsigned, -5 fits only int and -2147483649 fits neither. The number 1.0 is refused although
    // it has no fraction, because it is parsed as a double.
    const Case cases[] = {
        {"int", -5, std::nullopt},
        {"zero", 0, 0u},
        {"max", 2147483647, 2147483647u},
        {"above", std::nullopt, 2147483648u},
        {"umax", std::nullopt, 4294967295u},
        {"negative64", std::nullopt, std::nullopt},
        {"float", std::nullopt, std::nullopt},
        {"string", std::nullopt, std::nullopt},
        {"bool", std::nullopt, std::nullopt},
        {"null", std::nullopt, std::nullopt},
        {"array", std::nullopt, std::nullopt},
        {"object", std::nullopt, std::nullopt},
        {"absent", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // Start values that occur nowhere in the file. When a getter refuses, value_or expects
        // exactly these back, which shows that the output was left alone.
        int i = 12345;
        unsigned u = 54321u;
        EXPECT_EQ(QvJSONFileUtil::getIntFromLocalJSONFile("values.json", c.key, i), c.asInt.has_value()) << c.key;
        EXPECT_EQ(i, c.asInt.value_or(12345)) << c.key;
        EXPECT_EQ(QvJSONFileUtil::getUIntFromLocalJSONFile("values.json", c.key, u), c.asUInt.has_value()) << c.key;
        EXPECT_EQ(u, c.asUInt.value_or(54321u)) << c.key;
    }

    // A file holding something other than an object has no keys.
    store("array.json", "[1,2]");
    int i = 3;
    // The key "0" is not taken as an index into the array.
    EXPECT_FALSE(QvJSONFileUtil::getIntFromLocalJSONFile("array.json", "0", i));
    EXPECT_EQ(i, 3);
}

TEST_F(JSONFileTest, SettersChangeOneKeyAndKeepTheOthers) {
    ASSERT_TRUE(QvJSONFileUtil::setIntToLocalJSONFile("settings.json", "sound", 1));
    EXPECT_EQ(storedText("settings.json"), R"({"sound":1})");

    // The value of "sound" is a string here, so the next call must replace it with a number of
    // another type, not just update it.
    store("settings.json", R"({"sound":"on","lang":"en","n":[1]})");
    ASSERT_TRUE(QvJSONFileUtil::setIntToLocalJSONFile("settings.json", "sound", -4));
    ASSERT_TRUE(QvJSONFileUtil::setUIntToLocalJSONFile("settings.json", "stamp", 4294967295u));
    // "sound" keeps its first place, the untouched keys keep theirs and the new "stamp" comes
    // last.
    EXPECT_EQ(storedText("settings.json"), R"({"sound":-4,"lang":"en","n":[1],"stamp":4294967295})");

    int i = 0;
    unsigned u = 0;
    EXPECT_TRUE(QvJSONFileUtil::getIntFromLocalJSONFile("settings.json", "sound", i));
    EXPECT_EQ(i, -4);
    EXPECT_TRUE(QvJSONFileUtil::getUIntFromLocalJSONFile("settings.json", "stamp", u));
    EXPECT_EQ(u, 4294967295u);

    // A file that does not hold an object starts again as one.
    store("list.json", "[1,2]");
    ASSERT_TRUE(QvJSONFileUtil::setIntToLocalJSONFile("list.json", "a", 1));
    EXPECT_EQ(storedText("list.json"), R"({"a":1})");
}

TEST_F(JSONFileTest, ListsAreStoredSortedAndReadIntoTheGivenSet) {
    ASSERT_TRUE(QvJSONFileUtil::setListToLocalJSONFile("marks.json", "ids", std::set<int>{9, -2, 5, 0}));
    ASSERT_TRUE(QvJSONFileUtil::setListToLocalJSONFile("marks.json", "names",
                                                       std::set<std::string>{"b", "\xc3\xa9", "a", "Z"}));
    // Numbers are in numeric order and strings in byte order: "Z" is 0x5A and comes before "a" at
    // 0x61, while the two-byte character begins with 0xC3 and comes last.
    EXPECT_EQ(storedText("marks.json"), "{\"ids\":[-2,0,5,9],\"names\":[\"Z\",\"a\",\"b\",\"\xc3\xa9\"]}");

    // Replacing a value of another type.
    store("other.json", R"({"ids":"none","keep":1})");
    // An empty set is stored as an empty array; the key is not removed.
    ASSERT_TRUE(QvJSONFileUtil::setListToLocalJSONFile("other.json", "ids", std::set<int>{}));
    EXPECT_EQ(storedText("other.json"), R"({"ids":[],"keep":1})");

    store("mixed.json", R"({"ids":[3,"4",1.5,-1,3,2147483648],"names":["x",1,"y",null],"flat":5})");
    // The sets start with an element of their own to show that reading adds to them and does not
    // clear them.
    std::set<int> ids{100};
    EXPECT_TRUE(QvJSONFileUtil::getListFromLocalJSONFile("mixed.json", "ids", ids));
    // 3 appears twice in the file but once in the set. The string, the fraction and the number too
    // large for int are left out.
    EXPECT_EQ(ids, (std::set<int>{-1, 3, 100}));
    std::set<std::string> names{"w"};
    EXPECT_TRUE(QvJSONFileUtil::getListFromLocalJSONFile("mixed.json", "names", names));
    EXPECT_EQ(names, (std::set<std::string>{"w", "x", "y"}));

    std::set<int> untouched{7};
    // Three different reasons to fail follow: a value that is no array, a missing key and a
    // missing file.
    EXPECT_FALSE(QvJSONFileUtil::getListFromLocalJSONFile("mixed.json", "flat", untouched));
    EXPECT_FALSE(QvJSONFileUtil::getListFromLocalJSONFile("mixed.json", "absent", untouched));
    EXPECT_FALSE(QvJSONFileUtil::getListFromLocalJSONFile("missing.json", "ids", untouched));
    EXPECT_EQ(untouched, std::set<int>{7});
}

TEST_F(JSONFileTest, AddingAnIntToAnArrayRewritesOnlyWhenItChanges) {
    // Goes through the real write, so the files are still produced while the calls are counted.
    QvJSONFileUtil::setWriteFunction(&countingWrite);
    g_writeCalls = 0;

    EXPECT_FALSE(QvJSONFileUtil::isExistIntValueArrayInLocalJSONFile("seen.json", "ids", 4));
    ASSERT_TRUE(QvJSONFileUtil::addIntValueArrayToLocalJSONFile("seen.json", "ids", 4));
    EXPECT_EQ(storedText("seen.json"), R"({"ids":[4]})");
    ASSERT_TRUE(QvJSONFileUtil::addIntValueArrayToLocalJSONFile("seen.json", "ids", 1));
    // The new element goes to the end, so the array shows the order of adding and is not sorted.
    EXPECT_EQ(storedText("seen.json"), R"({"ids":[4,1]})");
    // Counter and modification time are both noted, since a rewrite with identical bytes would not
    // show in the contents.
    const int writes = g_writeCalls;
    const auto stamp = std::filesystem::last_write_time(path("seen.json"));

    ASSERT_TRUE(QvJSONFileUtil::addIntValueArrayToLocalJSONFile("seen.json", "ids", 4));
    EXPECT_EQ(g_writeCalls, writes);
    EXPECT_EQ(std::filesystem::last_write_time(path("seen.json")), stamp);
    // The exact listing also proves that no temporary file stayed behind.
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"seen.json"});

    EXPECT_TRUE(QvJSONFileUtil::isExistIntValueArrayInLocalJSONFile("seen.json", "ids", 1));
    EXPECT_FALSE(QvJSONFileUtil::isExistIntValueArrayInLocalJSONFile("seen.json", "ids", 2));

    store("seen.json", R"({"ids":"4","other":true})");
    EXPECT_FALSE(QvJSONFileUtil::isExistIntValueArrayInLocalJSONFile("seen.json", "ids", 4));
    ASSERT_TRUE(QvJSONFileUtil::addIntValueArrayToLocalJSONFile("seen.json", "ids", 4));
    // The string "4" does not count as the number 4. The value is replaced by a new array while
    // the other key survives.
    EXPECT_EQ(storedText("seen.json"), R"({"ids":[4],"other":true})");
}

TEST_F(JSONFileTest, AFailedWriteIsReportedAndKeepsThePreviousFile) {
    ASSERT_TRUE(QvJSONFileUtil::setIntToLocalJSONFile("keep.json", "a", 1));
    const std::string before = rawBytes("keep.json");

    // A way for writing to fail, with a label that names it in the failure message.
    struct Fault {
        const char* what;
        QvJSONFileUtil::WriteFunction write;
    };
    for (const Fault& fault : {Fault{"disk full half-way", &halfThenDiskFull}, Fault{"no progress", &noProgress}}) {
        QvJSONFileUtil::setWriteFunction(fault.write);
        // Reset once per fault, not per call: with the half-way fault, the first setter stores
        // half its bytes before failing, and the two calls after it fail on their first write.
        g_writeCalls = 0;
        EXPECT_FALSE(QvJSONFileUtil::setIntToLocalJSONFile("keep.json", "a", 2)) << fault.what;
        // The target does not exist yet in this case, so a failure must not create it either.
        EXPECT_FALSE(QvJSONFileUtil::setIntToLocalJSONFile("new.json", "a", 2)) << fault.what;
        EXPECT_FALSE(QvJSONFileUtil::addIntValueArrayToLocalJSONFile("keep.json", "ids", 1)) << fault.what;
        // Guards against a false pass: the calls must have failed in the write function and not
        // earlier.
        EXPECT_GT(g_writeCalls, 0) << fault.what;
        EXPECT_EQ(rawBytes("keep.json"), before) << fault.what;
        // Neither new.json nor a leftover temporary file may appear beside the old file.
        EXPECT_EQ(folderEntries(), std::vector<std::string>{"keep.json"}) << fault.what;
    }

    // Short writes that keep making progress still store the whole file.
    QvJSONFileUtil::setWriteFunction(&oneByteAtATime);
    g_writeCalls = 0;
    ASSERT_TRUE(QvJSONFileUtil::setIntToLocalJSONFile("keep.json", "a", 3));
    EXPECT_EQ(storedText("keep.json"), R"({"a":3})");
    // The text {"a":3} has seven bytes, hence seven calls of one byte each.
    EXPECT_EQ(g_writeCalls, 7);

    QvJSONFileUtil::setWriteFunction(nullptr);
    // A folder that does not exist, and a document with no JSON text.
    EXPECT_FALSE(QvJSONFileUtil::setIntToLocalJSONFile("no/such/folder.json", "a", 1));
    rapidjson::Document notANumber;
    notANumber.SetObject();
    notANumber.AddMember("x", std::numeric_limits<double>::quiet_NaN(), notANumber.GetAllocator());
    EXPECT_FALSE(QvJSONFileUtil::writeFileToLocal("keep.json", notANumber));
    // The file still holds the value from the last good write, whichever way the attempts after it
    // failed.
    EXPECT_EQ(storedText("keep.json"), R"({"a":3})");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"keep.json"});
}

TEST_F(JSONFileTest, DeleteCopyAndColour) {
    ASSERT_TRUE(QvJSONFileUtil::setIntToLocalJSONFile("gone.json", "a", 1));
    EXPECT_TRUE(QvJSONFileUtil::deleteFile("gone.json"));
    // The second call finds nothing to delete and reports that.
    EXPECT_FALSE(QvJSONFileUtil::deleteFile("gone.json"));

    const rapidjson::Document source = qvtest::parseJSON(R"({"a":[1,{"b":"c"}],"d":null})");
    rapidjson::Document copy;
    // The source is a value inside a document; in the copy it becomes the root.
    ASSERT_TRUE(QvJSONFileUtil::copy(source["a"], copy));
    EXPECT_TRUE(copy == source["a"]);

    store("ui.json", R"({"c":{"r":300,"g":-1,"b":7},"partial":{"r":1,"g":2},"float":{"r":1,"g":2.5,"b":3}})");
    eng::Color3B colour(1, 2, 3);
    EXPECT_TRUE(QvJSONFileUtil::getColor3BFromJSONFile(path("ui.json"), "c", colour));
    // 300 keeps its low 8 bits, 300 - 256 = 44, and -1 becomes 255.
    EXPECT_EQ(colour, eng::Color3B(44, 255, 7));
    // In the first two cases at least one component is read before the failure, so these would
    // expose a colour written piece by piece.
    for (const char* key : {"partial", "float", "absent"}) {
        eng::Color3B untouched(1, 2, 3);
        EXPECT_FALSE(QvJSONFileUtil::getColor3BFromJSONFile(path("ui.json"), key, untouched)) << key;
        EXPECT_EQ(untouched, eng::Color3B(1, 2, 3)) << key;
    }
}

}  // namespace
