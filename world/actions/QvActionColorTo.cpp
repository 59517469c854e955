/*
 * Takes the node's colour when the action starts, then sets a blend of that colour and the target
 * for the progress x on each update.
 */
#include "world/actions/QvActionColorTo.h"

#include "engine/nodes/EngNode.h"

namespace {

// Works in float because the difference may be negative: from 255 to 100 at x = 0.5 gives 177.5,
// which the cast cuts to 177.
uint8_t channel(uint8_t from, uint8_t to, float x) {
    return static_cast<uint8_t>(static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * x);
}

}  // namespace

QvActionColorTo* QvActionColorTo::create(float duration, const eng::Color3B& color) {
    auto* action = new QvActionColorTo();
    action->initWithDuration(duration, color);
    action->autorelease();
    return action;
}

bool QvActionColorTo::initWithDuration(float duration, const eng::Color3B& color) {
    _to = color;
    return eng::ActionInterval::initWithDuration(duration);
}

// Copies the duration and the target colour but not the start colour, which the copy reads from
// its own node when it starts.
eng::Action* QvActionColorTo::copyWithZone() const {
    auto* copy = new QvActionColorTo();
    copy->initWithDuration(getDuration(), _to);
    return copy;
}

void QvActionColorTo::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    if (auto* rgba = dynamic_cast<eng::RGBAProtocol*>(target)) {
        _from = rgba->getColor();
    }
}

void QvActionColorTo::update(float x) {
    if (auto* rgba = dynamic_cast<eng::RGBAProtocol*>(_target)) {
        rgba->setColor(
            eng::Color3B(channel(_from.r, _to.r, x), channel(_from.g, _to.g, x), channel(_from.b, _to.b, x)));
    }
}
