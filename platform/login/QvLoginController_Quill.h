#pragma once

// The social platform's login: the local user's description and access
// token, as the Java side handed them over, log in like a store channel's
// member (file "QuillLoginData.json", key "quill_id", the access token as
// "token"). Main thread only.

#include "platform/login/QvLoginController_Channel.h"

class QvLoginController_Quill : public QvLoginController_Channel {
public:
    static const stChannelLogin kChannel;
    QvLoginController_Quill() : QvLoginController_Channel(kChannel) {}
    static QvLoginController_Quill* create() { return eng::createObject<QvLoginController_Quill>(); }

    // False, sending nothing, when the user description does not parse, the
    // player state does not take it, or the access token is empty.
    bool _login() override;
};
