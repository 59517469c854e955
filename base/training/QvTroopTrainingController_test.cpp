// The troop training controller over real HTTP against the local game server.

#include "base/training/QvTroopTrainingController.h"

#include "base/buildings/QvBaseNotifications.h"
#include "base/testing/QvBaseTestSupport.h"
#include "core/state/QvTroopTrainQueue.h"
#include "logic/units/QvCharacterManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using qvtest::post;

// The same number stands written out in serverQueue's JSON and in withList, so the three have to
// change together.
constexpr int kBarracks = 95;

// Runs the controller against an account with one barracks and no troops, so that the requests and
// characters a test sees come from its own steps.
class TroopTrainingTest : public qvtest::BaseServerTest {
protected:
    void SetUp() override {
        qvtest::BaseServerTest::SetUp();
        // The account has to be in place before create, because init reads the army from the game
        // data.
        useAccount("{\"building\":[" + qvtest::buildingJSON(1, 10, 5, 23, 23) + "," +
                   qvtest::buildingJSON(76, 70, 3, 24, 8) + "," + qvtest::buildingJSON(kBarracks, 80, 3, 5, 36) +
                   "],\"army\":[]}");
        controller = QvTroopTrainingController::create();
        ASSERT_NE(nullptr, controller);
        controller->retain();
    }
    void TearDown() override {
        // uninit still reaches the shared managers and the scheduler, so it comes before the base
        // class takes its own setup down.
        controller->uninit();
        controller->release();
        qvtest::BaseServerTest::TearDown();
    }
    // The barracks' server list (and so its client list) as the server said it.
    void serverQueue(const std::vector<std::pair<int, int>>& entries) {
        std::string text = "{\"bid\":95,\"btype\":80,\"enque_time\":" + std::to_string(kServerNow);
        // The queue has five slots and all ten numbers must be present, or the update is ignored.
        // Unused slots are filled with 0: {{1, 2}} becomes ttype1 1 and cnt1 2, with zeros in
        // slots 2 to 5.
        for (size_t i = 0; i < 5; ++i) {
            const auto entry = i < entries.size() ? entries[i] : std::make_pair(0, 0);
            text += ",\"ttype" + std::to_string(i + 1) + "\":" + std::to_string(entry.first) + ",\"cnt" +
                    std::to_string(i + 1) + "\":" + std::to_string(entry.second);
        }
        gameData()->updateTrainingInfoFromJSON(qvtest::parseJSON(text + "}"));
    }
    static void tap(const char* name, int type) {
        // Both payload classes share the setters through QvTroopClickPayload; the cast gives the
        // two branches of the conditional that common type.
        auto* message = name == std::string("onClickTroopTrain")
                            ? static_cast<QvTroopClickPayload*>(new MSG_onClickTroopTrain())
                            : new MSG_onClickCancelTroopTrain();
        message->autorelease();
        message->setbid(kBarracks);
        message->setctype(type);
        post(name, message);
    }
    static void closeDialog() {
        post("onTrainDialogClose", qvCreateBuildingPayload<MSG_onTrainDialogClose>(kBarracks));
    }
    // The list is expected as it appears in the request body, percent-encoded: "%283%2C1%29" is
    // "(3,1)".
    static std::string withList(const char* endpoint, const std::string& list) {
        return std::string(endpoint) + " session=S1&bid=95&list=" + list;
    }

    QvTroopTrainingController* controller = nullptr;
};

// The first troop enters an empty queue and is sent at once. The second finds one there, so it
// changes only the client's list and leaves the queue dirty without a request.
TEST_F(TroopTrainingTest, FirstTroopIsPushedTheNextOnlyMarksTheQueue) {
    serverQueue({});
    tap("onClickTroopTrain", 3);
    EXPECT_TRUE(gameData()->getTrainingQueueLock(kBarracks)) << "locked while on its way";
    EXPECT_EQ(std::vector<std::string>{withList("training_push_pop.php", "%283%2C1%29")}, sent());
    EXPECT_FALSE(gameData()->getTrainingQueueLock(kBarracks));
    tap("onClickTroopTrain", 1);
    EXPECT_EQ(std::vector<std::string>{}, sent());
    EXPECT_TRUE(gameData()->isDirtyTrainingQueue(kBarracks));
}

