/*
 * Holds the buildings of one map and the grids derived from them, and drives the building AIs in
 * battle. init creates the grids and helpers, addBuilding files each building under several
 * indexes and works out its character tiles, and updateMapInfo then rebuilds the territory and
 * walkable map from the whole set. prepareForBattle hands out the AIs, after which updateOnTick
 * runs them in order of bid within one round of the defence cover. The event handlers pass on
 * fallen troops, lost hit points and destroyed buildings to the AIs, the walkable map and the
 * search cache. Buildings are kept as plain pointers and are not deleted here.
 */
#include "logic/map/QvMapSystem.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>

#include "logic/QvLogicTypes.h"
#include "logic/QvUtil.h"
#include "logic/buildings/QvBossBDAI.h"
#include "logic/buildings/QvDefaultBDAI.h"
#include "logic/buildings/QvDefaultTrapAI.h"
#include "logic/buildings/QvGuildCampAI.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvCombatHQ.h"
#include "logic/combat/QvRandom.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvAStar.h"
#include "logic/map/QvBuildingAnalyzer.h"
#include "logic/map/QvSearchBuildingCache.h"
#include "logic/map/QvWalkableMap.h"
#include "logic/tables/QvTable.h"
#include "logic/units/QvCharacterManager.h"

namespace {

// Both ends count, so the trap types have to stay one unbroken run of numbers.
bool isTrap(int type) { return type >= EBuildingType::FIRST_TRAP && type <= EBuildingType::LAST_TRAP; }
bool isGuildCamp(int type) {
    return type == EBuildingType::CLAN_CAMP || type == EBuildingType::CLAN_CAMP_2 || type == EBuildingType::CLAN_CAMP_3;
}

// Truncation toward zero that stays defined for amounts beyond the int range.
int truncToInt(float v) {
    // Negated so that NaN enters here as well and becomes 0. The limit 2147483520 is the largest
    // float below 2 to the 31st; casting a larger one to int would be undefined.
    if (!(v > -2147483520.0f)) {
        return v != v ? 0 : -2147483647 - 1;
    }
    if (v >= 2147483520.0f) {
        return 2147483647;
    }
    return static_cast<int>(v);
}

int32_t nextRandom() { return QvVelkLogic::getInstance()->getRandom()->nextRaw(); }

// Keeps the order of the rest and changes nothing when the building is not in the list, so it can
// be called for any type.
void eraseFrom(std::vector<QvIBuilding*>& list, QvIBuilding* building) {
    list.erase(std::remove(list.begin(), list.end(), building), list.end());
}
}  // namespace

QvMapSystem::~QvMapSystem() { uninit(); }

// Null without a table or when the table gives no row for this type and level. Callers have to
// test for it. The level is cut to 8 bits for the lookup.
const stBuildingTable* QvMapSystem::_row(const QvIBuilding* building) const {
    return _table ? _table->getBuilding(building->getType(), static_cast<uint8_t>(building->getLevel())) : nullptr;
}

bool QvMapSystem::init(QvTable* table, int8_t tileSizeX, int8_t tileSizeY) {
    // Sizes are checked before uninit, so a refused call leaves the present map as it was. The
    // upper limit matters because the doubled size is stored in 8 bits below.
    if (tileSizeX < 1 || tileSizeY < 1 || tileSizeX > kMaxTileSize || tileSizeY > kMaxTileSize) {
        return false;
    }
    // Frees the grids and helpers of an earlier init and forgets its buildings; otherwise the new
    // ones below would leak the old.
    uninit();
    _table = table;
    _tileSizeX = tileSizeX;
    _tileSizeY = tileSizeY;
    _territory.assign(static_cast<size_t>(tileSizeX) * static_cast<size_t>(tileSizeY), 0);
    _walkableMap = new QvWalkableMap(static_cast<int8_t>(2 * tileSizeX), static_cast<int8_t>(2 * tileSizeY));
    // The path finder is given the walkable map, so that one has to exist first.
    _pathFinder = new QvAStar(_walkableMap);
    _analyzer = new QvBuildingAnalyzer();
    // Characters move on a grid twice as fine as the buildings' on each axis.
    _cover.init(2 * tileSizeX, 2 * tileSizeY);
    return true;
}

