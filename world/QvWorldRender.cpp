/*
 * Builds the tile grid during construction and deletes it in uninit, which the destructor runs
 * too; the member is set only after a successful load, so a non-null grid has been read.
 */
#include "QvWorldRender.h"

#include "QvTiledMap.h"

QvWorldRender::QvWorldRender() {
    init();
}

QvWorldRender::~QvWorldRender() {
    uninit();
}

bool QvWorldRender::init() {
    if (_tiledMap != nullptr) {
        return true;
    }
    eng::Layer::init();
    setAnchorPoint(eng::Point(0.0f, 0.0f));
    QvTiledMap* tiledMap = new QvTiledMap();
    if (!tiledMap->init()) {
        delete tiledMap;
        return false;
    }
    _tiledMap = tiledMap;
    return true;
}

void QvWorldRender::uninit() {
    delete _tiledMap;
    // Lets init build a new grid later, and makes a second uninit harmless.
    _tiledMap = nullptr;
}
