#pragma once

#include <cstdint>
#include <vector>

#include "logic/QvPosition.h"
#include "logic/combat/QvScheduler.h"
#include "logic/units/QvICharacterController.h"
#include "logic/units/QvTickGate.h"

// The AI of a builder: it waits inside its hut until it is sent to a
// building under construction or upgrade (walking between spots around it
// and working 3 s at each) or to an obstacle being removed (working at its
// door), and walks home when the work ends or a combat begins. Runs on frame
// updates (once per logic tick) and on its work timer; draws from the
// logic's generator.
class QvWorkerAI : public QvICharacterController, public QvIScheduleHandler {
public:
    // What the worker does.
    enum EJob : int32_t {
        JOB_STAY_HOME = 0,
        JOB_UPGRADE = 1,
        JOB_REMOVE_OBSTACLE = 2,
    };
    static constexpr float kWorkTime = 3.0f;
    static constexpr float kSpotSpeed = 4.0f;
    static constexpr float kCombatSpeed = 8.0f;

    // Starts hidden in its hut (bid).
    QvWorkerAI(QvCharacter* character, int16_t homeBid);
    ~QvWorkerAI() override;

    void update(float dt) override;
    void onBuildingPosChanged(int16_t bid) override;
    // Drops the job and hurries home.
    void onBeginCombat() override;

    void _onTimer(float elapsed, int id) override;

    // Sends the worker to a building or obstacle (-1: home). With
    // startOnBuilding it appears at its first spot instead of walking there.
    void setTargetBID(int16_t bid, bool startOnBuilding);

    int16_t getTargetBID() const { return _targetBid; }
    int16_t getHomeBid() const { return _homeBid; }
    int32_t getJob() const { return _job; }
    int32_t getStep() const { return _step; }
    int getTimerId() const { return _timerId; }
    bool getStartOnBuilding() const { return _startOnBuilding; }

private:
    void _onStayHome();
    void _onUpgradeBuilding();
    void _onRemoveObstacle();
    // Back to job 0 at the normal speed; the worker walks home next.
    void _endJob();
    // Walks to the spot, or appears there first when asked to.
    void _goToSpot(QvTile spot);
    // Arrived: face the building and work.
    void _startWork(const QvIBuilding* building);

    int16_t _targetBid = -1;
    int16_t _homeBid;
    int32_t _job = JOB_STAY_HOME;
    int32_t _step = 3;
    int _timerId = -1;
    bool _startOnBuilding = false;
    QvTickGate _gate;
    std::vector<QvTile> _spots;  // the last job's spots, its room kept
};
