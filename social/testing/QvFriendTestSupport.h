/*
 * Extends the social fixture with what the friend classes need and records their notifications.
 * SetUp loads the friend tables and fixes the server clock; a test then builds platform friends
 * with friendJSON, hands them over with loadFriends, and may add the server's state for them with
 * loadFriendState. Both end up in the one QvSocialFriendInfo that social() returns. FriendPosts is
 * separate from the fixture, and a test creates it when it wants to compare posts.
 */
#pragma once

// Test support for the friends dialog, the present box and the social friend
// controller: the clan pages' fixture with the friend settings and texts,
// platform friend documents, and a recorder of what the friend classes post.

#include <string>
#include <vector>

#include "core/state/QvSocialFriendInfo.h"
#include "social/friends/QvFriendMessages.h"
#include "social/testing/QvSocialTestSupport.h"
#include "ui/dialogs/QvSystemMessage.h"

namespace qvtest {

class FriendTest : public SocialTest {
protected:
    static constexpr uint32_t kNow = 1700000000;

    void SetUp() override {
        SocialTest::SetUp();
        // Runs after the base SetUp, which has loaded the clan tables and signed the player in. An
        // empty list means just the three friend tables.
        loadFriendTables({});
        setServerNow(kNow);
    }

    // The friend settings and texts, and further table elements.
    void loadFriendTables(std::vector<std::string> more) {
        // The caller's elements are placed behind the three standard ones and all go to loadTables
        // in one call, so a test that needs one more table passes only that one. The three event
        // addresses cover different forms: the word None, an address with a query, and an empty
        // text.
        more.insert(
            more.begin(),
            {tableElement("global", R"([{"type":0,"invite_limit":30,"invite_reward":5,"count_gift_gem":10,)"
                                    R"("cooltime_gift_troop":3600,"cooltime_friend_invade":1800,)"
                                    R"("url_event_win_1":"None","url_event_win_2":"https://win.example/p?a=1",)"
                                    R"("url_event_win_3":""}])"),
             tableElement("exp", R"([{"level":1,"exp":0},{"level":2,"exp":100}])"), tableElement("string", kStrings)});
        loadTables(more);
    }

    // A platform friend document: per friend {"user_id", "nickname", "supported_device", ...}.
    static std::string friendJSON(const std::string& id, const std::string& more = "", bool supported = true) {
        // Id 7 gives user_id "7" and nickname "N7". Further members in more follow the last field
        // directly, so the text has to begin with a comma; nothing is escaped.
        return R"({"user_id":")" + id + R"(","nickname":"N)" + id + R"(","supported_device":)" +
               (supported ? "true" : "false") + more + "}";
    }
    // platform: friend objects of the document; playing: ids of those who play.
    void loadFriends(const std::vector<std::string>& platform, const std::vector<std::string>& playing) {
        // The two lists are independent: an id in playing is not added to the platform friends, so
        // a test that wants a friend in both names it twice. Players are always written with the
        // default nickname and a supported device, while platform objects are taken as given.
        std::string doc = R"({"friends_info":[)";
        for (size_t i = 0; i < platform.size(); ++i) doc += (i ? "," : "") + platform[i];
        doc += R"(],"app_friends_info":[)";
        for (size_t i = 0; i < playing.size(); ++i) doc += (i ? "," : "") + friendJSON(playing[i]);
        doc += "]}";
        social()->LoadQuillFriendsInfoFromJson(parseJSON(doc));
    }
    // The server's per-friend state of the playing friends.
    void loadFriendState(const std::string& friendsInfoJSON) {
        social()->LoadQuillFriendsInfo(parseJSON(friendsInfoJSON));
    }
    QvSocialFriendInfo* social() { return gameData()->getSocialFriendInfo(); }

    // Several texts repeat their placeholder, such as "+{num} gems {num}", so an expected string
    // shows which of the occurrences the tested code fills in.
    static constexpr const char* kStrings =
        R"([{"sid":"Rank_Num","en":"#{num}"},{"sid":"Quill_Invite","en":"{name} invites you {name}"},)"
        R"({"sid":"Quill_Gem","en":"{name} gave {num} gems"},)"
        R"({"sid":"MSG_W_Quill_Gift_Gem_Reward","en":"+{num} gems {num}"},)"
        R"({"sid":"MSG_W_Quill_Gift_Gem_Receive","en":"Got {num} gems {num}"},)"
        R"({"sid":"Dialog_Text_Newbie_Dissipation","en":"{num} lost"},)"
        R"({"sid":"Time_Ago","en":"{time} ago"},{"sid":"Button_Support","en":"Send"},)"
        R"({"sid":"Button_Friend_Invade","en":"Attack"},{"sid":"Dialog_Text_Gift_GM","en":"From the GM"},)"
        R"({"sid":"Dialog_Text_InviteFriend","en":"Up to {num}"}])";
};

// Records what the friend classes post.
class FriendPosts : public PostRecorder {
public:
    // The formatter is a static function, since it is passed to the base constructor before this
    // object is complete.
    FriendPosts()
        : PostRecorder(
              {QvSocialNotifications::kOnSystemMessage, QvSocialNotifications::kOnStringSystemMessage,
               QvSocialNotifications::kOnInviteQuillFriend, QvSocialNotifications::kOnGiveGemToQuillFriend,
               QvSocialNotifications::kOnClickSendTroop, QvSocialNotifications::kOnSendTroopResponse,
               QvSocialNotifications::kOnOpenInboxItem, QvSocialNotifications::kOnSuccessOpenInBoxItem,
               QvSocialNotifications::kOnUninvitableFriendsReceived, QvSocialNotifications::kOnGiveGiftGemInfoChanged,
               QvSocialNotifications::kOnClickFindMatchByQuillID},
              &FriendPosts::_fields) {}

private:
    // Yields the text that follows the notification's name, with a leading space; the first
    // matching payload type decides. A null or unlisted payload gives an empty text, so the line
    // is the bare name.
    static std::string _fields(eng::Object* p) {
        if (auto* m = dynamic_cast<MSG_onSystemMessage*>(p)) return " " + m->gettext();
        // The type comes first and the text stands in quotes, which keeps an empty text visible in
        // a compared line.
        if (auto* m = dynamic_cast<MSG_onStringSystemMessage*>(p))
            return " " + std::to_string(m->gettype()) + " \"" + m->gettext() + "\"";
        if (auto* m = dynamic_cast<MSG_onInviteQuillFriend*>(p)) return " " + m->getquillID();
        if (auto* m = dynamic_cast<MSG_onGiveGemToQuillFriend*>(p)) return " " + m->getquillID();
        if (auto* m = dynamic_cast<MSG_onClickSendTroop*>(p))
            return " " + m->getquillid() + " " + m->getnickname() + " " + std::to_string(m->gethousingspace());
        if (auto* m = dynamic_cast<MSG_onSendTroopResponse*>(p)) return " " + m->getquilid();
        if (auto* m = dynamic_cast<MSG_onOpenInboxItem*>(p)) return " " + std::to_string(m->getsn());
        if (auto* m = dynamic_cast<MSG_onSuccessOpenInBoxItem*>(p)) return " " + std::to_string(m->getsn());
        if (auto* m = dynamic_cast<MSG_onClickFindMatchByQuillID*>(p)) return " " + m->getquillid();
        return "";
    }
};

}  // namespace qvtest
