#pragma once

// The dialogs of the game's own accounts.
//
// QvDCLogin_StartGame ("UI/QvDCLogin_StartGame.ccbi"), offered when there is
// no login file: "btnRecover" opens the recovery dialog on top, "btnCreateID"
// runs the opener's callback. It sends nothing itself.
//
// QvDCLogin_Register ("UI/QvDCLogin_Register.ccbi") binds the current game id
// to an account name and password; QvDCLogin_Recovery
// ("UI/QvDCLogin_Recovery.ccbi") logs an existing account in on this device
// and starts loading again. Input is checked in a fixed order and the first
// refusal posted as a system message; an answer that is not a success (a
// failed request, no integer "error", no string token or id, a login file
// that cannot be written) changes nothing and leaves the dialog open. A
// request in flight does not disable the buttons. Main thread only.

#include "engine/base/EngObject.h"
#include "ui/dialogs/QvDialogContents.h"
#include "ui/loading/QvNodeLoader.h"

#include <rapidjson/fwd.h>

#include <string>

class QvButton;
class QvEditBox;

class QvDCLogin_StartGame : public QvDialogContents {
public:
    static constexpr const char* kLayout = "UI/QvDCLogin_StartGame.ccbi";

    ENG_CREATE_FUNC(QvDCLogin_StartGame)
    ~QvDCLogin_StartGame() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    // The handler of "btnCreateID"; nothing without that button.
    void setCreateIDCallback(eng::Object* target, eng::SEL_CallFuncN callback);
    void _onClickRecoverButton(eng::Object* sender);

    QvButton* getRecoverButton() const { return _recover; }
    QvButton* getCreateIDButton() const { return _createID; }

private:
    QvButton* _recover = nullptr;   // retained
    QvButton* _createID = nullptr;  // retained
};

class QvDCLogin_Register : public QvDialogContents {
public:
    static constexpr const char* kLayout = "UI/QvDCLogin_Register.ccbi";

    ENG_CREATE_FUNC(QvDCLogin_Register)
    ~QvDCLogin_Register() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    // Called with these contents after a successful registration; the target
    // is not retained.
    void setCompletionCallback(eng::Object* target, eng::SEL_CallFuncN callback);
    void _onClickRegister(eng::Object* sender);
    void _onRegisterAccountResponse(int status, rapidjson::Document& answer);

    QvEditBox* getAccountBox() const { return _account; }
    QvEditBox* getPasswordBox() const { return _password; }
    QvEditBox* getPasswordConfirmBox() const { return _passwordConfirm; }
    QvButton* getRegisterButton() const { return _register; }

private:
    QvEditBox* _account = nullptr;             // retained
    QvEditBox* _password = nullptr;            // retained
    QvEditBox* _passwordConfirm = nullptr;     // retained
    QvButton* _register = nullptr;             // retained
    eng::Object* _completionTarget = nullptr;  // not retained
    eng::SEL_CallFuncN _completion = nullptr;
};

class QvDCLogin_Recovery : public QvDialogContents {
public:
    static constexpr const char* kLayout = "UI/QvDCLogin_Recovery.ccbi";

    ENG_CREATE_FUNC(QvDCLogin_Recovery)
    ~QvDCLogin_Recovery() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    void _onClickRecovery(eng::Object* sender);
    void _onRecoveryResponse(int status, rapidjson::Document& answer);

    QvEditBox* getAccountBox() const { return _account; }
    QvEditBox* getPasswordBox() const { return _password; }
    QvButton* getRecoverButton() const { return _recover; }

private:
    QvEditBox* _account = nullptr;   // retained
    QvEditBox* _password = nullptr;  // retained
    QvButton* _recover = nullptr;    // retained
};

using QvDCLogin_StartGameLoader = QvNodeLoader<QvDCLogin_StartGame, eng::LayerLoader>;
using QvDCLogin_RegisterLoader = QvNodeLoader<QvDCLogin_Register, eng::LayerLoader>;
using QvDCLogin_RecoveryLoader = QvNodeLoader<QvDCLogin_Recovery, eng::LayerLoader>;
