/*
 * Models an audio player as plain state plus a text log, without producing sound. Each command
 * logs its call, even when the call then changes nothing, and updates the music state, the effect
 * map or the preload set. Queries only read that state and are not logged. Music is a small state
 * machine of stopped, playing and paused, while effects live in a map by rising id. Both the log
 * and the effect map are bounded, and once full they reuse their oldest entry's storage.
 */
#include "engine/media/EngSimpleAudioEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace eng {

namespace {

const char* yesNo(bool b) { return b ? "true" : "false"; }

// %g drops trailing zeros, so 0.5 logs as "0.5" and 1.0 as "1". The volume setters log the value
// as passed, before clamping.
std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

float clampVolume(float volume, float previous) {
    // Tested first because every comparison with NaN is false: the clamp below would return the
    // NaN itself.
    if (std::isnan(volume)) return previous;
    return volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
}

}  // namespace

SimpleAudioEngine* SimpleAudioEngine::get() {
    static SimpleAudioEngine* engine = new SimpleAudioEngine();  // lives for the process
    return engine;
}

void SimpleAudioEngine::_record(std::string line) { _nextLine() = std::move(line); }

// The reference points into the vector, so it must be filled before the next line is logged or the
// log is cleared.
std::string& SimpleAudioEngine::_nextLine() {
    if (_log.size() < kMaxLogLines) return _log.emplace_back();
    // Past the bound the oldest lines go; the room of the first of them
    // takes the new line.
    std::rotate(_log.begin(), _log.begin() + static_cast<std::ptrdiff_t>(_log.size() - kMaxLogLines + 1), _log.end());
    _log.resize(kMaxLogLines);
    _log.back().clear();
    return _log.back();
}

void SimpleAudioEngine::end() {
    _record("end()");
    _music = kStopped;
    _musicPath.clear();
    _musicLoop = false;
    _musicVolume = 1.0f;
    _effectsVolume = 1.0f;
    // _nextEffectId is not reset, so an id from before end() does not come to mean the next effect
    // played.
    _effects.clear();
    _preloaded.clear();
}

void SimpleAudioEngine::preloadBackgroundMusic(const std::string& path) {
    _record("preloadBackgroundMusic(" + path + ")");
    if (!path.empty()) _preloaded.insert(path);
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    _record("playBackgroundMusic(" + path + ", " + yesNo(loop) + ")");
    if (path.empty()) return;
    _music = kPlaying;
    _musicPath = path;
    _musicLoop = loop;
}

void SimpleAudioEngine::stopBackgroundMusic(bool releaseData) {
    _record(std::string("stopBackgroundMusic(") + yesNo(releaseData) + ")");
    // Must run before _musicPath is cleared, as the path says which preload to forget. Music and
    // effects share the one preload set.
    if (releaseData && !_musicPath.empty()) _preloaded.erase(_musicPath);
    _music = kStopped;
    _musicPath.clear();
    _musicLoop = false;
}

void SimpleAudioEngine::pauseBackgroundMusic() {
    _record("pauseBackgroundMusic()");
    if (_music == kPlaying) _music = kPaused;
}

void SimpleAudioEngine::resumeBackgroundMusic() {
    _record("resumeBackgroundMusic()");
    if (_music == kPaused) _music = kPlaying;
}

void SimpleAudioEngine::rewindBackgroundMusic() {
    _record("rewindBackgroundMusic()");
    // A paused track plays again after a rewind; a stopped one has no path left and stays stopped.
    if (_music != kStopped) _music = kPlaying;
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume) {
    _record("setBackgroundMusicVolume(" + number(volume) + ")");
    _musicVolume = clampVolume(volume, _musicVolume);
}

unsigned int SimpleAudioEngine::playEffect(const std::string& path, bool loop) {
    if (path.empty()) {
        _record(std::string("playEffect(, ") + yesNo(loop) + ") = 0");
        return 0;
    }
    const unsigned int id = _nextEffectId++;
    // Unsigned overflow wraps to 0, which callers read as "nothing played", so the counter skips
    // to 1.
    if (_nextEffectId == 0) _nextEffectId = 1;
    // Built in place, and the oldest effect's room taken past the bound: a
    // steady stream of effects allocates nothing.
    _nextLine()
        .append("playEffect(")
        .append(path)
        .append(", ")
        .append(yesNo(loop))
        .append(") = ")
        .append(std::to_string(id));
    if (_effects.size() < kMaxEffects) {
        _effects[id] = Effect{path, loop, false};
        return id;
    }
    // Extracting the map node takes out the lowest id and keeps the node's memory. Only a node
    // outside the map may have its key changed.
    auto oldest = _effects.extract(_effects.begin());
    oldest.key() = id;
    oldest.mapped().path.assign(path);
    oldest.mapped().loop = loop;
    // The node still carries the ended effect's flag; without this a new effect could start out
    // paused.
    oldest.mapped().paused = false;
    auto placed = _effects.insert(std::move(oldest));
    // Insertion fails only when the id is already in the map, possible once the counter has
    // wrapped. The handle then still owns the node, and its effect overwrites the one under that
    // id.
    if (!placed.inserted) placed.position->second = std::move(placed.node.mapped());
    return id;
}

void SimpleAudioEngine::_setPaused(unsigned int id, bool paused) {
    // An unknown id is ignored, so resuming a stopped effect does not bring it back.
    auto it = _effects.find(id);
    if (it != _effects.end()) it->second.paused = paused;
}

void SimpleAudioEngine::pauseEffect(unsigned int id) {
    _record("pauseEffect(" + std::to_string(id) + ")");
    _setPaused(id, true);
}

void SimpleAudioEngine::pauseAllEffects() {
    _record("pauseAllEffects()");
    // Touches only the effects present now; one played afterwards starts unpaused.
    for (auto& kv : _effects) kv.second.paused = true;
}

void SimpleAudioEngine::resumeEffect(unsigned int id) {
    _record("resumeEffect(" + std::to_string(id) + ")");
    _setPaused(id, false);
}

void SimpleAudioEngine::resumeAllEffects() {
    _record("resumeAllEffects()");
    for (auto& kv : _effects) kv.second.paused = false;
}

void SimpleAudioEngine::stopEffect(unsigned int id) {
    _record("stopEffect(" + std::to_string(id) + ")");
    _effects.erase(id);
}

void SimpleAudioEngine::stopAllEffects() {
    _record("stopAllEffects()");
    _effects.clear();
}

void SimpleAudioEngine::preloadEffect(const std::string& path) {
    _record("preloadEffect(" + path + ")");
    if (!path.empty()) _preloaded.insert(path);
}

void SimpleAudioEngine::unloadEffect(const std::string& path) {
    _record("unloadEffect(" + path + ")");
    _preloaded.erase(path);
    for (auto it = _effects.begin(); it != _effects.end();) {
        // Erasing invalidates the current iterator, so the loop continues from the one erase()
        // returns.
        it = it->second.path == path ? _effects.erase(it) : std::next(it);
    }
}

bool SimpleAudioEngine::isEffectPlaying(unsigned int id) const {
    auto it = _effects.find(id);
    return it != _effects.end() && !it->second.paused;
}

void SimpleAudioEngine::setEffectsVolume(float volume) {
    _record("setEffectsVolume(" + number(volume) + ")");
    _effectsVolume = clampVolume(volume, _effectsVolume);
}

}  // namespace eng
