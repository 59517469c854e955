// The shown base of the player state: its building map, the loaders that fill
// it, the comparison that turns a changed building into notifications, and
// the values derived from the buildings.

#include "core/state/QvGameData.h"

#include "core/QvCoreNotifications.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvBuildingMessages.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/QvLogicTypes.h"
#include "logic/QvUtil.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/map/QvMapSystem.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <limits>

namespace {

// The decorative types, counted as one kind.
bool isDecoration(int16_t type) {
    // Both ends of the range belong to it.
    return type >= EBuildingType::FIRST_DECORATION && type <= EBuildingType::LAST_NON_OBJECTIVE;
}

// The map system of the registry, which the logic plays on; reading it
// never creates a registry.
QvMapSystem* mapSystem() {
    return QvSharedInstanceManager::isInstanciated() ? QvSharedInstanceManager::sharedInstance()->mapSystem : nullptr;
}

// Null when there is no registry, no table or no row for the type and level. The totals below skip
// such a building, so it adds nothing to them.
const stBuildingTable* rowOf(const QvBuilding& building) {
    if (!QvSharedInstanceManager::isInstanciated()) {
        return nullptr;
    }
    const QvTable* table = QvSharedInstanceManager::sharedInstance()->table;
    return table ? table->getBuilding(building.getType(), static_cast<uint8_t>(building.getLevel())) : nullptr;
}

// Stops at 127 instead of wrapping: a count of 130 gives 127, where a bare cast would give -126.
// Counts start at 0, so there is no lower limit.
int8_t countToInt8(int count) {
    return static_cast<int8_t>(std::min(count, static_cast<int>(std::numeric_limits<int8_t>::max())));
}

// The sums are built in 64 bits and narrowed only here: 3,000,000,000 becomes 2,147,483,647 and
// not a negative number.
int32_t clampToInt32(int64_t value) {
    return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(value, std::numeric_limits<int32_t>::min()),
                                                  std::numeric_limits<int32_t>::max()));
}

void post(const char* name) { eng::NotificationCenter::get()->postNotification(name); }

// A producer's stock after producing perHour from since until now, in single
// precision, between 0 and capacity.
float producedStock(int16_t perHour, int32_t capacity, int32_t since, uint32_t now) {
    // Both times are widened before subtracting, since mixing signed and unsigned 32-bit values
    // would wrap. A start in the future counts as 0 seconds. With 3600 per hour, capacity 500,
    // since 1000 and now 1120, 120 seconds give a stock of about 120; after 500 seconds it stays
    // at 500.
    const int64_t elapsed = std::max<int64_t>(0, static_cast<int64_t>(now) - static_cast<int64_t>(since));
    const float amount = static_cast<float>(perHour) / 3600.0f * static_cast<float>(elapsed);
    return std::max(0.0f, std::min(amount, static_cast<float>(capacity)));
}

}  // namespace

// The pointer is borrowed: the map keeps its reference, and the building may be gone after a
// removal, a reload of the base or a notification. Callers that post in a loop therefore look it
// up again by id.
QvBuilding* QvGameData::findBuilding(int16_t bid) {
    auto it = _buildingMap.find(bid);
    return it == _buildingMap.end() ? nullptr : it->second;
}

const QvBuilding* QvGameData::findBuildingConst(int16_t bid) const {
    auto it = _buildingMap.find(bid);
    return it == _buildingMap.end() ? nullptr : it->second;
}

// Counts on the map being ordered by id. An empty base starts at 0, and gaps are not filled: with
// ids 1 and 5 the next is 6. The result -1 means that none is left, and updateBuilding() refuses
// it.
int16_t QvGameData::getNextBID() const {
    if (_buildingMap.empty()) {
        return 0;
    }
    const int16_t last = _buildingMap.rbegin()->first;
    // No id is left above the largest one.
    return last == std::numeric_limits<int16_t>::max() ? int16_t{-1} : static_cast<int16_t>(last + 1);
}

