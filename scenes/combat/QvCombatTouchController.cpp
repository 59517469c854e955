/*
 * Turns touches on the battle screen into troop deploys, scrolling and zooming. Up to two fingers
 * are tracked by id, with -1 for a free slot, and a state decides what their movement means. A
 * touch starts in the tap state with a deploy timer running; the timer firing makes it a deploy,
 * movement past a threshold makes it a scroll, or a pinch with two fingers. Deploys leave as
 * notifications, while scrolling and zooming act on the shared world view. When the last finger
 * lifts, the state returns to tap.
 */
#include "scenes/combat/QvCombatTouchController.h"

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "core/text/QvTableUtil.h"
#include "engine/actions/EngAction.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/base/EngScheduler.h"
#include "logic/tables/QvTableRows.h"
#include "scenes/combat/QvCombatController.h"
#include "world/actions/QvActionPinchZoom.h"
#include "world/map/QvWorldRender.h"

namespace {

constexpr float kMinimumScale = 0.5f;
// Turns the movement of one touch event into a speed per second, taking one event per frame: 5
// pixels become 300 a second.
constexpr float kFramesPerSecond = 60.0f;
constexpr float kZoomEaseRate = 2.0f;

QvWorldRender* worldRender() {
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    return r != nullptr ? r->worldRender : nullptr;
}

// With pixel_sensi_move at 10 and a density of 2 a finger must travel more than 20 pixels. Without
// the global table the threshold is 0 and any movement counts.
float moveThreshold() {
    const stGlobalTable* global = QvTableUtil::getGlobal();
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    const float density = r != nullptr && r->gameData != nullptr ? r->gameData->getPixelDensity() : 1.0f;
    return global != nullptr ? static_cast<float>(global->pixel_sensi_move) * density : 0.0f;
}

void postDeploy(const eng::Point& point) {
    eng::NotificationCenter::get()->postNotification("onClickGenTroopOnCombat",
                                                     MSG_onClickGenTroopOnCombat::create(point));
}

}  // namespace

// After cleanup the pointer is null and this does nothing; it matters for a layer destroyed
// without cleanup.
QvCombatTouchController::~QvCombatTouchController() { delete _scrollZoom; }

bool QvCombatTouchController::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setTouchEnabled(true);
    _scrollZoom = new QvScrollZoomUtil();
    _initScrollZoom();
    return true;
}

void QvCombatTouchController::_initScrollZoom() {
    const stGlobalTable* global = QvTableUtil::getGlobal();
    QvWorldRender* world = worldRender();
    if (_scrollZoom != nullptr) {
        // The upper limit is zoom_ex, not zoom_max: a pinch may go past zoom_max, and _endTouches
        // brings the scale back.
        _scrollZoom->init(eng::Director::get()->getWinSize(), world != nullptr ? world->getWorldSize() : eng::Size(),
                          global != nullptr ? global->zoom_ex : 1.0f, kMinimumScale);
    }
}

void QvCombatTouchController::onEnter() {
    eng::Layer::onEnter();
    // The scene builds the world after creating this layer.
    _initScrollZoom();
}

void QvCombatTouchController::cleanup() {
    delete _scrollZoom;
    _scrollZoom = nullptr;
    eng::Layer::cleanup();
}

// Deploy timer

void QvCombatTouchController::_startGenTroop(bool repeat) {
    // Zero repeats means a single firing after the delay.
    schedule(eng_schedule_selector(QvCombatTouchController::_onGenTroop), kDeployRepeat,
             repeat ? eng::Scheduler::kRepeatForever : 0, kDeployDelay);
}

// This also resets the state, so callers that move to scroll or pinch set their state after it,
// and _endTouches reads the state before it.
void QvCombatTouchController::_stopGenTroop() {
    _state = kStateTap;
    unschedule(eng_schedule_selector(QvCombatTouchController::_onGenTroop));
}

// Also called by _endTouches for a quick tap. Both ids are free by then, so just the first point
// deploys.
void QvCombatTouchController::_onGenTroop(float) {
    _state = kStateDeploy;
    postDeploy(_firstPoint);
    if (_getTouchCount() == 2) {
        postDeploy(_secondPoint);
    }
}

// Touches

void QvCombatTouchController::touchesBegan(const eng::TouchSet& touches, eng::Event*) {
    if (_getTouchCount() == 2) {
        return;
    }
    for (eng::Touch* touch : touches) {
        if (_firstID == -1) {
            _firstID = touch->getID();
            _firstPoint = touch->getLocation();
        } else if (_secondID == -1) {
            _secondID = touch->getID();
            _secondPoint = touch->getLocation();
        } else {
            break;
        }
    }
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    const int type = r != nullptr && r->gameData != nullptr ? r->gameData->getSelectTroopType() : 0;
    // Army types 1 to 10 keep deploying while the finger is held; others, and the clan troops, go
    // once per hold.
    const bool troop =
        r != nullptr && r->gameData != nullptr && r->gameData->getSelectTroopMode() == 0 && type >= 1 && type <= 10;
    _startGenTroop(troop);
    unschedule(eng_schedule_selector(QvCombatTouchController::_smoothScroll));
}

