/*
 * Keeps the server's army and a client copy that may run ahead of it. Server JSON is merged into
 * the server copy by type, which then overwrites the client copy, so troops added locally last
 * only until the next accepted load. The totals run the same helpers over either copy.
 */
#include "core/state/QvArmyInfo.h"

#include "core/QvCoreNotifications.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvJSONReadUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"

#include <rapidjson/document.h>

namespace {

// Null without tables or without a row for this type and level; the totals treat both as "does not
// count".
const stTroopTable* troopRow(int8_t type, int8_t level) {
    const QvTable* table = QvSharedInstanceManager::sharedInstance()->table;
    return table ? table->getTroop(type, static_cast<uint8_t>(level)) : nullptr;
}

}  // namespace

// Each field is assigned only after its own read succeeded, so an update that names just "cnt"
// keeps type and level.
void QvArmyInfo::ArmyInfo::loadFromJSON(const rapidjson::Value& entry) {
    int32_t value = 0;
    if (QvJSONReadUtil::readInt(entry, "ttype", value)) {
        type = static_cast<int8_t>(value);
    }
    if (QvJSONReadUtil::readInt(entry, "tlevel", value)) {
        level = static_cast<int8_t>(value);
    }
    if (QvJSONReadUtil::readInt(entry, "cnt", value)) {
        count = static_cast<int16_t>(value);
    }
}

// The type is checked first: without it, level and count are not read either, and the type 0 of
// the result tells the caller to drop the entry.
QvArmyInfo::ArmyInfo QvArmyInfo::makeArmyInfoFromJSON(const rapidjson::Value& entry) {
    ArmyInfo info;
    int32_t type = 0;
    if (!QvJSONReadUtil::readInt(entry, "ttype", type)) {
        return info;  // type 0
    }
    info.loadFromJSON(entry);
    return info;
}

// A known type is updated in place, so fields left out keep their values: {3, level 2, 5} with
// "cnt" 9 becomes {3, level 2, 9}. Building a new entry instead would reset the level to 1.
// Unknown types are added, except type 0.
void QvArmyInfo::_mergeEntry(const rapidjson::Value& entry) {
    int32_t type = 0;
    if (QvJSONReadUtil::readInt(entry, "ttype", type)) {
        auto it = _server.find(static_cast<int8_t>(type));
        if (it != _server.end()) {
            it->second.loadFromJSON(entry);
            return;
        }
    }
    const ArmyInfo info = makeArmyInfoFromJSON(entry);
    if (info.type != 0) {
        _server[info.type] = info;
    }
}

bool QvArmyInfo::loadFromJSON(const rapidjson::Value& value, bool notify) {
    if (value.IsArray()) {
        for (const rapidjson::Value& entry : value.GetArray()) {
            _mergeEntry(entry);
        }
    } else if (value.IsObject()) {
        _mergeEntry(value);
    } else {
        return false;
    }
    // Has to precede the posts, so that observers already find both copies equal. It runs even for
    // an empty array, which changes no server entry.
    _client = _server;
    eng::NotificationCenter::get()->postNotification(QvCoreNotifications::kOnChange_Army_Ex);
    if (notify) {
        eng::NotificationCenter::get()->postNotification(QvCoreNotifications::kOnChange_Army);
    }
    return true;
}

void QvArmyInfo::clearAll() {
    _server.clear();
    _client.clear();
}

// Touches the client copy only; the two copies then differ until the next load.
void QvArmyInfo::appendArmyInfo_C(int8_t type) {
    auto it = _client.find(type);
    if (it != _client.end()) {
        ++it->second.count;
        return;
    }
    ArmyInfo info;
    info.type = type;
    info.level = 1;
    info.count = 1;
    _client[type] = info;
}

int8_t QvArmyInfo::getArmyLevel(int8_t type) const {
    auto it = _server.find(type);
    return it == _server.end() ? int8_t(1) : it->second.level;
}

int16_t QvArmyInfo::getArmyCount_S(int8_t type) const {
    auto it = _server.find(type);
    return it == _server.end() ? int16_t(0) : it->second.count;
}

int16_t QvArmyInfo::getArmyCount_C(int8_t type) const {
    auto it = _client.find(type);
    return it == _client.end() ? int16_t(0) : it->second.count;
}

// A troop whose level has no row is left out here as well as in the housing space, so both totals
// cover the same troops.
int32_t QvArmyInfo::_troopCount(const ArmyMap& army) {
    int32_t total = 0;
    for (const auto& entry : army) {
        const ArmyInfo& info = entry.second;
        if (isTroopType(info.type) && troopRow(info.type, info.level) != nullptr) {
            total += info.count;
        }
    }
    return total;
}

int32_t QvArmyInfo::_troopHousingSpace(const ArmyMap& army) {
    int32_t total = 0;
    for (const auto& entry : army) {
        const ArmyInfo& info = entry.second;
        if (!isTroopType(info.type)) {
            continue;
        }
        if (const stTroopTable* row = troopRow(info.type, info.level)) {
            total += info.count * row->space_housing;
        }
    }
    return total;
}

// Unlike troops, spells count without a table row.
int32_t QvArmyInfo::_spellCount(const ArmyMap& army) {
    int32_t total = 0;
    for (const auto& entry : army) {
        if (isSpellType(entry.second.type)) {
            total += entry.second.count;
        }
    }
    return total;
}

// With equal sizes, a type found only in the client copy is compared with a server count of 0, so
// walking the client copy also finds exchanged types. Example: 2 troops on the server and 3 in the
// client differ.
bool QvArmyInfo::isDiffArmyInfo_S_with_C() const {
    if (_server.size() != _client.size()) {
        return true;
    }
    for (const auto& entry : _client) {
        const ArmyInfo& info = entry.second;
        if (isTroopType(info.type) && info.count != getArmyCount_S(info.type)) {
            return true;
        }
    }
    return false;
}
