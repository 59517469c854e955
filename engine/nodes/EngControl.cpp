/*
 * Provides two touch-driven layers: Control, which passes events on to registered handlers, and
 * ScrollView, which moves a container child behind a fixed view. A ScrollView follows one touch at
 * a time: touchBegan claims it, touchMoved turns it into a drag, and touchEnded starts a glide
 * that _deceleratingStep carries on until it slows down or meets a bound. These steps share
 * _touch, _dragging and _scrollDistance. The scroll position is simply the container's position,
 * and the allowed range is worked out afresh from the current sizes and scale.
 */
#include "engine/nodes/EngControl.h"

#include "engine/actions/EngAction.h"
#include "engine/app/EngDirector.h"

#include <algorithm>
#include <cmath>

namespace eng {

// Control

Control* Control::create() { return createObject<Control>(); }

bool Control::init() {
    if (!Layer::init()) return false;
    setTouchMode(kTouchesOneByOne);
    setTouchEnabled(true);
    return true;
}

void Control::registerWithTouchDispatcher() {
    Director::get()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), true);
}

bool Control::isTouchInside(Touch* touch) const {
    // The touch is brought into the parent's space because boundingBox is compared there; without
    // a parent the location is used as it is.
    Point p = getParent() ? getParent()->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    return boundingBox().containsPoint(p);
}

void Control::addTargetWithActionForControlEvents(Object* target, SEL_ControlHandler action, unsigned events) {
    if (target == nullptr || action == nullptr) return;
    // Stores one entry per event bit: a mask of 5 adds entries for 1 and 4. The test for bit != 0
    // ends the loop when the highest bit is set, since the shift then wraps to 0, which would stay
    // below events forever.
    for (unsigned bit = 1; bit != 0 && bit <= events; bit <<= 1) {
        if ((events & bit) == 0) continue;
        bool present = std::any_of(_actions.begin(), _actions.end(), [&](const ControlAction& a) {
            return a.target == target && a.action == action && a.event == bit;
        });
        // A repeated registration is dropped, so a handler runs once per event.
        if (!present) _actions.push_back({target, action, bit});
    }
}

void Control::removeTargetWithActionForControlEvents(Object* target, SEL_ControlHandler action, unsigned events) {
    _actions.erase(std::remove_if(_actions.begin(), _actions.end(),
                                  [&](const ControlAction& a) {
                                      // A null action matches all of the target's actions. As an
                                      // entry holds a single bit, removing 1 from a registration
                                      // for 5 leaves the entry for 4.
                                      return a.target == target && (action == nullptr || a.action == action) &&
                                             (a.event & events) != 0;
                                  }),
                   _actions.end());
}

void Control::sendActionsForControlEvents(unsigned events) {
    // Keeps the control alive until the loop ends, even if a handler drops the last other
    // reference.
    RefPtr<Control> keep(this);
    const std::vector<ControlAction> actions = _actions;  // a handler may change the list
    for (const ControlAction& a : actions) {
        // Handlers run in the order they were added and receive their own event bit, not the whole
        // mask. Changes made to the list by a handler count from the next send.
        if ((a.event & events) != 0) (a.target->*a.action)(this, a.event);
    }
}

bool Control::hasActionsForControlEvent(unsigned event) const {
    return std::any_of(_actions.begin(), _actions.end(),
                       [&](const ControlAction& a) { return (a.event & event) != 0; });
}

// ScrollView

ScrollView* ScrollView::create() { return create(Size(200, 200), nullptr); }

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* s = new ScrollView();
    if (!s->initWithViewSize(viewSize, container)) {
        // Deleted directly, as the object has not been given to the autorelease pool yet.
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

ScrollView::~ScrollView() = default;

bool ScrollView::init() { return initWithViewSize(Size(200, 200), nullptr); }

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    setContentSize(viewSize);
    setTouchMode(kTouchesOneByOne);
    setTouchEnabled(true);
    if (container == nullptr) {
        container = Layer::create();
        container->setContentSize(Size());
    }
    setContainer(container);
    return true;
}

