#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "logic/QvPosition.h"
#include "logic/tables/QvTable.h"

class QvIBuilding;

// How walls count when a tile's cost is read.
struct EWallCost {
    enum e : int8_t {
        STORED = 0,   // the stored cost: what hit points and neighbours make it
        FLAT = 1,     // every wall tile 10
        BLOCKED = 2,  // every tile with a cost impassable
    };
};

// The character grid (twice as fine as the building grid) on which units move
// and are counted: a path cost, the standing building's bid and the number of
// ground and flying units per tile. Rebuilt by the map system whenever the
// base changes; single buildings are updated as their hit points change.
// Every operation leaves tiles outside the grid untouched.
class QvWalkableMap final {
public:
    static constexpr int8_t kBlocked = 127;
    static constexpr int8_t kFlatWallCost = 10;
    static constexpr int8_t kMaxCount = 127;

    QvWalkableMap(int8_t width, int8_t height);
    virtual ~QvWalkableMap() = default;
    QvWalkableMap(const QvWalkableMap&) = delete;
    QvWalkableMap& operator=(const QvWalkableMap&) = delete;

    void clear();

    int8_t getWidth() const { return _width; }
    int8_t getHeight() const { return _height; }
    bool isInside(QvTile t) const { return t.x >= 0 && t.y >= 0 && t.x < _width && t.y < _height; }

    // -1 for none and outside the grid.
    int16_t getBID(QvTile t) const { return isInside(t) ? _bid[_index(t)] : int16_t{-1}; }
    // 127 outside the grid.
    virtual int8_t getCost(QvTile t, EWallCost::e wallCost) const;
    // The stored costs, x + y * width, and a number that changes whenever one
    // of them does: lets the path finder keep its own copies.
    const std::vector<int8_t>& getStoredCosts() const { return _cost; }
    uint64_t getCostVersion() const { return _costVersion; }
    // The tiles (as x + y * width) whose stored cost changed since the
    // version, in order and maybe repeated; false when the map no longer
    // tells (too long ago, or the whole grid was rewritten).
    bool getCostChanges(uint64_t since, const uint16_t*& first, size_t& count) const;

    void addCharacterAt(QvTile t, bool air);
    void removeCharacterAt(QvTile t, bool air);
    // 127 on a tile with a cost, 0 outside the grid.
    virtual int8_t getCharacterCountAt(QvTile t, bool air) const;

    // The registered building on the tile when it has this type, else null.
    QvIBuilding* isKindOf(QvTile t, int type) const;

    void addBuilding(QvIBuilding* building);
    void removeBuilding(QvIBuilding* building);
    void updateBuilding(QvIBuilding* building);
    // Rebuilds costs and bids from the buildings (walked in bid order); the
    // unit counts stay.
    void setBuildings(const std::map<int16_t, QvIBuilding*>& buildings);

private:
    friend class QvAsciiMap;  // test support: paints tiles directly

    int _index(QvTile t) const { return t.x + t.y * _width; }
    void _setCost(int x, int y, int8_t cost);
    void _setBID(int x, int y, int16_t bid);
    void _setBID(QvIBuilding* building);
    void _setCost(QvIBuilding* building);
    int8_t _getBuildingCost(QvIBuilding* building) const;
    void _checkWall(QvIBuilding* building) const;

    std::vector<int8_t> _cost;  // 0 free, 127 building, a wall's cost in between
    std::vector<int16_t> _bid;  // -1 none
    std::vector<int8_t> _groundCount;
    std::vector<int8_t> _airCount;
    uint64_t _costVersion = 1;
    // The tile of each change since _costLogBase: entry k made version
    // _costLogBase + k + 1. Started afresh when full or when the whole grid
    // is rewritten.
    static constexpr size_t kMaxCostLog = 4096;
    std::vector<uint16_t> _costLog;
    uint64_t _costLogBase = 1;
    void _restartCostLog();
    int8_t _width;
    int8_t _height;
    mutable QvRowMemo<stBuildingTable> _wallLevelOne;
};
