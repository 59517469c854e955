#pragma once

#include "EngObject.h"

// Turns failures reported by the game server into what the player sees.
class QvCommonPacketController : public eng::Object {
public:
    QvCommonPacketController() = default;
    ~QvCommonPacketController() override = default;
};
