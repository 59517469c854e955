// The spell training controller over real HTTP against the local game server.

#include "base/training/QvSpellTrainingController.h"

#include "base/buildings/QvBaseNotifications.h"
#include "base/testing/QvBaseTestSupport.h"
#include "core/state/QvSpellTrainingInfo.h"
#include "engine/app/EngDirector.h"
#include "engine/io/EngHttpClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using qvtest::post;

constexpr int kFactory = 57;

class SpellTrainingTest : public qvtest::BaseServerTest {
protected:
    void SetUp() override {
        qvtest::BaseServerTest::SetUp();
        useAccount("{\"building\":[" + qvtest::buildingJSON(1, 10, 5, 23, 23) + "," +
                   qvtest::buildingJSON(kFactory, 100, 1, 5, 36) + "],\"army\":[]}");
        controller = QvSpellTrainingController::create();
        ASSERT_NE(nullptr, controller);
        controller->retain();
    }
    void TearDown() override {
        eng::HttpClient::getInstance()->setHoldAnswers(false);
        eng::HttpClient::getInstance()->setSendObserver(nullptr);
        controller->uninit();
        controller->release();
        qvtest::BaseServerTest::TearDown();
    }
    template <class T>
    static void tap(const char* name, int type) {
        auto* message = new T();
        message->autorelease();
        message->setbid(kFactory);
        message->setcType(type);
        post(name, message);
    }
    // From here on, the client's requests as "<endpoint> <body>", for frames().
    void recordSends() {
        eng::HttpClient::getInstance()->setSendObserver([this](const eng::HttpRequest& request) {
            sends.push_back(request.getTag() + " " + request.getRequestData());
        });
    }
    // Frames of dt seconds for that long. Each hands over the answers of the
    // requests in flight at its end; what those answers send waits for the
    // next frame, one round trip a frame. The requests recorded since the
    // last call.
    std::vector<std::string> frames(float seconds, float dt) {
        eng::HttpClient* http = eng::HttpClient::getInstance();
        http->setHoldAnswers(true);
        for (int frame = 0; frame < static_cast<int>(seconds / dt + 0.5f); ++frame) {
            advanceSeconds(dt);
            eng::Director::get()->mainLoop(dt);
            const size_t inFlight = http->getPendingCount();
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            for (size_t delivered = 0; delivered < inFlight && std::chrono::steady_clock::now() < until;) {
                const size_t handed = http->deliverHeld();
                delivered += handed;
                if (handed == 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }
        }
        http->setHoldAnswers(false);
        std::vector<std::string> lines;
        lines.swap(sends);
        return lines;
    }

    QvSpellTrainingController* controller = nullptr;
    std::vector<std::string> sends;
};

TEST_F(SpellTrainingTest, TapsAreOneRequestEach) {
    // Settled after each tap: requests in flight together reach the server in any order.
    tap<MSG_onClickSpellTrain>("onClickSpellTrain", 51);
    settle();
    tap<MSG_onClickCancelSpellTrain>("onClickCancelSpellTrain", 51);
    settle();
    post("onClickSpellFinishNow", qvCreateBuildingPayload<MSG_onClickSpellFinishNow>(kFactory));
    settle();
    post("onClickSpellTrain", qvCreateBuildingPayload<MSG_onClickSpellFinishNow>(kFactory));  // wrong class
    post("onClickSpellFinishNow");
    EXPECT_EQ((std::vector<std::string>{"summoning_push.php session=S1&bid=57&ttype=51&use_gem=0",
                                        "summoning_pop.php session=S1&bid=57&ttype=51",
                                        "finish_summoning.php session=S1&bid=57"}),
              sent());
}

TEST_F(SpellTrainingTest, BrewedSpellEndsItsTimerWithAnUpdate) {
    tap<MSG_onClickSpellTrain>("onClickSpellTrain", 51);
    sent();
    ASSERT_EQ(1, gameData()->getSpellTrainingInfo()->getQueueCount());
    const float seconds = static_cast<float>(table()->getSpellTable(51, 1)->train_time_sec_);
    EXPECT_EQ(std::vector<std::string>{}, run(seconds - 10.0f, 10.0f));
    // The server's clock at the brew's end too, so that its answer ends the brew.
    ASSERT_TRUE(
        server.control("clock", "{\"time\":" + std::to_string(kServerNow + static_cast<uint32_t>(seconds) + 20) + "}"));
    const std::vector<std::string> lines = run(20.0f, 10.0f);
    EXPECT_EQ(std::vector<std::string>{"update_summoning.php session=S1"}, lines);
    EXPECT_EQ(0, gameData()->getSpellTrainingInfo()->getQueueCount());
}

TEST_F(SpellTrainingTest, OverdueBrewTheServerStillHoldsIsAskedAboutEveryPause) {
    const uint32_t brew = static_cast<uint32_t>(table()->getSpellTable(51, 1)->train_time_sec_);
    // The server's clock stays where the brew starts; the client's game time
    // is already past its end. Whatever is still in flight ends first.
    settle();
    ASSERT_TRUE(server.control("clock", "{\"time\":" + std::to_string(kServerNow) + "}"));
    setServerNow(kServerNow + brew + 5);
    const std::string push = "summoning_push.php session=S1&bid=57&ttype=51&use_gem=0";
    const std::string update = "update_summoning.php session=S1";

    // Asked at once, then after each 2 s pause: at 2.5, 4.5, 6.5 and 8.5 s of
    // the 10 s (a frame for each answer to come back, then the pause).
    recordSends();
    tap<MSG_onClickSpellTrain>("onClickSpellTrain", 51);
    const std::vector<std::string> lines = frames(10.0f, 0.25f);
    EXPECT_EQ(5, std::count(lines.begin(), lines.end(), update));
    EXPECT_EQ((std::vector<std::string>{push, update, update, update, update, update}), lines);
    ASSERT_EQ(1, gameData()->getSpellTrainingInfo()->getQueueCount());
    EXPECT_EQ(kServerNow, gameData()->getSpellTrainingInfo()->getEnqueTime());

    // Once the server has brewed it, the next ask empties the queue and the asking stops.
    ASSERT_TRUE(server.control("clock", "{\"time\":" + std::to_string(kServerNow + brew + 5) + "}"));
    EXPECT_EQ(std::vector<std::string>{update}, frames(6.0f, 0.25f));
    EXPECT_EQ(0, gameData()->getSpellTrainingInfo()->getQueueCount());

    // A new brew found overdue is asked about at once again.
    setServerNow(kServerNow + 2 * (brew + 5));
    tap<MSG_onClickSpellTrain>("onClickSpellTrain", 51);
    EXPECT_EQ((std::vector<std::string>{push, update}), frames(1.0f, 0.25f));
    EXPECT_EQ(kServerNow + brew + 5, gameData()->getSpellTrainingInfo()->getEnqueTime());
}

TEST_F(SpellTrainingTest, NegativeErrorIsShownAndTheQueueStillApplied) {
    script("summoning_push.php",
           R"({"error":-1,"training":[{"bid":57,"btype":100,"enque_time":1700000000,"ttype1":52,"cnt1":2,)"
           R"("ttype2":0,"cnt2":0,"ttype3":0,"cnt3":0,"ttype4":0,"cnt4":0,"ttype5":0,"cnt5":0}]})");
    qvtest::NotificationRecorder recorder({"onChangeSpellTrainInfo"});
    tap<MSG_onClickSpellTrain>("onClickSpellTrain", 51);
    sent();
    const auto& list = gameData()->getSpellTrainingInfo()->getQueue();
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(52, list.front().type);
    EXPECT_EQ(2, list.front().count);
    EXPECT_EQ(std::vector<std::string>{"onChangeSpellTrainInfo"}, recorder.posted);
}

TEST_F(SpellTrainingTest, UnusableAnswersChangeNothing) {
    tap<MSG_onClickSpellTrain>("onClickSpellTrain", 51);
    sent();
    for (const char* answer : {R"([1])", R"({"error":"x","training":[]})", R"({"training":[]})"}) {
        SCOPED_TRACE(answer);
        script("update_summoning.php", answer);
        post("onSpellTrainComplete");
        sent();
        EXPECT_EQ(1, gameData()->getSpellTrainingInfo()->getQueueCount());
    }
}

}  // namespace
