/*
 * Turns platform touches and key presses into calls on registered delegates. Each touch phase runs
 * through _dispatch(), which finds or creates the Touch for each id, offers it to the targeted
 * handlers, gives what is left to the standard ones and then forgets touches that are up.
 * Callbacks may change the registrations: a removal only sets a flag and an added touch handler
 * waits in _pendingAdds while _dispatching is above zero. _compact() settles both once the
 * outermost dispatch is done. The keypad dispatcher follows the same scheme without priorities or
 * claims.
 */
#include "engine/nodes/EngTouch.h"

#include "engine/app/EngDirector.h"

#include <algorithm>

namespace eng {

namespace {

Point toWorld(const Point& view) { return Director::get()->convertToGL(view); }

// Casts across from the delegate interface to Object, which works only when the concrete class
// derives publicly from both. Otherwise the result is null and the delegate is not reference
// counted, so its owner must keep it alive while it is registered.
template <class D>
Object* asObject(D* delegate) {
    return dynamic_cast<Object*>(delegate);
}

}  // namespace

Point Touch::getLocation() const { return toWorld(_point); }
Point Touch::getPreviousLocation() const { return toWorld(_previous); }
Point Touch::getStartLocation() const { return toWorld(_start); }

void Touch::setTouchInfo(int id, float viewX, float viewY) {
    _id = id;
    // Has to run before _point is overwritten. The first report uses its own point as the previous
    // one, so the delta starts at zero. With reports (100, 700) and then (110, 690), previous and
    // start are both (100, 700) after the second.
    _previous = _hasStart ? _point : Point(viewX, viewY);
    _point = Point(viewX, viewY);
    if (!_hasStart) {
        _start = _point;
        _hasStart = true;
    }
}

bool TouchDelegate::touchBegan(Touch*, Event*) { return false; }
void TouchDelegate::touchMoved(Touch*, Event*) {}
void TouchDelegate::touchEnded(Touch*, Event*) {}
void TouchDelegate::touchCancelled(Touch*, Event*) {}
void TouchDelegate::touchesBegan(const TouchSet&, Event*) {}
void TouchDelegate::touchesMoved(const TouchSet&, Event*) {}
void TouchDelegate::touchesEnded(const TouchSet&, Event*) {}
void TouchDelegate::touchesCancelled(const TouchSet&, Event*) {}

TouchDispatcher::TouchDispatcher() = default;

TouchDispatcher::~TouchDispatcher() {
    removeAllDelegates();
    for (auto& kv : _touches) kv.second->release();
}

// Skips handlers flagged as removed, so a delegate removed during a dispatch counts as
// unregistered at once and can be added again before the old handler is deleted.
TouchDispatcher::Handler* TouchDispatcher::_find(const TouchDelegate* delegate) const {
    for (Handler* h : _handlers) {
        if (!h->removed && h->delegate == delegate) return h;
    }
    for (Handler* h : _pendingAdds) {
        if (!h->removed && h->delegate == delegate) return h;
    }
    return nullptr;
}

void TouchDispatcher::_insert(Handler* handler) {
    // Looks for the first strictly greater priority, which puts a new handler behind its equals.
    // Adding 5 to 0, 5, 5, 10 places it just before the 10.
    auto pos = std::find_if(_handlers.begin(), _handlers.end(),
                            [&](const Handler* h) { return h->priority > handler->priority; });
    _handlers.insert(pos, handler);
}

void TouchDispatcher::addStandardDelegate(TouchDelegate* delegate, int priority) {
    if (delegate == nullptr || _find(delegate)) return;
    // One reference per handler; _compact() releases it when it deletes the handler.
    if (Object* o = asObject(delegate)) o->retain();
    auto* h = new Handler{delegate, priority, false, false, false, {}};
    if (_dispatching > 0) {
        _pendingAdds.push_back(h);
    } else {
        _insert(h);
    }
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (delegate == nullptr || _find(delegate)) return;
    if (Object* o = asObject(delegate)) o->retain();
    auto* h = new Handler{delegate, priority, true, swallowsTouches, false, {}};
    if (_dispatching > 0) {
        _pendingAdds.push_back(h);
    } else {
        _insert(h);
    }
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (Handler* h = _find(delegate)) h->removed = true;
    _compact();
}

void TouchDispatcher::removeAllDelegates() {
    for (Handler* h : _handlers) h->removed = true;
    for (Handler* h : _pendingAdds) h->removed = true;
    _compact();
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate) {
    Handler* h = _find(delegate);
    if (h == nullptr) return;
    // Re-registration keeps the claimed touches.
    auto* moved = new Handler{h->delegate, priority, h->targeted, h->swallows, false, h->claimed};
    h->removed = true;
    // The new handler needs its own reference, because _compact() gives back the one that belongs
    // to the old handler. Taking it first also keeps the delegate alive through the swap.
    if (Object* o = asObject(delegate)) o->retain();
    if (_dispatching > 0) {
        _pendingAdds.push_back(moved);
    } else {
        _insert(moved);
    }
    _compact();
}

bool TouchDispatcher::isRegistered(const TouchDelegate* delegate) const { return _find(delegate) != nullptr; }

int TouchDispatcher::getPriority(const TouchDelegate* delegate) const {
    const Handler* h = _find(delegate);
    return h ? h->priority : 0;
}

void TouchDispatcher::_compact() {
    if (_dispatching > 0) return;
    // Releases are put off until both lists are settled. A release can destroy the delegate, and a
    // destructor that calls back into the dispatcher would otherwise change a list that is still
    // being walked.
    std::vector<Object*> toRelease;
    auto drop = [&](std::vector<Handler*>& list) {
        for (auto it = list.begin(); it != list.end();) {
            if ((*it)->removed) {
                if (Object* o = asObject((*it)->delegate)) toRelease.push_back(o);
                delete *it;
                it = list.erase(it);
            } else {
                ++it;
            }
        }
    };
    drop(_handlers);
    drop(_pendingAdds);
    std::vector<Handler*> adds;
    adds.swap(_pendingAdds);
    for (Handler* h : adds) _insert(h);
    for (Object* o : toRelease) o->release();
}

void TouchDispatcher::touchesBegan(const std::vector<TouchInput>& t) { _dispatch(kBegan, t); }
void TouchDispatcher::touchesMoved(const std::vector<TouchInput>& t) { _dispatch(kMoved, t); }
void TouchDispatcher::touchesEnded(const std::vector<TouchInput>& t) { _dispatch(kEnded, t); }
void TouchDispatcher::touchesCancelled(const std::vector<TouchInput>& t) { _dispatch(kCancelled, t); }

void TouchDispatcher::cancelAllTouches() {
    // The inputs are collected first because _dispatch() erases from _touches. Each touch is
    // reported at its last known point, so a cancelled touch has a delta of zero.
    std::vector<TouchInput> inputs;
    for (auto& kv : _touches) {
        const Point& p = kv.second->getLocationInView();
        inputs.push_back({kv.first, p.x, p.y});
    }
    if (!inputs.empty()) _dispatch(kCancelled, inputs);
}

void TouchDispatcher::_dispatch(Phase phase, const std::vector<TouchInput>& inputs) {
    // Resolve the touch objects of this event.
    std::vector<RefPtr<Touch>> touches;
    for (const TouchInput& in : inputs) {
        auto it = _touches.find(in.id);
        Touch* touch = nullptr;
        if (phase == kBegan) {
            if (it != _touches.end()) continue;  // already down: ignore the repeat
            touch = new Touch();
            _touches[in.id] = touch;
        } else {
            if (it == _touches.end()) continue;  // never began: nothing to report
            touch = it->second;
        }
        touch->setTouchInfo(in.id, in.x, in.y);
        touches.emplace_back(touch);
    }
    if (touches.empty()) return;

    // With event dispatch switched off only the delegate calls are skipped. Touches are still
    // recorded and dropped, so the active count stays right.
    if (_dispatchEvents) {
        ++_dispatching;
        // The event lives on the stack and the touch lists are local too, so a delegate must not
        // keep pointers to them after its callback returns.
        Event event;
        std::vector<Handler*> snapshot = _handlers;
        std::vector<Touch*> remaining;
        for (auto& t : touches) remaining.push_back(t.get());

        for (Handler* h : snapshot) {
            if (!h->targeted) continue;
            for (auto it = remaining.begin(); it != remaining.end();) {
                // Tested before each touch, since the call for the previous touch may have removed
                // this handler. The flag can still be read because _compact() deletes nothing
                // during a dispatch.
                if (h->removed) break;
                Touch* touch = *it;
                bool claimed = false;
                if (phase == kBegan) {
                    claimed = h->delegate->touchBegan(touch, &event);
                    if (claimed && !h->removed) h->claimed.insert(touch);
                } else if (h->claimed.count(touch)) {
                    claimed = true;
                    if (phase == kMoved) {
                        h->delegate->touchMoved(touch, &event);
                    } else {
                        // The claim is dropped before the callback. If the delegate calls
                        // cancelAllTouches() from there, the nested dispatch finds no claim and
                        // does not report the end a second time.
                        h->claimed.erase(touch);
                        if (phase == kEnded) {
                            h->delegate->touchEnded(touch, &event);
                        } else {
                            h->delegate->touchCancelled(touch, &event);
                        }
                    }
                }
                if (claimed && h->swallows) {
                    it = remaining.erase(it);
                } else {
                    ++it;
                }
            }
        }

        if (!remaining.empty()) {
            for (Handler* h : snapshot) {
                if (h->targeted || h->removed) continue;
                switch (phase) {
                    case kBegan:
                        h->delegate->touchesBegan(remaining, &event);
                        break;
                    case kMoved:
                        h->delegate->touchesMoved(remaining, &event);
                        break;
                    case kEnded:
                        h->delegate->touchesEnded(remaining, &event);
                        break;
                    case kCancelled:
                        h->delegate->touchesCancelled(remaining, &event);
                        break;
                }
            }
        }
        --_dispatching;
    }

    if (phase == kEnded || phase == kCancelled) {
        for (auto& t : touches) {
            // Clears claims that no callback has cleared, for example when event dispatch was off.
            // The sets hold bare pointers, and a later Touch could get the same address and seem
            // claimed already. Pending handlers are included because setPriority() copies claims
            // into them.
            for (Handler* h : _handlers) h->claimed.erase(t.get());
            for (Handler* h : _pendingAdds) h->claimed.erase(t.get());
            auto it = _touches.find(t->getID());
            // A nested dispatch may already have ended this touch, and a new one may have begun
            // under the same id. Comparing the pointers keeps the newer touch in the map.
            if (it != _touches.end() && it->second == t.get()) {
                it->second->release();
                _touches.erase(it);
            }
        }
    }
    _compact();
}

KeypadDispatcher::~KeypadDispatcher() { removeAllDelegates(); }

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (delegate == nullptr || isRegistered(delegate)) return;
    if (Object* o = asObject(delegate)) o->retain();
    // Appended even during a dispatch, unlike touch handlers. _dispatch() walks a copy of the
    // list, so the new entry gets its first call with the next key.
    _entries.push_back(new Entry{delegate, false});
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    for (Entry* e : _entries) {
        if (e->delegate == delegate) e->removed = true;
    }
    _compact();
}

