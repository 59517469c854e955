#pragma once

// The screen of the loading scene, read from "UI/QvHUDLoading_vorsa.ccbi": a
// loading line ("textLoading"), a state line naming the step in progress
// ("textState"), a random loading tip with its title ("textTip",
// "textTipTitle") and the loading bar of the preloading ("kLoadingBar" in the
// layer "kLoading", hidden until shown). Main thread only.

#include <string>

#include "engine/io/EngLayoutReader.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "ui/loading/QvNodeLoader.h"

class QvProgressBar;

class QvHUDLoading : public eng::Layer, public eng::LayoutMemberAssigner, public eng::NodeLoadedListener {
public:
    static constexpr const char* kLayoutFile = "UI/QvHUDLoading_vorsa.ccbi";

    ENG_CREATE_FUNC(QvHUDLoading)
    ~QvHUDLoading() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    // The four lines narrowed (-8 per character), the state line and the tip
    // title emptied, the loading bar's layer hidden.
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    // The layer's enter, then a tip.
    void onEnter() override;

    // The loading line; nothing without the label.
    void setLoadingText(const std::string& text);
    eng::LabelBMFont* getLoadingLabel() const { return _textLoading; }
    // The state line; the text is kept too.
    void setStateText(const std::string& text);
    const std::string& getStateText() const { return _stateText; }
    eng::LabelBMFont* getStateLabel() const { return _textState; }
    // Draws a tip "LoadingTip_nnn" (n from 1 to the global "tip_max") for the
    // tip line, once the tables are loaded; a shown tip stays, a missing id
    // leaves the line empty for the next call. Calls are counted.
    void setTipText();
    eng::LabelBMFont* getTipLabel() const { return _textTip; }
    eng::LabelBMFont* getTipTitleLabel() const { return _textTipTitle; }
    int getTipsPicked() const { return _tipsPicked; }
    // Shows or hides the loading bar's layer.
    void showLoadingBar(bool show = true);
    bool isLoadingBarShown() const { return _barShown; }
    // 0 to 100, on the bar.
    void setLoadingPercent(float percent);
    float getLoadingPercent() const { return _percent; }
    QvProgressBar* getLoadingBar() const { return _loadingBar; }
    eng::Layer* getLoadingLayer() const { return _loading; }

private:
    eng::LabelBMFont* _textLoading = nullptr;   // retained
    eng::LabelBMFont* _textState = nullptr;     // retained
    eng::LabelBMFont* _textTip = nullptr;       // retained
    eng::LabelBMFont* _textTipTitle = nullptr;  // retained
    eng::Layer* _loading = nullptr;             // retained
    QvProgressBar* _loadingBar = nullptr;       // retained
    std::string _stateText;
    int _tipsPicked = 0;
    bool _barShown = false;
    float _percent = 0.0f;
};

using QvHUDLoadingLoader = QvNodeLoader<QvHUDLoading, eng::LayerLoader>;
