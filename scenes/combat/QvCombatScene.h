#pragma once

// The battle screen. Its layer sits in its scene at z 0 with tag 0 beside
// the UI root; inside it the battle's touch layer (z 1, tag 1) and the world
// view of the target base (z 2, tag 2). The combat controller lives while
// the layer is on screen; leaving empties the world, the target's buildings
// and the characters. The logic and the view advance at most 0.1 s a frame.

#include "engine/nodes/EngLayer.h"

class QvCombatController;
class QvWorkerController;

class QvCombatScene : public eng::Layer {
public:
    static constexpr float kMaxFrameTime = 0.1f;
    static constexpr int kTouchControllerTag = 1;
    static constexpr int kWorldTag = 2;

    ENG_CREATE_FUNC(QvCombatScene)
    ~QvCombatScene() override;

    static eng::Scene* createScene();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    QvCombatController* getCombatController() const { return _combatController; }

private:
    QvCombatController* _combatController = nullptr;  // retained
    QvWorkerController* _workerController = nullptr;  // retained
};