// Replaces the whole base. The result is -1 for anything but an array, with the old base
// untouched; otherwise it is the number of refused elements, so 0 means that all were loaded.
int QvGameData::updateAllBuildingFromJSON(const rapidjson::Value& buildings, bool isEgo) {
    if (!buildings.IsArray()) {
        return -1;
    }
    // Set before the derived values are computed, because their update methods use this flag to
    // decide whether results are also stored as the player's own.
    _worldDataIsEgoData = isEgo;
    clearAllBuilding();
    QvMapSystem* map = mapSystem();
    int refused = 0;
    for (const rapidjson::Value& element : buildings.GetArray()) {
        QvBuilding* building = new QvBuilding();
        // An incomplete object would land under a guessed id, and a second
        // building of one id would leave the map system with the first.
        if (!building->loadFromJSON(element) || _buildingMap.count(building->getBID()) != 0) {
            building->release();
            ++refused;
            continue;
        }
        // The map takes over the reference from new; removeBuilding() and _deleteAllBuildings()
        // release it. The map system gets the same pointer, so it has to be told before that
        // release.
        _buildingMap.emplace(building->getBID(), building);
        if (map) {
            map->addBuilding(building);
        }
    }
    // The derived values are computed once, after the loop, since each one walks the complete
    // building map.
    updateMaxResourceAmount();
    updateWorkerNum();
    updateMaxStoreTroopHousingSpace();
    updateMaxStoreSpellCount();
    updateFindMatchCost();
    updateEgoTownHouseLevel();
    if (map) {
        map->updateMapInfo();
    }
    // Queues, spells and research are the player's own records, so they set flags only when the
    // player's own base is shown. The flags come before the timers, whose completions may run
    // observers.
    if (isEgo) {
        updateTroopTentWorkingState();
        updateSpellBuildingWorkingState();
        updateResearchBuildingWorkingState();
        startTrainingQueueTimer();
    }
    return refused;
}

// Changes a building that is already stored and creates none. It returns false, with nothing
// changed, for a missing, negative or too large id, an unknown building or an object that does not
// load.
bool QvGameData::updateBuildingFromJSON(const rapidjson::Value& object) {
    if (!object.IsObject()) {
        return false;
    }
    auto bid = object.FindMember("bid");
    if (bid == object.MemberEnd() || !bid->value.IsInt() || bid->value.GetInt() < 0 ||
        bid->value.GetInt() > std::numeric_limits<int16_t>::max()) {
        return false;
    }
    QvBuilding* building = findBuilding(static_cast<int16_t>(bid->value.GetInt()));
    if (building == nullptr) {
        return false;
    }
    // Loaded aside first, so that an incomplete object changes nothing.
    QvBuilding loaded(*building);
    if (!loaded.loadFromJSON(object)) {
        return false;
    }
    // The old values are copied out before the import, as the comparison needs both states. The
    // stored object is overwritten, not exchanged, so the pointer held by the map system stays
    // valid.
    QvBuilding old;
    building->exportData(&old);
    building->importData(&loaded);
    onCheckBuildingChanged(old, *building);
    return true;
}

// Adds the building or overwrites the stored one of the same id. The values are copied, so the
// caller keeps its own object. Negative ids are refused.
bool QvGameData::updateBuilding(const QvBuilding& building) {
    const int16_t bid = building.getBID();
    if (bid < 0) {
        return false;
    }
    QvBuilding* stored = findBuilding(bid);
    if (stored == nullptr) {
        stored = new QvBuilding();
        stored->importData(&building);
        _buildingMap.emplace(bid, stored);
        if (QvMapSystem* map = mapSystem()) {
            map->addBuilding(stored);
            map->updateMapInfo();
        }
        // A new building is compared with a default one, so each value that differs from the
        // default is announced as a change. The stored pointer is not used after this, as an
        // observer may have removed the building.
        const QvBuilding empty;
        onCheckBuildingChanged(empty, building);
        // The comparison refreshes these totals only when the level or upgrade start differs from
        // the default building's, so they are computed here for the remaining cases.
        updateMaxResourceAmount();
        updateMaxStoreTroopHousingSpace();
        updateMaxStoreSpellCount();
        updateWorkerNum();
        return true;
    }
    QvBuilding old;
    stored->exportData(&old);
    stored->importData(&building);
    onCheckBuildingChanged(old, building);
    return true;
}

