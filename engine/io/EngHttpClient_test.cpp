/*
 * Runs the HTTP client against a local scripted server and checks what reaches the response
 * callback. Requests go out through the fixture's send() or are built by hand, and most tests then
 * step the director's main loop until the Receiver has recorded enough answers. Waits are bounded
 * by a 10-second deadline, so a lost answer fails the test instead of hanging it. The fixture also
 * compares the live engine object count before and after, which exposes a leaked request, response
 * or target.
 */
#include "engine/io/EngHttpClient.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngMainQueue.h"

#include "devserver/testing/QvDevServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A copy of what the callback saw, since the client releases the response as soon as the callback
// returns.
struct stAnswer {
    std::string tag;
    bool succeed;
    long code;
    std::string body;
    std::string error;
    bool onMainThread;
    bool inMainLoop;
    bool sent;
};

// True only while stepUntil() is inside mainLoop(), so a callback can record whether it was called
// from there.
bool g_inMainLoop = false;

class Receiver : public eng::Object {
public:
    void onResponse(eng::HttpClient*, eng::HttpResponse* response) {
        const auto& data = response->getResponseData();
        answers.push_back({response->getHttpRequest()->getTag(), response->isSucceed(), response->getResponseCode(),
                           std::string(data.begin(), data.end()), response->getErrorBuffer(),
                           std::this_thread::get_id() == mainThread, g_inMainLoop, response->isRequestSent()});
    }

    // Taken when the receiver is made in SetUp(), which runs on the test's own thread.
    std::thread::id mainThread = std::this_thread::get_id();
    std::vector<stAnswer> answers;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::get()->reset();
        // Counted before the receiver and any request exist, so TearDown() expects exactly this
        // number again.
        liveAtStart = eng::Object::getLiveObjectCount();
        ASSERT_TRUE(server.start());
        // The first client() call of a test also creates the client and starts its worker. Both
        // time-outs are well under the 10 seconds that stepUntil() allows.
        client()->setTimeoutForConnectMs(2000);
        client()->setTimeoutForReadMs(3000);
        receiver = new Receiver();
    }
    void TearDown() override {
        // Goes first: it joins the worker and releases pending requests, each of which holds a
        // reference to the receiver.
        eng::HttpClient::destroyInstance();
        receiver->release();
        eng::Director::get()->reset();
        server.stop();
        EXPECT_EQ(liveAtStart, eng::Object::getLiveObjectCount());
    }

    static eng::HttpClient* client() { return eng::HttpClient::getInstance(); }

    // Sends and drops the local reference: the client keeps the request alive.
    void send(const std::string& endpoint, const std::string& body = "", bool post = false) {
        auto* request = new eng::HttpRequest();
        request->setUrl(server.baseUrl() + endpoint);
        request->setRequestType(post ? eng::HttpRequest::Type::POST : eng::HttpRequest::Type::GET);
        request->setRequestData(body.data(), body.size());
        request->setTag(endpoint);
        request->setResponseCallback(receiver, eng_httpresponse_selector(Receiver::onResponse));
        client()->send(request);
        request->release();
    }

    // Runs main-loop steps until the condition holds or 10 s have passed.
    bool stepUntil(const std::function<bool()>& done) {
        // Measured in real time, because the server and the worker do not follow the 0.016 s step
        // passed to the main loop.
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
    bool answered(size_t count) {
        return stepUntil([&] { return receiver->answers.size() >= count; });
    }

    QvDevServer server;
    Receiver* receiver = nullptr;
    int liveAtStart = 0;
};

