#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class QvIScheduleHandler;

// Calls handlers back after a delay in logic time. The clock counts units of
// 1e-5 s and is never reset; entries live in a binary heap ordered by due time
// whose sift rules (ties included) are written out in QvScheduler.cpp, so the
// firing order of equally due entries is the same everywhere.
class QvScheduler {
public:
    static constexpr int64_t kUnitsPerSecond = 100000;

    QvScheduler() = default;
    virtual ~QvScheduler() = default;
    QvScheduler(const QvScheduler&) = delete;
    QvScheduler& operator=(const QvScheduler&) = delete;

    virtual float getMinInterval() const { return _minInterval; }
    virtual void setMinInterval(float v) { _minInterval = v; }

    // Returns the new entry's id (1, 2, ...).
    int registerSchedule(QvIScheduleHandler* handler, float interval, bool repeat);
    // Removes the first entry with this id in array order, moving the later
    // entries one place toward the front; false when there is none.
    bool unregisterSchedule(int id);
    // Removes every entry; the clock and the id counter stay.
    void clear();
    // Advances the clock by dt seconds and fires every entry that is due.
    void update(float dt);

    int64_t getCurrentTime() const { return _currentTime; }
    size_t size() const { return _entries.size(); }

    // Seconds to clock units: single-precision product truncated toward zero.
    static int32_t toUnits(float seconds);

private:
    struct Entry {
        int32_t id;
        QvIScheduleHandler* handler;
        int64_t due;
        float interval;
        bool repeat;
    };

    void _push(const Entry& e);
    void _popRoot();

    std::vector<Entry> _entries;
    int64_t _currentTime = 0;
    int32_t _idCounter = 0;
    float _minInterval = 0.1f;

    // The entry being fired stays at the root until its callback returns; an
    // unregister or clear from inside the callback is noted here instead of
    // removing whatever lies at the root then.
    int32_t _firingId = -1;
    bool _firingCancelled = false;
    bool _clearedWhileFiring = false;
};

// Base of everything that registers scheduler callbacks. Keeps the ids it has
// registered and unregisters them when it is destroyed.
class QvIScheduleHandler {
public:
    // Room for a few ids from the start: a unit that waits now and then
    // registers without allocating.
    QvIScheduleHandler() { _scheduleIds.reserve(4); }
    virtual ~QvIScheduleHandler();
    QvIScheduleHandler(const QvIScheduleHandler&) = delete;
    QvIScheduleHandler& operator=(const QvIScheduleHandler&) = delete;

    // elapsed: seconds since the entry was armed (its interval plus lateness).
    virtual void _onTimer(float elapsed, int id) = 0;

    // Returns the id, or -1 when the logic has no scheduler.
    int registerSchedule(float interval, bool repeat);
    // On success sets id to -1 and returns true; otherwise changes nothing.
    bool unregisterSchedule(int& id);

    // The ids of the entries still to fire: a one-shot entry leaves when it fires.
    const std::vector<int32_t>& getScheduleIds() const { return _scheduleIds; }

private:
    friend class QvScheduler;
    void _forget(int32_t id);

    std::vector<int32_t> _scheduleIds;
};