// The building leaves the map and the map system before its release and the notification, so an
// observer that looks up the id finds nothing. The notification carries the id, not the building.
void QvGameData::removeBuilding(int16_t bid) {
    auto it = _buildingMap.find(bid);
    if (it != _buildingMap.end()) {
        QvBuilding* building = it->second;
        _buildingMap.erase(it);
        if (QvMapSystem* map = mapSystem()) {
            map->removeBuilding(bid);
            // Its tiles are free again for placing, dropping and walking.
            map->updateMapInfo();
        }
        building->release();
        qvPostBuildingNotification<MSG_onRemove_Building>(QvCoreNotifications::kOnRemove_Building, bid);
    }
    // Runs for an unknown id too, where it merely counts again.
    updateWorkerNum();
}

void QvGameData::clearAllBuilding() {
    _deleteAllBuildings();
    if (QvMapSystem* map = mapSystem()) {
        map->clear();
    }
    _maxGold = 0.0;
    _maxMana = 0.0;
}

void QvGameData::_deleteAllBuildings() {
    QvMapSystem* map = mapSystem();
    BuildingMap buildings;
    // Emptied by the swap before anything is released, so a look-up made during the loop finds no
    // building that is about to go.
    buildings.swap(_buildingMap);
    for (const auto& entry : buildings) {
        if (map) {
            // The map system drops its pointer while the building still exists.
            map->removeBuilding(entry.first);
        }
        entry.second->release();
    }
}

// Compares two states of one building and announces the differences. After the first post neither
// argument is read again, only bid and the flags taken here. Derived values are refreshed right
// after the post of the change they depend on, so an observer of that post may still read the old
// totals.
void QvGameData::onCheckBuildingChanged(const QvBuilding& oldBuilding, const QvBuilding& newBuilding) {
    // Everything is compared before the first post: an observer may change
    // or remove the building.
    const int16_t bid = newBuilding.getBID();
    const bool upgradeStartChanged = oldBuilding.getUpgradeStart() != newBuilding.getUpgradeStart();
    // Tells a finished upgrade from other changes of the start time. Level 3 to 4 with the start
    // going from 500 to 0 sends true; a start going from 0 to 500 at the same level sends false.
    const bool upgraded = newBuilding.getLevel() > oldBuilding.getLevel();
    const bool varTimeChanged = oldBuilding.getVarTime() != newBuilding.getVarTime();
    const bool levelChanged = oldBuilding.getLevel() != newBuilding.getLevel();
    const bool boostEndChanged = oldBuilding.getBoostEnd() != newBuilding.getBoostEnd();
    // Feeds the general change notification. The boost end and the position are left out: a boost
    // has its own notification, and a move goes to the map system below.
    const bool shownChanged = oldBuilding.getDestroy() != newBuilding.getDestroy() || levelChanged ||
                              oldBuilding.getGoldAmount() != newBuilding.getGoldAmount() ||
                              oldBuilding.getManaAmount() != newBuilding.getManaAmount() || upgradeStartChanged ||
                              varTimeChanged;
    const bool moved = oldBuilding.getQvTilePos() != newBuilding.getQvTilePos();

    if (upgradeStartChanged) {
        auto* payload = qvCreateBuildingPayload<MSG_onChange_Building_UpgradeStartTime>(bid);
        payload->setupgrade(upgraded);
        eng::NotificationCenter::get()->postNotification(QvCoreNotifications::kOnChange_Building_UpgradeStartTime,
                                                         payload);
        updateWorkerNum();
        // Finds the building again by id, so it does nothing if an observer of the post has
        // removed it.
        checkTentUpgradeAndUpdateQueueTimer(bid);
        updateFindMatchCost();
    }
    if (varTimeChanged) {
        qvPostBuildingNotification<MSG_onChange_Building_VarTime>(QvCoreNotifications::kOnChange_Building_VarTime, bid);
    }
    if (levelChanged) {
        qvPostBuildingNotification<MSG_onChange_Building_Level>(QvCoreNotifications::kOnChange_Building_Level, bid);
        updateMaxResourceAmount();
        updateMaxStoreTroopHousingSpace();
        updateMaxStoreSpellCount();
        updateEgoTownHouseLevel();
    }
    if (boostEndChanged) {
        qvPostBuildingNotification<MSG_onChange_Building_BoostTime>(QvCoreNotifications::kOnChange_Building_BoostTime,
                                                                    bid);
    }
    if (shownChanged) {
        qvPostBuildingNotification<MSG_onChange_Building>(QvCoreNotifications::kOnChange_Building, bid);
    }
    if (moved) {
        if (QvMapSystem* map = mapSystem()) {
            // The map system learns the new position first, then its map information is rebuilt
            // from it.
            map->onChangedBuildingPos(bid);
            map->updateMapInfo();
        }
    }
}