void KeypadDispatcher::removeAllDelegates() {
    for (Entry* e : _entries) e->removed = true;
    _compact();
}

bool KeypadDispatcher::isRegistered(const KeypadDelegate* delegate) const {
    return std::any_of(_entries.begin(), _entries.end(),
                       [&](const Entry* e) { return !e->removed && e->delegate == delegate; });
}

void KeypadDispatcher::dispatchBackClicked() { _dispatch(true); }
void KeypadDispatcher::dispatchMenuClicked() { _dispatch(false); }

void KeypadDispatcher::_dispatch(bool back) {
    ++_dispatching;
    std::vector<Entry*> snapshot = _entries;
    for (Entry* e : snapshot) {
        if (e->removed) continue;
        if (back) {
            e->delegate->keyBackClicked();
        } else {
            e->delegate->keyMenuClicked();
        }
    }
    --_dispatching;
    _compact();
}

void KeypadDispatcher::_compact() {
    if (_dispatching > 0) return;
    std::vector<Object*> toRelease;
    for (auto it = _entries.begin(); it != _entries.end();) {
        if ((*it)->removed) {
            if (Object* o = asObject((*it)->delegate)) toRelease.push_back(o);
            delete *it;
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
    // As with touch delegates, releasing comes last because it may run a destructor that calls
    // back into this dispatcher.
    for (Object* o : toRelease) o->release();
}

}  // namespace eng
