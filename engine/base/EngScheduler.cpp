#include "engine/base/EngScheduler.h"

#include <cmath>

namespace eng {

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    for (UpdateEntry* u : _updates) u->dead = true;
    for (Timer* t : _timers) t->dead = true;
    _compact();
}

void Scheduler::_addTarget(Object* target, bool paused) {
    auto it = _targets.find(target);
    if (it == _targets.end()) {
        TargetState state;
        state.paused = paused;
        it = _targets.emplace(target, state).first;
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
    timer->useDelay = timer->delay > 0.0;
    timer->dead = false;
    _timers.push_back(timer);
    _addTarget(timer->target, paused);
}

void Scheduler::schedule(SEL_Schedule selector, Object* target, float interval, unsigned repeat, float delay,
                         bool paused) {
    if (target == nullptr || selector == nullptr) return;
    if (Timer* existing = _findTimer(selector, nullptr, target)) {
        existing->interval = interval < 0 ? 0.0 : interval;
        return;
    }
    auto* t = new Timer{
        target, selector, std::string(), nullptr, interval < 0 ? 0.0 : interval, delay < 0 ? 0.0 : delay, repeat, 0,
        0,      0,        false,         false};
    _addTimer(t, paused);
}

void Scheduler::schedule(SEL_Schedule selector, Object* target, float interval, bool paused) {
    schedule(selector, target, interval, kRepeatForever, 0.0f, paused);
}

void Scheduler::scheduleOnce(SEL_Schedule selector, Object* target, float delay) {
    schedule(selector, target, 0.0f, 0, delay, _isPaused(target));
}

void Scheduler::schedule(const std::string& key, Object* target, Callback callback, float interval, unsigned repeat,
                         float delay, bool paused) {
    if (target == nullptr || !callback) return;
    if (Timer* existing = _findTimer(nullptr, &key, target)) {
        existing->interval = interval < 0 ? 0.0 : interval;
        return;
    }
    auto* t = new Timer{target,
                        nullptr,
                        key,
                        std::move(callback),
                        interval < 0 ? 0.0 : interval,
                        delay < 0 ? 0.0 : delay,
                        repeat,
                        0,
                        0,
                        0,
                        false,
                        false};
    _addTimer(t, paused);
}

void Scheduler::scheduleOnce(const std::string& key, Object* target, Callback callback, float delay) {
    schedule(key, target, std::move(callback), 0.0f, 0, delay, _isPaused(target));
}

void Scheduler::unschedule(SEL_Schedule selector, Object* target) {
    for (Timer* t : _timers) {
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
    {
        std::vector<UpdateEntry*> updates = _updates;
        for (UpdateEntry* u : updates) {
            if (!u->dead && !_isPaused(u->target)) u->target->update(dt);
        }
    }
    {
        std::vector<Timer*> timers = _timers;
        for (Timer* t : timers) {
            if (t->dead || _isPaused(t->target)) continue;
            t->elapsed += dt;
            t->sinceFiring += dt;
            double due = t->useDelay ? t->delay : t->interval;
            if (t->elapsed < due) continue;
            t->elapsed -= due;
            if (t->interval > 0.0 && t->elapsed >= t->interval) {
                t->elapsed = std::fmod(t->elapsed, t->interval);
            }
            t->useDelay = false;
            ++t->fired;
            bool last = t->repeat != kRepeatForever && t->fired > t->repeat;
            if (last) t->dead = true;  // removed even when the callback reschedules it
            float since = static_cast<float>(t->sinceFiring);
            t->sinceFiring = 0.0;
            if (t->selector != nullptr) {
                (t->target->*(t->selector))(since);
            } else {
                Callback callback = t->callback;  // the timer may be replaced while it runs
                callback(since);
            }
        }
    }
    --_updating;
    _compact();
}

void Scheduler::_compact() {
    if (_updating > 0) return;
    std::vector<Object*> toRelease;
    for (auto it = _updates.begin(); it != _updates.end();) {
        if ((*it)->dead) {
            toRelease.push_back((*it)->target);
            delete *it;
            it = _updates.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _timers.begin(); it != _timers.end();) {
        if ((*it)->dead) {
            toRelease.push_back((*it)->target);
            delete *it;
            it = _timers.erase(it);
        } else {
            ++it;
        }
    }
    for (Object* target : toRelease) {
        auto state = _targets.find(target);
        if (state != _targets.end() && --state->second.entries == 0) _targets.erase(state);
    }
    // Last: a released target's destructor may call back into the scheduler.
    for (Object* target : toRelease) target->release();
}

}  // namespace eng
