#pragma once

#include "EngObject.h"

namespace eng {
class GLProgram;
}

// The GL programs of the game's own look beyond the engine's standard ones.
// They live in the engine's shader cache, which builds them again when the
// GL context comes back.
class QvShaderManager : public eng::Object {
public:
    enum EShaderType { kDefault = 0, kGrayscale = 1 };
    static constexpr const char* kGrayscaleKey = "MvtGrayscale";
    static constexpr const char* kGrayscaleFile = "MvtGrayscale.fsh";

    QvShaderManager() = default;
    ~QvShaderManager() override = default;

    // 0: the standard textured program; 1: the grey one, built on first use
    // from "MvtGrayscale.fsh" over the position-texture vertex shader and kept
    // in the shader cache; any other type, or a grey program that cannot be
    // built, gives null.
    static eng::GLProgram* getGLProgram(int type);
};
