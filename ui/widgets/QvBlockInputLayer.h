#pragma once

// The input blocker inside a dialog frame: a one-by-one layer that claims
// every touch that reaches it, wherever it lands and whatever the layer's
// size. Registered as a swallowing delegate, it keeps a claimed touch from
// every delegate served after it (what lies below the dialog).

#include "engine/nodes/EngLayer.h"
#include "ui/loading/QvNodeLoader.h"

class QvBlockInputLayer : public eng::Layer {
public:
    ENG_CREATE_FUNC(QvBlockInputLayer)
    bool init() override;

    bool touchBegan(eng::Touch* touch, eng::Event* event) override;
    void touchEnded(eng::Touch* touch, eng::Event* event) override;
};

using QvBlockInputLayerLoader = QvNodeLoader<QvBlockInputLayer, eng::LayerLoader>;
