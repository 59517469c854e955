#include "platform/login/QvDCLogin.h"

#include "platform/login/QvOwnAccount.h"

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "core/state/QvSystemMessagePayload.h"
#include "core/text/QvStringUtil.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "scenes/loading/QvLoadingScene.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/dialogs/QvUINotifications.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvEditBox.h"

#include <rapidjson/document.h>

namespace {

constexpr size_t kAccountMinBytes = 3;
constexpr size_t kPasswordMinBytes = 4;

void postMessage(const char* sid) {
    eng::NotificationCenter::get()->postNotification(QvUINotifications::kOnSystemMessage,
                                                     MSG_onSystemMessage::create(sid));
}

std::string textOf(const QvEditBox* box) { return box != nullptr ? box->getText() : std::string(); }

void setClick(QvButton* button, eng::Object* target, eng::SEL_CallFuncN handler) {
    if (button != nullptr) {
        button->m_pkCallbackTarget = target;
        button->m_pfnCallback = handler;
    }
}

// Account name limited to its characters, passwords typed hidden.
void setUpAccountBoxes(QvEditBox* account, std::initializer_list<QvEditBox*> passwords) {
    if (account != nullptr) {
        account->setMaxCharNum(static_cast<int>(QvOwnAccount::kAccountMaxChars));
    }
    for (QvEditBox* box : passwords) {
        if (box != nullptr) {
            box->setInputFlag(eng::EditBoxInputFlag::kPassword);
        }
    }
}

}  // namespace

// ---- start game

QvDCLogin_StartGame::~QvDCLogin_StartGame() {
    qvAssignRetained(_recover, nullptr);
    qvAssignRetained(_createID, nullptr);
}

bool QvDCLogin_StartGame::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "btnRecover") return qvBindMember(_recover, node);
    if (name == "btnCreateID") return qvBindMember(_createID, node);
    return false;
}

void QvDCLogin_StartGame::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDialogContents::onNodeLoaded(node, loader);
    setClick(_recover, this, eng_callfuncN_selector(QvDCLogin_StartGame::_onClickRecoverButton));
}

void QvDCLogin_StartGame::setCreateIDCallback(eng::Object* target, eng::SEL_CallFuncN callback) {
    setClick(_createID, target, callback);
}

void QvDCLogin_StartGame::_onClickRecoverButton(eng::Object*) {
    QvUIManager::createDialog<QvDCLogin_Recovery>(QvDCLogin_Recovery::kLayout, "Dialog_Title_Login");
}

// ---- registration

QvDCLogin_Register::~QvDCLogin_Register() {
    qvAssignRetained(_account, nullptr);
    qvAssignRetained(_password, nullptr);
    qvAssignRetained(_passwordConfirm, nullptr);
    qvAssignRetained(_register, nullptr);
}

bool QvDCLogin_Register::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "editAccount") return qvBindMember(_account, node);
    if (name == "editPassword") return qvBindMember(_password, node);
    if (name == "editPasswordConfirm") return qvBindMember(_passwordConfirm, node);
    if (name == "btnRegister") return qvBindMember(_register, node);
    return false;
}

void QvDCLogin_Register::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDialogContents::onNodeLoaded(node, loader);
    setUpAccountBoxes(_account, {_password, _passwordConfirm});
    setClick(_register, this, eng_callfuncN_selector(QvDCLogin_Register::_onClickRegister));
}

void QvDCLogin_Register::setCompletionCallback(eng::Object* target, eng::SEL_CallFuncN callback) {
    _completionTarget = target;
    _completion = callback;
}

void QvDCLogin_Register::_onClickRegister(eng::Object*) {
    const std::string account = textOf(_account);
    const std::string password = textOf(_password);
    const std::string confirmation = textOf(_passwordConfirm);
    const char* refusal = nullptr;
    if (account.empty()) {
        refusal = "MSG_R_Register_Account_None";
    } else if (password.empty()) {
        refusal = "MSG_R_Register_Password_None";
    } else if (confirmation.empty()) {
        refusal = "MSG_R_Register_Password_Confirm";
    } else if (account.size() < kAccountMinBytes) {
        refusal = "MSG_R_Register_Account_Short";
    } else if (password.size() < kPasswordMinBytes) {
        refusal = "MSG_R_Register_Password_Short";
    } else if (!QvStringUtil::checkValidAccount(account)) {
        refusal = "MSG_R_Register_Account_Invalid";
    } else if (!QvStringUtil::checkValidPassword(password)) {
        refusal = "MSG_R_Register_Password_Invalid";
    } else if (password != confirmation) {
        refusal = "MSG_R_Register_Password_NotMatch";
        _passwordConfirm->setText("");
    }
    if (refusal != nullptr) {
        postMessage(refusal);
        return;
    }
    QvOwnAccount::sendAccountRequest(QvOwnAccount::kBindEndpoint, account, password, this,
                                     qv_remoteapi_selector(QvDCLogin_Register::_onRegisterAccountResponse));
}

void QvDCLogin_Register::_onRegisterAccountResponse(int status, rapidjson::Document& answer) {
    std::string token;
    if (!QvOwnAccount::acceptAnswer(status, answer) || !QvJSONReadUtil::readString(answer, "token", token) ||
        !QvOwnAccount::writeLoginFile(QvSharedInstanceManager::sharedInstance()->gameData->loginID, token)) {
        return;
    }
    postMessage("MSG_W_Register_Done");
    eng::RefPtr<QvDCLogin_Register> self(this);  // the callback may close the dialog
    if (_completionTarget != nullptr && _completion != nullptr) {
        (_completionTarget->*_completion)(this);
    }
    closeDialog();
}

// ---- recovery

QvDCLogin_Recovery::~QvDCLogin_Recovery() {
    qvAssignRetained(_account, nullptr);
    qvAssignRetained(_password, nullptr);
    qvAssignRetained(_recover, nullptr);
}

bool QvDCLogin_Recovery::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "editAccount") return qvBindMember(_account, node);
    if (name == "editPassword") return qvBindMember(_password, node);
    if (name == "btnRecoverAccount") return qvBindMember(_recover, node);
    return false;
}

void QvDCLogin_Recovery::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDialogContents::onNodeLoaded(node, loader);
    setUpAccountBoxes(_account, {_password});
    setClick(_recover, this, eng_callfuncN_selector(QvDCLogin_Recovery::_onClickRecovery));
}

void QvDCLogin_Recovery::_onClickRecovery(eng::Object*) {
    const std::string account = textOf(_account);
    const std::string password = textOf(_password);
    if (account.empty()) {
        postMessage("MSG_R_Login_Account_None");
    } else if (password.empty()) {
        postMessage("MSG_R_Login_Password_None");
    } else {
        QvOwnAccount::sendAccountRequest(QvOwnAccount::kRecoverEndpoint, account, password, this,
                                         qv_remoteapi_selector(QvDCLogin_Recovery::_onRecoveryResponse));
    }
}

void QvDCLogin_Recovery::_onRecoveryResponse(int status, rapidjson::Document& answer) {
    std::string id;
    std::string token;
    if (!QvOwnAccount::acceptAnswer(status, answer) || !QvJSONReadUtil::readString(answer, "id", id) ||
        !QvJSONReadUtil::readString(answer, "token", token) || !QvOwnAccount::writeLoginFile(id, token)) {
        return;
    }
    eng::Director::get()->replaceScene(QvLoadingScene::createScene(false));
}
