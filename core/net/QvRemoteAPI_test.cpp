#include "core/net/QvRemoteAPI.h"

#include "core/QvCoreNotifications.h"
#include "devserver/testing/QvDevServer.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/io/EngHttpClient.h"

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

bool g_inMainLoop = false;

std::string toText(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// Writes every callback it gets into a log that outlives it, as one line:
// "json 0 {...}", "response -1 null x.php", "image 0 body|param|1".
class Caller : public eng::Object {
public:
    explicit Caller(std::vector<std::string>* log) : _log(log) {}

    void onJson(int status, rapidjson::Document& document) {
        _check();
        _log->push_back("json " + std::to_string(status) + " " + toText(document));
    }
    void onResponse(int status, rapidjson::Document& document, QvRemoteAPI* api) {
        _check();
        _log->push_back("response " + std::to_string(status) + " " + toText(document) + " " + api->getAPIName());
    }
    void onImage(int status, const std::string& body, const std::string& userParam, bool saveLocal) {
        _check();
        _log->push_back("image " + std::to_string(status) + " " + body + "|" + userParam + "|" +
                        (saveLocal ? "1" : "0"));
    }

private:
    void _check() {
        EXPECT_EQ(_mainThread, std::this_thread::get_id());
        EXPECT_TRUE(g_inMainLoop);  // delivered by a main-loop step
    }

    std::vector<std::string>* _log;
    std::thread::id _mainThread = std::this_thread::get_id();
};

class QvRemoteAPITest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::get()->reset();
        liveAtStart = eng::Object::getLiveObjectCount();
        ASSERT_TRUE(server.start());
        eng::HttpClient::getInstance()->setTimeoutForConnectMs(2000);
        eng::HttpClient::getInstance()->setTimeoutForReadMs(3000);
        caller = new Caller(&log);
        observer = new eng::Object();
        eng::NotificationCenter::get()->addObserver(
            observer, QvCoreNotifications::kOnServerDisconnected,
            [this](eng::Object*) { log.push_back(QvCoreNotifications::kOnServerDisconnected); });
    }
    void TearDown() override {
        EXPECT_EQ(0u, eng::HttpClient::getInstance()->getPendingCount());
        eng::HttpClient::destroyInstance();
        eng::NotificationCenter::get()->removeAllObservers(observer);
        observer->release();
        if (caller != nullptr) caller->release();
        eng::Director::get()->reset();
        server.stop();
        EXPECT_EQ(liveAtStart, eng::Object::getLiveObjectCount());
    }

    QvRemoteAPIParam* param(const std::string& endpoint) {
        QvRemoteAPIParam* p = QvRemoteAPIParam::create();
        p->setUrl(server.baseUrl());
        p->setAPIName(endpoint);
        p->setCallback(qv_remoteapi_selector(Caller::onJson));
        p->setCallbackTarget(caller);
        return p;
    }

    // Main-loop steps until the condition holds; false after 10 s.
    bool stepUntil(const std::function<bool()>& done) {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (Clock::now() > deadline) return false;
            g_inMainLoop = true;
            eng::Director::get()->mainLoop(0.016f);
            g_inMainLoop = false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool finished() {
        return stepUntil([] { return eng::HttpClient::getInstance()->getPendingCount() == 0; });
    }

    QvDevServer server;
    std::vector<std::string> log;
    Caller* caller = nullptr;
    eng::Object* observer = nullptr;
    int liveAtStart = 0;
};

TEST_F(QvRemoteAPITest, PostsParametersEscapedAndInOrder) {
    ASSERT_TRUE(server.script("upgrade_building.php", R"([{"json": {"error": 0, "user": {"gem": 3}}}])"));
    QvRemoteAPIParam* p = param("upgrade_building.php");
    p->addString("session", "s 1&x");
    p->addInt("bid", 12);
    p->addString("pos", "(1,2)");
    p->addInt64("when", -5000000000LL);
    QvRemoteAPI::call(p);
    ASSERT_TRUE(stepUntil([&] { return !log.empty(); }));

    EXPECT_EQ(std::vector<std::string>{R"(json 0 {"error":0,"user":{"gem":3}})"}, log);
    const auto requests = server.requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("/velk/upgrade_building.php", requests[0].path);
    EXPECT_EQ("POST", requests[0].method);
    EXPECT_EQ("session=s%201%26x&bid=12&pos=%281%2C2%29&when=-5000000000", requests[0].body);
    using Pair = std::pair<std::string, std::string>;
    EXPECT_EQ((std::vector<Pair>{{"session", "s 1&x"}, {"bid", "12"}, {"pos", "(1,2)"}, {"when", "-5000000000"}}),
              requests[0].params);
}

