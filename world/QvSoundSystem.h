#pragma once

#include <string>

#include "EngObject.h"

// The sound facade: background music and sound effects by the names the game
// tables give them.
class QvSoundSystem : public eng::Object {
public:
    // What a table's sound column holds for no sound.
    static constexpr const char* kNoSound = "None";

    QvSoundSystem() = default;
    ~QvSoundSystem() override = default;

    // Plays the effect once on the engine's audio; nothing for "" or "None".
    void playSound(const std::string& name);
    // Stops the background music.
    void stopBGM();
};
