#pragma once

// The player's side of the social platform: the own platform account, the
// platform friends who may be invited, the friends who play the game (app
// friends) with what the game server knows of them, the gift inbox, the
// daily gem-gift limit and the player's place among the friends by crowns.
// Owned by the player state on the heap. Main thread only.

#include <rapidjson/fwd.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QvSocialFriendInfo final {
public:
    // A friend on the platform (or an app friend with its game-side flags).
    struct _stQuillFriendInfo {
        std::string quill_id;
        std::string friend_nickname;  // the name the player gave the friend
        std::string nickname;
        std::string profile_image_url;
        bool message_blocked = false;
        bool supported_device = true;
        bool invitable = true;
        bool available = false;  // can receive a gem gift now
        int32_t max_troop_allied = 0;
        int32_t last_sent_troop = 0;  // server seconds
        int32_t last_invade = 0;      // server seconds
    };

    // What the game server told about a friend.
    struct _stFriendInfo {
        std::string nick;
        int32_t uid = -1;  // -1: unknown
        int32_t exp = 0;
        int32_t crown = 0;
    };

    // The game-side flags of an app friend, kept across reloads of the friend list.
    struct _stQuillFriendInfoCache {
        std::string quill_id;
        bool available = false;
        int32_t max_troop_allied = 0;
        int32_t last_sent_troop = 0;
        int32_t last_invade = 0;
    };

    // A gift of premium currency waiting in the inbox.
    struct _stQuillGiftInfo {
        virtual ~_stQuillGiftInfo() = default;

        int32_t sn = -1;
        int32_t recv_time = 0;
        std::string sender_quill_id;
        int32_t gift_type = 128;
        int32_t cnt = 0;
        std::string nick;  // the sender's
        int32_t exp = 0;   // the sender's
    };

    // A gift of up to five troop kinds.
    struct _stQuillTroopGiftInfo : _stQuillGiftInfo {
        static constexpr int kKinds = 5;
        int8_t ttype[kKinds] = {0, 0, 0, 0, 0};
        uint8_t tlevel[kKinds] = {0, 0, 0, 0, 0};
        uint8_t tcnt[kKinds] = {0, 0, 0, 0, 0};
        int32_t clan_mark = 0;
    };

    struct _stRankInfo {
        std::string quill_id;
        int32_t crown = 0;
        int32_t rank = 0;
    };

    using FriendMap = std::map<std::string, _stQuillFriendInfo>;
    using FriendGameInfoMap = std::map<std::string, _stFriendInfo>;
    using IDList = std::vector<std::string>;

    virtual std::string getQuillID() const { return _quillID; }
    virtual std::string getQuillNickName() const { return _quillNickName; }
    virtual std::string getProfileImageUrl() const { return _profileImageUrl; }
    virtual int32_t getInboxSize() const { return _inboxSize; }
    virtual int32_t getLimitGiftGem() const { return _limitGiftGem; }
    virtual int32_t getLastGiveGemCheckTime() const { return _lastGiveGemCheckTime; }
    virtual void setLastGiveGemCheckTime(int32_t time) { _lastGiveGemCheckTime = time; }
    virtual int32_t getLastQuillMailBoxTime() const { return _lastQuillMailBoxTime; }
    virtual void setLastQuillMailBoxTime(int32_t time) { _lastQuillMailBoxTime = time; }
    virtual int32_t getFriendRank() const { return _friendRank; }

    // The platform's user document: own id, nickname and picture. False
    // without a string "user_id".
    bool LoadUserInfoFromJson(const rapidjson::Value& user);
    // The platform's friend document: rebuilds the platform friends, the app
    // friends and both invitation lists; posts "onQuillFriendsHasChanged".
    // Nobody is invitable until the server's uninvitable list arrives.
    void LoadQuillFriendsInfoFromJson(const rapidjson::Value& friends);
    // The server's {"list": [{"id"}]}: every platform friend but those listed
    // becomes invitable.
    void LoadUninvitableFriendsFromJson(const rapidjson::Value& uninvitable);
    void setQuillFriendsUninvitable(const std::string& quillID);
    // The server's per-friend array: app-friend flags and their cache, the
    // friends' game data, then the friend ranking.
    void LoadQuillFriendsInfo(const rapidjson::Value& friends);
    // Copies the cached flags back into the app friends.
    void LoadQuillFriendsInfoFromCache();
    void clearAppFriendCache() { _appFriendCache.clear(); }
    // The "social" object: inbox size and contents, gem-gift limit. Posts
    // "onLimitGiftGemInfoChanged" for every limit sent and
    // "onGiftCountChanged" when the inbox size changed.
    void LoadSocialInfoFromJson(const rapidjson::Value& social);

    // Never fetched, fetched over 300 s ago, or the inbox size disagrees with
    // the currency gifts held.
    bool needToCheckInboxItem() const;
    // A currency gift, else a troop gift, of that serial number; or null.
    _stQuillGiftInfo* getInBoxItem(int32_t sn);
    void removeQuillInBoxItem(int32_t sn);

    // False for an unknown id.
    bool canGiveGiftGem(const std::string& quillID) const;
    bool isInvitable(const std::string& quillID) const;
    bool isMessageBlocked(const std::string& quillID) const;
    // Null for an unknown id.
    _stQuillFriendInfo* getQuillAppFriends(const std::string& quillID);
    _stQuillFriendInfo* getQuillInviteFriend(const std::string& quillID);
    _stFriendInfo* getQuillFriendGameInfo(const std::string& quillID);
    bool getQuillIDFromUID(int32_t uid, std::string& quillID) const;
    // Empty for an unknown user.
    std::string getNicknameFromUID(int32_t uid) const;
    // After a gem gift: the friend cannot get another one for now.
    void onSuccessGiveGemToFriend(const std::string& quillID);

    // Read access for the friend pages.
    const FriendMap& getQuillFriendMap() const { return _quillFriends; }
    const FriendMap& getQuillAppFriendMap() const { return _appFriends; }
    const FriendGameInfoMap& getFriendGameInfoMap() const { return _friendGameInfo; }
    const IDList& getInviteList() const { return _inviteList; }
    // Friends on devices the game does not support; shown after the others.
    const IDList& getInviteListEx() const { return _inviteListEx; }
    const std::vector<_stQuillGiftInfo>& getGiftList() const { return _gifts; }
    const std::vector<_stQuillTroopGiftInfo>& getTroopGiftList() const { return _troopGifts; }
    const std::vector<_stRankInfo>& getFriendRanking() const { return _friendRanking; }

    // Forgets the account: everything back to the state at construction.
    void clear();

    // Ranks the player and the friends with game data by crowns.
    void _resetFriendRanking();

private:
    std::string _quillID;
    std::string _quillNickName;
    std::string _profileImageUrl;
    int32_t _inboxSize = 0;
    int32_t _limitGiftGem = 0;
    int32_t _lastGiveGemCheckTime = 0;
    int32_t _lastQuillMailBoxTime = 0;  // server seconds
    int32_t _friendRank = 0;
    FriendMap _quillFriends;
    FriendMap _appFriends;
    std::vector<_stQuillGiftInfo> _gifts;
    std::vector<_stQuillTroopGiftInfo> _troopGifts;
    FriendGameInfoMap _friendGameInfo;
    std::map<int32_t, std::string> _uidToQuillID;
    IDList _inviteList;
    IDList _inviteListEx;
    std::map<std::string, _stQuillFriendInfoCache> _appFriendCache;
    std::vector<_stRankInfo> _friendRanking;
};
