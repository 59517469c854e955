/*
 * Turns the server's battle history array into a map of records ordered by combat id, and answers
 * questions about the newest, the oldest and the nth newest id. Loading an array replaces the log
 * as a whole; each element is parsed into a record of its own, and enters the map only if it has
 * an integer id. The queries rely on the map's order, taking a higher id as newer.
 */
#include "core/state/QvCombatHistoryInfo.h"

#include "core/state/QvJSONReadUtil.h"

#include <rapidjson/document.h>

#include <iterator>

using J = QvJSONReadUtil;

namespace {

// A flag sent as an integer: true when above 0.
void readFlag(const rapidjson::Value& object, const char* key, bool& flag) {
    // A local, so a missing or non-integer value leaves the flag as it was. -1 and 0 give false, 2
    // gives true.
    int32_t value = 0;
    if (J::readInt(object, key, value)) {
        flag = value > 0;
    }
}

}  // namespace

bool QvCombatHistoryInfo::stCombatRecord::loadFromJSON(const rapidjson::Value& record) {
    // The id is read first and is the only required key; without it the record is given up before
    // anything else is read.
    if (!J::readInt(record, "cid", cid)) {
        return false;
    }
    J::readUint(record, "start_time", start_time);
    J::readInt(record, "attacker_uid", attacker_uid);
    J::readString(record, "attacker_nick", attacker_nick);
    J::readInt(record, "attacker_exp", attacker_exp);
    J::readInt(record, "attacker_crown", attacker_crown);
    J::readInt(record, "defender_uid", defender_uid);
    J::readString(record, "defender_nick", defender_nick);
    J::readInt(record, "defender_exp", defender_exp);
    J::readInt(record, "defender_crown", defender_crown);
    J::readInt(record, "steal_gold", steal_gold);
    J::readInt(record, "steal_mana", steal_mana);
    J::readInt(record, "result_star", result_star);
    J::readInt(record, "crown_diff_defender", crown_diff_defender);
    readFlag(record, "mock_combat", mock_combat);
    J::readInt(record, "reward_gem", reward_gem);
    J::readString(record, "message", message);
    J::readInt(record, "revenge", revenge);
    readFlag(record, "replay", replay);
    J::readInt(record, "replay_ver", replay_ver);
    readFlag(record, "expend_army_allied", expend_army_allied);
    J::readInt(record, "attacker_clan_mark", attacker_clan_mark);
    J::readInt(record, "defender_clan_mark", defender_clan_mark);
    J::readString(record, "attacker_clan_name", attacker_clan_name);
    J::readString(record, "defender_clan_name", defender_clan_name);
    const rapidjson::Value* army = J::member(record, "expend_army");
    // The army is optional. Entries are appended to the vector, which is why the caller passes a
    // new record for each element.
    if (army != nullptr && army->IsArray()) {
        for (const rapidjson::Value& element : army->GetArray()) {
            if (!element.IsObject()) {
                continue;
            }
            stArmyInfo info;
            int32_t value = 0;
            if (J::readInt(element, "ttype", value)) info.ttype = static_cast<int8_t>(value);
            if (J::readInt(element, "tlevel", value)) info.tlevel = static_cast<uint8_t>(value);
            if (J::readInt(element, "cnt", value)) info.cnt = static_cast<uint16_t>(value);
            // Added even when some keys were missing; those stay 0, so an entry without a count is
            // kept with count 0.
            expend_army.push_back(info);
        }
    }
    return true;
}

bool QvCombatHistoryInfo::loadFromJSON(const rapidjson::Value& history) {
    if (!history.IsArray()) {
        return true;
    }
    // Comes after the array check, so a value of another type keeps the old log while an empty
    // array empties it.
    _records.clear();
    for (const rapidjson::Value& element : history.GetArray()) {
        if (!element.IsObject()) {
            continue;
        }
        stCombatRecord record;
        if (record.loadFromJSON(element)) {
            // emplace does not overwrite an existing key. The id can be taken from the record
            // being moved, since moving an int leaves its value intact.
            _records.emplace(record.cid, std::move(record));  // the first of a cid stays
        }
    }
    return true;
}

int32_t QvCombatHistoryInfo::getLastCID() const { return _records.empty() ? 0 : _records.rbegin()->first; }

int32_t QvCombatHistoryInfo::getFirstCID() const { return _records.empty() ? 0 : _records.begin()->first; }

// Counts down from the highest id. With 103, 104 and 105 stored, n = 1 gives 104, n = 3 is past
// the end and gives the oldest, 103, and n = -1 is treated as 0 and gives 105.
int32_t QvCombatHistoryInfo::getLastNthID(int n) const {
    if (_records.empty()) {
        return 0;
    }
    if (n < 0) {
        // Must happen before the cast below: as an unsigned size, -1 would be huge and give the
        // oldest id instead of the newest.
        n = 0;
    }
    if (static_cast<size_t>(n) >= _records.size()) {
        return getFirstCID();
    }
    auto it = _records.rbegin();
    // n is below the record count here, so the iterator cannot reach the end and may be
    // dereferenced.
    std::advance(it, n);
    return it->first;
}

bool QvCombatHistoryInfo::isExistCID(int32_t cid) const { return _records.count(cid) != 0; }
