#pragma once

// The battle's touch layer, under the world view. A tap deploys once where
// the finger came down, at the lift; a held finger deploys after 0.2 s (a
// troop again every 0.1 s; a spell or the clan army once); a drag beyond
// "pixel_sensi_move" scrolls with inertia; two fingers pinch-zoom; a zoom
// past "zoom_max" springs back at the last lift. Deploys are posts of
// "onClickGenTroopOnCombat". A cancelled touch ends like a lift without a
// deploy. Points are scene points. Main thread only.
//
// States: 0 idle or tap pending, 1 pinching, 2 pinch just ended, 3 scrolling,
// 4 deploying.

#include "engine/nodes/EngLayer.h"
#include "world/map/QvScrollZoomUtil.h"

class QvCombatTouchController : public eng::Layer {
public:
    enum EState { kStateTap = 0, kStatePinch = 1, kStatePinchEnd = 2, kStateScroll = 3, kStateDeploy = 4 };
    static constexpr float kDeployDelay = 0.2f;
    static constexpr float kDeployRepeat = 0.1f;
    static constexpr float kPinchEndWait = 0.2f;

    ENG_CREATE_FUNC(QvCombatTouchController)
    ~QvCombatTouchController() override;
    bool init() override;
    void onEnter() override;
    void cleanup() override;

    void touchesBegan(const eng::TouchSet& touches, eng::Event* event) override;
    void touchesMoved(const eng::TouchSet& touches, eng::Event* event) override;
    void touchesEnded(const eng::TouchSet& touches, eng::Event* event) override;
    void touchesCancelled(const eng::TouchSet& touches, eng::Event* event) override;

    int _getTouchCount() const { return (_firstID != -1 ? 1 : 0) + (_secondID != -1 ? 1 : 0); }
    int getState() const { return _state; }
    const eng::Point& getVelocity() const { return _velocity; }

private:
    void _initScrollZoom();
    void _startGenTroop(bool repeat);
    void _stopGenTroop();
    void _onGenTroop(float dt);
    void _onZoomEnd(float dt);
    void _smoothScroll(float dt);
    void _endTouches(const eng::TouchSet& touches, bool cancelled);

    int _state = kStateTap;
    int _firstID = -1;
    int _secondID = -1;
    float _pinchDistance = 0.0f;
    eng::Point _firstPoint;
    eng::Point _secondPoint;
    eng::Point _velocity;                     // points per second
    QvScrollZoomUtil* _scrollZoom = nullptr;  // owned
};
