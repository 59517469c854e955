#pragma once

#include <string>

#include "EngGeometry.h"

// The isometric grid under every base and battlefield, read from the packaged
// tile map "scene/tilemap.tmx". Its map size is the size of the logic's map.
class QvTiledMap {
public:
    static constexpr const char* kTiledMapFile = "scene/tilemap.tmx";

    QvTiledMap() = default;
    virtual ~QvTiledMap() = default;
    QvTiledMap(const QvTiledMap&) = delete;
    QvTiledMap& operator=(const QvTiledMap&) = delete;

    // Reads tile size and map size from the tile map; once only (a later call
    // returns true at once). False when the tile map is missing or its sizes
    // are not positive whole numbers.
    bool init();

    // Width and height of one tile, in the tile map's units.
    virtual eng::Size getTileSize() const { return _tileSize; }
    // Tiles across and down.
    virtual eng::Size getMapSize() const { return _mapSize; }

private:
    bool _initialised = false;
    eng::Size _tileSize;
    eng::Size _mapSize;
};
