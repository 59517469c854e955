/*
 * Holds what several documents say about the player's friends and gifts, in maps keyed by platform
 * id. The platform's friend document comes first: it rebuilds the platform and app friends, while
 * the uninvitable list and the server's friend array just mark friends already present. The
 * server's array also fills a cache of app-friend flags, from which they can be restored after the
 * friend document is loaded again. Inbox contents go into two gift lists and may add unknown
 * senders to the same game data that the ranking is built from.
 */
#include "core/state/QvSocialFriendInfo.h"

#include "core/QvCoreNotifications.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "engine/base/EngNotificationCenter.h"

#include <rapidjson/document.h>

#include <algorithm>

using J = QvJSONReadUtil;

namespace {

const uint32_t kInboxRefreshSec = 300;

void post(const char* name) { eng::NotificationCenter::get()->postNotification(name); }

// Accepts the JSON literal true and nothing else: 1, "true" and a missing key all read as false.
bool isLiteralTrue(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* value = J::member(object, key);
    return value != nullptr && value->IsTrue();
}

// A friend record of the platform's friend document; not invitable and not
// available until the game server says otherwise.
QvSocialFriendInfo::_stQuillFriendInfo readPlatformFriend(const rapidjson::Value& element) {
    QvSocialFriendInfo::_stQuillFriendInfo info;
    J::readString(element, "user_id", info.quill_id);
    J::readString(element, "friend_nickname", info.friend_nickname);
    J::readString(element, "nickname", info.nickname);
    J::readString(element, "profile_image_url", info.profile_image_url);
    info.message_blocked = isLiteralTrue(element, "message_blocked");
    info.supported_device = isLiteralTrue(element, "supported_device");
    // The struct starts with invitable true, so without this line a friend would count as
    // invitable before the server's list has arrived.
    info.invitable = false;
    info.available = false;
    return info;
}

// Reads every gift key present as a number or a string.
void readGift(const rapidjson::Value& element, QvSocialFriendInfo::_stQuillGiftInfo& gift) {
    J::readNumber(element, "sn", gift.sn);
    J::readNumber(element, "recv_time", gift.recv_time);
    J::readString(element, "sender_quill_id", gift.sender_quill_id);
    J::readNumber(element, "gift_type", gift.gift_type);
    J::readNumber(element, "cnt", gift.cnt);
    J::readString(element, "nick", gift.nick);
    J::readNumber(element, "exp", gift.exp);
}

// Fills the common gift fields first, then the troop kinds. The keys count from 1 and the arrays
// from 0, so "ttype1" goes to ttype[0] and "ttype5" to ttype[4]. Each value is stored only when
// its own read succeeds, which keeps the shared local from carrying one key's number into another
// field; a missing key leaves 0.
void readTroopGift(const rapidjson::Value& element, QvSocialFriendInfo::_stQuillTroopGiftInfo& gift) {
    readGift(element, gift);
    for (int i = 0; i < QvSocialFriendInfo::_stQuillTroopGiftInfo::kKinds; ++i) {
        const std::string n = std::to_string(i + 1);
        int32_t value = 0;
        if (J::readNumber(element, ("ttype" + n).c_str(), value)) gift.ttype[i] = static_cast<int8_t>(value);
        if (J::readNumber(element, ("tlevel" + n).c_str(), value)) gift.tlevel[i] = static_cast<uint8_t>(value);
        if (J::readNumber(element, ("tcnt" + n).c_str(), value)) gift.tcnt[i] = static_cast<uint8_t>(value);
    }
    J::readNumber(element, "clan_mark", gift.clan_mark);
}

}  // namespace

// The id is read into a local first, so a refused document leaves the account as it was. The
// nickname is cleared before reading, so the old name cannot stay beside a new id when the key is
// missing.
bool QvSocialFriendInfo::LoadUserInfoFromJson(const rapidjson::Value& user) {
    std::string quillID;
    if (!J::readString(user, "user_id", quillID)) {
        return false;
    }
    _quillID = quillID;
    _quillNickName.clear();
    J::readString(user, "nickname", _quillNickName);
    J::readString(user, "profile_image_url", _profileImageUrl);
    return true;
}

