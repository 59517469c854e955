/*
 * Plays a mix of real and silent names and counts what reaches the audio engine's call log.
 */
#include "QvSoundSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngSimpleAudioEngine.h"

namespace {

TEST(QvSoundSystemTest, PlaysANamedEffectOnceAndNothingForNoName) {
    eng::SimpleAudioEngine* audio = eng::SimpleAudioEngine::get();
    audio->end();
    // Cleared after end(), so the log holds only calls made from here on.
    audio->clearCallLog();
    QvSoundSystem* sound = new QvSoundSystem();
    for (const char* name : {"", "None", "snd_ui_button_click", "None", "snd_ui_button_click"}) {
        sound->playSound(name);
    }
    const std::vector<std::string>& log = audio->getCallLog();
    ASSERT_EQ(log.size(), 2u);
    // rfind from position 0 tests for a prefix, leaving the remaining arguments unchecked.
    EXPECT_EQ(log[0].rfind("playEffect(snd_ui_button_click, ", 0), 0u) << log[0];
    EXPECT_EQ(log[1].rfind("playEffect(snd_ui_button_click, ", 0), 0u) << log[1];
    sound->release();
    audio->end();
}

}  // namespace
