/*
 * Drives the player's QvSocialFriendInfo with documents from one JSON fixture and checks the state
 * and the notifications after each step. Several tests go through a sequence in which later
 * expectations build on earlier loads, so the order of statements matters. The expected ids,
 * counts and times mirror the fixture and have to change together with it.
 */
#include "core/state/QvSocialFriendInfo.h"

#include "core/QvCoreNotifications.h"
#include "core/testing/QvClientTestSupport.h"
#include "core/testing/QvJSONFixture.h"

namespace {

using qvtest::NotificationRecorder;
using qvtest::parseJSON;

using IDList = QvSocialFriendInfo::IDList;

// GoogleTest constructs this class anew for each test, so the JSON is loaded again and no test
// sees a document another has used.
class QvSocialFriendInfoTest : public qvtest::RegistryTest {
protected:
    QvSocialFriendInfoTest() : fixture(qvtest::loadFixture("social.json")) {}

    QvSocialFriendInfo* social() { return gameData()->getSocialFriendInfo(); }
    // The player "q-me" with 50 crowns, the friend document and the server's friend data.
    void loadFriends() {
        // The order matters: the last call builds the ranking from the own id and crowns, and it
        // sets flags only on app friends the friend document has already created. A failed ASSERT
        // here leaves just this helper; the calling test runs on.
        ASSERT_TRUE(social()->LoadUserInfoFromJson(fixture["user"]));
        gameData()->updateUserInfoFromJSON(parseJSON("{\"crown\":50}"));
        social()->LoadQuillFriendsInfoFromJson(fixture["friends"]);
        social()->LoadQuillFriendsInfo(fixture["server_friends"]);
    }
    // The maps are sorted by key, so expected lists are written in id order, not in the order of
    // the document.
    template <class Map>
    static IDList keys(const Map& map) {
        IDList ids;
        for (const auto& entry : map) {
            ids.push_back(entry.first);
        }
        return ids;
    }

