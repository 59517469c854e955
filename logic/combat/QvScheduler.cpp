#include "logic/combat/QvScheduler.h"

#include <algorithm>
#include <limits>

#include "logic/combat/QvVelkLogic.h"

int32_t QvScheduler::toUnits(float seconds) {
    const float units = seconds * static_cast<float>(kUnitsPerSecond);
    if (!(units > 0.0f)) {
        return 0;  // negative or NaN: no time
    }
    if (units >= 2147483520.0f) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(units);
}

int QvScheduler::registerSchedule(QvIScheduleHandler* handler, float interval, bool repeat) {
    ++_idCounter;
    _push(Entry{_idCounter, handler, _currentTime + toUnits(interval), interval, repeat});
    return _idCounter;
}

bool QvScheduler::unregisterSchedule(int id) {
    if (id == _firingId && !_firingCancelled && !_clearedWhileFiring) {
        _firingCancelled = true;
        return true;
    }
    for (size_t i = 0; i < _entries.size(); ++i) {
        if (_entries[i].id == id) {
            if (i == 0 && _firingId >= 0) {
                continue;  // the root is the cancelled entry being fired
            }
            _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

void QvScheduler::clear() {
    _entries.clear();
    if (_firingId >= 0) {
        _clearedWhileFiring = true;
    }
}

// Insertion: append, then move up while the parent is strictly later.
void QvScheduler::_push(const Entry& e) {
    size_t hole = _entries.size();
    _entries.push_back(e);
    while (hole > 0) {
        const size_t parent = (hole - 1) / 2;
        if (_entries[parent].due <= e.due) {
            break;
        }
        _entries[hole] = _entries[parent];
        hole = parent;
    }
    _entries[hole] = e;
}

// Removal of the root: take the last entry out, walk a hole down from the root
// into the earlier child (the right one on a tie) while it has two children,
// then into a lone left child, and put the last entry back in by insertion
// from the hole.
void QvScheduler::_popRoot() {
    const Entry last = _entries.back();
    _entries.pop_back();
    const size_t n = _entries.size();
    if (n == 0) {
        return;
    }
    size_t hole = 0;
    for (;;) {
        const size_t left = 2 * hole + 1;
        const size_t right = left + 1;
        if (right < n) {
            const size_t child = _entries[left].due < _entries[right].due ? left : right;
            _entries[hole] = _entries[child];
            hole = child;
        } else {
            if (left < n) {
                _entries[hole] = _entries[left];
                hole = left;
            }
            break;
        }
    }
    while (hole > 0) {
        const size_t parent = (hole - 1) / 2;
        if (_entries[parent].due <= last.due) {
            break;
        }
        _entries[hole] = _entries[parent];
        hole = parent;
    }
    _entries[hole] = last;
}

void QvScheduler::update(float dt) {
    _currentTime += toUnits(dt);
    while (!_entries.empty() && _entries.front().due <= _currentTime) {
        Entry e = _entries.front();
        const float late = static_cast<float>(_currentTime - e.due) * 0.00001f;

        _firingId = e.id;
        _firingCancelled = false;
        _clearedWhileFiring = false;
        e.handler->_onTimer(late + e.interval, e.id);
        const bool cancelled = _firingCancelled;
        const bool cleared = _clearedWhileFiring;
        _firingId = -1;
        _firingCancelled = false;
        _clearedWhileFiring = false;

        if (cleared) {
            continue;  // the entry went with the rest
        }
        _popRoot();
        if (!e.repeat && !cancelled) {
            e.handler->_forget(e.id);  // fired for good; a cancel already took it
        }
        if (e.repeat && !cancelled) {
            const int32_t step = toUnits(e.interval);
            if (step > 0) {
                while (e.due <= _currentTime) {
                    e.due += step;
                }
            } else {
                // A zero interval would fire for good: it fires once per update.
                e.due = _currentTime + 1;
            }
            _push(e);
        }
    }
}

QvIScheduleHandler::~QvIScheduleHandler() {
    QvVelkLogic* logic = QvVelkLogic::peekInstance();
    QvScheduler* scheduler = logic ? logic->getScheduler() : nullptr;
    if (scheduler) {
        for (int32_t id : _scheduleIds) {
            scheduler->unregisterSchedule(id);
        }
    }
    _scheduleIds.clear();
}

int QvIScheduleHandler::registerSchedule(float interval, bool repeat) {
    QvScheduler* scheduler = QvVelkLogic::getInstance()->getScheduler();
    if (!scheduler) {
        return -1;
    }
    const int id = scheduler->registerSchedule(this, interval, repeat);
    _scheduleIds.push_back(id);
    return id;
}

void QvIScheduleHandler::_forget(int32_t id) {
    auto it = std::find(_scheduleIds.begin(), _scheduleIds.end(), id);
    if (it != _scheduleIds.end()) {
        _scheduleIds.erase(it);
    }
}

bool QvIScheduleHandler::unregisterSchedule(int& id) {
    QvScheduler* scheduler = QvVelkLogic::getInstance()->getScheduler();
    if (!scheduler || !scheduler->unregisterSchedule(id)) {
        return false;
    }
    _forget(id);
    id = -1;
    return true;
}
