#pragma once

// The view of a projectile in flight, read from its "proj_res" row's layout.
// This form keeps its projectile id; the flight comes with the projectile
// views. Reference counted; main thread only.

#include <cstdint>

#include "EngLayer.h"
#include "QvWorldNode.h"

class QvProjectileRender : public eng::Layer, public QvWorldNode {
public:
    ENG_CREATE_FUNC(QvProjectileRender)

    int16_t getPID() const { return _pid; }
    void setPID(int16_t pid) { _pid = pid; }

private:
    int16_t _pid = 0;
};