// Clears the maps and lists before looking at the document, so one without a "friends_info" array
// leaves them empty and posts nothing. The friends' game data and the flag cache are left alone,
// which is what lets LoadQuillFriendsInfoFromCache restore the flags afterwards.
void QvSocialFriendInfo::LoadQuillFriendsInfoFromJson(const rapidjson::Value& friends) {
    _quillFriends.clear();
    _appFriends.clear();
    _inviteList.clear();
    _inviteListEx.clear();

    const rapidjson::Value* platformFriends = J::member(friends, "friends_info");
    if (platformFriends == nullptr || !platformFriends->IsArray()) {
        return;
    }
    for (const rapidjson::Value& element : platformFriends->GetArray()) {
        if (!element.IsObject()) {
            continue;
        }
        _stQuillFriendInfo info = readPlatformFriend(element);
        // A friend listed twice is kept once, in the list of its first entry.
        const bool known = _quillFriends.count(info.quill_id) != 0;
        if (!known) {
            (info.supported_device ? _inviteList : _inviteListEx).push_back(info.quill_id);
        }
        // The record is overwritten by a repeated id, so the names and flags of the last entry win
        // although the first entry chose the list.
        _quillFriends[info.quill_id] = info;
    }
    const rapidjson::Value* appFriends = J::member(friends, "app_friends_info");
    if (appFriends != nullptr && appFriends->IsArray()) {
        for (const rapidjson::Value& element : appFriends->GetArray()) {
            if (!element.IsObject()) {
                continue;
            }
            _stQuillFriendInfo info = readPlatformFriend(element);
            // An app friend counts as having a supported device whatever the document says.
            info.supported_device = true;
            _appFriends[info.quill_id] = info;
        }
    }
    // Posted after both maps are complete, so a listener that reads the friends back finds the new
    // state.
    post(QvCoreNotifications::kOnQuillFriendsHasChanged);
}

void QvSocialFriendInfo::LoadUninvitableFriendsFromJson(const rapidjson::Value& uninvitable) {
    const rapidjson::Value* list = J::member(uninvitable, "list");
    if (list == nullptr || !list->IsArray()) {
        return;
    }
    // Everyone is made invitable before the listed ids are cleared, so a friend who has dropped
    // off the list since the last answer becomes invitable again. An empty list therefore makes
    // all platform friends invitable, while a missing list returns above and changes no flag.
    for (auto& entry : _quillFriends) {
        entry.second.invitable = true;
    }
    for (const rapidjson::Value& element : list->GetArray()) {
        std::string quillID;
        if (J::readString(element, "id", quillID)) {
            setQuillFriendsUninvitable(quillID);
        }
    }
}

void QvSocialFriendInfo::setQuillFriendsUninvitable(const std::string& quillID) {
    auto it = _quillFriends.find(quillID);
    if (it != _quillFriends.end()) {
        it->second.invitable = false;
    }
}

