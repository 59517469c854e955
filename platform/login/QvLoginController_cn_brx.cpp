/*
 * Ties the shared channel login to one channel through a constant table of names, endpoints and
 * bridge functions, plus a factory for the controller.
 */
#include "platform/login/QvLoginController_cn_brx.h"

#include "platform/bridge/QvPlatformUtil_Channels.h"

const stChannelLogin QvLoginController_cn_brx::kChannel = {
    kLoginFile,
    "brx_id",
    kRequestIdEndpoint,
    kRequestLoginEndpoint,
    "brx_token",
    &QvPlatformUtil_cn_brx::getMemberId,
    &QvPlatformUtil_cn_brx::getToken,
    &QvPlatformUtil_cn_brx::onLoginFailed,
};

QvLoginController_cn_brx* QvLoginController_cn_brx::create() { return eng::createObject<QvLoginController_cn_brx>(); }