void QvGameData::updateMaxResourceAmount() {
    _maxGold = 0.0;
    _maxMana = 0.0;
    for (const auto& entry : _buildingMap) {
        const int16_t type = entry.second->getType();
        // The type filter matters because mines and collectors have a store value in their rows
        // too, namely their own capacity. Without the filter it would count towards what the
        // player can store.
        if (type != EBuildingType::TOWN_HALL && type != EBuildingType::TOWN_HALL_2 &&
            type != EBuildingType::GOLD_STORAGE && type != EBuildingType::MANA_STORAGE) {
            continue;
        }
        if (const stBuildingTable* row = rowOf(*entry.second)) {
            _maxGold += row->store_gold;
            _maxMana += row->store_mana;
        }
    }
    // The player's own limits follow only while the player's own base is shown; visiting another
    // base leaves them as they were.
    if (_worldDataIsEgoData) {
        setEgoInfoFromCurWorld();
    }
}

// Each builder's hut gives one worker and each building with a non-zero upgrade start occupies
// one: three huts and two running upgrades give 3 in total and 2 working. Buildings without a
// table row count for neither.
void QvGameData::updateWorkerNum() {
    int total = 0;
    int working = 0;
    for (const auto& entry : _buildingMap) {
        const QvBuilding& building = *entry.second;
        if (rowOf(building) == nullptr) {
            continue;
        }
        if (building.getType() == EBuildingType::BUILDERS_HUT) {
            ++total;
        }
        if (building.getUpgradeStart() != 0) {
            ++working;
        }
    }
    _totalWorkerNum = countToInt8(total);
    _workingWorkerNum = countToInt8(working);
    if (_worldDataIsEgoData) {
        setEgoInfoFromCurWorld();
    }
}

// Copies the shown base's limits and workers to the player's own values. All four are stored
// before the first post, so an observer of either notification reads a complete set. Unchanged
// values post nothing, which keeps repeated recounts quiet.
void QvGameData::setEgoInfoFromCurWorld() {
    const float maxGold = static_cast<float>(_maxGold);
    const float maxMana = static_cast<float>(_maxMana);
    const bool maxChanged = maxGold != _egoMaxGold || maxMana != _egoMaxMana;
    const bool workersChanged = _totalWorkerNum != _egoTotalWorkerNum || _workingWorkerNum != _egoWorkingWorkerNum;
    _egoMaxGold = maxGold;
    _egoMaxMana = maxMana;
    _egoTotalWorkerNum = _totalWorkerNum;
    _egoWorkingWorkerNum = _workingWorkerNum;
    if (maxChanged) {
        post(QvCoreNotifications::kOnChange_MaxResource);
    }
    if (workersChanged) {
        post(QvCoreNotifications::kOnChange_Worker);
    }
}

// Only troop camps count. The caller gets no notification here, unlike for the resource limits.
void QvGameData::updateMaxStoreTroopHousingSpace() {
    int64_t space = 0;
    for (const auto& entry : _buildingMap) {
        if (entry.second->getType() == EBuildingType::TROOP_CAMP) {
            if (const stBuildingTable* row = rowOf(*entry.second)) {
                space += row->store_troop;
            }
        }
    }
    _maxStoreTroopHousingSpace = clampToInt32(space);
}

void QvGameData::updateMaxStoreSpellCount() {
    int64_t count = 0;
    for (const auto& entry : _buildingMap) {
        if (entry.second->getType() == EBuildingType::SPELL_FACTORY) {
            if (const stBuildingTable* row = rowOf(*entry.second)) {
                count += row->store_spell;
            }
        }
    }
    _maxStoreSpellCount = clampToInt32(count);
}