TEST_F(TroopTrainingTest, LocalChangesGoToTheServerAsDifferences) {
    struct Case {
        std::vector<std::pair<int, int>> server;
        std::vector<std::pair<const char*, int>> taps;
        std::string expected;
    };
    // In the first case the client ends with four of type 1 and one of type 4 against the server's
    // two of type 1, hence "(1,2)(4,1)". In the second, both troops of type 1 are gone while type
    // 2 is unchanged, so only "(1,-2)" is sent.
    const std::vector<Case> cases = {
        // Closing the dialog sends what changed.
        {{{1, 2}},
         {{"onClickTroopTrain", 1}, {"onClickTroopTrain", 1}, {"onClickTroopTrain", 4}},
         withList("update_training.php", "%281%2C2%29%284%2C1%29")},
        // The last front troops taken away: pushed at once, zero items left out.
        {{{1, 2}, {2, 1}},
         {{"onClickCancelTroopTrain", 1}, {"onClickCancelTroopTrain", 1}},
         withList("training_push_pop.php", "%281%2C-2%29")},
        // The only troop taken away: the queue is cleared.
        {{{2, 1}}, {{"onClickCancelTroopTrain", 2}}, "training_clear.php session=S1&bid=95"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Resets both lists, so that no case starts from the changes of the one before.
        serverQueue(c.server);
        for (const auto& t : c.taps) {
            tap(t.first, t.second);
        }
        closeDialog();
        const std::vector<std::string> requests = sent();
        ASSERT_FALSE(requests.empty());
        // Only the first request is compared, as closing the dialog may add a plain update after
        // it.
        EXPECT_EQ(c.expected, requests.front());
    }
}

// Without local changes there is no difference, and the parameter must be missing rather than
// empty.
TEST_F(TroopTrainingTest, FinishNowOnACleanQueueSendsNoList) {
    serverQueue({{1, 2}});
    post("onClickTroopTrainFinishNow", qvCreateBuildingPayload<MSG_onClickTroopTrainFinishNow>(kBarracks));
    EXPECT_EQ(std::vector<std::string>{"finish_training.php session=S1&bid=95"}, sent());
}

// The three answers are a refusal that still carries a queue, a body that is no JSON and a queue
// without its slots. Each must leave the queues unlocked.
TEST_F(TroopTrainingTest, EveryTrainingAnswerUnlocksTheQueues) {
    serverQueue({{1, 2}});
    struct Case {
        const char* answer;
        bool reloaded;
    };
    const std::vector<Case> cases = {
        {R"({"json":{"error":-1,"training":{"bid":95,"btype":80,"enque_time":0,"ttype1":4,"cnt1":3,)"
         R"("ttype2":0,"cnt2":0,"ttype3":0,"cnt3":0,"ttype4":0,"cnt4":0,"ttype5":0,"cnt5":0}}})",
         true},
        {R"({"body":"not json"})", false},
        {R"({"json":{"error":0,"training":{"bid":95}}})", false},  // not ten integers: the queue stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        serverQueue({{1, 2}});
        ASSERT_TRUE(server.script("update_training.php", std::string("[") + c.answer + "]"));
        post("onRequest_UpdateTroopQueue");
        EXPECT_TRUE(gameData()->getTrainingQueueLock(kBarracks));
        // Exactly one request, even after the refusal and the unreadable body: this update carries
        // no list, so its answer doesn't trigger another read.
        EXPECT_EQ(std::vector<std::string>{"update_training.php session=S1"}, sent());
        EXPECT_FALSE(gameData()->getTrainingQueueLock(kBarracks));
        // A reloaded queue holds three of type 4 and none of type 1; an untouched one still holds
        // the two of type 1 set above.
        EXPECT_EQ(c.reloaded ? 3 : 0, gameData()->getTrainingQueue(kBarracks)->getCount(4));
        EXPECT_EQ(c.reloaded ? 0 : 2, gameData()->getTrainingQueue(kBarracks)->getCount(1));
    }
}

// The client's clock runs ahead of the server's, which stands or lags 3 s:
// an answer may say a troop is not finished, and the client, whose clock says
// it is, completes it again. Each troop is asked about once all the same.
class TroopTrainingClockTest : public TroopTrainingTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TroopTrainingClockTest, EachTroopIsAskedAboutOnceWhenTheServersClockIsBehind) {
    const bool standing = GetParam();
    serverQueue({});
    // Pre-complete notifications are ignored while the dialog is closed, so it has to be open. The
    // queue is still empty, so opening it sends nothing.
    post("onTrainDialogOpen");
    tap("onClickTroopTrain", 1);
    ASSERT_EQ(std::vector<std::string>{withList("training_push_pop.php", "%281%2C1%29")}, sent());
    // This troop stays local, so the queue is dirty when the first one finishes.
    tap("onClickTroopTrain", 1);
    ASSERT_EQ(2, gameData()->getTrainingQueue(kBarracks)->getCount(1));

