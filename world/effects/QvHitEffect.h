#pragma once

// A flash through a shader uniform: "f_lerp" rises from 0 to 0.5 over the
// rise and falls back to 0 over the fall. At the start a sprite target gets
// the hit-flash program of the shader manager, when there is one, and feeds
// it through its shader-parameter hook; stopping gives it back the program
// it had. Without that program (the shader manager builds none) the sprite's
// look is left alone.

#include "engine/actions/EngAction.h"
#include "engine/base/EngObject.h"
#include "world/media/QvShaderParameters.h"

namespace eng {
class GLProgram;
}

class QvHitEffect : public eng::ActionInterval, public QvShaderParameters {
public:
    // Autoreleased; durations in seconds.
    static QvHitEffect* create(float rise, float fall);
    bool initWithDuration(float rise, float fall);

    eng::Action* copyWithZone() const override;
    ~QvHitEffect() override;
    void update(float x) override;
    void startWithTarget(eng::Node* target) override;
    void stop() override;
    void SetParameters() override;

    // 0 to 1: up over the rise share of the time, down over the rest.
    float getValue() const { return _value; }

private:
    float _riseShare = 0.0f;  // rise / (rise + fall); 0 when both are 0
    float _fallShare = 1.0f;
    float _value = 0.0f;
    int _uniformLocation = -1;
    eng::RefPtr<eng::GLProgram> _program;          // ours while it runs
    eng::RefPtr<eng::GLProgram> _previousProgram;  // the sprite's, given back by stop
};