void QvGameData::updateFindMatchCost() {
    // Another player's town hall must not set this player's price. When no row is found, the last
    // known cost also stays.
    if (!_worldDataIsEgoData || !QvSharedInstanceManager::isInstanciated()) {
        return;
    }
    const QvTable* table = QvSharedInstanceManager::sharedInstance()->table;
    const int level = getTownHouseLevel();
    const stBuildingTable* row =
        table ? table->getBuilding(EBuildingType::TOWN_HALL, static_cast<uint8_t>(level)) : nullptr;
    if (row != nullptr) {
        _findMatchCost = row->cost_findmatch;
    }
}

void QvGameData::updateEgoTownHouseLevel() {
    if (!_worldDataIsEgoData) {
        return;
    }
    // The same type given twice narrows the search to that one type. Without such a building the
    // last known level is kept.
    if (const QvBuilding* townHall = _firstOfType(EBuildingType::TOWN_HALL, EBuildingType::TOWN_HALL)) {
        _egoTownHouseLevel = townHall->getLevel();
    }
}

// Walks in id order, so with several matches the one with the lowest id wins, whichever of the two
// types it has.
const QvBuilding* QvGameData::_firstOfType(int16_t btype, int16_t otherType) const {
    for (const auto& entry : _buildingMap) {
        const int16_t type = entry.second->getType();
        if (type == btype || type == otherType) {
            return entry.second;
        }
    }
    return nullptr;
}

// Accepts either town hall type and gives 0 when there is none, which updateFindMatchCost() then
// uses as the level.
int QvGameData::getTownHouseLevel() const {
    const QvBuilding* townHall = _firstOfType(EBuildingType::TOWN_HALL, EBuildingType::TOWN_HALL_2);
    return townHall ? townHall->getLevel() : 0;
}

int16_t QvGameData::getTownHouseBID() const {
    const QvBuilding* townHall = _firstOfType(EBuildingType::TOWN_HALL, EBuildingType::TOWN_HALL_2);
    // The miss value is -1 because 0 is a valid id: getNextBID() hands it out for an empty base.
    return townHall ? townHall->getBID() : int16_t{-1};
}

int8_t QvGameData::getMaxTroopTentLevel() const { return getMaxBuildingLevel(EBuildingType::BARRACKS); }

// Gives 0 when no building of that type exists.
int8_t QvGameData::getMaxBuildingLevel(int16_t btype) const {
    int8_t level = 0;
    for (const auto& entry : _buildingMap) {
        if (entry.second->getType() == btype) {
            level = std::max(level, entry.second->getLevel());
        }
    }
    return level;
}

int16_t QvGameData::getResearchBuildingID() const {
    const QvBuilding* laboratory = _firstOfType(EBuildingType::LABORATORY, EBuildingType::LABORATORY);
    return laboratory ? laboratory->getBID() : int16_t{-1};
}

int16_t QvGameData::getSpellLabBuildingID() const {
    const QvBuilding* factory = _firstOfType(EBuildingType::SPELL_FACTORY, EBuildingType::SPELL_FACTORY);
    return factory ? factory->getBID() : int16_t{-1};
}

QvBuilding* QvGameData::findClanCamp() {
    // Dropping const is allowed here, as the map holds pointers to non-const buildings and this
    // method is itself non-const. Neither type is preferred; the lower id decides.
    return const_cast<QvBuilding*>(_firstOfType(EBuildingType::CLAN_CAMP_2, EBuildingType::CLAN_CAMP));
}

QvBuilding* QvGameData::findQuillCamp() {
    return const_cast<QvBuilding*>(_firstOfType(EBuildingType::CLAN_CAMP_2, EBuildingType::CLAN_CAMP_2));
}

int QvGameData::getBuildingNum(int16_t btype) const {
    int count = 0;
    for (const auto& entry : _buildingMap) {
        const int16_t type = entry.second->getType();
        // Asking for one decorative type counts them all: with two of one kind and three of
        // another, the answer is 5 for either.
        if (type == btype || (isDecoration(btype) && isDecoration(type))) {
            ++count;
        }
    }
    return count;
}

