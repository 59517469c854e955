#pragma once

// The common base of the store channels' logins: starts a login, evaluates
// the game server's login answer and reports the result once per login to
// the caller's callback, except where an answer leads elsewhere (a stale id
// restarts the loading scene, a blocked account shows its notice). The
// caller keeps the target alive and starts one login at a time; the
// variants' requests retain the controller while they are in flight.
// Main thread only.

#include "engine/base/EngObject.h"

#include <rapidjson/fwd.h>

// The result handed to the login callback; never posted.
class MSG_onLoginResult : public eng::Object {
public:
    virtual bool getsuccess() const { return _success; }
    virtual void setsuccess(bool success) { _success = success; }

private:
    bool _success = false;
};

class QvILoginController : public eng::Object {
public:
    static constexpr int kErrorUnknownId = -127;
    static constexpr int kErrorBlocked = -284;

    virtual bool init() { return true; }
    // Starts the channel's login; false when it could not start.
    virtual bool _login() = 0;
    // The whole successful answer.
    virtual void _onLoginSuccess(rapidjson::Document& answer);
    // The server refused the login.
    virtual void _onLoginFailed();

    // False, storing nothing and sending nothing, for a null target or an
    // empty callback; otherwise stores both and gives _login().
    bool login(eng::Object* target, eng::SEL_CallFuncO callback);
    // Calls the stored callback with an autoreleased result; nothing without a target.
    void _notifyResult(bool success);
    // The callback of every variant's login request.
    void _onResponseLogin(int status, rapidjson::Document& document);

protected:
    // The answer's "error", any number (fractions cut off, saturated to the
    // int range); a missing one counts as 0 unless required. False for an
    // answer that is no object and for an "error" that is no number.
    static bool _readError(const rapidjson::Value& answer, bool required, int& error);
    // A game-id answer that is a success; otherwise false, with a negative
    // "error" handed to the common packet controller and a failed login
    // reported.
    bool _acceptIdAnswer(int status, const rapidjson::Document& answer);

private:
    void _onBlocked(const rapidjson::Document& document);

    eng::Object* _target = nullptr;  // not retained
    eng::SEL_CallFuncO _callback = nullptr;
};
