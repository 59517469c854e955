#pragma once

#include <string>

#include "EngGeometry.h"

namespace eng {
class TMXTiledMap;
}

// The isometric grid under every base and battlefield, read from the packaged
// tile map "scene/tilemap.tmx". Its map size is the size of the logic's map.
class QvTiledMap {
public:
    static constexpr const char* kTiledMapFile = "scene/tilemap.tmx";

    QvTiledMap() = default;
    virtual ~QvTiledMap();
    QvTiledMap(const QvTiledMap&) = delete;
    QvTiledMap& operator=(const QvTiledMap&) = delete;

    // Reads the tile map, keeps it and takes tile size and map size from it;
    // once only (a later call returns true at once). False when the tile map
    // is missing or unreadable (its sizes must be whole numbers from 1 to
    // 10000).
    bool init();

    // The engine's tile map; null until init succeeds.
    virtual eng::TMXTiledMap* getTiledMap() const { return _tiledMap; }
    // Width and height of one tile, in the tile map's units.
    virtual eng::Size getTileSize() const { return _tileSize; }
    // Tiles across and down.
    virtual eng::Size getMapSize() const { return _mapSize; }

private:
    eng::TMXTiledMap* _tiledMap = nullptr;  // retained
    eng::Size _tileSize;
    eng::Size _mapSize;
};
