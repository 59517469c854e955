/*
 * Plays key-framed sequences on a layout's nodes, one at a time. A run picks a sequence, writes
 * its values for time 0 and sets a timer on the root node; each tick then enters _step, which
 * advances the time, samples each track with valueAt and writes the result to the node with
 * applyValue. When a sequence ends, _step tells the delegate and chains to the next one, carrying
 * the excess time over. The index of the running sequence, its elapsed time and a count of starts
 * are shared by these methods, and since the delegate can change them in its callback, _step
 * checks them again afterwards.
 */
#include "engine/actions/EngAnimationManager.h"

#include "engine/app/EngDirector.h"
#include "engine/base/EngScheduler.h"
#include "engine/media/EngTexture.h"
#include "engine/nodes/EngNode.h"
#include "engine/nodes/EngSprite.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Maps the fraction x between two keys to the fraction of the value's change. Kinds that curve use
// rate as the exponent, so a rate of 1 is linear for them.
float ease(KeyframeEasing easing, float rate, float x) {
    switch (easing) {
        case KeyframeEasing::kLinear:
            return x;
        case KeyframeEasing::kInstant:
            return 0.0f;
        case KeyframeEasing::kIn:
            return std::pow(x, rate);
        case KeyframeEasing::kOut:
            return std::pow(x, 1.0f / rate);
        // Two mirrored halves that meet at 0.5. With rate 3, x = 0.25 gives 0.5 * 0.5^3 = 0.0625
        // and x = 0.75 gives 1 - 0.0625 = 0.9375.
        case KeyframeEasing::kInOut: {
            float t = x * 2.0f;
            if (t < 1.0f) return 0.5f * std::pow(t, rate);
            return 1.0f - 0.5f * std::pow(2.0f - t, rate);
        }
    }
    return x;
}

float lerp(float a, float b, float x) { return a + (b - a) * x; }

uint8_t lerpByte(uint8_t a, uint8_t b, float x) {
    float v = std::round(lerp(a, b, x));
    // Clamped before the cast, because converting a float outside the byte's range is undefined.
    return static_cast<uint8_t>(std::min(255.0f, std::max(0.0f, v)));
}

// The value of a track at `time`, blending the two keys around it.
AnimationValue valueAt(const AnimationTrack& track, double time) {
    // front() and back() need at least one key, which addSequence makes sure of.
    const auto& keys = track.keys;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key at or after the time. The search can't run off the end, since the time
    // is before the last key here.
    size_t i = 1;
    while (keys[i].time < time) ++i;
    const AnimationKeyframe& a = keys[i - 1];
    const AnimationKeyframe& b = keys[i];
    const float span = b.time - a.time;
    const float x = ease(a.easing, a.rate, span > 0.0f ? static_cast<float>((time - a.time) / span) : 1.0f);
    switch (track.property) {
        case AnimatedProperty::kVisible:
        case AnimatedProperty::kFrame:
            return a.value;  // discrete: a key holds until the next
        default:
            break;
    }
    // The flag and the frame name keep their defaults: the properties that use them have returned
    // above.
    AnimationValue v;
    v.x = lerp(a.value.x, b.value.x, x);
    v.y = lerp(a.value.y, b.value.y, x);
    v.color = Color3B(lerpByte(a.value.color.r, b.value.color.r, x), lerpByte(a.value.color.g, b.value.color.g, x),
                      lerpByte(a.value.color.b, b.value.color.b, x));
    return v;
}

