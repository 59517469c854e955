#pragma once

#include <cstdint>

#include "QvPosition.h"

// How walls count when a tile's cost is read.
struct EWallCost {
    enum e : int8_t {
        STORED = 0,   // the stored cost
        FLAT = 1,     // walls at a flat 10
        BLOCKED = 2,  // walls impassable
    };
};

// The character grid: path cost, building and unit counts per tile.
// Skeleton: the size and the reads the geometry utilities use.
class QvWalkableMap {
public:
    QvWalkableMap(int8_t width, int8_t height) : _width(width), _height(height) {}
    virtual ~QvWalkableMap() = default;

    int8_t getWidth() const { return _width; }
    int8_t getHeight() const { return _height; }

    // 127 outside the grid.
    virtual int8_t getCost(QvTile /*tile*/, EWallCost::e /*kind*/) const { return 0; }
    // Units on the tile's ground or air layer; 127 on a tile that has a cost.
    virtual int8_t getCharacterCountAt(QvTile /*tile*/, bool /*air*/) const { return 0; }

private:
    int8_t _width;
    int8_t _height;
};
