#pragma once

#include "QvICharacterController.h"

// The AI of an attacking ground troop. Minimal for now: the controller
// the character manager installs; its state machine comes with the unit's rules.
class QvDefaultTroopAI : public QvICharacterController {
public:
    explicit QvDefaultTroopAI(QvCharacter* character) : QvICharacterController(character, true) {}
};
