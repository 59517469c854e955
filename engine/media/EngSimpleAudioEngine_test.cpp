/*
 * Drives the audio engine through sequences of calls and checks both the state they leave and the
 * log lines they write. The engine is one object for the whole process, so the fixture restores
 * its state and empties its log around each test. Effect ids keep counting across tests, which is
 * why expectations are built from returned ids and not from fixed numbers. The later tests go past
 * the limits on log lines and live effects, to check that the newest entries survive in order.
 */
#include "engine/media/EngSimpleAudioEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

class SimpleAudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        audio->end();
        // Cleared after end(), because end() writes a line of its own that would otherwise head
        // the next test's log.
        audio->clearCallLog();
    }
    void TearDown() override {
        audio->end();
        audio->clearCallLog();
    }
    eng::SimpleAudioEngine* audio = eng::SimpleAudioEngine::get();
};

TEST_F(SimpleAudioEngineTest, MusicFollowsTheCalls) {
    struct Step {
        std::function<void()> call;
        bool playing;
        const char* track;
    };
    // The rows form one sequence: each starts from the state the row before it left. The repeated
    // pause and resume rows check that a second call changes nothing.
    const Step steps[] = {
        {[&] { audio->pauseBackgroundMusic(); }, false, ""},  // nothing to pause
        {[&] { audio->rewindBackgroundMusic(); }, false, ""},
        {[&] { audio->preloadBackgroundMusic("bgm_village"); }, false, ""},
        {[&] { audio->playBackgroundMusic("bgm_village", true); }, true, "bgm_village"},
        {[&] { audio->pauseBackgroundMusic(); }, false, "bgm_village"},
        {[&] { audio->pauseBackgroundMusic(); }, false, "bgm_village"},
        {[&] { audio->resumeBackgroundMusic(); }, true, "bgm_village"},
        {[&] { audio->resumeBackgroundMusic(); }, true, "bgm_village"},
        {[&] { audio->pauseBackgroundMusic(); }, false, "bgm_village"},
        {[&] { audio->rewindBackgroundMusic(); }, true, "bgm_village"},  // from the start, playing
        {[&] { audio->playBackgroundMusic("bgm_atk"); }, true, "bgm_atk"},
        {[&] { audio->playBackgroundMusic(""); }, true, "bgm_atk"},  // an empty name changes nothing
        {[&] { audio->stopBackgroundMusic(); }, false, ""},
        {[&] { audio->resumeBackgroundMusic(); }, false, ""},
        {[&] { audio->rewindBackgroundMusic(); }, false, ""},
    };
    int i = 0;
    for (const Step& s : steps) {
        s.call();
        EXPECT_EQ(audio->isBackgroundMusicPlaying(), s.playing) << "step " << i;
        EXPECT_EQ(audio->getBackgroundMusic(), s.track) << "step " << i;
        ++i;
    }
    // The stop above used the default releaseData of false, so the preload outlives the track.
    EXPECT_TRUE(audio->isPreloaded("bgm_village"));
    // All 15 steps appear, including those that had no effect, such as the first pause and the
    // play with an empty name. The defaulted arguments are written out as false.
    EXPECT_EQ(audio->getCallLog(),
              (std::vector<std::string>{
                  "pauseBackgroundMusic()", "rewindBackgroundMusic()", "preloadBackgroundMusic(bgm_village)",
                  "playBackgroundMusic(bgm_village, true)", "pauseBackgroundMusic()", "pauseBackgroundMusic()",
                  "resumeBackgroundMusic()", "resumeBackgroundMusic()", "pauseBackgroundMusic()",
                  "rewindBackgroundMusic()", "playBackgroundMusic(bgm_atk, false)", "playBackgroundMusic(, false)",
                  "stopBackgroundMusic(false)", "resumeBackgroundMusic()", "rewindBackgroundMusic()"}));
}

