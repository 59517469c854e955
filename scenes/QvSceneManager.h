#pragma once

#include "EngObject.h"

// Supervises the scenes: back key, idle time-out, session refresh, foreground
// and background.
class QvSceneManager : public eng::Object {
public:
    ENG_CREATE_FUNC(QvSceneManager)
    bool init() { return true; }
};
