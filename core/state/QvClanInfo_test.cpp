/*
 * Drives the clan state through the player's game data with objects from a JSON fixture, and
 * checks both the resulting state and the exact notifications. The helpers record what a single
 * update posts, so a test can compare the list including its order. Later steps in a test build on
 * the state left by earlier ones, so their order matters. The last test covers the clan tournament
 * values of the notice info.
 */
#include "core/state/QvClanInfo.h"

#include "core/QvCoreNotifications.h"
#include "core/state/QvNoticeInfo.h"
#include "core/testing/QvClientTestSupport.h"
#include "core/testing/QvJSONFixture.h"

namespace {

using qvtest::NotificationRecorder;

// The names the recorder is given to listen for; a clan notification missing from this list would
// go unnoticed by the tests that expect an exact or empty list.
const std::vector<std::string> kClanNotifications = {
    QvCoreNotifications::kOnUpdateEgoClanInfo,
    QvCoreNotifications::kOnChange_ClanInfo,
    QvCoreNotifications::kOnChange_ClanLastRequestTroopTime,
    QvCoreNotifications::kOnChange_EgoClanMark,
    QvCoreNotifications::kOnChangeClanBoard,
    QvCoreNotifications::kOnRefreshClanBoardUnreadCount,
};

class QvClanInfoTest : public qvtest::RegistryTest {
protected:
    QvClanInfoTest() : fixture(qvtest::loadFixture("clan.json")) {}

    // Asked for anew on each call, so the tests see the current record even after setClanInfo.
    QvClanInfo* clan() { return gameData()->getClanInfo(); }
    // Applies a "clan" object of the fixture and returns what it posted.
    std::vector<std::string> applyClan(const char* name) {
        // Created before the update and local to the call, so the result holds the notices of this
        // one update and none from earlier steps.
        NotificationRecorder recorder(kClanNotifications);
        gameData()->updateClanInfoFromJSON(fixture[name]);
        // Clan notifications carry no payload; this is checked on each update made through the
        // helper.
        EXPECT_TRUE(recorder.withPayload.empty());
        return recorder.posted;
    }
    // The same as applyClan, for the board array; the posted list comes back empty when the newest
    // serial did not move.
    std::vector<std::string> mergeBoard(const char* name) {
        NotificationRecorder recorder(kClanNotifications);
        gameData()->updateClanBoardFromJSON(fixture[name]);
        EXPECT_TRUE(recorder.withPayload.empty());
        return recorder.posted;
    }

