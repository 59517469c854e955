/*
 * Delivers notifications from a list of heap-allocated observer records kept in the order they
 * were added. Removal only marks a record, and _compact() frees the marked ones once no delivery
 * is running, so pointers held by a delivery stay valid. Both forms of postNotification() end in
 * _post(), which first collects the matching records and then calls them. Nothing here is locked,
 * so calls must not overlap from several threads.
 */
#include "engine/base/EngNotificationCenter.h"

#include <algorithm>
#include <cstring>

namespace eng {

NotificationCenter* NotificationCenter::get() {
    static NotificationCenter center;
    return &center;
}

NotificationCenter::~NotificationCenter() {
    for (Observer* o : _observers) delete o;
}

void NotificationCenter::addObserver(Object* target, SEL_CallFuncO selector, const std::string& name) {
    if (target == nullptr || selector == nullptr) return;
    for (const Observer* o : _observers) {
        // Marked records don't count as duplicates, so an observer removed during a delivery can
        // be added again at once and gets a new place at the end.
        if (!o->removed && o->target == target && o->selector == selector && o->name == name) return;
    }
    _observers.push_back(new Observer{target, selector, nullptr, name, false});
}

void NotificationCenter::addObserver(Object* target, const std::string& name, Callback callback) {
    // Function observers are not checked for duplicates, as two std::function objects can't be
    // compared; adding one twice means two calls.
    if (!callback) return;
    _observers.push_back(new Observer{target, nullptr, std::move(callback), name, false});
}

void NotificationCenter::removeObserver(Object* target, const std::string& name) {
    for (Observer* o : _observers) {
        if (o->target == target && o->name == name) o->removed = true;
    }
    _compact();
}

int NotificationCenter::removeAllObservers(Object* target) {
    int count = 0;
    for (Observer* o : _observers) {
        // Records already marked but not yet freed are skipped, so the count covers only observers
        // that were still live.
        if (!o->removed && o->target == target) {
            o->removed = true;
            ++count;
        }
    }
    _compact();
    return count;
}

void NotificationCenter::removeEverything() {
    for (Observer* o : _observers) o->removed = true;
    _compact();
}

void NotificationCenter::postNotification(const std::string& name, Object* payload) {
    _post(name.data(), name.size(), payload);
}

void NotificationCenter::postNotification(const char* name, Object* payload) {
    _post(name, std::strlen(name), payload);
}

void NotificationCenter::_post(const char* name, size_t length, Object* payload) {
    // Without this reference an observer that releases the payload could leave the later ones with
    // a dead object.
    RefPtr<Object> hold(payload);
    // Observers are only deleted when no delivery runs, so the snapshot stays
    // valid. A delivery inside another collects into a list of its own.
    std::vector<Observer*> nested;
    // Only the outermost delivery may use the shared list. A nested one would otherwise overwrite
    // it while the outer loop is still walking it.
    std::vector<Observer*>& snapshot = _deliveryDepth == 0 ? _delivered : nested;
    snapshot.clear();
    for (Observer* o : _observers) {
        // Lengths are compared first, so memcmp stays within both names.
        if (!o->removed && o->name.size() == length && std::memcmp(o->name.data(), name, length) == 0) {
            snapshot.push_back(o);
        }
    }
    ++_deliveryDepth;
    for (Observer* o : snapshot) {
        // Tested just before each call, because an earlier observer in this delivery may have
        // removed this one.
        if (o->removed) continue;
        if (o->selector != nullptr) {
            (o->target->*(o->selector))(payload);
        } else {
            Callback callback = o->callback;  // the observer may be removed while it runs
            callback(payload);
        }
    }
    --_deliveryDepth;
    _compact();
}

bool NotificationCenter::hasObserver(Object* target, const std::string& name) const {
    return std::any_of(_observers.begin(), _observers.end(),
                       [&](const Observer* o) { return !o->removed && o->target == target && o->name == name; });
}

int NotificationCenter::getObserverCount() const {
    return static_cast<int>(
        std::count_if(_observers.begin(), _observers.end(), [](const Observer* o) { return !o->removed; }));
}

std::vector<std::string> NotificationCenter::getObservedNames() const {
    std::vector<std::string> names;
    for (const Observer* o : _observers) {
        if (!o->removed) names.push_back(o->name);
    }
    // unique() only merges neighbours, so equal names must first be sorted together.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

void NotificationCenter::_compact() {
    // A nested delivery also ends here, but the outer one still holds pointers to records; only
    // the outermost call gets past this.
    if (_deliveryDepth > 0) return;
    // The partition must be stable to keep the delivery order: a, b (removed), c becomes a, c, b.
    // It also leaves the removed pointers intact at the end, where the loop below deletes them.
    auto keep =
        std::stable_partition(_observers.begin(), _observers.end(), [](const Observer* o) { return !o->removed; });
    for (auto it = keep; it != _observers.end(); ++it) delete *it;
    _observers.erase(keep, _observers.end());
}

}  // namespace eng
