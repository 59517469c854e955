#pragma once

// The main HUD of the home scene, read from "UI/QvHUD.ccbi".

#include "EngLayer.h"

class QvHUD : public eng::Layer {
public:
    static constexpr const char* kLayoutFile = "UI/QvHUD.ccbi";

    ENG_CREATE_FUNC(QvHUD)
};
