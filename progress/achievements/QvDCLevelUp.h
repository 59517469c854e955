#pragma once

// The level-up pop-up's contents ("UI/QvDCLevelUP.ccbi"): the current level
// and its reward. Only its OK button closes it (neither the frame's close
// button nor the back key does); OK runs the callback, then closes.

#include <functional>
#include <string>

#include "engine/nodes/EngLabel.h"
#include "ui/dialogs/QvDialogContents.h"
#include "ui/loading/QvNodeLoader.h"

class QvButton;

class QvDCLevelUp : public QvDialogContents {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCLevelUP.ccbi";

    ENG_CREATE_FUNC(QvDCLevelUp)
    ~QvDCLevelUp() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onEnter() override;

    virtual QvButton* getOKButton() const { return _ok; }
    virtual void setOKButton(QvButton* button);
    void setOKCallback(std::function<void()> callback) { _callback = std::move(callback); }
    void _onOKButton(eng::Object* sender);

    eng::LabelBMFont* getLevelLabel() const { return _level; }
    eng::LabelBMFont* getGemLabel() const { return _gem; }
    eng::LabelBMFont* getDescLabel() const { return _desc; }

private:
    QvButton* _ok = nullptr;             // retained
    eng::LabelBMFont* _level = nullptr;  // retained
    eng::LabelBMFont* _gem = nullptr;    // retained
    eng::LabelBMFont* _desc = nullptr;   // retained
    std::function<void()> _callback;
};

using QvDCLevelUpLoader = QvNodeLoader<QvDCLevelUp, eng::LayerLoader>;
