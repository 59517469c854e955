#pragma once

// Turns the building actions asked for in the home base (upgrade, quick
// finish, cancel, sell, boost, obstacle removal, harvest) into game-server
// requests and applies their answers to the player state. Around them it
// keeps the base in step with the server clock: upgrade-end and boost-end
// timers, "update_building.php" when an upgrade has run out, the stock of
// producers and the fill of the storages.
//
// Made by the home scene with create (which runs init) and ended with uninit.
// An answer arriving after uninit is still applied to the player state, but
// arms no timer and sends nothing more. Main thread only.

#include <cstdint>
#include <utility>
#include <vector>

#include <rapidjson/fwd.h>

#include "engine/base/EngObject.h"

class QvBuilding;

class QvBuildingUpgradeController : public eng::Object {
public:
    static constexpr float kRetryInterval = 5.0f;

    ENG_CREATE_FUNC(QvBuildingUpgradeController)
    QvBuildingUpgradeController() = default;
    ~QvBuildingUpgradeController() override;

    bool init();
    void uninit();

    // True when the building's running upgrade has used up its time;
    // otherwise arms its upgrade-end timer for the time left.
    bool updateBuildingUpgrade(QvBuilding* building);
    // Sends one "update_building.php" when any upgrade of the base has run out.
    void updateAllBuildingUpgrade();
    void updateAllBuildingBoostState();
    void updateResourceMine(int16_t bid);
    void updateResourceStorage();
    void requestUpdateBuilding();

    void onReceiveBuildingAPIRespond(int status, rapidjson::Document& answer);
    void _onUpdateTroopResponseForUpgradeBuilding(int status, rapidjson::Document& answer);
    void onRetryUpdateAllBuildingUpgrade(float dt);

    int16_t getPendingUpgradeBID() const { return _pendingBID; }
    bool isRetryScheduled() const;

private:
    static const std::vector<std::pair<const char*, eng::SEL_CallFuncO>>& _observed();
    void _addObservers();
    void _removeObservers();

    void onBuildingUpgrade(eng::Object* payload);
    void onBuildingQuickFinish(eng::Object* payload);
    void onBuildingCancel(eng::Object* payload);
    void onBuildingSell(eng::Object* payload);
    void onBuildingBoost(eng::Object* payload);
    void onBuildingRemove(eng::Object* payload);
    void onBuildingCollect(eng::Object* payload);
    void onForceUpdateBuilding(eng::Object* payload);
    void onBuildingUpgradeUpdate(eng::Object* payload);
    void onChangeBuildingBoost(eng::Object* payload);
    void onUpdateTickResourceMine(eng::Object* payload);
    void onChangeEgoResource(eng::Object* payload);
    void onChangeBuildingLevel(eng::Object* payload);

    void _sendUpgradeBuilding(int16_t bid, bool useGem);
    // "session" then "bid" when bid >= 0, answered by the building callback.
    void _sendBuildingRequest(const char* endpoint, int bid);
    void _armBoostTimer(QvBuilding* building);
    void _shareObstacleGems(const rapidjson::Value& list, int gain);
    void _armRetry();

    int16_t _pendingBID = -1;
    bool _pendingUseGem = false;
    bool _active = false;  // between init and uninit
};
