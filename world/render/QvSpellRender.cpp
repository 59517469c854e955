/*
 * Ends a spell view in stages: finish() starts the closing timeline, its completion callback
 * trashes the view, and cleanup() unhooks the timeline before the base class cleans up.
 */
#include "world/render/QvSpellRender.h"

#include <cstring>

#include "world/render/QvViewSupport.h"

void QvSpellRender::completedAnimationSequenceNamed(const char* name) {
    if (name != nullptr && std::strcmp(name, "finish") == 0) {
        qvview::trash(this);
    }
}

void QvSpellRender::cleanup() {
    stopAllActions();
    qvview::detachAnimation(getAnimation());
    eng::Layer::cleanup();
}

void QvSpellRender::finish() {
    stopAllActions();
    if (eng::AnimationManager* animation = getAnimation()) {
        animation->runAnimationsForSequenceNamed("finish");
    }
}