// Each element is used twice: its flags go to the app friend of that id, if there is one, and its
// game data is stored for any id. An empty array still rebuilds the ranking; a value that is no
// array leaves it alone.
void QvSocialFriendInfo::LoadQuillFriendsInfo(const rapidjson::Value& friends) {
    if (!friends.IsArray()) {
        return;
    }
    for (const rapidjson::Value& element : friends.GetArray()) {
        std::string quillID;
        if (!J::readString(element, "quill_id", quillID)) {
            continue;
        }
        auto app = _appFriends.find(quillID);
        if (app != _appFriends.end()) {
            _stQuillFriendInfo& info = app->second;
            const rapidjson::Value* available = J::member(element, "available");
            if (available != nullptr && available->IsNumber()) {
                // Only the number 1 means available, so 2 gives false. A missing key or a value
                // that is no number keeps the present flag.
                info.available = available->GetDouble() == 1.0;
            }
            J::readNumber(element, "max_troop_allied", info.max_troop_allied);
            J::readNumber(element, "last_sent_troop", info.last_sent_troop);
            J::readNumber(element, "last_invade", info.last_invade);
            // The cache copies the app friend after the merge, not the element. For a key the
            // element lacks it takes the friend's present value, which is the default again after
            // a reload of the friend document unless the cache was restored first.
            _stQuillFriendInfoCache& cache = _appFriendCache[quillID];
            cache.quill_id = quillID;
            cache.available = info.available;
            cache.max_troop_allied = info.max_troop_allied;
            cache.last_sent_troop = info.last_sent_troop;
            cache.last_invade = info.last_invade;
        }

        // The -1 marks a key that was not read. Negative numbers are treated alike, and so is an
        // empty nick: the stored value stays.
        int32_t exp = -1;
        int32_t uid = -1;
        int32_t crown = -1;
        std::string nick;
        J::readNumber(element, "exp", exp);
        J::readNumber(element, "uid", uid);
        J::readNumber(element, "crown", crown);
        J::readString(element, "nick", nick);
        // This creates the entry when the id is new, so an element with nothing but "quill_id"
        // still takes part in the ranking, with 0 crowns.
        _stFriendInfo& game = _friendGameInfo[quillID];
        if (!nick.empty()) game.nick = nick;
        if (exp >= 0) game.exp = exp;
        if (crown >= 0) game.crown = crown;
        // A negative uid never enters the reverse map, so looking up -1, the mark for an unknown
        // uid, finds nobody.
        if (uid >= 0) {
            game.uid = uid;
            _uidToQuillID[uid] = quillID;
        }
    }
    _resetFriendRanking();
}

// Meant to follow LoadQuillFriendsInfoFromJson, which resets these flags. Cached ids that are no
// longer app friends are skipped, and an app friend without a cache entry keeps its present
// values.
void QvSocialFriendInfo::LoadQuillFriendsInfoFromCache() {
    for (const auto& entry : _appFriendCache) {
        auto app = _appFriends.find(entry.first);
        if (app == _appFriends.end()) {
            continue;
        }
        app->second.available = entry.second.available;
        app->second.max_troop_allied = entry.second.max_troop_allied;
        app->second.last_sent_troop = entry.second.last_sent_troop;
        app->second.last_invade = entry.second.last_invade;
    }
}

void QvSocialFriendInfo::LoadSocialInfoFromJson(const rapidjson::Value& social) {
    if (!social.IsObject()) {
        return;
    }
    // The size change is just noted here and posted at the end, so that listeners find the gifts
    // already replaced.
    bool inboxSizeChanged = false;
    int32_t inboxSize = 0;
    if (J::readInt(social, "inbox_size", inboxSize)) {
        inboxSizeChanged = inboxSize != _inboxSize;
        _inboxSize = inboxSize;
    }

    const rapidjson::Value* contents = J::member(social, "inbox_contents");
    if (contents != nullptr && contents->IsArray()) {
        // A contents array replaces both lists, and an empty one empties them. Without the key the
        // gifts held stay, even when the size has changed.
        _gifts.clear();
        _troopGifts.clear();
        for (const rapidjson::Value& element : contents->GetArray()) {
            const rapidjson::Value* type = J::member(element, "gift_type");
            if (type == nullptr || !type->IsNumber()) {
                continue;
            }
            const int32_t giftType = J::numberToInt32(*type);
            // Points into the list just appended to. It must be used within this pass, since the
            // next push_back may move the elements.
            const _stQuillGiftInfo* stored = nullptr;
            // Types 1 and 2 are kept as troop gifts, any other number as a currency gift. An
            // element whose type is missing or no number was dropped above.
            if (giftType == 1 || giftType == 2) {
                _stQuillTroopGiftInfo gift;
                readTroopGift(element, gift);
                // The serial number starts at -1, so a gift without a readable "sn" is dropped
                // here along with negative ones.
                if (gift.sn >= 0) {
                    _troopGifts.push_back(gift);
                    stored = &_troopGifts.back();
                }
            } else {
                _stQuillGiftInfo gift;
                readGift(element, gift);
                if (gift.sn >= 0) {
                    _gifts.push_back(gift);
                    stored = &_gifts.back();
                }
            }
            // The sender's name and experience, for a sender the server has not described yet.
            const rapidjson::Value* exp = J::member(element, "exp");
            // Type 1 may introduce its sender but type 2 may not. The element's own "exp" must be
            // an integer, which is stricter than the read in readGift, and an existing entry is
            // never overwritten. The new entry has uid -1 and is ranked the next time
            // LoadQuillFriendsInfo runs.
            if (stored != nullptr && giftType != 2 && !stored->nick.empty() && !stored->sender_quill_id.empty() &&
                exp != nullptr && exp->IsInt() && _friendGameInfo.count(stored->sender_quill_id) == 0) {
                _stFriendInfo game;
                game.nick = stored->nick;
                game.exp = exp->GetInt();
                game.uid = -1;
                game.crown = 0;
                _friendGameInfo.emplace(stored->sender_quill_id, game);
            }
        }
    }

    int32_t limit = 0;
    if (J::readInt(social, "limit_gift_gem", limit)) {
        _limitGiftGem = limit;
        post(QvCoreNotifications::kOnLimitGiftGemInfoChanged);
    }
    if (inboxSizeChanged) {
        post(QvCoreNotifications::kOnGiftCountChanged);
    }
}

