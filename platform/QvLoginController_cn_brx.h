#pragma once

// The "cn_brx" channel's login: the channel's software on the Java side holds
// a member id and a token; the game server gives the game's user id once per
// member ("cn_brx_request_id.php", kept in the channel's login file) and a
// session on every login ("cn_brx_request_login.php"). Main thread only.

#include "QvILoginController.h"

#include <string>

class QvLoginController_cn_brx : public QvILoginController {
public:
    // Scrambled, in the writable directory: {"error": 0, "id", "brx_id"}.
    static constexpr const char* kLoginFile = "CN_BRX_LoginData.json";
    static constexpr const char* kRequestIdEndpoint = "cn_brx_request_id.php";
    static constexpr const char* kRequestLoginEndpoint = "cn_brx_request_login.php";

    // Autoreleased; null when init() fails.
    static QvLoginController_cn_brx* create();

    // False, sending nothing, when the channel's token is empty.
    bool _login() override;
    void _loginByID(const std::string& memberId, const std::string& token, const std::string& loginId);
    void _onCreateIDReceived(int status, rapidjson::Document& document);
    // Tells the channel's software that the server refused the login.
    void _onLoginFailed() override;

private:
    // The game id the login file keeps for this member; false when a new one
    // is needed (no readable file, no string "id", another member's file).
    static bool _storedLoginId(const std::string& memberId, std::string& loginId);
    static bool _writeLoginFile(const std::string& loginId, const std::string& memberId);
};
