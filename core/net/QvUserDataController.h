#pragma once

#include "EngObject.h"

#include "net/QvRemoteAPIParam.h"

#include <rapidjson/fwd.h>

#include <cstdint>

class QvRemoteAPIParam;

// Requests the user data and reloads the game through the loading scene.
// Observes "onRefreshUserData" from construction to destruction. Every
// user-data request carries the platform sign while the stored one does not
// match, and stores the current sign after a successful answer.
// Least form: the loads apply the server time, "user", "army" and the
// buildings; the world data is kept in "WorldData.json" and asked for only
// when the user data names another building version than the kept one.
//
// The load callbacks get 0 on success and -1 otherwise (no answer, not an
// object, a negative "error"); they run only while the target is held
// elsewhere.
using SEL_QvUserDataCallback = void (eng::Object::*)(int status);
#define qv_userdata_selector(SEL) static_cast<SEL_QvUserDataCallback>(&SEL)

class QvUserDataController : public eng::Object {
public:
    static constexpr const char* kEndpoint = "get_user_data.php";
    static constexpr const char* kWorldEndpoint = "get_world_data.php";
    static constexpr const char* kWorldDataFile = "WorldData.json";

    // "get_user_data.php" with "session" (and the platform sign).
    void requestUserData(eng::Object* target, SEL_QvUserDataCallback callback);
    // The kept base when its version is the user data's, else
    // "get_world_data.php" with "session".
    void requestWorldData(eng::Object* target, SEL_QvUserDataCallback callback);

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
    void _onUserDataReceived(int status, rapidjson::Document& document);
    void _onWorldDataReceived(int status, rapidjson::Document& document);
    void _send(const char* endpoint, SEL_QvRemoteAPICallback answer, bool withSign);
    // Calls back once and forgets the callback.
    void _deliver(eng::RefPtr<eng::Object>& target, SEL_QvUserDataCallback& callback, int status);

    eng::RefPtr<eng::Object> _userTarget;
    SEL_QvUserDataCallback _userCallback = nullptr;
    eng::RefPtr<eng::Object> _worldTarget;
    SEL_QvUserDataCallback _worldCallback = nullptr;
    int64_t _buildingVersion = -1;                     // "ver_building" of the last user data

    bool _firstLoad = true;
};
