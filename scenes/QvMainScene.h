#pragma once

// The home scene. Least form: an empty layer at z 0 with tag 0 beside the UI
// root; the base, the HUD and the feature controllers come with it later.

#include "EngLayer.h"

class QvMainScene : public eng::Layer {
public:
    ENG_CREATE_FUNC(QvMainScene)

    static eng::Scene* createScene();
};