TEST_F(HttpClientTest, GetAndPostArriveAsSentAndAnswerOnTheMainThread) {
    ASSERT_TRUE(server.script("get.php", R"([{"json": {"error": 0}}])"));
    ASSERT_TRUE(server.script("post.php", R"([{"body": "plain answer"}])"));
    send("get.php");
    // The second request waits for the first answer, which fixes the order of both the server's
    // list and the recorded answers.
    ASSERT_TRUE(answered(1));
    send("post.php", "a=1&b=%20", true);
    ASSERT_TRUE(answered(2));

    const auto requests = server.requests();
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ("GET", requests[0].method);
    EXPECT_EQ("", requests[0].body);
    EXPECT_EQ("/velk/get.php", requests[0].path);
    EXPECT_EQ("POST", requests[1].method);
    // The body arrives byte for byte: "%20" is neither decoded nor encoded again on the way.
    EXPECT_EQ("a=1&b=%20", requests[1].body);

    ASSERT_EQ(2u, receiver->answers.size());
    const stAnswer& get = receiver->answers[0];
    EXPECT_EQ("get.php", get.tag);
    EXPECT_TRUE(get.succeed);
    EXPECT_EQ(200, get.code);
    EXPECT_EQ(R"({"error": 0})", get.body);
    EXPECT_EQ("plain answer", receiver->answers[1].body);
    for (const stAnswer& a : receiver->answers) {
        EXPECT_TRUE(a.onMainThread);
        EXPECT_TRUE(a.inMainLoop);
    }
    EXPECT_EQ(0u, client()->getPendingCount());
}

