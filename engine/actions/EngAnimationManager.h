#pragma once

// The timeline player of one layout document: named sequences of key-framed
// tracks on the document's nodes, run one at a time.
//
// A sequence has a duration, tracks and an optional next sequence. A track
// animates one property of one node through keyframes in ascending time;
// before its first key a track holds the first key's value, after its last
// key the last one. Between two keys the value follows the earlier key's
// easing (linear, instant: the earlier value until the later key, or the
// power curves in / out / in-out of the given rate, as EaseIn, EaseOut and
// EaseInOut). Properties no track of the running sequence names keep their
// values.
//
// Running: runAnimationsForSequenceNamed(name) replaces the running sequence
// and applies its time-0 values at once; time then counts on the director's
// scheduler, as a timer of the root node (so it counts only while the root
// runs in the scene, and stops for good when the root is cleaned up). In the
// step where a sequence's time reaches its duration, its end values are
// applied, the delegate hears completedAnimationSequenceNamed(name), and then,
// unless the delegate ran another sequence or stopped this one, the next
// sequence (when there is one) starts with the step's overshoot already
// counted. A sequence whose next is itself loops: its laps are not ends and
// the delegate hears nothing of them. With no root (never set, or cleared)
// nothing runs.
//
// Ownership: the reader makes the document root's user object its manager,
// which keeps the manager alive as long as the root. The manager does not own
// the root (the scheduler holds the root while a sequence runs); it retains the
// other nodes its tracks animate. Clear the root (setRootNode(nullptr)) before
// the root goes if the manager is kept longer. The delegate is not retained.

#include "engine/base/EngGeometry.h"
#include "engine/base/EngObject.h"

#include <string>
#include <vector>

namespace eng {

class Node;

class AnimationManagerDelegate {
public:
    virtual ~AnimationManagerDelegate() = default;
    virtual void completedAnimationSequenceNamed(const char* name) = 0;
};

enum class AnimatedProperty { kPosition, kScale, kRotation, kOpacity, kColor, kVisible, kFrame };

enum class KeyframeEasing { kLinear, kInstant, kIn, kOut, kInOut };

// One value of a track; which fields count depends on the property:
// position (x, y) in points, scale (x, y), rotation (x) in degrees clockwise,
// opacity (x) 0..255, colour, visible (flag), frame (a sprite frame name).
struct AnimationValue {
    float x = 0.0f;
    float y = 0.0f;
    Color3B color;
    bool flag = false;
    std::string frame;
};

struct AnimationKeyframe {
    float time = 0.0f;  // seconds from the sequence's start
    AnimationValue value;
    KeyframeEasing easing = KeyframeEasing::kLinear;  // towards the next key
    float rate = 2.0f;                                // for in, out and in-out
};

struct AnimationTrack {
    Node* node = nullptr;
    AnimatedProperty property = AnimatedProperty::kPosition;
    std::vector<AnimationKeyframe> keys;  // ascending time, at least one
};

struct AnimationSequence {
    std::string name;
    float duration = 0.0f;
    std::string next;  // empty: none
    std::vector<AnimationTrack> tracks;
};

class AnimationManager : public Object {
public:
    static AnimationManager* create();
    ~AnimationManager() override;

    // The manager a layout reader gave this document root (its user object);
    // null when it has none.
    static AnimationManager* forRoot(Node* root);

    // The node the sequences run under; clearing it stops the running sequence.
    void setRootNode(Node* root);
    Node* getRootNode() const { return _root; }
    void setDelegate(AnimationManagerDelegate* delegate) { _delegate = delegate; }
    AnimationManagerDelegate* getDelegate() const { return _delegate; }

    // A sequence with a name already present replaces it. Track nodes other
    // than the root are retained.
    void addSequence(const AnimationSequence& sequence);
    bool hasSequenceNamed(const std::string& name) const;
    // 0 when there is no such sequence.
    float getSequenceDuration(const std::string& name) const;
    std::vector<std::string> getSequenceNames() const;
    void setAutoPlaySequenceName(const std::string& name) { _autoPlay = name; }
    const std::string& getAutoPlaySequenceName() const { return _autoPlay; }

    // False (and nothing changes) without a root or without such a sequence.
    bool runAnimationsForSequenceNamed(const std::string& name);
    // Stops the running sequence where it is; the delegate hears nothing.
    void stopAnimations();
    // Empty when none runs.
    const std::string& getRunningSequenceName() const;
    // Time into the running sequence; 0 when none runs.
    float getElapsed() const { return static_cast<float>(_elapsed); }

private:
    AnimationManager() = default;

    const AnimationSequence* _find(const std::string& name) const;
    void _start(const AnimationSequence* sequence, double elapsed);
    void _step(float dt);
    void _apply(const AnimationSequence& sequence, double time);
    void _schedule();
    void _unschedule();
    const std::string& _timerKey() const;

    Node* _root = nullptr;  // not retained
    AnimationManagerDelegate* _delegate = nullptr;
    std::vector<AnimationSequence> _sequences;
    std::vector<Node*> _retained;  // track nodes other than the root
    std::string _autoPlay;
    int _running = -1;  // index into _sequences
    double _elapsed = 0.0;
    unsigned _runs = 0;        // sequences started, to tell a restart from a run going on
    mutable std::string _key;  // the timer's, made on first use
};

}  // namespace eng
