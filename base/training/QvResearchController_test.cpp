// The research controller over real HTTP against the local game server.

#include "base/training/QvResearchController.h"

#include "base/buildings/QvBaseNotifications.h"
#include "base/testing/QvBaseTestSupport.h"
#include "core/state/QvResearchInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qvtest::post;

constexpr int kLab = 12;

class ResearchTest : public qvtest::BaseServerTest {
protected:
    // The account has to be in place before the controller exists. The laboratory is building type
    // 90 at level 3, and leaving it out gives the case without a laboratory id.
    void start(bool withLab) {
        std::string base = qvtest::buildingJSON(1, 10, 5, 23, 23);
        if (withLab) {
            base += "," + qvtest::buildingJSON(kLab, 90, 3, 5, 36);
        }
        useAccount("{\"building\":[" + base + "],\"army\":[],\"user\":{\"mana\":60000,\"gem\":500}}");
        controller = QvResearchController::create();
        ASSERT_NE(nullptr, controller);
        // create returns an autoreleased object, so this retain keeps it alive over the frames a
        // test runs; TearDown releases it.
        controller->retain();
    }
    void TearDown() override {
        // The pointer is still null if start failed or was never reached.
        if (controller != nullptr) {
            controller->uninit();
            controller->release();
        }
        qvtest::BaseServerTest::TearDown();
    }
    template <class T>
    static void ask(const char* name, int type) {
        auto* message = new T();
        message->autorelease();
        message->setttype(type);
        post(name, message);
    }
    QvResearchInfo* research() { return gameData()->getResearchInfo(); }
    // Writes the research straight into the game data, with no request sent. running(0, 0, 0)
    // stands for no research at all.
    void running(int type, int level, uint32_t startTime) {
        gameData()->updateResearchInfoFromJSON(qvtest::parseJSON(
            "{\"research_start\":" + std::to_string(startTime) + ",\"ttype\":" + std::to_string(type) +
            ",\"target_tlevel\":" + std::to_string(level) + ",\"proceed_time\":0}"));
    }

    QvResearchController* controller = nullptr;
};

TEST_F(ResearchTest, StartsCarryTypeAndLaboratory) {
    start(true);
    ask<MSG_onClickResearchStart>("onClickResearchStart", 3);
    // sent() returns the requests since its last call, which is why the second check below sees
    // only the later one. The answer has been applied by then too, as the next two lines rely on
    // it.
    EXPECT_EQ(std::vector<std::string>{"start_research.php session=S1&ttype=3&bid=12"}, sent());
    EXPECT_EQ(3, research()->getResearchType());
    // The account's army is empty, so troop 3 counts as level 1 and its research aims at 2.
    EXPECT_EQ(2, research()->getResearchTargetLevel());
    ask<MSG_onClickResearchStartByGem>("onClickResearchStartByGem", 4);
    // This payload fails the controller's cast, so the check below must find the gem start alone.
    post("onClickResearchStart", qvCreateBuildingPayload<MSG_onTrainDialogClose>(kLab));  // wrong class
    EXPECT_EQ(std::vector<std::string>{"start_research.php session=S1&ttype=4&bid=12&use_gem=1"}, sent());
}

TEST_F(ResearchTest, WithoutLaboratoryTheBidIsMinusOne) {
    start(false);
    ask<MSG_onClickResearchStart>("onClickResearchStart", 3);
    EXPECT_EQ(std::vector<std::string>{"start_research.php session=S1&ttype=3&bid=-1"}, sent());
}

TEST_F(ResearchTest, TimerSendsUpdatesEveryTwoSecondsUntilTheServerEndsIt) {
    start(true);
    ask<MSG_onClickResearchStart>("onClickResearchStart", 3);
    // Drops the start request so that it does not appear among the timer's lines.
    sent();
    // The duration is stored in the row of the level being researched, here 2, not in that of the
    // present level.
    const float seconds = static_cast<float>(table()->getTroop(3, 2)->research_time);
    // Stops one second before the end, in eight equal steps, and expects silence until then.
    EXPECT_EQ(std::vector<std::string>{}, run(seconds - 1.0f, (seconds - 1.0f) / 8.0f));
    // The server's clock stays at the start: the research goes on there, and
    // the client keeps asking.
    for (int round = 0; round < 3; ++round) {
        const std::vector<std::string> lines = run(2.0f);
        ASSERT_FALSE(lines.empty());
        // The number of requests in a two-second run is left open; there must be at least one, and
        // nothing but updates.
        for (const std::string& line : lines) {
            EXPECT_EQ("update_research.php session=S1", line);
        }
    }
    qvtest::NotificationRecorder recorder({"onStringSystemMessage"});
    // Only the server's clock jumps, by 100000 s, so it is the server's next answer that ends the
    // research.
    ASSERT_TRUE(server.control("clock", "{\"time\":" + std::to_string(kServerNow + 100000) + "}"));
    run(2.0f);
    EXPECT_FALSE(research()->isResearching());
    EXPECT_EQ(std::vector<std::string>{"onStringSystemMessage"}, recorder.posted);
    // Six seconds would hold three more rounds of the timer if it were still asking.
    EXPECT_EQ(std::vector<std::string>{}, run(6.0f));
}

