/*
 * Turns a turret by working out each frame's angle from the start angle and the progress, so
 * rounding does not add up over the frames. The view is looked up by cast at the start and again
 * at each update, which lets other nodes pass through without effect.
 */
#include "world/actions/QvActionTurretMove.h"

#include <cmath>

#include "world/render/QvBuildingRender.h"

QvActionTurretMove* QvActionTurretMove::create(float duration, float turn) {
    auto* action = new QvActionTurretMove();
    action->initWithDuration(duration, turn);
    action->autorelease();
    return action;
}

bool QvActionTurretMove::initWithDuration(float duration, float turn) {
    _turn = turn;
    return eng::ActionInterval::initWithDuration(duration);
}

eng::Action* QvActionTurretMove::copyWithZone() const {
    auto* copy = new QvActionTurretMove();
    copy->initWithDuration(getDuration(), _turn);
    return copy;
}

void QvActionTurretMove::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    if (auto* view = dynamic_cast<QvBuildingRender*>(target)) {
        _startAngle = view->getCurTurretDir();
    }
}

void QvActionTurretMove::update(float x) {
    auto* view = dynamic_cast<QvBuildingRender*>(_target);
    if (view == nullptr) {
        return;
    }
    // fmod keeps the sign of its first argument: from 10 degrees, a turn of -40 ends at -30, which
    // becomes 330.
    float angle = std::fmod(_startAngle + _turn * x, 360.0f);
    if (angle < 0.0f) {
        angle += 360.0f;
    }
    view->lookTurretAtDegree(angle);
}
