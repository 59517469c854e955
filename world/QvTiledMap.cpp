/*
 * Loads the tile map once and holds one reference to it from a successful init until destruction;
 * a failed init leaves the pointer null and both sizes untouched.
 */
#include "QvTiledMap.h"

#include "EngTMXTiledMap.h"

QvTiledMap::~QvTiledMap() {
    if (_tiledMap != nullptr) {
        _tiledMap->release();
    }
}

bool QvTiledMap::init() {
    if (_tiledMap != nullptr) {
        return true;
    }
    eng::TMXTiledMap* map = eng::TMXTiledMap::create(kTiledMapFile);
    if (map == nullptr) {
        return false;
    }
    map->retain();
    _tiledMap = map;
    _mapSize = map->getMapSize();
    _tileSize = map->getTileSize();
    return true;
}
