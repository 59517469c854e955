// The battle log's keeper against the local game server: requests, the merge,
// the file of the newest 51 and the revenge mark.

#include "scenes/menu/QvCombatHistoryController.h"

#include "core/QvSharedInstanceManager.h"
#include "core/files/QvJSONFileUtil.h"
#include "core/net/QvServerConfig.h"
#include "core/state/QvGameData.h"
#include "devserver/testing/QvDevServer.h"
#include "engine/base/EngMainQueue.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/io/EngFileUtils.h"
#include "engine/io/EngHttpClient.h"
#include "scenes/flow/QvSceneNotifications.h"
#include "scenes/testing/QvSceneTestSupport.h"

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The result has no whitespace and keeps the members in document order, so the tests can compare
// whole JSON texts with ==.
std::string compact(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// Keys are written in one fixed order, which is what lets a string built here equal compact() of
// the same record after a trip through the file.
std::string record(int cid, int revenge = 0, int replay = 0, const char* nick = "Cy") {
    return "{\"cid\":" + std::to_string(cid) + ",\"attacker_nick\":\"" + nick +
           "\",\"revenge\":" + std::to_string(revenge) + ",\"replay\":" + std::to_string(replay) + "}";
}

// Both ends are included and the cids ascend: records(3, 7) holds five records, 3 to 7.
std::string records(int first, int last) {
    std::vector<std::string> all;
    for (int cid = first; cid <= last; ++cid) {
        all.push_back(record(cid));
    }
    return qvtest::jsonArray(all);
}

// The outer array is the server's list of scripted answers, here with one entry, and "json" is the
// body of that answer. One answer() therefore serves one request.
std::string answer(const std::string& history) { return R"([{"json":{"error":0,"history":)" + history + "}}]"; }

// Counts calls of the write function, not files, so the tests only ever compare it with 0. It is a
// plain global because the hook is a bare function pointer that can carry no state.
int g_writes = 0;
long countingWrite(int fd, const void* data, size_t size) {
    ++g_writes;
    return ::write(fd, data, size);
}

class QvCombatHistoryControllerTest : public qvtest::SceneServerTest {
protected:
    void SetUp() override {
        qvtest::SceneServerTest::SetUp();
        g_writes = 0;
        QvJSONFileUtil::setWriteFunction(countingWrite);
    }
    void TearDown() override {
        // The hook is static and would outlive the fixture, so it is taken out before the base
        // class tears down.
        QvJSONFileUtil::setWriteFunction(nullptr);
        qvtest::SceneServerTest::TearDown();
    }

    QvCombatHistoryController* controller() {
        return QvSharedInstanceManager::sharedInstance()->combatHistoryController;
    }
    // Asks as the home scene does and waits for the answer.
    void refresh(const std::string& answers) {
        // The script has to be in place before the notification is posted, since the post is what
        // sends the request. A failed ASSERT here leaves only this helper; the test body goes on.
        ASSERT_TRUE(server.script(QvCombatHistoryController::kEndpoint, answers));
        eng::NotificationCenter::get()->postNotification(QvSceneNotifications::kOnRequestUpdateCombatHistory);
        waitForAnswers();
    }
    std::string lastBody() {
        const std::vector<stDevRequest> all = server.requests();
        return all.empty() ? "" : all.back().body;
    }
    static std::string path() { return eng::FileUtils::get()->getWritablePath() + "CombatHistory.json"; }
    // The bytes as stored, still scrambled, for proving that a file was not touched even when it
    // cannot be parsed. A missing file gives an empty string.
    static std::string fileBytes() {
        std::ifstream in(path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    static std::string file() {
        rapidjson::Document document;
        // "(none)" is no valid JSON, so a file that is missing or does not parse can never equal
        // an expected content.
        return QvJSONFileUtil::readFile(path(), document, true) ? compact(document) : "(none)";
    }
    static void writeFile(const std::string& json) {
        // Writes through its own stream and not through the hooked write function, so preparing a
        // file never raises g_writes. The temporary stream closes at the end of the statement,
        // which leaves the file complete on return.
        std::ofstream(path(), std::ios::binary) << QvJSONFileUtil::xor_func(json);
    }
    // The cids of the file, in file order.
    static std::vector<int> fileCids() {
        rapidjson::Document document;
        std::vector<int> cids;
        // A missing, unparsable or non-array file gives an empty list. Past this check each
        // element must hold an integer "cid", as GetInt() demands one.
        if (QvJSONFileUtil::readFile(path(), document, true) && document.IsArray()) {
            for (const rapidjson::Value& r : document.GetArray()) {
                cids.push_back(r["cid"].GetInt());
            }
        }
        return cids;
    }
    const QvCombatHistoryInfo::RecordMap& held() { return gameData()->getCombatHistoryInfo()->getRecordMap(); }
};

// A body shows what the player state held before its own answer came in. The second request thus
// still sends 0 and 0, because the first answer was empty; the third sends 7 as the newest and 3
// as the oldest cid of the records 3 to 7.
TEST_F(QvCombatHistoryControllerTest, TheFirstRequestAsksForEverythingAndLaterOnesAddRefresh) {
    refresh(answer("[]"));
    EXPECT_EQ(lastBody(), "cid=0&min_cid=0&session=S1");
    refresh(answer(records(3, 7)));
    EXPECT_EQ(lastBody(), "cid=0&min_cid=0&refresh=1&session=S1");
    refresh(answer("[]"));
    EXPECT_EQ(lastBody(), "cid=7&min_cid=3&refresh=1&session=S1");
}

TEST_F(QvCombatHistoryControllerTest, AFailedFirstRequestLeavesTheNextOneWithoutRefresh) {
    // The four failures are a negative error, a positive error that even brings a valid history,
    // an answer without a history, and an HTTP failure.
    for (const char* failure : {R"([{"json":{"error":-3}}])", R"([{"json":{"error":2,"history":[]}}])",
                                R"([{"json":{"error":0}}])", R"([{"status":500}])"}) {
        SCOPED_TRACE(failure);
        refresh(failure);
        EXPECT_TRUE(controller()->isFirstRequest());
    }
    // An empty history with error 0 is a success, and that alone ends the first-request state.
    refresh(answer("[]"));
    EXPECT_EQ(lastBody(), "cid=0&min_cid=0&session=S1");
    EXPECT_FALSE(controller()->isFirstRequest());
}

TEST_F(QvCombatHistoryControllerTest, SixtyMergedRecordsLeaveTheNewest51InTheFileAndAllInThePlayerState) {
    refresh(answer(records(1, 30)));
    refresh(answer(records(31, 60)));
    EXPECT_EQ(held().size(), 60u);
    std::vector<int> newest;
    // 60 is the newest cid and 50 records before it are kept, so the file begins at 60 - 50 = 10
    // and holds 10 to 60, which is 51 records.
    for (int cid = 10; cid <= 60; ++cid) {
        newest.push_back(cid);
    }
    EXPECT_EQ(fileCids(), newest);
    EXPECT_EQ(controller()->getCacheDocument().Size(), 51u);
    // The next file load brings the player state down to the file's.
    eng::NotificationCenter::get()->postNotification(QvSceneNotifications::kOnRequestLoadCombatHistoryCache);
    // The load replaces the held records instead of adding to them: 60 shrink to 51, and the
    // lowest cid left is 10.
    EXPECT_EQ(held().size(), 51u);
    EXPECT_EQ(held().begin()->first, 10);
}

TEST_F(QvCombatHistoryControllerTest, AKnownRecordOnlyTakesItsRevengeAndReplay) {
    // Record 5 gets integer values in the second answer and takes them. Record 6 gets the text "1"
    // and the fraction 1.5, neither of them an integer, and keeps its zeros.
    refresh(answer("[" + record(5, 0, 0, "Cy") + "," + record(6) + "]"));
    refresh(answer(R"([{"cid":5,"attacker_nick":"Changed","revenge":2,"replay":1},)"
                   R"({"cid":6,"attacker_nick":"Also","revenge":"1","replay":1.5}])"));
    EXPECT_EQ(file(), "[" + record(5, 2, 1, "Cy") + "," + record(6) + "]");
    EXPECT_EQ(held().at(5).attacker_nick, "Cy");
    EXPECT_EQ(held().at(5).revenge, 2);
    EXPECT_TRUE(held().at(5).replay);
    // A cached record without the keys gets them added.
    writeFile(R"([{"cid":8}])");
    // The cache must take in the short record first, so that the merge meets a known cid 8 without
    // the two keys.
    controller()->_loadFromDiskCache();
    refresh(answer(R"([{"cid":8,"revenge":1,"replay":1}])"));
    EXPECT_EQ(file(), R"([{"cid":8,"revenge":1,"replay":1}])");
}

TEST_F(QvCombatHistoryControllerTest, BadAnswersAndRecordsChangeNothing) {
    refresh(answer("[" + record(5) + "]"));
    const std::string before = file();
    // The first refresh has written the file, so the count starts again here and covers the bad
    // answers alone.
    g_writes = 0;
    for (const char* bad : {R"([{"json":{"error":0,"history":{"cid":9}}}])", R"([{"json":[]}])",
                            R"([{"json":{"error":"0","history":[]}}])", R"([{"body":"not json"}])"}) {
        SCOPED_TRACE(bad);
        refresh(bad);
        EXPECT_EQ(file(), before);
        EXPECT_EQ(held().size(), 1u);
    }
    EXPECT_EQ(g_writes, 0);
    // Records without an integer cid are left out of the merge.
    refresh(answer(R"([{"cid":"9"},{"cid":9.5},{"nick":"x"},7,[],)" + record(6) + "]"));
    // Of the six elements sent, only record 6 is an object with an integer cid; it is appended
    // after record 5.
    EXPECT_EQ(file(), "[" + record(5) + "," + record(6) + "]");
    EXPECT_EQ(held().size(), 2u);
}

TEST_F(QvCombatHistoryControllerTest, ACorruptOrForeignFileChangesNothingWhenLoaded) {
    refresh(answer("[" + record(5) + "]"));
    // One text that does not parse and two valid JSON values that are not arrays. Record 5 stays
    // in the cache and the player state each time.
    for (const char* content : {"{not json", R"({"cid":5})", "5"}) {
        SCOPED_TRACE(content);
        writeFile(content);
        controller()->_loadFromDiskCache();
        EXPECT_EQ(held().size(), 1u);
        EXPECT_EQ(controller()->getCacheDocument().Size(), 1u);
    }
}

TEST_F(QvCombatHistoryControllerTest, TheRevengeMarkChangesOnlyTheFileAndOnlyWhenARecordMatches) {
    refresh(answer("[" + record(5) + "," + record(6) + "]"));
    controller()->setRevengedOnDiskCache(6);
    EXPECT_EQ(file(), "[" + record(5) + "," + record(6, 1) + "]");
    EXPECT_EQ(held().at(6).revenge, 0);
    EXPECT_EQ(compact(controller()->getCacheDocument()), "[" + record(5) + "," + record(6) + "]");

    g_writes = 0;
    // Raw bytes are compared as well as the write count, so a rewrite with equal content by
    // another way would not be the only thing ruled out; a changed file would show too.
    const std::string bytes = fileBytes();
    controller()->setRevengedOnDiskCache(6);  // already marked
    controller()->setRevengedOnDiskCache(42);
    EXPECT_EQ(g_writes, 0);
    EXPECT_EQ(fileBytes(), bytes);
    // A file that does not read is not written over.
    for (const char* content : {"{broken", R"({"cid":6,"revenge":0})"}) {
        writeFile(content);
        // The second content parses and even carries cid 6 with revenge 0, but it is an object and
        // not an array, so it must not be marked.
        const std::string unreadable = fileBytes();
        controller()->setRevengedOnDiskCache(6);
        EXPECT_EQ(fileBytes(), unreadable) << content;
    }
    EXPECT_EQ(g_writes, 0);
}

}  // namespace
