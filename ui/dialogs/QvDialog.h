#pragma once

// The frame of every dialog, read from "UI/QvDialog.ccbi": background
// ("bg", a nine-slice sprite whose position and anchor fix the frame's
// centre), title ("textTitle"), input blocker ("blockInput") and the OK,
// Cancel and close buttons ("btnOK", "btnCancel", "btnClose"). It holds one
// contents node (QvDialogContents) as its last child, sizes itself around it,
// pops in when it enters the screen, answers the back key and plays the
// closing sound when it closes.
//
// Touch priorities: the engine serves lower priorities first. A frame
// entering the screen takes ms_iNextTouchBasePriority as its base and lowers
// the counter by 4000, then numbers its layers depth first down from the base
// (arrangeTouchPriorityByDepth), so the newest dialog, and within it the node
// latest in the tree, is served first, and the block layer swallows what no
// control in front of it claimed. Leaving the screen gives the base back only
// when this frame was the last to take one: closing an older dialog first
// leaks its range, and a frame with more than 4000 numbered layers overlaps
// the next one's.
//
// Handlers are (target, member function) pairs taking the frame as sender;
// targets are not retained (the contents and services that set them outlive
// the frame). Layout members are retained while bound; the contents are not
// (they are a child). Main thread only.

#include <string>

#include "engine/io/EngLayoutReader.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "engine/nodes/EngSprite.h"
#include "ui/loading/QvNodeLoader.h"

class QvBlockInputLayer;
class QvButton;
class QvDialogContents;

class QvDialog : public eng::Layer,
                 public eng::LayoutMemberAssigner,
                 public eng::NodeLoadedListener,
                 public eng::LayoutSelectorResolver {
public:
    enum EKeyBackBehaviorType : int32_t {
        eKeyBackBehavior_OK = 0,
        eKeyBackBehavior_Cancel = 1,
        eKeyBackBehavior_Close = 2,
    };

    static constexpr const char* kLayoutFile = "UI/QvDialog.ccbi";
    static constexpr int32_t kTouchPriorityRange = 4000;
    static constexpr int32_t kFirstTouchBasePriority = -4000;

    ENG_CREATE_FUNC(QvDialog)
    QvDialog() = default;
    ~QvDialog() override;
    bool init() override;

    void onEnter() override;
    void onExit() override;
    // The frame never claims a touch itself.
    bool touchBegan(eng::Touch* touch, eng::Event* event) override;
    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    // Wires the buttons to the frame, silences the close button's click (the
    // closing sound is the frame's) and lays out on the default size.
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    eng::SEL_MenuHandler onResolveMenuItemSelector(eng::Object* target, const std::string& name) override;
    eng::SEL_ControlHandler onResolveControlSelector(eng::Object* target, const std::string& name) override;

    // Tells the contents their frame, adds them as the last child, lays out.
    void setDialogContents(QvDialogContents* contents);
    QvDialogContents* getDialogContents() const { return m_pkDialogContents; }

    // Nothing without a title label.
    void setTitleSID(const std::string& sid);
    void setTitleString(const std::string& text);
    // The title's width x its horizontal scale; 0 without a title label.
    float getTitleWidth() const;
    // In the frame's space; empty without a background.
    eng::Rect getBGBoundingBox() const;

    // Show or hide the button with its touch; a change of the OK or Cancel
    // flag lays the frame out again. A missing button is skipped.
    void setOKButtonEnable(bool enable);
    void setCancelButtonEnable(bool enable);
    void setCloseButtonEnable(bool enable);
    bool isOKButtonEnable() const { return m_bOKButtonEnable; }
    bool isCancelButtonEnable() const { return m_bCancelButtonEnable; }

    void setOKCallback(eng::Object* target, eng::SEL_CallFuncN handler);
    void setCancelCallback(eng::Object* target, eng::SEL_CallFuncN handler);
    void setCloseCallback(eng::Object* target, eng::SEL_CallFuncN handler);
    void setKeyBackBehaviorType(EKeyBackBehaviorType type) { m_eKeyBackBehaviorType = type; }
    EKeyBackBehaviorType getKeyBackBehaviorType() const { return m_eKeyBackBehaviorType; }

    // Runs the button the back-key behaviour names, hidden or not.
    void onKeyBackClicked();
    // Each runs its handler (when it has a target), then closes when the
    // matching auto-close flag is set. The sender is ignored.
    void onOKButton(eng::Object* sender);
    void onCancelButton(eng::Object* sender);
    void onCloseButton(eng::Object* sender);
    // The closing sound (when the tables hold the global row), then removal
    // from the parent with clean-up. Nothing for a frame without a parent.
    void close();

    // Lays the frame out around the contents' size (400 x 300 without
    // contents); what the layout lacks is skipped.
    void arrangeSize();
    // Renumbers the whole frame's touch priorities from its base.
    void arrangeTouchPriorityByDepth();
    int32_t getTouchBasePriority() const { return m_iTouchBasePriority; }

    eng::Scale9Sprite* getBG() const { return m_pkBG; }
    eng::LabelBMFont* getTitleLabel() const { return m_pkTitle; }
    QvBlockInputLayer* getBlockInput() const { return m_pkBlockInput; }
    QvButton* getOKButton() const { return m_pkOKButton; }
    QvButton* getCancelButton() const { return m_pkCancelButton; }
    QvButton* getCloseButton() const { return m_pkCloseButton; }

    // The base the next frame to enter the screen takes.
    static int32_t ms_iNextTouchBasePriority;

    bool m_bAutoCloseOK = true;
    bool m_bAutoCloseCancel = true;
    bool m_bAutoCloseClose = true;

private:
    void _runHandler(eng::Object* target, eng::SEL_CallFuncN handler, bool autoClose);
    void _layoutButtons(float bgX, float top, const eng::Size& contentsSize);

    eng::Scale9Sprite* m_pkBG = nullptr;             // retained
    eng::LabelBMFont* m_pkTitle = nullptr;           // retained
    QvBlockInputLayer* m_pkBlockInput = nullptr;     // retained
    QvDialogContents* m_pkDialogContents = nullptr;  // a child, not retained
    QvButton* m_pkOKButton = nullptr;                // retained
    bool m_bOKButtonEnable = false;
    eng::Object* m_pkOKTarget = nullptr;  // not retained
    eng::SEL_CallFuncN m_pfnOKCallback = nullptr;
    QvButton* m_pkCancelButton = nullptr;  // retained
    bool m_bCancelButtonEnable = false;
    eng::Object* m_pkCancelTarget = nullptr;  // not retained
    eng::SEL_CallFuncN m_pfnCancelCallback = nullptr;
    eng::Object* m_pkCloseTarget = nullptr;  // not retained
    eng::SEL_CallFuncN m_pfnCloseCallback = nullptr;
    QvButton* m_pkCloseButton = nullptr;  // retained
    int32_t m_iTouchBasePriority = 0;     // taken on entering the screen
    EKeyBackBehaviorType m_eKeyBackBehaviorType = eKeyBackBehavior_Close;
};

using QvDialogLoader = QvNodeLoader<QvDialog, eng::LayerLoader>;