void QvMapSystem::addBuilding(QvIBuilding* building) {
    // Null is ignored, and so is a bid already present: the first building keeps it, and the
    // emplace result shows this before any other index is touched.
    if (!building || !_buildings.emplace(building->getBID(), building).second) {
        return;
    }
    _aiBuildingsValid = false;
    const std::pair<int16_t, QvIBuilding*> entry(building->getBID(), building);
    // Small bids also get a place in an array indexed by bid, with null in the gaps. Other bids,
    // negative ones included, are kept only in the map and the sorted list.
    if (entry.first >= 0 && entry.first < kFlatBids) {
        if (_byBid.size() <= static_cast<size_t>(entry.first)) {
            _byBid.resize(static_cast<size_t>(entry.first) + 1, nullptr);
        }
        _byBid[static_cast<size_t>(entry.first)] = building;
    }
    // Inserting at the lower bound keeps the list sorted by bid: 5 goes between 3 and 9. The
    // removal searches by this order, and the AIs run in it.
    _buildingList.insert(std::lower_bound(_buildingList.begin(), _buildingList.end(), entry.first,
                                          [](const auto& e, int16_t bid) { return e.first < bid; }),
                         entry);
    if (building->getType() == EBuildingType::TROOP_CAMP) {
        _troopCamps.push_back(building);
    } else if (isGuildCamp(building->getType())) {
        _guildCamps.push_back(building);
    }
    _postProcess(building);
}

void QvMapSystem::removeBuilding(int16_t bid) {
    auto it = _buildings.find(bid);
    if (it == _buildings.end()) {
        return;
    }
    _aiBuildingsValid = false;
    if (bid >= 0 && bid < kFlatBids) {
        // The index is in range, because addBuilding grew the array when it accepted this bid.
        _byBid[static_cast<size_t>(bid)] = nullptr;
    }
    // These read the pointer through the map's iterator, so the map entry itself has to go last.
    eraseFrom(_troopCamps, it->second);
    eraseFrom(_guildCamps, it->second);
    // The bid was found in the map and both hold the same bids, so the lower bound is exactly its
    // entry and not merely the next larger one.
    _buildingList.erase(std::lower_bound(_buildingList.begin(), _buildingList.end(), bid,
                                         [](const auto& e, int16_t key) { return e.first < key; }));
    _buildings.erase(it);
}

// Adding, removing or moving a building leaves the territory and the walkable map as they were.
// Call this after such a change, or once after a batch of them.
void QvMapSystem::updateMapInfo() {
    _burnTerritory();
    if (_walkableMap) {
        _walkableMap->setBuildings(_buildings);
    }
}

// Empties the map but keeps its size, table, grids and helpers, so buildings can be added again
// without another init.
void QvMapSystem::clear() {
    // The cached AI list still holds the old pointers; the flag makes the next use rebuild it
    // before any is read.
    _aiBuildingsValid = false;
    _buildings.clear();
    _byBid.clear();
    _buildingList.clear();
    _troopCamps.clear();
    _guildCamps.clear();
    std::fill(_territory.begin(), _territory.end(), 0);
    if (_walkableMap) {
        _walkableMap->clear();
    }
}

void QvMapSystem::uninit() {
    clear();
    _territory.clear();
    _territory.shrink_to_fit();
    // The path finder searches the walkable map: it goes first.
    delete _pathFinder;
    // Each pointer is nulled after its delete, since uninit runs again from the next init and from
    // the destructor.
    _pathFinder = nullptr;
    delete _walkableMap;
    _walkableMap = nullptr;
    delete _analyzer;
    _analyzer = nullptr;
    // A cover of size 0 has no tiles and answers every question with "may".
    _cover.init(0, 0);
}

void QvMapSystem::onChangedBuildingPos(int16_t bid) {
    QvIBuilding* building = getBuilding(bid);
    if (!building) {
        return;
    }
    // The tiles are worked out before the characters are told, so the building already carries its
    // new position when they react.
    _postProcess(building);
    if (QvCharacterManager* characters = QvVelkLogic::getInstance()->getCharacterManager()) {
        characters->onBuildingPosChanged(bid);
    }
}

