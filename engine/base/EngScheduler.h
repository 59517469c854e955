#pragma once

// Per-frame updates and timed callbacks, stepped once per main-loop step.
//
// Updates: a target registered with scheduleUpdate has update(dt) called every
// step, targets in ascending priority, equal priorities in registration order.
//
// Timers, identified by (target, selector) or (target, key):
// - `interval` seconds between firings (0: every step), `repeat` extra firings
//   after the first (kRepeatForever: until unscheduled), `delay` before the
//   first firing (0: the first firing comes after one interval).
// - The first firing is due `delay` seconds after scheduling when delay > 0,
//   else `interval` seconds after; each later one `interval` after the one
//   before. Interval 5 with repeat 1 fires at 5 s and 10 s and is then removed;
//   scheduleOnce(d) fires once at d s.
// - Time counts from the first step that starts after scheduling. A timer fires
//   at most once per step: the step in which its due time is reached or passed.
//   The time by which a step overshoots the due time counts towards the next
//   firing, so firings do not drift with the frame length; when a step spans
//   more than one further interval the firings missed are dropped, not
//   bunched into the following steps (they do not count as repeats).
// - The callback gets the time since the previous firing (or since scheduling).
// - Scheduling a (target, selector) or (target, key) that is already scheduled
//   only sets its interval: its phase, repeat count and delay stay. To restart
//   a countdown, unschedule first.
// Within a step, updates run first, then timers in the order they were
// scheduled. Anything scheduled during a step starts counting in the next
// step; anything unscheduled during a step is not called again, even later in
// the same step. A paused target's updates and timers do not run and its
// timers do not count time. The scheduler retains each target while it has an
// update or a timer.

#include "engine/base/EngObject.h"

#include <climits>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;

    static constexpr unsigned kRepeatForever = UINT_MAX;
    // The priority of the engine's own action stepping: before any user update.
    static constexpr int kPrioritySystem = INT_MIN;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Registering a target twice keeps the first registration.
    void scheduleUpdate(Object* target, int priority, bool paused);
    void unscheduleUpdate(Object* target);
    bool isUpdateScheduled(Object* target) const;

    void schedule(SEL_Schedule selector, Object* target, float interval, unsigned repeat, float delay, bool paused);
    void schedule(SEL_Schedule selector, Object* target, float interval, bool paused);
    void scheduleOnce(SEL_Schedule selector, Object* target, float delay);
    void schedule(const std::string& key, Object* target, Callback callback, float interval, unsigned repeat,
                  float delay, bool paused);
    void scheduleOnce(const std::string& key, Object* target, Callback callback, float delay);

    void unschedule(SEL_Schedule selector, Object* target);
    void unschedule(const std::string& key, Object* target);
    bool isScheduled(SEL_Schedule selector, Object* target) const;
    bool isScheduled(const std::string& key, Object* target) const;

    // Timers and update of one target.
    void unscheduleAllForTarget(Object* target);
    // Everything, except updates at kPrioritySystem.
    void unscheduleAll();

    // A target without updates or timers is not remembered as paused.
    void pauseTarget(Object* target);
    void resumeTarget(Object* target);
    bool isTargetPaused(Object* target) const;

    // Multiplies every step's dt.
    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

    void update(float dt);

private:
    struct TargetState {
        int entries = 0;
        bool paused = false;
    };
    struct UpdateEntry {
        Object* target;
        int priority;
        bool dead;
    };
    struct Timer {
        Object* target;
        SEL_Schedule selector;
        std::string key;
        Callback callback;
        double interval;
        double delay;
        unsigned repeat;
        unsigned fired;
        double elapsed;      // towards the next due time
        double sinceFiring;  // passed to the callback
        bool useDelay;
        bool dead;
    };

    void _addTimer(Timer* timer, bool paused);
    Timer* _findTimer(SEL_Schedule selector, const std::string* key, Object* target) const;
    void _addTarget(Object* target, bool paused);
    void _killTimer(Timer* timer);
    void _compact();
    bool _isPaused(Object* target) const;
    Timer* _takeTimer();  // a spare one, else a new one

    std::vector<UpdateEntry*> _updates;  // ascending priority, then registration
    std::vector<Timer*> _timers;         // scheduling order
    using TargetMap = std::unordered_map<Object*, TargetState>;
    TargetMap _targets;
    std::vector<TargetMap::node_type> _spareTargets;  // their room, for the next targets
    float _timeScale = 1.0f;
    int _updating = 0;
    // What the outermost update walks: the lists as they stood when it
    // began, kept between frames so that a frame allocates nothing.
    std::vector<UpdateEntry*> _updatesWalked;
    std::vector<Timer*> _timersWalked;
    // Timers removed, kept for the next ones scheduled, and room for the
    // targets a compaction releases.
    std::vector<Timer*> _spareTimers;
    std::vector<Object*> _spareReleases;
};

}  // namespace eng
