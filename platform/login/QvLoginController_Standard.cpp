#include "platform/login/QvLoginController_Standard.h"

#include "platform/login/QvDCLogin.h"
#include "platform/login/QvOwnAccount.h"

#include "core/QvSharedInstanceManager.h"
#include "core/files/QvJSONFileUtil.h"
#include "core/net/QvRemoteAPI.h"
#include "core/net/QvRemoteAPIParam.h"
#include "core/net/QvServerConfig.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "engine/io/EngFileUtils.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvRetained.h"

#include <rapidjson/document.h>

QvLoginController_Standard::~QvLoginController_Standard() {
    if (_startGame != nullptr) {
        _startGame->setCreateIDCallback(nullptr, nullptr);  // the dialog may outlive its opener
    }
    qvAssignRetained(_startGame, nullptr);
}

bool QvLoginController_Standard::_login() {
    std::string loginId;
    std::string token;
    bool readable = false;
    if (QvOwnAccount::readLoginFile(loginId, token, &readable)) {
        QvSharedInstanceManager::sharedInstance()->gameData->loginID = loginId;
        _loginByID(loginId, token);
        return true;
    }
    if (readable) {
        QvJSONFileUtil::deleteFile(QvOwnAccount::kLoginFile);
    }
    _openStartGame();
    return true;
}

void QvLoginController_Standard::_createGuestID(eng::Object*) {
    QvRemoteAPIParam* param = QvRemoteAPIParam::create();
    param->setUrl(QvServerConfig::getGameServerURL());
    param->setAPIName(kRequestIdEndpoint);
    param->setCallback(qv_remoteapi_selector(QvLoginController_Standard::_onCreateIDReceived));
    param->setCallbackTarget(this);
    QvRemoteAPI::call(param);
}

void QvLoginController_Standard::_onCreateIDReceived(int status, rapidjson::Document& document) {
    if (!_acceptIdAnswer(status, document)) {
        return;
    }
    std::string loginId;
    std::string token;
    const rapidjson::Value* tokenValue = QvJSONReadUtil::member(document, "token");
    if (!QvJSONReadUtil::readString(document, "id", loginId) ||
        (tokenValue != nullptr && !QvJSONReadUtil::readString(document, "token", token)) ||
        !QvJSONFileUtil::writeFileToLocal(QvOwnAccount::kLoginFile, document)) {
        _notifyResult(false);
        return;
    }
    QvSharedInstanceManager::sharedInstance()->gameData->loginID = loginId;
    // The token just stored goes with the first login too, as with every later one.
    _loginByID(loginId, token);
    _closeStartGame();
}

bool QvLoginController_Standard::_isAccountRegistered() const {
    rapidjson::Document file;
    std::string text;
    return QvJSONFileUtil::readFile(eng::FileUtils::get()->getWritablePath() + QvOwnAccount::kLoginFile, file, true) &&
           QvJSONReadUtil::readString(file, "id", text) && QvJSONReadUtil::readString(file, "token", text);
}

void QvLoginController_Standard::_loginByID(const std::string& loginId, const std::string& token) {
    QvRemoteAPIParam* param = QvRemoteAPIParam::create();
    param->setUrl(QvServerConfig::getGameServerURL());
    param->setAPIName(kRequestLoginEndpoint);
    param->addString("id", loginId);
    if (!token.empty()) {
        param->addString("token", token);
    }
    param->setCallback(qv_remoteapi_selector(QvILoginController::_onResponseLogin));
    param->setCallbackTarget(this);
    QvRemoteAPI::call(param);
}

void QvLoginController_Standard::_openStartGame() {
    _closeStartGame();
    QvDCLogin_StartGame* dialog =
        QvUIManager::createDialog<QvDCLogin_StartGame>(QvDCLogin_StartGame::kLayout, "Dialog_Title_StartGame");
    if (dialog == nullptr) {
        return;
    }
    qvAssignRetained(_startGame, dialog);
    dialog->setCreateIDCallback(this, eng_callfuncN_selector(QvLoginController_Standard::_createGuestID));
    if (QvDialog* frame = dialog->getDialog()) {
        frame->setCloseButtonEnable(false);
        frame->m_bAutoCloseClose = false;
    }
}

void QvLoginController_Standard::_closeStartGame() {
    if (_startGame != nullptr) {
        _startGame->closeDialog();
        qvAssignRetained(_startGame, nullptr);
    }
}
