#pragma once

// The main HUD of the home scene, read from "UI/QvHUD.ccbi".

#include "EngLayer.h"
#include "QvNodeLoader.h"

class QvHUD : public eng::Layer {
public:
    static constexpr const char* kLayoutFile = "UI/QvHUD.ccbi";

    ENG_CREATE_FUNC(QvHUD)
};

using QvHUDLoader = QvNodeLoader<QvHUD, eng::LayerLoader>;
