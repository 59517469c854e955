/*
 * Drives two timed fades over a node's direct children and switches the node's own visibility
 * around them. Both actions fold delay and fade into one engine duration and keep the delay's
 * share of it, so an update can tell from the progress x alone whether the fade has begun. The
 * fade-in reuses the set-up and progress calculation of the fade-out and has its own start and
 * update.
 */
#include "world/actions/QvActionNodeFadeOut.h"

#include "engine/nodes/EngNode.h"

namespace {

void setChildOpacity(eng::Node* node, int opacity) {
    for (eng::Node* child : node->getChildren()) {
        // Children without the opacity interface are skipped, and grandchildren are not visited.
        if (auto* rgba = dynamic_cast<eng::RGBAProtocol*>(child)) {
            rgba->setOpacity(static_cast<uint8_t>(opacity));
        }
    }
}

}  // namespace

QvActionNodeFadeOut* QvActionNodeFadeOut::create(float delay, float fade) {
    auto* action = new QvActionNodeFadeOut();
    if (!action->initWithDelay(delay, fade)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool QvActionNodeFadeOut::initWithDelay(float delay, float fade) {
    // Written as negated comparisons so that NaN is refused along with negative values.
    if (!(delay >= 0.0f) || !(fade >= 0.0f)) {
        return false;
    }
    _delay = delay;
    const float total = delay + fade;
    // A delay of 3 and a fade of 1 give 0.75; the test on total avoids 0 / 0.
    _delayShare = total > 0.0f ? delay / total : 0.0f;
    return initWithDuration(total);
}

eng::Action* QvActionNodeFadeOut::copyWithZone() const {
    auto* copy = new QvActionNodeFadeOut();
    // The engine's duration holds delay plus fade, so the fade is got back by subtraction.
    copy->initWithDelay(_delay, getDuration() - _delay);
    return copy;
}

void QvActionNodeFadeOut::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    target->setVisible(true);
    setChildOpacity(target, 255);
}

void QvActionNodeFadeOut::update(float x) {
    if (_target == nullptr) {
        return;
    }
    if (x > _delayShare) {
        // With a share of 0.75, x = 0.875 is half the fade: 127.5, cut to 127.
        setChildOpacity(_target, static_cast<int>((1.0f - _fadeProgress(x)) * 255.0f));
    }
    if (x >= 1.0f) {
        _target->setVisible(false);
    }
}

float QvActionNodeFadeOut::_fadeProgress(float x) const {
    if (x <= _delayShare) {
        return 0.0f;
    }
    return _delayShare > 0.0f ? (x - _delayShare) / (1.0f - _delayShare) : x;
}

QvActionNodeFadeIn* QvActionNodeFadeIn::create(float delay, float fade) {
    auto* action = new QvActionNodeFadeIn();
    if (!action->initWithDelay(delay, fade)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

eng::Action* QvActionNodeFadeIn::copyWithZone() const {
    auto* copy = new QvActionNodeFadeIn();
    copy->initWithDelay(_delay, getDuration() - _delay);
    return copy;
}

void QvActionNodeFadeIn::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    target->setVisible(true);
    // The children keep this 0 through the delay, as update leaves them alone until x passes the
    // share.
    setChildOpacity(target, 0);
}

void QvActionNodeFadeIn::update(float x) {
    if (_target == nullptr) {
        return;
    }
    if (x > _delayShare) {
        setChildOpacity(_target, static_cast<int>(_fadeProgress(x) * 255.0f));
    }
    if (x >= 1.0f) {
        _target->setVisible(true);
    }
}
