#pragma once

#include <cstdint>

#include "QvICharacterController.h"

// The AI of a trained troop strolling in its troop camp, or of a donated clan
// troop in the clan camp. Minimal for now: the flags and the home bid the
// character manager and the troop placement hand it.
class QvVillageTroopAI : public QvICharacterController {
public:
    explicit QvVillageTroopAI(QvCharacter* character) : QvICharacterController(character, false) {}

    virtual bool getInTroopCamp() const { return _inTroopCamp; }
    virtual void setInTroopCamp(bool v) { _inTroopCamp = v; }

    int16_t getHomeBid() const { return _homeBid; }
    void setHomeBid(int16_t bid) { _homeBid = bid; }
    // Puts the troop into the building; false when it cannot.
    bool setOnBuilding(int16_t /*bid*/) { return false; }

private:
    bool _inTroopCamp = true;
    int16_t _homeBid = -1;
};
