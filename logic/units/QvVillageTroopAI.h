#pragma once

#include <cstdint>

#include "logic/QvPosition.h"
#include "logic/combat/QvScheduler.h"
#include "logic/units/QvICharacterController.h"
#include "logic/units/QvTickGate.h"

// The AI of a trained troop strolling in its troop camp, or of a donated clan
// troop in the clan camp: walk to a random spot of the camp, rest 3.0 to
// 9.9 s, walk again. Runs on frame updates (once per logic tick) and on its
// rest timer; draws from the logic's generator.
class QvVillageTroopAI : public QvICharacterController, public QvIScheduleHandler {
public:
    static constexpr float kMinRest = 3.0f;

    explicit QvVillageTroopAI(QvCharacter* character);
    ~QvVillageTroopAI() override;

    void update(float dt) override;
    // The home camp moved: walk to a spot of its new place at once.
    void onBuildingPosChanged(int16_t bid) override;

    // true: lives in a troop camp; false: a clan troop of the clan camp.
    virtual bool getInTroopCamp() const { return _inTroopCamp; }
    virtual void setInTroopCamp(bool v) { _inTroopCamp = v; }

    void _onTimer(float elapsed, int id) override;

    // Puts the troop on a random spot of the building, resting; false without
    // a character, a map system or such a building. The caller has counted
    // the troop in the camp already.
    bool setOnBuilding(int16_t bid);

    int16_t getHomeBid() const { return _homeBid; }
    void setHomeBid(int16_t bid) { _homeBid = bid; }
    QvTile getDestination() const { return _destination; }
    bool getGo() const { return _go; }
    int getTimerId() const { return _timerId; }

private:
    // The home camp, found and counted in when not known yet; null when
    // there is none.
    QvIBuilding* _findHome();

    bool _inTroopCamp = true;
    int16_t _homeBid = -1;
    QvTile _destination;
    bool _go = true;
    int _timerId = -1;
    QvTickGate _gate;
};
