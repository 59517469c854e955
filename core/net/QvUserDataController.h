#pragma once

#include "EngObject.h"

// Requests the user data and the world data and reloads the game through the
// loading scene.
class QvUserDataController : public eng::Object {
public:
    QvUserDataController() = default;
    ~QvUserDataController() override = default;
};
