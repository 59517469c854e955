#pragma once

#include <cstdint>

#include "QvICharacterController.h"

// The AI of a citizen, who leaves its house, walks, works and idles.
// Minimal for now: the controller and the building it belongs to.
class QvCitizenAI : public QvICharacterController {
public:
    QvCitizenAI(QvCharacter* character, int16_t bid) : QvICharacterController(character, false), _bid(bid) {}

    int16_t getBid() const { return _bid; }

private:
    int16_t _bid;
};
