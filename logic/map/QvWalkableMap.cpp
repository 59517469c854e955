/*
 * Holds grids of path cost, building id and ground and air troop counts, with the cell of a tile
 * at x + y * width. Buildings write their cost and bid over their body tiles, and queries read
 * them back by tile. A cost change raises a version, and a bounded log of changed cells lets a
 * reader catch up from a version it knows instead of rereading the grid. A wall's cost depends on
 * its neighbour count, which setBuildings works out once the bids are in place; addBuilding and
 * updateBuilding use the count the wall already holds.
 */
#include "logic/map/QvWalkableMap.h"

#include <algorithm>

#include "logic/QvLogicTypes.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvMapSystem.h"
#include "logic/tables/QvTable.h"

namespace {
constexpr int kDefaultWallHP = 300;

// Negative sizes count as 0 and give empty grids. The product is taken in int, so 100 by 100 gives
// 10000 although each side is an int8_t.
int cellCount(int8_t width, int8_t height) { return std::max<int>(width, 0) * std::max<int>(height, 0); }
}  // namespace

QvWalkableMap::QvWalkableMap(int8_t width, int8_t height)
    : _cost(cellCount(width, height), 0),
      _bid(cellCount(width, height), -1),
      _groundCount(cellCount(width, height), 0),
      _airCount(cellCount(width, height), 0),
      _width(std::max<int8_t>(width, 0)),
      _height(std::max<int8_t>(height, 0)) {
    // _setCost restarts the log at this size instead of growing it, so its pushes do not
    // reallocate.
    _costLog.reserve(kMaxCostLog);
}

void QvWalkableMap::clear() {
    std::fill(_cost.begin(), _cost.end(), 0);
    // The fill bypasses _setCost and logs no cells. Raising the version and restarting the log
    // makes getCostChanges refuse readers of the older grid, who would otherwise miss the change.
    ++_costVersion;
    _restartCostLog();
    std::fill(_bid.begin(), _bid.end(), -1);
    std::fill(_groundCount.begin(), _groundCount.end(), 0);
    std::fill(_airCount.begin(), _airCount.end(), 0);
}

int8_t QvWalkableMap::getCost(QvTile t, EWallCost::e wallCost) const {
    if (!isInside(t)) {
        return kBlocked;
    }
    const int8_t cost = _cost[_index(t)];
    // FLAT gives one price to any cost other than 0 and kBlocked, BLOCKED closes every tile whose
    // cost is not 0, and other modes return the stored cost.
    switch (wallCost) {
        case EWallCost::FLAT:
            return (cost == 0 || cost == kBlocked) ? cost : kFlatWallCost;
        case EWallCost::BLOCKED:
            return cost == 0 ? int8_t{0} : kBlocked;
        default:
            return cost;
    }
}

void QvWalkableMap::addCharacterAt(QvTile t, bool air) {
    if (!isInside(t)) {
        return;
    }
    int8_t& count = air ? _airCount[_index(t)] : _groundCount[_index(t)];
    // Stopping at the limit keeps the int8_t from wrapping.
    if (count < kMaxCount) {
        ++count;
    }
}

void QvWalkableMap::removeCharacterAt(QvTile t, bool air) {
    if (!isInside(t)) {
        return;
    }
    int8_t& count = air ? _airCount[_index(t)] : _groundCount[_index(t)];
    // A removal without a matching add leaves the count at 0 instead of going negative.
    if (count > 0) {
        --count;
    }
}

int8_t QvWalkableMap::getCharacterCountAt(QvTile t, bool air) const {
    if (!isInside(t)) {
        return 0;
    }
    const int i = _index(t);
    // A tile with a positive cost reports as full for ground and air alike, whatever its counters
    // hold.
    if (_cost[i] > 0) {
        return kMaxCount;
    }
    return air ? _airCount[i] : _groundCount[i];
}

void QvWalkableMap::_setCost(int x, int y, int8_t cost) {
    // Tiles off the grid are ignored. Writing the cost a tile already has leaves the version
    // alone, so readers are not told of changes that did not happen.
    if (x >= 0 && y >= 0 && x < _width && y < _height && _cost[x + y * _width] != cost) {
        _cost[x + y * _width] = cost;
        ++_costVersion;
        if (_costLog.size() < kMaxCostLog) {
            _costLog.push_back(static_cast<uint16_t>(x + y * _width));
        } else {
            // The version is already raised, so the new base lies past this unlogged change and a
            // reader one version behind is refused.
            _restartCostLog();
        }
    }
}