// Counts the storages alone, while updateMaxResourceAmount() adds the town hall's share as well.
int32_t QvGameData::getMaxGoldDepotResource() const {
    int64_t sum = 0;
    for (const auto& entry : _buildingMap) {
        if (entry.second->getType() == EBuildingType::GOLD_STORAGE) {
            if (const stBuildingTable* row = rowOf(*entry.second)) {
                sum += row->store_gold;
            }
        }
    }
    return clampToInt32(sum);
}

int32_t QvGameData::getMaxManaDepotResource() const {
    int64_t sum = 0;
    for (const auto& entry : _buildingMap) {
        if (entry.second->getType() == EBuildingType::MANA_STORAGE) {
            if (const stBuildingTable* row = rowOf(*entry.second)) {
                sum += row->store_mana;
            }
        }
    }
    return clampToInt32(sum);
}

float QvGameData::getBuildingBoostMod(int16_t bid) const {
    const QvBuilding* building = findBuildingConst(bid);
    // The boost still holds in the second it ends: an end of 1000 counts at 1000 and no longer at
    // 1001. The value 1.0 leaves a multiplied rate unchanged, and it also serves for an unknown
    // building or a missing row.
    if (building == nullptr || building->getBoostEnd() < getCurrentTimeSec()) {
        return 1.0f;
    }
    const stBuildingTable* row = rowOf(*building);
    return row ? row->boost_mod : 1.0f;
}

// Each stock is worked out afresh from the building's var time, not added to the old one, so
// calling this often does not produce more. Buildings under upgrade are skipped and keep their
// stock.
void QvGameData::updateMineResourceStorageAmount() {
    const uint32_t now = getCurrentTimeSec();
    // By id: an observer of a changed stock may remove buildings.
    std::vector<int16_t> bids;
    for (const auto& entry : _buildingMap) {
        bids.push_back(entry.first);
    }
    for (int16_t bid : bids) {
        QvBuilding* building = findBuilding(bid);
        if (building == nullptr || building->getUpgradeStart() != 0) {
            continue;
        }
        const stBuildingTable* row = rowOf(*building);
        if (row == nullptr) {
            continue;
        }
        if (building->getType() == EBuildingType::GOLD_MINE) {
            const float stock = producedStock(row->produce_gold_h, row->store_gold, building->getVarTime(), now);
            // An exact comparison is enough, since equal inputs give the same float. A full mine
            // reaches its capacity again on each call and so announces nothing.
            if (stock != building->getGoldAmount()) {
                building->setGoldAmount(stock);
                // The last use of the pointer in this round, because an observer may remove the
                // building here.
                building->onChangeResourceAmount();
            }
        } else if (building->getType() == EBuildingType::MANA_COLLECTOR) {
            const float stock = producedStock(row->produce_mana_h, row->store_mana, building->getVarTime(), now);
            if (stock != building->getManaAmount()) {
                building->setManaAmount(stock);
                building->onChangeResourceAmount();
            }
        }
    }
}

// Passes all shown buildings to the shared logic, which spreads the amounts. That logic takes
// plain interface pointers, so a second list holds the references, and it must live until the call
// returns.
void QvGameData::updateResourceStorageAmount(float gold, float mana, bool robbable) {
    // Held for the walk: an observer of a changed stock may remove buildings.
    std::vector<eng::RefPtr<QvBuilding>> held;
    std::vector<QvIBuilding*> buildings;
    held.reserve(_buildingMap.size());
    buildings.reserve(_buildingMap.size());
    for (const auto& entry : _buildingMap) {
        held.emplace_back(entry.second);
        buildings.push_back(entry.second);
    }
    QvUtil::updateResourceStorageAmount(buildings, gold, mana, robbable);
}

// Sets the flag for the listed buildings and leaves the others as they are. Entries that are no
// integer, do not fit a building id or name an unknown building are skipped without stopping the
// rest.
void QvGameData::updateWorkingStateFromJSON(const rapidjson::Value& bids) {
    if (!bids.IsArray()) {
        return;
    }
    for (const rapidjson::Value& bid : bids.GetArray()) {
        if (!bid.IsInt() || bid.GetInt() < std::numeric_limits<int16_t>::min() ||
            bid.GetInt() > std::numeric_limits<int16_t>::max()) {
            continue;
        }
        if (QvBuilding* building = findBuilding(static_cast<int16_t>(bid.GetInt()))) {
            building->setWorking(true);
        }
    }
}