void applyValue(Node* node, AnimatedProperty property, const AnimationValue& v) {
    switch (property) {
        case AnimatedProperty::kPosition:
            node->setPosition(Point(v.x, v.y));
            break;
        case AnimatedProperty::kScale:
            node->setScaleX(v.x);
            node->setScaleY(v.y);
            break;
        case AnimatedProperty::kRotation:
            node->setRotation(v.x);
            break;
        case AnimatedProperty::kOpacity:
            // Nodes without colour and opacity support are skipped silently; the same goes for
            // colour below.
            if (auto* rgba = dynamic_cast<RGBAProtocol*>(node)) {
                rgba->setOpacity(static_cast<uint8_t>(std::min(255.0f, std::max(0.0f, std::round(v.x)))));
            }
            break;
        case AnimatedProperty::kColor:
            if (auto* rgba = dynamic_cast<RGBAProtocol*>(node)) rgba->setColor(v.color);
            break;
        case AnimatedProperty::kVisible:
            node->setVisible(v.flag);
            break;
        case AnimatedProperty::kFrame:
            if (auto* sprite = dynamic_cast<Sprite*>(node)) {
                // When no frame is found under the name, the sprite keeps the one it shows.
                if (SpriteFrame* frame = SpriteFrameCache::get()->spriteFrameByName(v.frame)) {
                    sprite->setDisplayFrame(frame);
                }
            }
            break;
    }
}

}  // namespace

AnimationManager* AnimationManager::create() {
    auto* manager = new AnimationManager();
    // The caller must retain the manager, or store it as a root's user object, to keep it.
    manager->autorelease();
    return manager;
}

AnimationManager::~AnimationManager() {
    // The timer's callback captures a bare pointer to this manager, so it must be gone before the
    // manager is.
    _unschedule();
    for (Node* node : _retained) node->release();
}

AnimationManager* AnimationManager::forRoot(Node* root) {
    return root ? dynamic_cast<AnimationManager*>(root->getUserObject()) : nullptr;
}

void AnimationManager::setRootNode(Node* root) {
    if (root == _root) return;
    // Must come before the root changes, because the timer is looked up by the old root's pointer.
    _unschedule();
    _running = -1;
    _elapsed = 0.0;
    _root = root;
}

void AnimationManager::addSequence(const AnimationSequence& sequence) {
    // All tracks are checked before the first retain, so a refused sequence leaves the manager as
    // it was.
    for (const AnimationTrack& track : sequence.tracks) {
        if (track.node == nullptr || track.keys.empty()) return;  // not a sequence we can run
    }
    for (const AnimationTrack& track : sequence.tracks) {
        // Each node is retained once, however many tracks name it. The root is left out: it can
        // own this manager as its user object, and retaining it would make a cycle.
        if (track.node != _root && std::find(_retained.begin(), _retained.end(), track.node) == _retained.end()) {
            track.node->retain();
            _retained.push_back(track.node);
        }
    }
    for (size_t i = 0; i < _sequences.size(); ++i) {
        if (_sequences[i].name == sequence.name) {
            // The running sequence is known by its index alone, so replacing it in mid-run would
            // carry the old elapsed time into new tracks. Nodes of the replaced tracks stay
            // retained until the destructor.
            if (_running == static_cast<int>(i)) stopAnimations();
            _sequences[i] = sequence;
            return;
        }
    }
    _sequences.push_back(sequence);
}