// The body covers 2 x "size_b" character tiles, centred in the footprint of
// 2 x "size_t"; units use the door beside the middle of the far x side (clan
// camps: the first body tile). All results are 8-bit like the grid.
void QvMapSystem::_postProcess(QvIBuilding* building) {
    const stBuildingTable* row = _row(building);
    // Without a row the sizes are unknown, and the building keeps the tiles it had.
    if (!row) {
        return;
    }
    const QvTile tile = building->getQvTilePos();
    const QvTile c = QvUtil::buildingTile2CharTile(tile.x, tile.y);
    const int cx = c.x;
    const int cy = c.y;
    // With c at (21, 21), size_t 3 and size_b 2, the end is 21 + 2 - 3 = 20 and the beginning 20 -
    // 4 + 1 = 17. The body is tiles 17 to 20 on each axis, one tile in from a footprint of 16 to
    // 21.
    const int8_t ex = static_cast<int8_t>(cx + row->size_b_x - row->size_t_x);
    const int8_t ey = static_cast<int8_t>(cy + row->size_b_y - row->size_t_y);
    const int8_t bx = static_cast<int8_t>(ex - 2 * row->size_b_x + 1);
    const int8_t by = static_cast<int8_t>(ey - 2 * row->size_b_y + 1);
    building->setCharTilePosEnd(QvTile(ex, ey));
    building->setCharTilePosBegin(QvTile(bx, by));
    // The centre lies midway between the first and last tile: 17 and 20 give 18.5.
    building->setCharTileCenter(QvPoint(static_cast<float>(bx) + static_cast<float>(ex - bx) * 0.5f,
                                        static_cast<float>(by) + static_cast<float>(ey - by) * 0.5f));
    if (isGuildCamp(building->getType())) {
        building->setCharTileDoorPos(QvTile(bx, by));
    } else {
        // Rounds half up: a span of 20 - 17 = 3 gives 1.5 + 0.5 = 2, so the door is at y 19, and
        // at x 21, just past the body.
        const int middle = static_cast<int>(static_cast<float>(ey - by) * 0.5f + 0.5f);
        building->setCharTileDoorPos(QvTile(static_cast<int8_t>(ex + 1), static_cast<int8_t>(by + middle)));
    }
}

// Footprint plus "border_tile" on every side; traps leave no territory.
void QvMapSystem::_burnTerritory() {
    // Rebuilt from nothing each time, since overlapping borders leave no way to tell which
    // building a tile belongs to.
    std::fill(_territory.begin(), _territory.end(), 0);
    if (_territory.empty() || !_table) {
        return;
    }
    for (const auto& entry : _buildings) {
        const QvIBuilding* building = entry.second;
        if (isTrap(building->getType())) {
            continue;
        }
        const stBuildingTable* row = _row(building);
        if (!row) {
            continue;
        }
        const QvTile tile = building->getQvTilePos();
        const int border = row->border_tile;
        // The building's tile is the far corner and the footprint extends towards lower
        // coordinates. Tile 10 with size 3 and border 1 covers 7 to 11, which is 3 + 2 tiles.
        for (int x = tile.x - row->size_t_x - border + 1; x <= tile.x + border; ++x) {
            for (int y = tile.y - row->size_t_y - border + 1; y <= tile.y + border; ++y) {
                // A border may reach past the map's edge; those tiles are dropped, as their index
                // would land in another row or outside the array.
                if (_isInsideGrid(x, y)) {
                    _territory[x + y * _tileSizeX] = 1;
                }
            }
        }
    }
}

QvIBuilding* QvMapSystem::_findBuilding(int16_t bid) const {
    auto it = _buildings.find(bid);
    return it == _buildings.end() ? nullptr : it->second;
}

QvIBuilding* QvMapSystem::getTownHouse() const {
    for (const auto& entry : _buildings) {
        const int type = entry.second->getType();
        if (type == EBuildingType::TOWN_HALL || type == EBuildingType::TOWN_HALL_2) {
            return entry.second;
        }
    }
    return nullptr;
}

// Counts TOWN_HALL alone, whereas getTownHouse also accepts TOWN_HALL_2. The result is 0 when
// there is none.
int QvMapSystem::getTownHouseLevel() const {
    for (const auto& entry : _buildings) {
        if (entry.second->getType() == EBuildingType::TOWN_HALL) {
            return entry.second->getLevel();
        }
    }
    return 0;
}

QvIBuilding* QvMapSystem::getGuildCamp() const { return _guildCamps.empty() ? nullptr : _guildCamps.front(); }

bool QvMapSystem::isExistBoss() const {
    for (const auto& entry : _buildings) {
        if (entry.second->getType() == EBuildingType::BOSS) {
            return true;
        }
    }
    return false;
}

int QvMapSystem::getBuildingNumCombatObjective() const {
    int count = 0;
    for (const auto& entry : _buildings) {
        if (QvCombatHQ::isObjectiveBuilding(entry.second)) {
            ++count;
        }
    }
    return count;
}

