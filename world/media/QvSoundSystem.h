#pragma once

// The sound facade: background music and sound effects by the names the game
// tables give them ("" and "None" are no sound), passed unchanged to the
// engine's simple audio engine. Keeps the music and effect switches the
// options set; silent until init(). Starts the battle music on
// "onStart_Combat", pauses the music in the background and starts it again
// from its beginning back in the foreground. Main thread only.

#include <string>

#include "engine/base/EngObject.h"

class QvSoundSystem : public eng::Object {
public:
    // What a table's sound column holds for no sound.
    static constexpr const char* kNoSound = "None";

    // Observes the battle start and the background and foreground.
    QvSoundSystem();
    // Stops the observers, every effect and the music, and shuts the audio down.
    ~QvSoundSystem() override;

    // From now on music and effects play.
    void init();
    // Starts the music (replacing any), true when it did. False with music
    // off, before init, for no name, or for the name already current.
    bool playBGM(const std::string& name, bool loop);
    // Forgets the current name and stops the music (music on and init only).
    void stopBGM();
    // Plays the effect once: effects on, after init, not in the background.
    void playSound(const std::string& name);

    // Off stops the music and keeps its name; on starts the kept name again,
    // looping (after init, not in the background). Nothing when unchanged.
    void setEnableBG(bool on);
    // Off stops every effect. Nothing when unchanged.
    void setEnableEffect(bool on);
    bool getEnableBG() const { return _enableBG; }
    bool getEnableEffect() const { return _enableEffect; }
    const std::string& getCurrentBGM() const { return _currentBGM; }

private:
    static bool _isSound(const std::string& name) { return !name.empty() && name != kNoSound; }
    // The global row's battle music, looping; nothing with a payload.
    void _onSoundEvent(eng::Object* payload);
    void _listenForeToBackground(eng::Object* payload);
    void _listenBackToForeground(eng::Object* payload);

    bool _enableBG = true;
    bool _enableEffect = true;
    std::string _currentBGM;
    bool _inBackground = false;
    bool _initialised = false;
};