TEST_F(QvRemoteAPITest, NoParametersMeansAPlainGet) {
    ASSERT_TRUE(server.script("get_const_table_all.php", R"([{"json": [{"name": "a"}]}])"));
    QvRemoteAPI::call(param("get_const_table_all.php"));
    ASSERT_TRUE(stepUntil([&] { return !log.empty(); }));
    EXPECT_EQ(std::vector<std::string>{R"(json 0 [{"name":"a"}])"}, log);
    const auto requests = server.requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("GET", requests[0].method);
    EXPECT_EQ("", requests[0].query);
    EXPECT_EQ("", requests[0].body);
}

TEST_F(QvRemoteAPITest, RetriesTimeOutsAndBadAnswers) {
    const char* const read = "get_user_data.php";
    const char* const effect = "buy_cash_item.php";
    const std::vector<std::string> failed = {QvCoreNotifications::kOnServerDisconnected, "json -1 null"};
    const struct {
        const char* name;
        const char* endpoint;
        const char* answers;
        int retryCount;
        bool reloadOnError;
        long readTimeoutMs;
        size_t sent;  // requests the server saw
        std::vector<std::string> log;
    } cases[] = {
        {"read retried until it works",
         read,
         R"([{"status": 500}, {"drop": true}, {"status": 503}, {"json": {"error": 0}}])",
         5,
         true,
         3000,
         4,
         {R"(json 0 {"error":0})"}},
        {"five re-sends at most", read, R"([{"status": 500}])", 5, true, 3000, 6, failed},
        {"no retries left", read, R"([{"status": 500}, {"json": {"error": 0}}])", 0, true, 3000, 1, failed},
        {"408 is never retried", read, R"([{"status": 408}, {"json": {"error": 0}}])", 5, true, 3000, 1, failed},
        {"dropped connection", read, R"([{"drop": true}])", 1, true, 3000, 2, failed},
        {"status read timed out is retried", "get_server_stat.php", R"([{"delay": 2, "json": {}}])", 1, true, 300, 2,
         failed},
        {"no reload on error", read, R"([{"status": 500}])", 0, false, 3000, 1, {"json -1 null"}},
        {"not JSON",
         read,
         R"([{"body": "<html>busy</html>"}, {"json": {"error": 0}}])",
         5,
         true,
         3000,
         1,
         {"json -1 null"}},
        {"empty body", read, R"([{"body": ""}])", 5, true, 3000, 1, {"json -1 null"}},
        {"JSON with trailing text", read, R"([{"body": "{\"error\":0} tail"}])", 5, true, 3000, 1, {"json -1 null"}},
        {"JSON with a NUL and garbage after it",
         read,
         R"([{"body": "{\"error\":0}\u0000{\"error\":1}"}])",
         5,
         true,
         3000,
         1,
         {"json -1 null"}},
        // A purchase, a build or a battle result may have been carried out.
        {"effect timed out is sent once", effect, R"([{"delay": 2, "json": {}}, {"json": {"error": 0}}])", 5, true, 300,
         1, failed},
        {"effect dropped is sent once", effect, R"([{"drop": true}, {"json": {"error": 0}}])", 5, true, 3000, 1,
         failed},
        {"effect failed is sent once", effect, R"([{"status": 500}, {"json": {"error": 0}}])", 5, true, 3000, 1,
         failed},
        // A 503 may come from a front after the server behind it carried it out.
        {"effect refused with 503 is sent once", effect, R"([{"status": 503}, {"json": {"error": 0}}])", 5, true, 3000,
         1, failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        eng::HttpClient::getInstance()->setTimeoutForReadMs(c.readTimeoutMs);
        ASSERT_TRUE(server.reset());
        ASSERT_TRUE(server.script(c.endpoint, c.answers));
        QvRemoteAPIParam* p = param(c.endpoint);
        p->addInt("n", 1);
        p->setRetryCount(c.retryCount);
        p->setReloadOnError(c.reloadOnError);
        QvRemoteAPI::call(p);
        ASSERT_TRUE(finished());
        EXPECT_EQ(c.log, log);
        const auto requests = server.requests(c.sent, 1.0);
        EXPECT_EQ(c.sent, requests.size());
        for (const stDevRequest& r : requests) EXPECT_EQ("n=1", r.body);  // every re-send is the same request
    }
}

