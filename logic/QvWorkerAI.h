#pragma once

#include <cstdint>

#include "QvICharacterController.h"

// The AI of a builder, who walks from its hut to the building it works on and back.
// Minimal for now: the controller and the building it belongs to.
class QvWorkerAI : public QvICharacterController {
public:
    QvWorkerAI(QvCharacter* character, int16_t bid) : QvICharacterController(character, false), _bid(bid) {}

    int16_t getBid() const { return _bid; }

private:
    int16_t _bid;
};
