// User and world data over real HTTP against the local game server, on a
// fresh state folder with its seeded account "S1".

#include "core/net/QvUserDataController.h"

#include "core/QvCoreNotifications.h"
#include "core/content/QvTableController.h"
#include "core/files/QvJSONFileUtil.h"
#include "core/net/QvServerConfig.h"
#include "core/testing/QvBuildingTestSupport.h"
#include "core/testing/QvJSONFixture.h"
#include "devserver/testing/QvDevServer.h"
#include "engine/io/EngHttpClient.h"
#include "logic/map/QvMapSystem.h"
#include "platform/bridge/QvGameDataUtil.h"
#include "scenes/loading/QvLoadingScene.h"
#include "scenes/visit/QvDCInvade_Alert.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/testing/QvDialogTestSupport.h"

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The body expected while no platform sign is stored. "%2C" is an encoded comma, so the sign reads
// "android,cn_brx,lang_EN". There is no "refresh" because a first load does not send one.
constexpr const char* kFirstBody = "session=S1&platform_sign=android%2Ccn_brx%2Clang_EN";
// The server clock is pinned to this second in SetUp(), so times in its answers do not depend on
// when the test runs.
constexpr uint32_t kServerNow = 1700000000;

// The writer puts no blanks between tokens, which lets the tests search the text for exact pieces
// such as "\"destroy\":0".
std::string compact(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// Keeps the results a load reports.
class ResultLog : public eng::Object {
public:
    void onResult(int result) { results.push_back(result); }
    // The table loader reports through a payload instead of an int. Its error code goes into the
    // same list, so take() reads both kinds of load alike.
    void onTables(eng::Object* payload) { results.push_back(static_cast<MSG_onTableLoaded*>(payload)->geterror()); }
    std::vector<int> results;
};

// Every test talks to a server of its own through the real HTTP client; nothing between controller
// and socket is replaced. The usual course is to start a load, run frames with finish(), then
// compare take() and requests() with what was expected.
class QvUserDataControllerTest : public qvtest::DialogTest {
protected:
    void SetUp() override {
        qvtest::DialogTest::SetUp();
        _stateDir = eng::FileUtils::get()->getWritablePath() + "server_state";
        // The server must run before the clock can be set and before its base URL is known, and
        // the client needs that URL before its first request.
        ASSERT_TRUE(server.start(_stateDir));
        ASSERT_TRUE(server.control("clock", "{\"time\":" + std::to_string(kServerNow) + "}"));
        QvServerConfig::setGameServerURL(server.baseUrl());
        // Connecting and reading may take 2 + 3 = 5 seconds at most, well inside the 20 seconds
        // finish() waits, so a stuck request ends as a failure within the wait.
        eng::HttpClient::getInstance()->setTimeoutForConnectMs(2000);
        eng::HttpClient::getInstance()->setTimeoutForReadMs(3000);
        startClient();
    }
    void TearDown() override {
        // Open requests are settled while client, server and log still exist; a late answer would
        // otherwise arrive at destroyed objects. The URL is static and outlives the fixture, so it
        // is put back for tests that follow.
        settleRequests();
        eng::HttpClient::destroyInstance();
        QvServerConfig::setGameServerURL(QvServerConfig::kDefaultGameServerURL);
        server.stop();
        qvtest::DialogTest::TearDown();
    }

    // A client as after its login: tables with buildings, the map sized, the session held.
    void startClient() {
        // The tables come first because the map is initialised from table(). The buildings used
        // below, at 10,10 and 20,20, fit into the 40 by 40 map.
        loadTables({qvtest::tableElement("building", qvtest::sampleBuildingRows()),
                    qvtest::tableElement("string", R"([{"sid":"Dialog_Title_Invasion","en":"Invaded"}])")});
        ASSERT_TRUE(QvSharedInstanceManager::sharedInstance()->mapSystem->init(table(), 40, 40));
        gameData()->session = "S1";
    }
    QvUserDataController* controller() { return QvSharedInstanceManager::sharedInstance()->userDataController; }

    // Frames until no request is in flight.
    static void finish() {
        // The deadline is measured in real time because the server answers in real time, however
        // much time the frames claim to pass. Running into it fails nothing here; the caller
        // notices by the missing result.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        do {
            // At least one frame runs even if nothing is pending, and the short sleep leaves the
            // network time to work between frames.
            step(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } while (eng::HttpClient::getInstance()->getPendingCount() > 0 && std::chrono::steady_clock::now() < deadline);
        // One more frame lets work finish that the last answer left for the next frame, such as a
        // scene change.
        step(0.016f);
    }
    // Returns every result reported, not just the last, so comparing with {0} also proves that the
    // selector was called exactly once: no call gives {}, two calls give {0, 0}.
    std::vector<int> loadUserData() {
        EXPECT_TRUE(controller()->requestUserData(&log, qv_callfuncI_selector(ResultLog::onResult)));
        finish();
        return take();
    }
    std::vector<int> loadWorldData() {
        EXPECT_TRUE(controller()->requestWorldData(&log, qv_callfuncI_selector(ResultLog::onResult)));
        finish();
        return take();
    }
    // Swapping empties the log, so a result is never counted for two loads.
    std::vector<int> take() {
        std::vector<int> results;
        results.swap(log.results);
        return results;
    }
    // "endpoint body" of each request the server saw since the last call.
    std::vector<std::string> requests() {
        std::vector<std::string> lines;
        // The server hands out its whole history, and _seen is the index of the first entry not
        // yet returned. After one request the first call returns entry 0 and sets _seen to 1, and
        // the next call starts there. Calling it without using the result therefore discards what
        // was sent so far.
        const std::vector<stDevRequest> all = server.requests();
        for (size_t i = _seen; i < all.size(); ++i) {
            lines.push_back(all[i].endpoint + " " + all[i].body);
        }
        _seen = all.size();
        return lines;
    }
    static std::string worldFile() {
        rapidjson::Document file;
        const std::string path = eng::FileUtils::get()->getWritablePath() + QvUserDataController::kWorldDataFile;
        // A missing file and an unreadable one both give "(none)".
        return QvJSONFileUtil::readFile(path, file, true) ? compact(file) : "(none)";
    }
    // A reload's loading scene goes on loading by itself: this leaves it for
    // a plain scene, lets what it sent end unheard, and skips its requests.
    void leaveLoadingScene() {
        if (runsLoadingScene()) {
            eng::Scene* plain = eng::Scene::create();
            QvUIManager::attachUINode(plain);
            eng::Director::get()->replaceScene(plain);
            finish();
            requests();
        }
    }
    static bool runsLoadingScene() {
        // Only the first child of the running scene is examined, and it is recognised by its type.
        const std::vector<eng::Node*>& layers = eng::Director::get()->getRunningScene()->getChildren();
        return !layers.empty() && dynamic_cast<QvLoadingScene*>(layers.front()) != nullptr;
    }
    size_t dialogCount() {
        size_t count = 0;
        for (eng::Node* child : QvUIManager::getUINode()->getChildren()) {
            // The comparison adds 1 for a dialog and 0 for any other node; only direct children of
            // the UI node count.
            count += dynamic_cast<QvDialog*>(child) != nullptr;
        }
        return count;
    }

    QvDevServer server;
    // A member rather than a heap object: the fixture's own first reference keeps the count above
    // zero while the controller retains and releases it.
    ResultLog log;

private:
    std::string _stateDir;
    size_t _seen = 0;
};

TEST_F(QvUserDataControllerTest, UserDataAsksOnceAtATimeWithTheSignUntilItIsStored) {
    EXPECT_TRUE(controller()->requestUserData(&log, qv_callfuncI_selector(ResultLog::onResult)));
    // No frame has run since the first call, so that load is certainly still pending and this one
    // must be refused. The single request checked below shows that the refusal sent nothing.
    EXPECT_FALSE(controller()->requestUserData(&log, qv_callfuncI_selector(ResultLog::onResult)));
    finish();
    EXPECT_EQ(std::vector<int>{0}, take());
    EXPECT_EQ(std::vector<std::string>{std::string("get_user_data.php ") + kFirstBody}, requests());
    EXPECT_FALSE(controller()->getFirstLoad());
    EXPECT_EQ(500, gameData()->getGem());

    EXPECT_EQ(std::vector<int>{0}, loadUserData());
    // Both flags have changed with the first success: "refresh" appears because it is no longer a
    // first load, and the sign is gone because the stored one now matches.
    EXPECT_EQ(std::vector<std::string>{"get_user_data.php session=S1&refresh=1"}, requests());

    // A reload with the state cleared starts over as a first load; the sign stays stored.
    controller()->reloadGame(true);
    // The new scene takes over with a frame, so one is run, with no time passing, before looking.
    step(0.0f);
    EXPECT_TRUE(runsLoadingScene());
    EXPECT_EQ("", gameData()->session);
    leaveLoadingScene();
    // The reload emptied the session; without a new one the next request would not belong to the
    // seeded account.
    gameData()->session = "S1";
    EXPECT_EQ(std::vector<int>{0}, loadUserData());
    EXPECT_EQ(std::vector<std::string>{"get_user_data.php session=S1"}, requests());
}

TEST_F(QvUserDataControllerTest, ATargetReleasedWhilePendingIsNotCalled) {
    // On the heap, because the controller's release is meant to destroy it. The pointer dangles
    // after finish(), so the test looks only at the controller and the server.
    auto* gone = new ResultLog();
    EXPECT_TRUE(controller()->requestUserData(gone, qv_callfuncI_selector(ResultLog::onResult)));
    EXPECT_TRUE(controller()->isUserDataPending());
    gone->release();  // the controller holds the last reference
    finish();
    EXPECT_FALSE(controller()->isUserDataPending());
    EXPECT_EQ(1u, requests().size());
}

TEST_F(QvUserDataControllerTest, TheLoadersPostInTheOrderOfTheKeys) {
    const rapidjson::Document answer = qvtest::loadFixture("user_data.json");
    ASSERT_TRUE(server.script(QvUserDataController::kUserDataEndpoint, "[{\"json\":" + compact(answer) + "}]"));
    // Fifteen notices are watched but only nine different ones are expected. The other six, among
    // them the achievement notice, must stay silent: on a fresh state an achievement is added
    // without a post.
    qvtest::NotificationRecorder recorder(
        {QvCoreNotifications::kOnChange_EgoNick, QvCoreNotifications::kOnChange_EgoExp,
         QvCoreNotifications::kOnChange_EgoResource, QvCoreNotifications::kOnChange_Gem,
         QvCoreNotifications::kOnChange_Army, QvCoreNotifications::kOnChange_Army_Ex,
         QvCoreNotifications::kOnAlliedArmyHasChanged, QvCoreNotifications::kOnChange_TroopTrainQueue,
         QvCoreNotifications::kOnChangeResearchStartTime, QvCoreNotifications::kOnQuillFriendsHasChanged,
         QvCoreNotifications::kOnChangeAchievementInfo, QvCoreNotifications::kOnChange_RecordInfo,
         QvCoreNotifications::kOnChange_ClanInfo, QvCoreNotifications::kOnUpdateEgoClanInfo,
         QvCoreNotifications::kOnChange_EgoClanMark});
    EXPECT_EQ(std::vector<int>{0}, loadUserData());
    // The allied troops' own notice comes once from their loader and once more
    // after it.
    EXPECT_EQ((std::vector<std::string>{"onChange_EgoNick", "onChange_EgoExp", "onChange_EgoResource", "onChange_Gem",
                                        "onChange_Army_Ex", "onAlliedArmyHasChanged", "onAlliedArmyHasChanged",
                                        "onChangeResearchStartTime", "onChange_RecordInfo", "onChange_ClanInfo"}),
              recorder.posted);
    EXPECT_EQ(900.0, gameData()->getEgoGold());
    EXPECT_EQ(3, gameData()->userBuildingVersion);
}

TEST_F(QvUserDataControllerTest, AnAnswerOfTheWrongShapeAppliesNothing) {
    // In turn: two roots that are no object, an "error" that is text, a fraction or absent, then a
    // key of the wrong type beside a valid "error". Most carry "gem" = 1, so an answer applied
    // only in part would show in the player state.
    const char* const answers[] = {
        R"([{"error":0}])",
        R"("text")",
        R"({"error":"0","user":{"gem":1}})",
        R"({"error":0.5,"user":{"gem":1}})",
        R"({"user":{"gem":1}})",
        R"({"error":0,"user":{"gem":1},"army":{"ttype":1}})",
        R"({"error":0,"user":{"gem":1},"current_unixtime":-5})",
        R"({"error":0,"user":[{"gem":1}]})",
    };
    for (const char* answer : answers) {
        ASSERT_TRUE(server.script(QvUserDataController::kUserDataEndpoint, std::string("[{\"json\":") + answer + "}]"));
        // Each failed load must also clear its pending state, since loadUserData() expects the
        // next round's request to be accepted.
        EXPECT_EQ(std::vector<int>{-1}, loadUserData()) << answer;
        // The fresh state holds 0 gems, which differs from the 1 in the answers and from the 500
        // of the seeded account.
        EXPECT_EQ(0, gameData()->getGem()) << answer;
        EXPECT_TRUE(controller()->getFirstLoad()) << answer;
        EXPECT_FALSE(QvGameDataUtil::isStoredPlatformSignMatched()) << answer;
        EXPECT_EQ(0u, dialogCount()) << answer;
    }
}

TEST_F(QvUserDataControllerTest, AnAttackOnTheBaseShowsTheAlertUntilItEnds) {
    // A normal load comes first so that the state holds the 500 gems the last check relies on.
    ASSERT_EQ(std::vector<int>{0}, loadUserData());
    const uint32_t end = gameData()->getCurrentTimeSec() + 120;
    ASSERT_TRUE(server.script(QvUserDataController::kUserDataEndpoint,
                              "[{\"json\":{\"error\":-115,\"user\":{\"lock_combat\":" + std::to_string(end) + "}}}]"));
    EXPECT_EQ(std::vector<int>{-1}, loadUserData());
    ASSERT_EQ(1u, dialogCount());  // the alert alone: no unknown-error dialog under it
    // The dialog was added last, so it is the last child of the UI node; the alert itself is the
    // contents inside that frame.
    auto* frame = dynamic_cast<QvDialog*>(QvUIManager::getUINode()->getChildren().back());
    ASSERT_NE(nullptr, frame);
    auto* alert = dynamic_cast<QvDCInvade_Alert*>(frame->getDialogContents());
    ASSERT_NE(nullptr, alert);
    EXPECT_EQ("Invaded", frame->getTitleLabel()->getString());
    EXPECT_EQ(QvDialog::eKeyBackBehavior_Close, frame->getKeyBackBehaviorType());
    EXPECT_EQ(120u, alert->getSecondsLeft());
    const std::string twoMinutes = alert->getTimeLabel()->getString();

    advanceSeconds(30);
    step(0.1f);
    EXPECT_EQ(90u, alert->getSecondsLeft());
    EXPECT_NE(twoMinutes, alert->getTimeLabel()->getString());
    // 30 + 90 = 120 seconds bring the clock exactly to the end of the lock, with 0 seconds left.
    // The reload starts only once the clock is past it, at 121.
    advanceSeconds(90);
    step(0.1f);
    EXPECT_FALSE(runsLoadingScene());  // the last second still shows
    advanceSeconds(1);
    step(0.1f);
    // The first frame lets the alert notice the end and ask for the reload; the second, without
    // time, lets the loading scene take over.
    step(0.0f);
    EXPECT_TRUE(runsLoadingScene());
    EXPECT_EQ("", gameData()->session);
    EXPECT_EQ(500, gameData()->getGem());  // reloaded without clearing
}

TEST_F(QvUserDataControllerTest, AnUnknownSessionFailsAndReloads) {
    // The server only knows "S1", so it answers this session with an error. finish() has already
    // run the frames the scene change needs, so no extra step follows.
    gameData()->session = "S9";
    EXPECT_EQ(std::vector<int>{-1}, loadUserData());
    EXPECT_TRUE(runsLoadingScene());
    EXPECT_EQ("", gameData()->session);
}

TEST_F(QvUserDataControllerTest, TheWorldComesFromTheCacheWhileItsVersionHolds) {
    ASSERT_TRUE(QvJSONFileUtil::writeFileToLocal(
        QvUserDataController::kWorldDataFile, qvtest::parseJSON(R"({"error":0,"user":{"ver_building":7},"building":[)" +
                                                                qvtest::buildingJSON(0, 10, 1, 10, 10) + "]}")));
    // Set by hand in place of a user-data load; it is the number the cached "ver_building" is
    // compared with.
    gameData()->userBuildingVersion = 7;
    EXPECT_TRUE(controller()->requestWorldData(&log, qv_callfuncI_selector(ResultLog::onResult)));
    EXPECT_EQ(std::vector<int>{0}, take());  // before the request returned
    EXPECT_EQ(7, gameData()->worldBuildingVersion);
    EXPECT_EQ(1u, gameData()->getBuildingMap().size());
    // Frames run before the list is read, so that a request sent by mistake would have reached the
    // server.
    finish();
    EXPECT_EQ(std::vector<std::string>{}, requests());
}

TEST_F(QvUserDataControllerTest, AnyOtherCacheAsksTheServerAndIsReplaced) {
    ASSERT_EQ(std::vector<int>{0}, loadUserData());
    requests();
    // The building count the server holds for the account, which tells a world loaded from the
    // server from the cached ones, whose "building" arrays are empty.
    const std::string fresh = [this] {
        rapidjson::Document answer;
        answer.Parse(server.query("account?session=S1").c_str());
        return std::to_string(answer["building"].Size());
    }();
    const struct {
        const char* name;
        const char* file;  // null: no file; "": bytes that are no JSON
    } cases[] = {
        {"no file", nullptr},
        {"garbage", ""},
        {"no user", R"({"error":0,"building":[]})"},
        {"version as text", R"({"error":0,"user":{"ver_building":"1"},"building":[]})"},
        {"other version", R"({"error":0,"user":{"ver_building":6},"building":[]})"},
    };
    for (const auto& c : cases) {
        const std::string path = eng::FileUtils::get()->getWritablePath() + QvUserDataController::kWorldDataFile;
        // The previous round left a file with the current version, which would answer this round
        // without a request.
        std::filesystem::remove(path);
        if (c.file != nullptr && *c.file != '\0') {
            ASSERT_TRUE(
                QvJSONFileUtil::writeFileToLocal(QvUserDataController::kWorldDataFile, qvtest::parseJSON(c.file)));
        } else if (c.file != nullptr) {
            // Written directly, because the JSON writer could not produce bytes that are not JSON.
            std::ofstream(path, std::ios::binary) << "\x01\x02garbage";
        }
        EXPECT_EQ(std::vector<int>{0}, loadWorldData()) << c.name;
        EXPECT_EQ(std::vector<std::string>{"get_world_data.php session=S1"}, requests()) << c.name;
        EXPECT_EQ(fresh, std::to_string(gameData()->getBuildingMap().size())) << c.name;
        EXPECT_NE(std::string::npos, worldFile().find("\"ver_building\":1")) << c.name;
    }
}

// Only an answer that is not applied at all keeps no version: one without
// a building array still records the version it names.
TEST_F(QvUserDataControllerTest, AWorldAnswerOfTheWrongShapeLoadsAndKeepsNothing) {
    const struct {
        // The expected version is either the 9 from the answer or the -1 set before each load,
        // meaning that nothing was recorded.
        const char* answer;
        int version;
    } cases[] = {
        {R"([{"error":0}])", -1},
        {R"({"error":"0","user":{"ver_building":9},"building":[]})", -1},
        {R"({"user":{"ver_building":9},"building":[]})", -1},
        {R"({"error":0,"user":{"ver_building":9},"building":{"bid":0}})", 9},
        {R"({"error":0,"user":{"ver_building":9}})", 9},
        {R"({"error":-3,"user":{"ver_building":9},"building":[]})", -1},
    };
    for (const auto& c : cases) {
        // Reset in each round, or a 9 recorded by one case would still be there in the next.
        gameData()->worldBuildingVersion = -1;
        ASSERT_TRUE(
            server.script(QvUserDataController::kWorldDataEndpoint, std::string("[{\"json\":") + c.answer + "}]"));
        EXPECT_EQ(std::vector<int>{-1}, loadWorldData()) << c.answer;
        EXPECT_EQ(c.version, gameData()->worldBuildingVersion) << c.answer;
        EXPECT_TRUE(gameData()->getBuildingMap().empty()) << c.answer;
        EXPECT_EQ("(none)", worldFile()) << c.answer;
    }
}

// Behaves like a write to a full disk: returns -1 and sets errno.
long failingWrite(int, const void*, size_t) {
    errno = ENOSPC;
    return -1;
}

TEST_F(QvUserDataControllerTest, AWorldThatCannotBeCachedStillLoads) {
    ASSERT_EQ(std::vector<int>{0}, loadUserData());
    QvJSONFileUtil::setWriteFunction(&failingWrite);
    const std::vector<int> results = loadWorldData();
    // The write function is static and would stay broken for later tests, so it is restored before
    // anything is checked.
    QvJSONFileUtil::setWriteFunction(nullptr);
    EXPECT_EQ(std::vector<int>{0}, results);
    EXPECT_LT(0u, gameData()->getBuildingMap().size());
    EXPECT_EQ("(none)", worldFile());
}

TEST_F(QvUserDataControllerTest, ADestroyedBuildingIsRestoredOnTheServerAndInTheCache) {
    // Building 0 is intact; building 1 is destroyed, by the last argument. One destroyed building
    // is enough to trigger the restore request after the world has loaded.
    ASSERT_TRUE(server.control("account", R"({"session":"S1","building":[)" + qvtest::buildingJSON(0, 10, 1, 10, 10) +
                                              "," + qvtest::buildingJSON(1, 20, 1, 20, 20, "", 1) + "]}"));
    ASSERT_EQ(std::vector<int>{0}, loadUserData());
    requests();
    EXPECT_EQ(std::vector<int>{0}, loadWorldData());
    EXPECT_EQ((std::vector<std::string>{"get_world_data.php session=S1", "restore_building.php session=S1"}),
              requests());
    rapidjson::Document account;
    account.Parse(server.query("account?session=S1").c_str());
    ASSERT_TRUE(account.IsObject() && account.HasMember("building"));
    for (const rapidjson::Value& building : account["building"].GetArray()) {
        EXPECT_EQ(0, building["destroy"].GetInt()) << compact(building);
    }
    EXPECT_EQ(std::string::npos, worldFile().find("\"destroy\":1")) << worldFile();
    // The search for "destroy":1 would also find nothing in a missing file; this one proves that
    // the file exists and still holds the flag, now 0.
    EXPECT_NE(std::string::npos, worldFile().find("\"destroy\":0")) << worldFile();
    EXPECT_TRUE(gameData()->getBuildingMap().at(1)->getDestroy());  // the player state is left as it was
}

TEST_F(QvUserDataControllerTest, AStartFillsThePlayerStateAndASecondStartReusesWhatItKept) {
    rapidjson::Document account;
    account.Parse(server.query("account?session=S1").c_str());
    ASSERT_TRUE(account.IsObject() && account.HasMember("user") && account.HasMember("building"));
    std::vector<std::string> sent;
    for (int start = 0; start < 2; ++start) {
        // Dropping the shared instances stands for closing the game: all state in memory goes,
        // while the stored sign and the world file remain. Tables, map and session must therefore
        // be set up again in each round.
        QvSharedInstanceManager::purgeSharedInstance();
        // Here the tables come from the server through the real controller, unlike in
        // startClient().
        ASSERT_TRUE(QvSharedInstanceManager::sharedInstance()->tableController->loadTable(
            &log, eng_callfuncO_selector(ResultLog::onTables)));
        finish();
        ASSERT_EQ(std::vector<int>{0}, take()) << start;
        ASSERT_TRUE(QvSharedInstanceManager::sharedInstance()->mapSystem->init(table(), 44, 44));
        gameData()->session = "S1";

        EXPECT_EQ(std::vector<int>{0}, loadUserData()) << start;
        EXPECT_EQ(std::vector<int>{0}, loadWorldData()) << start;
        EXPECT_EQ(account["user"]["gem"].GetInt(), gameData()->getGem()) << start;
        EXPECT_EQ(account["user"]["gold"].GetDouble(), gameData()->getEgoGold()) << start;
        EXPECT_EQ(account["building"].Size(), gameData()->getBuildingMap().size()) << start;
        for (const std::string& request : requests()) {
            // Requests for the constant tables are left out by their prefix, since only the
            // player's loads are compared.
            if (request.rfind("get_const_table", 0) != 0) {
                sent.push_back(request);
            }
        }
    }
    // The first start sends both loads. The second sends only user data: the sign is stored, the
    // cached world has the same version, and a new controller counts as a first load, so there is
    // no "refresh" either.
    EXPECT_EQ((std::vector<std::string>{std::string("get_user_data.php ") + kFirstBody, "get_world_data.php session=S1",
                                        "get_user_data.php session=S1"}),
              sent);
}

}  // namespace
