#include "platform/login/QvLoginController_Channels.h"

#include "platform/bridge/QvPlatformUtil_Channels.h"

#include "core/net/QvRemoteAPI.h"
#include "core/net/QvRemoteAPIParam.h"
#include "core/net/QvServerConfig.h"
#include "core/state/QvJSONReadUtil.h"

#include <rapidjson/document.h>

const stChannelLogin QvLoginController_cn_ulm::kChannel = {
    "CN_ULM_LoginData.json",
    "ulm_id",
    "cn_ulm_request_id.php",
    "cn_ulm_request_login.php",
    "ulm_token",
    &QvPlatformUtil_cn_ulm::getMemberId,
    &QvPlatformUtil_cn_ulm::getToken,
    &QvPlatformUtil_cn_ulm::onLoginFailed,
};

const stChannelLogin QvLoginController_cn_ejk::kChannel = {
    "CN_EJK_LoginData.json",
    "ejk_id",
    "cn_ejk_request_id.php",
    "cn_ejk_request_login.php",
    "ejk_token",
    &QvPlatformUtil_cn_ejk::getMemberId,
    &QvPlatformUtil_cn_ejk::getToken,
    &QvPlatformUtil_cn_ejk::onLoginFailed,
};

const stChannelLogin QvLoginController_cn_yul::kChannel = {
    "CN_YUL_LoginData.json",
    "yul_id",
    "cn_yul_request_id.php",
    "cn_yul_request_login.php",
    "yul_session_id",
    &QvPlatformUtil_cn_yul::getMemberId,
    &QvPlatformUtil_cn_yul::getSessionId,
    &QvPlatformUtil_cn_yul::onLoginFailed,
};

const stChannelLogin QvLoginController_cn_zepo::kChannel = {
    "CN_ZEPO_LoginData.json",
    "zepo_id",
    "cn_zepo_request_id.php",
    "cn_zepo_request_login.php",
    "zepo_token",
    &QvPlatformUtil_cn_zepo::getMemberId,
    &QvPlatformUtil_cn_zepo::getToken,
    &QvPlatformUtil_cn_zepo::onLoginFailed,
};

void QvLoginController_cn_zepo::_addLoginParams(QvRemoteAPIParam* param) {
    param->addString("zepo_refresh_token", QvPlatformUtil_cn_zepo::getRefreshToken());
}

void QvLoginController_cn_zepo::_onLoginSuccess(rapidjson::Document& answer) {
    std::string accessToken;
    int32_t expiresIn = 0;
    std::string refreshToken;
    if (QvJSONReadUtil::readString(answer, "access_token", accessToken) &&
        QvJSONReadUtil::readInt(answer, "expires_in", expiresIn) &&
        QvJSONReadUtil::readString(answer, "refresh_token", refreshToken)) {
        QvPlatformUtil_cn_zepo::onSessionRefresh(accessToken, expiresIn, refreshToken);
    }
}

bool QvLoginController_cn_ikr::_login() {
    const std::string sid = QvPlatformUtil_cn_ikr::getSid();
    if (sid.empty()) {
        return false;
    }
    QvRemoteAPIParam* param = QvRemoteAPIParam::create();
    param->setUrl(QvServerConfig::getGameServerURL());
    param->setAPIName(kRequestLoginEndpoint);
    param->addString("ikr_sid", sid);
    param->setCallback(qv_remoteapi_selector(QvILoginController::_onResponseLogin));
    param->setCallbackTarget(this);
    QvRemoteAPI::call(param);
    return true;
}

void QvLoginController_cn_ikr::_onLoginFailed() { QvPlatformUtil_cn_ikr::onLoginFailed(); }
