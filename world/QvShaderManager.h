#pragma once

#include "EngObject.h"

// The GL programs of the game's own look beyond the engine's standard ones.
class QvShaderManager : public eng::Object {
public:
    QvShaderManager() = default;
    ~QvShaderManager() override = default;
};
