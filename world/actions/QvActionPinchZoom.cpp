/*
 * Zooms a node by recomputing its scale and position from the progress x at each update, leaving
 * the placing to QvRenderUtil::doPinchZoom. The start scale is read from the target when the
 * action starts; the rest is fixed at initialisation and passed on to copies.
 */
#include "world/actions/QvActionPinchZoom.h"

#include "engine/nodes/EngNode.h"
#include "world/render/QvRenderUtil.h"

QvActionPinchZoom* QvActionPinchZoom::create(float duration, float targetScale, const eng::Point& pivot,
                                             const eng::Size& viewSize, const eng::Size& worldSize,
                                             bool centreOnPivot) {
    auto* action = new QvActionPinchZoom();
    action->initWithDuration(duration, targetScale, pivot, viewSize, worldSize, centreOnPivot);
    action->autorelease();
    return action;
}

bool QvActionPinchZoom::initWithDuration(float duration, float targetScale, const eng::Point& pivot,
                                         const eng::Size& viewSize, const eng::Size& worldSize, bool centreOnPivot) {
    _targetScale = targetScale;
    _pivot = pivot;
    _viewSize = viewSize;
    _worldSize = worldSize;
    _centreOnPivot = centreOnPivot;
    return eng::ActionInterval::initWithDuration(duration);
}

eng::Action* QvActionPinchZoom::copyWithZone() const {
    auto* copy = new QvActionPinchZoom();
    copy->initWithDuration(getDuration(), _targetScale, _pivot, _viewSize, _worldSize, _centreOnPivot);
    return copy;
}

void QvActionPinchZoom::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    // Read here and not in create, so an action that waits before it runs zooms from the scale the
    // node has by then.
    _startScale = target->getScale();
}

void QvActionPinchZoom::update(float x) {
    if (_target == nullptr) {
        return;
    }
    if (!_centreOnPivot) {
        QvRenderUtil::doPinchZoom(x, _startScale, _targetScale, _pivot, _worldSize, _viewSize, _target);
        return;
    }
    const eng::Point viewCentre(_viewSize.width * 0.5f, _viewSize.height * 0.5f);
    // Position and scale are reset first, so each step is worked out afresh and does not build on
    // the last one. At scale 1, a view of 1000 by 500 and a pivot of (1500, 700) give the position
    // (-1000, -450), which puts the pivot at the centre; the zoom around that centre then applies
    // the interpolated scale.
    _target->setPosition(eng::Point());
    _target->setScale(1.0f);
    _target->setPosition(_target->convertToNodeSpace(viewCentre) - _pivot);
    QvRenderUtil::doPinchZoom(1.0f, 1.0f, _startScale + (_targetScale - _startScale) * x, viewCentre, _worldSize,
                              _viewSize, _target);
}
