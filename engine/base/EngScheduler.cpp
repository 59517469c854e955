/*
 * Keeps per-frame updates and timers in two ordered lists of heap entries, plus a map that holds
 * the entry count and pause flag of each target. Unscheduling only marks entries dead; _compact
 * later unlinks them and releases their targets, and it does nothing while a step is running. That
 * lets update walk copies of the lists while callbacks schedule and unschedule freely. Every entry
 * holds one reference to its target, taken in _addTarget and given back in _compact. Removed
 * timers and map nodes are kept as spares, so that later scheduling can avoid allocating.
 */
#include "engine/base/EngScheduler.h"

#include <algorithm>
#include <cmath>

namespace eng {

Scheduler::Scheduler() = default;

// _compact releases the targets and moves the timers to _spareTimers, so the spares can be deleted
// only after it.
Scheduler::~Scheduler() {
    for (UpdateEntry* u : _updates) u->dead = true;
    for (Timer* t : _timers) t->dead = true;
    _compact();
    for (Timer* t : _spareTimers) delete t;
}

// A spare still has the values of its last use. The schedule overloads must set target, selector,
// key, callback, interval, delay and repeat, and _addTimer resets the rest.
Scheduler::Timer* Scheduler::_takeTimer() {
    if (_spareTimers.empty()) {
        // Room for the usual keys, so that a timer used again takes another
        // key without allocating.
        auto* t = new Timer();
        t->key.reserve(32);
        return t;
    }
    Timer* t = _spareTimers.back();
    _spareTimers.pop_back();
    return t;
}

// Called once per new entry. `paused` counts only for a target's first entry; later ones join the
// state the target already has, so adding a timer neither pauses nor resumes it.
void Scheduler::_addTarget(Object* target, bool paused) {
    auto it = _targets.find(target);
    if (it == _targets.end()) {
        TargetState state;
        state.paused = paused;
        if (_spareTargets.empty()) {
            it = _targets.emplace(target, state).first;
        } else {
            TargetMap::node_type node = std::move(_spareTargets.back());
            _spareTargets.pop_back();
            // Changing the key of an extracted node reuses its memory; the old target's state must
            // be overwritten along with it.
            node.key() = target;
            node.mapped() = state;
            it = _targets.insert(std::move(node)).position;
        }
    }
    ++it->second.entries;
    target->retain();
}

bool Scheduler::_isPaused(Object* target) const {
    auto it = _targets.find(target);
    return it != _targets.end() && it->second.paused;
}

void Scheduler::scheduleUpdate(Object* target, int priority, bool paused) {
    if (target == nullptr || isUpdateScheduled(target)) return;
    auto* entry = new UpdateEntry{target, priority, false};
    // Skips equal priorities too, which keeps registration order: with -5, 1 in the list, a new 1
    // goes last and a 0 goes between them.
    auto pos = _updates.begin();
    while (pos != _updates.end() && (*pos)->priority <= priority) ++pos;
    _updates.insert(pos, entry);
    _addTarget(target, paused);
}

void Scheduler::unscheduleUpdate(Object* target) {
    for (UpdateEntry* u : _updates) {
        if (u->target == target) u->dead = true;
    }
    _compact();
}

bool Scheduler::isUpdateScheduled(Object* target) const {
    for (const UpdateEntry* u : _updates) {
        if (!u->dead && u->target == target) return true;
    }
    return false;
}

void Scheduler::_addTimer(Timer* timer, bool paused) {
    timer->fired = 0;
    timer->elapsed = 0.0;
    timer->sinceFiring = 0.0;
    // Decided once here, because the delay applies to the first firing only; update clears the
    // flag when that firing comes.
    timer->useDelay = timer->delay > 0.0;
    timer->dead = false;
    _timers.push_back(timer);
    _addTarget(timer->target, paused);
}

void Scheduler::schedule(SEL_Schedule selector, Object* target, float interval, unsigned repeat, float delay,
                         bool paused) {
    if (target == nullptr || selector == nullptr) return;
    // A dead timer is not found, so a callback that unschedules its own timer and schedules it
    // again gets a fresh one. For a live timer, repeat, delay and paused are ignored.
    if (Timer* existing = _findTimer(selector, nullptr, target)) {
        existing->interval = interval < 0 ? 0.0 : interval;
        return;
    }
    Timer* t = _takeTimer();
    t->target = target;
    t->selector = selector;
    t->key.clear();
    t->callback = nullptr;
    t->interval = interval < 0 ? 0.0 : interval;
    t->delay = delay < 0 ? 0.0 : delay;
    t->repeat = repeat;
    _addTimer(t, paused);
}

void Scheduler::schedule(SEL_Schedule selector, Object* target, float interval, bool paused) {
    schedule(selector, target, interval, kRepeatForever, 0.0f, paused);
}

void Scheduler::scheduleOnce(SEL_Schedule selector, Object* target, float delay) {
    // No repeats, so one firing ends it. With delay 0 the due time is the interval, also 0, and
    // the timer fires the first time it is stepped.
    schedule(selector, target, 0.0f, 0, delay, _isPaused(target));
}

void Scheduler::schedule(const std::string& key, Object* target, Callback callback, float interval, unsigned repeat,
                         float delay, bool paused) {
    if (target == nullptr || !callback) return;
    if (Timer* existing = _findTimer(nullptr, &key, target)) {
        existing->interval = interval < 0 ? 0.0 : interval;
        return;
    }
    Timer* t = _takeTimer();
    t->target = target;
    t->selector = nullptr;
    t->key = key;
    t->callback = std::move(callback);
    t->interval = interval < 0 ? 0.0 : interval;
    t->delay = delay < 0 ? 0.0 : delay;
    t->repeat = repeat;
    _addTimer(t, paused);
}

void Scheduler::scheduleOnce(const std::string& key, Object* target, Callback callback, float delay) {
    schedule(key, target, std::move(callback), 0.0f, 0, delay, _isPaused(target));
}

void Scheduler::unschedule(SEL_Schedule selector, Object* target) {
    for (Timer* t : _timers) {
        // Keyed timers have a null selector, so a null argument must not match them.
        if (!t->dead && t->target == target && t->selector == selector && t->selector != nullptr) {
            t->dead = true;
        }
    }
    _compact();
}

void Scheduler::unschedule(const std::string& key, Object* target) {
    for (Timer* t : _timers) {
        if (!t->dead && t->target == target && t->selector == nullptr && t->key == key) t->dead = true;
    }
    _compact();
}

// A null key asks for a selector timer, otherwise the key decides. The two kinds never match each
// other, even on the same target.
Scheduler::Timer* Scheduler::_findTimer(SEL_Schedule selector, const std::string* key, Object* target) const {
    for (Timer* t : _timers) {
        if (t->dead || t->target != target) continue;
        if (key == nullptr ? (selector != nullptr && t->selector == selector)
                           : (t->selector == nullptr && t->key == *key)) {
            return t;
        }
    }
    return nullptr;
}

bool Scheduler::isScheduled(SEL_Schedule selector, Object* target) const {
    return _findTimer(selector, nullptr, target) != nullptr;
}

bool Scheduler::isScheduled(const std::string& key, Object* target) const {
    return _findTimer(nullptr, &key, target) != nullptr;
}

void Scheduler::unscheduleAllForTarget(Object* target) {
    for (UpdateEntry* u : _updates) {
        if (u->target == target) u->dead = true;
    }
    for (Timer* t : _timers) {
        if (t->target == target) t->dead = true;
    }
    // Outside a step this may drop the target's last reference, so a caller without one of its own
    // must not use the target afterwards.
    _compact();
}

void Scheduler::unscheduleAll() {
    for (UpdateEntry* u : _updates) {
        if (u->priority != kPrioritySystem) u->dead = true;
    }
    for (Timer* t : _timers) t->dead = true;
    _compact();
}

void Scheduler::pauseTarget(Object* target) {
    auto it = _targets.find(target);
    if (it != _targets.end()) it->second.paused = true;
}

void Scheduler::resumeTarget(Object* target) {
    auto it = _targets.find(target);
    if (it != _targets.end()) it->second.paused = false;
}

bool Scheduler::isTargetPaused(Object* target) const { return _isPaused(target); }

void Scheduler::update(float frameDt) {
    float dt = frameDt * _timeScale;
    ++_updating;
    // A nested update walks copies of its own.
    std::vector<UpdateEntry*> nestedUpdates;
    std::vector<Timer*> nestedTimers;
    // Only the outermost step uses the member buffers; a nested one would overwrite the list its
    // caller is still walking.
    std::vector<UpdateEntry*>& updates = _updating == 1 ? _updatesWalked : nestedUpdates;
    std::vector<Timer*>& timers = _updating == 1 ? _timersWalked : nestedTimers;
    {
        updates.assign(_updates.begin(), _updates.end());
        for (UpdateEntry* u : updates) {
            // Checked at the moment of the call, since an earlier update in this walk may have
            // unscheduled or paused this target. The entry itself stays valid because _compact
            // waits for the step to end.
            if (!u->dead && !_isPaused(u->target)) u->target->update(dt);
        }
    }
    {
        timers.assign(_timers.begin(), _timers.end());
        for (Timer* t : timers) {
            if (t->dead || _isPaused(t->target)) continue;
            t->elapsed += dt;
            t->sinceFiring += dt;
            double due = t->useDelay ? t->delay : t->interval;
            if (t->elapsed < due) continue;
            // Keeps the overshoot for the next firing. With interval 1 and a step of 3.5, 2.5 is
            // left over, and fmod cuts it to 0.5: the two further firings are dropped but the
            // phase is kept.
            t->elapsed -= due;
            if (t->interval > 0.0 && t->elapsed >= t->interval) {
                t->elapsed = std::fmod(t->elapsed, t->interval);
            }
            t->useDelay = false;
            ++t->fired;
            // `repeat` counts the firings after the first: with repeat 1, fired is 1 and then 2,
            // and 2 > 1 ends the timer.
            bool last = t->repeat != kRepeatForever && t->fired > t->repeat;
            if (last) t->dead = true;  // removed even when the callback reschedules it
            float since = static_cast<float>(t->sinceFiring);
            // Cleared before the call, with the value saved in `since`, so the next period is
            // measured from this firing.
            t->sinceFiring = 0.0;
            if (t->selector != nullptr) {
                (t->target->*(t->selector))(since);
            } else {
                Callback callback = t->callback;  // the timer may be replaced while it runs
                callback(since);
            }
        }
    }
    // Must come before _compact, which returns at once while the depth is above 0. After a nested
    // step it is still above 0, and the cleanup is left to the outermost one.
    --_updating;
    _compact();
}

void Scheduler::_compact() {
    if (_updating > 0) return;
    const auto deadUpdate = [](const UpdateEntry* u) { return u->dead; };
    const auto deadTimer = [](const Timer* t) { return t->dead; };
    if (std::none_of(_updates.begin(), _updates.end(), deadUpdate) &&
        std::none_of(_timers.begin(), _timers.end(), deadTimer)) {
        return;
    }
    // The list of targets to release takes the spare room and gives it back;
    // a release that compacts again finds no spare and makes its own.
    std::vector<Object*> toRelease = std::move(_spareReleases);
    _spareReleases.clear();
    toRelease.clear();
    size_t kept = 0;
    for (UpdateEntry* u : _updates) {
        if (u->dead) {
            toRelease.push_back(u->target);
            delete u;
        } else {
            // Moves the survivors forward in place, so priority and scheduling order are
            // unchanged.
            _updates[kept++] = u;
        }
    }
    _updates.resize(kept);
    kept = 0;
    for (Timer* t : _timers) {
        if (t->dead) {
            toRelease.push_back(t->target);
            t->callback = nullptr;  // lets go of what it holds now
            _spareTimers.push_back(t);
        } else {
            _timers[kept++] = t;
        }
    }
    _timers.resize(kept);
    for (Object* target : toRelease) {
        // A target appears once per dead entry, and its state goes with its last one. The pause
        // flag goes too, so a target scheduled anew later starts with the flag it is given then.
        auto state = _targets.find(target);
        if (state != _targets.end() && --state->second.entries == 0) _spareTargets.push_back(_targets.extract(state));
    }
    // Last: a released target's destructor may call back into the scheduler.
    for (Object* target : toRelease) target->release();
    toRelease.clear();
    // Keeps the larger buffer, as a compaction nested in the releases above may have stored one
    // already.
    if (toRelease.capacity() > _spareReleases.capacity()) _spareReleases = std::move(toRelease);
}

}  // namespace eng
