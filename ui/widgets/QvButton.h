#pragma once

// The button of every layout: a title and two info labels, a selected marker
// (child tag 1014), a click callback, a press and release scale animation, a
// click sound, auto-repeat while held, and a grey look while disabled.
//
// A click is a tap in the sense of QvControlInScrollView. On a click the
// sound plays first, then m_pfnCallback is called on m_pkCallbackTarget with
// the button as sender. The target is not retained: the frames, contents and
// services that set it outlive their buttons, and retaining them would make
// cycles. A target that can go first clears the member.
//
// With m_bAutoClick, holding the button clicks at 0.5 s, then every 0.15 s up
// to the sixth click at 1.25 s, then every 0.07 s; a release inside clicks
// once more. Callers set the three public members directly, as a rule in
// their own load completion.
//
// Labels: the layout members "textTitle", "textInfo1", "textInfo2", else the
// children tagged 1015, 1016, 1017, when they are bitmap-font labels. The
// title's layout text is a string id, shown in the player's language.

#include <string>

#include "engine/nodes/EngLabel.h"
#include "ui/lists/QvControlInScrollView.h"
#include "ui/loading/QvNodeLoader.h"

namespace eng {
class GLProgram;
}

class QvButton : public QvControlInScrollView, public eng::LayoutMemberAssigner, public eng::NodeLoadedListener {
public:
    static constexpr int kTagSelected = 1014;
    static constexpr int kTagTitle = 1015;
    static constexpr int kTagInfo1 = 1016;
    static constexpr int kTagInfo2 = 1017;

    ENG_CREATE_FUNC(QvButton)
    QvButton() = default;
    ~QvButton() override;
    bool init() override;

    // Layout binding: the three labels by member name; only on the button itself.
    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    virtual const std::string& getClickSoundName() const { return _clickSoundName; }
    // An empty name makes the button silent.
    virtual void setClickSoundName(const std::string& name) { _clickSoundName = name; }

    void setVisible(bool visible) override;
    void onEnter() override;
    void onExit() override;
    bool touchBegan(eng::Touch* touch, eng::Event* event) override;
    void touchMoved(eng::Touch* touch, eng::Event* event) override;
    void touchEnded(eng::Touch* touch, eng::Event* event) override;
    // A touch the system takes away (the app leaving the screen) ends the
    // press and the auto-repeat without a click.
    void touchCancelled(eng::Touch* touch, eng::Event* event) override;
    void onTouchCanceled() override;
    void updateEnable() override;

    // Info label texts, set only when they differ; nothing without the label.
    void setString1(const std::string& text);
    void setString2(const std::string& text);
    // The same, then the label's colour in any case.
    void setString1(const std::string& text, const eng::Color3B& color);
    void setString2(const std::string& text, const eng::Color3B& color);

    void setSelected(bool selected);
    bool isSelected() const { return m_bSelected; }
    // Shows the child tagged 1014 exactly when selected.
    void updateSelected();

    eng::LabelBMFont* getTitleLabel() const { return _title; }
    eng::LabelBMFont* getInfoLabel1() const { return _info1; }
    eng::LabelBMFont* getInfoLabel2() const { return _info2; }
    int getAutoClickCount() const { return _autoClickCount; }

    // Gives a program to the leaves of a subtree: a nested button keeps its
    // own look, a sprite batch node takes it for all its sprites, a node with
    // children passes it on without taking it.
    static void applyShaderProgram(eng::Node* node, eng::GLProgram* program, const QvButton* self);

    eng::Object* m_pkCallbackTarget = nullptr;  // not retained
    eng::SEL_CallFuncN m_pfnCallback = nullptr;
    bool m_bAutoClick = false;

private:
    void onAutoClick(float dt);
    void _click();
    static void _setText(eng::LabelBMFont* label, const std::string& text);

    std::string _clickSoundName;
    eng::LabelBMFont* _title = nullptr;  // retained
    eng::LabelBMFont* _info1 = nullptr;  // retained
    eng::LabelBMFont* _info2 = nullptr;  // retained
    bool m_bSelected = false;
    int _autoClickCount = 0;
    float _baseScale = 1.0f;
};

using QvButtonLoader = QvNodeLoader<QvButton, eng::LayerLoader>;
