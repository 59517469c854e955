/*
 * Ends a spell's view in two steps: finish() starts the "finish" sequence, and the completion
 * callback for that name hands the node to the collector.
 */
#include "QvSpellRender.h"

#include <cstring>

#include "QvGabageCollector.h"
#include "QvViewSupport.h"

void QvSpellRender::completedAnimationSequenceNamed(const char* name) {
    QvSharedInstanceManager* r = qvview::registry();
    if (name != nullptr && std::strcmp(name, "finish") == 0 && r != nullptr && r->gabageCollector != nullptr) {
        r->gabageCollector->trash(this);
    }
}

void QvSpellRender::cleanup() {
    stopAllActions();
    // The animation is detached before the base class cleans up.
    qvview::detachAnimation(getAnimation());
    eng::Layer::cleanup();
}

void QvSpellRender::finish() {
    stopAllActions();
    if (eng::AnimationManager* animation = getAnimation()) {
        animation->runAnimationsForSequenceNamed("finish");
    }
}
