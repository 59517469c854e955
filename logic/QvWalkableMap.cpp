/*
 * Keeps path cost, building and ground and air unit counts for each tile in flat arrays of one
 * size, stored row by row. Reads outside the grid give a fixed answer and writes there are
 * dropped, so callers may probe neighbouring tiles without checking bounds. Unit counts rely on
 * paired add and remove calls.
 */
#include "QvWalkableMap.h"

#include <algorithm>

namespace {
// A negative side counts as 0, and the product is formed in int: 100 by 100 gives 10000, far past
// int8_t.
int cellCount(int8_t width, int8_t height) {
    return std::max<int>(width, 0) * std::max<int>(height, 0);
}
}  // namespace

QvWalkableMap::QvWalkableMap(int8_t width, int8_t height)
    : _cost(cellCount(width, height), 0),
      _bid(cellCount(width, height), -1),
      _groundCount(cellCount(width, height), 0),
      _airCount(cellCount(width, height), 0),
      _width(std::max<int8_t>(width, 0)),
      _height(std::max<int8_t>(height, 0)) {}

void QvWalkableMap::clear() {
    std::fill(_cost.begin(), _cost.end(), 0);
    std::fill(_bid.begin(), _bid.end(), -1);
    std::fill(_groundCount.begin(), _groundCount.end(), 0);
    std::fill(_airCount.begin(), _airCount.end(), 0);
}

int16_t QvWalkableMap::getBID(QvTile t) const {
    return isInside(t) ? _bid[_index(t)] : int16_t{-1};
}

int8_t QvWalkableMap::getCost(QvTile t, EWallCost::e wallCost) const {
    if (!isInside(t)) {
        return kBlocked;
    }
    const int8_t cost = _cost[_index(t)];
    // A stored 40 reads as kFlatWallCost, kBlocked or 40 by mode; 0 stays free in each.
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
    // Stops at kMaxCount rather than wrap to a negative count.
    if (count < kMaxCount) {
        ++count;
    }
}

void QvWalkableMap::removeCharacterAt(QvTile t, bool air) {
    if (!isInside(t)) {
        return;
    }
    int8_t& count = air ? _airCount[_index(t)] : _groundCount[_index(t)];
    if (count > 0) {
        --count;
    }
}

int8_t QvWalkableMap::getCharacterCountAt(QvTile t, bool air) const {
    if (!isInside(t)) {
        return 0;
    }
    const int i = _index(t);
    // A tile with a cost reads as full on both layers, whatever was counted.
    if (_cost[i] > 0) {
        return kMaxCount;
    }
    return air ? _airCount[i] : _groundCount[i];
}

void QvWalkableMap::_setCost(int x, int y, int8_t cost) {
    // Both axes are tested because x = -1 on row 1 would otherwise index the last cell of row 0.
    if (x >= 0 && y >= 0 && x < _width && y < _height) {
        _cost[x + y * _width] = cost;
    }
}

void QvWalkableMap::_setBID(int x, int y, int16_t bid) {
    if (x >= 0 && y >= 0 && x < _width && y < _height) {
        _bid[x + y * _width] = bid;
    }
}

QvIBuilding* QvWalkableMap::isKindOf(QvTile, int) const { return nullptr; }
