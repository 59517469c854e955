#include "platform/login/QvILoginController.h"

#include "platform/bridge/QvPlatformUtil.h"
#include "platform/login/QvDCBlockLogin.h"
#include "platform/login/QvLoginController_Channels.h"
#include "platform/login/QvLoginController_Quill.h"
#include "platform/login/QvLoginController_cn_brx.h"
#include "platform/login/QvOwnAccount.h"
#include "scenes/loading/QvLoadingScene.h"

#include "core/QvSharedInstanceManager.h"
#include "core/files/QvJSONFileUtil.h"
#include "core/net/QvCommonPacketController.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "engine/app/EngDirector.h"
#include "engine/nodes/EngLayer.h"
#include "ui/dialogs/QvUIManager.h"

#include <rapidjson/document.h>

namespace {

// Every login file a variant keeps: a stale id must go from all of them, or
// the next login would send it again.
const char* const* staleLoginFiles() {
    static const char* const files[] = {QvOwnAccount::kLoginFile,
                                        QvLoginController_cn_brx::kLoginFile,
                                        QvLoginController_cn_ulm::kChannel.loginFile,
                                        QvLoginController_cn_ejk::kChannel.loginFile,
                                        QvLoginController_cn_yul::kChannel.loginFile,
                                        QvLoginController_cn_zepo::kChannel.loginFile,
                                        QvLoginController_Quill::kChannel.loginFile,
                                        nullptr};
    return files;
}

const char* blockTitle(int reason) {
    switch (reason) {
        case 1:
            return "Dialog_Title_Ban";
        case 2:
            return "Dialog_Title_Rest";
        default:
            return "";
    }
}

}  // namespace

bool QvILoginController::_readError(const rapidjson::Value& answer, bool required, int& error) {
    if (!answer.IsObject()) {
        return false;
    }
    const rapidjson::Value* value = QvJSONReadUtil::member(answer, "error");
    if (value == nullptr) {
        error = 0;
        return !required;
    }
    return QvJSONReadUtil::readNumber(answer, "error", error);
}

bool QvILoginController::_acceptIdAnswer(int status, const rapidjson::Document& answer) {
    int error = 0;
    if (status < 0 || !_readError(answer, /*required=*/false, error)) {
        _notifyResult(false);
        return false;
    }
    if (error < 0) {
        QvSharedInstanceManager::sharedInstance()->commonPacketController->HandleError(error);
        _notifyResult(false);
        return false;
    }
    return true;
}

void QvILoginController::_onLoginSuccess(rapidjson::Document&) {}

void QvILoginController::_onLoginFailed() {}

bool QvILoginController::login(eng::Object* target, eng::SEL_CallFuncO callback) {
    if (target == nullptr || callback == nullptr) {
        return false;
    }
    _target = target;
    _callback = callback;
    return _login();
}

void QvILoginController::_notifyResult(bool success) {
    if (_target == nullptr || _callback == nullptr) {
        return;
    }
    MSG_onLoginResult* result = new MSG_onLoginResult();
    result->autorelease();
    result->setsuccess(success);
    (_target->*_callback)(result);
}

void QvILoginController::_onResponseLogin(int status, rapidjson::Document& document) {
    if (status < 0) {
        _notifyResult(false);
        return;
    }
    int error = 0;
    if (!_readError(document, /*required=*/true, error)) {
        // Reporting nothing would leave the loading screen waiting for ever.
        _notifyResult(false);
        return;
    }
    QvGameData* gameData = QvSharedInstanceManager::sharedInstance()->gameData;
    if (error >= 0) {
        std::string text;
        if (QvJSONReadUtil::readString(document, "session_id", text)) {
            gameData->session = text;
        }
        uint32_t serverTime = 0;
        if (QvJSONReadUtil::readUint(document, "current_unixtime", serverTime)) {
            gameData->setServerTimeSec(serverTime);
        }
        if (QvJSONReadUtil::readString(document, "id", text)) {
            gameData->loginID = text;
        }
        QvPlatformUtil::setSessionIdForGCM(gameData->session);
        QvDCBlockLogin::resetRetryDelay();
        _onLoginSuccess(document);
        _notifyResult(true);
    } else if (error == kErrorUnknownId) {
        for (const char* const* name = staleLoginFiles(); *name != nullptr; ++name) {
            QvJSONFileUtil::deleteFile(*name);
        }
        eng::Director::get()->replaceScene(QvLoadingScene::createScene(false));
    } else if (error == kErrorBlocked) {
        _onBlocked(document);
    } else {
        QvSharedInstanceManager::sharedInstance()->commonPacketController->HandleError(error);
        _onLoginFailed();
        _notifyResult(false);
    }
}

void QvILoginController::_onBlocked(const rapidjson::Document& document) {
    int reason = 0;
    uint32_t blockedTime = 0;
    QvJSONReadUtil::readInt(document, "blocked_reason", reason);
    QvJSONReadUtil::readUint(document, "blocked_time", blockedTime);
    if (reason == 0) {
        // No notice to show: a failed login, so that the player can try again.
        _notifyResult(false);
        return;
    }
    QvDCBlockLogin* notice = QvUIManager::createDialog<QvDCBlockLogin>(QvDCBlockLogin::kLayout, blockTitle(reason));
    if (notice != nullptr) {
        notice->setInfo(blockedTime, reason);
    }
}
