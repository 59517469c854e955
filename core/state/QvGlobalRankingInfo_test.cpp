/*
 * Checks the ranking pages through the player state, the way they arrive in use: a page goes in
 * through the game data and the rows and own places are read back from the ranking it holds. Pages
 * come either from a JSON fixture, for realistic content, or from userPage, for ranges and crown
 * values that are easier to generate. Rows pile up from page to page within a test, so a test that
 * needs an empty list has to clear it first.
 */
#include "core/state/QvGlobalRankingInfo.h"

#include "core/QvCoreNotifications.h"
#include "core/testing/QvClientTestSupport.h"
#include "core/testing/QvJSONFixture.h"

namespace {

using qvtest::parseJSON;

class QvGlobalRankingInfoTest : public qvtest::RegistryTest {
protected:
    QvGlobalRankingInfoTest() : fixture(qvtest::loadFixture("ranking.json")) {}

    QvGlobalRankingInfo* ranking() { return gameData()->getGlobalRankingInfo(); }
    // The map iterates by ascending position, so the ranks come out in list order and can be
    // compared with a plain vector.
    std::vector<int32_t> userRanks() {
        std::vector<int32_t> ranks;
        for (const auto& entry : ranking()->getUserRankingInfoMap()) {
            ranks.push_back(entry.second.rank);
        }
        return ranks;
    }
    std::vector<int32_t> userPositions() {
        std::vector<int32_t> positions;
        for (const auto& entry : ranking()->getUserRankingInfoMap()) {
            positions.push_back(entry.first);
        }
        return positions;
    }
    // A page of `length` rows, uids from 1000, crowns falling by 10 from `topCrown`.
    static std::string userPage(int begin, int count, int length, int topCrown) {
        // Rows carry just the four required members. The announced count and the real array length
        // are separate parameters, so pages can be built in which the two disagree.
        std::string rows;
        for (int i = 0; i < length; ++i) {
            rows += (i ? "," : "") + std::string("{\"uid\":") + std::to_string(1000 + i) +
                    ",\"prev_rank\":0,\"exp\":1,\"crown\":" + std::to_string(topCrown - 10 * i) + "}";
        }
        return "{\"index\":{\"begin\":" + std::to_string(begin) + ",\"count\":" + std::to_string(count) +
               "},\"user_rank\":[" + rows + "]}";
    }

    rapidjson::Document fixture;
};

TEST_F(QvGlobalRankingInfoTest, UserPagesAddUpAndEqualCrownsSharePlaces) {
    // The uid has to be known before the page is loaded, since the loader compares it with the
    // rows to find the player's own place.
    gameData()->updateUserInfoFromJSON(parseJSON("{\"uid\":4242}"));
    gameData()->updateUserGlobalRankingInfoFromJson(fixture["user_first_page"]);

    EXPECT_EQ(ranking()->getTotalUserCnt(), 500);                    // 12345, at most 500 shown
    EXPECT_EQ(userPositions(), (std::vector<int32_t>{0, 1, 2, 3}));  // the fifth row is past the page
    EXPECT_EQ(userRanks(), (std::vector<int32_t>{1, 2, 2, 4}));
    EXPECT_EQ(ranking()->getMyRank(), 2);   // computed from the loaded rows
    // An index of 6 means the server sent rank 7; the rank above became 2 from the loaded rows,
    // while the index was left alone.
    EXPECT_EQ(ranking()->getMyIndex(), 6);  // as the server gave it
    EXPECT_EQ(ranking()->getMyPrevRank(), 9);
    const QvGlobalRankingInfo::stUserRankingInfo& top = ranking()->getUserRankingInfoMap().at(0);
    EXPECT_EQ(top.uid, 1);
    EXPECT_EQ(top.nick, "Ann");
    EXPECT_EQ(top.exp, 900);
    EXPECT_EQ(top.clan_mark, 3);
    EXPECT_EQ(top.clan_name, "Tide");
    EXPECT_EQ(ranking()->getUserRankingInfoMap().at(3).clan_mark, 0);  // a string is no integer

    // The next page: a row lacking a required member is skipped; all rows are ranked again.
    gameData()->updateUserGlobalRankingInfoFromJson(fixture["user_second_page"]);
    EXPECT_EQ(ranking()->getTotalUserCnt(), 120);
    EXPECT_EQ(userPositions(), (std::vector<int32_t>{0, 1, 2, 3, 4, 6}));
    // Position 4 opens the second page with as many crowns as position 3, so it shares place 4
    // across the page boundary. Position 5 was skipped and is not closed up, so position 6 takes
    // place 7.
    EXPECT_EQ(userRanks(), (std::vector<int32_t>{1, 2, 2, 4, 4, 7}));
    EXPECT_EQ(ranking()->getMyRank(), 2);

    // Drops the rows alone: the own rank and the total stay until another page changes them.
    gameData()->clearUserGlobalRankingInfo();
    EXPECT_TRUE(ranking()->getUserRankingInfoMap().empty());
    EXPECT_EQ(ranking()->getMyRank(), 2);
    EXPECT_EQ(ranking()->getTotalUserCnt(), 120);
}

TEST_F(QvGlobalRankingInfoTest, PageRowsAreBoundByTheirCountAndTheArray) {
    // The rows kept are the smaller of count and length, starting at begin: 50 announced with 20
    // sent fills 50 to 69, and 20 announced with 25 sent fills 480 to 499. A negative begin or
    // count refuses the whole page.
    const struct {
        int begin;
        int count;
        int length;
        int firstPosition;
        int lastPosition;  // -1: no rows
    } cases[] = {
        {50, 50, 20, 50, 69},     // a short last page
        {480, 20, 25, 480, 499},  // an array longer than its page
        {0, 1, 1, 0, 0},         {10, 0, 5, 0, -1},  {10, 5, 0, 0, -1},
        {-5, 10, 10, 0, -1},     {10, -1, 3, 0, -1}, {2147483600, 100, 100, 0, -1},  // places past the 32-bit range
    };
    for (const auto& c : cases) {
        // Without this, rows from the case before would remain and the first and last positions
        // would be wrong.
        gameData()->clearUserGlobalRankingInfo();
        gameData()->updateUserGlobalRankingInfoFromJson(parseJSON(userPage(c.begin, c.count, c.length, 5000)));
        const QvGlobalRankingInfo::UserRankingMap& rows = ranking()->getUserRankingInfoMap();
        SCOPED_TRACE("begin " + std::to_string(c.begin) + " count " + std::to_string(c.count));
        if (c.lastPosition < 0) {
            EXPECT_TRUE(rows.empty());
            continue;
        }
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.begin()->first, c.firstPosition);
        EXPECT_EQ(rows.rbegin()->first, c.lastPosition);
        // First, last and size together prove that there are no gaps between the positions.
        EXPECT_EQ(rows.size(), static_cast<size_t>(c.lastPosition - c.firstPosition + 1));
        // Ties position to element: the row at 69 in the first case must be the twentieth sent,
        // uid 1019.
        EXPECT_EQ(rows.rbegin()->second.uid, 1000 + c.lastPosition - c.firstPosition);
        EXPECT_EQ(rows.rbegin()->second.rank, c.lastPosition + 1);  // falling crowns: own places
    }
}

