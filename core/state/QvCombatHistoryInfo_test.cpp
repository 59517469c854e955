/*
 * Checks the battle log and the list of recent defences, both loaded through the player's game
 * data. The two are tested together because the log decides which defences count as unread.
 * Records come from a JSON fixture, or from a generated run of ids where only the ids matter.
 */
#include "core/state/QvCombatHistoryInfo.h"

#include "core/QvCoreNotifications.h"
#include "core/state/QvSimpleDefenseInfo.h"
#include "core/testing/QvClientTestSupport.h"
#include "core/testing/QvJSONFixture.h"

namespace {

using qvtest::NotificationRecorder;
using qvtest::parseJSON;

class QvCombatHistoryInfoTest : public qvtest::RegistryTest {
protected:
    QvCombatHistoryInfoTest() : fixture(qvtest::loadFixture("combat_history.json")) {}

    QvCombatHistoryInfo* history() { return gameData()->getCombatHistoryInfo(); }
    QvSimpleDefenseInfo* defences() { return gameData()->getSimpleDefenseInfo(); }
    // A log of the battles first..last.
    void loadBattles(int first, int last) {
        // Builds a minimal array by hand: loadBattles(100, 102) gives three objects holding just
        // the cids 100, 101 and 102. The comma goes before each object but the first.
        std::string text = "[";
        for (int cid = first; cid <= last; ++cid) {
            text += (cid == first ? "" : ",") + std::string("{\"cid\":") + std::to_string(cid) + "}";
        }
        gameData()->updateCombatHistoryFromJSON(parseJSON(text + "]"));
    }

