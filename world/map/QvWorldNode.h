#pragma once

// What every world node read from a layout has: the layout's animation
// manager (kept alive by the node, whose user object it is) and the
// manager's delegate seat, which hears the end of every sequence. The world
// node loaders wire both.

#include "engine/actions/EngAnimationManager.h"

class QvWorldNode : public eng::AnimationManagerDelegate {
public:
    void setAnimation(eng::AnimationManager* animation) { _animation = animation; }
    // Null until the loader gave one.
    eng::AnimationManager* getAnimation() const { return _animation; }
    // A sequence of the layout ended; world nodes that follow their sequences override it.
    void completedAnimationSequenceNamed(const char*) override {}

private:
    eng::AnimationManager* _animation = nullptr;  // the node's user object holds it
};
