#pragma once

#include "EngLayer.h"

class QvTiledMap;

// The world view: the layer on which the base or battlefield is drawn on the
// isometric grid. Construction runs init(), which builds the grid from the
// tile map.
class QvWorldRender : public eng::Layer {
public:
    QvWorldRender();
    ~QvWorldRender() override;

    // Creates the grid; false when the tile map cannot be read (there is no
    // grid then).
    bool init() override;
    void uninit();

    // The isometric grid; null when there is none.
    QvTiledMap* getTiledMap() const { return _tiledMap; }

private:
    QvTiledMap* _tiledMap = nullptr;
};
