/*
 * Runs whole table loads against a local HTTP server and checks what each one leaves behind: the
 * result given to the caller, the notifications, the requests sent, the stored file and the tables
 * in memory. A test prepares the stored or packaged copy, scripts server answers where the
 * server's own document will not do, and starts a load. The fixture then steps the main loop until
 * the controller is idle and no request is pending. The server's request log grows over the loads
 * of one test until the server is reset, so later loads are found at higher indexes.
 */
#include "core/content/QvTableController.h"

#include "core/QvCoreNotifications.h"
#include "core/content/QvNewContentsController.h"
#include "core/files/QvJSONFileUtil.h"
#include "core/net/QvServerConfig.h"
#include "core/testing/QvClientTestSupport.h"
#include "devserver/testing/QvDevServer.h"
#include "engine/app/EngDirector.h"
#include "engine/io/EngFileUtils.h"
#include "engine/io/EngHttpClient.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Pair = std::pair<std::string, std::string>;

// Records every result it is given, with the read time-out at that moment.
class Receiver : public eng::Object {
public:
    // The flag belongs to the caller and has to outlive this object, because the destructor writes
    // through the pointer. Null means nobody wants to know about the deletion.
    explicit Receiver(bool* deleted = nullptr) : _deleted(deleted) {}
    ~Receiver() override {
        if (_deleted != nullptr) {
            *_deleted = true;
        }
    }
    // A payload of another type is recorded as 99, which is neither of the two real results, so a
    // comparison with 0 or -1 fails. Reading the time-out inside the callback shows whether it was
    // put back before the result was delivered, not merely some time later.
    void onLoaded(eng::Object* payload) {
        auto* message = dynamic_cast<MSG_onTableLoaded*>(payload);
        results.push_back(message != nullptr ? message->geterror() : 99);
        readTimeouts.push_back(eng::HttpClient::getInstance()->getTimeoutForRead());
    }

    std::vector<int> results;
    std::vector<int> readTimeouts;

private:
    bool* _deleted;
};

const eng::SEL_CallFuncO kOnLoaded = eng_callfuncO_selector(Receiver::onLoaded);

// The rows go in as raw JSON text and the name is not escaped, so callers pass valid JSON and
// plain names.
std::string element(const std::string& name, int version, const std::string& rows) {
    return "{\"name\":\"" + name + "\",\"version\":" + std::to_string(version) + ",\"data\":" + rows + "}";
}

// Builds the rows of a shop table: {1, 2} gives [{"gid":1,"category":1},{"gid":2,"category":1}],
// and an empty list gives [].
std::string shopRows(const std::vector<int>& gids) {
    std::string rows = "[";
    for (size_t i = 0; i < gids.size(); ++i) {
        // The explicit std::string is needed: without it the sum would start with two character
        // pointers, which does not compile.
        rows += (i ? "," : "") + std::string("{\"gid\":") + std::to_string(gids[i]) + ",\"category\":1}";
    }
    return rows + "]";
}

// The total becomes the version of the "version" element itself, while its rows carry one version
// per table. A total of 2 with shop 1 and exp 1 gives version 2 and two rows with the ids shop and
// exp.
std::string versionTable(int total, const std::vector<std::pair<std::string, int>>& tables) {
    std::string rows = "[";
    for (size_t i = 0; i < tables.size(); ++i) {
        rows += (i ? "," : "") + std::string("{\"id\":\"") + tables[i].first +
                "\",\"version\":" + std::to_string(tables[i].second) + "}";
    }
    return element("version", total, rows + "]");
}

// The cached copy of most tests: shop 1 (items 1 and 2), exp 1, total 2.
const std::string kShopV1 = element("shop", 1, shopRows({1, 2}));
const std::string kExpV1 = element("exp", 1, "[{\"level\":1,\"exp\":0}]");
const std::string kVersionV2 = versionTable(2, {{"shop", 1}, {"exp", 1}});
// Joined from the constants above, which works because globals of one source file are initialised
// from top to bottom; it has to stay below them. The order shop, exp, version matters too, since
// JSON arrays compare element by element.
const std::string kCached = "[" + kShopV1 + "," + kExpV1 + "," + kVersionV2 + "]";

