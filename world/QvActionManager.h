#pragma once

// The cache of prebuilt engine actions, by action id. An action is built on
// first use and kept (retained) for the life of the manager; callers run a
// copy (clone()), never the kept action itself, since an action runs on one
// node at a time.
//
// Ids: 1, the pop-in of dialogs: a scale to 1.2 over 0.1 s, then back to 1.0
// over 0.1 s. With the repeat flag the kept action repeats for ever. Unknown
// ids give null.

#include <map>
#include <utility>

namespace eng {
class Action;
}

class QvActionManager {
public:
    static constexpr int kActionPopIn = 1;

    QvActionManager() = default;
    ~QvActionManager();
    QvActionManager(const QvActionManager&) = delete;
    QvActionManager& operator=(const QvActionManager&) = delete;

    eng::Action* getActionOriginal(int id, bool repeat);

private:
    std::map<std::pair<int, bool>, eng::Action*> _actions;  // retained
};
