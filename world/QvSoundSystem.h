#pragma once

#include <string>

#include "EngObject.h"

// The sound facade: background music and sound effects by table name.
class QvSoundSystem : public eng::Object {
public:
    QvSoundSystem() = default;
    ~QvSoundSystem() override = default;

    // Plays the effect once; nothing for "" or "None".
    void playSound(const std::string& name);
};