// Returns 0 off the territory, otherwise 2 plus one bit for each side that continues it. A lone
// tile inside the grid gives 2, a surrounded one 2 + 4 + 16 + 64 + 256 = 342. A side at the map's
// edge counts as continuing.
int QvMapSystem::getTerritoryType(int x, int y) const {
    if (_territory.empty() || !_isInsideGrid(x, y) || !_isTerritory(x, y)) {
        return 0;
    }
    int type = 2;
    if (y <= 0 || _isTerritory(x, y - 1)) {
        type |= 0x4;
    }
    if (x + 1 >= _tileSizeX || _isTerritory(x + 1, y)) {
        type |= 0x10;
    }
    if (y + 1 >= _tileSizeY || _isTerritory(x, y + 1)) {
        type |= 0x40;
    }
    if (x <= 0 || _isTerritory(x - 1, y)) {
        type |= 0x100;
    }
    return type;
}

// Before init the territory is empty and no tile takes a troop. The emptiness and grid tests have
// to come before the lookup.
bool QvMapSystem::isTroopPlacable(QvTile t) const {
    return !_territory.empty() && _isInsideGrid(t.x, t.y) && !_isTerritory(t.x, t.y);
}

bool QvMapSystem::isSpellPlacable(QvTile t) const { return _isInsideGrid(t.x, t.y); }

QvIBuilding* QvMapSystem::getRandomBuilding() const {
    const bool anyButWalls = std::any_of(_buildings.begin(), _buildings.end(), [](const auto& entry) {
        return entry.second->getType() != EBuildingType::WALL;
    });
    if (!anyButWalls) {
        return nullptr;  // drawing until a non-wall comes up would never end
    }
    for (;;) {
        // The cast makes a negative draw a large positive number, so the remainder is a valid
        // index either way.
        const size_t i = static_cast<size_t>(nextRandom()) % _buildings.size();
        QvIBuilding* building = std::next(_buildings.begin(), static_cast<std::ptrdiff_t>(i))->second;
        // A wall costs another draw, so the number of draws taken from the shared generator
        // depends on the walls hit.
        if (building->getType() != EBuildingType::WALL) {
            return building;
        }
    }
}

QvIBuilding* QvMapSystem::getCloseBuilding(QvTile charTile, int space, int btype, bool checkRoom) const {
    if (isGuildCamp(btype)) {
        // For guild camps neither distance nor room counts; the one added last is returned.
        return _guildCamps.empty() ? nullptr : _guildCamps.back();
    }
    if (btype != EBuildingType::TROOP_CAMP) {
        return nullptr;
    }
    QvIBuilding* result = nullptr;
    QvIBuilding* fallback = nullptr;
    float best = FLT_MAX;
    for (QvIBuilding* camp : _troopCamps) {
        // Camps of level 0 are passed over, even as a fallback.
        if (camp->getLevel() == 0) {
            continue;
        }
        const QvPoint center = camp->getCharTileCenter();
        const QvTile centerTile(static_cast<int8_t>(center.x), static_cast<int8_t>(center.y));
        const float d = QvUtil::getDistance(charTile, centerTile);
        if (!(d < best)) {
            continue;
        }
        if (!checkRoom) {
            result = camp;
            best = d;
            continue;
        }
        fallback = camp;
        // Only a camp with room lowers the best distance. A full camp close by thus cannot shut
        // out a farther one that has room.
        const stBuildingTable* row = _row(camp);
        if (row && camp->getTroopCount() + space < row->store_troop) {
            result = camp;
            best = d;
        }
    }
    return result ? result : fallback;
}

// The first pass asks for one more free unit than the troop needs, the next
// for exactly enough, later ones for less; the first pass that finds camps
// decides, and one of them is picked at random.
QvIBuilding* QvMapSystem::getRandomAvailTroopCamp(int space) const {
    std::vector<QvIBuilding*> camps;
    // A space of 0 or less makes no pass at all and yields null.
    for (int n = 0; space - n > 0 && camps.empty(); ++n) {
        for (QvIBuilding* camp : _troopCamps) {
            const stBuildingTable* row = _row(camp);
            // With 20 places, 15 taken and a space of 5, the first pass tests 20 < 20 and fails,
            // and the second 19 < 20 and succeeds.
            if (row && camp->getTroopCount() + (space - n) < row->store_troop) {
                camps.push_back(camp);
            }
        }
    }
    if (camps.empty()) {
        return nullptr;
    }
    QvUtil::shuffle(camps);
    return camps.front();
}

