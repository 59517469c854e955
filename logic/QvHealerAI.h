#pragma once

#include "QvICharacterController.h"

// The AI of the healer, which heals its own side. Minimal for now: the controller
// the character manager installs; its state machine comes with the unit's rules.
class QvHealerAI : public QvICharacterController {
public:
    explicit QvHealerAI(QvCharacter* character) : QvICharacterController(character, true) {}
};
