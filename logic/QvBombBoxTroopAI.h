#pragma once

#include "QvICharacterController.h"

// The AI of the bomb carrier, which blows up a wall together with itself. Minimal for now: the controller
// the character manager installs; its state machine comes with the unit's rules.
class QvBombBoxTroopAI : public QvICharacterController {
public:
    explicit QvBombBoxTroopAI(QvCharacter* character) : QvICharacterController(character, true) {}
};
