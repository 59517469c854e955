#pragma once

#include "EngObject.h"

// The sound facade: background music and sound effects by table name.
class QvSoundSystem : public eng::Object {
public:
    QvSoundSystem() = default;
    ~QvSoundSystem() override = default;
};
