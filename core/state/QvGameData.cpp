/*
 * Applies server answers to the local player's state, estimates the server clock and works out
 * which timed events run and what they are worth. The profile loader writes its fields first and
 * posts notifications last, so an observer reads a fully updated state. Event windows are tested
 * against the clock estimate, which follows the device clock until setServerTimeSec has run.
 * Match-making setters update a current record and copy it into a last one, while the clan,
 * ranking and statistics methods pass their JSON to the record object concerned.
 */
#include "core/state/QvGameData.h"

#include "core/QvCoreNotifications.h"
#include "core/QvSharedInstanceManager.h"
#include "core/text/QvClock.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/tables/QvTable.h"
#include "platform/bridge/QvGameDataUtil.h"

#include <rapidjson/document.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// A JSON number as a 32-bit integer: integers wrap to 32 bits, other numbers
// are truncated toward zero and saturate at the 32-bit range.
int32_t numberToInt32(const rapidjson::Value& value) {
    if (value.IsInt()) {
        return value.GetInt();
    }
    if (value.IsInt64()) {
        // Going through uint32_t keeps the low 32 bits: 4294967297 becomes 1.
        return static_cast<int32_t>(static_cast<uint32_t>(value.GetInt64()));
    }
    if (value.IsUint64()) {
        return static_cast<int32_t>(static_cast<uint32_t>(value.GetUint64()));
    }
    double number = std::trunc(value.GetDouble());
    // The range is tested before the cast because converting an out-of-range double to int32_t is
    // undefined; 1e12 gives 2147483647 here.
    if (number >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (number <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(number);
}

// FindMember needs an object, so the loaders check IsObject first. An absent key gives null, while
// a key holding JSON null gives a valid pointer that the type checks of the apply functions
// reject.
const rapidjson::Value* member(const rapidjson::Value& object, const char* key) {
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// Applies an integer key; true when it changed the value.
bool applyInt(const rapidjson::Value& object, const char* key, int32_t& field) {
    const rapidjson::Value* value = member(object, key);
    // IsInt accepts only integers that fit 32 signed bits, so 5.0 or 3000000000 leaves the field
    // untouched; applyNumberAsInt32 takes both.
    if (value == nullptr || !value->IsInt()) {
        return false;
    }
    int32_t next = value->GetInt();
    bool changed = next != field;
    field = next;
    return changed;
}

bool applyString(const rapidjson::Value& object, const char* key, std::string& field) {
    const rapidjson::Value* value = member(object, key);
    if (value == nullptr || !value->IsString()) {
        return false;
    }
    // The explicit length keeps text after an embedded zero character.
    std::string next(value->GetString(), value->GetStringLength());
    bool changed = next != field;
    field.swap(next);
    return changed;
}

// Applies a number truncated toward zero; true when it changed the value.
bool applyTruncated(const rapidjson::Value& object, const char* key, double& field) {
    const rapidjson::Value* value = member(object, key);
    if (value == nullptr || !value->IsNumber()) {
        return false;
    }
    // Comparing after truncation means 12.2 followed by 12.9 is no change: both are stored as 12.
    double next = std::trunc(value->GetDouble());
    bool changed = next != field;
    field = next;
    return changed;
}

// Unlike applyInt, takes every JSON number and lets numberToInt32 wrap or saturate it, so a time
// above 2147483647 keeps its bits and can be read back as unsigned.
bool applyNumberAsInt32(const rapidjson::Value& object, const char* key, int32_t& field) {
    const rapidjson::Value* value = member(object, key);
    if (value == nullptr || !value->IsNumber()) {
        return false;
    }
    int32_t next = numberToInt32(*value);
    bool changed = next != field;
    field = next;
    return changed;
}

void post(const char* name) { eng::NotificationCenter::get()->postNotification(name); }

// Null while there is no table; callers treat that as having no events.
const QvEventTableData::RowMap* eventRows() {
    const QvTable* table = QvSharedInstanceManager::sharedInstance()->table;
    return table ? table->getEventTable() : nullptr;
}

// Event times are compared as unsigned server seconds; the margins are taken
// in a wider type so that a time near 0 or near the top does not wrap around.
int64_t eventTime(int32_t time) { return static_cast<int64_t>(static_cast<uint32_t>(time)); }

// Seconds trimmed from the edges of an event, compared with server time in whole seconds.
const int64_t kEventMargin = 60;

std::string label(const char* id, float value, bool withValue) {
    std::string text = QvTableUtil::getString(id);
    if (withValue) {
        // The integer part of the percentage; a broken table cannot overflow it.
        float percent = value * 100.0f;
        // Stays 0 when the percentage is NaN, since NaN fails all three comparisons below.
        int whole = 0;
        // 2147483520 is the largest float below 2^31, so each value that reaches the cast fits an
        // int.
        if (percent >= 2147483520.0f) {
            whole = std::numeric_limits<int>::max();
        } else if (percent <= -2147483648.0f) {
            whole = std::numeric_limits<int>::min();
        } else if (percent == percent) {
            // Truncates toward zero: a value of 0.25 shows as 25.
            whole = static_cast<int>(percent);
        }
        QvStringUtil::findAndReplace(text, "{num}", QvStringUtil::intToString(whole));
    }
    return text;
}

}  // namespace

QvGameData::QvGameData() = default;

// The map holds raw pointers, so the buildings have to be deleted explicitly.
QvGameData::~QvGameData() { _deleteAllBuildings(); }

void QvGameData::updateUserInfoFromJSON(const rapidjson::Value& user) {
    if (!user.IsObject()) {
        return;
    }
    applyInt(user, "ver_building", userBuildingVersion);
    applyInt(user, "uid", _egoUID);
    const bool nickChanged = applyString(user, "nick", _nick);
    const bool expChanged = applyInt(user, "exp", _exp);
    const bool crownChanged = applyInt(user, "crown", _egoCrown);
    bool resourceChanged = applyTruncated(user, "gold", _egoGold);
    // The call stands left of the || so that mana is applied even when gold has changed; the other
    // way round, short-circuiting would skip it.
    resourceChanged = applyTruncated(user, "mana", _egoMana) || resourceChanged;
    const bool shieldChanged = applyNumberAsInt32(user, "shield", _shieldEndTime);
    const bool gemChanged = applyInt(user, "gem", _gem);
    const bool tutorialChanged = applyInt(user, "tutorial", _tutorialStep);
    applyInt(user, "achievement_review", _egoReviewFlag);
    applyInt(user, "achievement_level", _egoLevelFlag);
    // These three fields post nothing, and neither do the version, uid and achievement keys, so
    // code showing them has to read them again after a load.
    applyNumberAsInt32(user, "cooltime1", _coolTime1);
    applyNumberAsInt32(user, "cooltime2", _coolTime2);
    applyNumberAsInt32(user, "cooltime3", _coolTime3);
    // Stays false when the key is missing or not a number, so such an answer posts nothing.
    bool firstPaymentChanged = false;
    if (const rapidjson::Value* value = member(user, "first_payment")) {
        if (value->IsNumber()) {
            bool paid = numberToInt32(*value) > 0;
            firstPaymentChanged = paid != _firstPayment;
            _firstPayment = paid;
        }
    }

    // Posting starts only after the last key is applied; moving a post up would let its observer
    // read a mix of old and new values.
    if (nickChanged) post(QvCoreNotifications::kOnChange_EgoNick);
    if (expChanged) post(QvCoreNotifications::kOnChange_EgoExp);
    if (crownChanged) post(QvCoreNotifications::kOnChange_EgoCrown);
    if (resourceChanged) post(QvCoreNotifications::kOnChange_EgoResource);
    if (shieldChanged) post(QvCoreNotifications::kOnChange_ShieldEndTime);
    if (gemChanged) post(QvCoreNotifications::kOnChange_Gem);
    if (tutorialChanged) post(QvCoreNotifications::kOnChange_TutorialStep_Server);
    if (firstPaymentChanged) post(QvCoreNotifications::kOnChange_FirstPayment);
}

void QvGameData::updateTargetUserInfoFromJSON(const rapidjson::Value& user) {
    if (!user.IsObject()) {
        return;
    }
    applyInt(user, "uid", _targetUserID);
    applyString(user, "nick", _targetUserNickName);
    applyInt(user, "exp", _targetUserExp);
    applyInt(user, "crown", _targetUserCrown);
    // Reset first, so that an answer without clan keys doesn't show the previous opponent's clan.
    // The fields above have no such reset and keep their old value when a key is missing.
    _targetClanMark = 0;
    _targetClanName.clear();
    applyInt(user, "clan_mark", _targetClanMark);
    applyString(user, "clan_name", _targetClanName);
}

// Posts nothing itself. With the nick emptied and the step at -1, the next profile load sees them
// as changed and notifies.
void QvGameData::clearData() {
    _clearArmyRecords();
    _nick.clear();
    _tutorialStep = -1;
    buyingBuilding.clear();
    _coolTime1 = 0;
    _coolTime2 = 0;
    _coolTime3 = 0;
    _clearAccountRecords();
}

void QvGameData::setServerTimeSec(uint32_t serverTime) {
    _serverTime = serverTime;
    // Both local clocks are read at receipt: the microsecond one serves getCurrentTimeMSec, the
    // whole-second one getCurrentTimeSec.
    _preciseTimeOfReceipt = QvClock::nowMicros();
    _localTimeOfReceipt = QvClock::nowSec();
}

uint32_t QvGameData::getCurrentTimeSec() const {
    const int32_t now = QvClock::nowSec();
    if (_serverTime == 0 || _localTimeOfReceipt == 0) {
        return static_cast<uint32_t>(now);
    }
    // Unsigned subtraction avoids signed overflow and still works if the device clock is set back:
    // 5 seconds back lowers the result by 5.
    const uint32_t elapsed = static_cast<uint32_t>(now) - static_cast<uint32_t>(_localTimeOfReceipt);
    // The estimate runs one second behind: server time 1000 received at local 50 gives 1002 at
    // local 53.
    return _serverTime + elapsed - 1u;
}

double QvGameData::getCurrentTimeMSec() const {
    const int64_t now = QvClock::nowMicros();
    if (_serverTime == 0 || _localTimeOfReceipt == 0) {
        return static_cast<double>(now) / 1000000.0;
    }
    // Integer division drops the microseconds: 2345678 elapsed gives 2345 ms, and with server time
    // 1000 the result is 1001.345. The unit returned is seconds, despite the method name.
    const int64_t elapsedMSec = (now - _preciseTimeOfReceipt) / 1000;
    return static_cast<double>(_serverTime) + static_cast<double>(elapsedMSec) / 1000.0 - 1.0;
}

void QvGameData::setSelectedTroopModeNormalOnCombat(int8_t type) {
    _selectTroopMode = 0;
    _selectTroopType = type;
}

void QvGameData::setSelectedTroopModeAlliedOnCombat() {
    _selectTroopMode = 1;
    // The type has no meaning in this mode; zeroing it keeps the earlier choice from lingering.
    _selectTroopType = 0;
}

// Changes the mode alone. Ids set for an earlier mode stay in the record and are copied along, so
// a reader must check the mode before using an id.
void QvGameData::setFindEnemyMode(QvFindEnemyInfo::eFindEnemyMode mode) {
    _findEnemyInfo.setFindEnemyMode(mode);
    _lastFindEnemyInfo = _findEnemyInfo;
}

void QvGameData::setFindEnemyMode_Revenge(int32_t combatID) {
    _findEnemyInfo.setFindEnemyMode(QvFindEnemyInfo::eFindEnemyMode_Revenge);
    _findEnemyInfo.setRevengeCID(combatID);
    _lastFindEnemyInfo = _findEnemyInfo;
}

void QvGameData::setFindEnemyMode_QuillCombat(const std::string& platformID) {
    _findEnemyInfo.setFindEnemyMode(QvFindEnemyInfo::eFindEnemyMode_QuillCombat);
    _findEnemyInfo.setTargetQuillID(platformID);
    _lastFindEnemyInfo = _findEnemyInfo;
}

void QvGameData::setFindEnemyMode_SinglePlay(int32_t stageID) {
    _findEnemyInfo.setFindEnemyMode(QvFindEnemyInfo::eFindEnemyMode_SinglePlay);
    _findEnemyInfo.setSinglePlayID(stageID);
    _lastFindEnemyInfo = _findEnemyInfo;
}

// Leaves the last record alone, so the previous search can still be read after the current one is
// cleared.
void QvGameData::clearFindEnemyInfo() { _findEnemyInfo.clear(); }

void QvGameData::clearLastFindEnemyInfo() { _lastFindEnemyInfo.clear(); }

void QvGameData::insertCurTarget(int32_t userID) {
    // Trimming comes before the insertion, hence 11 entries at most: a list of 11 drops to 10,
    // then grows by one. It is a loop because the list is public and may have grown longer
    // elsewhere. Repeated ids are kept.
    while (targetHistory.size() > 10) {
        targetHistory.pop_back();
    }
    targetHistory.push_front(userID);
}

void QvGameData::clearTargetHistory() { targetHistory.clear(); }

bool QvGameData::isEventShowTime(const stEventTable& event) const {
    const int64_t now = getCurrentTimeSec();
    // Both ends are inclusive: an event ending at 10000 is last listed at 9940.
    return eventTime(event.show_begin_) <= now && now <= eventTime(event.event_end_) - kEventMargin &&
           event.show_banner > 0;
}

bool QvGameData::isActivatedEvent(const stEventTable& event) const {
    const int64_t now = getCurrentTimeSec();
    // An event from 1000 to 2000 runs from 1060 to 1940 inclusive; one shorter than 120 seconds
    // never counts as running.
    return eventTime(event.event_begin_) + kEventMargin <= now && now <= eventTime(event.event_end_) - kEventMargin;
}

bool QvGameData::isAcceptablePlatformEvent(const stEventTable& event) const {
    // An event that names no channel holds on all of them.
    if (event.platform_billing.empty()) {
        return true;
    }
    const std::string code = QvGameDataUtil::getCurPlatformBillingCode();
    std::vector<std::string> channels;
    QvStringUtil::tokenize(event.platform_billing, ";", true, channels);
    for (const std::string& channel : channels) {
        // The match is exact and case-sensitive; one matching channel is enough.
        if (channel == code) {
            return true;
        }
    }
    return false;
}

int QvGameData::getEventShowNum() const {
    const QvEventTableData::RowMap* rows = eventRows();
    int count = 0;
    if (rows != nullptr) {
        for (const auto& entry : *rows) {
            if (isEventShowTime(entry.second) && isAcceptablePlatformEvent(entry.second)) {
                ++count;
            }
        }
    }
    return count;
}

int QvGameData::getEventActivatedNum() const {
    const QvEventTableData::RowMap* rows = eventRows();
    int count = 0;
    if (rows != nullptr) {
        for (const auto& entry : *rows) {
            const stEventTable& event = entry.second;
            // An event without a banner is left out of this count, yet its bonus still enters the
            // sums below.
            if (isActivatedEvent(event) && isAcceptablePlatformEvent(event) && event.show_banner > 0) {
                ++count;
            }
        }
    }
    return count;
}

// Adds up overlapping loot events: gold bonuses of 0.5 and 0.25 give 0.75. Only kind and running
// time decide, not banner or billing channel.
QvGameData::stLootSums QvGameData::_lootSums() const {
    stLootSums sums;
    const QvEventTableData::RowMap* rows = eventRows();
    if (rows != nullptr) {
        for (const auto& entry : *rows) {
            const stEventTable& event = entry.second;
            if (event.event_type == EEventType::Loot && isActivatedEvent(event)) {
                sums.gold += event.loot_gold;
                sums.mana += event.loot_mana;
            }
        }
    }
    return sums;
}

float QvGameData::_eventSum(int kind) const {
    // Picks the column to add up, so that one loop serves all kinds; lambdas without captures
    // convert to this plain function pointer.
    float (*value)(const stEventTable&) = nullptr;
    if (kind == EEventType::SaleUpgrade) {
        value = [](const stEventTable& event) { return event.sale_upgrade; };
    } else if (kind == EEventType::BonusGem || kind == EEventType::BonusGemEvent) {
        value = [](const stEventTable& event) { return event.bonus_gem; };
    } else if (kind >= EEventType::SaleGemFirst && kind <= EEventType::SaleGemLast) {
        value = [](const stEventTable& event) { return event.sale_gem; };
    } else {
        // Loot ends up here too, since its two columns are summed by _lootSums, as do the negative
        // label kinds and the unused number 5.
        return 0.0f;
    }
    float sum = 0.0f;
    const QvEventTableData::RowMap* rows = eventRows();
    if (rows != nullptr) {
        for (const auto& entry : *rows) {
            const stEventTable& event = entry.second;
            // Matches the exact kind: asking for 6 does not add sales of kind 7.
            if (event.event_type == kind && isActivatedEvent(event)) {
                sum += value(event);
            }
        }
    }
    return sum;
}

// Tests for a running event in an inclusive range of kinds or of one extra kind, whatever its
// bonus. A caller without an extra kind repeats one from the range.
bool QvGameData::_hasActiveEventOfKinds(int firstKind, int lastKind, int otherKind) const {
    const QvEventTableData::RowMap* rows = eventRows();
    if (rows == nullptr) {
        return false;
    }
    for (const auto& entry : *rows) {
        const stEventTable& event = entry.second;
        bool kindMatches =
            (event.event_type >= firstKind && event.event_type <= lastKind) || event.event_type == otherKind;
        if (kindMatches && isActivatedEvent(event)) {
            return true;
        }
    }
    return false;
}

float QvGameData::getEventRobValue(int subKind) const {
    const stLootSums sums = _lootSums();
    if (subKind == EEventRobSubType::Gold) {
        return sums.gold;
    }
    if (subKind == EEventRobSubType::Mana) {
        return sums.mana;
    }
    if (subKind == EEventRobSubType::Both) {
        // Sums are compared, not single events: one gold bonus of 0.5 against two mana bonuses of
        // 0.3 gives about 0.6.
        return sums.mana > sums.gold ? sums.mana : sums.gold;
    }
    return 0.0f;
}

float QvGameData::getEventValue(int kind) const {
    if (kind == EEventType::Loot) {
        return getEventRobValue(EEventRobSubType::Both);
    }
    return _eventSum(kind);
}

std::string QvGameData::getEventTagString(int kind, int subKind) const {
    if (kind == EEventType::Loot) {
        const stLootSums sums = _lootSums();
        const float larger = sums.mana > sums.gold ? sums.mana : sums.gold;
        if (subKind == EEventRobSubType::Both) {
            // With both bonuses running the label shows only the larger: gold 0.5 and mana 0.25
            // read as 50. With one running, the label names that resource.
            if (sums.gold > 0.0f && sums.mana > 0.0f) {
                return label("Event_Loot_Both", larger, true);
            }
            if (sums.gold > 0.0f) {
                return label("Event_Loot_Gold", sums.gold, true);
            }
            if (sums.mana > 0.0f) {
                return label("Event_Loot_Mana", sums.mana, true);
            }
        } else if (subKind == EEventRobSubType::Gold && sums.gold > 0.0f) {
            return label("Event_Loot_Gold", sums.gold, true);
        } else if (subKind == EEventRobSubType::Mana && sums.mana > 0.0f) {
            return label("Event_Loot_Mana", sums.mana, true);
        }
        // Reached when the requested resource has no positive bonus or the sub-kind is unknown.
        return std::string();
    }
    if (kind == EEventType::TagSaleGemEvent) {
        // A gem bonus event or the event kind of gem sale.
        if (_hasActiveEventOfKinds(EEventType::BonusGemEvent, EEventType::BonusGemEvent,
                                   EEventType::SaleGemEventKind)) {
            return label("Event_Sale_Gem_Event", 0.0f, false);
        }
        return std::string();
    }
    if (kind == EEventType::TagSaleGemStore) {
        // The range covers kinds 7 to 10; the repeated kind 7 adds nothing to it.
        if (_hasActiveEventOfKinds(EEventType::SaleGemEventKind, EEventType::SaleGemStoreLast,
                                   EEventType::SaleGemEventKind)) {
            return label("Event_Sale_Gem_Store", 0.0f, false);
        }
        return std::string();
    }

    const float sum = _eventSum(kind);
    // Written as a negation so that a NaN sum also gives no label. Unknown kinds sum to 0 and
    // leave here.
    if (!(sum > 0.0f)) {
        return std::string();
    }
    if (kind == EEventType::SaleUpgrade) {
        return label("Event_Sale_Upgrade", sum, true);
    }
    if (kind == EEventType::BonusGem) {
        // Both gem bonus kinds share one text but not one number: a sum of 0.5 shows as 150 here
        // and as 50 for the event kind.
        return label("Event_Bonus_Gem", sum + 1.0f, true);
    }
    if (kind == EEventType::BonusGemEvent) {
        return label("Event_Bonus_Gem", sum, true);
    }
    // Only kinds 6 to 14 get this far, because the others were handled above or summed to 0.
    return label("Event_Sale_Gem", sum, true);
}

// ---- Clan, friend, statistics, achievement, battle-log and ranking records

void QvGameData::setSocialFriendInfo(QvSocialFriendInfo* info) {
    // Passing back the pointer already held must do nothing: reset would delete the object and
    // then keep its dangling address.
    if (info != _socialFriendInfo.get()) {
        _socialFriendInfo.reset(info);
    }
}

void QvGameData::updateCombatHistoryFromJSON(const rapidjson::Value& history) {
    _combatHistoryInfo.loadFromJSON(history);
}

void QvGameData::updateSimpleDefenseInfo(const rapidjson::Value& defences) {
    _simpleDefenseInfo.loadFromJSON(defences);
}

void QvGameData::clearSimpleDefenseInfo() { _simpleDefenseInfo.clear(); }

// Drops only the unread record, whereas clearSimpleDefenseInfo clears the whole object.
void QvGameData::clearUnreadDefenseInfo() { _simpleDefenseInfo.clearUnreadRecord(); }

void QvGameData::updateUserGlobalRankingInfoFromJson(const rapidjson::Value& page) {
    _globalRankingInfo.LoadUserRankInfoFromJson(page);
}

void QvGameData::updateClanGlobalRankingInfoFromJson(const rapidjson::Value& page) {
    _globalRankingInfo.LoadClanRankInfoFromJson(page);
}

// Player and clan rankings live in one object but are loaded and cleared separately, so refreshing
// one list need not touch the other.
void QvGameData::clearUserGlobalRankingInfo() { _globalRankingInfo.clearUserGlobalRankingInfo(); }

void QvGameData::clearClanGlobalRankingInfo() { _globalRankingInfo.clearClanGlobalRankingInfo(); }

// This loader and the next two feed the same clan record, each from a different answer.
void QvGameData::updateClanInfoFromJSON(const rapidjson::Value& clan) { _clanInfo.loadEgoClanInfoFromJSON(clan); }

void QvGameData::updateClanBoardFromJSON(const rapidjson::Value& board) { _clanInfo.loadClanBoardFromJSON(board); }

void QvGameData::updateEgoClanDataFromJSON(const rapidjson::Value& data) { _clanInfo.loadEgoClanDataFromJSON(data); }

void QvGameData::updateNoticeInfoFromJSON(const rapidjson::Value& notices) {
    _noticeInfo.loadNoticeInfoFromJSON(notices);
}

void QvGameData::clearNoticeInfo() { _noticeInfo.clear(); }

void QvGameData::updateAchievementInfoFromJSON(const rapidjson::Value& achievements) {
    _achievementInfo.loadFromJSON(achievements);
}

void QvGameData::checkAchievementComplete(int32_t aid) { _achievementInfo.checkComplete(aid); }

void QvGameData::updateRecordInfoFromJSON(const rapidjson::Value& record) { _recordInfo.loadFromJSON(record); }

// Called at the end of clearData. Records are cleared in place, not replaced, so pointers handed
// out by the getters stay valid.
void QvGameData::_clearAccountRecords() {
    // The friend record may be null after setSocialFriendInfo(nullptr); the others are plain
    // members and need no check.
    if (_socialFriendInfo) {
        _socialFriendInfo->clear();
    }
    _globalRankingInfo.clear();
    _clanInfo.clear();
    _noticeInfo.clear();
    _achievementInfo.clear();
    _recordInfo.clear();
}
