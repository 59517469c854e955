#pragma once

#include "EngObject.h"

#include <rapidjson/fwd.h>

class QvRemoteAPIParam;

// Requests the user data and reloads the game through the loading scene.
// Observes "onRefreshUserData" from construction to destruction. Every
// user-data request carries the platform sign while the stored one does not
// match, and stores the current sign after a successful answer.
// Least form: only the refresh request is built, and it applies "user" and
// the server time of its answer; the first load is the loading scene's.
class QvUserDataController : public eng::Object {
public:
    static constexpr const char* kEndpoint = "get_user_data.php";

    QvUserDataController();
    ~QvUserDataController() override;

    // Sends "get_user_data.php" with "session" and "refresh" = 1.
    void refreshUserData(eng::Object* payload);
    // With clear, the player state is cleared and the next user-data request
    // counts as a first load; always the session is emptied and a new
    // loading scene in its return mode replaces the running one.
    void reloadGame(bool clear);

    bool getFirstLoad() const { return _firstLoad; }
    void setFirstLoad(bool firstLoad) { _firstLoad = firstLoad; }

    // "platform_sign" (and "imei" when the device id is known) unless the
    // stored sign matches the current one.
    static void addPlatformSign(QvRemoteAPIParam* param);

private:
    void _onRefreshUserData(int status, rapidjson::Document& document);

    bool _firstLoad = true;
};
