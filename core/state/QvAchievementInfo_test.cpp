/*
 * Feeds JSON through the game data into the achievement levels and the player's statistics, then
 * checks the derived targets, the progress and the notifications. A level picks the table row of
 * the next level as the target, and the row's kind picks the statistic that counts as progress.
 * Completion is checked on demand, and the state found by one check decides whether the next one
 * posts. The tests therefore set levels and statistics before they query or check, and the order
 * of the checks is part of what they verify.
 */
#include "core/state/QvAchievementInfo.h"

#include "core/QvCoreNotifications.h"
#include "core/state/QvRecordInfo.h"
#include "core/testing/QvClientTestSupport.h"
#include "core/testing/QvJSONFixture.h"

namespace {

using qvtest::NotificationRecorder;
using qvtest::parseJSON;

class QvAchievementInfoTest : public qvtest::RegistryTest {
protected:
    QvAchievementInfoTest() : fixture(qvtest::loadFixture("achievement.json")) {}

    // The base class sets up first, then the fixture's tables are loaded. A failed load ends the
    // test here, because the expected targets and kinds are read from those rows.
    void SetUp() override {
        RegistryTest::SetUp();
        ASSERT_TRUE(table()->loadFromJSON(fixture["tables"]));
    }

    QvAchievementInfo* achievements() { return gameData()->getAchievementInfo(); }
    QvRecordInfo* record() { return gameData()->getRecordInfo(); }
    void applyLevels(const char* json) { gameData()->updateAchievementInfoFromJSON(parseJSON(json)); }
    void applyRecord(const char* json) { gameData()->updateRecordInfoFromJSON(parseJSON(json)); }

    // Records every "onAchievementComplete" with its aid and level.
    struct CompleteRecorder : eng::Object {
        // The recorder registers itself as the observer, so its lifetime bounds the registration:
        // the lambda keeps a pointer to it, and the destructor must remove it before the vector is
        // gone.
        CompleteRecorder() {
            eng::NotificationCenter::get()->addObserver(
                this, QvCoreNotifications::kOnAchievementComplete, [this](eng::Object* payload) {
                    auto* message = dynamic_cast<MSG_onAchievementComplete*>(payload);
                    // This assertion leaves only the lambda. A payload of another type fails the
                    // test and is not recorded, but the test body goes on.
                    ASSERT_NE(message, nullptr);
                    posted.emplace_back(message->getaid(), message->getalevel());
                });
        }
        ~CompleteRecorder() override { eng::NotificationCenter::get()->removeAllObservers(this); }
        std::vector<std::pair<int32_t, int32_t>> posted;
    };