void ScrollView::setContainer(Node* container) {
    if (container == nullptr || container == _container) return;
    if (_container) removeChild(_container, true);
    _container = container;
    // With the anchor at (0, 0) and in force, the container's position is its lower-left corner
    // and scaling grows from there. The offset limits below depend on both.
    _container->ignoreAnchorPointForPosition(false);
    _container->setAnchorPoint(Point(0, 0));
    addChild(_container);
    _setOffset(Point(0, 0));
}

void ScrollView::setContainerSize(const Size& size) {
    if (_container) _container->setContentSize(size);
}

const Size& ScrollView::getContainerSize() const {
    // Static, because the function returns a reference that must outlive the call.
    static const Size kNone;
    return _container ? _container->getContentSize() : kNone;
}

void ScrollView::onExit() {
    _stopDeceleration();
    // A touch left here would make touchBegan refuse all later ones after the node is shown again.
    _touch = nullptr;
    _dragging = false;
    _touchMoved = false;
    _touchStoppedScrolling = false;
    Layer::onExit();
}

void ScrollView::registerWithTouchDispatcher() {
    Director::get()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), false);
}

Rect ScrollView::getViewRect() const {
    // Both corners are converted, so the size comes out in world units and includes the scale of
    // the node and its parents.
    Point origin = convertToWorldSpace(Point(0, 0));
    Point corner = convertToWorldSpace(Point(getViewSize().width, getViewSize().height));
    return Rect(origin, Size(corner.x - origin.x, corner.y - origin.y));
}

// The offset that shows the container's far right and top. A container 500 wide in a view of 200
// gives 200 - 500 = -300, so x runs from -300 to 0. One only 120 wide gives 80, which is lowered
// to the maximum 0, and the container cannot move sideways.
Point ScrollView::minContainerOffset() const {
    if (_container == nullptr) return Point();
    const Size& c = _container->getContentSize();
    const Size& v = getViewSize();
    float x = v.width - c.width * _container->getScaleX();
    float y = v.height - c.height * _container->getScaleY();
    Point max = maxContainerOffset();
    return Point(std::min(x, max.x), std::min(y, max.y));
}

Point ScrollView::maxContainerOffset() const {
    if (_container == nullptr) return Point();
    const Size& c = _container->getContentSize();
    const Size& v = getViewSize();
    // A container lower than the view keeps its top edge at the view's top.
    float y = std::max(0.0f, v.height - c.height * _container->getScaleY());
    return Point(0.0f, y);
}

Point ScrollView::_clamp(const Point& offset) const {
    Point lo = minContainerOffset();
    Point hi = maxContainerOffset();
    // The lower limit never exceeds the upper one, because minContainerOffset is capped by
    // maxContainerOffset. With a range of -300 to 0, -350 becomes -300 and 20 becomes 0.
    return Point(std::max(lo.x, std::min(hi.x, offset.x)), std::max(lo.y, std::min(hi.y, offset.y)));
}

void ScrollView::_setOffset(const Point& offset) {
    if (_container == nullptr) return;
    _container->setPosition(offset);
    if (_delegate) _delegate->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(const Point& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, 0.15f);
        return;
    }
    _setOffset(_bounceable ? offset : _clamp(offset));
}

void ScrollView::setContentOffsetInDuration(const Point& offset, float duration) {
    if (_container == nullptr) return;
    // Ends every action on the container, not just an earlier scroll, so that two moves do not
    // pull at its position together.
    _container->stopAllActions();
    _container->runAction(MoveTo::create(duration, offset));
}

Point ScrollView::getContentOffset() const { return _container ? _container->getPosition() : Point(); }

void ScrollView::setZoomScale(float scale) {
    if (_container == nullptr) return;
    // Leaves the offset alone but changes its range: 500 wide at scale 2 in a view of 200 moves
    // the lower x limit from -300 to -800.
    _container->setScale(scale);
    if (_delegate) _delegate->scrollViewDidZoom(this);
}

float ScrollView::getZoomScale() const { return _container ? _container->getScale() : 1.0f; }

