#pragma once

#include "EngObject.h"

// Supervises the scenes: back key, idle time-out, session refresh, foreground
// and background.
class QvSceneManager : public eng::Object {
public:
    ENG_CREATE_FUNC(QvSceneManager)
    bool init() { return true; }

    // The device back key: the last dialog frame on the running scene's UI
    // root answers it; the scene's own behaviour applies only when the root
    // holds no dialog. True when a dialog took it.
    bool keyBackClicked();
    // Exits the game through the Java side; the sender is not read.
    void quitGame(eng::Object* sender);
};