    rapidjson::Document fixture;
};

TEST_F(QvSocialFriendInfoTest, OwnPlatformAccount) {
    EXPECT_TRUE(social()->LoadUserInfoFromJson(fixture["user"]));
    EXPECT_EQ(social()->getQuillID(), "q-me");
    EXPECT_EQ(social()->getQuillNickName(), "Me");
    EXPECT_EQ(social()->getProfileImageUrl(), "http://img.example/me.png");

    // Each refused document must leave the account read above untouched, which the two checks
    // after the loop confirm.
    for (const rapidjson::Value& refused : fixture["user_refused"].GetArray()) {
        EXPECT_FALSE(social()->LoadUserInfoFromJson(refused));
    }
    EXPECT_EQ(social()->getQuillID(), "q-me");
    EXPECT_EQ(social()->getQuillNickName(), "Me");

    // A nickname of another type reads as empty; the picture stays.
    EXPECT_TRUE(social()->LoadUserInfoFromJson(parseJSON("{\"user_id\":\"q-2\",\"nickname\":7}")));
    EXPECT_EQ(social()->getQuillID(), "q-2");
    EXPECT_EQ(social()->getQuillNickName(), "");
    EXPECT_EQ(social()->getProfileImageUrl(), "http://img.example/me.png");
}

TEST_F(QvSocialFriendInfoTest, FriendDocumentRebuildsFriendsAndInvitationLists) {
    NotificationRecorder recorder({QvCoreNotifications::kOnQuillFriendsHasChanged});
    // The second pass shows that the lists are rebuilt and not appended to; otherwise the invite
    // list would hold "q-a" twice. Each pass posts once, hence the 2 below.
    for (int load = 0; load < 2; ++load) {
        social()->LoadQuillFriendsInfoFromJson(fixture["friends"]);
        EXPECT_EQ(keys(social()->getQuillFriendMap()), (IDList{"q-a", "q-b", "q-c"}));
        EXPECT_EQ(keys(social()->getQuillAppFriendMap()), (IDList{"q-a", "q-z"}));
        EXPECT_EQ(social()->getInviteList(), IDList{"q-a"});
        EXPECT_EQ(social()->getInviteListEx(), (IDList{"q-b", "q-c"}));  // only the literal true is supported
    }
    EXPECT_EQ(recorder.posted.size(), 2u);

    const QvSocialFriendInfo::_stQuillFriendInfo* alan = social()->getQuillInviteFriend("q-a");
    ASSERT_NE(alan, nullptr);
    EXPECT_EQ(alan->nickname, "Alan again");  // a repeated id keeps its last record
    EXPECT_EQ(alan->friend_nickname, "");
    EXPECT_EQ(social()->getQuillInviteFriend("q-b")->nickname, "Bea");
    // "q-a" is in both maps with separate records, so the app friend is checked on its own here.
    EXPECT_TRUE(social()->getQuillAppFriends("q-a")->supported_device);
    const QvSocialFriendInfo::_stQuillFriendInfo* zed = social()->getQuillAppFriends("q-z");
    EXPECT_EQ(zed->friend_nickname, "Z");
    EXPECT_EQ(zed->nickname, "Zed");
    EXPECT_EQ(zed->profile_image_url, "http://img.example/z.png");
    // The struct's default for this flag is true, so false shows that reading the document cleared
    // it.
    EXPECT_FALSE(zed->invitable);
    EXPECT_FALSE(zed->available);
    EXPECT_TRUE(social()->isMessageBlocked("q-a"));
    EXPECT_FALSE(social()->isMessageBlocked("q-z"));
    EXPECT_EQ(social()->getQuillInviteFriend("q-z"), nullptr);  // an app friend only

    // Nobody is invitable until the server's list; then all but those it names.
    EXPECT_FALSE(social()->isInvitable("q-a"));
    social()->LoadUninvitableFriendsFromJson(fixture["uninvitable"]);
    EXPECT_TRUE(social()->isInvitable("q-a"));
    EXPECT_FALSE(social()->isInvitable("q-b"));
    EXPECT_TRUE(social()->isInvitable("q-c"));
    EXPECT_FALSE(social()->isInvitable("q-unknown"));
    // Changes a single friend after the list was applied, without another load.
    social()->setQuillFriendsUninvitable("q-c");
    EXPECT_FALSE(social()->isInvitable("q-c"));

    // Without a friend array everything is emptied and nothing is posted.
    social()->LoadQuillFriendsInfoFromJson(fixture["uninvitable"]);
    EXPECT_TRUE(social()->getQuillFriendMap().empty());
    EXPECT_TRUE(social()->getQuillAppFriendMap().empty());
    EXPECT_TRUE(social()->getInviteList().empty());
    EXPECT_TRUE(social()->getInviteListEx().empty());
    // Still the two posts from the loop above: the emptying load added none.
    EXPECT_EQ(recorder.posted.size(), 2u);
}

TEST_F(QvSocialFriendInfoTest, ServerFriendDataAndTheFriendRanking) {
    loadFriends();
    const QvSocialFriendInfo::_stQuillFriendInfo* alan = social()->getQuillAppFriends("q-a");
    EXPECT_TRUE(alan->available);
    EXPECT_EQ(alan->max_troop_allied, 25);
    EXPECT_EQ(alan->last_sent_troop, 1700000000);
    EXPECT_EQ(alan->last_invade, 1699990000);
    // Just the number 1 makes a friend available, so 2 leaves "q-z" unable to receive a gem.
    EXPECT_FALSE(social()->canGiveGiftGem("q-z"));  // "available": 2
    EXPECT_TRUE(social()->canGiveGiftGem("q-a"));
    EXPECT_FALSE(social()->canGiveGiftGem("q-c"));  // no app friend

    EXPECT_EQ(keys(social()->getFriendGameInfoMap()), (IDList{"q-a", "q-c", "q-z"}));
    // "q-c" is no app friend but still gets game data. The uid and exp keep their defaults, and
    // only the crowns come from the server.
    const QvSocialFriendInfo::_stFriendInfo* cal = social()->getQuillFriendGameInfo("q-c");
    EXPECT_EQ(cal->uid, -1);
    EXPECT_EQ(cal->exp, 0);
    EXPECT_EQ(cal->crown, 20);
    EXPECT_EQ(social()->getNicknameFromUID(501), "Alan");
    EXPECT_EQ(social()->getNicknameFromUID(9), "");
    std::string quillID;
    EXPECT_TRUE(social()->getQuillIDFromUID(502, quillID));
    EXPECT_EQ(quillID, "q-z");
    // "q-c" is stored with uid -1, yet -1 must not lead back to it, because unknown uids are kept
    // out of the reverse map.
    EXPECT_FALSE(social()->getQuillIDFromUID(-1, quillID));

    // The player at 50 among 80, 50 and 20: equal crowns share a place.
    std::vector<std::pair<std::string, int32_t>> ranking;
    // The pairs show order and rank together: "q-me" stands before "q-z" at equal crowns, both
    // have rank 2, and the next rank is 4.
    for (const auto& entry : social()->getFriendRanking()) {
        ranking.emplace_back(entry.quill_id, entry.rank);
    }
    EXPECT_EQ(ranking, (std::vector<std::pair<std::string, int32_t>>{{"q-a", 1}, {"q-me", 2}, {"q-z", 2}, {"q-c", 4}}));
    EXPECT_EQ(social()->getFriendRank(), 2);

    // No array: nothing changes, the ranking stays.
    gameData()->updateUserInfoFromJSON(parseJSON("{\"crown\":100}"));
    // The friend document is an object, not an array, so the rank stays 2 although the player now
    // has 100 crowns. The empty array below does rebuild the ranking, and 100 against 80 gives
    // rank 1.
    social()->LoadQuillFriendsInfo(fixture["friends"]);
    EXPECT_EQ(social()->getFriendRank(), 2);
    social()->LoadQuillFriendsInfo(parseJSON("[]"));
    EXPECT_EQ(social()->getFriendRank(), 1);
}

TEST_F(QvSocialFriendInfoTest, AppFriendFlagsSurviveAFriendDocumentReload) {
    loadFriends();
    // Clears the live flag and the cached one; the second is what the last check on "available"
    // depends on.
    social()->onSuccessGiveGemToFriend("q-a");
    EXPECT_FALSE(social()->canGiveGiftGem("q-a"));

    social()->LoadQuillFriendsInfoFromJson(fixture["friends"]);
    // The reload has put the default back. Without this check, the 25 seen after the restore could
    // simply have survived the reload.
    EXPECT_EQ(social()->getQuillAppFriends("q-a")->max_troop_allied, 0);
    social()->LoadQuillFriendsInfoFromCache();
    const QvSocialFriendInfo::_stQuillFriendInfo* alan = social()->getQuillAppFriends("q-a");
    EXPECT_EQ(alan->max_troop_allied, 25);
    EXPECT_EQ(alan->last_sent_troop, 1700000000);
    EXPECT_EQ(alan->last_invade, 1699990000);
    EXPECT_FALSE(alan->available);  // the gift cleared the cached flag too

    // With the cache emptied, the same reload and restore leave the default 0, which shows that
    // the values above came from the cache.
    social()->clearAppFriendCache();
    social()->LoadQuillFriendsInfoFromJson(fixture["friends"]);
    social()->LoadQuillFriendsInfoFromCache();
    EXPECT_EQ(social()->getQuillAppFriends("q-a")->max_troop_allied, 0);
}

TEST_F(QvSocialFriendInfoTest, InboxGiftsAndTheirNotifications) {
    loadFriends();
    // Created after loadFriends and listening for just these two names, so the posts of the friend
    // document are not counted.
    NotificationRecorder recorder(
        {QvCoreNotifications::kOnLimitGiftGemInfoChanged, QvCoreNotifications::kOnGiftCountChanged});
    gameData()->getSocialFriendInfo()->LoadSocialInfoFromJson(fixture["social"]);
    // The order is part of the check: the limit is posted before the inbox size.
    EXPECT_EQ(recorder.posted, (std::vector<std::string>{QvCoreNotifications::kOnLimitGiftGemInfoChanged,
                                                         QvCoreNotifications::kOnGiftCountChanged}));
    EXPECT_EQ(social()->getInboxSize(), 3);
    EXPECT_EQ(social()->getLimitGiftGem(), 3);

    std::vector<int32_t> currency;
    for (const auto& gift : social()->getGiftList()) {
        currency.push_back(gift.sn);
    }
    EXPECT_EQ(currency, (std::vector<int32_t>{1, 5, 6}));  // sn -1 and a gift without a type are dropped
    ASSERT_EQ(social()->getTroopGiftList().size(), 2u);
    const QvSocialFriendInfo::_stQuillTroopGiftInfo& troops = social()->getTroopGiftList()[0];
    EXPECT_EQ(troops.sn, 2);
    EXPECT_EQ(troops.ttype[0], 3);
    EXPECT_EQ(troops.tlevel[0], 2);
    EXPECT_EQ(troops.tcnt[0], 10);
    // Index 4 is read from the key "ttype5", so the first and the last kind are both covered.
    EXPECT_EQ(troops.ttype[4], 7);
    EXPECT_EQ(troops.tcnt[4], 1);
    EXPECT_EQ(troops.clan_mark, 4);
    EXPECT_EQ(social()->getGiftList()[0].cnt, 5);
    EXPECT_EQ(social()->getGiftList()[0].recv_time, 1700000000);

    // Senders become known by name, except those of troop-only gifts (type 2),
    // those with an exp that is no integer, and those already known.
    EXPECT_EQ(keys(social()->getFriendGameInfoMap()), (IDList{"q-a", "q-c", "q-n", "q-t", "q-z"}));
    EXPECT_EQ(social()->getQuillFriendGameInfo("q-n")->nick, "Nia");
    EXPECT_EQ(social()->getQuillFriendGameInfo("q-n")->exp, 77);
    EXPECT_EQ(social()->getQuillFriendGameInfo("q-n")->uid, -1);
    EXPECT_EQ(social()->getQuillFriendGameInfo("q-a")->nick, "Alan");

    // The same limit posts again; an unchanged size posts nothing.
    gameData()->getSocialFriendInfo()->LoadSocialInfoFromJson(fixture["social"]);
    // Two posts from the first load and one from the second.
    EXPECT_EQ(recorder.posted.size(), 3u);
    EXPECT_EQ(recorder.posted.back(), QvCoreNotifications::kOnLimitGiftGemInfoChanged);

    ASSERT_NE(social()->getInBoxItem(2), nullptr);
    // The cast succeeds only if the base pointer refers to a whole troop gift, not to a copy cut
    // down to the base type.
    EXPECT_NE(dynamic_cast<QvSocialFriendInfo::_stQuillTroopGiftInfo*>(social()->getInBoxItem(2)), nullptr);
    EXPECT_EQ(social()->getInBoxItem(5)->sender_quill_id, "q-a");
    EXPECT_EQ(social()->getInBoxItem(4), nullptr);
    social()->removeQuillInBoxItem(5);
    // Number 3 is a troop gift and 5 a currency gift, so each removal shortens a different list:
    // currency from 3 to 2, troops from 2 to 1.
    social()->removeQuillInBoxItem(3);
    EXPECT_EQ(social()->getInBoxItem(5), nullptr);
    EXPECT_EQ(social()->getInBoxItem(3), nullptr);
    EXPECT_EQ(social()->getGiftList().size(), 2u);
    EXPECT_EQ(social()->getTroopGiftList().size(), 1u);
}

TEST_F(QvSocialFriendInfoTest, InboxIsFetchedAgainWhenOldOrOutOfStep) {
    gameData()->setServerTimeSec(1700000001);       // now: 1700000000
    EXPECT_TRUE(social()->needToCheckInboxItem());  // never fetched

    social()->LoadSocialInfoFromJson(fixture["social"]);  // 3 waiting, 3 currency gifts held
    // Loading the inbox does not set the fetch time; the caller has to. With the time set and 3
    // against 3 gifts, age alone decides the next checks.
    social()->setLastQuillMailBoxTime(1700000000);
    EXPECT_FALSE(social()->needToCheckInboxItem());
    // Exactly 300 seconds is not yet too old; one second more is.
    advanceSeconds(300);
    EXPECT_FALSE(social()->needToCheckInboxItem());
    advanceSeconds(1);
    EXPECT_TRUE(social()->needToCheckInboxItem());

    // Two troop gifts and no currency gift against a size of 2: out of step at once.
    social()->LoadSocialInfoFromJson(fixture["troop_gifts_only"]);
    // The fetch time is set to now, so the age is 0 and only the mismatch of 2 against 0 can give
    // true.
    social()->setLastQuillMailBoxTime(static_cast<int32_t>(gameData()->getCurrentTimeSec()));
    EXPECT_TRUE(social()->needToCheckInboxItem());
}

}  // namespace