TEST_F(SimpleAudioEngineTest, EffectsByIdAndAll) {
    audio->preloadEffect("hit.wav");
    const unsigned a = audio->playEffect("hit.wav");
    const unsigned b = audio->playEffect("loop.wav", true);
    const unsigned c = audio->playEffect("hit.wav");
    // Ids go up by one from the process's first (1); other tests play too.
    EXPECT_GE(a, 1u);
    // Consecutive plays take consecutive ids whatever the starting number, which depends on the
    // tests that ran before.
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, a + 2);
    // The empty name returns 0 and adds no effect, yet it is logged, as the expected lines below
    // show.
    EXPECT_EQ(audio->playEffect(""), 0u);
    audio->pauseEffect(b);
    EXPECT_FALSE(audio->isEffectPlaying(b));
    EXPECT_TRUE(audio->isEffectPlaying(a));
    audio->resumeEffect(b);
    EXPECT_TRUE(audio->isEffectPlaying(b));
    audio->pauseAllEffects();
    // None may be playing: the expectation fails if even one of the three is still unpaused.
    EXPECT_FALSE(audio->isEffectPlaying(a) || audio->isEffectPlaying(b) || audio->isEffectPlaying(c));
    audio->resumeAllEffects();
    audio->stopEffect(a);
    EXPECT_FALSE(audio->isEffectPlaying(a));
    audio->resumeEffect(a);  // a stopped effect stays stopped
    EXPECT_FALSE(audio->isEffectPlaying(a));
    audio->unloadEffect("hit.wav");  // stops what plays from the file
    EXPECT_FALSE(audio->isPreloaded("hit.wav"));
    // Both a and c came from hit.wav, but a was stopped earlier, so c is the one that unloading
    // ends. The effect from loop.wav goes on.
    EXPECT_FALSE(audio->isEffectPlaying(c));
    EXPECT_TRUE(audio->isEffectPlaying(b));
    audio->stopAllEffects();
    EXPECT_EQ(audio->getEffectCount(), 0u);
    EXPECT_EQ(audio->getCallLog(),
              (std::vector<std::string>{
                  "preloadEffect(hit.wav)", "playEffect(hit.wav, false) = " + std::to_string(a),
                  "playEffect(loop.wav, true) = " + std::to_string(b),
                  "playEffect(hit.wav, false) = " + std::to_string(c), "playEffect(, false) = 0",
                  "pauseEffect(" + std::to_string(b) + ")", "resumeEffect(" + std::to_string(b) + ")",
                  "pauseAllEffects()", "resumeAllEffects()", "stopEffect(" + std::to_string(a) + ")",
                  "resumeEffect(" + std::to_string(a) + ")", "unloadEffect(hit.wav)", "stopAllEffects()"}));

    // Past the channels, the oldest effect ends.
    std::vector<unsigned> ids;
    // Plays 33 effects against a bound of 32, so the last play ends the first effect and leaves
    // the other 32.
    for (size_t i = 0; i < eng::SimpleAudioEngine::kMaxEffects + 1; ++i) ids.push_back(audio->playEffect("step.wav"));
    EXPECT_EQ(audio->getEffectCount(), eng::SimpleAudioEngine::kMaxEffects);
    EXPECT_FALSE(audio->isEffectPlaying(ids.front()));
    EXPECT_TRUE(audio->isEffectPlaying(ids.back()));
}

