// The platform sign with the language the Java side reports, and the
// user-data request that carries it to the local game server.

#include "platform/bridge/QvGameDataUtil.h"
#include "platform/testing/QvJavaVM.h"

#include "core/files/QvJSONFileUtil.h"
#include "core/net/QvServerConfig.h"
#include "core/net/QvUserDataController.h"
#include "core/testing/QvClientTestSupport.h"
#include "core/testing/QvJSONFixture.h"
#include "core/text/QvStringUtil.h"
#include "devserver/testing/QvDevServer.h"
#include "engine/app/EngDirector.h"
#include "engine/io/EngHttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Sign = std::set<std::string>;

// Gives each test a Java side that reports KO and a reset director, and afterwards undoes the
// process-wide changes the test made.
class QvPlatformSignTest : public qvtest::RegistryTest {
protected:
    void SetUp() override {
        qvtest::RegistryTest::SetUp();
        // A fatal failure here skips the test body, though TearDown still runs.
        ASSERT_NE(nullptr, qvtest::javaEnv());
        qvtest::resetJavaLog();
        // KO differs from the bridge's own default EN, so a sign with lang_KO proves that the
        // answer really came from Java.
        qvtest::setJavaResult("getLocalLanguage", "KO");
        eng::Director::get()->reset();
    }
    void TearDown() override {
        // The client, the director and the server URL outlive a test. The test's local server is
        // already gone at this point, so a URL left in place would send later requests to a
        // stopped server.
        eng::HttpClient::destroyInstance();
        eng::Director::get()->reset();
        QvServerConfig::setGameServerURL(QvServerConfig::kDefaultGameServerURL);
        // Checked here so that every test of the fixture also fails on a Java exception it left
        // pending.
        EXPECT_TRUE(qvtest::noPendingException());
        qvtest::RegistryTest::TearDown();
    }

    // Frames until no request is in flight (10 s at most).
    static void finishRequests() {
        // The limit uses real time, because the frames below advance the director by a fixed 16 ms
        // whatever the clock says. When it runs out the method just returns, and the callers'
        // request counts and results have to reveal the missing answer.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // One frame runs before the pending count is first read, so a request that only starts
        // during a frame is not missed.
        do {
            eng::Director::get()->mainLoop(0.016f);
            // The pause gives the network side real time to work between frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } while (eng::HttpClient::getInstance()->getPendingCount() > 0 && std::chrono::steady_clock::now() < deadline);
    }
};

TEST_F(QvPlatformSignTest, TheSignFollowsTheJavaLanguageAndMatchesSupersets) {
    EXPECT_EQ("android,cn_brx,lang_KO", QvStringUtil::stringSetToCSV(QvGameDataUtil::getCurPlatformSign()));
    struct Case {
        Sign stored;
        bool matches;
    };
    // With KO reported, the current sign is android, cn_brx and lang_KO. The second set has all
    // three plus an extra and matches; the third lacks lang_KO and the fourth lacks android, so
    // both fail.
    const Case cases[] = {
        {{"android", "cn_brx", "lang_KO"}, true},
        {{"android", "cn_brx", "lang_EN", "lang_KO"}, true},
        {{"android", "cn_brx", "lang_EN"}, false},
        {{"cn_brx", "lang_KO"}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.matches, QvGameDataUtil::isMatchedPlatformSign(c.stored)) << QvStringUtil::stringSetToCSV(c.stored);
    }
    // Asked anew on every call.
    qvtest::setJavaResult("getLocalLanguage", "TC");
    EXPECT_EQ((Sign{"android", "cn_brx", "lang_TC"}), QvGameDataUtil::getCurPlatformSign());
}

TEST_F(QvPlatformSignTest, AUserDataRequestCarriesTheSignUntilTheServerHasIt) {
    QvDevServer server;
    ASSERT_TRUE(server.start());
    QvServerConfig::setGameServerURL(server.baseUrl());
    // The set keeps its elements in alphabetical order, which fixes the order in the body; %2C is
    // the encoded comma between them.
    const std::string signed_ = "session=S1&refresh=1&platform_sign=android%2Ccn_brx%2Clang_KO";
    struct Case {
        const char* name;
        const char* file;  // null: no file; "!": bytes that are no scrambled JSON
        const char* deviceId;
        std::string body;
    };
    // The device id travels only together with the sign: the matching case sends no imei although
    // DEV-9 is set. An empty id leaves the field out even when the sign is sent.
    const Case cases[] = {
        {"no file", nullptr, "DEV-9", signed_ + "&imei=DEV-9"},
        {"corrupt file", "!", "DEV-9", signed_ + "&imei=DEV-9"},
        {"older language", R"({"platform_sign":["android","cn_brx","lang_EN"]})", "DEV-9", signed_ + "&imei=DEV-9"},
        {"empty sign", R"({"platform_sign":[]})", "", signed_},
        {"not a list", R"({"platform_sign":"android,cn_brx,lang_KO"})", "", signed_},
        {"matching", R"({"platform_sign":["android","cn_brx","lang_KO"]})", "DEV-9", "session=S1&refresh=1"},
    };
    const std::string path = eng::FileUtils::get()->getWritablePath() + QvGameDataUtil::kPlatformSignFile;
    // The server's request list grows over the whole loop, so comparing its size with this counter
    // proves that each case sent exactly one request.
    size_t sent = 0;
    for (const Case& c : cases) {
        std::remove(path.c_str());
        if (c.file != nullptr && std::string(c.file) == "!") {
            // Written directly, because writeFileToLocal would produce a file that can be read
            // back.
            std::ofstream(path, std::ios::binary) << "\x7f\x01not json";
        } else if (c.file != nullptr) {
            ASSERT_TRUE(QvJSONFileUtil::writeFileToLocal(QvGameDataUtil::kPlatformSignFile, qvtest::parseJSON(c.file)));
        }
        qvtest::setJavaResult("getDeviceId", c.deviceId);
        gameData()->session = "S1";
        // The refresh enters through the Java class's method here, while the later test calls the
        // controller directly.
        qvtest::callJavaVoid("com/marrowfen/tidecrest/forquill/velk", "refreshUserData", "()V");
        finishRequests();
        const std::vector<stDevRequest> requests = server.requests();
        ASSERT_EQ(++sent, requests.size()) << c.name;
        EXPECT_EQ("get_user_data.php", requests.back().endpoint) << c.name;
        EXPECT_EQ(c.body, requests.back().body) << c.name;
        // The server has the sign now: it is stored, and the next request goes without it.
        EXPECT_TRUE(QvGameDataUtil::isStoredPlatformSignMatched()) << c.name;
    }
    EXPECT_EQ(1, gameData()->getEgoUID()) << "the refresh applies the server's user";
}

}  // namespace

