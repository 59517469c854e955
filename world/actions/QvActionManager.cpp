/*
 * Builds preset actions on demand and hands out clones of them. getActionOriginal looks in the
 * slot of the id, fills it through _create when it is empty and clones what is kept there;
 * getAction clones that result once more. A kept preset holds one reference, which the destructor
 * gives back. The camera shake bypasses the slots.
 */
#include "world/actions/QvActionManager.h"

#include "engine/actions/EngAction.h"
#include "world/actions/QvActionColorTo.h"
#include "world/effects/QvHitEffect.h"

namespace {

const eng::Color3B kWhite(255, 255, 255);

// Takes twice the given seconds and ends on white, whatever colour the node had before.
eng::ActionInterval* colorThere(float seconds, const eng::Color3B& color) {
    return eng::Sequence::createWithTwoActions(QvActionColorTo::create(seconds, color),
                                               QvActionColorTo::create(seconds, kWhite));
}

}  // namespace

QvActionManager::~QvActionManager() {
    for (eng::ActionInterval* action : _actions) {
        if (action != nullptr) {
            action->release();
        }
    }
}

eng::ActionInterval* QvActionManager::_createBuffEffect(int buffId) {
    switch (buffId) {
        case 2:
            return colorThere(0.25f, eng::Color3B(150, 0, 255));
        case 1:
            return colorThere(0.25f, eng::Color3B(0, 255, 0));
        case 3:
            return colorThere(0.25f, eng::Color3B(255, 0, 0));
        case 4:
            return colorThere(0.25f, eng::Color3B(0, 255, 255));
        default:
            return nullptr;
    }
}

eng::ActionInterval* QvActionManager::_create(EActions::e id) {
    switch (id) {
        case EActions::BLINK:
            return colorThere(0.5f, eng::Color3B(100, 100, 100));
        case EActions::FLINCH:
            return eng::Sequence::createWithTwoActions(eng::ScaleTo::create(0.1f, 1.2f),
                                                       eng::ScaleTo::create(0.1f, 1.0f));
        case EActions::HIT_EFFECT:
            return QvHitEffect::create(0.05f, 0.1f);
        case EActions::BUFF_FLASH_2:
            return _createBuffEffect(2);
        case EActions::BUFF_FLASH_1:
            return _createBuffEffect(1);
        case EActions::BUFF_FLASH_3:
            return _createBuffEffect(3);
        case EActions::BUFF_FLASH_4:
            return _createBuffEffect(4);
        default:
            return nullptr;
    }
}

eng::Action* QvActionManager::getActionOriginal(EActions::e id, bool repeat) {
    // The id is used as an array index below, so this check must come first; COUNT itself is one
    // past the last slot.
    if (id < 0 || id >= EActions::COUNT) {
        return nullptr;
    }
    // A reference to the slot, so that the assignment below fills the array.
    eng::ActionInterval*& kept = _actions[id];
    if (kept == nullptr) {
        kept = _create(id);
        // The slot stays null for an id without a preset, and the next request tries again.
        if (kept == nullptr) {
            return nullptr;
        }
        kept->setTag(id);
        kept->retain();
    }
    auto* copy = static_cast<eng::ActionInterval*>(kept->clone());
    copy->setTag(id);
    if (!repeat) {
        return copy;
    }
    eng::Action* forever = eng::RepeatForever::create(copy);
    // The node runs the wrapper, not the copy inside it, so the wrapper needs the tag for a stop
    // by tag to find it.
    forever->setTag(id);
    return forever;
}

eng::Action* QvActionManager::getAction(EActions::e id, bool repeat) {
    eng::Action* original = getActionOriginal(id, repeat);
    if (original == nullptr) {
        return nullptr;
    }
    eng::Action* copy = original->clone();
    copy->setTag(original->getTag());
    return copy;
}

// The offsets cancel out: x runs through -6, 6, 3, -3, 1.5, -1.5, 0 and y through 6, -6, 3, -3,
// -1.5, 0, 0. Changing one move means changing another, or the camera drifts a little with every
// shake.
eng::Action* QvActionManager::createShakeOnMortar() {
    eng::Action* shake = eng::Sequence::create({
        eng::MoveBy::create(0.06f, eng::Point(-6.0f, 6.0f)),
        eng::MoveBy::create(0.09f, eng::Point(12.0f, -12.0f)),
        eng::MoveBy::create(0.09f, eng::Point(-3.0f, 9.0f)),
        eng::MoveBy::create(0.09f, eng::Point(-6.0f, -6.0f)),
        eng::MoveBy::create(0.09f, eng::Point(4.5f, 1.5f)),
        eng::MoveBy::create(0.09f, eng::Point(-3.0f, 1.5f)),
        eng::MoveBy::create(0.09f, eng::Point(1.5f, 0.0f)),
    });
    shake->setTag(EActions::SHAKE_ON_MORTAR);
    return shake;
}