void QvWalkableMap::_restartCostLog() {
    _costLog.clear();
    // An empty log starts at the current version. Each push goes with one version step, so entry k
    // is the change that led from version base + k to base + k + 1.
    _costLogBase = _costVersion;
}

bool QvWalkableMap::getCostChanges(uint64_t since, const uint16_t*& first, size_t& count) const {
    // With base 10 and version 14, a reader at 12 gets the entries from index 2 on, count 2; one
    // at 14 gets true with count 0, and one at 9 gets false and has to read the whole grid.
    if (since < _costLogBase || since > _costVersion) {
        return false;
    }
    // Points into the log itself, so it must be used before the next cost change. The entries are
    // cell indices, not costs, and a cell changed twice appears twice.
    first = _costLog.data() + (since - _costLogBase);
    count = static_cast<size_t>(_costVersion - since);
    return true;
}

void QvWalkableMap::_setBID(int x, int y, int16_t bid) {
    if (x >= 0 && y >= 0 && x < _width && y < _height) {
        _bid[x + y * _width] = bid;
    }
}

QvIBuilding* QvWalkableMap::isKindOf(QvTile t, int type) const {
    const int16_t bid = getBID(t);
    if (bid < 0) {
        return nullptr;
    }
    QvMapSystem* mapSystem = QvVelkLogic::getInstance()->getMapSystem();
    QvIBuilding* building = mapSystem ? mapSystem->getBuilding(bid) : nullptr;
    // Null stands for a tile without a building, a bid the map does not know and a building of
    // another type alike.
    return building && building->getType() == type ? building : nullptr;
}

void QvWalkableMap::_setBID(QvIBuilding* building) {
    // A destroyed building writes no bid, which keeps it out of the neighbour counts, while
    // _setCost still writes its cost of 0.
    if (building->getDestroy()) {
        return;
    }
    const QvTile begin = building->getCharTilePosBegin();
    const QvTile end = building->getCharTilePosEnd();
    const int16_t bid = building->getBID();
    // The end tile belongs to the body, hence the inclusive bounds here and in the other walks.
    for (int x = begin.x; x <= end.x; ++x) {
        for (int y = begin.y; y <= end.y; ++y) {
            _setBID(x, y, bid);
        }
    }
}

void QvWalkableMap::_setCost(QvIBuilding* building) {
    const int8_t cost = _getBuildingCost(building);
    const QvTile begin = building->getCharTilePosBegin();
    const QvTile end = building->getCharTilePosEnd();
    for (int x = begin.x; x <= end.x; ++x) {
        for (int y = begin.y; y <= end.y; ++y) {
            _setCost(x, y, cost);
        }
    }
}

void QvWalkableMap::addBuilding(QvIBuilding* building) {
    if (!building) {
        return;
    }
    _setBID(building);
    _setCost(building);
}

void QvWalkableMap::removeBuilding(QvIBuilding* building) {
    if (!building) {
        return;
    }
    const QvTile begin = building->getCharTilePosBegin();
    const QvTile end = building->getCharTilePosEnd();
    for (int x = begin.x; x <= end.x; ++x) {
        for (int y = begin.y; y <= end.y; ++y) {
            // Going through _setCost logs the freed tiles for readers of the cost changes.
            _setCost(x, y, 0);
            _setBID(x, y, -1);
        }
    }
}

// Only the body's tiles on the grid are visited, in the order of the other
// walks (x, then y), so that the cost changes are logged in the same order.
void QvWalkableMap::updateBuilding(QvIBuilding* building) {
    if (!building) {
        return;
    }
    const int8_t cost = _getBuildingCost(building);
    const bool destroyed = building->getDestroy();
    const int16_t bid = building->getBID();
    const QvTile begin = building->getCharTilePosBegin();
    const QvTile end = building->getCharTilePosEnd();
    // Clamped in int before the walk because the loop indexes _bid directly. A body wholly off the
    // grid gives a start beyond its end, and nothing is visited.
    const int x0 = std::max<int>(begin.x, 0);
    const int x1 = std::min<int>(end.x, _width - 1);
    const int y0 = std::max<int>(begin.y, 0);
    const int y1 = std::min<int>(end.y, _height - 1);
    for (int x = x0; x <= x1; ++x) {
        for (int y = y0; y <= y1; ++y) {
            const int i = x + y * _width;
            if (_cost[i] != cost) {
                _setCost(x, y, cost);
            }
            // A destroyed building gets cost 0 but leaves the bids on its tiles as they are;
            // removeBuilding is what wipes them.
            if (!destroyed) {
                _bid[i] = bid;
            }
        }
    }
}