    rapidjson::Document fixture;
};

TEST_F(QvAchievementInfoTest, RecordTakesIntegersAndPostsOnceWhenAnyChanged) {
    NotificationRecorder recorder({QvCoreNotifications::kOnChange_RecordInfo});
    gameData()->updateRecordInfoFromJSON(fixture["record"]);
    // Several statistics change in this one load, yet they share a single notification.
    EXPECT_EQ(recorder.posted.size(), 1u);
    EXPECT_EQ(record()->getRemoveObstacle(), 103);
    EXPECT_EQ(record()->getRobGold(), 107);
    EXPECT_EQ(record()->getDonateClan(), 111);
    EXPECT_EQ(record()->getDestroyWorkerHouse(), 203);

    // The same values, values of another type, and no object: nothing.
    gameData()->updateRecordInfoFromJSON(fixture["record"]);
    gameData()->updateRecordInfoFromJSON(fixture["record_wrong_types"]);
    gameData()->updateRecordInfoFromJSON(fixture["tables"]);
    EXPECT_EQ(recorder.posted.size(), 1u);
    EXPECT_EQ(record()->getRemoveObstacle(), 103);
    EXPECT_EQ(record()->getMaxCrown(), 104);
    EXPECT_EQ(record()->getRobGold(), 107);

    // Two keys in one update again add just one post, so the count goes from 1 to 2.
    applyRecord("{\"win_multi\":1,\"win_defend\":106}");
    EXPECT_EQ(recorder.posted.size(), 2u);
    EXPECT_EQ(record()->getAttackWin(), 1);
    EXPECT_TRUE(recorder.withPayload.empty());
}

TEST_F(QvAchievementInfoTest, LevelsLoadSilentlyAndChangesCarryTheAid) {
    std::vector<int32_t> changed;
    // Serves only as the key under which the callback is registered and later removed.
    eng::Object observer;
    eng::NotificationCenter::get()->addObserver(&observer, QvCoreNotifications::kOnChangeAchievementInfo,
                                                [&](eng::Object* payload) {
                                                    auto* message = dynamic_cast<MSG_onChangeAchievementInfo*>(payload);
                                                    ASSERT_NE(message, nullptr);
                                                    changed.push_back(message->getaid());
                                                });

    // Unknown to the table, and ids or levels that are no integers: skipped.
    applyLevels(
        "[{\"aid\":2,\"alevel\":1},{\"aid\":99,\"alevel\":1},{\"aid\":\"1\",\"alevel\":1},"
        "{\"aid\":1,\"alevel\":2.5},{\"aid\":300,\"alevel\":1}]");
    EXPECT_EQ(achievements()->getAchievementMap(), (std::map<int32_t, int32_t>{{2, 1}}));
    applyLevels("[{\"aid\":2,\"alevel\":1}]");
    // Covers two silent cases at once: the first entry for aid 2, and a reload with the level it
    // already has.
    EXPECT_TRUE(changed.empty());
    applyLevels("[{\"aid\":2,\"alevel\":2}]");
    // Going from level 1 to 2 on a known id is a change. The 2 in the list is the aid, which here
    // happens to equal the new level.
    EXPECT_EQ(changed, std::vector<int32_t>{2});

    // An element that is no object stops the array; those before it stay.
    EXPECT_FALSE(achievements()->loadFromJSON(parseJSON("[{\"aid\":1,\"alevel\":1},5,{\"aid\":3,\"alevel\":1}]")));
    EXPECT_EQ(achievements()->getLevel(1), 1);
    // An id without an entry reads as level 0, which shows that the element after the 5 was not
    // stored.
    EXPECT_EQ(achievements()->getLevel(3), 0);
    // A single object skips the table check.
    EXPECT_TRUE(achievements()->loadFromJSON(parseJSON("{\"aid\":99,\"alevel\":3}")));
    EXPECT_EQ(achievements()->getLevel(99), 3);
    // A true result does not prove that something was stored: a bare number, which holds no aid,
    // gives it as well.
    EXPECT_TRUE(achievements()->loadFromJSON(parseJSON("17")));
    // The callback writes to a local vector, so it has to be unregistered before that vector goes
    // out of scope.
    eng::NotificationCenter::get()->removeAllObservers(&observer);
}

TEST_F(QvAchievementInfoTest, ObjectivesComeFromTheNextLevelsRow) {
    applyLevels("[{\"aid\":1,\"alevel\":5},{\"aid\":2,\"alevel\":1}]");
    gameData()->updateUserInfoFromJSON(parseJSON("{\"exp\":100}"));
    // Aid 2 stands at level 1, so the target is level 1 + 1 = 2, and the count of 20 belongs to
    // that level's row.
    EXPECT_EQ(achievements()->getObjectiveLevel(2), 2);
    EXPECT_EQ(achievements()->getObjectiveCount(2), 20);
    EXPECT_EQ(achievements()->getAchievementType(2), 5);
    EXPECT_FALSE(achievements()->isMaximumLevel(2));
    EXPECT_EQ(achievements()->getObjectiveLevel(3), 1);  // no entry: level 0
    EXPECT_EQ(achievements()->getObjectiveCount(3), 1);

    // The last level: no next target, never complete.
    EXPECT_TRUE(achievements()->isMaximumLevel(1));
    EXPECT_EQ(achievements()->getObjectiveLevel(1), -1);
    EXPECT_EQ(achievements()->getObjectiveCount(1), -1);
    EXPECT_EQ(achievements()->getCurCount(1), 3);  // the player level
    // Progress is 3 and the objective is -1, so a plain "progress reaches objective" comparison
    // would report completion. The missing target has to rule that out.
    EXPECT_FALSE(achievements()->isComplete(1));

    // For an id the table does not know, kind and target give -1, while progress gives 0.
    EXPECT_EQ(achievements()->getAchievementType(99), -1);
    EXPECT_EQ(achievements()->getObjectiveCount(99), -1);
    EXPECT_EQ(achievements()->getCurCount(99), 0);
}

TEST_F(QvAchievementInfoTest, ProgressCountsTheStatisticOfItsKind) {
    gameData()->updateRecordInfoFromJSON(fixture["record"]);
    // 30 exp make player level 2, while the 100 exp of the previous test make level 3.
    gameData()->updateUserInfoFromJSON(parseJSON("{\"exp\":30}"));
    // The statistics 103 to 115 all differ, so a kind that read its neighbour's field would fail.
    // Aids 3 and 4 share 201 because they count the same statistic.
    const struct {
        int32_t aid;
        int32_t progress;
    } cases[] = {
        {1, 2},                                              // player level of 30 exp
        {3, 201},  {4, 201},  {5, 202},  {6, 203},  {7, 0},  // destruction by building type
        {13, 103}, {14, 104}, {15, 105}, {16, 106}, {17, 107}, {18, 108}, {19, 109}, {20, 110},
        {21, 111}, {22, 112}, {23, 113}, {24, 114}, {25, 115}, {8, 0},  // highest gold storage: none shown yet
        {40, 0},                                                        // unknown kind
    };
    for (const auto& c : cases) {
        // EXPECT lets the loop continue, so the aid in the message is what tells which row failed.
        EXPECT_EQ(achievements()->getCurCount(c.aid), c.progress) << "aid " << c.aid;
    }
}

TEST_F(QvAchievementInfoTest, BuildingLevelIsTheHighestOfItsTypeInTheShownBase) {
    const int refused = gameData()->updateAllBuildingFromJSON(
        parseJSON(R"([{"bid": 1, "btype": 30, "blevel": 2, "pos_x": 4, "pos_y": 4, "destroy": 0},
                      {"bid": 2, "btype": 30, "blevel": 3, "pos_x": 8, "pos_y": 4, "destroy": 0},
                      {"bid": 3, "btype": 10, "blevel": 5, "pos_x": 12, "pos_y": 4, "destroy": 0}])"),
        true);
    // The levels below mean nothing unless all three buildings were accepted, so a refusal stops
    // the test.
    ASSERT_EQ(refused, 0);
    // Type 30 stands at levels 2 and 3, which gives 3. Adding the levels, or taking the highest of
    // any type, would give 5 instead.
    EXPECT_EQ(achievements()->getCurCount(8), 3);
}

