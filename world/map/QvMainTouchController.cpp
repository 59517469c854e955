/*
 * Turns finger events into scrolls, zooms, selections and building drags on the world view.
 * touchesBegan fills two finger slots and chooses _state, touchesMoved acts on that state, and
 * _endTouches settles the gesture once the last tracked finger is up. Timers cover what happens
 * between events: the hold that selects, the double-tap window, the pause after a pinch, the glide
 * and the following of a node. A drag lives in _grabPoint, _dragOffset and _dropPoint, so the code
 * that picks, moves and drops must keep these three in step.
 */
#include "world/map/QvMainTouchController.h"

#include <cmath>

#include "base/buildings/QvBuildingMoveController.h"
#include "core/state/QvGameData.h"
#include "core/text/QvTableUtil.h"
#include "engine/actions/EngAction.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/tables/QvTableRows.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvRetained.h"
#include "world/actions/QvActionPinchZoom.h"
#include "world/map/QvWorldNotifications.h"
#include "world/render/QvBuildingRender.h"
#include "world/render/QvViewSupport.h"

namespace {

constexpr float kZoomEndDelay = 0.2f;
constexpr float kDoubleTapWindow = 0.2f;
constexpr float kZoomEaseRate = 2.0f;
constexpr float kMinimumScale = 0.5f;
constexpr float kFramesPerSecond = 60.0f;

bool isSet(const eng::Point& p) { return p.x != 0.0f || p.y != 0.0f; }

// Scales the table's finger tolerance by the pixel density: 10 at density 2 gives 20 points.
// Without the table it is 0, so the smallest move counts as movement.
float moveThreshold() {
    const stGlobalTable* global = QvTableUtil::getGlobal();
    QvSharedInstanceManager* r = qvview::registry();
    const float density = r != nullptr && r->gameData != nullptr ? r->gameData->getPixelDensity() : 1.0f;
    return global != nullptr ? static_cast<float>(global->pixel_sensi_move) * density : 0.0f;
}

// An ease-out zoom of the world view to the scale.
void runZoom(QvWorldRender* world, float duration, float scale, const eng::Point& pivot) {
    world->stopAllActions();
    QvActionPinchZoom* zoom = QvActionPinchZoom::create(duration, scale, pivot, eng::Director::get()->getWinSize(),
                                                        world->getWorldSize(), false);
    if (zoom != nullptr) {
        world->runAction(eng::EaseOut::create(zoom, kZoomEaseRate));
    }
}

}  // namespace

QvMainTouchController::~QvMainTouchController() {
    delete _scrollZoom;
    qvAssignRetained(_moveController, nullptr);
    qvAssignRetained(_followNode, nullptr);
}

bool QvMainTouchController::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setTouchEnabled(true);
    _scrollZoom = new QvScrollZoomUtil();
    _initScrollZoom();
    setBuildingMoveController(QvBuildingMoveController::create());
    return true;
}

void QvMainTouchController::setBuildingMoveController(QvBuildingMoveController* controller) {
    qvAssignRetained(_moveController, controller);
}

void QvMainTouchController::_initScrollZoom() {
    const stGlobalTable* global = QvTableUtil::getGlobal();
    QvWorldRender* world = qvview::worldRender();
    if (_scrollZoom != nullptr) {
        _scrollZoom->init(eng::Director::get()->getWinSize(), world != nullptr ? world->getWorldSize() : eng::Size(),
                          global != nullptr ? global->zoom_ex : 1.0f, kMinimumScale);
    }
}

void QvMainTouchController::onEnter() {
    eng::Layer::onEnter();
    // The scene may have set the world's background after creating this layer.
    _initScrollZoom();
    eng::NotificationCenter::get()->addObserver(
        this, static_cast<eng::SEL_CallFuncO>(&QvMainTouchController::_unselect), qvworld::kUnselectBuilding);
}

void QvMainTouchController::onExit() {
    eng::NotificationCenter::get()->removeObserver(this, qvworld::kUnselectBuilding);
    if (_moveController != nullptr) {
        _moveController->uninit();
    }
    eng::Layer::onExit();
}

void QvMainTouchController::cleanup() {
    delete _scrollZoom;
    _scrollZoom = nullptr;
    qvAssignRetained(_moveController, nullptr);
    followNode(nullptr);
    eng::Layer::cleanup();
}

bool QvMainTouchController::_buying() const { return _buyingBID() != -1; }

int16_t QvMainTouchController::_buyingBID() const {
    QvSharedInstanceManager* r = qvview::registry();
    return r != nullptr && r->gameData != nullptr ? r->gameData->buyingBuilding.getBID() : -1;
}

