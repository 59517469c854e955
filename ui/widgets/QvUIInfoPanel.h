#pragma once

// A plain panel of layouts: binds no members and does nothing when loaded.

#include <string>

#include "engine/nodes/EngLayer.h"
#include "ui/loading/QvNodeLoader.h"

class QvUIInfoPanel : public eng::Layer, public eng::LayoutMemberAssigner, public eng::NodeLoadedListener {
public:
    ENG_CREATE_FUNC(QvUIInfoPanel)
    void onExit() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
};

using QvUIInfoPanelLoader = QvNodeLoader<QvUIInfoPanel, eng::LayerLoader>;