namespace {

// Collects the results the controller reports. It is an engine object so that it can be the target
// of a callback selector, and it must stay alive until the requests have finished.
class ResultLog : public eng::Object {
public:
    void onResult(int result) { results.push_back(result); }
    std::vector<int> results;
};

TEST_F(QvPlatformSignTest, TheLoadsSendTheSignOnceAndAgainAfterALanguageChange) {
    QvDevServer server;
    ASSERT_TRUE(server.start());
    QvServerConfig::setGameServerURL(server.baseUrl());
    qvtest::setJavaResult("getLocalLanguage", "EN");
    qvtest::setJavaResult("getDeviceId", "DEV");
    ResultLog log;
    // The first load finds no matching sign and sends it, after which EN is stored and the second
    // load omits it. The third asks for lang_KO, which the stored set lacks, so sign and device id
    // go out again; the fourth matches once more. Only the first body has no refresh=1.
    const struct {
        const char* language;
        const char* body;
    } loads[] = {
        {"EN", "session=S1&platform_sign=android%2Ccn_brx%2Clang_EN&imei=DEV"},
        {"EN", "session=S1&refresh=1"},
        {"KO", "session=S1&refresh=1&platform_sign=android%2Ccn_brx%2Clang_KO&imei=DEV"},
        {"KO", "session=S1&refresh=1"},
    };
    size_t sent = 0;
    for (const auto& load : loads) {
        qvtest::setJavaResult("getLocalLanguage", load.language);
        gameData()->session = "S1";
        ASSERT_TRUE(QvSharedInstanceManager::sharedInstance()->userDataController->requestUserData(
            &log, qv_callfuncI_selector(ResultLog::onResult)));
        // Each load must finish before the next begins, since the next body depends on the sign
        // stored after this answer.
        finishRequests();
        const std::vector<stDevRequest> requests = server.requests();
        ASSERT_EQ(++sent, requests.size()) << load.body;
        EXPECT_EQ(load.body, requests.back().body);
    }
    // One 0 is expected per load, four in all. The parentheses matter: braces would ask for a list
    // of the two values 4 and 0.
    EXPECT_EQ(std::vector<int>(std::size(loads), 0), log.results);
}

}  // namespace
