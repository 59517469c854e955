#pragma once

// A plain panel of layouts: binds no members and does nothing when loaded.

#include <string>

#include "EngLayer.h"

namespace eng {
class NodeLoader;
}

class QvUIInfoPanel : public eng::Layer {
public:
    ENG_CREATE_FUNC(QvUIInfoPanel)
    void onExit() override;

    virtual bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node);
    virtual void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader);
};
