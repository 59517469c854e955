#pragma once

// Touchable controls and the scroll view.
//
// Control: a layer in one-by-one touch mode with touch enabled, registered as
// a swallowing targeted delegate at its touch priority. It carries the
// enabled, selected and highlighted states, a default touch priority, colour
// and opacity, and (target, action) pairs per control event, which
// sendActionsForControlEvents calls in the order they were added; a derived
// control decides when to send which event. Targets are not retained.
//
// ScrollView: a layer that shows a window (its view size, which is also its
// content size) onto a container node. The container's position is the
// content offset; with bounds, the offset stays between
// (view - container size x container scale) and (0, 0) on each axis (a
// container smaller than the view stays at the top: the offset's upper limit
// then equals its lower one).
// Touch: registered as a targeted delegate that does not swallow, so the
// controls inside still get the touch. A touch that begins inside the visible
// rectangle (see getViewRect) is claimed. Once it has moved more than
// kDragThreshold points from where it began, the view is dragging and follows
// it on the allowed axes. Released while dragging, the view keeps moving:
// each step it moves by the last move, which shrinks by kDeceleration each
// step, until that is below 1 point or the bounds are reached. A touch that
// lands while the view is moving that way stops it, and
// hasTouchStoppedScrolling() tells so until that touch ends.

#include "engine/nodes/EngLayer.h"

#include <vector>

namespace eng {

using SEL_ControlHandler = void (Object::*)(Object* sender, unsigned controlEvent);
#define eng_control_selector(SEL) static_cast<eng::SEL_ControlHandler>(&SEL)

enum ControlEvent : unsigned {
    kControlEventTouchDown = 1 << 0,
    kControlEventTouchDragInside = 1 << 1,
    kControlEventTouchDragOutside = 1 << 2,
    kControlEventTouchDragEnter = 1 << 3,
    kControlEventTouchDragExit = 1 << 4,
    kControlEventTouchUpInside = 1 << 5,
    kControlEventTouchUpOutside = 1 << 6,
    kControlEventTouchCancel = 1 << 7,
    kControlEventValueChanged = 1 << 8,
};

class Control : public LayerRGBA {
public:
    static Control* create();
    bool init() override;
    void registerWithTouchDispatcher() override;

    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    virtual void setSelected(bool selected) { _selected = selected; }
    bool isSelected() const { return _selected; }
    virtual void setHighlighted(bool highlighted) { _highlighted = highlighted; }
    bool isHighlighted() const { return _highlighted; }
    void setDefaultTouchPriority(int priority) { _defaultTouchPriority = priority; }
    int getDefaultTouchPriority() const { return _defaultTouchPriority; }

    // Whether a touch lies inside the control's bounding box.
    bool isTouchInside(Touch* touch) const;

    // `events` is a mask of ControlEvent bits; a pair added twice for an event counts once.
    void addTargetWithActionForControlEvents(Object* target, SEL_ControlHandler action, unsigned events);
    void removeTargetWithActionForControlEvents(Object* target, SEL_ControlHandler action, unsigned events);
    // Calls every pair registered for any of the events, each with this control
    // and the one event it was registered for.
    void sendActionsForControlEvents(unsigned events);
    bool hasActionsForControlEvent(unsigned event) const;

private:
    struct ControlAction {
        Object* target;
        SEL_ControlHandler action;
        unsigned event;
    };
    std::vector<ControlAction> _actions;
    bool _enabled = true;
    bool _selected = false;
    bool _highlighted = false;
    int _defaultTouchPriority = 0;
};

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) = 0;
    virtual void scrollViewDidZoom(ScrollView* view) = 0;
};

class ScrollView : public Layer {
public:
    enum Direction { kDirectionNone = -1, kDirectionHorizontal = 0, kDirectionVertical = 1, kDirectionBoth = 2 };
    static constexpr float kDragThreshold = 7.0f;
    static constexpr float kDeceleration = 0.95f;

    static ScrollView* create();
    // A null container makes an empty layer of zero size.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    ~ScrollView() override;
    bool init() override;
    bool initWithViewSize(const Size& viewSize, Node* container);

    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool touchBegan(Touch* touch, Event* event) override;
    void touchMoved(Touch* touch, Event* event) override;
    void touchEnded(Touch* touch, Event* event) override;
    void touchCancelled(Touch* touch, Event* event) override;

    void setViewSize(const Size& size) { setContentSize(size); }
    const Size& getViewSize() const { return getContentSize(); }
    Node* getContainer() const { return _container; }
    // Replaces the container (the old one is removed with clean-up).
    void setContainer(Node* container);
    void setContainerSize(const Size& size);
    const Size& getContainerSize() const;

    void setContentOffset(const Point& offset, bool animated = false);
    // Moves there over `duration` seconds.
    void setContentOffsetInDuration(const Point& offset, float duration);
    Point getContentOffset() const;
    Point minContainerOffset() const;
    Point maxContainerOffset() const;

    void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }
    void setBounceable(bool bounceable) { _bounceable = bounceable; }
    bool isBounceable() const { return _bounceable; }
    void setClippingToBounds(bool clipping) { _clippingToBounds = clipping; }
    bool isClippingToBounds() const { return _clippingToBounds; }
    void setDelegate(ScrollViewDelegate* delegate) { _delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return _delegate; }
    // The container's scale.
    void setZoomScale(float scale);
    float getZoomScale() const;

    bool isDragging() const { return _dragging; }
    bool isTouchMoved() const { return _touchMoved; }
    bool isDecelerating() const { return _decelerating; }
    bool hasTouchStoppedScrolling() const { return _touchStoppedScrolling; }
    // The view's rectangle in world space.
    Rect getViewRect() const;

private:
    void _deceleratingStep(float dt);
    void _stopDeceleration();
    Point _clamp(const Point& offset) const;
    void _setOffset(const Point& offset);

    Node* _container = nullptr;  // also a child
    Direction _direction = kDirectionBoth;
    bool _bounceable = true;
    bool _clippingToBounds = true;
    ScrollViewDelegate* _delegate = nullptr;
    Touch* _touch = nullptr;  // the touch being followed; not retained (claimed touches outlive it)
    Point _touchPoint;        // where it was last, in this node's space
    Point _scrollDistance;    // the last move
    bool _dragging = false;
    bool _touchMoved = false;
    bool _decelerating = false;
    bool _touchStoppedScrolling = false;
};

}  // namespace eng
