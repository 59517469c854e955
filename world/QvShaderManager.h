#pragma once

#include "EngObject.h"

namespace eng {
class GLProgram;
}

// The GL programs of the game's own look beyond the engine's standard ones.
class QvShaderManager : public eng::Object {
public:
    QvShaderManager() = default;
    ~QvShaderManager() override = default;

    // 0: the standard textured program; 1: the grey-scale one; else null.
    static eng::GLProgram* getGLProgram(int type);
};
