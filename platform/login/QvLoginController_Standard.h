#pragma once

// The login of the game's own accounts: "LoginData.json" holds the game id
// and its token. Without a usable file the start-game dialog waits for the
// player, who either creates a guest account ("request_id.php") or recovers
// an account, which writes the file and starts loading again. Main thread only.

#include "platform/login/QvILoginController.h"

#include <string>

class QvDCLogin_StartGame;

class QvLoginController_Standard : public QvILoginController {
public:
    static constexpr const char* kRequestIdEndpoint = "request_id.php";
    static constexpr const char* kRequestLoginEndpoint = "request_login.php";

    static QvLoginController_Standard* create() { return eng::createObject<QvLoginController_Standard>(); }
    ~QvLoginController_Standard() override;

    // A file with a string "id" logs in at once. A readable file without one
    // is deleted; then, as without a readable file, the start-game dialog
    // opens (one at a time, closed by neither its close button nor the back
    // key). True in both cases.
    bool _login() override;
    void _createGuestID(eng::Object* sender);
    // The answer's id and token are written as the login file, then logged in
    // with; a failed request, a refusal, an id or token that is no string and
    // a file that cannot be written report a failed login.
    void _onCreateIDReceived(int status, rapidjson::Document& document);
    // The login file holds "id" and "token" as strings.
    bool _isAccountRegistered() const;

    QvDCLogin_StartGame* getStartGameDialog() const { return _startGame; }

private:
    void _loginByID(const std::string& loginId, const std::string& token);
    void _openStartGame();
    void _closeStartGame();

    QvDCLogin_StartGame* _startGame = nullptr;  // retained while shown
};