TEST_F(ResearchTest, DoneMessageOnlyWhenFinishOrUpdateEndsOne) {
    start(true);
    const char* ended = R"({"error":0,"research":{"research_start":0,"ttype":0,"target_tlevel":0,"proceed_time":0}})";
    // The same ending answer is used in every case, so only the endpoint and the state before it
    // decide. The start row shows that the endpoint counts, the last row that without a running
    // research nothing has ended.
    struct Case {
        const char* endpoint;
        const char* answer;
        bool runningBefore;
        size_t messages;
    } cases[] = {
        {"update_research.php", ended, true, 1},
        {"finish_research.php", ended, true, 1},
        {"start_research.php", ended, true, 0},
        {"update_research.php", ended, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endpoint);
        if (c.runningBefore) {
            running(3, 2, kServerNow);
        } else {
            running(0, 0, 0);
        }
        script(c.endpoint, c.answer);
        // A new recorder per case starts the count at zero.
        qvtest::NotificationRecorder recorder({"onStringSystemMessage"});
        if (std::string(c.endpoint) == "start_research.php") {
            ask<MSG_onClickResearchStart>("onClickResearchStart", 3);
        } else if (std::string(c.endpoint) == "finish_research.php") {
            ask<MSG_onClickResearchFinishByGem>("onClickResearchFinishByGem", 3);
        } else {
            post("onResearchTimer");
        }
        // Called for its wait, not its result: the answer must have been handled before the
        // messages are counted.
        sent();
        EXPECT_EQ(c.messages, recorder.posted.size());
    }
}

TEST_F(ResearchTest, NegativeErrorAppliesNothing) {
    start(true);
    running(3, 2, kServerNow);
    const int gem = gameData()->getGem();
    // The answer would change gems, research and troop 3's level if any of it were applied, and
    // the three checks below cover one part each.
    script("update_research.php",
           R"({"error":-1,"user":{"gem":1},"research":{"research_start":0,"ttype":0,"target_tlevel":0,)"
           R"("proceed_time":0},"army":{"ttype":3,"tlevel":2,"cnt":0}})");
    post("onResearchTimer");
    sent();
    EXPECT_TRUE(research()->isResearching());
    EXPECT_EQ(gem, gameData()->getGem());
    EXPECT_EQ(1, gameData()->getCurArmyLevel(3));
}

TEST_F(ResearchTest, ArmyAsObjectOrArrayIsApplied) {
    start(true);
    // The two forms name different troops, 3 and 4, so one being applied cannot hide the other
    // being ignored.
    for (const char* army : {R"({"ttype":3,"tlevel":2,"cnt":0})", R"([{"ttype":4,"tlevel":3,"cnt":0}])"}) {
        SCOPED_TRACE(army);
        script("update_research.php", std::string(R"({"error":0,"army":)") + army + "}");
        post("onResearchTimer");
        sent();
    }
    EXPECT_EQ(2, gameData()->getCurArmyLevel(3));
    EXPECT_EQ(3, gameData()->getCurArmyLevel(4));
}

TEST_F(ResearchTest, LaboratoryUpgradeStartAsksForAnUpdate) {
    start(true);
    // Building 1 exists too but is not the laboratory, so exactly one of the two notifications may
    // lead to a request.
    for (int bid : {kLab, 1}) {
        auto* changed = new MSG_onChange_Building_UpgradeStartTime();
        changed->autorelease();
        changed->setbid(bid);
        post("onChange_Building_UpgradeStartTime", changed);
    }
    EXPECT_EQ(std::vector<std::string>{"update_research.php session=S1"}, sent());
}

}  // namespace
