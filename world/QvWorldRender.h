#pragma once

#include "EngObject.h"

class QvTiledMap;

// The world view: the base or battlefield drawn on the isometric grid.
// Construction builds the grid from the tile map.
class QvWorldRender : public eng::Object {
public:
    QvWorldRender();
    ~QvWorldRender() override;

    // Creates the grid; false when the tile map cannot be read (there is no
    // grid then).
    bool init();
    void uninit();

    // The isometric grid; null when there is none.
    QvTiledMap* getTiledMap() const { return _tiledMap; }

private:
    QvTiledMap* _tiledMap = nullptr;
};
