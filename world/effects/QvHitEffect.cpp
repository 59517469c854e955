/*
 * Runs the flash as an interval action whose update only stores a value; the sprite gets it
 * through SetParameters, the hook installed by startWithTarget. That start also saves the sprite's
 * program for stop to put back. When the target is no sprite or there is no program, _program
 * stays null, and SetParameters and stop then leave the target alone.
 */
#include "world/effects/QvHitEffect.h"

#include "engine/media/EngGLProgram.h"
#include "engine/nodes/EngSprite.h"
#include "world/media/QvShaderManager.h"

QvHitEffect* QvHitEffect::create(float rise, float fall) {
    auto* action = new QvHitEffect();
    action->initWithDuration(rise, fall);
    action->autorelease();
    return action;
}

bool QvHitEffect::initWithDuration(float rise, float fall) {
    const float total = rise + fall;
    _riseShare = total > 0.0f ? rise / total : 0.0f;
    _fallShare = 1.0f - _riseShare;
    return eng::ActionInterval::initWithDuration(total);
}

eng::Action* QvHitEffect::copyWithZone() const {
    auto* copy = new QvHitEffect();
    // Qualified because the two-argument initWithDuration of this class hides the base's.
    copy->eng::ActionInterval::initWithDuration(getDuration());
    copy->_riseShare = _riseShare;
    copy->_fallShare = _fallShare;
    return copy;
}

QvHitEffect::~QvHitEffect() = default;

void QvHitEffect::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    eng::GLProgram* program = QvShaderManager::getGLProgram(QvShaderManager::kHitEffect);
    auto* sprite = dynamic_cast<eng::Sprite*>(target);
    if (program == nullptr || sprite == nullptr) {
        return;
    }
    _previousProgram = sprite->getShaderProgram();
    _program = program;
    sprite->setShaderProgram(program);
    sprite->setShaderParameters(this);
    _uniformLocation = program->getUniformLocationForName("f_lerp");
}

void QvHitEffect::update(float x) {
    if (x <= _riseShare) {
        // With shares 0.25 and 0.75, x = 0.125 gives 0.5 on the way up, and x = 0.625 gives (0.75
        // - 0.375) / 0.75 = 0.5 on the way down.
        _value = _riseShare > 0.0f ? x / _riseShare : 1.0f;
    } else {
        _value = (_fallShare - (x - _riseShare)) / _fallShare;
    }
}

void QvHitEffect::SetParameters() {
    if (_program) {
        _program->setUniformLocationWith1f(_uniformLocation, _value * 0.5f);
    }
}

void QvHitEffect::stop() {
    // Only what the start changed goes back: a sprite it left alone keeps
    // whatever program it has (a grey one, say).
    auto* sprite = dynamic_cast<eng::Sprite*>(_target);
    if (sprite != nullptr && _program) {
        sprite->setShaderProgram(_previousProgram.get());
        // Another effect may have taken the hook since the start; then it stays with that one.
        if (sprite->getShaderParameters() == this) {
            sprite->setShaderParameters(nullptr);
        }
    }
    _program.reset();
    _previousProgram.reset();
    eng::ActionInterval::stop();
}
