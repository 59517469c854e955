#pragma once

// The touch layer over the base view. One finger scrolls the world (with
// inertia), taps or holds a building to select it and drags a selected or
// newly bought building; two fingers zoom; a double tap on empty ground zooms
// to the default zoom; a zoom past "zoom_max" springs back when the fingers
// lift. The move controller picks, drags and drops; this layer decides when.
//
// States: 0 tap pending (also at rest), 1 pinch, 2 zoom ending (one finger
// left after a pinch, moves ignored for 0.2 s), 3 scroll, 4 drag. A cancelled
// touch ends like a lifted one. Points are screen points; a point is unset
// when both coordinates are 0. Main thread only.

#include <cstdint>

#include "engine/nodes/EngLayer.h"
#include "world/map/QvScrollZoomUtil.h"

class QvBuildingMoveController;

class QvMainTouchController : public eng::Layer {
public:
    enum EState { kStateTap = 0, kStatePinch = 1, kStateZoomEnd = 2, kStateScroll = 3, kStateDrag = 4 };

    ENG_CREATE_FUNC(QvMainTouchController)
    ~QvMainTouchController() override;
    bool init() override;

    virtual bool getBuildingSelectable() const { return _buildingSelectable; }
    virtual void setBuildingSelectable(bool selectable) { _buildingSelectable = selectable; }
    virtual bool getBuildingMoveable() const { return _buildingMoveable; }
    virtual void setBuildingMoveable(bool moveable) { _buildingMoveable = moveable; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void touchesBegan(const eng::TouchSet& touches, eng::Event* event) override;
    void touchesMoved(const eng::TouchSet& touches, eng::Event* event) override;
    void touchesEnded(const eng::TouchSet& touches, eng::Event* event) override;
    void touchesCancelled(const eng::TouchSet& touches, eng::Event* event) override;

    QvBuildingMoveController* getBuildingMoveController() const { return _moveController; }
    // Replaces the move controller (retained; null: none).
    void setBuildingMoveController(QvBuildingMoveController* controller);
    const QvScrollZoomUtil& getScrollZoomUtil() const { return *_scrollZoom; }

    // Selection from code: posts "onSelectBuilding".
    void selectBuilding(int16_t bid);
    // Keeps the node's origin at the view's centre every frame; null stops.
    void followNode(eng::Node* node);
    eng::Node* getFollowNode() const { return _followNode; }

    int getState() const { return _state; }
    int16_t getSelectedBID() const { return _selectedBID; }
    const eng::Point& getDragOffset() const { return _dragOffset; }
    const eng::Point& getDropPoint() const { return _dropPoint; }
    const eng::Point& getVelocity() const { return _velocity; }
    int getTrackedTouchCount() const { return (_firstID != -1 ? 1 : 0) + (_secondID != -1 ? 1 : 0); }

    // Also the "UnselectBuilding" handler.
    void _unselect(eng::Object* payload = nullptr);

private:
    void _initScrollZoom();
    void _trySelect(float time);
    void _onZoomEnd(float dt);
    void _onDoubleTapEnd(float dt);
    void _smoothScroll(float dt);
    void _updateFollow(float dt);
    void _endTouches(const eng::TouchSet& touches);
    void _resetDrag();
    bool _buying() const;
    int16_t _buyingBID() const;

    bool _buildingSelectable = true;
    bool _buildingMoveable = true;
    int _state = kStateTap;
    int _firstID = -1;
    int _secondID = -1;
    float _previousDistance = 0.0f;
    eng::Point _firstPoint;
    eng::Point _secondPoint;
    eng::Point _dragOffset;
    eng::Point _dropPoint;  // world view space
    int16_t _selectedBID = -1;
    eng::Point _grabPoint;                                // world view space
    eng::Point _velocity;                                 // points per second
    QvScrollZoomUtil* _scrollZoom = nullptr;              // owned
    QvBuildingMoveController* _moveController = nullptr;  // retained
    bool _doubleTapReady = false;
    eng::Node* _followNode = nullptr;  // retained
};