    // Frames of 0.5 s over both troops' 40 s and 10 s more, each followed by
    // at most 0.1 s of answers.
    int updates = 0;
    for (int frame = 1; frame <= 100; ++frame) {
        // The lag starts at frame 7, where 7 / 2 - 3 gives 0; earlier frames would set the clock
        // to before kServerNow. At frame 20 the client is at 10 s and the server at 7 s.
        if (!standing && frame > 6) {
            ASSERT_TRUE(server.control("clock", "{\"time\":" + std::to_string(kServerNow + frame / 2 - 3) + "}"));
        }
        advanceSeconds(0.5);
        eng::Director::get()->mainLoop(0.5f);
        // This limit is real time, while the frames advance game time. Should requests keep
        // following each other, the loop still ends and the count below shows them. The inner
        // mainLoop(0.0f) hands over answers without moving the frame time on.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        while (eng::HttpClient::getInstance()->getPendingCount() > 0 && std::chrono::steady_clock::now() < until) {
            eng::Director::get()->mainLoop(0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        for (const std::string& request : newRequests()) {
            updates += request.rfind("update_training.php", 0) == 0 ? 1 : 0;
        }
    }
    // One update for each of the two troops, although the client may complete the same one
    // repeatedly while the server still holds it.
    EXPECT_EQ(2, updates);
    EXPECT_TRUE(gameData()->getTrainingQueue(kBarracks)->isClientQueueEmpty());
    EXPECT_EQ(2, gameData()->getCurTroopCount_C()) << "both joined the client's army";
}

// Bool() runs the test with false, where the server lags, and with true, where its clock stands
// still.
INSTANTIATE_TEST_SUITE_P(StandingOrLagging, TroopTrainingClockTest, ::testing::Bool());

TEST_F(TroopTrainingTest, TheBaseFollowsTheArmy) {
    QvCharacterManager* manager = QvSharedInstanceManager::sharedInstance()->characterManager;
    gameData()->updateArmyInfoFromJSON(
        qvtest::parseJSON(R"([{"ttype":1,"tlevel":1,"cnt":3},{"ttype":51,"tlevel":1,"cnt":2}])"), false);
    // Called directly with the barracks' bid; the later update instead reaches the controller
    // through its army observer.
    controller->updateCharacterFromArmyInfo(kBarracks);
    EXPECT_EQ(3u, controller->getPendingTroops().size()) << "no spell comes out";
    // Three ticks, at 0.15, 0.30 and 0.45 s, fit into the half second and bring out one troop
    // each.
    run(0.5f, 0.15f);
    EXPECT_EQ(3, manager->getCharacterCount(1, false)) << "one every 0.15 s";
    EXPECT_TRUE(controller->getPendingTroops().empty());
    gameData()->updateArmyInfoFromJSON(qvtest::parseJSON(R"([{"ttype":1,"tlevel":1,"cnt":1}])"), true);
    // The army falls from three to one with none waiting, so two standing troops are removed at
    // once, without the timer.
    EXPECT_EQ(1, manager->getCharacterCount(1, false));
}

}  // namespace