    rapidjson::Document fixture;
};

TEST_F(QvClanInfoTest, MemberLoadsItsClanAndPostsWhatChanged) {
    // The clan data's notice comes first because it is posted while the data loads; the other
    // three follow from comparing before and after. Here the state goes from 0 to 3 and the mark
    // from -1 to 5.
    EXPECT_EQ(applyClan("member"), (std::vector<std::string>{QvCoreNotifications::kOnUpdateEgoClanInfo,
                                                             QvCoreNotifications::kOnChange_ClanInfo,
                                                             QvCoreNotifications::kOnChange_ClanLastRequestTroopTime,
                                                             QvCoreNotifications::kOnChange_EgoClanMark}));
    EXPECT_EQ(clan()->getEgoClanID(), 77);
    EXPECT_EQ(clan()->getEgoJoinState(), QvClanInfo::kMember);
    EXPECT_EQ(clan()->getEgoGrade(), EClanGrade::Chief);
    EXPECT_EQ(clan()->getLastRequestTroopTime(), 1700000000);

    QvClanData* data = clan()->getEgoClanData();
    EXPECT_FALSE(data->empty());
    EXPECT_EQ(data->getName(), "Tide");
    EXPECT_EQ(data->getMark(), 5);
    EXPECT_EQ(data->getCrown(), 1200);  // any number, read as an int
    EXPECT_EQ(data->getJoinMethod(), EClanJoinMethod::ByRequest);
    EXPECT_EQ(data->getJoinCrownLimit(), 400);
    // An ASSERT, since the next line indexes the list and must not run on an empty one.
    ASSERT_EQ(data->getMemberList().size(), 2u);  // the element that is no object is skipped
    const QvClanData::ClanMember& ann = data->getMemberList()[0];
    EXPECT_EQ(ann.nick, "Ann");
    EXPECT_EQ(ann.exp, 300);
    EXPECT_EQ(ann.donationCount, 9);
    EXPECT_EQ(ann.crown, 800);
    EXPECT_EQ(data->getMaxTroopAllied(11), 20);
    EXPECT_EQ(data->getMaxTroopAllied(12), 0);  // 15.5 is no integer
    // An unknown uid also gives 0, the same answer as for member 12, whose capacity was not read.
    EXPECT_EQ(data->getMaxTroopAllied(99), 0);
    EXPECT_TRUE(clan()->getTargetClanData()->empty());

    // The same object again: only the clan data's own notice.
    EXPECT_EQ(applyClan("member"), std::vector<std::string>{QvCoreNotifications::kOnUpdateEgoClanInfo});

    // A new mark with a member list that is no array: the members stay.
    EXPECT_EQ(applyClan("new_mark_without_members"),
              (std::vector<std::string>{QvCoreNotifications::kOnUpdateEgoClanInfo,
                                        QvCoreNotifications::kOnChange_EgoClanMark}));
    // Only the mark moved, from 5 to 6. The name and members checked next show that a partial
    // object merges into the clan.
    EXPECT_EQ(data->getMark(), 6);
    EXPECT_EQ(data->getMemberList().size(), 2u);
    EXPECT_EQ(data->getName(), "Tide");

    // Values that are no objects change nothing.
    NotificationRecorder recorder(kClanNotifications);
    // The board fixture is an array, which both loaders refuse before touching a field or posting.
    gameData()->updateClanInfoFromJSON(fixture["board"]);
    gameData()->updateEgoClanDataFromJSON(fixture["board"]);
    EXPECT_TRUE(recorder.posted.empty());
    EXPECT_EQ(clan()->getEgoClanID(), 77);
}

TEST_F(QvClanInfoTest, LeavingEmptiesBothClansAndTheBoard) {
    applyClan("member");
    gameData()->updateClanBoardFromJSON(fixture["board"]);
    // Makes sure there is a board to empty; otherwise the checks after leaving would prove
    // nothing.
    ASSERT_FALSE(clan()->getBoardData().empty());

    // The mark falls from 5 to -1 when the own clan is cleared, hence the second notice. No clan
    // data notice appears, because state 0 never loads clan data.
    EXPECT_EQ(applyClan("leave"), (std::vector<std::string>{QvCoreNotifications::kOnChange_ClanInfo,
                                                            QvCoreNotifications::kOnChange_EgoClanMark}));
    EXPECT_EQ(clan()->getEgoJoinState(), QvClanInfo::kNotJoined);
    EXPECT_EQ(clan()->getEgoClanID(), 0);  // even though the object named one
    EXPECT_EQ(clan()->getEgoGrade(), -1);  // likewise
    EXPECT_TRUE(clan()->getEgoClanData()->empty());
    EXPECT_EQ(clan()->getEgoClanData()->getMark(), -1);
    EXPECT_TRUE(clan()->getEgoClanData()->getMemberList().empty());
    EXPECT_TRUE(clan()->getBoardData().empty());
    EXPECT_EQ(clan()->getLastMessage(), nullptr);
    EXPECT_EQ(clan()->getLastBoardSN(), 0);
}

TEST_F(QvClanInfoTest, RequestOrInvitationLoadsTheTargetClan) {
    // The target clan is filled by a direct call to its loader, which posts nothing, so only the
    // change of join state from 0 to 1 is heard.
    EXPECT_EQ(applyClan("requested"), std::vector<std::string>{QvCoreNotifications::kOnChange_ClanInfo});
    EXPECT_EQ(clan()->getEgoJoinState(), QvClanInfo::kJoinRequested);
    EXPECT_EQ(clan()->getTargetClanData()->getUID(), 90);
    EXPECT_EQ(clan()->getTargetClanData()->getName(), "Reef");
    // A request must not leak into the own clan, which stays empty until the player is a member.
    EXPECT_TRUE(clan()->getEgoClanData()->empty());
}

TEST_F(QvClanInfoTest, BoardMergesBySerialAndMarksFinishedRequestsDone) {
    EXPECT_EQ(mergeBoard("board"), (std::vector<std::string>{QvCoreNotifications::kOnChangeClanBoard,
                                                             QvCoreNotifications::kOnRefreshClanBoardUnreadCount}));
    // A reference to the live board, so the checks after the second merge see its result without
    // fetching it again.
    const QvClanInfo::BoardMap& board = clan()->getBoardData();
    ASSERT_EQ(board.size(), 3u);  // 38, 40, 41: the message without a serial is dropped
    EXPECT_EQ(clan()->getLastBoardSN(), 41);
    EXPECT_EQ(board.at(38).getNickName(), "Ann");
    EXPECT_EQ(board.at(38).getWriteTime(), 1700000100u);
    EXPECT_EQ(board.at(38).getGrade(), EClanGrade::Chief);
    EXPECT_EQ(board.at(40).getType(), EClanMessageType::TroopRequest);
    EXPECT_EQ(clan()->getUnDoneMessageCount(), 3);
    EXPECT_EQ(clan()->getMessageCountFromSN(0), 3);
    // The given serial is not counted itself: above 38 there are 40 and 41, above 41 nothing.
    EXPECT_EQ(clan()->getMessageCountFromSN(38), 2);
    EXPECT_EQ(clan()->getMessageCountFromSN(41), 0);

    // 41 is replaced; 42 finishes the request 40.
    EXPECT_EQ(mergeBoard("board_update"),
              (std::vector<std::string>{QvCoreNotifications::kOnChangeClanBoard,
                                        QvCoreNotifications::kOnRefreshClanBoardUnreadCount}));
    // Three messages plus the new 42; the replaced 41 does not add to the size.
    EXPECT_EQ(board.size(), 4u);
    EXPECT_EQ(board.at(41).getMessage(), "fixed");
    // Done through 42, whose message id names 40.
    EXPECT_TRUE(board.at(40).getDone());
    EXPECT_TRUE(board.at(42).getDone());
    EXPECT_EQ(board.at(42).getTargetNickName(), "Bo");
    EXPECT_EQ(clan()->getUnDoneMessageCount(), 2);  // 38 and 41
    EXPECT_EQ(clan()->getLastMessage()->getSN(), 42);

    // Only messages already on the board: the newest sn stays, nothing is posted.
    EXPECT_TRUE(mergeBoard("board_update").empty());
    EXPECT_TRUE(mergeBoard("member").empty());  // no array
    EXPECT_EQ(board.size(), 4u);
    EXPECT_EQ(clan()->getUnDoneMessageCount(), 2);
}

TEST_F(QvClanInfoTest, RecordCopiesKeepTheirOwnBoard) {
    applyClan("member");
    gameData()->updateClanBoardFromJSON(fixture["board"]);
    // Copied by value, so the later merge of 42 reaches the live board only and the copy stays at
    // three messages.
    QvClanInfo copy = *clan();
    gameData()->updateClanBoardFromJSON(fixture["board_update"]);
    EXPECT_EQ(copy.getBoardData().size(), 3u);
    EXPECT_EQ(copy.getEgoClanData()->getName(), "Tide");

    // Puts the copy back over a live record that already holds 42, so the newest serial drops from
    // 42 to 41.
    gameData()->setClanInfo(copy);
    EXPECT_EQ(clan()->getBoardData().size(), 3u);
    EXPECT_EQ(clan()->getLastBoardSN(), 41);
}

TEST_F(QvClanInfoTest, TournamentNoticeIsTakenFromTheNoticeArray) {
    // The pointer is fetched once and read after each update, so those updates have to change the
    // same notice object.
    QvNoticeInfo* notice = gameData()->getNoticeInfo();
    gameData()->updateNoticeInfoFromJSON(fixture["notice"]);
    EXPECT_EQ(notice->getClanTournament_Notice(), 1);
    EXPECT_EQ(notice->getClanTournament_Rank(), 3);
    EXPECT_EQ(notice->getClanTournament_Prize(), 500);

    // Values of another type keep the old ones; nothing is cleared first.
    gameData()->updateNoticeInfoFromJSON(fixture["notice_broken"]);
    gameData()->updateNoticeInfoFromJSON(fixture["member"]);
    EXPECT_EQ(notice->getClanTournament_Notice(), 1);
    EXPECT_EQ(notice->getClanTournament_Rank(), 3);
    EXPECT_EQ(notice->getClanTournament_Prize(), 500);

    // Only this explicit clear brings the three values back to 0; the updates before it left them
    // alone.
    gameData()->clearNoticeInfo();
    EXPECT_EQ(notice->getClanTournament_Notice(), 0);
    EXPECT_EQ(notice->getClanTournament_Rank(), 0);
    EXPECT_EQ(notice->getClanTournament_Prize(), 0);
}

}  // namespace
