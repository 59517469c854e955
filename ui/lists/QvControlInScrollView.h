#pragma once

// The base of touchable controls that may sit inside a scroll view. It tells a
// tap from the start of a scroll drag: a touch that the enclosing scroll view
// starts dragging further than "pixel_sensi_move" x the pixel density along
// either axis, or that leaves the control, stops being a tap.
//
// Derived classes pick the touch mode and call onCCTouchBegan, onCCTouchMoved
// and onCCTouchEnded from their own touch handlers. For the scroll view to
// know about a touch before its controls do, the controls register after it
// at the same priority (as children do) or at a greater one.
//
// The enclosing scroll view is found each time the control enters the running
// scene and is not retained: it is an ancestor, so it outlives the control's
// stay in the tree. Main thread only.

#include "engine/nodes/EngControl.h"
#include "engine/nodes/EngLayer.h"

class QvControlInScrollView : public eng::Layer {
public:
    QvControlInScrollView() = default;

    virtual void onTouchCanceled() {}
    virtual void updateEnable() {}
    // Stores the flag, then updateEnable().
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }

    void* getUserData() const override { return _userData; }
    void setUserData(void* data) override { _userData = data; }
    virtual bool getTouchCancel() const { return _touchCancel; }

    void onEnter() override;

    // The nearest scroll view from the node itself up through its parents.
    eng::ScrollView* findScrollViewParent() const;
    eng::ScrollView* getScrollView() const { return _scrollView; }

    // Whether the touch lies in the hit rectangle taken at the touch start.
    bool isInside(eng::Touch* touch) const;
    // Whether a world point lies in the scroll view's visible rectangle; true
    // without a scroll view or when the scroll view has no parent.
    bool isInsideScrollView(const eng::Point& world) const;

    // Whether to claim the touch (also when disabled: nothing under a disabled
    // control reacts).
    bool onCCTouchBegan(eng::Touch* touch, eng::Event* event);
    void onCCTouchMoved(eng::Touch* touch, eng::Event* event);
    // Whether the touch was a tap.
    bool onCCTouchEnded(eng::Touch* touch, eng::Event* event);
    // The touch stops being a tap (onTouchCanceled), unless it already has.
    void cancelTouch();

protected:
    // How far, in points along either axis, a scroll drag may move before the
    // touch stops being a tap.
    static float _dragLimit();

private:
    void* _userData = nullptr;
    bool _touchCancel = false;
    eng::Point _touchStart;
    eng::ScrollView* _scrollView = nullptr;
    bool _enabled = true;
    eng::Rect _hitRect;
};