TEST_F(SimpleAudioEngineTest, VolumesClampAndTheLogStaysBounded) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float set, music;
    } cases[] = {{0.5f, 0.5f}, {1.5f, 1.0f}, {-2.0f, 0.0f}, {nan, 0.0f}, {0.25f, 0.25f}};
    for (const auto& c : cases) {
        audio->setBackgroundMusicVolume(c.set);
        audio->setEffectsVolume(c.set);
        EXPECT_EQ(audio->getBackgroundMusicVolume(), c.music) << c.set;
        EXPECT_EQ(audio->getEffectsVolume(), c.music) << c.set;
    }
    // The first row needs no clamping, so the logged number and the stored volume agree here.
    EXPECT_EQ(audio->getCallLog().front(), "setBackgroundMusicVolume(0.5)");
    audio->end();
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 1.0f);
    EXPECT_EQ(audio->getCallLog().back(), "end()");

    audio->clearCallLog();
    // Makes 1005 calls, and the one below brings the total to 1006. The log keeps 1000: 999
    // stopAllEffects() lines and the pauseAllEffects() line at the end.
    for (size_t i = 0; i < eng::SimpleAudioEngine::kMaxLogLines + 5; ++i) audio->stopAllEffects();
    audio->pauseAllEffects();
    EXPECT_EQ(audio->getCallLog().size(), eng::SimpleAudioEngine::kMaxLogLines);
    EXPECT_EQ(audio->getCallLog().back(), "pauseAllEffects()");
}

// Past both bounds: the log holds the last lines in order, each as the call
// made it, and the newest effects play, a paused one's room taken by a new
// effect that plays.
TEST_F(SimpleAudioEngineTest, EffectsPastTheBoundsKeepTheNewestLinesAndEffects) {
    // Short and long names alternate, so a reused line or effect has to take text both longer and
    // shorter than it held before. A leftover of the old text would show up in the comparison
    // below.
    const std::string paths[] = {"a.wav", "sound/effects/a_rather_long_effect_name.ogg", "", "b.ogg"};
    std::vector<std::string> lines;
    std::vector<unsigned> ids;
    // This makes 1009 calls. Every fourth has the empty name, 252 in all, which leaves 757 effects
    // with an id while each call still adds a log line.
    const size_t calls = eng::SimpleAudioEngine::kMaxLogLines + 9;
    for (size_t i = 0; i < calls; ++i) {
        const std::string& path = paths[i % 4];
        // A cycle of three against four paths pairs every path with both loop values, the
        // combinations repeating after 12 calls.
        const bool loop = i % 3 == 0;
        const unsigned id = audio->playEffect(path, loop);
        EXPECT_EQ(id == 0, path.empty()) << i;
        // Builds the expected line separately from the engine, so the comparison checks the text
        // as well as the order.
        lines.push_back("playEffect(" + path + ", " + (loop ? "true" : "false") + ") = " + std::to_string(id));
        if (id != 0) ids.push_back(id);
    }
    const std::vector<std::string>& log = audio->getCallLog();
    ASSERT_EQ(log.size(), eng::SimpleAudioEngine::kMaxLogLines);
    // Compares the log with the last 1000 of the 1009 expected lines; the first nine must be gone.
    EXPECT_TRUE(std::equal(log.begin(), log.end(), lines.end() - static_cast<std::ptrdiff_t>(log.size())));
    const size_t most = eng::SimpleAudioEngine::kMaxEffects;
    EXPECT_EQ(audio->getEffectCount(), most);
    // With 757 ids and 32 alive, index 724 is the newest effect already ended, and indices 725 to
    // 756 are the ones that must still play.
    EXPECT_FALSE(audio->isEffectPlaying(ids[ids.size() - most - 1]));
    for (size_t i = ids.size() - most; i < ids.size(); ++i) EXPECT_TRUE(audio->isEffectPlaying(ids[i])) << i;

    // The oldest paused, then ended by a new one: the new one plays.
    const unsigned oldest = ids[ids.size() - most];
    audio->pauseEffect(oldest);
    EXPECT_FALSE(audio->isEffectPlaying(oldest));
    // The map is full, so this play takes over the entry of the paused effect. It must not inherit
    // the paused flag, and the old id must stop being found.
    const unsigned next = audio->playEffect("c.wav");
    EXPECT_TRUE(audio->isEffectPlaying(next));
    EXPECT_FALSE(audio->isEffectPlaying(oldest));
    // One effect ended and one began, so the count stays at the bound.
    EXPECT_EQ(audio->getEffectCount(), most);
    EXPECT_EQ(audio->getCallLog().back(), "playEffect(c.wav, false) = " + std::to_string(next));
}

}  // namespace