// Run after the buildings are in place: the analyzer sorts the set as it is now, and each AI is
// chosen from the building's present type, level and upgrade state.
void QvMapSystem::prepareForBattle() {
    if (_analyzer) {
        _analyzer->sortBuilding(_buildings);
    }
    for (const auto& entry : _buildings) {
        QvIBuilding* building = entry.second;
        const int type = building->getType();
        const stBuildingTable* row = _row(building);
        // A building without a row keeps whatever AI it had.
        if (!row) {
            continue;
        }
        // The special types are tested before the damage columns, so a boss, trap or guild camp
        // gets its AI even when its row lists no damage. Any other building needs damage against
        // air or ground and no upgrade under way.
        if (type == EBuildingType::BOSS) {
            building->setAI(new QvBossBDAI(building));
        } else if (isTrap(type)) {
            building->setAI(new QvDefaultTrapAI(building));
        } else if (isGuildCamp(type)) {
            building->setAI(new QvGuildCampAI(building));
        } else if ((row->dmg_air != 0 || row->dmg_grd != 0) && building->getUpgradeStart() == 0) {
            building->setAI(new QvDefaultBDAI(building));
        } else {
            building->setAI(nullptr);  // drops an AI left from an earlier battle
        }
    }
}

const std::vector<QvIBuilding*>& QvMapSystem::_buildingsWithAI() {
    // The list is rebuilt after a change to the set of buildings or when the AI change counter has
    // moved. The counter is shared by all buildings, so one new AI anywhere is enough.
    if (!_aiBuildingsValid || _aiBuildingsAt != QvIBuilding::getAIChanges()) {
        _aiBuildings.clear();
        // Walks the sorted list, so the AIs act in order of bid. With a shared random generator
        // that order can affect the course of a battle.
        for (const auto& entry : _buildingList) {
            if (entry.second->getAI()) {
                _aiBuildings.push_back(entry.second);
            }
        }
        _aiBuildingsValid = true;
        _aiBuildingsAt = QvIBuilding::getAIChanges();
    }
    return _aiBuildings;
}

void QvMapSystem::updateOnTick(float dt) {
    // Opening drops the masks of the last round, so troop moves made between ticks are picked up
    // by the first question.
    _cover.open();
    for (QvIBuilding* building : _buildingsWithAI()) {
        QvIBuildingAI* ai = building->getAI();
        // An AI that ran earlier in this round may have removed this one; the list is not
        // refreshed until it is next asked for.
        if (!ai) {
            continue;
        }
        if (ai->idlesWhileDestroyed()) {
            const QvIBuilding* own = ai->getBuilding();
            if (!own || own->getDestroy()) {
                continue;
            }
        }
        // Read before the update, so that ai is not touched again afterwards, even if its update
        // led to the building getting another AI.
        const bool reports = ai->reportsEffects();
        ai->updateOnTick(dt);
        if (!reports) {
            // An AI that does not report its effects may have moved or hurt a troop unnoticed. The
            // next defence then has to gather afresh.
            _cover.invalidate();
        }
    }
    // Outside the round troops change without notice to the cover, so it goes back to answering
    // "may".
    _cover.close();
}

void QvMapSystem::onTroopFall(int16_t tid) {
    for (QvIBuilding* building : _buildingsWithAI()) {
        if (QvIBuildingAI* ai = building->getAI()) {
            ai->onTroopFall(tid);
        }
    }
}

void QvMapSystem::onTroopUntargetable(int16_t tid) {
    for (QvIBuilding* building : _buildingsWithAI()) {
        if (QvIBuildingAI* ai = building->getAI()) {
            ai->onTroopUntargetable(tid);
        }
    }
}

void QvMapSystem::onChangedBuildingHP(int16_t bid) {
    QvIBuilding* building = getBuilding(bid);
    if (building && _walkableMap) {
        _walkableMap->updateBuilding(building);
    }
}

void QvMapSystem::onBuildingDestroy(int16_t bid) {
    QvIBuilding* building = getBuilding(bid);
    if (building && _walkableMap && _table) {
        const stBuildingTable* row = _row(building);
        // Only types marked passable when destroyed give up their place on the walkable map;
        // others go on standing in the way as ruins.
        if (row && row->passable_destroy == 1) {
            _walkableMap->removeBuilding(building);
        }
    }
    // Done even for an unknown bid or a ruin that still blocks, because either way earlier search
    // results can no longer be relied on.
    if (QvSearchBuildingCache* cache = QvVelkLogic::getInstance()->getSearchBDCache()) {
        cache->invalidateAll();
    }
}