void QvCombatTouchController::touchesMoved(const eng::TouchSet& touches, eng::Event*) {
    const eng::Touch* first = nullptr;
    const eng::Touch* second = nullptr;
    for (const eng::Touch* touch : touches) {
        if (touch->getID() == _firstID && _firstID != -1) {
            first = touch;
        } else if (touch->getID() == _secondID && _secondID != -1) {
            second = touch;
        }
    }
    // A finger missing from this event keeps its stored point and so counts as unmoved.
    const eng::Point newFirst = first != nullptr ? first->getLocation() : _firstPoint;
    const eng::Point newSecond = second != nullptr ? second->getLocation() : _secondPoint;
    const float firstMove = newFirst.distance(_firstPoint);
    const float secondMove = newSecond.distance(_secondPoint);
    const bool moved = firstMove > 0.0f || secondMove > 0.0f;
    const float threshold = moveThreshold();
    // Once deploying has begun, moving two fingers does not turn into a pinch.
    if (_getTouchCount() == 2 && moved && _state != kStateDeploy && (firstMove > threshold || secondMove > threshold)) {
        _stopGenTroop();
        _state = kStatePinch;
        _pinchDistance = _firstPoint.distance(_secondPoint);
    }
    QvWorldRender* world = worldRender();
    // In the deploy state the points merely follow the fingers, so the next repeat lands where
    // they are now.
    if (moved && _state != kStateTap) {
        if (_state == kStatePinch && world != nullptr && _scrollZoom != nullptr) {
            _scrollZoom->PinchZoom(newFirst, newSecond, _pinchDistance, world);
            _pinchDistance = newFirst.distance(newSecond);
        } else if (_state == kStateScroll) {
            if (world != nullptr && _scrollZoom != nullptr) {
                _scrollZoom->Scroll(_firstPoint, newFirst, world);
            }
            _velocity = (newFirst - _firstPoint) * kFramesPerSecond;
        }
        _firstPoint = newFirst;
        _secondPoint = newSecond;
        return;
    }
    // Below the threshold the stored point stays put, so small moves add up: with a threshold of
    // 10, three moves of 4 pixels one way reach 12 and start the scroll.
    if (_state == kStateTap && firstMove > threshold) {
        _stopGenTroop();
        _state = kStateScroll;
        _firstPoint = newFirst;
    }
}

void QvCombatTouchController::touchesEnded(const eng::TouchSet& touches, eng::Event*) { _endTouches(touches, false); }

void QvCombatTouchController::touchesCancelled(const eng::TouchSet& touches, eng::Event*) {
    _endTouches(touches, true);
}

void QvCombatTouchController::_endTouches(const eng::TouchSet& touches, bool cancelled) {
    const int before = _getTouchCount();
    bool firstFreed = false;
    for (const eng::Touch* touch : touches) {
        if (_firstID != -1 && touch->getID() == _firstID) {
            _firstID = -1;
            firstFreed = true;
        } else if (_secondID != -1 && touch->getID() == _secondID) {
            _secondID = -1;
        }
    }
    const int remaining = _getTouchCount();
    // No tracked finger lifted, as with a third one that was ignored.
    if (remaining >= before) {
        return;
    }
    if (remaining == 1) {
        if (_state == kStatePinch) {
            _state = kStatePinchEnd;
            // Scrolling follows the first slot, so the finger left over moves into it.
            if (firstFreed) {
                _firstID = _secondID;
                _firstPoint = _secondPoint;
                _secondID = -1;
            }
            scheduleOnce(eng_schedule_selector(QvCombatTouchController::_onZoomEnd), kPinchEndWait);
        }
        return;
    }
    if (_state == kStateTap) {
        // The timer has not fired yet, so a quick tap deploys on release; a cancelled touch
        // deploys nothing.
        if (!cancelled) {
            _onGenTroop(0.0f);
        }
        _stopGenTroop();
    } else if (_state == kStateDeploy) {
        _stopGenTroop();
    } else if (_state == kStateScroll) {
        schedule(eng_schedule_selector(QvCombatTouchController::_smoothScroll));
    }
    _stopGenTroop();
    QvWorldRender* world = worldRender();
    const stGlobalTable* global = QvTableUtil::getGlobal();
    // The way back takes time in proportion to the scale: time_zoom_ex_out in full at zoom_ex,
    // less below it. The check on zoom_ex guards the division.
    if (world != nullptr && global != nullptr && world->getScale() > global->zoom_max && global->zoom_ex > 0.0f) {
        world->stopAllActions();
        QvActionPinchZoom* zoom = QvActionPinchZoom::create(
            world->getScale() * global->time_zoom_ex_out / global->zoom_ex, global->zoom_max,
            (_firstPoint + _secondPoint) * 0.5f, eng::Director::get()->getWinSize(), world->getWorldSize(), false);
        if (zoom != nullptr) {
            world->runAction(eng::EaseOut::create(zoom, kZoomEaseRate));
        }
    }
}

// Timers

void QvCombatTouchController::_onZoomEnd(float) {
    // A new pinch or a release during the wait has changed the state already and is left alone.
    if (_state == kStatePinchEnd) {
        _state = kStateScroll;
    }
}

void QvCombatTouchController::_smoothScroll(float dt) {
    QvWorldRender* world = worldRender();
    const stGlobalTable* global = QvTableUtil::getGlobal();
    if (world == nullptr || global == nullptr || _scrollZoom == nullptr) {
        unschedule(eng_schedule_selector(QvCombatTouchController::_smoothScroll));
        return;
    }
    // With a friction of 2 and a frame of 0.1 s, a speed of 300 falls to 240 and the map moves 24
    // pixels. Coasting ends once a frame's movement is under pixel_scroll_limit.
    _velocity = _velocity * (1.0f - static_cast<float>(global->pixel_friction_per_sec) * dt);
    const float moved = _scrollZoom->Scroll(_velocity * dt, world);
    if (static_cast<float>(global->pixel_scroll_limit) > moved) {
        unschedule(eng_schedule_selector(QvCombatTouchController::_smoothScroll));
    }
}
