#pragma once

#include "EngObject.h"

// Loads layout files ahead of use while the loading scene runs.
class QvPreloader : public eng::Object {
public:
    ENG_CREATE_FUNC(QvPreloader)
    bool init() { return true; }
};
