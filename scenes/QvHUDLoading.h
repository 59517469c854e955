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
    // Least forms of the state line, the tip and the bar: the state text is
    // shown on the state line, the rest is only kept.
    void setStateText(const std::string& text);
    const std::string& getStateText() const { return _stateText; }
    // Draws a tip "LoadingTip_nnn" (n from 1 to the global "tip_max") for the
    // tip line, once the tables are loaded; a shown tip stays, a missing id
    // leaves the line empty for the next call. Calls are counted.
    void setTipText();
    eng::LabelBMFont* getTipLabel() const { return _textTip; }
    int getTipsPicked() const { return _tipsPicked; }
    void showLoadingBar() { _barShown = true; }
    bool isLoadingBarShown() const { return _barShown; }
    void setLoadingPercent(float percent) { _percent = percent; }
    float getLoadingPercent() const { return _percent; }

private:
    eng::LabelBMFont* _textState = nullptr;     // retained
    eng::LabelBMFont* _textTip = nullptr;       // retained
    eng::LabelBMFont* _textTipTitle = nullptr;  // retained
    std::string _stateText;
    int _tipsPicked = 0;
    bool _barShown = false;
    float _percent = 0.0f;
};

using QvHUDLoadingLoader = QvNodeLoader<QvHUDLoading, eng::LayerLoader>;
