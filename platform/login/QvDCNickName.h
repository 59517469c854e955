#pragma once

// The nickname the new player chooses during the tutorial.
//
// QvDCNickName ("UI/QvDCNickname.ccbi"): an edit box prefilled with the
// player's social-platform nickname and a confirm button. A name that is not
// empty, has at least 2 characters and no censored word opens the
// confirmation; its OK posts "onClickNickNameConfirm" with the edit box's
// text at that moment. The player cannot close it: the tutorial does, once
// the server has taken a name, and disables the confirm button while it
// asks. It is its edit box's delegate in name only (not registered).
//
// QvDCNickNameConfirm ("UI/QvDCNicknameConfirm.ccbi") shows the name once
// more over its backdrop, in the system font. Main thread only.

#include "engine/base/EngObject.h"
#include "engine/nodes/EngEditBox.h"
#include "engine/nodes/EngLabel.h"
#include "ui/dialogs/QvDialogContents.h"
#include "ui/loading/QvNodeLoader.h"

#include <string>

class QvButton;
class QvDialog;
class QvEditBox;

class MSG_onClickNickNameConfirm : public eng::Object {
public:
    static MSG_onClickNickNameConfirm* create(const std::string& nickname);

    virtual std::string getnickname() const { return _nickname; }
    virtual void setnickname(const std::string& nickname) { _nickname = nickname; }

private:
    std::string _nickname;
};

class QvDCNickName : public QvDialogContents, public eng::EditBoxDelegate {
public:
    static constexpr const char* kLayout = "UI/QvDCNickname.ccbi";
    static constexpr int kMaxChars = 12;
    static constexpr int kMinChars = 2;

    ENG_CREATE_FUNC(QvDCNickName)
    ~QvDCNickName() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onEnter() override;
    // A confirmation still open closes too: its OK would reach these contents.
    void onExit() override;

    void editBoxEditingDidBegin(eng::EditBox*) override {}
    void editBoxEditingDidEnd(eng::EditBox*) override {}
    void editBoxTextChanged(eng::EditBox*, const std::string&) override {}
    void editBoxReturn(eng::EditBox*) override {}

    // Enables or disables the confirm button.
    void setEnabled(bool enabled);
    void onConfirmButtonClicked(eng::Object* sender);
    // The confirmation's OK.
    void onConfirmNickName(eng::Object* sender);

    QvEditBox* getEditBox() const { return _editBox; }
    QvButton* getConfirmButton() const { return _confirm; }

private:
    QvButton* _confirm = nullptr;       // retained
    QvEditBox* _editBox = nullptr;      // retained
    QvDialog* _confirmation = nullptr;  // retained: the last confirmation opened
};

class QvDCNickNameConfirm : public QvDialogContents {
public:
    static constexpr const char* kLayout = "UI/QvDCNicknameConfirm.ccbi";
    static constexpr const char* kFontName = "Arial";

    ENG_CREATE_FUNC(QvDCNickNameConfirm)
    ~QvDCNickNameConfirm() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onEnter() override;

    void setNickName(const std::string& nickname);
    eng::LabelTTF* getNickNameLabel() const { return _name; }
    eng::LabelTTF* getNickNameBGLabel() const { return _nameBG; }

private:
    eng::LabelTTF* _name = nullptr;    // retained
    eng::LabelTTF* _nameBG = nullptr;  // retained
};

using QvDCNickNameLoader = QvNodeLoader<QvDCNickName, eng::LayerLoader>;
using QvDCNickNameConfirmLoader = QvNodeLoader<QvDCNickNameConfirm, eng::LayerLoader>;
