#pragma once

// The loading HUD, read from "UI/QvHUDLoading_vorsa.ccbi"; its state line is
// the layout member "textState" (a bitmap-font label).

#include <string>

#include "EngLabel.h"
#include "EngLayer.h"
#include "EngLayoutReader.h"
#include "QvNodeLoader.h"

class QvHUDLoading : public eng::Layer, public eng::LayoutMemberAssigner {
public:
    static constexpr const char* kLayoutFile = "UI/QvHUDLoading_vorsa.ccbi";

    ENG_CREATE_FUNC(QvHUDLoading)
    ~QvHUDLoading() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;

    // Shows the text as the state line; nothing without the label.
    void setLoadingText(const std::string& text);
    eng::LabelBMFont* getStateLabel() const { return _textState; }

private:
    eng::LabelBMFont* _textState = nullptr;  // retained
};

using QvHUDLoadingLoader = QvNodeLoader<QvHUDLoading, eng::LayerLoader>;
