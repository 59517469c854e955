#pragma once

// The battle screen. Least form: the layer sits in its scene at z 0 with tag
// 0 beside the UI root, so that the running screen can be told apart; the
// battlefield, its controllers and its HUD are still to come.

#include "EngLayer.h"

class QvCombatScene : public eng::Layer {
public:
    ENG_CREATE_FUNC(QvCombatScene)

    static eng::Scene* createScene();
};
