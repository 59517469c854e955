#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "logic/QvPosition.h"
#include "logic/map/QvDefenceCover.h"

class QvAStar;
class QvBuildingAnalyzer;
class QvIBuilding;
class QvTable;
struct stBuildingTable;
class QvWalkableMap;

// The logic's model of the base on show: the registered buildings by bid, the
// territory on which troops cannot be dropped, the walkable map with its path
// finder, the building analyzer, the troop and clan camps, each building's
// body on the character grid, its combat AI and the loot an attacker can
// take. Does not own the buildings. Every walk over the buildings goes in
// ascending bid order; replays rely on it.
class QvMapSystem {
public:
    // The character grid is twice as fine and its coordinates are 8-bit.
    static constexpr int kMaxTileSize = 63;
    static constexpr float kLootCap = 200000.0f;

    QvMapSystem() = default;
    virtual ~QvMapSystem();  // calls uninit()
    QvMapSystem(const QvMapSystem&) = delete;
    QvMapSystem& operator=(const QvMapSystem&) = delete;

    virtual int8_t getTileSizeX() const { return _tileSizeX; }
    virtual void setTileSizeX(int8_t v) { _tileSizeX = v; }
    virtual int8_t getTileSizeY() const { return _tileSizeY; }
    virtual void setTileSizeY(int8_t v) { _tileSizeY = v; }

    // Set-up and registration

    // Sizes in building tiles, 1 to 63 each; false (nothing created) otherwise.
    bool init(QvTable* table, int8_t tileSizeX, int8_t tileSizeY);
    // A bid already registered keeps its first building. Territory and
    // walkable map wait for updateMapInfo().
    void addBuilding(QvIBuilding* building);
    // An unknown bid does nothing. The building is not deleted.
    void removeBuilding(int16_t bid);
    // Territory, then the walkable map, from the registered buildings.
    void updateMapInfo();
    void clear();
    void uninit();
    void onChangedBuildingPos(int16_t bid);

    // Queries
    QvIBuilding* getBuilding(int16_t bid) const {
        if (bid >= 0 && bid < kFlatBids) {
            return static_cast<size_t>(bid) < _byBid.size() ? _byBid[static_cast<size_t>(bid)] : nullptr;
        }
        return _findBuilding(bid);
    }
    const std::map<int16_t, QvIBuilding*>& getBuildings() const { return _buildings; }
    const std::vector<QvIBuilding*>& getTroopCamps() const { return _troopCamps; }
    const std::vector<QvIBuilding*>& getGuildCamps() const { return _guildCamps; }
    QvIBuilding* getTownHouse() const;
    int getTownHouseLevel() const;
    QvIBuilding* getGuildCamp() const;
    bool isExistBoss() const;
    // Buildings with hit points that count toward destruction; buildings
    // without a building row are not counted.
    int getBuildingNumCombatObjective() const;
    // One byte per building tile, x + y * tile size x; null before init().
    const int8_t* getTerritory() const { return _territory.empty() ? nullptr : _territory.data(); }
    // 0 off the territory; else 2 plus the border flags 4 (up), 0x10 (+x),
    // 0x40 (+y), 0x100 (-x) where the neighbour is territory or off the grid.
    int getTerritoryType(int x, int y) const;
    bool isTroopPlacable(QvTile buildingTile) const;
    bool isSpellPlacable(QvTile buildingTile) const;
    virtual QvWalkableMap* getWalkableMap() { return _walkableMap; }
    const QvWalkableMap* getWalkableMap() const { return _walkableMap; }
    virtual QvAStar* getPathFinder() const { return _pathFinder; }
    QvBuildingAnalyzer* getBDAnalyzer() const { return _analyzer; }
    // Open while the building AIs take their turns in updateOnTick.
    QvDefenceCover* getDefenceCover() { return &_cover; }
    // A random building that is not a wall; null when there is none.
    QvIBuilding* getRandomBuilding() const;
    // For btype 70 the nearest troop camp (with checkRoom, the nearest with
    // room for space, else the last camp looked at); for clan camp types the
    // last clan camp; null otherwise.
    QvIBuilding* getCloseBuilding(QvTile charTile, int space, int btype, bool checkRoom) const;
    QvIBuilding* getRandomAvailTroopCamp(int space) const;

    // Battle
    void prepareForBattle();
    virtual void updateOnTick(float dt);
    virtual void onTroopFall(int16_t tid);
    virtual void onTroopUntargetable(int16_t tid);
    // A damaged wall becomes cheaper to pass.
    virtual void onChangedBuildingHP(int16_t bid);
    // Takes the building off the walkable map when its row says it stops
    // blocking once destroyed; empties the target-search cache.
    virtual void onBuildingDestroy(int16_t bid);
    // Sets the buildings' robbable amounts and returns the attacker's
    // lootable totals.
    void updateRobbableResource(float& gold, float& mana, int attackerTownHallLevel, bool applyRatio,
                                bool applyLevelFactor);

private:
    QvIBuilding* _findBuilding(int16_t bid) const;
    void _postProcess(QvIBuilding* building);
    const std::vector<QvIBuilding*>& _buildingsWithAI();
    // The stored row of the building's type and level, or null.
    const stBuildingTable* _row(const QvIBuilding* building) const;
    void _burnTerritory();
    bool _isInsideGrid(int x, int y) const { return x >= 0 && y >= 0 && x < _tileSizeX && y < _tileSizeY; }
    bool _isTerritory(int x, int y) const { return _territory[x + y * _tileSizeX] != 0; }

    int8_t _tileSizeX = 0;
    int8_t _tileSizeY = 0;
    QvTable* _table = nullptr;                // not owned
    std::vector<int8_t> _territory;           // 1 = no drop
    QvWalkableMap* _walkableMap = nullptr;    // owned
    QvAStar* _pathFinder = nullptr;           // owned
    QvBuildingAnalyzer* _analyzer = nullptr;  // owned
    QvDefenceCover _cover;
    std::map<int16_t, QvIBuilding*> _buildings;  // not owned; ordered on purpose
    // The same by bid for the bids below kFlatBids, null where none.
    static constexpr int16_t kFlatBids = 4096;
    std::vector<QvIBuilding*> _byBid;
    // The same in the same order, for the walks of every tick.
    std::vector<std::pair<int16_t, QvIBuilding*>> _buildingList;
    // Those of them that had an AI when the list was made, in the same order:
    // made again when a building comes or goes or any AI is set.
    std::vector<QvIBuilding*> _aiBuildings;
    bool _aiBuildingsValid = false;
    uint64_t _aiBuildingsAt = 0;
    std::vector<QvIBuilding*> _troopCamps;  // registration order
    std::vector<QvIBuilding*> _guildCamps;  // registration order
};
