#pragma once

// The logins of the other store channels, built but not created by this
// build (it logs in through "cn_brx"). "cn_ulm", "cn_ejk", "cn_yul" and
// "cn_zepo" follow the "cn_brx" login with their own file, keys and Java
// class ("cn_yul" uses the channel's session id as its token); "cn_zepo"
// also sends its refresh token and hands the tokens of a successful answer
// to its software. "cn_ikr" keeps no file: its session id alone logs in.
// Main thread only.

#include "platform/login/QvLoginController_Channel.h"

class QvLoginController_cn_ulm : public QvLoginController_Channel {
public:
    static const stChannelLogin kChannel;
    QvLoginController_cn_ulm() : QvLoginController_Channel(kChannel) {}
    static QvLoginController_cn_ulm* create() { return eng::createObject<QvLoginController_cn_ulm>(); }
};

class QvLoginController_cn_ejk : public QvLoginController_Channel {
public:
    static const stChannelLogin kChannel;
    QvLoginController_cn_ejk() : QvLoginController_Channel(kChannel) {}
    static QvLoginController_cn_ejk* create() { return eng::createObject<QvLoginController_cn_ejk>(); }
};

class QvLoginController_cn_yul : public QvLoginController_Channel {
public:
    static const stChannelLogin kChannel;
    QvLoginController_cn_yul() : QvLoginController_Channel(kChannel) {}
    static QvLoginController_cn_yul* create() { return eng::createObject<QvLoginController_cn_yul>(); }
};

class QvLoginController_cn_zepo : public QvLoginController_Channel {
public:
    static const stChannelLogin kChannel;
    QvLoginController_cn_zepo() : QvLoginController_Channel(kChannel) {}
    static QvLoginController_cn_zepo* create() { return eng::createObject<QvLoginController_cn_zepo>(); }

    // "access_token" and "refresh_token" as strings and "expires_in" as an
    // integer go to the channel's software; anything less, nothing.
    void _onLoginSuccess(rapidjson::Document& answer) override;

protected:
    // "zepo_refresh_token", asked anew for every login request.
    void _addLoginParams(QvRemoteAPIParam* param) override;
};

class QvLoginController_cn_ikr : public QvILoginController {
public:
    static constexpr const char* kRequestLoginEndpoint = "cn_ikr_request_login.php";
    static QvLoginController_cn_ikr* create() { return eng::createObject<QvLoginController_cn_ikr>(); }

    // False, sending nothing, when the channel's session id is empty.
    bool _login() override;
    void _onLoginFailed() override;
};