    rapidjson::Document fixture;
};

TEST_F(QvCombatHistoryInfoTest, HistoryKeepsTheFirstRecordOfEachCid) {
    gameData()->updateCombatHistoryFromJSON(fixture["history"]);
    const QvCombatHistoryInfo::RecordMap& records = history()->getRecordMap();
    // An ASSERT, because the lookups with at() below throw for a missing cid.
    ASSERT_EQ(records.size(), 3u);  // 103, 104, 105; those without an integer cid are dropped
    EXPECT_FALSE(history()->isExistCID(106));

    const QvCombatHistoryInfo::stCombatRecord& full = records.at(105);
    EXPECT_EQ(full.start_time, 1700000000u);
    EXPECT_EQ(full.attacker_uid, 7);
    EXPECT_EQ(full.attacker_nick, "Cy");
    EXPECT_EQ(full.defender_nick, "Ann");
    EXPECT_EQ(full.defender_crown, 1250);
    EXPECT_EQ(full.steal_gold, 1200);
    EXPECT_EQ(full.steal_mana, 800);
    EXPECT_EQ(full.result_star, 2);
    // Negative differences must survive the load: this one is a loss of 14.
    EXPECT_EQ(full.crown_diff_defender, -14);
    EXPECT_EQ(full.reward_gem, 3);
    EXPECT_EQ(full.message, "gg");
    EXPECT_EQ(full.revenge, 1);
    EXPECT_EQ(full.replay_ver, 6);
    EXPECT_EQ(full.attacker_clan_mark, 4);
    EXPECT_EQ(full.defender_clan_mark, -1);  // missing: the default
    EXPECT_EQ(full.attacker_clan_name, "Reef");
    ASSERT_EQ(full.expend_army.size(), 2u);
    EXPECT_EQ(full.expend_army[0].ttype, 1);
    EXPECT_EQ(full.expend_army[0].tlevel, 2);
    EXPECT_EQ(full.expend_army[0].cnt, 30);
    EXPECT_EQ(full.expend_army[1].ttype, 4);
    // An army entry without a usable count is still listed, with the default 0.
    EXPECT_EQ(full.expend_army[1].cnt, 0);

    // Members of another type keep their defaults.
    const QvCombatHistoryInfo::stCombatRecord& sparse = records.at(103);
    EXPECT_EQ(sparse.start_time, 0u);
    EXPECT_EQ(sparse.steal_gold, 0);
    EXPECT_EQ(sparse.attacker_nick, "");
    EXPECT_TRUE(records.at(104).expend_army.empty());

    // Flags: an integer above 0.
    EXPECT_FALSE(full.mock_combat);
    EXPECT_TRUE(full.replay);
    EXPECT_TRUE(full.expend_army_allied);
    EXPECT_FALSE(sparse.mock_combat);  // -1
    EXPECT_FALSE(sparse.replay);
    EXPECT_TRUE(records.at(104).mock_combat);  // 2
    EXPECT_TRUE(records.at(104).replay);
    EXPECT_FALSE(records.at(104).expend_army_allied);
}

TEST_F(QvCombatHistoryInfoTest, HistoryIsReplacedOnlyByAnArray) {
    gameData()->updateCombatHistoryFromJSON(fixture["history"]);
    // The whole fixture document serves as a value of the wrong type; the three records must
    // outlast it.
    gameData()->updateCombatHistoryFromJSON(fixture);  // an object
    EXPECT_EQ(history()->getRecordMap().size(), 3u);
    gameData()->updateCombatHistoryFromJSON(parseJSON("[]"));
    EXPECT_TRUE(history()->getRecordMap().empty());
    EXPECT_EQ(history()->getLastCID(), 0);
    EXPECT_EQ(history()->getFirstCID(), 0);
    // On an empty log even n = 0 has no record to name, so the answer is 0, as for the first and
    // last id.
    EXPECT_EQ(history()->getLastNthID(0), 0);
}

TEST_F(QvCombatHistoryInfoTest, NthNewestCid) {
    gameData()->updateCombatHistoryFromJSON(fixture["history"]);
    EXPECT_EQ(history()->getLastCID(), 105);
    EXPECT_EQ(history()->getFirstCID(), 103);
    const struct {
        int n;
        // With three records, n = 2 is the last that counts down normally; 3 and 50 run past the
        // end and stop at the oldest, and -1 counts as 0.
        int32_t cid;
    } cases[] = {{0, 105}, {1, 104}, {2, 103}, {3, 103}, {50, 103}, {-1, 105}};
    for (const auto& c : cases) {
        EXPECT_EQ(history()->getLastNthID(c.n), c.cid) << "n " << c.n;
    }
}

TEST_F(QvCombatHistoryInfoTest, DefencesNewerThanTheLogAreUnread) {
    // The newest id in the log is now 120, which splits the fixture's defences: 121 and 125 are
    // newer, 118 is not.
    loadBattles(100, 120);
    NotificationRecorder recorder({QvCoreNotifications::kOnChangedCombatRecordUnreadCount});
    gameData()->updateSimpleDefenseInfo(fixture["defences"]);
    // One notice for the whole update, not one for each defence.
    EXPECT_EQ(recorder.posted.size(), 1u);
    const QvSimpleDefenseInfo::RecordMap& records = defences()->getRecordMap();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(defences()->getUnreadRecord(), 2);  // a repeated cid counts once
    const QvSimpleDefenseInfo::stSimpleCombatRecord& first = records.at(121);
    EXPECT_EQ(first.attacker_nick, "Cy");
    EXPECT_EQ(first.attacker_exp, 40);
    EXPECT_EQ(first.crown_diff_defender, -12);
    EXPECT_EQ(first.start_time, 1700000500u);
    EXPECT_EQ(records.count(125), 1u);

    // No array: everything read, the records stay, nothing posted.
    gameData()->updateSimpleDefenseInfo(fixture);
    // The count falls to 0 here without a notice, so the recorder still holds the single one from
    // the first update.
    EXPECT_EQ(defences()->getUnreadRecord(), 0);
    EXPECT_EQ(records.size(), 2u);
    EXPECT_EQ(recorder.posted.size(), 1u);

    // With an empty log every defence is new.
    gameData()->updateCombatHistoryFromJSON(parseJSON("[]"));
    gameData()->updateSimpleDefenseInfo(fixture["defences"]);
    // 118 now counts too, as there is no logged battle left for it to be older than.
    EXPECT_EQ(defences()->getUnreadRecord(), 3);
    EXPECT_EQ(records.at(118).attacker_nick, "old");
}

TEST_F(QvCombatHistoryInfoTest, ReadingAndClearingDefences) {
    // No battle log is loaded in this test, so all three defences start as unread.
    gameData()->updateSimpleDefenseInfo(fixture["defences"]);
    // Created after the load, so the notice of that load is not among those counted below.
    NotificationRecorder recorder({QvCoreNotifications::kOnChangedCombatRecordUnreadCount});
    gameData()->clearSimpleDefenseInfo();
    EXPECT_TRUE(defences()->getRecordMap().empty());
    EXPECT_EQ(defences()->getUnreadRecord(), 3);  // clearing keeps the count
    EXPECT_TRUE(recorder.posted.empty());
    // Resets the count and, unlike clearing the records, posts the change.
    gameData()->clearUnreadDefenseInfo();
    EXPECT_EQ(defences()->getUnreadRecord(), 0);
    EXPECT_EQ(recorder.posted.size(), 1u);
    EXPECT_TRUE(recorder.withPayload.empty());
}

}  // namespace