TEST_F(QvAchievementInfoTest, CompletionIsAnnouncedOnlyWhenItTurnsComplete) {
    CompleteRecorder recorder;
    // Aid 2 at level 1 needs 20 wins and aid 15 at level 0 needs far fewer, so 5 wins leave the
    // first incomplete and the second complete.
    applyLevels("[{\"aid\":2,\"alevel\":1},{\"aid\":15,\"alevel\":0}]");
    applyRecord("{\"win_multi\":5}");

    // First checks only record the state, complete or not.
    gameData()->checkAchievementComplete(2);
    gameData()->checkAchievementComplete(15);
    EXPECT_TRUE(achievements()->isComplete(15));
    EXPECT_TRUE(recorder.posted.empty());

    applyRecord("{\"win_multi\":20}");
    gameData()->checkAchievementComplete(2);
    gameData()->checkAchievementComplete(15);
    // Reaching the target exactly (20 of 20) is enough. The posted level is the target level 2,
    // not the stored level 1. Aid 15 was complete at its first check, so it posts nothing here.
    EXPECT_EQ(recorder.posted, (std::vector<std::pair<int32_t, int32_t>>{{2, 2}}));

    // Still complete: no second popup until it was incomplete in between.
    gameData()->checkAchievementComplete(2);
    applyRecord("{\"win_multi\":19}");
    // This check has to see the 19 wins. Completion is noticed only when checked, so without it
    // the step to 25 would look like "still complete" and post nothing.
    gameData()->checkAchievementComplete(2);
    EXPECT_EQ(recorder.posted.size(), 1u);
    applyRecord("{\"win_multi\":25}");
    gameData()->checkAchievementComplete(2);
    EXPECT_EQ(recorder.posted.size(), 2u);

    // An id never checked before: the first check is silent again.
    gameData()->checkAchievementComplete(16);
    EXPECT_EQ(recorder.posted.size(), 2u);
}

}  // namespace
