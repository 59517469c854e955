#pragma once

// Touch and key input.
//
// The platform reports touches in view coordinates: origin at the top left of
// the window, y growing downwards. Touch::getLocation() gives the same point in
// world coordinates (origin bottom left, y up), which is what nodes convert.
//
// Dispatch of one touch phase:
//  1. Targeted delegates, in ascending priority (equal priorities in
//     registration order). On "began" each is asked touchBegan(); one that
//     returns true claims the touch and gets its moved/ended/cancelled calls.
//     When a claiming delegate swallows, delegates after it never see the
//     touch (neither targeted nor standard). For later phases only the
//     claimers are called, and a swallowing claimer again hides the touch from
//     the delegates after it.
//  2. Standard delegates, in ascending priority, get every touch of the event
//     that no swallowing delegate kept, all of them together in one call.
// Delegates added during a dispatch take part from the next one; a delegate
// removed during a dispatch is not called again. Delegates that are engine
// objects are retained while registered.
//
// Keys: the back and menu keys go to every keypad delegate, in registration
// order, with the same rules for changes during a dispatch.

#include "engine/base/EngGeometry.h"
#include "engine/base/EngObject.h"

#include <map>
#include <set>
#include <vector>

namespace eng {

class Touch : public Object {
public:
    int getID() const { return _id; }
    // World coordinates.
    Point getLocation() const;
    Point getPreviousLocation() const;
    Point getStartLocation() const;
    Point getDelta() const { return getLocation() - getPreviousLocation(); }
    // View coordinates, as the platform gave them.
    const Point& getLocationInView() const { return _point; }
    const Point& getPreviousLocationInView() const { return _previous; }
    const Point& getStartLocationInView() const { return _start; }

    void setTouchInfo(int id, float viewX, float viewY);

private:
    int _id = 0;
    Point _point, _previous, _start;
    bool _hasStart = false;
};

class Event {};

using TouchSet = std::vector<Touch*>;

// Override the targeted (one touch at a time) or the standard (all touches
// of an event together) handlers, depending on how the delegate registers.
class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
    virtual bool touchBegan(Touch* touch, Event* event);
    virtual void touchMoved(Touch* touch, Event* event);
    virtual void touchEnded(Touch* touch, Event* event);
    virtual void touchCancelled(Touch* touch, Event* event);
    virtual void touchesBegan(const TouchSet& touches, Event* event);
    virtual void touchesMoved(const TouchSet& touches, Event* event);
    virtual void touchesEnded(const TouchSet& touches, Event* event);
    virtual void touchesCancelled(const TouchSet& touches, Event* event);
};

// One touch point of a platform event, in view coordinates.
struct TouchInput {
    int id;
    float x;
    float y;
};

class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // Registering a delegate that is already registered does nothing.
    void addStandardDelegate(TouchDelegate* delegate, int priority);
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    // Moves a registered delegate to a new priority (after the others of it).
    void setPriority(int priority, TouchDelegate* delegate);
    bool isRegistered(const TouchDelegate* delegate) const;
    // Priority of a registered delegate; 0 when not registered.
    int getPriority(const TouchDelegate* delegate) const;

    void setDispatchEvents(bool dispatch) { _dispatchEvents = dispatch; }
    bool isDispatchEvents() const { return _dispatchEvents; }

    // Platform input, view coordinates.
    void touchesBegan(const std::vector<TouchInput>& touches);
    void touchesMoved(const std::vector<TouchInput>& touches);
    void touchesEnded(const std::vector<TouchInput>& touches);
    void touchesCancelled(const std::vector<TouchInput>& touches);
    void touchBegan(int id, float x, float y) { touchesBegan({{id, x, y}}); }
    void touchMoved(int id, float x, float y) { touchesMoved({{id, x, y}}); }
    void touchEnded(int id, float x, float y) { touchesEnded({{id, x, y}}); }
    void touchCancelled(int id, float x, float y) { touchesCancelled({{id, x, y}}); }
    // Cancels every touch still down (for example when the app leaves the screen).
    void cancelAllTouches();
    int getActiveTouchCount() const { return static_cast<int>(_touches.size()); }

private:
    enum Phase { kBegan, kMoved, kEnded, kCancelled };
    struct Handler {
        TouchDelegate* delegate;
        int priority;
        bool targeted;
        bool swallows;
        bool removed;
        std::set<Touch*> claimed;
    };

    void _dispatch(Phase phase, const std::vector<TouchInput>& inputs);
    void _insert(Handler* handler);
    Handler* _find(const TouchDelegate* delegate) const;
    void _compact();

    std::vector<Handler*> _handlers;  // ascending priority, then registration
    std::vector<Handler*> _pendingAdds;
    std::map<int, Touch*> _touches;  // by id, while down; retained
    bool _dispatchEvents = true;
    int _dispatching = 0;
};

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

class KeypadDispatcher {
public:
    KeypadDispatcher() = default;
    ~KeypadDispatcher();
    KeypadDispatcher(const KeypadDispatcher&) = delete;
    KeypadDispatcher& operator=(const KeypadDispatcher&) = delete;

    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(const KeypadDelegate* delegate) const;

    void dispatchBackClicked();
    void dispatchMenuClicked();

private:
    struct Entry {
        KeypadDelegate* delegate;
        bool removed;
    };
    void _dispatch(bool back);
    void _compact();

    std::vector<Entry*> _entries;
    int _dispatching = 0;
};

}  // namespace eng
