#pragma once

// What the building info dialog and the troop info dialog share: the bottom
// areas of info and upgrade mode with their buttons and warning, the level
// texts, the picture and the panel holder, bound by name from their layouts.

#include <string>

#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "engine/nodes/EngSprite.h"
#include "ui/dialogs/QvDialogContents.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvUITimeResourceButton.h"

class QvDCInfoBase : public QvDialogContents {
public:
    static constexpr int kTagImage = 1000;

    ~QvDCInfoBase() override;
    // While on screen the opening of the shop closes the dialog.
    void onEnter() override;
    void onExit() override;
    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    eng::Layer* getBottomUpgrade() const { return _bottomUpgrade; }
    QvUITimeResourceButton* getUpgradeButtonNode() const { return _btnUpgrade; }
    eng::Scale9Sprite* getWarningBG() const { return _bgWarning; }
    eng::Scale9Sprite* getNormalBG() const { return _bgNormal; }
    eng::LabelBMFont* getWarningText() const { return _textWarning; }
    eng::Node* getWarningButtonPos() const { return _warningButtonPos; }
    eng::Layer* getBottomInfo() const { return _bottomInfo; }
    QvButton* getOKButton() const { return _btnOK; }
    eng::LabelBMFont* getCurText() const { return _textCur; }
    eng::LabelBMFont* getNextText() const { return _textNext; }
    eng::Node* getLoadImage() const { return _loadImage; }
    eng::Node* getLoadInfoPanel() const { return _loadInfoPanel; }

    void onClickOKButton(eng::Object* sender);
    void onShopOpened(eng::Object* sender);

protected:
    // The bottom area of info mode (OK button) or of upgrade mode.
    void _showBottom(bool upgrade);
    // The warning background and text, or the normal background and no text.
    void _setWarning(bool show, const std::string& text);
    // "Level_Num" with the level; no next text.
    void _showLevel(int level);
    // "Upgrade_Lv_Before" and "Upgrade_Lv_After", the second right of the first.
    void _showLevels(int level, int next);
    // Replaces the child tagged 1000 of the picture holder.
    void _setImage(eng::Node* image);
    // A panel at the centre of the panel holder.
    void _addPanel(eng::Node* panel);

    QvUITimeResourceButton* _btnUpgrade = nullptr;  // retained
    QvButton* _btnOK = nullptr;                     // retained

private:
    eng::Layer* _bottomUpgrade = nullptr;      // retained
    eng::Scale9Sprite* _bgWarning = nullptr;   // retained
    eng::Scale9Sprite* _bgNormal = nullptr;    // retained
    eng::LabelBMFont* _textWarning = nullptr;  // retained
    eng::Node* _warningButtonPos = nullptr;    // retained
    eng::Layer* _bottomInfo = nullptr;         // retained
    eng::LabelBMFont* _textCur = nullptr;      // retained
    eng::LabelBMFont* _textNext = nullptr;     // retained
    eng::Node* _loadImage = nullptr;           // retained
    eng::Node* _loadInfoPanel = nullptr;       // retained
};
