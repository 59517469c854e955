/*
 * Checks that clearing the player state forgets an account, and that the state owns its
 * social-friend object. The first test fills the state from fixtures with friends, clan, notice,
 * statistics, achievements and ranking, clears it, and reads those parts back expecting empty
 * values. The friend object's pointer is taken before the clear and compared after it, so that
 * object must be emptied in place, not replaced. The second test swaps the object for another one,
 * for itself and for null.
 */
#include "core/state/QvGameData.h"

#include "core/testing/QvClientTestSupport.h"
#include "core/testing/QvJSONFixture.h"

namespace {

using qvtest::parseJSON;

class QvGameDataRecordsTest : public qvtest::RegistryTest {};

TEST_F(QvGameDataRecordsTest, SwitchingAccountsForgetsThePreviousOne) {
    rapidjson::Document clan = qvtest::loadFixture("clan.json");
    rapidjson::Document social = qvtest::loadFixture("social.json");
    rapidjson::Document ranking = qvtest::loadFixture("ranking.json");
    QvGameData* data = gameData();
    QvSocialFriendInfo* friends = data->getSocialFriendInfo();
    data->updateUserInfoFromJSON(parseJSON("{\"uid\":4242,\"crown\":50}"));
    ASSERT_TRUE(friends->LoadUserInfoFromJson(social["user"]));
    friends->LoadQuillFriendsInfoFromJson(social["friends"]);
    friends->LoadQuillFriendsInfo(social["server_friends"]);
    friends->LoadSocialInfoFromJson(social["social"]);
    friends->setLastGiveGemCheckTime(5);
    friends->setLastQuillMailBoxTime(6);
    data->updateClanInfoFromJSON(clan["member"]);
    data->updateClanBoardFromJSON(clan["board"]);
    data->updateNoticeInfoFromJSON(clan["notice"]);
    data->updateRecordInfoFromJSON(parseJSON("{\"win_multi\":5}"));
    data->getAchievementInfo()->loadFromJSON(parseJSON("{\"aid\":2,\"alevel\":1}"));
    data->updateUserGlobalRankingInfoFromJson(ranking["user_first_page"]);
    // Shows that the fixtures really filled the object. Without a non-zero value here, the zero
    // checks after the clear would pass even if nothing had been loaded.
    ASSERT_EQ(friends->getFriendRank(), 2);

    data->clearData();

    // The platform side: nothing of the previous account is left, picture,
    // friend rank and ranking included.
    EXPECT_EQ(data->getSocialFriendInfo(), friends);
    EXPECT_EQ(friends->getQuillID(), "");
    EXPECT_EQ(friends->getQuillNickName(), "");
    EXPECT_EQ(friends->getProfileImageUrl(), "");
    EXPECT_EQ(friends->getFriendRank(), 0);
    EXPECT_TRUE(friends->getFriendRanking().empty());
    EXPECT_TRUE(friends->getQuillFriendMap().empty());
    EXPECT_TRUE(friends->getQuillAppFriendMap().empty());
    EXPECT_TRUE(friends->getInviteList().empty());
    EXPECT_TRUE(friends->getInviteListEx().empty());
    EXPECT_TRUE(friends->getFriendGameInfoMap().empty());
    EXPECT_TRUE(friends->getGiftList().empty());
    EXPECT_TRUE(friends->getTroopGiftList().empty());
    EXPECT_EQ(friends->getInboxSize(), 0);
    EXPECT_EQ(friends->getLimitGiftGem(), 0);
    EXPECT_EQ(friends->getLastGiveGemCheckTime(), 0);
    EXPECT_EQ(friends->getLastQuillMailBoxTime(), 0);
    std::string quillID;
    EXPECT_FALSE(friends->getQuillIDFromUID(501, quillID));
    // The friend list is loaded again and then combined with the cache, so that anything the clear
    // had left in the cache could show up in the next check.
    friends->LoadQuillFriendsInfoFromJson(social["friends"]);
    friends->LoadQuillFriendsInfoFromCache();
    EXPECT_FALSE(friends->canGiveGiftGem("q-a"));  // the cache went too

    // The clan, its board, the notice, statistics, achievements and the
    // player's world rank belong to the account as well.
    QvClanInfo* clanInfo = data->getClanInfo();
    EXPECT_EQ(clanInfo->getEgoJoinState(), QvClanInfo::kNotJoined);
    EXPECT_EQ(clanInfo->getEgoClanID(), 0);
    EXPECT_TRUE(clanInfo->getEgoClanData()->empty());
    EXPECT_TRUE(clanInfo->getBoardData().empty());
    EXPECT_EQ(data->getNoticeInfo()->getClanTournament_Notice(), 0);
    EXPECT_EQ(data->getRecordInfo()->getAttackWin(), 0);
    EXPECT_TRUE(data->getAchievementInfo()->getAchievementMap().empty());
    EXPECT_EQ(data->getGlobalRankingInfo()->getMyRank(), 0);
    EXPECT_TRUE(data->getGlobalRankingInfo()->getUserRankingInfoMap().empty());

    // A new clan's board starts empty instead of merging into the old one.
    data->updateClanInfoFromJSON(clan["member"]);
    data->updateClanBoardFromJSON(clan["board_update"]);
    // Two entries come from the update alone; entries left from the first board would raise the
    // count.
    EXPECT_EQ(clanInfo->getBoardData().size(), 2u);
}

TEST_F(QvGameDataRecordsTest, SocialFriendObjectIsOwnedAndReplaceable) {
    // Ownership passes to the player state with the next call, so the test does not delete this
    // object itself.
    QvSocialFriendInfo* replacement = new QvSocialFriendInfo();
    gameData()->setSocialFriendInfo(replacement);  // the first one is deleted
    EXPECT_EQ(gameData()->getSocialFriendInfo(), replacement);
    // If the setter freed its current object without comparing first, the stored pointer would
    // dangle and the nullptr call below would free it a second time.
    gameData()->setSocialFriendInfo(replacement);  // the same object stays
    EXPECT_EQ(gameData()->getSocialFriendInfo(), replacement);
    // Null gives up the replacement, so the pointer must not be used after this.
    gameData()->setSocialFriendInfo(nullptr);
    gameData()->clearData();  // without one
    EXPECT_EQ(gameData()->getSocialFriendInfo(), nullptr);
}

}  // namespace
