/*
 * Keeps the player's membership, the own and the target clan, and the clan board in step with JSON
 * from the server, and posts notifications for what changed. Each loader takes a snapshot of the
 * values it watches, applies the JSON, then compares, so loading the same state twice posts no
 * change notices. The join state decides which of the two clans receives the clan data. Board
 * messages live in a map ordered by serial number, which the newest-message and unread-count
 * queries rely on.
 */
#include "core/state/QvClanInfo.h"

#include "core/QvCoreNotifications.h"
#include "core/state/QvJSONReadUtil.h"
#include "engine/base/EngNotificationCenter.h"

#include <rapidjson/document.h>

#include <set>

using J = QvJSONReadUtil;

namespace {

void post(const char* name) { eng::NotificationCenter::get()->postNotification(name); }

}  // namespace

void QvClanInfo::QvClanBoardMessage::loadFromJSON(const rapidjson::Value& message) {
    J::readNumber(message, "sn", _sn);
    J::readNumber(message, "uid", _uid);
    J::readNumber(message, "exp", _exp);
    J::readNumber(message, "grade", _grade);
    J::readNumber(message, "type", _type);
    // Read into a signed local first and copied only on success, so a missing time keeps the old
    // one.
    int32_t time = 0;
    if (J::readNumber(message, "time", time)) {
        _writeTime = static_cast<uint32_t>(time);
    }
    J::readString(message, "nick", _nick);
    J::readString(message, "msg", _message);
    J::readString(message, "target_nick", _targetNick);
    J::readInt(message, "msg_id", _msgID);
    int32_t done = 0;
    if (J::readInt(message, "done", done)) {
        // Only exactly 1 means done; 0 or 2 gives false, and a missing key keeps the flag.
        _done = done == 1;
    }
}

void QvClanInfo::loadEgoClanInfoFromJSON(const rapidjson::Value& clan) {
    if (!clan.IsObject()) {
        return;
    }
    // Taken before any key is read; the comparisons at the end need the old values.
    const int32_t joinStateBefore = _egoJoinState;
    const int32_t requestTimeBefore = _lastRequestTroopTime;
    const int32_t markBefore = _egoClanData.getMark();

    J::readNumber(clan, "clan_id", _egoClanID);
    J::readNumber(clan, "state", _egoJoinState);
    J::readNumber(clan, "grade", _egoGrade);
    J::readNumber(clan, "last_request_troop", _lastRequestTroopTime);

    const rapidjson::Value* data = J::member(clan, "clan_data");
    const bool hasData = data != nullptr && data->IsObject();
    // Runs on the state after the read. If the object has no state key, the previous state still
    // decides where its clan data goes.
    switch (_egoJoinState) {
        case kNotJoined:
            _targetClanData.clear();
            _egoClanData.clear();
            _egoGrade = EClanGrade::None;
            _board.clear();
            // Has to come after the keys are read, because an object with state 0 may still name a
            // clan id and a grade.
            _egoClanID = 0;
            break;
        case kMember:
            if (hasData) {
                // Posts its own notice from inside the switch, so that one goes out before the
                // change notices below, even when the data is the same as before.
                loadEgoClanDataFromJSON(*data);
            }
            break;
        case kJoinRequested:
        case kInvited:
            if (hasData) {
                _targetClanData.loadClanDataFromJSON(*data);
            }
            break;
        default:
            break;
    }

    // Posted last, so that observers who read this object find the membership and the clan data
    // already updated.
    if (_egoJoinState != joinStateBefore) post(QvCoreNotifications::kOnChange_ClanInfo);
    if (_lastRequestTroopTime != requestTimeBefore) post(QvCoreNotifications::kOnChange_ClanLastRequestTroopTime);
    if (_egoClanData.getMark() != markBefore) post(QvCoreNotifications::kOnChange_EgoClanMark);
}

void QvClanInfo::loadEgoClanDataFromJSON(const rapidjson::Value& data) {
    if (!data.IsObject()) {
        return;
    }
    _egoClanData.loadClanDataFromJSON(data);
    post(QvCoreNotifications::kOnUpdateEgoClanInfo);
}

void QvClanInfo::loadClanBoardFromJSON(const rapidjson::Value& board) {
    if (!board.IsArray()) {
        return;
    }
    // Remembered before the merge, to tell at the end whether the newest serial moved.
    const int32_t lastSNBefore = getLastBoardSN();
    std::set<int32_t> received;
    for (const rapidjson::Value& element : board.GetArray()) {
        int32_t serial = 0;
        if (!element.IsObject() || !J::readInt(element, "sn", serial)) {
            continue;  // a message without an integer serial cannot be kept
        }
        QvClanBoardMessage message;
        message.loadFromJSON(element);
        const int32_t sn = message.getSN();
        // Replaces the whole message, so a key missing from the new version falls back to its
        // default instead of keeping the old value.
        _board[sn] = message;
        received.insert(sn);
    }
    // A finished request marks the request itself done.
    for (int32_t sn : received) {
        const QvClanBoardMessage& message = _board[sn];
        if (!message.getDone()) {
            continue;
        }
        // A second pass after all insertions, so a finishing message may stand before its request
        // in the array. Uses find, since indexing with an unknown serial would add an empty
        // message to the board.
        auto request = _board.find(message.getMsgID());
        if (request != _board.end()) {
            request->second.setDone(true);
        }
    }
    // A merge that only replaces messages or marks them done leaves the highest serial alone and
    // posts nothing.
    if (getLastBoardSN() != lastSNBefore) {
        post(QvCoreNotifications::kOnChangeClanBoard);
        post(QvCoreNotifications::kOnRefreshClanBoardUnreadCount);
    }
}

const QvClanInfo::QvClanBoardMessage* QvClanInfo::getLastMessage() const {
    // Points into the board, so the pointer must not be kept past a clear() or past leaving the
    // clan.
    return _board.empty() ? nullptr : &_board.rbegin()->second;
}

int32_t QvClanInfo::getLastBoardSN() const {
    const QvClanBoardMessage* last = getLastMessage();
    return last ? last->getSN() : 0;
}

int QvClanInfo::getUnDoneMessageCount() const {
    int count = 0;
    for (const auto& entry : _board) {
        if (!entry.second.getDone()) {
            ++count;
        }
    }
    return count;
}

int QvClanInfo::getMessageCountFromSN(int32_t sn) const {
    int count = 0;
    // Starts strictly above sn, which itself need not be on the board: with 38, 40 and 41 stored,
    // 38 gives 2 and 39 also gives 2.
    for (auto it = _board.upper_bound(sn); it != _board.end(); ++it) {
        ++count;
    }
    return count;
}

void QvClanInfo::clear() {
    _egoClanID = 0;
    _egoJoinState = kNotJoined;
    _egoGrade = EClanGrade::None;
    _lastRequestTroopTime = 0;
    _egoClanData.clear();
    _targetClanData.clear();
    _board.clear();
}
