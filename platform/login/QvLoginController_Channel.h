#pragma once

// The login of a store channel whose software holds a member id and a token:
// the game server gives the game's user id once per member (kept in the
// channel's login file) and a session on every login. The variants differ in
// their file, keys, endpoints and Java class, which a stChannelLogin names.
// Main thread only.

#include "platform/login/QvILoginController.h"

#include <string>

class QvRemoteAPIParam;

struct stChannelLogin {
    const char* loginFile;  // {"error": 0, "id", memberKey}, scrambled
    const char* memberKey;  // "brx_id"
    const char* requestIdEndpoint;
    const char* requestLoginEndpoint;
    const char* tokenKey;  // "brx_token"
    std::string (*getMemberId)();
    std::string (*getToken)();
    void (*onLoginFailed)();  // null: nothing to tell
};

class QvLoginController_Channel : public QvILoginController {
public:
    explicit QvLoginController_Channel(const stChannelLogin& channel) : _channel(channel) {}

    // False, sending nothing, when the channel's token is empty.
    bool _login() override;
    void _loginByID(const std::string& memberId, const std::string& token, const std::string& loginId);
    void _onCreateIDReceived(int status, rapidjson::Document& document);
    void _onLoginFailed() override;

    const stChannelLogin& getChannel() const { return _channel; }

protected:
    // Parameters the login request carries after the token.
    virtual void _addLoginParams(QvRemoteAPIParam*) {}

private:
    // The game id the login file keeps for this member; false when a new one
    // is needed (no readable file, no string "id", another member's file).
    bool _storedLoginId(const std::string& memberId, std::string& loginId) const;
    bool _writeLoginFile(const std::string& loginId, const std::string& memberId) const;

    const stChannelLogin& _channel;
};
