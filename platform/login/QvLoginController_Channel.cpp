#include "platform/login/QvLoginController_Channel.h"

#include "core/QvSharedInstanceManager.h"
#include "core/files/QvJSONFileUtil.h"
#include "core/net/QvRemoteAPI.h"
#include "core/net/QvRemoteAPIParam.h"
#include "core/net/QvServerConfig.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "engine/io/EngFileUtils.h"

#include <rapidjson/document.h>

bool QvLoginController_Channel::_login() {
    const std::string memberId = _channel.getMemberId();
    const std::string token = _channel.getToken();
    if (token.empty()) {
        return false;
    }
    std::string loginId;
    if (!_storedLoginId(memberId, loginId)) {
        QvRemoteAPIParam* param = QvRemoteAPIParam::create();
        param->setUrl(QvServerConfig::getGameServerURL());
        param->setAPIName(_channel.requestIdEndpoint);
        param->addString(_channel.memberKey, memberId);
        param->setCallback(qv_remoteapi_selector(QvLoginController_Channel::_onCreateIDReceived));
        param->setCallbackTarget(this);
        QvRemoteAPI::call(param);
        return true;
    }
    QvSharedInstanceManager::sharedInstance()->gameData->loginID = loginId;
    _loginByID(memberId, token, loginId);
    return true;
}

void QvLoginController_Channel::_onCreateIDReceived(int status, rapidjson::Document& document) {
    if (!_acceptIdAnswer(status, document)) {
        return;
    }
    std::string loginId;
    if (!QvJSONReadUtil::readString(document, "id", loginId)) {
        _notifyResult(false);
        return;
    }
    QvSharedInstanceManager::sharedInstance()->gameData->loginID = loginId;
    const std::string memberId = _channel.getMemberId();
    const std::string token = _channel.getToken();
    // A file that cannot be written only costs a new id on the next start.
    _writeLoginFile(loginId, memberId);
    _loginByID(memberId, token, loginId);
}

void QvLoginController_Channel::_loginByID(const std::string& memberId, const std::string& token,
                                           const std::string& loginId) {
    QvRemoteAPIParam* param = QvRemoteAPIParam::create();
    param->setUrl(QvServerConfig::getGameServerURL());
    param->setAPIName(_channel.requestLoginEndpoint);
    param->addString("id", loginId);
    param->addString(_channel.memberKey, memberId);
    param->addString(_channel.tokenKey, token);
    _addLoginParams(param);
    param->setCallback(qv_remoteapi_selector(QvILoginController::_onResponseLogin));
    param->setCallbackTarget(this);
    QvRemoteAPI::call(param);
}

void QvLoginController_Channel::_onLoginFailed() {
    if (_channel.onLoginFailed != nullptr) {
        _channel.onLoginFailed();
    }
}

bool QvLoginController_Channel::_storedLoginId(const std::string& memberId, std::string& loginId) const {
    rapidjson::Document file;
    if (!QvJSONFileUtil::readFile(eng::FileUtils::get()->getWritablePath() + _channel.loginFile, file, true)) {
        return false;
    }
    std::string storedMember;
    if (QvJSONReadUtil::readString(file, _channel.memberKey, storedMember) && storedMember != memberId) {
        return false;
    }
    return QvJSONReadUtil::readString(file, "id", loginId);
}

bool QvLoginController_Channel::_writeLoginFile(const std::string& loginId, const std::string& memberId) const {
    rapidjson::Document file(rapidjson::kObjectType);
    rapidjson::Document::AllocatorType& allocator = file.GetAllocator();
    file.AddMember("error", 0, allocator);
    file.AddMember("id", rapidjson::Value(loginId.c_str(), static_cast<rapidjson::SizeType>(loginId.size()), allocator),
                   allocator);
    file.AddMember(rapidjson::StringRef(_channel.memberKey),
                   rapidjson::Value(memberId.c_str(), static_cast<rapidjson::SizeType>(memberId.size()), allocator),
                   allocator);
    return QvJSONFileUtil::writeFileToLocal(_channel.loginFile, file);
}
