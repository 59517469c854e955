#pragma once

#include "QvICharacterController.h"

// The AI of an attacking flyer. Minimal for now: the controller
// the character manager installs; its state machine comes with the unit's rules.
class QvAirTroopAI : public QvICharacterController {
public:
    explicit QvAirTroopAI(QvCharacter* character) : QvICharacterController(character, true) {}
};
