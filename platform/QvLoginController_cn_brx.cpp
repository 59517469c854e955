/*
 * Logs a channel member in to the game server in one or two requests. With a game id on file for
 * the member, _login() goes straight to _loginByID(); otherwise it asks for an id first, and
 * _onCreateIDReceived() stores it and then continues with _loginByID(). Either way the id is put
 * into gameData before the login request leaves, and the login's answer goes to the base class.
 */
#include "QvLoginController_cn_brx.h"

#include "QvPlatformUtil_Channels.h"

#include "EngFileUtils.h"
#include "QvSharedInstanceManager.h"
#include "files/QvJSONFileUtil.h"
#include "net/QvCommonPacketController.h"
#include "net/QvRemoteAPI.h"
#include "net/QvRemoteAPIParam.h"
#include "net/QvServerConfig.h"
#include "state/QvGameData.h"
#include "state/QvJSONReadUtil.h"

#include <rapidjson/document.h>

QvLoginController_cn_brx* QvLoginController_cn_brx::create() {
    return eng::createObject<QvLoginController_cn_brx>();
}

bool QvLoginController_cn_brx::_login() {
    const std::string memberId = QvPlatformUtil_cn_brx::getMemberId();
    const std::string token = QvPlatformUtil_cn_brx::getToken();
    if (token.empty()) {
        return false;
    }
    std::string loginId;
    // True is returned on both paths below and means only that a request was sent; the outcome
    // comes later through the callbacks.
    if (!_storedLoginId(memberId, loginId)) {
        QvRemoteAPIParam* param = QvRemoteAPIParam::create();
        param->setUrl(QvServerConfig::getGameServerURL());
        param->setAPIName(kRequestIdEndpoint);
        param->addString("brx_id", memberId);
        param->setCallback(qv_remoteapi_selector(QvLoginController_cn_brx::_onCreateIDReceived));
        param->setCallbackTarget(this);
        QvRemoteAPI::call(param);
        return true;
    }
    QvSharedInstanceManager::sharedInstance()->gameData->loginID = loginId;
    _loginByID(memberId, token, loginId);
    return true;
}

void QvLoginController_cn_brx::_onCreateIDReceived(int status, rapidjson::Document& document) {
    int error = 0;
    // The error member is optional in this answer. Each early return in this method reports
    // failure first, because _login() has already returned true and nothing else would end the
    // attempt.
    if (status < 0 || !_readError(document, /*required=*/false, error)) {
        _notifyResult(false);
        return;
    }
    if (error < 0) {
        QvSharedInstanceManager::sharedInstance()->commonPacketController->HandleError(error);
        _notifyResult(false);
        return;
    }
    std::string loginId;
    if (!QvJSONReadUtil::readString(document, "id", loginId)) {
        _notifyResult(false);
        return;
    }
    QvSharedInstanceManager::sharedInstance()->gameData->loginID = loginId;
    // Member id and token are asked for again, since the request did not carry them along to this
    // callback.
    const std::string memberId = QvPlatformUtil_cn_brx::getMemberId();
    const std::string token = QvPlatformUtil_cn_brx::getToken();
    // A file that cannot be written only costs a new id on the next start.
    _writeLoginFile(loginId, memberId);
    _loginByID(memberId, token, loginId);
}

void QvLoginController_cn_brx::_loginByID(const std::string& memberId, const std::string& token,
                                          const std::string& loginId) {
    QvRemoteAPIParam* param = QvRemoteAPIParam::create();
    param->setUrl(QvServerConfig::getGameServerURL());
    param->setAPIName(kRequestLoginEndpoint);
    param->addString("id", loginId);
    param->addString("brx_id", memberId);
    param->addString("brx_token", token);
    param->setCallback(qv_remoteapi_selector(QvILoginController::_onResponseLogin));
    param->setCallbackTarget(this);
    QvRemoteAPI::call(param);
}

void QvLoginController_cn_brx::_onLoginFailed() {
    QvPlatformUtil_cn_brx::onLoginFailed();
}

bool QvLoginController_cn_brx::_storedLoginId(const std::string& memberId, std::string& loginId) {
    rapidjson::Document file;
    if (!QvJSONFileUtil::readFile(eng::FileUtils::get()->getWritablePath() + kLoginFile, file, true)) {
        return false;
    }
    std::string storedMember;
    // Only a "brx_id" that is present and different rejects the file. For member "88", a file with
    // "77" gives false, while a file without the member still yields its "id".
    if (QvJSONReadUtil::readString(file, "brx_id", storedMember) && storedMember != memberId) {
        return false;
    }
    return QvJSONReadUtil::readString(file, "id", loginId);
}

bool QvLoginController_cn_brx::_writeLoginFile(const std::string& loginId, const std::string& memberId) {
    rapidjson::Document file(rapidjson::kObjectType);
    rapidjson::Document::AllocatorType& allocator = file.GetAllocator();
    file.AddMember("error", 0, allocator);
    // Passing the allocator makes rapidjson copy the characters, so the document does not point
    // into the caller's strings. The literal keys need no copy.
    file.AddMember("id", rapidjson::Value(loginId.c_str(), static_cast<rapidjson::SizeType>(loginId.size()), allocator),
                   allocator);
    file.AddMember("brx_id",
                   rapidjson::Value(memberId.c_str(), static_cast<rapidjson::SizeType>(memberId.size()), allocator),
                   allocator);
    return QvJSONFileUtil::writeFileToLocal(kLoginFile, file);
}