// Works out the loot in two ways. Mines and collectors add their share straight to the result,
// while town halls and storages go into a pool that is capped and then spread over the buildings.
// Both outputs are overwritten, not added to.
void QvMapSystem::updateRobbableResource(float& gold, float& mana, int attackerTownHallLevel, bool applyRatio,
                                         bool applyLevelFactor) {
    gold = 0.0f;
    mana = 0.0f;
    float factor = 1.0f;
    if (applyLevelFactor && attackerTownHallLevel > 0) {
        // The difference is the defender's level minus the attacker's: level 8 attacked by level
        // 10 gives -2 and a factor of 0.5. The factor enters only through the ratios below, so
        // without applyRatio it has no effect.
        const int d = getTownHouseLevel() - attackerTownHallLevel;
        factor = d >= 3    ? 2.0f
                 : d == 2  ? 1.5f
                 : d == 1  ? 1.1f
                 : d == 0  ? 1.0f
                 : d == -1 ? 0.9f
                 : d == -2 ? 0.5f
                 : d == -3 ? 0.25f
                           : 0.05f;
    }
    float townHallRatio = 1.0f;
    float producerRatio = 1.0f;
    float storageRatio = 1.0f;
    if (applyRatio) {
        // Without the global row the rules of the loot are unknown: nothing is lootable.
        const stGlobalTable* global = _table ? _table->getGlobal(0) : nullptr;
        // The town hall's ratio leaves out the level factor, so its share does not depend on the
        // attacker's level.
        townHallRatio = global ? global->loot_ratio_townhouse : 0.0f;
        producerRatio = global ? factor * global->loot_ratio_mine : 0.0f;
        storageRatio = global ? factor * global->loot_ratio_depot : 0.0f;
    }

    float totalGold = 0.0f;
    float totalMana = 0.0f;
    std::vector<QvIBuilding*> gathered;
    gathered.reserve(_buildings.size());
    for (const auto& entry : _buildings) {
        QvIBuilding* building = entry.second;
        const int type = building->getType();
        const float g = building->getGoldAmount();
        const float m = building->getManaAmount();
        if (type == EBuildingType::TOWN_HALL || type == EBuildingType::TOWN_HALL_2) {
            // Each building's share is cut to a whole number before it is added. With a ratio of
            // 0.25, two halls or storages of 1001 give 250 + 250 = 500, not 500.5.
            totalGold += static_cast<float>(truncToInt(townHallRatio * g));
            totalMana += static_cast<float>(truncToInt(townHallRatio * m));
            // The full amount at the start is recorded, not the lootable share.
            building->setInitGoldAmountOnCombat(g);
            building->setInitManaAmountOnCombat(m);
        } else if (type == EBuildingType::GOLD_MINE || type == EBuildingType::MANA_COLLECTOR) {
            const float lootGold = static_cast<float>(truncToInt(producerRatio * g));
            const float lootMana = static_cast<float>(truncToInt(producerRatio * m));
            gold += lootGold;
            mana += lootMana;
            building->setInitGoldAmountOnCombat(g);
            building->setInitManaAmountOnCombat(m);
            // A producer's share is fixed here, since it stays outside the pool and its cap.
            building->setRobbableGold(lootGold);
            building->setRobbableMana(lootMana);
        } else if (type == EBuildingType::GOLD_STORAGE || type == EBuildingType::MANA_STORAGE) {
            totalGold += static_cast<float>(truncToInt(storageRatio * g));
            totalMana += static_cast<float>(truncToInt(storageRatio * m));
            building->setInitGoldAmountOnCombat(g);
            building->setInitManaAmountOnCombat(m);
        }
        gathered.push_back(building);
    }
    if (applyRatio) {
        // The cap applies to each resource's pool as a whole, so loot from producers can lift the
        // final result above it.
        totalGold = std::min(totalGold, kLootCap);
        totalMana = std::min(totalMana, kLootCap);
    }
    // Called after the cap, so that the amounts spread over the buildings come from the same
    // totals that are added to the result.
    QvUtil::updateResourceStorageAmount(gathered, totalGold, totalMana, true);
    gold += totalGold;
    mana += totalMana;
}
