#pragma once

// Fills the player state from the game server: the player's data
// ("get_user_data.php", applied key by key in a fixed order), the player's
// base ("get_world_data.php", kept in "WorldData.json" and reused while the
// server's building version is unchanged), the restore of buildings
// destroyed in a defence ("restore_building.php"), and the reload of the
// whole game through the loading scene.
//
// Each of the two loads is idle or pending: a request while pending is
// refused and sends nothing. A pending load keeps its target retained and
// calls its selector exactly once, with 0 (loaded and applied) or -1, then
// releases it; the call is skipped when nothing but this controller still
// holds the target. Every user-data request carries the platform sign while
// the stored one does not match the current one; a successful answer stores
// the current sign. Observes "onRefreshUserData" from construction to
// destruction. Main thread only.

#include "core/net/QvRemoteAPIParam.h"
#include "engine/base/EngObject.h"

#include <rapidjson/fwd.h>

#include <cstdint>

// The result selector of a load: 0 loaded and applied, -1 failed.
using SEL_CallFuncI = void (eng::Object::*)(int result);
#define qv_callfuncI_selector(SEL) static_cast<SEL_CallFuncI>(&SEL)

class QvUserDataController : public eng::Object {
public:
    static constexpr const char* kUserDataEndpoint = "get_user_data.php";
    static constexpr const char* kWorldDataEndpoint = "get_world_data.php";
    static constexpr const char* kRestoreEndpoint = "restore_building.php";
    static constexpr const char* kWorldDataFile = "WorldData.json";
    // The player's base is under attack; "user"."lock_combat" says until when.
    static constexpr int kErrorUnderAttack = -115;

    QvUserDataController();
    ~QvUserDataController() override;  // releases pending targets

    // False, doing nothing, without a target or selector or while a load of
    // the kind is pending. The world data come from "WorldData.json" without
    // a request when its "user"."ver_building" equals the user data's; the
    // selector is then called before this returns.
    bool requestUserData(eng::Object* target, SEL_CallFuncI selector);
    bool requestWorldData(eng::Object* target, SEL_CallFuncI selector);
    // "get_user_data.php" with "refresh" = 1, applied when it succeeds; no
    // callback, outside the pending rule.
    void refreshUserData(eng::Object* payload = nullptr);
    void requestRestoreBuildings();
    // With clear, the player state is cleared, the next user-data request
    // counts as a first load and a running tutorial ends; always the music
    // stops, the session is emptied and a new loading scene replaces the
    // running one.
    void reloadGame(bool clear);

    // Apply an answer; true when applied. An answer that is no object, lacks
    // an integer "error" or holds a key of another type than its own is not
    // applied at all; a negative "error" goes to the error handling and
    // nothing is applied.
    bool updateUserDatafromJSON(rapidjson::Document& document);
    bool updateWorldDatafromJSON(rapidjson::Document& document);

    void onUserDataReceived(int status, rapidjson::Document& document);
    void onUserDataRefreshReceived(int status, rapidjson::Document& document);
    void onWorldDataReceived(int status, rapidjson::Document& document);
    void onRestoreBuildings(int status, rapidjson::Document& document);

    bool getFirstLoad() const { return _firstLoad; }
    void setFirstLoad(bool firstLoad) { _firstLoad = firstLoad; }
    bool isUserDataPending() const { return _userDataTarget != nullptr; }
    bool isWorldDataPending() const { return _worldDataTarget != nullptr; }

    // "platform_sign" (and "imei" when the device id is known) unless the
    // stored sign matches the current one.
    static void addPlatformSign(QvRemoteAPIParam* param);

private:
    QvRemoteAPIParam* _newRequest(const char* endpoint);
    void _sendUserDataRequest(bool refresh, SEL_QvRemoteAPICallback callback);
    void _showInvasionAlert(uint32_t lockCombatTime);
    static bool _store(eng::Object*& target, SEL_CallFuncI& selector, eng::Object* newTarget,
                       SEL_CallFuncI newSelector);
    static void _deliver(eng::Object*& target, SEL_CallFuncI& selector, int result);

    eng::Object* _worldDataTarget = nullptr;  // retained while pending
    SEL_CallFuncI _worldDataSelector = nullptr;
    eng::Object* _userDataTarget = nullptr;  // retained while pending
    SEL_CallFuncI _userDataSelector = nullptr;
    bool _firstLoad = true;
};
