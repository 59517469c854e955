/*
 * Forwards to the engine's shared audio engine, dropping effect names that stand for silence.
 */
#include "QvSoundSystem.h"

#include "EngSimpleAudioEngine.h"

void QvSoundSystem::playSound(const std::string& name) {
    if (name.empty() || name == kNoSound) {
        return;
    }
    eng::SimpleAudioEngine::get()->playEffect(name);
}

void QvSoundSystem::stopBGM() {
    eng::SimpleAudioEngine::get()->stopBackgroundMusic();
}
