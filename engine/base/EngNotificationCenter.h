#pragma once

// Named notifications with an optional payload object.
//
// An observer is (target, callback, name). Posting a name calls every observer
// of that name synchronously, in the order they were added. Inside a delivery
// it is safe to post, add and remove observers: an observer removed during a
// delivery is not called again, not even by the delivery in progress; one added
// during a delivery is first called by the next post. The payload is retained
// for the time of the delivery. Targets are not retained: remove a target's
// observers before it dies.

#include "engine/base/EngObject.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {

class NotificationCenter {
public:
    using Callback = std::function<void(Object* payload)>;

    static NotificationCenter* get();

    // Adding the same (target, selector, name) twice is ignored.
    void addObserver(Object* target, SEL_CallFuncO selector, const std::string& name);
    // Function observers; `target` groups them for removal and may be null only
    // if the observer is never removed by target.
    void addObserver(Object* target, const std::string& name, Callback callback);

    // Removes every observer of `target` for `name`.
    void removeObserver(Object* target, const std::string& name);
    // Removes every observer of `target`; returns how many went.
    int removeAllObservers(Object* target);
    void removeEverything();

    void postNotification(const std::string& name, Object* payload = nullptr);
    // The same for a name given as a C string: no string is made for it.
    void postNotification(const char* name, Object* payload = nullptr);

    bool hasObserver(Object* target, const std::string& name) const;
    int getObserverCount() const;
    // The names observed now, sorted, each once.
    std::vector<std::string> getObservedNames() const;

private:
    struct Observer {
        Object* target;
        SEL_CallFuncO selector;
        Callback callback;
        std::string name;
        bool removed;
    };

    NotificationCenter() = default;
    ~NotificationCenter();
    void _compact();
    void _post(const char* name, size_t length, Object* payload);

    std::vector<Observer*> _observers;
    int _deliveryDepth = 0;
    std::vector<Observer*> _delivered;  // the outermost delivery's observers, its room kept
};

}  // namespace eng
