/*
 * Connects effects loaded from a layout to their named nodes, fills in their text and guild
 * emblem, and reacts when an animation sequence ends. A plain effect may trash itself at that
 * moment; a targeted one follows its start, loop and finish sequences through a phase and reports
 * the finish by a notification.
 */
#include "world/effects/QvEffect.h"

#include "engine/base/EngNotificationCenter.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngSprite.h"
#include "logic/tables/QvTable.h"
#include "ui/loading/QvBindMember.h"
#include "world/map/QvWorldNotifications.h"
#include "world/render/QvViewSupport.h"

QvEffect::~QvEffect() {
    qvAssignRetained(_label, nullptr);
    qvAssignRetained(_emblem, nullptr);
}

void QvEffect::completedAnimationSequenceNamed(const char*) {
    if (_autoDestroy) {
        // Handed over for later removal, because this call comes from the effect's own animation.
        qvview::trash(this);
    }
}

bool QvEffect::onAssignLayoutMember(eng::Object*, const std::string& name, eng::Node* node) {
    if (name == "textLabel") {
        return qvBindMember(_label, node);
    }
    if (name == "emblem") {
        return qvBindMember(_emblem, node);
    }
    return false;
}

void QvEffect::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    // A layout need not have a text label; setLabel and setGuildMark allow for absent members too.
    if (_label != nullptr) {
        _label->setXAdvanceOffset(-8);
    }
}

void QvEffect::_stop() {
    stopAllActions();
    qvview::detachAnimation(getAnimation());
}

void QvEffect::cleanup() {
    // Actions and animation are stopped before the base class cleans up.
    _stop();
    eng::Layer::cleanup();
}

void QvEffect::setLabel(const char* text) {
    if (_label != nullptr) {
        _label->setString(text != nullptr ? text : "");
    }
}

void QvEffect::setGuildMark(int mark) {
    if (_emblem == nullptr) {
        return;
    }
    // The old emblem goes first, so a mark without a usable image leaves the place empty.
    _emblem->removeAllChildrenWithCleanup(true);
    const QvTable* table = qvview::table();
    // The range is tested before the cast, since a mark such as 300 would otherwise narrow to 44
    // and find another guild symbol's row.
    const stGuildSymbolTable* row = table != nullptr && mark >= INT8_MIN && mark <= INT8_MAX
                                        ? table->getGuildSymbol(static_cast<int8_t>(mark))
                                        : nullptr;
    eng::Sprite* sprite = row != nullptr && qvview::isAsset(row->image) ? eng::Sprite::create(row->image) : nullptr;
    if (sprite != nullptr) {
        _emblem->addChild(sprite);
    }
}

// Targeted effect

void QvTargetedEffect::replay() {
    eng::AnimationManager* animation = getAnimation();
    // The loop restarts only between the end of "start" and the end of "loop"; in other phases the
    // call does nothing.
    if (animation != nullptr && animation->getRootNode() != nullptr && _phase == kPhaseLooping) {
        animation->runAnimationsForSequenceNamed("loop");
    }
}

void QvTargetedEffect::completedAnimationSequenceNamed(const char* name) {
    const std::string sequence = name != nullptr ? name : "";
    if (sequence == "start") {
        _phase = kPhaseLooping;
    } else if (sequence == "loop") {
        _phase = kPhaseLooped;
    } else if (sequence == "finish") {
        auto* message = new MSG_onTargetedEffectFinish();
        message->autorelease();
        // The id tells receivers which effect has finished. Unlike QvEffect's handler, this one
        // does not look at _autoDestroy.
        message->setbid(_bid);
        eng::NotificationCenter::get()->postNotification(qvworld::kOnTargetedEffectFinish, message);
    }
}