TEST_F(QvRemoteAPITest, ReadsAreTheEndpointsWithoutEffects) {
    for (const char* name :
         {"get_server_stat.php", "get_const_table_all.php", "get_const_table_ver.php", "get_const_table.php",
          "get_user_data.php", "get_world_data.php", "get_rank_user.php", "show_combat_replay.php"})
        EXPECT_TRUE(QvRemoteAPI::isRead(name)) << name;
    for (const char* name :
         {"buy_cash_item.php", "build_building.php", "upgrade_building.php", "combat_result.php", "combat_start.php",
          "find_target.php", "update_training.php", "session_refresh.php", "", "get_user_data.php.x", "test.php"})
        EXPECT_FALSE(QvRemoteAPI::isRead(name)) << name;
}

TEST_F(QvRemoteAPITest, AnAnswerTooDeepToParseFailsTheRequestAndTheClientGoesOn) {
    // 110,000 nested arrays: a recursive parse would overflow the stack.
    const std::string deep = std::string(110000, '[') + std::string(110000, ']');
    ASSERT_TRUE(server.script("get_world_data.php", "[{\"body\": \"" + deep + "\"}]"));
    ASSERT_TRUE(server.script("get_user_data.php", R"([{"json": {"error": 0}}])"));
    QvRemoteAPI::call(param("get_world_data.php"));
    ASSERT_TRUE(finished());
    QvRemoteAPI::call(param("get_user_data.php"));
    ASSERT_TRUE(finished());
    EXPECT_EQ((std::vector<std::string>{"json -1 null", R"(json 0 {"error":0})"}), log);
    EXPECT_EQ(2u, server.requests().size());  // the deep answer is not retried
}

