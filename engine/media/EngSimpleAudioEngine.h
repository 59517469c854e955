#pragma once

// Background music and sound effects by file or sound name. This stand-in
// plays nothing: it keeps the state the calls leave (what plays, paused or
// not, volumes) and a log of every call, one line each, that tests read.
//
// Music: one track at a time; playing another replaces it. pause and resume
// act on a playing and a paused track; rewind starts a playing or paused
// track again from its beginning (it then plays); stop ends it.
// Effects: playEffect gives an id (from 1; 0 for an empty name, which plays
// nothing) by which the effect is paused, resumed and stopped. At most
// kMaxEffects are alive: a new one past that ends the oldest, as a real
// mixer's channels run out. Effects are never ended by time here.
//
// Volumes are clamped to 0..1; a NaN leaves the volume unchanged. The log
// keeps the last kMaxLogLines lines. Main thread only.

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace eng {

class SimpleAudioEngine {
public:
    static constexpr size_t kMaxEffects = 32;
    static constexpr size_t kMaxLogLines = 1000;

    static SimpleAudioEngine* get();
    // Stops everything and forgets what was preloaded; volumes back to 1. The log stays.
    void end();

    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying() const { return _music == kPlaying; }
    // The current track, also while paused; empty when stopped.
    const std::string& getBackgroundMusic() const { return _musicPath; }
    bool isBackgroundMusicLooping() const { return _musicLoop; }
    float getBackgroundMusicVolume() const { return _musicVolume; }
    void setBackgroundMusicVolume(float volume);

    unsigned int playEffect(const std::string& path, bool loop = false);
    void pauseEffect(unsigned int id);
    void pauseAllEffects();
    void resumeEffect(unsigned int id);
    void resumeAllEffects();
    void stopEffect(unsigned int id);
    void stopAllEffects();
    void preloadEffect(const std::string& path);
    // Forgets the preload and stops the effects of the file.
    void unloadEffect(const std::string& path);
    // Playing, not paused and not stopped.
    bool isEffectPlaying(unsigned int id) const;
    size_t getEffectCount() const { return _effects.size(); }
    float getEffectsVolume() const { return _effectsVolume; }
    void setEffectsVolume(float volume);

    bool isPreloaded(const std::string& path) const { return _preloaded.count(path) != 0; }

    const std::vector<std::string>& getCallLog() const { return _log; }
    void clearCallLog() { _log.clear(); }

private:
    enum MusicState { kStopped, kPlaying, kPaused };
    struct Effect {
        std::string path;
        bool loop;
        bool paused;
    };

    SimpleAudioEngine() = default;
    void _record(std::string line);
    // The log's next line, empty, for the caller to fill.
    std::string& _nextLine();
    void _setPaused(unsigned int id, bool paused);

    MusicState _music = kStopped;
    std::string _musicPath;
    bool _musicLoop = false;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
    std::map<unsigned int, Effect> _effects;  // by id, so the oldest first
    unsigned int _nextEffectId = 1;
    std::set<std::string> _preloaded;
    std::vector<std::string> _log;
};

}  // namespace eng
