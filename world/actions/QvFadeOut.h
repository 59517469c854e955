#pragma once

// A fade from opacity 255 to 0 that hides its target once the opacity is
// below 1, so a faded node also stops taking part in what checks visibility.

#include "engine/actions/EngAction.h"

class QvFadeOut : public eng::FadeOut {
public:
    // Autoreleased.
    static QvFadeOut* create(float duration);
    eng::Action* copyWithZone() const override;
    void update(float x) override;
};