void QvWalkableMap::setBuildings(const std::map<int16_t, QvIBuilding*>& buildings) {
    // Unlike clear(), this leaves the troop counts alone.
    std::fill(_cost.begin(), _cost.end(), 0);
    ++_costVersion;
    _restartCostLog();
    std::fill(_bid.begin(), _bid.end(), -1);
    for (const auto& entry : buildings) {
        if (entry.second) {
            _setBID(entry.second);
        }
    }
    // Neighbour counts read the bids written above, so destroyed walls do
    // not count.
    for (const auto& entry : buildings) {
        if (entry.second) {
            // Must come before _setCost, which reads the neighbour count when it prices a wall.
            _checkWall(entry.second);
            _setCost(entry.second);
        }
    }
}

void QvWalkableMap::_checkWall(QvIBuilding* building) const {
    if (building->getType() != EBuildingType::WALL) {
        return;
    }
    const QvTile tile = building->getQvTilePos();
    const int dx[4] = {1, -1, 0, 0};
    const int dy[4] = {0, 0, 1, -1};
    int8_t walls = 0;
    for (int i = 0; i < 4; ++i) {
        // Wall positions are in building tiles, two grid cells to a side. A wall at x = 5 has its
        // right neighbour at 6, probed at cell 2 * 6 + 1 = 13.
        const int cx = 2 * (tile.x + dx[i]) + 1;
        const int cy = 2 * (tile.y + dy[i]) + 1;
        // Checked before narrowing to int8_t, where 129 would wrap to -127 and probe a wrong tile.
        if (cx < -128 || cx > 127 || cy < -128 || cy > 127) {
            continue;  // beyond any grid
        }
        if (isKindOf(QvTile(static_cast<int8_t>(cx), static_cast<int8_t>(cy)), EBuildingType::WALL)) {
            ++walls;
        }
    }
    building->setNeighbourWallCount(walls);
}

// A wall's cost grows with its hit points above a level-1 wall's and with its
// level, and falls in long wall lines (three or four wall neighbours).
int8_t QvWalkableMap::_getBuildingCost(QvIBuilding* building) const {
    if (building->getDestroy()) {
        return 0;
    }
    if (building->getType() != EBuildingType::WALL) {
        return kBlocked;
    }
    const QvTable* table = QvVelkLogic::getInstance()->getTable();
    const stGlobalTable* global = table ? table->getGlobal(0) : nullptr;
    const int base = global ? global->path_cost_wall : 0;
    const int level = building->getLevel();
    const int hp = building->getHP();
    // A missing row, or one without hit points (a division by zero), counts
    // as a level-1 wall's 300.
    const stBuildingTable* levelOne = _wallLevelOne.get(
        table, EBuildingType::WALL * 256 + 1, [](const QvTable& t) { return t.getBuilding(EBuildingType::WALL, 1); });
    const stBuildingTable* own = building->getBuildingTable();
    const int h1 = levelOne && levelOne->hp > 0 ? levelOne->hp : kDefaultWallHP;
    const int hL = own && own->hp > 0 ? own->hp : kDefaultWallHP;

    int8_t cost;
    // With base 10 and h1 300, a level-3 wall at 600 of 600 hit points costs 10 + 1 + 600 * 2 /
    // 600 = 13. One at 150 takes the other branch: 150 * 10 / 300 + 1 = 6. At exactly h1 the cost
    // is base + 1.
    if (hp > h1) {
        cost = static_cast<int8_t>(
            base + 1 + static_cast<int>(static_cast<float>(hp * (level - 1)) / static_cast<float>(hL) + 0.5f));
    } else {
        cost = static_cast<int8_t>(static_cast<int>(static_cast<float>(hp * base) / static_cast<float>(h1) + 0.5f) + 1);
    }
    const int8_t n = building->getNeighbourWallCount();
    // Three neighbours take off 15 percent and four take off 30, with the fraction cut: a cost of
    // 13 becomes 11 or 9.
    if (n == 3 || n == 4) {
        cost = static_cast<int8_t>(
            static_cast<int>(static_cast<float>(cost) * (1.0f - static_cast<float>(n - 2) * 0.15f)));
    }
    return cost;
}