// The pointer leads into the vector, so it holds only until a sequence is added.
const AnimationSequence* AnimationManager::_find(const std::string& name) const {
    for (const AnimationSequence& s : _sequences) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

bool AnimationManager::hasSequenceNamed(const std::string& name) const { return _find(name) != nullptr; }

float AnimationManager::getSequenceDuration(const std::string& name) const {
    const AnimationSequence* s = _find(name);
    return s ? s->duration : 0.0f;
}

std::vector<std::string> AnimationManager::getSequenceNames() const {
    std::vector<std::string> names;
    for (const AnimationSequence& s : _sequences) names.push_back(s.name);
    return names;
}

bool AnimationManager::runAnimationsForSequenceNamed(const std::string& name) {
    const AnimationSequence* sequence = _find(name);
    if (_root == nullptr || sequence == nullptr) return false;
    _start(sequence, 0.0);
    _schedule();
    return true;
}

void AnimationManager::stopAnimations() {
    _unschedule();
    _running = -1;
    _elapsed = 0.0;
}

const std::string& AnimationManager::getRunningSequenceName() const {
    // Gives the returned reference something lasting to refer to when no sequence runs.
    static const std::string kNone;
    return _running < 0 ? kNone : _sequences[static_cast<size_t>(_running)].name;
}

void AnimationManager::_start(const AnimationSequence* sequence, double elapsed) {
    // The pointer must come from _sequences itself, since the index is its distance from the first
    // element.
    _running = static_cast<int>(sequence - _sequences.data());
    ++_runs;
    _elapsed = std::min<double>(elapsed, sequence->duration);
    _apply(*sequence, _elapsed);
}

void AnimationManager::_apply(const AnimationSequence& sequence, double time) {
    for (const AnimationTrack& track : sequence.tracks) applyValue(track.node, track.property, valueAt(track, time));
}

void AnimationManager::_step(float dt) {
    if (_running < 0 || _root == nullptr) return;
    RefPtr<AnimationManager> keep(this);  // the delegate may drop the last owner
    _elapsed += dt;
    // A chain of zero-length sequences ends within one step, at most once each.
    for (size_t guard = 0; guard <= _sequences.size() && _running >= 0; ++guard) {
        const AnimationSequence& sequence = _sequences[static_cast<size_t>(_running)];
        if (_elapsed < sequence.duration) {
            _apply(sequence, _elapsed);
            return;
        }
        // The step can jump past the end, so the final values are written explicitly, before the
        // delegate hears of it.
        _apply(sequence, sequence.duration);
        // For a 0.4 s sequence at 0.5 s this is 0.1 s, which the next one starts with.
        const double overshoot = _elapsed - sequence.duration;
        // Copies, because the delegate may add or replace sequences, which can invalidate the
        // reference above.
        const std::string name = sequence.name;
        const std::string next = sequence.next;
        // If the delegate restarts the same sequence, the index doesn't change; only the count of
        // starts shows it.
        const unsigned runs = _runs;
        // A sequence that chains into itself loops and never ends.
        if (_delegate && next != name) _delegate->completedAnimationSequenceNamed(name.c_str());
        if (_runs != runs || _running < 0 || _root == nullptr) return;  // the delegate ran, stopped or cleared
        // Looked up after the callback, so sequences the delegate has just added are found.
        const AnimationSequence* following = next.empty() ? nullptr : _find(next);
        if (following == nullptr) {
            stopAnimations();
            return;
        }
        // Starting resets the time to 0, so the overshoot is stored after it; the next pass of the
        // loop applies it or chains on.
        _start(following, 0.0);
        _elapsed = overshoot;
    }
    // Reached when the passes allowed for one step run out. The time left stays in _elapsed for
    // the next step.
    if (_running >= 0) _apply(_sequences[static_cast<size_t>(_running)], _elapsed);
}

// Short enough to stay inside the string (no allocation); the id tells the
// timers of managers that share a root apart.
const std::string& AnimationManager::_timerKey() const {
    if (_key.empty()) {
        _key = "anim." + std::to_string(getObjectID());
    }
    return _key;
}

void AnimationManager::_schedule() {
    Scheduler* scheduler = Director::get()->getScheduler();
    // The root's clean-up may have dropped the timer; schedule it again then.
    if (_root == nullptr || scheduler->isScheduled(_timerKey(), _root)) return;
    // Interval 0 ticks on each update. A root that is not running yet gets its timer paused, so a
    // sequence can be started before the root joins the scene.
    scheduler->schedule(
        _timerKey(), _root, [this](float dt) { _step(dt); }, 0.0f, Scheduler::kRepeatForever, 0.0f,
        !_root->isRunning());
}

// The root may be in its destructor here (releasing its user object): the
// scheduler only compares the pointer. Without a key no timer was ever
// scheduled.
void AnimationManager::_unschedule() {
    if (_root && !_key.empty()) Director::get()->getScheduler()->unschedule(_key, _root);
}

}  // namespace eng
