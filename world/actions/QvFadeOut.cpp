/*
 * Adds hiding the target to the engine's fade-out, which still does the fading itself.
 */
#include "world/actions/QvFadeOut.h"

#include "engine/nodes/EngNode.h"

QvFadeOut* QvFadeOut::create(float duration) {
    auto* action = new QvFadeOut();
    action->initWithDuration(duration, 0);
    action->autorelease();
    return action;
}

eng::Action* QvFadeOut::copyWithZone() const {
    auto* action = new QvFadeOut();
    action->initWithDuration(_duration, 0);
    return action;
}

void QvFadeOut::update(float x) {
    eng::FadeOut::update(x);
    // True once x passes 254/255, about 0.996, so the node may be hidden slightly before the end.
    if (_target != nullptr && 255.0f * (1.0f - x) < 1.0f) {
        _target->setVisible(false);
    }
}
