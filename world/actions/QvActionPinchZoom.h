#pragma once

// A camera zoom of the world view from its scale at the start to a target
// scale, one QvRenderUtil::doPinchZoom step per frame. Without the
// centre-on-pivot flag the pivot is a screen point that keeps its place (the
// touch controllers' pinch); with it the pivot is a point of the node's own
// space that every step puts at the centre of the view (the opening camera).

#include "engine/actions/EngAction.h"

class QvActionPinchZoom : public eng::ActionInterval {
public:
    // Autoreleased.
    static QvActionPinchZoom* create(float duration, float targetScale, const eng::Point& pivot,
                                     const eng::Size& viewSize, const eng::Size& worldSize, bool centreOnPivot);
    bool initWithDuration(float duration, float targetScale, const eng::Point& pivot, const eng::Size& viewSize,
                          const eng::Size& worldSize, bool centreOnPivot);

    eng::Action* copyWithZone() const override;
    ~QvActionPinchZoom() override = default;
    void update(float x) override;
    void startWithTarget(eng::Node* target) override;

private:
    float _startScale = 1.0f;  // read at the start
    float _targetScale = 1.0f;
    eng::Point _pivot;
    eng::Size _viewSize;
    eng::Size _worldSize;
    bool _centreOnPivot = false;
};
