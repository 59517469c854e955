/*
 * Turns the server's clan troop arrays into two separate lists, the player's own and the target's,
 * and works out used and available housing space from the tables. Both loaders empty their list
 * before they read, so a load replaces and never merges.
 */
#include "core/state/QvAlliedArmyInfo.h"

#include "core/QvCoreNotifications.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"

#include <rapidjson/document.h>

void QvAlliedArmyInfo::_appendEntries(const rapidjson::Value& troops, ArmyList& list) {
    if (!troops.IsArray()) {
        return;
    }
    for (const rapidjson::Value& element : troops.GetArray()) {
        const rapidjson::Value* type = QvJSONReadUtil::member(element, "ttype");
        const rapidjson::Value* level = QvJSONReadUtil::member(element, "tlevel");
        const rapidjson::Value* count = QvJSONReadUtil::member(element, "cnt");
        // One missing or non-numeric field drops the whole element, but not those after it.
        // Fractions pass this check: a "cnt" of 3.7 is stored as 3.
        if (type == nullptr || level == nullptr || count == nullptr || !type->IsNumber() || !level->IsNumber() ||
            !count->IsNumber()) {
            continue;
        }
        QvArmyInfo::ArmyInfo info;
        info.type = static_cast<int8_t>(QvJSONReadUtil::numberToInt32(*type));
        info.level = static_cast<int8_t>(QvJSONReadUtil::numberToInt32(*level));
        info.count = static_cast<int16_t>(QvJSONReadUtil::numberToInt32(*count));
        list.push_back(info);
    }
}

void QvAlliedArmyInfo::loadAlliedArmyFromJSON(const rapidjson::Value& troops) {
    _allied.clear();
    _appendEntries(troops, _allied);
    // Posted after the list is complete, and also when the value was no array and the list is now
    // empty.
    eng::NotificationCenter::get()->postNotification(QvCoreNotifications::kOnAlliedArmyHasChanged);
}

void QvAlliedArmyInfo::loadTargetAlliedArmyFromJSON(const rapidjson::Value& troops) {
    _targetAllied.clear();
    _appendEntries(troops, _targetAllied);
}

int32_t QvAlliedArmyInfo::getAlliedArmyHousingSpace() const {
    const QvTable* table = QvSharedInstanceManager::sharedInstance()->table;
    int32_t total = 0;
    if (table == nullptr) {
        return total;
    }
    for (const QvArmyInfo::ArmyInfo& info : _allied) {
        if (const stTroopTable* row = table->getTroop(info.type, static_cast<uint8_t>(info.level))) {
            // For example, one troop of space 5, three of space 1 and two of space 2 take 5 + 3 +
            // 4 = 12.
            total += info.count * row->space_housing;
        }
    }
    return total;
}

int32_t QvAlliedArmyInfo::getMaxAlliedArmyHousingSpace() const {
    QvSharedInstanceManager* services = QvSharedInstanceManager::sharedInstance();
    // The capacity follows the camp that the game data finds now, so it is looked up anew on each
    // call.
    const QvBuilding* camp = services->gameData ? services->gameData->findClanCamp() : nullptr;
    if (camp == nullptr || services->table == nullptr) {
        return 0;
    }
    const stBuildingTable* row = services->table->getBuilding(camp->getType(), static_cast<uint8_t>(camp->getLevel()));
    return row ? row->store_troop : 0;
}
