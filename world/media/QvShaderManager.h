#pragma once

// The GL programs of the game's own look beyond the engine's standard ones,
// kept in the engine's shader cache under their keys. The grey one is built
// on first use; after a new GL context ("event_come_to_foreground", posted
// once the engine has rebuilt its own programs) every one of ours that is in
// the cache is built again in place, so nodes holding it keep working.
// Main (GL) thread only.

#include "engine/base/EngObject.h"

namespace eng {
class GLProgram;
}

class QvShaderManager : public eng::Object {
public:
    enum EShaderType { kDefault = 0, kGrayscale = 1, kHitEffect = 2 };

    // Our programs: cache key and fragment shader file, in rebuild order.
    static constexpr const char* kGrayscaleKey = "QvGrayScale";
    static constexpr const char* kGrayscaleFile = "MvtGrayscale.fsh";
    static constexpr const char* kHitEffectKey = "QvHitEffect";
    static constexpr const char* kHitEffectFile = "QvHitEffect.fsh";
    static constexpr const char* kSpellEffectKey = "QvSpellEffect";
    static constexpr const char* kSpellEffectFile = "QvSpellEffect.fsh";

    // Observes the foreground.
    QvShaderManager();
    ~QvShaderManager() override;

    // 0: the standard textured, vertex-coloured program; 1: the grey one,
    // built from "MvtGrayscale.fsh" when the cache lacks it. Null for every
    // other type, and for a grey program whose file is missing or does not
    // link (nothing is cached then, so the next call tries again).
    static eng::GLProgram* getGLProgram(int type);

    // Builds every one of our cached programs again from its file.
    void listenBackToForeground(eng::Object* payload);
};
