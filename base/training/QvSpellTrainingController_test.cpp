// The spell training controller over real HTTP against the local game server.

#include "base/training/QvSpellTrainingController.h"

#include "base/buildings/QvBaseNotifications.h"
#include "base/testing/QvBaseTestSupport.h"
#include "core/state/QvSpellTrainingInfo.h"

#include <gtest/gtest.h>

#include <string>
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

    QvSpellTrainingController* controller = nullptr;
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
