#include "core/state/QvResearchInfo.h"
#include "core/QvCoreNotifications.h"
#include "core/state/QvSinglePlayInfo.h"

#include "core/testing/QvArmyTestSupport.h"

namespace {

using qvtest::NotificationRecorder;
using qvtest::parseJSON;

// Troop 1 researched to level 2 takes 3600 s; spell 51 to level 2, 7200 s.
std::string research(long long start, int type, int level, long long proceed) {
    return "{\"research_start\":" + std::to_string(start) + ",\"ttype\":" + std::to_string(type) +
           ",\"target_tlevel\":" + std::to_string(level) + ",\"proceed_time\":" + std::to_string(proceed) + "}";
}

class QvResearchInfoTest : public qvtest::ArmyTest {
protected:
    QvResearchInfo* info() { return gameData()->getResearchInfo(); }
    void applyResearch(const std::string& text) { gameData()->updateResearchInfoFromJSON(parseJSON(text)); }
    // Frames of 0.5 s until "onResearchTimer" is posted; the seconds it took,
    // or -1 within the limit.
    double secondsUntilTimer(double limit) {
        NotificationRecorder recorder({QvCoreNotifications::kOnResearchTimer});
        for (double t = 0.5; t <= limit; t += 0.5) {
            runSeconds(0.5);
            if (!recorder.posted.empty()) {
                return t;
            }
        }
        return -1.0;
    }
};

TEST_F(QvResearchInfoTest, LoaderKeepsTypedKeysAndPostsStartChanges) {
    NotificationRecorder recorder({QvCoreNotifications::kOnChangeResearchStartTime});
    EXPECT_FALSE(info()->loadFromJSON(parseJSON("[1]")));
    EXPECT_TRUE(recorder.posted.empty());

    EXPECT_TRUE(info()->loadFromJSON(parseJSON(research(kNow - 100, 1, 2, 0))));
    EXPECT_EQ(info()->getResearchStartTime(), kNow - 100);
    EXPECT_EQ(info()->getResearchType(), 1);
    EXPECT_EQ(info()->getResearchTargetLevel(), 2);
    EXPECT_EQ(info()->getResearchProceedTime(), 0u);
    EXPECT_TRUE(info()->isResearching());
    EXPECT_EQ(info()->getLeftTime(), 3500);
    EXPECT_EQ(recorder.posted.size(), 1u);

    // The same start again posts nothing; keys of other types are ignored.
    EXPECT_TRUE(info()->loadFromJSON(parseJSON(research(kNow - 100, 1, 2, 0))));
    EXPECT_TRUE(info()->loadFromJSON(
        parseJSON("{\"research_start\":-4,\"ttype\":\"51\",\"target_tlevel\":1.5,\"proceed_time\":\"9\"}")));
    EXPECT_EQ(info()->getResearchStartTime(), kNow - 100);
    EXPECT_EQ(info()->getResearchType(), 1);
    EXPECT_EQ(info()->getResearchTargetLevel(), 2);
    EXPECT_EQ(recorder.posted.size(), 1u);

    // Off the clock, the proceed time counts.
    EXPECT_TRUE(info()->loadFromJSON(parseJSON(research(0, 51, 2, 200))));
    EXPECT_EQ(info()->getLeftTime(), 7000);
    EXPECT_TRUE(info()->isResearching());
    EXPECT_EQ(recorder.posted.size(), 2u);
}

TEST_F(QvResearchInfoTest, LeftTime) {
    struct Case {
        const char* name;
        std::string object;
        int32_t left;
    };
    const Case cases[] = {
        {"idle", research(0, 1, 2, 0), 0},
        {"running", research(kNow - 600, 1, 2, 0), 3000},
        {"started in the future", research(kNow + 50, 1, 2, 0), 3600},
        {"overdue", research(kNow - 4000, 1, 2, 0), -400},
        {"proceed time wins", research(kNow - 600, 1, 2, 100), 3500},
        {"no research row", research(kNow - 600, 2, 2, 0), 0},
        {"not a troop or spell type", research(kNow - 600, 20, 2, 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(info()->loadFromJSON(parseJSON(c.object)));
        EXPECT_EQ(info()->getLeftTime(), c.left);
    }
}

TEST_F(QvResearchInfoTest, TimerFiresAtTheEndThenChecksEveryTwoSeconds) {
    // A research of 3600 s that started 3000 s ago: 600 s remain.
    applyResearch(research(kNow - 3000, 1, 2, 0));
    EXPECT_EQ(secondsUntilTimer(700), 600.0);
    EXPECT_EQ(secondsUntilTimer(3), 2.0);
    EXPECT_EQ(secondsUntilTimer(3), 2.0);

    // Answers that repeat the research post no change and keep the 2 s pace.
    NotificationRecorder changes({QvCoreNotifications::kOnChangeResearchStartTime});
    NotificationRecorder timer({QvCoreNotifications::kOnResearchTimer});
    for (int i = 0; i < 60; ++i) {
        applyResearch(research(kNow - 3000, 1, 2, 0));
        runSeconds(0.5);
    }
    EXPECT_TRUE(changes.posted.empty());
    EXPECT_EQ(timer.posted.size(), 15u) << "30 s of answers every half second";

    // The finished research stops the checks.
    applyResearch(research(0, 1, 2, 0));
    EXPECT_FALSE(info()->isResearching());
    EXPECT_EQ(secondsUntilTimer(10), -1.0);
}

TEST_F(QvResearchInfoTest, OverdueResearchFiresOnTheNextFrame) {
    NotificationRecorder timer({QvCoreNotifications::kOnResearchTimer});
    applyResearch(research(kNow - 4000, 1, 2, 0));
    EXPECT_TRUE(timer.posted.empty());
    runFrame();
    EXPECT_EQ(timer.posted.size(), 1u);
}

TEST_F(QvResearchInfoTest, AStoppedResearchDoesNotReportItsOldEnd) {
    applyResearch(research(kNow - 3590, 1, 2, 0));
    applyResearch(research(0, 1, 2, 0));
    EXPECT_EQ(secondsUntilTimer(20), -1.0);
    // A research without a time row arms nothing.
    applyResearch(research(kNow - 3590, 2, 5, 0));
    EXPECT_EQ(secondsUntilTimer(20), -1.0);
}

TEST_F(QvResearchInfoTest, LaboratoryWorksWhileResearching) {
    loadBase();
    applyResearch(research(kNow, 1, 2, 0));
    EXPECT_TRUE(gameData()->findBuilding(6)->getWorking());
    applyResearch(research(0, 1, 2, 0));
    EXPECT_FALSE(gameData()->findBuilding(6)->getWorking());
    applyResearch(research(0, 1, 2, 30));
    EXPECT_TRUE(gameData()->findBuilding(6)->getWorking());
}

TEST_F(QvResearchInfoTest, CampaignResultsAccumulatePerStage) {
    QvGameData* data = gameData();
    QvSinglePlayInfo* stages = data->getSinglePlayInfo();
    EXPECT_FALSE(stages->loadFromJSON(parseJSON("{\"singleplay_id\":7}")));
    EXPECT_EQ(stages->getSinglePlayInfo(7), nullptr);

    // A new stage starts from its table row; elements without an integer
    // id are skipped.
    data->updateSinglePlayInfoFromJSON(
        parseJSON("[{\"singleplay_id\":7,\"star\":3},{\"singleplay_id\":\"8\",\"star\":1},"
                  "{\"star\":2},{\"singleplay_id\":9,\"gold\":40,\"last_try\":1234.9}]"));
    const QvSinglePlayInfo::stSinglePlayInfo* seven = stages->getSinglePlayInfo(7);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->gold, 5000);
    EXPECT_EQ(seven->mana, 3000);
    EXPECT_EQ(seven->star, 3);
    EXPECT_EQ(stages->getSinglePlayInfo(8), nullptr);
    const QvSinglePlayInfo::stSinglePlayInfo* nine = stages->getSinglePlayInfo(9);
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(nine->gold, 40);  // no row: only the element's values
    EXPECT_EQ(nine->mana, 0);
    EXPECT_EQ(nine->last_try, 1234);
    EXPECT_EQ(stages->getClearNum(), 1);

    // A known stage is updated in place; stages the answer leaves out stay.
    data->updateSinglePlayInfoFromJSON(
        parseJSON("[{\"singleplay_id\":7,\"gold\":120,\"star\":\"2\"},"
                  "{\"singleplay_id\":8,\"star\":0}]"));
    EXPECT_EQ(stages->getSinglePlayInfo(7)->gold, 120);
    EXPECT_EQ(stages->getSinglePlayInfo(7)->mana, 3000);
    EXPECT_EQ(stages->getSinglePlayInfo(7)->star, 3);
    EXPECT_EQ(stages->getSinglePlayInfo(8)->gold, 100);
    EXPECT_NE(stages->getSinglePlayInfo(9), nullptr);
    EXPECT_EQ(stages->getClearNum(), 1);  // a stage of 0 stars is not cleared

    // The setter copies the whole record.
    QvSinglePlayInfo copy;
    copy.loadFromJSON(parseJSON("[{\"singleplay_id\":3,\"star\":1},{\"singleplay_id\":4,\"star\":2}]"));
    data->setSinglePlayInfo(copy);
    EXPECT_EQ(stages->getClearNum(), 2);
    EXPECT_EQ(stages->getSinglePlayInfo(7), nullptr);
}

}  // namespace