// The first row has the largest 32-bit value, the same number the ranking starts its comparison
// from, so it must be placed for being first and not for having fewer crowns.
TEST_F(QvGlobalRankingInfoTest, FirstRowTakesTheFirstPlaceWhateverItsCrowns) {
    gameData()->updateUserGlobalRankingInfoFromJson(parseJSON(userPage(0, 2, 2, 2147483647)));
    EXPECT_EQ(userRanks(), (std::vector<int32_t>{1, 2}));
}

TEST_F(QvGlobalRankingInfoTest, ClanPageRanksClansAndUpdatesTheOwnClan) {
    // Listens for the clan notification alone; the page must post it exactly once, however many
    // clan rows it carries.
    qvtest::NotificationRecorder recorder({QvCoreNotifications::kOnUpdateEgoClanInfo});
    gameData()->updateClanGlobalRankingInfoFromJson(fixture["clan_page"]);
    EXPECT_EQ(recorder.posted.size(), 1u);
    EXPECT_EQ(gameData()->getClanInfo()->getEgoClanData()->getMark(), 8);
    EXPECT_EQ(gameData()->getClanInfo()->getEgoClanData()->getName(), "Tide");

    EXPECT_EQ(ranking()->getMyClanRank(), 3);
    EXPECT_EQ(ranking()->getMyClanIndex(), 2);
    EXPECT_EQ(ranking()->getMyClanPrevRank(), 5);
    EXPECT_EQ(ranking()->getTotalClanCnt(), 40);
    EXPECT_EQ(ranking()->getNextTournamentTime(), 1700086400u);

    // A reference to the live map, not a copy, which is why the check after clearing below sees it
    // empty.
    const QvGlobalRankingInfo::ClanRankingMap& rows = ranking()->getClanRankingInfoMap();
    ASSERT_EQ(rows.size(), 2u);  // 4000.5 is no integer; the fourth row is past the page
    EXPECT_EQ(rows.at(0).rank, 1);
    // Both clans have equal crowns, so the second shares place 1 instead of taking 2.
    EXPECT_EQ(rows.at(1).rank, 1);
    EXPECT_EQ(rows.at(0).member_cnt, 30);
    EXPECT_EQ(rows.at(0).clan_mark, 8);
    EXPECT_EQ(rows.at(1).clan_name, "");
    EXPECT_EQ(rows.at(1).clan_id, 78);

    gameData()->clearClanGlobalRankingInfo();
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(ranking()->getMyClanRank(), 3);
}

}  // namespace