bool QvSocialFriendInfo::needToCheckInboxItem() const {
    // Zero is the value before any fetch time has been set.
    if (_lastQuillMailBoxTime == 0) {
        return true;
    }
    QvGameData* gameData = QvSharedInstanceManager::sharedInstance()->gameData;
    const uint32_t now = gameData ? gameData->getCurrentTimeSec() : 0;
    // An age of exactly 300 seconds is still fresh and 301 is not. The subtraction is unsigned, so
    // a fetch time later than now wraps to a huge age and asks for a fetch: now 100 and last 110
    // give 4294967286.
    if (now - static_cast<uint32_t>(_lastQuillMailBoxTime) > kInboxRefreshSec) {
        return true;
    }
    // Troop gifts are not counted, so a size of 2 with two troop gifts and no currency gift asks
    // for a fetch. Both sides are widened so that a signed and an unsigned value are not compared
    // directly.
    return static_cast<int64_t>(_inboxSize) != static_cast<int64_t>(_gifts.size());
}

// The pointer refers to an element of a vector, so the next inbox load or removal can invalidate
// it. A troop gift comes back as its base type; the virtual destructor lets the caller use
// dynamic_cast to reach the troop fields.
QvSocialFriendInfo::_stQuillGiftInfo* QvSocialFriendInfo::getInBoxItem(int32_t sn) {
    for (_stQuillGiftInfo& gift : _gifts) {
        if (gift.sn == sn) {
            return &gift;
        }
    }
    for (_stQuillTroopGiftInfo& gift : _troopGifts) {
        if (gift.sn == sn) {
            return &gift;
        }
    }
    return nullptr;
}

// Removes at most one gift from each list. The inbox size is not lowered, so taking a currency
// gift from an inbox in step, say 3 against 3, leaves 3 against 2 and makes needToCheckInboxItem
// return true.
void QvSocialFriendInfo::removeQuillInBoxItem(int32_t sn) {
    auto gift = std::find_if(_gifts.begin(), _gifts.end(), [sn](const _stQuillGiftInfo& g) { return g.sn == sn; });
    if (gift != _gifts.end()) {
        _gifts.erase(gift);
    }
    auto troopGift = std::find_if(_troopGifts.begin(), _troopGifts.end(),
                                  [sn](const _stQuillTroopGiftInfo& g) { return g.sn == sn; });
    if (troopGift != _troopGifts.end()) {
        _troopGifts.erase(troopGift);
    }
}

// Gem gifts and message blocking are answered from the app friends, invitations from the platform
// friends. One id may have a separate record in each map, and a flag changed in one is not seen in
// the other.
bool QvSocialFriendInfo::canGiveGiftGem(const std::string& quillID) const {
    auto it = _appFriends.find(quillID);
    return it != _appFriends.end() && it->second.available;
}

bool QvSocialFriendInfo::isInvitable(const std::string& quillID) const {
    auto it = _quillFriends.find(quillID);
    return it != _quillFriends.end() && it->second.invitable;
}

