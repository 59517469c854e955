#pragma once

// The "cn_brx" channel's login, the one this build creates: the member id
// and token come from the channel's Java class, the game id is kept in
// "CN_BRX_LoginData.json". Main thread only.

#include "platform/login/QvLoginController_Channel.h"

class QvLoginController_cn_brx : public QvLoginController_Channel {
public:
    // Scrambled, in the writable directory: {"error": 0, "id", "brx_id"}.
    static constexpr const char* kLoginFile = "CN_BRX_LoginData.json";
    static constexpr const char* kRequestIdEndpoint = "cn_brx_request_id.php";
    static constexpr const char* kRequestLoginEndpoint = "cn_brx_request_login.php";
    static const stChannelLogin kChannel;

    QvLoginController_cn_brx() : QvLoginController_Channel(kChannel) {}
    // Autoreleased; null when init() fails.
    static QvLoginController_cn_brx* create();
};
