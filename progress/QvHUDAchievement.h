#pragma once

// The layer over the main HUD on which achievement pop-ups appear.

#include "EngLayer.h"

class QvHUDAchievement : public eng::Layer {
public:
    // Null when the initialisation fails.
    ENG_CREATE_FUNC(QvHUDAchievement)
};
