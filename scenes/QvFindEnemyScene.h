#pragma once

// The find-enemy screen, in its least form: a scene whose main layer (tag 0)
// holds the UI root; the search by the player state's find-enemy mode comes
// with its controller.

#include "EngLayer.h"

class QvFindEnemyScene : public eng::Layer {
public:
    ENG_CREATE_FUNC(QvFindEnemyScene)

    // Null when the scene or its layer cannot be made.
    static eng::Scene* createScene();
};