TEST_F(QvRemoteAPITest, AnAnswerPastTheCapFailsAndAPictureMayBeLarger) {
    // JSON documents of 17 MB (past the 16 MB cap) and of 1 MB.
    const auto document = [](size_t padding) {
        return R"({\"error\":1,\"pad\":\")" + std::string(padding, 'x') + R"(\"})";
    };
    ASSERT_TRUE(server.script("get_world_data.php", "[{\"body\": \"" + document(17u << 20) + "\"}]"));
    ASSERT_TRUE(server.script("get_user_data.php", "[{\"body\": \"" + document(1u << 20) + "\"}]"));
    const std::string picture(17u << 20, 'p');
    ASSERT_TRUE(server.script("big.png", "[{\"body\": \"" + picture + "\"}]"));
    for (const char* name : {"get_world_data.php", "get_user_data.php"}) {
        QvRemoteAPIParam* p = param(name);
        p->setRetryCount(0);
        QvRemoteAPI::call(p);
        ASSERT_TRUE(finished());
    }
    QvRemoteAPIParam* image = param("big.png");
    image->setCallback(nullptr);
    image->setCallbackImage(qv_remoteapi_image_selector(Caller::onImage));
    image->setRetryCount(0);
    QvRemoteAPI::call(image);
    ASSERT_TRUE(finished());
    ASSERT_EQ(4u, log.size());
    EXPECT_EQ(QvCoreNotifications::kOnServerDisconnected, log[0]);
    EXPECT_EQ("json -1 null", log[1]);
    EXPECT_EQ(0u, log[2].rfind(R"(json 0 {"error":1,"pad":"xxx)", 0));
    EXPECT_EQ(std::string("json 0 {\"error\":1,\"pad\":\"\"}").size() + (1u << 20), log[2].size());
    EXPECT_TRUE(log[3] == "image 0 " + picture + "||0");
}

TEST_F(QvRemoteAPITest, NoServerAtAllEndsInTheDisconnectNotification) {
    const std::string url = server.baseUrl();
    server.stop();
    QvRemoteAPIParam* p = param("get_user_data.php");
    p->setUrl(url);
    p->setRetryCount(2);
    QvRemoteAPI::call(p);
    ASSERT_TRUE(finished());
    EXPECT_EQ((std::vector<std::string>{QvCoreNotifications::kOnServerDisconnected, "json -1 null"}), log);
}

TEST_F(QvRemoteAPITest, ResponseAndImageCallbacks) {
    ASSERT_TRUE(server.script("r.php", R"([{"json": {"error": -3}}])"));
    ASSERT_TRUE(server.script("both.php", R"([{"json": {"error": 1}}])"));
    ASSERT_TRUE(server.script("img.png", R"([{"body": "\u0001PNG raw"}])"));
    ASSERT_TRUE(server.script("lost.png", R"([{"status": 404}])"));

    QvRemoteAPIParam* response = param("r.php");
    response->setCallback(nullptr);
    response->setResponseCallback(qv_remoteapi_response_selector(Caller::onResponse));
    QvRemoteAPI::call(response);
    ASSERT_TRUE(finished());

    QvRemoteAPIParam* both = param("both.php");  // the JSON callback wins
    both->setResponseCallback(qv_remoteapi_response_selector(Caller::onResponse));
    QvRemoteAPI::call(both);
    ASSERT_TRUE(finished());

    for (const char* name : {"img.png", "lost.png"}) {
        QvRemoteAPIParam* image = param(name);
        image->setCallback(nullptr);
        image->setCallbackImage(qv_remoteapi_image_selector(Caller::onImage));
        image->setUserParam(server.baseUrl() + name);
        image->setSaveLocal(true);
        image->setReloadOnError(false);
        image->setRetryCount(0);
        QvRemoteAPI::call(image);
        ASSERT_TRUE(finished());
    }

    EXPECT_EQ((std::vector<std::string>{R"(response 0 {"error":-3} r.php)", R"(json 0 {"error":1})",
                                        "image 0 \x01PNG raw|" + server.baseUrl() + "img.png|1", "image -1 ||0"}),
              log);
}

TEST_F(QvRemoteAPITest, ACallerReleasedBeforeTheAnswerIsSkipped) {
    ASSERT_TRUE(server.script("slow.php", R"([{"delay": 0.2, "json": {"error": 0}}])"));
    QvRemoteAPI::call(param("slow.php"));
    EXPECT_EQ(2u, caller->getReferenceCount());  // the request holds the caller
    caller->release();                           // e.g. its dialog closed
    caller = nullptr;
    ASSERT_TRUE(finished());
    eng::Director::get()->mainLoop(0.016f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(1u, server.requests().size());
    // TearDown checks that the request and the caller are gone.
}

TEST_F(QvRemoteAPITest, NothingIsSentWithoutAUrl) {
    QvRemoteAPIParam* p = param("get_user_data.php");
    p->setUrl("");
    QvRemoteAPI::call(p);
    QvRemoteAPI::call(static_cast<QvRemoteAPIParam*>(nullptr));
    EXPECT_EQ(0u, eng::HttpClient::getInstance()->getPendingCount());
    EXPECT_EQ(1u, caller->getReferenceCount());
    for (int i = 0; i < 5; ++i) eng::Director::get()->mainLoop(0.016f);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(QvRemoteAPITest, RequestsWithoutACallbackStillEnd) {
    ASSERT_TRUE(server.script("fire.php", R"([{"json": {}}])"));
    ASSERT_TRUE(server.script("fail.php", R"([{"status": 500}])"));
    for (const char* name : {"fire.php", "fail.php"}) {
        QvRemoteAPIParam* p = param(name);
        p->setCallback(nullptr);
        p->setRetryCount(0);
        QvRemoteAPI::call(p);
    }
    ASSERT_TRUE(finished());
    EXPECT_EQ(std::vector<std::string>{QvCoreNotifications::kOnServerDisconnected}, log);
    EXPECT_EQ(1u, caller->getReferenceCount());  // TearDown checks nothing leaked
}

}  // namespace