bool ScrollView::touchBegan(Touch* touch, Event*) {
    // While one touch is followed, further ones are refused.
    if (!isVisible() || !isRunning() || _touch != nullptr) return false;
    // isVisible is asked of each ancestor as well, so a scroll view inside a hidden parent takes
    // no touches.
    for (Node* p = getParent(); p != nullptr; p = p->getParent()) {
        if (!p->isVisible()) return false;
    }
    if (!getViewRect().containsPoint(touch->getLocation())) return false;
    // Must be read before _stopDeceleration clears the flag; it records that this touch caught a
    // moving container.
    _touchStoppedScrolling = _decelerating;
    _stopDeceleration();
    _touch = touch;
    // Measured in the scroll view's own space, which stays put while the container moves, so the
    // movement does not feed back into the next delta.
    _touchPoint = convertTouchToNodeSpace(touch);
    _scrollDistance = Point();
    _dragging = false;
    _touchMoved = false;
    return true;
}

void ScrollView::touchMoved(Touch* touch, Event*) {
    if (touch != _touch || _container == nullptr) return;
    Point now = convertTouchToNodeSpace(touch);
    if (!_dragging) {
        Point start = convertToNodeSpace(touch->getStartLocation());
        // Small movements do not count as a drag. _touchPoint is not updated meanwhile, so the
        // first delta covers the whole way since touchBegan and the content catches up with the
        // finger.
        if ((now - start).length() <= kDragThreshold) return;
        _dragging = true;
        _touchMoved = true;
    }
    Point delta = now - _touchPoint;
    _touchPoint = now;
    if (_direction == kDirectionVertical || _direction == kDirectionNone) delta.x = 0.0f;
    if (_direction == kDirectionHorizontal || _direction == kDirectionNone) delta.y = 0.0f;
    // Overwritten by each move, so after the touch ends the last delta is the starting speed of
    // the glide.
    _scrollDistance = delta;
    Point offset = getContentOffset() + delta;
    _setOffset(_bounceable ? offset : _clamp(offset));
}

void ScrollView::touchEnded(Touch* touch, Event*) {
    if (touch != _touch) return;
    _touch = nullptr;
    _touchStoppedScrolling = false;
    if (_dragging) {
        _decelerating = true;
        // The step gives up when _dragging is set, so the flag is cleared below before the first
        // scheduled call.
        schedule(eng_schedule_selector(ScrollView::_deceleratingStep));
    } else if (_bounceable) {
        // Without a drag there is no glide to bring the container back, so an offset outside the
        // range is corrected here.
        _setOffset(_clamp(getContentOffset()));
    }
    _dragging = false;
}

void ScrollView::touchCancelled(Touch* touch, Event*) {
    if (touch != _touch) return;
    _touch = nullptr;
    _dragging = false;
    _touchStoppedScrolling = false;
    // A cancelled touch does not glide; the container goes straight back into its range.
    _setOffset(_clamp(getContentOffset()));
}

void ScrollView::_deceleratingStep(float) {
    if (_dragging || _container == nullptr) {
        _stopDeceleration();
        return;
    }
    // The distance is per step, whatever time has passed. At offset -290 with distance -20 and a
    // limit of -300, the wanted -310 is clamped to -300 and the glide ends there. An offset of 40
    // left by a bouncing drag returns to 0 in one step in the same way.
    Point wanted = getContentOffset() + _scrollDistance;
    Point clamped = _clamp(wanted);
    _scrollDistance = _scrollDistance * kDeceleration;
    bool atBound = clamped != wanted;
    _setOffset(clamped);
    // Tested after the slowdown: the glide also ends once both parts of the next distance are
    // under one unit.
    if (atBound || (std::fabs(_scrollDistance.x) < 1.0f && std::fabs(_scrollDistance.y) < 1.0f)) {
        _stopDeceleration();
    }
}

void ScrollView::_stopDeceleration() {
    // The flag and the scheduled step are set and cleared together, so calls made with no glide
    // running do nothing.
    if (!_decelerating) return;
    _decelerating = false;
    unschedule(eng_schedule_selector(ScrollView::_deceleratingStep));
}

}  // namespace eng