// The server's state after an update: shop 2 adds items 501 and 502, troop is
// new, total 4.
const std::string kShopV2 = element("shop", 2, shopRows({1, 2, 501, 502}));
const std::string kTroopV1 = element("troop", 1, "[{\"ttype\":1,\"tlevel\":1,\"space_housing\":1}]");
// Measured against the cached copy, shop rises from 1 to 2, exp stays at 1 and troop is missing
// there, so an update has to ask for shop and troop but not for exp.
const std::string kVersionV4 = versionTable(4, {{"shop", 2}, {"exp", 1}, {"troop", 1}});

// Wraps the JSON as a script with a single answer. Some tests run several loads on one such script
// and rely on the answer being given again.
std::string jsonAnswer(const std::string& json) { return "[{\"json\":" + json + "}]"; }

// A missing file reads as an empty string, so a before-and-after comparison alone cannot tell a
// missing file from an empty one.
std::string fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The document the local server answers from.
std::string sampleDocumentText() {
    const std::string text = fileBytes(QV_ASSETS_DIR "/Table.json");
    // A non-fatal check, because the ASSERT macros return without a value and cannot be used in a
    // function that returns a string.
    EXPECT_FALSE(text.empty()) << QV_ASSETS_DIR "/Table.json not found";
    return text;
}

// Returns the first element with that name, or null. The type and member checks come before the
// comparison because RapidJSON asserts when a missing member is read. The pointer leads into the
// document and holds only while the document lives unchanged.
const rapidjson::Value* findElement(const rapidjson::Value& document, const char* name) {
    if (!document.IsArray()) {
        return nullptr;
    }
    for (const rapidjson::Value& e : document.GetArray()) {
        if (e.IsObject() && e.HasMember("name") && e["name"].IsString() && e["name"] == name) {
            return &e;
        }
    }
    return nullptr;
}

// The parameters of a table request.
std::vector<Pair> tableParam(const std::string& tables) { return {{"table", tables}}; }

std::vector<std::string> endpoints(const std::vector<stDevRequest>& requests) {
    std::vector<std::string> names;
    for (const stDevRequest& request : requests) {
        names.push_back(request.endpoint);
    }
    return names;
}

// Reports failure as POSIX write does, with -1, and writes nothing, so that a store can be made to
// fail on demand.
long failingWrite(int, const void*, size_t) { return -1; }