TEST_F(HttpClientTest, AnAnswerWaitsForTheMainLoopStep) {
    ASSERT_TRUE(server.script("wait.php", R"([{"json": {}}])"));
    send("wait.php");
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    // Waits without stepping the main loop, so the answer gets as far as the main queue and no
    // further.
    while (eng::MainQueue::get()->pending() == 0 && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GT(eng::MainQueue::get()->pending(), 0u);
    EXPECT_TRUE(receiver->answers.empty());
    // A request counts as pending until its callback is due, even though the worker has already
    // finished with it.
    EXPECT_EQ(1u, client()->getPendingCount());
    eng::Director::get()->mainLoop(0.016f);
    EXPECT_EQ(1u, receiver->answers.size());
}

TEST_F(HttpClientTest, FailuresSayWhatWentWrong) {
    struct {
        const char* endpoint;
        const char* answers;
        // 0 stands for no HTTP answer at all, as when the connection is dropped or the time-out
        // ends the transfer.
        long code;
        bool hasBody;
    } cases[] = {
        {"e500.php", R"([{"status": 500, "body": "oops"}])", 500, true},
        {"e408.php", R"([{"status": 408}])", 408, false},
        {"e404.php", R"([{"status": 404, "json": {"error": 0}}])", 404, true},
        {"drop.php", R"([{"drop": true}])", 0, false},
        {"slow.php", R"([{"delay": 3, "json": {}}])", 0, false},
    };
    // Shorter than the 3-second delay of slow.php, so that case ends by time-out. It has to be set
    // before sending, since send() copies the time-outs into the job.
    client()->setTimeoutForReadMs(1000);
    for (const auto& c : cases) ASSERT_TRUE(server.script(c.endpoint, c.answers)) << c.endpoint;
    for (const auto& c : cases) send(c.endpoint);
    ASSERT_TRUE(answered(std::size(cases)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endpoint);
        const stAnswer* found = nullptr;
        // The requests run side by side and may finish in any order, so each answer is found by
        // its tag.
        for (const stAnswer& a : receiver->answers) {
            if (a.tag == c.endpoint) found = &a;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_FALSE(found->succeed);
        EXPECT_EQ(c.code, found->code);
        EXPECT_FALSE(found->error.empty());
        EXPECT_EQ(c.hasBody, !found->body.empty());
        // Holds for the two cases with code 0 as well, because the request bytes went out before
        // the failure.
        EXPECT_TRUE(found->sent);  // the server may have acted on it
    }
}

TEST_F(HttpClientTest, NoServerListeningFails) {
    // Taken while the server runs, so that the request goes to an address where nothing listens
    // any more.
    const std::string url = server.baseUrl();
    server.stop();
    auto* request = new eng::HttpRequest();
    request->setUrl(url + "gone.php");
    request->setResponseCallback(receiver, eng_httpresponse_selector(Receiver::onResponse));
    client()->send(request);
    request->release();
    ASSERT_TRUE(answered(1));
    EXPECT_FALSE(receiver->answers[0].succeed);
    EXPECT_EQ(0, receiver->answers[0].code);
    EXPECT_FALSE(receiver->answers[0].sent);  // no connection: it cannot have been acted on
}

TEST_F(HttpClientTest, ReadTimeOutChangesApplyToLaterRequests) {
    ASSERT_TRUE(server.script("slow.php", R"([{"delay": 1, "json": {}}])"));
    // 300 ms is less than the server's 1-second delay, so the first request fails; the 5 seconds
    // set later let the second one through.
    client()->setTimeoutForReadMs(300);
    send("slow.php");
    ASSERT_TRUE(answered(1));
    client()->setTimeoutForRead(5);
    EXPECT_EQ(5, client()->getTimeoutForRead());
    send("slow.php");
    ASSERT_TRUE(answered(2));
    EXPECT_FALSE(receiver->answers[0].succeed);
    EXPECT_TRUE(receiver->answers[1].succeed);
}

TEST_F(HttpClientTest, RequestsInFlightDoNotWaitForEachOther) {
    ASSERT_TRUE(server.script("slow.php", R"([{"delay": 1.5, "json": {}}])"));
    ASSERT_TRUE(server.script("fast.php", R"([{"json": {}}])"));
    send("slow.php");
    ASSERT_EQ(1u, server.requests(1, 5).size());  // the slow one is under way
    send("fast.php");
    ASSERT_TRUE(answered(2));
    // Sent second but answered first: the 1.5-second delay of the other request does not hold it
    // back.
    EXPECT_EQ("fast.php", receiver->answers[0].tag);
    EXPECT_EQ("slow.php", receiver->answers[1].tag);
}

TEST_F(HttpClientTest, ShutdownJoinsAndDeliversNothingAfter) {
    ASSERT_TRUE(server.script("slow.php", R"([{"delay": 0.3, "json": {}}])"));
    ASSERT_TRUE(server.script("fast.php", R"([{"json": {}}])"));
    send("slow.php");
    send("fast.php");
    // Both requests have reached the server before the shutdown, so it has to deal with work that
    // is truly under way.
    ASSERT_EQ(2u, server.requests(2, 5).size());
    // Wait for the fast answer to be queued for the main thread, undelivered.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (eng::MainQueue::get()->pending() == 0 && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Leaves the instance in place, so client() below still returns this stopped client and not a
    // new one.
    client()->shutdown();
    EXPECT_EQ(0u, client()->getPendingCount());

    auto* late = new eng::HttpRequest();
    late->setUrl(server.baseUrl() + "fast.php");
    late->setResponseCallback(receiver, eng_httpresponse_selector(Receiver::onResponse));
    client()->send(late);  // dropped: the client is shut down
    late->release();

    // These steps give the task left in the main queue its chance to run; it finds no owner and
    // delivers nothing.
    for (int i = 0; i < 50; ++i) eng::Director::get()->mainLoop(0.016f);
    EXPECT_TRUE(receiver->answers.empty());
    // Just the fixture's own reference is left, so the two dropped requests and the late one have
    // all been released.
    EXPECT_EQ(1, static_cast<int>(receiver->getReferenceCount()));  // requests let go of it
}

TEST_F(HttpClientTest, HeldAnswersWaitForDeliverHeldNotTheMainLoop) {
    ASSERT_TRUE(server.script("fast.php", R"([{"json": {"a": 1}}, {"json": {"a": 2}}])"));
    client()->setHoldAnswers(true);
    send("fast.php");
    send("fast.php");
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (eng::MainQueue::get()->pending() == 0 && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(2u, server.requests(2, 5).size());
    // The steps run the queued delivery tasks, but while answers are held those leave the results
    // where they are.
    for (int i = 0; i < 5; ++i) eng::Director::get()->mainLoop(0.016f);
    EXPECT_TRUE(receiver->answers.empty());
    EXPECT_EQ(2u, client()->getPendingCount());

    size_t delivered = 0;
    // The second answer may arrive after the first, so one deliverHeld() call might not bring
    // both.
    while (delivered < 2 && Clock::now() < deadline) {
        delivered += client()->deliverHeld();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(2u, delivered);
    ASSERT_EQ(2u, receiver->answers.size());
    EXPECT_TRUE(receiver->answers[0].onMainThread);
    // The callback ran straight from deliverHeld(), outside any main-loop step.
    EXPECT_FALSE(receiver->answers[0].inMainLoop);
    EXPECT_EQ(0u, client()->getPendingCount());
}

}  // namespace
