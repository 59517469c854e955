// The sound facade against the engine audio's call log.

#include "world/media/QvSoundSystem.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/QvSharedInstanceManager.h"
#include "core/testing/QvClientTestSupport.h"
#include "engine/app/EngPlatform.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/media/EngSimpleAudioEngine.h"
#include "world/map/QvWorldNotifications.h"

namespace {

// One scripted run: the steps go through run() in order, then the audio calls and the answers are
// compared as a whole, so an extra call fails as much as a missing one.
struct stSoundCase {
    // Also the suffix of the test's name in gtest, so it holds no spaces and is unique in the
    // suite.
    const char* name;
    // Steps: "init", "bgm0 NAME" / "bgm1 NAME" (looping), "stop", "sfx NAME",
    // "music on|off", "effects on|off", "back", "fore", "combat", "combat payload".
    std::vector<std::string> steps;
    // The audio calls, effect ids left out, and each playBGM's answer (0 or 1).
    std::vector<std::string> calls;
    // Music steps alone add a digit: "101" is played, refused as current, then played again after
    // a stop.
    std::string answers;
};

class QvSoundSystemTest : public qvtest::RegistryTest, public ::testing::WithParamInterface<stSoundCase> {};

// Performs one step and returns playBGM()'s answer as "1" or "0", or an empty string for the other
// verbs, so the caller can append every result.
std::string run(QvSoundSystem* sound, const std::string& step) {
    std::istringstream in(step);
    // A missing second word leaves arg empty. That is how "bgm1 " asks for an empty name and how
    // "combat" differs from "combat payload".
    std::string verb, arg;
    in >> verb >> arg;
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    if (verb == "init")
        sound->init();
    else if (verb == "bgm0" || verb == "bgm1")
        return sound->playBGM(arg, verb == "bgm1") ? "1" : "0";
    else if (verb == "stop")
        sound->stopBGM();
    else if (verb == "sfx")
        sound->playSound(arg);
    else if (verb == "music")
        sound->setEnableBG(arg == "on");
    else if (verb == "effects")
        sound->setEnableEffect(arg == "on");
    else if (verb == "back")
        center->postNotification(eng::kEventComeToBackground);
    else if (verb == "fore")
        center->postNotification(eng::kEventComeToForeground);
    else if (verb == "combat" && arg.empty())
        center->postNotification(qvworld::kOnStartCombat);
    else if (verb == "combat") {
        // The handler tests the payload for null and reads nothing from it, so a plain object will
        // do. It lives on the stack and must be handled before the post returns.
        eng::Object payload;
        center->postNotification(qvworld::kOnStartCombat, &payload);
    } else
        ADD_FAILURE() << "unknown step " << step;
    return "";
}

TEST_P(QvSoundSystemTest, PlaysWhatTheSwitchesAndTheAppStateAllow) {
    const stSoundCase& c = GetParam();
    // The single global row supplies the music that a "combat" step is expected to start.
    loadTables({qvtest::tableElement("global", R"([{"type":0,"bgm_atk":"bgm_attack"}])")});
    // The shared instance is used because it already observes the notifications; a second one
    // beside it would answer them as well and double the calls. The cases count on its starting
    // state: both switches on, not initialised, no current name.
    QvSoundSystem* sound = QvSharedInstanceManager::sharedInstance()->soundSystem;
    ASSERT_NE(sound, nullptr);
    eng::SimpleAudioEngine* audio = eng::SimpleAudioEngine::get();
    audio->end();
    // Cleared after end(), so that call is not counted among the case's own.
    audio->clearCallLog();

    std::string answers;
    for (const std::string& step : c.steps) {
        answers += run(sound, step);
    }
    std::vector<std::string> calls;
    for (const std::string& line : audio->getCallLog()) {
        // Cuts the effect id, turning "playEffect(snd_click, false) = 1" into
        // "playEffect(snd_click, false)". Without " = " find() gives npos and the whole text is
        // kept.
        calls.push_back(line.substr(0, line.find(" = ")));
    }
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(answers, c.answers);
}

// In SilentBeforeInit the one stop comes from "music off", as setEnableBG() stops the audio
// without asking for init. In OnAfterStopPlaysNothing stopBGM() and the switch each stop once, and
// the cleared name leaves nothing to start. In OffThenOnRestartsLooping the refused bgm_other does
// not replace the kept bgm_village. In OnInTheBackgroundWaitsForTheForeground no pause is logged
// because music is off when the app leaves. In the effects case the foreground resumes but plays
// nothing, there being no current name.
INSTANTIATE_TEST_SUITE_P(
    Steps, QvSoundSystemTest,
    ::testing::Values(
        stSoundCase{"SilentBeforeInit",
                    {"bgm1 bgm_village", "sfx snd_click", "stop", "music off", "music on"},
                    {"stopBackgroundMusic(false)"},
                    "0"},
        stSoundCase{"NoName", {"init", "bgm1 ", "bgm1 None", "sfx None", "sfx "}, {}, "00"},
        stSoundCase{"TheRunningNameGoesOn",
                    {"init", "bgm1 bgm_village", "bgm1 bgm_village", "stop", "bgm0 bgm_village"},
                    {"playBackgroundMusic(bgm_village, true)", "stopBackgroundMusic(false)",
                     "playBackgroundMusic(bgm_village, false)"},
                    "101"},
        stSoundCase{"OffThenOnRestartsLooping",
                    {"init", "bgm0 bgm_village", "music off", "bgm1 bgm_other", "music on"},
                    {"playBackgroundMusic(bgm_village, false)", "stopBackgroundMusic(false)",
                     "playBackgroundMusic(bgm_village, true)"},
                    "10"},
        stSoundCase{
            "OnAfterStopPlaysNothing",
            {"init", "bgm1 bgm_village", "stop", "music off", "music on"},
            {"playBackgroundMusic(bgm_village, true)", "stopBackgroundMusic(false)", "stopBackgroundMusic(false)"},
            "1"},
        stSoundCase{"OnInTheBackgroundWaitsForTheForeground",
                    {"init", "bgm1 bgm_village", "music off", "back", "music on", "fore"},
                    {"playBackgroundMusic(bgm_village, true)", "stopBackgroundMusic(false)", "resumeBackgroundMusic()",
                     "playBackgroundMusic(bgm_village, true)"},
                    "1"},
        stSoundCase{"EffectsOnceAndNotInTheBackground",
                    {"init", "sfx snd_click", "back", "sfx snd_click", "fore", "sfx snd_hit", "effects off",
                     "sfx snd_hit", "effects off"},
                    {"playEffect(snd_click, false)", "pauseBackgroundMusic()", "resumeBackgroundMusic()",
                     "playEffect(snd_hit, false)", "stopAllEffects()"},
                    ""},
        stSoundCase{"BattleMusic", {"init", "combat", "combat"}, {"playBackgroundMusic(bgm_attack, true)"}, ""},
        stSoundCase{"NoBattleMusicWithAPayload", {"init", "combat payload"}, {}, ""},
        stSoundCase{"NoBattleMusicWhenMusicIsOff",
                    {"init", "bgm1 bgm_village", "music off", "combat", "music on"},
                    {"playBackgroundMusic(bgm_village, true)", "stopBackgroundMusic(false)",
                     "playBackgroundMusic(bgm_village, true)"},
                    "1"},
        stSoundCase{"TheForegroundStartsTheMusicAgain",
                    {"init", "bgm0 bgm_village", "back", "fore"},
                    {"playBackgroundMusic(bgm_village, false)", "pauseBackgroundMusic()", "resumeBackgroundMusic()",
                     "playBackgroundMusic(bgm_village, true)"},
                    "1"},
        stSoundCase{
            "NoMusicMovesWhileItIsOff", {"init", "music off", "back", "fore"}, {"stopBackgroundMusic(false)"}, ""}),
    [](const ::testing::TestParamInfo<stSoundCase>& info) { return std::string(info.param.name); });

TEST(QvSoundSystemEndTest, ShutsTheAudioDownAndStopsListening) {
    eng::SimpleAudioEngine* audio = eng::SimpleAudioEngine::get();
    // A separate instance, so that its destructor can run inside the test.
    auto* sound = new QvSoundSystem();
    sound->init();
    // With a current name and init done, a foreground handler still registered would resume and
    // play, which the last check would notice.
    sound->playBGM("bgm_village", true);
    audio->clearCallLog();
    // Drops the only reference, which runs the destructor.
    sound->release();
    EXPECT_EQ(audio->getCallLog(),
              (std::vector<std::string>{"stopAllEffects()", "stopBackgroundMusic(false)", "end()"}));
    eng::NotificationCenter::get()->postNotification(eng::kEventComeToForeground);
    // Still the three calls of the destructor, so the notification reached no handler.
    EXPECT_EQ(audio->getCallLog().size(), 3u);
}

}  // namespace