// touchesMoved reads a zero _dropPoint as no pending drop; a stale one would shift the grab point
// of the next drag.
void QvMainTouchController::_resetDrag() {
    _grabPoint = eng::Point();
    _dragOffset = eng::Point();
    _dropPoint = eng::Point();
}

// Touches

void QvMainTouchController::touchesBegan(const eng::TouchSet& touches, eng::Event*) {
    if (_firstID != -1 && _secondID != -1) {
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
    QvWorldRender* world = qvview::worldRender();
    if (_firstID != -1 && _secondID != -1) {
        // A second finger ends a drag. On free ground the building is dropped at its current
        // offset; while it overlaps, or is being bought, it stays picked and keeps its offset.
        if (_state == kStateDrag && _moveController != nullptr && !_buying() &&
            !_moveController->checkOverlap(_selectedBID)) {
            _moveController->unpick(_selectedBID, _dragOffset);
            _grabPoint = world != nullptr ? world->convertToNodeSpace(_firstPoint) : _firstPoint;
            _dragOffset = eng::Point();
        }
        _state = kStatePinch;
        _previousDistance = _firstPoint.distance(_secondPoint);
        // A hold still being timed must not select a building in the middle of the pinch.
        unschedule(eng_schedule_selector(QvMainTouchController::_trySelect));
    } else if (_buildingSelectable) {
        const int16_t buying = _buyingBID();
        const eng::Point grab = world != nullptr ? world->convertToNodeSpace(_firstPoint) : _firstPoint;
        // While moving is allowed, a purchase comes before the current selection: the touch can
        // grab only the new building, and no select timer starts.
        if (buying != -1 && _buildingMoveable) {
            if (_moveController != nullptr && _moveController->pick(buying, _firstPoint)) {
                _state = kStateDrag;
                _selectedBID = buying;
                _grabPoint = grab;
                _dragOffset = eng::Point();
            }
        } else if (_buildingMoveable && _selectedBID != -1 && _moveController != nullptr &&
                   _moveController->pick(_selectedBID, _firstPoint)) {
            _state = kStateDrag;
            // An overlapping building was not dropped, so its old grab point and offset must
            // survive the new touch; touchesMoved then corrects the grab point for where the
            // finger landed.
            if (!_moveController->checkOverlap(_selectedBID)) {
                _grabPoint = grab;
                _dragOffset = eng::Point();
            }
        } else {
            _state = kStateTap;
            const stGlobalTable* global = QvTableUtil::getGlobal();
            // Tap and hold both begin here. If the finger lifts first, _endTouches calls
            // _trySelect with 0; if the timer fires first, it is a hold.
            scheduleOnce(eng_schedule_selector(QvMainTouchController::_trySelect),
                         global != nullptr ? global->time_select_confirm : 0.0f);
        }
    } else {
        _state = kStateScroll;
    }
    unschedule(eng_schedule_selector(QvMainTouchController::_smoothScroll));
}

void QvMainTouchController::touchesMoved(const eng::TouchSet& touches, eng::Event*) {
    const eng::Touch* first = nullptr;
    const eng::Touch* second = nullptr;
    for (const eng::Touch* touch : touches) {
        if (touch->getID() == _firstID) {
            first = touch;
        } else if (touch->getID() == _secondID) {
            second = touch;
        }
    }
    QvWorldRender* world = qvview::worldRender();
    switch (_state) {
        case kStateTap:
            // Scrolling starts only beyond the threshold, and from the finger's present place, so
            // the slack is not scrolled. With a threshold of 20, moving from 600 to 621 to 651
            // scrolls by 30.
            if (first != nullptr && first->getLocation().distance(_firstPoint) > moveThreshold()) {
                unschedule(eng_schedule_selector(QvMainTouchController::_trySelect));
                _state = kStateScroll;
                _firstPoint = first->getLocation();
            }
            break;
        case kStatePinch:
            if (first != nullptr || second != nullptr) {
                if (first != nullptr) {
                    _firstPoint = first->getLocation();
                }
                if (second != nullptr) {
                    _secondPoint = second->getLocation();
                }
                if (world != nullptr) {
                    _scrollZoom->PinchZoom(_firstPoint, _secondPoint, _previousDistance, world);
                }
                _previousDistance = _firstPoint.distance(_secondPoint);
            }
            break;
        case kStateScroll:
            if (first != nullptr) {
                const eng::Point current = first->getLocation();
                if (world != nullptr) {
                    _scrollZoom->Scroll(_firstPoint, current, world);
                }
                // Counts the step of one event as one frame's travel: 10 points become 600 points
                // per second, the starting speed of the glide.
                _velocity = (current - _firstPoint) * kFramesPerSecond;
                _firstPoint = current;
            }
            break;
        case kStateDrag:
            if (first != nullptr && _moveController != nullptr && world != nullptr) {
                // This is the first move after an undropped release. _firstPoint is still where
                // the finger landed, because drags do not update it, so the gap from the old
                // release shifts the grab point once. At scale 1, grabbed at 600, released at 650
                // and touched again at 900, the grab point shifts by 250 to 850, and a move to 910
                // gives an offset of 60.
                if (isSet(_dropPoint)) {
                    _grabPoint = _grabPoint + (world->convertToNodeSpace(_firstPoint) - _dropPoint);
                    _dropPoint = eng::Point();
                }
                // The offset is a screen distance, but the grab point is kept in world space so
                // that it stays with the ground when the view scrolls or zooms.
                _dragOffset = first->getLocation() - world->convertToWorldSpace(_grabPoint);
                if (isSet(_dragOffset) && !_moveController->moveBuilding(_selectedBID, _dragOffset)) {
                    _moveController->unselectBuilding(_selectedBID);
                    // Both slots are freed although a finger may still be down; its later moves
                    // and its lift match no slot and are ignored.
                    _firstID = -1;
                    _secondID = -1;
                    _selectedBID = -1;
                    _resetDrag();
                    _state = kStateTap;
                }
            }
            break;
        default:
            break;
    }
}

void QvMainTouchController::touchesEnded(const eng::TouchSet& touches, eng::Event*) { _endTouches(touches); }

void QvMainTouchController::touchesCancelled(const eng::TouchSet& touches, eng::Event*) { _endTouches(touches); }

void QvMainTouchController::_endTouches(const eng::TouchSet& touches) {
    const int before = getTrackedTouchCount();
    eng::Point release = _firstPoint;
    for (const eng::Touch* touch : touches) {
        if (touch->getID() == _firstID) {
            _firstID = -1;
            release = touch->getLocation();
        } else if (touch->getID() == _secondID) {
            _secondID = -1;
        }
    }
    const int remaining = getTrackedTouchCount();
    if (remaining == before) {
        return;
    }
    unschedule(eng_schedule_selector(QvMainTouchController::_trySelect));
    if (remaining == 1) {
        _state = kStateZoomEnd;
        // One-finger handling reads only the first slot, so a second finger that outlasts the
        // first moves into it.
        if (_firstID == -1) {
            _firstID = _secondID;
            _firstPoint = _secondPoint;
            _secondID = -1;
        }
        scheduleOnce(eng_schedule_selector(QvMainTouchController::_onZoomEnd), kZoomEndDelay);
        return;
    }
    QvWorldRender* world = qvview::worldRender();
    const stGlobalTable* global = QvTableUtil::getGlobal();
    _dropPoint = eng::Point();
    switch (_state) {
        case kStateTap:
            _trySelect(0.0f);
            // The first tap that leaves nothing selected opens a 0.2 s window; another one inside
            // it runs the zoom about the window's centre.
            if (_selectedBID == -1) {
                if (_doubleTapReady) {
                    if (world != nullptr && global != nullptr) {
                        const eng::Size& win = eng::Director::get()->getWinSize();
                        runZoom(world, global->time_zoom_ex_out, global->zoom_default * QvUIManager::getUIScale(),
                                eng::Point(win.width * 0.5f, win.height * 0.5f));
                    }
                    _doubleTapReady = false;
                } else {
                    _doubleTapReady = true;
                    scheduleOnce(eng_schedule_selector(QvMainTouchController::_onDoubleTapEnd), kDoubleTapWindow);
                }
            }
            break;
        case kStateScroll:
            schedule(eng_schedule_selector(QvMainTouchController::_smoothScroll));
            break;
        case kStateDrag:
            if (_moveController != nullptr) {
                const float limit = moveThreshold();
                QvBuildingRender* view = world != nullptr ? world->getBuilding(_selectedBID) : nullptr;
                const bool moving = view != nullptr && view->getMoving();
                const eng::Point releaseInWorld = world != nullptr ? world->convertToNodeSpace(release) : release;
                // A short touch on the selected building counts as a tap and unselects it. The
                // axes are checked separately: with a limit of 20, an offset of (15, 15) passes
                // though its length is about 21. A purchase skips this and the overlap check, so
                // its release goes to unpick.
                if (!_buying() && !moving && std::fabs(_dragOffset.x) < limit && std::fabs(_dragOffset.y) < limit) {
                    _unselect();
                } else if (!_buying() && _moveController->checkOverlap(_selectedBID)) {
                    // The building stays picked and _dragOffset is kept; the release place lets
                    // the next touch carry on from here.
                    _dropPoint = releaseInWorld;
                } else {
                    _moveController->unpick(_selectedBID, _dragOffset);
                    _grabPoint = releaseInWorld;
                    _dragOffset = eng::Point();
                }
            }
            break;
        default:
            break;
    }
    _state = kStateTap;
    // The further the view is stretched, the longer it takes to spring back: with time_zoom_ex_out
    // 0.3 and zoom_ex 1.8, scale 1.8 takes 0.3 s and scale 1.6 about 0.27 s. The zoom_ex check
    // also prevents a division by zero.
    if (world != nullptr && global != nullptr && world->getScale() > global->zoom_max && global->zoom_ex > 0.0f) {
        runZoom(world, world->getScale() * global->time_zoom_ex_out / global->zoom_ex, global->zoom_max,
                (_firstPoint + _secondPoint) * 0.5f);
    }
}

// Selection

void QvMainTouchController::_trySelect(float time) {
    if (_moveController == nullptr || _buying()) {
        return;
    }
    const int16_t previous = _selectedBID;
    if (previous != -1) {
        _unselect();
    }
    const int16_t bid = _moveController->selectBuilding(_firstPoint, time == 0.0f);
    if (bid == -1) {
        return;
    }
    if (bid == previous) {
        // selectBuilding has just selected the same building again, so that must be undone too,
        // and _unselect does nothing unless _selectedBID is set. Tapping the selected building 7
        // thus calls unselectBuilding(7) twice.
        _selectedBID = previous;
        _unselect();
        return;
    }
    QvWorldRender* world = qvview::worldRender();
    _selectedBID = bid;
    _grabPoint = world != nullptr ? world->convertToNodeSpace(_firstPoint) : _firstPoint;
    _dragOffset = eng::Point();
    if (time > 0.0f && _buildingMoveable) {
        _state = kStateDrag;
    }
}

// With nothing selected this does nothing, so repeated notifications do no harm. The finger slots
// are kept: a finger still down after its drag ends here is in the tap state and can go on to
// scroll.
void QvMainTouchController::_unselect(eng::Object*) {
    if (_selectedBID == -1) {
        return;
    }
    if (_moveController != nullptr) {
        _moveController->unselectBuilding(_selectedBID);
    }
    _selectedBID = -1;
    _resetDrag();
    if (_state == kStateDrag) {
        _state = kStateTap;
    }
}

void QvMainTouchController::selectBuilding(int16_t bid) {
    _selectedBID = bid;
    if (QvWorldRender* world = qvview::worldRender()) {
        world->selectBuilding(bid);
    }
    auto* message = new MSG_onSelectBuilding();
    message->autorelease();
    message->setbid(bid);
    eng::NotificationCenter::get()->postNotification(qvworld::kOnSelectBuilding, message);
}

// Timers

void QvMainTouchController::_onZoomEnd(float) {
    // During the 0.2 s a new second finger may have started a pinch, or the last finger may have
    // lifted; the timer must then leave the state alone.
    if (_state == kStateZoomEnd) {
        _state = kStateScroll;
    }
}

void QvMainTouchController::_onDoubleTapEnd(float) { _doubleTapReady = false; }

void QvMainTouchController::_smoothScroll(float dt) {
    QvWorldRender* world = qvview::worldRender();
    const stGlobalTable* global = QvTableUtil::getGlobal();
    if (world == nullptr || global == nullptr || _scrollZoom == nullptr) {
        unschedule(eng_schedule_selector(QvMainTouchController::_smoothScroll));
        return;
    }
    // Friction takes a share of the speed each frame: at 5 and 1/60 s, 600 becomes 550 points per
    // second, about 9.2 points for that frame. The limit below is also per frame, so a limit of 2
    // stops the glide under 120 points per second at 60 frames per second.
    _velocity = _velocity * (1.0f - static_cast<float>(global->pixel_friction_per_sec) * dt);
    const float moved = _scrollZoom->Scroll(_velocity * dt, world);
    if (moved < static_cast<float>(global->pixel_scroll_limit)) {
        unschedule(eng_schedule_selector(QvMainTouchController::_smoothScroll));
    }
}

void QvMainTouchController::followNode(eng::Node* node) {
    qvAssignRetained(_followNode, node);
    // Removing the update first keeps it from being scheduled twice when one followed node
    // replaces another.
    unschedule(eng_schedule_selector(QvMainTouchController::_updateFollow));
    if (node != nullptr) {
        schedule(eng_schedule_selector(QvMainTouchController::_updateFollow));
    }
}

void QvMainTouchController::_updateFollow(float) {
    QvWorldRender* world = qvview::worldRender();
    if (world != nullptr && _followNode != nullptr && _scrollZoom != nullptr) {
        _scrollZoom->adjustCenter(_followNode->convertToWorldSpace(eng::Point()), world);
    }
}