bool QvSocialFriendInfo::isMessageBlocked(const std::string& quillID) const {
    auto it = _appFriends.find(quillID);
    return it != _appFriends.end() && it->second.message_blocked;
}

// The pointer leads into the map and lasts until the friend document is loaded again or clear() is
// called.
QvSocialFriendInfo::_stQuillFriendInfo* QvSocialFriendInfo::getQuillAppFriends(const std::string& quillID) {
    auto it = _appFriends.find(quillID);
    return it == _appFriends.end() ? nullptr : &it->second;
}

QvSocialFriendInfo::_stQuillFriendInfo* QvSocialFriendInfo::getQuillInviteFriend(const std::string& quillID) {
    auto it = _quillFriends.find(quillID);
    return it == _quillFriends.end() ? nullptr : &it->second;
}

QvSocialFriendInfo::_stFriendInfo* QvSocialFriendInfo::getQuillFriendGameInfo(const std::string& quillID) {
    auto it = _friendGameInfo.find(quillID);
    return it == _friendGameInfo.end() ? nullptr : &it->second;
}

// Leaves quillID untouched when the uid is unknown.
bool QvSocialFriendInfo::getQuillIDFromUID(int32_t uid, std::string& quillID) const {
    auto it = _uidToQuillID.find(uid);
    if (it == _uidToQuillID.end()) {
        return false;
    }
    quillID = it->second;
    return true;
}

// Goes from uid to platform id to game data, so the name is the one used in the game, not the
// platform nickname.
std::string QvSocialFriendInfo::getNicknameFromUID(int32_t uid) const {
    std::string quillID;
    if (!getQuillIDFromUID(uid, quillID)) {
        return std::string();
    }
    auto it = _friendGameInfo.find(quillID);
    return it == _friendGameInfo.end() ? std::string() : it->second.nick;
}

// Both copies are cleared, because a flag left in the cache would make the friend available again
// at the next restore. A later server array can set it once more.
void QvSocialFriendInfo::onSuccessGiveGemToFriend(const std::string& quillID) {
    auto app = _appFriends.find(quillID);
    if (app != _appFriends.end()) {
        app->second.available = false;
    }
    auto cache = _appFriendCache.find(quillID);
    if (cache != _appFriendCache.end()) {
        cache->second.available = false;
    }
}

// Uses the own id and crowns as they are at the time of the call, so LoadUserInfoFromJson should
// have run before. A later change of crowns shows in the ranking only after the next rebuild.
void QvSocialFriendInfo::_resetFriendRanking() {
    _friendRanking.clear();
    QvGameData* gameData = QvSharedInstanceManager::sharedInstance()->gameData;
    _stRankInfo own;
    own.quill_id = _quillID;
    own.crown = gameData ? gameData->getEgoCrown() : 0;
    _friendRanking.push_back(own);
    for (const auto& entry : _friendGameInfo) {
        _stRankInfo info;
        info.quill_id = entry.first;
        info.crown = entry.second.crown;
        _friendRanking.push_back(info);
    }
    // Highest crowns first; equal crowns keep the player first, then the
    // friends in platform-id order.
    std::stable_sort(_friendRanking.begin(), _friendRanking.end(),
                     [](const _stRankInfo& a, const _stRankInfo& b) { return a.crown > b.crown; });
    // Equal crowns share a rank and the next lower one skips the places used: 80, 50, 50, 20 rank
    // 1, 2, 2, 4.
    for (size_t i = 0; i < _friendRanking.size(); ++i) {
        _stRankInfo& info = _friendRanking[i];
        if (i == 0 || info.crown < _friendRanking[i - 1].crown) {
            info.rank = static_cast<int32_t>(i + 1);
        } else {
            info.rank = _friendRanking[i - 1].rank;
        }
    }
    for (const _stRankInfo& info : _friendRanking) {
        if (info.quill_id == _quillID) {
            _friendRank = info.rank;
            break;
        }
    }
}

// Assigning a fresh object resets each member to its initializer in the header, so a member added
// later is covered as long as it has one. Pointers handed out by the getters are invalid
// afterwards.
void QvSocialFriendInfo::clear() { *this = QvSocialFriendInfo(); }