// Gives each test a running server, an empty packaged directory, a receiver and a notification
// recorder. The HTTP client, the server address and the write function are shared by the whole
// process, so whatever a test changes there has to be undone in TearDown.
class QvTableControllerTest : public qvtest::RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        eng::Director::get()->reset();
        ASSERT_TRUE(server.start());
        QvServerConfig::setGameServerURL(server.baseUrl());
        eng::HttpClient::getInstance()->setTimeoutForConnectMs(2000);
        static int serial = 0;
        // The process id keeps parallel runs apart and the counter keeps the tests of one run
        // apart: the third test of process 4711 gets qv_packaged_4711_3.
        _packaged = (std::filesystem::temp_directory_path() /
                     ("qv_packaged_" + std::to_string(::getpid()) + "_" + std::to_string(++serial)))
                        .string();
        std::filesystem::create_directories(_packaged);
        // The directory is still empty here, so a test has no packaged copy unless it calls
        // writePackaged().
        eng::FileUtils::get()->setAssetRoot(_packaged);
        // The fixture holds its own reference until TearDown, so the receiver outlives a load even
        // after the controller has let go of it.
        receiver = new Receiver();
        recorder = new qvtest::NotificationRecorder({QvCoreNotifications::kOnReadOldTable,
                                                     QvCoreNotifications::kOnReadNewTable,
                                                     QvCoreNotifications::kOnServerDisconnected});
    }
    void TearDown() override {
        // Checked before anything is torn down: a test that ends with a load or request still
        // running would otherwise have it cut off unnoticed.
        EXPECT_FALSE(controller()->isLoading());
        EXPECT_EQ(0u, eng::HttpClient::getInstance()->getPendingCount());
        eng::HttpClient::destroyInstance();
        // Takes out the failing write function a test may have installed, which would otherwise
        // stay in place for the tests that follow.
        QvJSONFileUtil::setWriteFunction(nullptr);
        recorder->release();
        receiver->release();
        QvSharedInstanceManager::purgeSharedInstance();
        eng::Director::get()->reset();
        server.stop();
        QvServerConfig::setGameServerURL(QvServerConfig::kDefaultGameServerURL);
        std::error_code error;
        // The overload with an error code does not throw, so a directory that cannot be removed
        // does not fail the test.
        std::filesystem::remove_all(_packaged, error);
        RegistryTest::TearDown();
    }

    static QvTableController* controller() { return QvSharedInstanceManager::sharedInstance()->tableController; }
    static std::string cachePath() { return eng::FileUtils::get()->getWritablePath() + "Table.json"; }

    // Stores through the same utility the game uses, so the file has the form the controller
    // expects. The text has to be valid JSON. A failed ASSERT leaves only this helper; the calling
    // test goes on.
    static void writeCache(const std::string& text) {
        ASSERT_TRUE(QvJSONFileUtil::writeFileToLocal("Table.json", qvtest::parseJSON(text)));
    }
    // Scrambles the text without parsing it, so broken content can be packaged as well. The
    // temporary stream closes at the end of the statement, so the bytes are in the file before the
    // next load reads it.
    void writePackaged(const std::string& text) {
        std::ofstream(_packaged + "/Table.json", std::ios::binary) << QvJSONFileUtil::xor_func(text);
    }
    // Reads the stored file rather than the controller's copy in memory, so the tests see what a
    // later start would find.
    static bool readCache(rapidjson::Document& document) {
        return QvJSONFileUtil::readFile(cachePath(), document, true);
    }
    // The gids of the loaded shop table.
    std::set<int> shopItems() {
        // Duplicate gids collapse in the set, and a shop table that is not loaded gives the same
        // empty set as one without rows.
        std::set<int> gids;
        if (const auto* rows = table()->getShopTable()) {
            for (const auto& row : *rows) {
                gids.insert(row.second.gid);
            }
        }
        return gids;
    }

    // Main-loop steps until the condition holds; false after 10 s.
    static bool stepUntil(const std::function<bool()>& done) {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        // The condition is tested before the first step, so a state already reached costs no
        // main-loop step. The steady clock keeps the limit independent of changes to the system
        // time.
        while (!done()) {
            if (Clock::now() > deadline) {
                return false;
            }
            // Each step tells the engine that 16 ms have passed although the loop sleeps for about
            // 1 ms, so engine time runs faster than real time. The short sleep lets the server
            // work without this loop spinning.
            eng::Director::get()->mainLoop(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Waits for the request count as well as the controller, since TearDown expects both to be at
    // rest.
    static bool finished() {
        return stepUntil(
            [] { return !controller()->isLoading() && eng::HttpClient::getInstance()->getPendingCount() == 0; });
    }
    // One whole load; the results the receiver got.
    std::vector<int> load() {
        // Earlier results and notifications are dropped so that a second load in the same test is
        // judged on its own. The server's request log is not cleared here.
        receiver->results.clear();
        receiver->readTimeouts.clear();
        recorder->posted.clear();
        EXPECT_TRUE(controller()->loadTable(receiver, kOnLoaded));
        // Looked at before the first main-loop step, while the load is still waiting for its first
        // answer.
        EXPECT_EQ(QvTableController::kLoadingReadTimeoutSec, eng::HttpClient::getInstance()->getTimeoutForRead());
        EXPECT_TRUE(finished());
        EXPECT_EQ(QvTableController::kReadTimeoutSec, eng::HttpClient::getInstance()->getTimeoutForRead());
        // These values were taken inside the callback, so they also catch a time-out put back only
        // after delivery.
        for (int timeout : receiver->readTimeouts) {
            EXPECT_EQ(QvTableController::kReadTimeoutSec, timeout);
        }
        return receiver->results;
    }

    QvDevServer server;
    Receiver* receiver = nullptr;
    qvtest::NotificationRecorder* recorder = nullptr;

private:
    std::string _packaged;
};

using Strings = std::vector<std::string>;

TEST_F(QvTableControllerTest, FirstStartWithoutAnyCopyDownloadsTheWholeDocumentAndStoresIt) {
    // Neither a stored nor a packaged copy exists and nothing is scripted, so the server answers
    // from its sample document.
    EXPECT_EQ(std::vector<int>{0}, load());
    EXPECT_EQ(Strings{QvCoreNotifications::kOnReadNewTable}, recorder->posted);

    const auto requests = server.requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("get_const_table_all.php", requests[0].endpoint);
    EXPECT_EQ("GET", requests[0].method);
    EXPECT_TRUE(requests[0].params.empty());

    rapidjson::Document cached;
    ASSERT_TRUE(readCache(cached));
    EXPECT_TRUE(cached == qvtest::parseJSON(sampleDocumentText()));
    EXPECT_TRUE(table()->isLoaded());
    EXPECT_NE(nullptr, table()->getGlobal(0));

    // The next start finds the stored copy current.
    EXPECT_EQ(std::vector<int>{0}, load());
    EXPECT_EQ((Strings{QvCoreNotifications::kOnReadOldTable, QvCoreNotifications::kOnReadNewTable}), recorder->posted);
    const auto next = server.requests();
    // The log still holds the download of the first load at index 0. The second load adds a single
    // version request, because equal totals make a table request unnecessary.
    ASSERT_EQ(2u, next.size());
    EXPECT_EQ("get_const_table_ver.php", next[1].endpoint);
    EXPECT_EQ(tableParam("version"), next[1].params);
    // Without earlier tables every shop item is new; the check found none more.
    std::set<int> unread;
    QvSharedInstanceManager::sharedInstance()->newContentsController->getUnreadShopItem(unread);
    // Guards the comparison below, which would also hold if both sets were empty.
    EXPECT_FALSE(unread.empty());
    EXPECT_EQ(shopItems(), unread);
}

TEST_F(QvTableControllerTest, PackagedCopyIsStoredAndLoadedBeforeTheVersionCheck) {
    writePackaged(kCached);
    ASSERT_TRUE(server.script("get_const_table_ver.php", jsonAnswer(R"({"error":0,"version":2})")));
    // Calls the controller directly instead of load(), because the checks that follow must run
    // before the main loop has taken a step and an answer could arrive.
    ASSERT_TRUE(controller()->loadTable(receiver, kOnLoaded));

    // At once: the packaged copy is in the writable directory and loaded.
    EXPECT_EQ(Strings{QvCoreNotifications::kOnReadOldTable}, recorder->posted);
    EXPECT_EQ((std::set<int>{1, 2}), shopItems());
    rapidjson::Document cached;
    ASSERT_TRUE(readCache(cached));
    EXPECT_TRUE(cached == qvtest::parseJSON(kCached));

    ASSERT_TRUE(finished());
    EXPECT_EQ(std::vector<int>{0}, receiver->results);
    EXPECT_EQ((Strings{QvCoreNotifications::kOnReadOldTable, QvCoreNotifications::kOnReadNewTable}), recorder->posted);
    EXPECT_EQ(Strings{"get_const_table_ver.php"}, endpoints(server.requests()));
    // Items 1 and 2 came with the packaged copy and the server confirmed it, so nothing counts as
    // new, unlike after a first download.
    std::set<int> unread;
    QvSharedInstanceManager::sharedInstance()->newContentsController->getUnreadShopItem(unread);
    EXPECT_TRUE(unread.empty());
}

// Traces a full update. Total 2 against the server's 4 leads to the version list; the list leads
// to a request for shop and troop, with "version" added at the end; the answer is merged and
// stored. Both table requests use the same endpoint, so its script holds two answers, used in
// order.
TEST_F(QvTableControllerTest, ChangedAndNewTablesAreAskedForTogetherAndMergedIntoTheCopy) {
    writeCache(kCached);
    ASSERT_TRUE(server.script("get_const_table_ver.php", jsonAnswer(R"({"error":0,"version":4})")));
    // The version list, then the tables; stray elements are no tables.
    ASSERT_TRUE(server.script("get_const_table.php", "[{\"json\":[" + kVersionV4 + "]},{\"json\":[null,5," +
                                                         "{\"data\":[]}," + kShopV2 + "," + kTroopV1 + "," +
                                                         kVersionV4 + "]}]"));
    EXPECT_EQ(std::vector<int>{0}, load());
    EXPECT_EQ((Strings{QvCoreNotifications::kOnReadOldTable, QvCoreNotifications::kOnReadNewTable}), recorder->posted);

    const auto requests = server.requests();
    EXPECT_EQ((Strings{"get_const_table_ver.php", "get_const_table.php", "get_const_table.php"}), endpoints(requests));
    ASSERT_EQ(3u, requests.size());
    EXPECT_EQ(tableParam("version"), requests[1].params);
    EXPECT_EQ(tableParam("shop,troop,version"), requests[2].params);

    // Replaced in place, appended, left alone.
    rapidjson::Document cached;
    ASSERT_TRUE(readCache(cached));
    // Array order counts in this comparison: shop and version keep their old positions, exp stays
    // between them, and troop, unknown before, goes to the end.
    EXPECT_TRUE(cached == qvtest::parseJSON("[" + kShopV2 + "," + kExpV1 + "," + kVersionV4 + "," + kTroopV1 + "]"));
    EXPECT_TRUE(controller()->getCachedDocument() == cached);
    EXPECT_EQ((std::set<int>{1, 2, 501, 502}), shopItems());
    EXPECT_NE(nullptr, table()->getTroop(1, 1));

    // The items the update added are new in the shop.
    QvNewContentsController* marks = QvSharedInstanceManager::sharedInstance()->newContentsController;
    std::set<int> unread;
    marks->getUnreadShopItem(unread);
    // The new shop holds 1, 2, 501 and 502 and the old one held 1 and 2; the difference is what
    // counts as unread.
    EXPECT_EQ((std::set<int>{501, 502}), unread);
}

TEST_F(QvTableControllerTest, LocalOnlyTablesStayAndEqualVersionsAreNotAskedFor) {
    // The guildsymbol table is in the cached copy but not in the server's version list. It has to
    // survive the merge and must not be asked for, while exp goes from 1 to 2.
    writeCache("[" + kShopV1 + "," + kExpV1 + "," + element("guildsymbol", 3, "[]") + "," + kVersionV2 + "]");
    ASSERT_TRUE(server.script("get_const_table_ver.php", jsonAnswer(R"({"version":3})")));
    const std::string version3 = versionTable(3, {{"shop", 1}, {"exp", 2}});
    const std::string exp2 = element("exp", 2, "[]");
    ASSERT_TRUE(server.script("get_const_table.php",
                              "[{\"json\":[" + version3 + "]},{\"json\":[" + exp2 + "," + version3 + "]}]"));
    EXPECT_EQ(std::vector<int>{0}, load());
    const auto requests = server.requests();
    ASSERT_EQ(3u, requests.size());
    EXPECT_EQ(tableParam("exp,version"), requests[2].params);
    rapidjson::Document cached;
    ASSERT_TRUE(readCache(cached));
    EXPECT_TRUE(cached == qvtest::parseJSON("[" + kShopV1 + "," + exp2 + "," + element("guildsymbol", 3, "[]") + "," +
                                            version3 + "]"));
}

TEST_F(QvTableControllerTest, TableLeftOutOfTheAnswerIsAskedForAgainNextTime) {
    writeCache(kCached);
    ASSERT_TRUE(server.script("get_const_table_ver.php", jsonAnswer(R"({"version":4})")));
    // Four answers for two loads, a list and a table answer for each. The first table answer
    // leaves out troop although it was asked for.
    ASSERT_TRUE(server.script("get_const_table.php", "[{\"json\":[" + kVersionV4 + "]},{\"json\":[" + kShopV2 + "," +
                                                         kVersionV4 + "]},{\"json\":[" + kVersionV4 + "]},{\"json\":[" +
                                                         kTroopV1 + "," + kVersionV4 + "]}]"));
    EXPECT_EQ(std::vector<int>{0}, load());
    rapidjson::Document cached;
    ASSERT_TRUE(readCache(cached));
    // The shop came; the version table waits for the troop table.
    EXPECT_TRUE(cached == qvtest::parseJSON("[" + kShopV2 + "," + kExpV1 + "," + kVersionV2 + "]"));

    EXPECT_EQ(std::vector<int>{0}, load());
    const auto requests = server.requests();
    ASSERT_EQ(6u, requests.size());
    // Each load sends three requests, so index 5 is the table request of the second one. Shop is
    // not asked for again although the stored version table still lists it at 1: the stored shop
    // element itself already carries version 2.
    EXPECT_EQ(tableParam("troop,version"), requests[5].params);
    ASSERT_TRUE(readCache(cached));
    EXPECT_TRUE(cached == qvtest::parseJSON("[" + kShopV2 + "," + kExpV1 + "," + kVersionV4 + "," + kTroopV1 + "]"));
}

// Breaks each of the three steps in turn: the total version, the version list and the changed
// tables. A case that breaks a later step scripts good answers for the steps before it, so the
// load gets that far.
TEST_F(QvTableControllerTest, BadAnswersFailTheLoadAndKeepTheCachedCopy) {
    const std::string version4 = jsonAnswer(R"({"error":0,"version":4})");
    const std::string list = "{\"json\":[" + kVersionV4 + "]}";
    const struct {
        const char* name;
        std::string versionAnswers;
        std::string tableAnswers;  // empty: not scripted
        // True for the cases where the server answers with an HTTP error status. An answer that
        // arrives but has the wrong content fails the load without the disconnect notification.
        bool disconnected;
    } cases[] = {
        {"version request fails", R"([{"status":500}])", "", true},
        {"version answer not JSON", R"([{"body":"<html>"}])", "", false},
        {"version answer without version", jsonAnswer(R"({"error":-1})"), "", false},
        {"version answer not an object", jsonAnswer("[4]"), "", false},
        {"version answer of another type", jsonAnswer(R"({"version":"4"})"), "", false},
        {"list request fails", version4, R"([{"status":503}])", true},
        {"list is an error object", version4, jsonAnswer(R"({"error":-2})"), false},
        {"list is empty", version4, jsonAnswer("[]"), false},
        {"list first element is null", version4, jsonAnswer("[null]"), false},
        {"list without data", version4, jsonAnswer(R"([{"name":"version","version":4}])"), false},
        {"list data not an array", version4, jsonAnswer(R"([{"version":4,"data":{}}])"), false},
        {"list without own version", version4, jsonAnswer(R"([{"data":[{"id":"shop","version":2}]}])"), false},
        {"list data holds no objects", version4, jsonAnswer(R"([{"name":"version","version":4,"data":[1,"shop"]}])"),
         false},
        {"tables answer too deep to parse", version4,
         "[" + list + R"(,{"body":")" + std::string(110000, '[') + R"("}])", false},
        {"tables answer with a version table listing nothing", version4,
         "[" + list + ",{\"json\":[" + element("version", 4, "[]") + "," + kShopV2 + "," + kTroopV1 + "]}]", false},
        {"tables request fails", version4, "[" + list + R"(,{"status":500}])", true},
        {"tables answer is an error object", version4, "[" + list + R"(,{"json":{"error":-3}}])", false},
        {"tables answer cut short", version4, "[" + list + R"(,{"body":"[{\"name\":"}])", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the scripts and request log of the case before, so that no leftover answer
        // reaches this one.
        ASSERT_TRUE(server.reset());
        writeCache(kCached);
        // Compares raw bytes rather than parsed documents, so a changed file shows up even if it
        // could no longer be parsed.
        const std::string before = fileBytes(cachePath());
        ASSERT_TRUE(server.script("get_const_table_ver.php", c.versionAnswers));
        if (!c.tableAnswers.empty()) {
            ASSERT_TRUE(server.script("get_const_table.php", c.tableAnswers));
        }
        EXPECT_EQ(std::vector<int>{-1}, load());
        Strings expected = {QvCoreNotifications::kOnReadOldTable};
        if (c.disconnected) {
            expected.push_back(QvCoreNotifications::kOnServerDisconnected);
        }
        EXPECT_EQ(expected, recorder->posted);
        EXPECT_EQ(before, fileBytes(cachePath()));
        EXPECT_EQ((std::set<int>{1, 2}), shopItems());  // the game runs on the cached copy
    }
}

// No copy exists at the start, and nothing removes the file between cases, so each case also
// relies on the ones before it having stored nothing.
TEST_F(QvTableControllerTest, BadFullDownloadStoresNothing) {
    const struct {
        const char* name;
        const char* answers;
    } cases[] = {
        {"request fails", R"([{"status":500}])"},
        {"error object", R"([{"json":{"error":-1}}])"},
        {"empty document", R"([{"json":[]}])"},
        {"no table elements", R"([{"json":[1,null,{"version":3}]}])"},
        {"version table listing nothing", R"([{"json":[{"name":"version","version":5,"data":[1]}]}])"},
        {"version table without data", R"([{"json":[{"name":"shop","version":1,"data":[]},{"name":"version"}]}])"},
        {"not JSON", R"([{"body":"Table"}])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(server.reset());
        ASSERT_TRUE(server.script("get_const_table_all.php", c.answers));
        EXPECT_EQ(std::vector<int>{-1}, load());
        EXPECT_FALSE(std::filesystem::exists(cachePath()));
        EXPECT_FALSE(table()->isLoaded());
        // Accepts the disconnect notification without requiring it, but rejects both table
        // notifications, since no tables were loaded.
        for (const std::string& name : recorder->posted) {
            EXPECT_EQ(QvCoreNotifications::kOnServerDisconnected, name);
        }
    }
}

// A download nested 110,000 deep fails in the request layer; the stored copy,
// though unreadable, is not touched.
TEST_F(QvTableControllerTest, DeepFullDownloadLeavesTheStoredFileAsItWas) {
    // The brackets balance, 110,000 opening and 110,000 closing, so the text is well-formed JSON
    // and the depth is what makes it fail.
    const std::string deep = std::string(110000, '[') + std::string(110000, ']');
    ASSERT_TRUE(server.script("get_const_table_all.php", R"([{"body":")" + deep + R"("}])"));
    // An object where an array of tables is expected makes the stored file unusable, which sends
    // the load to the full download.
    writeCache("{\"a\":1}");  // not a table document
    const std::string before = fileBytes(cachePath());
    EXPECT_EQ(std::vector<int>{-1}, load());
    EXPECT_EQ(before, fileBytes(cachePath()));
    EXPECT_FALSE(table()->isLoaded());
    // Not even the disconnect notification is posted, because the server did answer.
    EXPECT_TRUE(recorder->posted.empty());
}

TEST_F(QvTableControllerTest, CorruptCachedFileFallsBackToThePackagedCopyOrTheDownload) {
    const struct {
        const char* name;
        // Held as a std::string because the first case contains a zero byte; built from a bare
        // literal without a length, it would end there.
        std::string bytes;  // written as they stand
    } cases[] = {
        {"garbage", std::string("\x01\xff garbage\x00\x7f", 13)},
        {"empty file", ""},
        {"plain JSON", kCached},
        {"scrambled object", QvJSONFileUtil::xor_func("{}")},
        {"scrambled empty array", QvJSONFileUtil::xor_func("[]")},
        {"scrambled and cut short", QvJSONFileUtil::xor_func(kCached.substr(0, kCached.size() / 2))},
    };
    // Its total of 4 equals the scripted server version, so the load ends after the version check,
    // although the version table lists exp and troop, which this copy lacks. Equal totals mean the
    // list is not compared.
    const std::string packaged = "[" + kShopV2 + "," + kVersionV4 + "]";
    ASSERT_TRUE(server.script("get_const_table_ver.php", jsonAnswer(R"({"version":4})")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writePackaged(packaged);
        // Written directly because writeCache() takes valid JSON and scrambles it, which would
        // undo the damage under test.
        std::ofstream(cachePath(), std::ios::binary | std::ios::trunc) << c.bytes;
        EXPECT_EQ(std::vector<int>{0}, load());
        EXPECT_EQ((Strings{QvCoreNotifications::kOnReadOldTable, QvCoreNotifications::kOnReadNewTable}),
                  recorder->posted);
        rapidjson::Document cached;
        ASSERT_TRUE(readCache(cached));
        // The unusable file has been replaced by the packaged copy, so the next start would read
        // it without falling back.
        EXPECT_TRUE(cached == qvtest::parseJSON(packaged));
    }

    // Without a packaged copy: the whole document from the server.
    writePackaged("not even JSON");
    std::ofstream(cachePath(), std::ios::binary | std::ios::trunc) << "junk";
    // Drops the scripted version answer and the requests of the loop above, so the log below shows
    // this load alone.
    ASSERT_TRUE(server.reset());
    EXPECT_EQ(std::vector<int>{0}, load());
    EXPECT_EQ(Strings{"get_const_table_all.php"}, endpoints(server.requests()));
    rapidjson::Document cached;
    ASSERT_TRUE(readCache(cached));
    EXPECT_TRUE(cached == qvtest::parseJSON(sampleDocumentText()));
}

TEST_F(QvTableControllerTest, StaleCopyIsBroughtUpToDateFromTheServersDocument) {
    // The sample document with an older shop table and without the exp table.
    rapidjson::Document stale = qvtest::parseJSON(sampleDocumentText());
    rapidjson::Value& elements = stale;
    for (rapidjson::Value* e = elements.Begin(); e != elements.End(); ++e) {
        if ((*e)["name"] == "exp") {
            // Erasing shifts the later elements and makes the iterator stale, so the loop has to
            // stop here.
            elements.Erase(e);
            break;
        }
    }
    for (rapidjson::Value& e : elements.GetArray()) {
        if (e["name"] == "shop") {
            e["version"] = 1;
            e["data"].Erase(e["data"].Begin());
        }
        if (e["name"] == "version") {
            // One less than the server's total is enough to start an update. The rows of the
            // version table stay as they are; the differences lie in the shop element's own
            // version and the missing exp element.
            e["version"] = e["version"].GetInt() - 1;
        }
    }
    ASSERT_TRUE(QvJSONFileUtil::writeFileToLocal("Table.json", stale));

    EXPECT_EQ(std::vector<int>{0}, load());
    const auto requests = server.requests();
    ASSERT_EQ(3u, requests.size());
    EXPECT_EQ(tableParam("exp,shop,version"), requests[2].params);

    rapidjson::Document cached;
    ASSERT_TRUE(readCache(cached));
    const rapidjson::Document fresh = qvtest::parseJSON(sampleDocumentText());
    // Elements are looked up by name because a table missing from the old copy is appended, so exp
    // may stand elsewhere than in the server's document. Equal sizes rule out extra elements,
    // which the loop alone would not notice.
    ASSERT_EQ(fresh.Size(), cached.Size());
    for (const rapidjson::Value& e : fresh.GetArray()) {
        const rapidjson::Value* mine = findElement(cached, e["name"].GetString());
        ASSERT_NE(nullptr, mine) << e["name"].GetString();
        EXPECT_TRUE(*mine == e) << e["name"].GetString();
    }
    EXPECT_NE(nullptr, table()->getExp(1));
}

TEST_F(QvTableControllerTest, FailedStoreFailsTheLoadAndLoadsNothingNew) {
    // The cached copy has to be written before the failing write function is installed, or it
    // could not be stored either.
    writeCache(kCached);
    const std::string before = fileBytes(cachePath());
    ASSERT_TRUE(server.script("get_const_table_ver.php", jsonAnswer(R"({"version":4})")));
    ASSERT_TRUE(server.script("get_const_table.php", "[{\"json\":[" + kVersionV4 + "]},{\"json\":[" + kShopV2 + "," +
                                                         kTroopV1 + "," + kVersionV4 + "]}]"));
    QvJSONFileUtil::setWriteFunction(&failingWrite);
    EXPECT_EQ(std::vector<int>{-1}, load());
    EXPECT_EQ(Strings{QvCoreNotifications::kOnReadOldTable}, recorder->posted);
    EXPECT_EQ(before, fileBytes(cachePath()));
    EXPECT_EQ((std::set<int>{1, 2}), shopItems());
    // The merged document must not be left in memory when it could not be stored: the controller's
    // copy and the live shop table both still show the old state.
    EXPECT_TRUE(controller()->getCachedDocument() == qvtest::parseJSON(kCached));

    // The whole document cannot be stored either.
    std::filesystem::remove(cachePath());
    EXPECT_EQ(std::vector<int>{-1}, load());
    EXPECT_FALSE(std::filesystem::exists(cachePath()));
}

TEST_F(QvTableControllerTest, OneLoadAtATimeAndAClearedCallbackGetsNothing) {
    EXPECT_FALSE(controller()->loadTable(nullptr, kOnLoaded));
    EXPECT_FALSE(controller()->loadTable(receiver, nullptr));
    EXPECT_FALSE(controller()->isLoading());

    writeCache(kCached);
    // The delay holds the answer back while the calls below are made. Total 2 matches the cached
    // copy, so each load here needs one request.
    ASSERT_TRUE(server.script("get_const_table_ver.php", R"([{"json":{"version":2},"delay":0.2}])"));
    ASSERT_TRUE(controller()->loadTable(receiver, kOnLoaded));
    // Refused because the first call is still owed its result, even though target and selector are
    // the same.
    EXPECT_FALSE(controller()->loadTable(receiver, kOnLoaded));
    controller()->clearCallback();
    ASSERT_TRUE(finished());
    EXPECT_TRUE(receiver->results.empty());
    EXPECT_EQ(QvTableController::kReadTimeoutSec, eng::HttpClient::getInstance()->getTimeoutForRead());

    // A new caller while a cleared load still runs takes its result; no
    // second load starts.
    auto* second = new Receiver();
    ASSERT_TRUE(controller()->loadTable(receiver, kOnLoaded));
    controller()->clearCallback();
    ASSERT_TRUE(controller()->loadTable(second, kOnLoaded));
    ASSERT_TRUE(finished());
    EXPECT_TRUE(receiver->results.empty());
    EXPECT_EQ(std::vector<int>{0}, second->results);
    // One request from the load cleared at the start and one from the load that the second
    // receiver took over; a third would mean that taking over had started a new load.
    EXPECT_EQ(2u, server.requests().size());
    second->release();

    // A caller that let go before the result is not called and is freed.
    bool deleted = false;
    auto* gone = new Receiver(&deleted);
    ASSERT_TRUE(controller()->loadTable(gone, kOnLoaded));
    // Gives up the test's only reference. The controller's own reference keeps the object alive
    // until the load ends, so the flag is still false right after this and turns true once the
    // result is due.
    gone->release();
    EXPECT_FALSE(deleted);
    ASSERT_TRUE(finished());
    EXPECT_TRUE(deleted);
}

}  // namespace
