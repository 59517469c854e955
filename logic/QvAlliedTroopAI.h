#pragma once

#include "QvICharacterController.h"

// The AI of a defending clan troop. Minimal for now: the controller
// the character manager installs; its state machine comes with the unit's rules.
class QvAlliedTroopAI : public QvICharacterController {
public:
    explicit QvAlliedTroopAI(QvCharacter* character) : QvICharacterController(character, true) {}
};
