#pragma once

// Runs actions: steps every running action once per main-loop step, as the
// first update of the scheduler. Actions step in the order they were started;
// one started during a step first steps in the next. A finished action is
// stopped and removed in the step it finishes. The manager retains each action
// and its target while the action runs. Actions of a paused target keep their
// place and do not count time.

#include "engine/base/EngObject.h"

#include <vector>

namespace eng {

class Action;
class Node;

class ActionManager : public Object {
public:
    ActionManager();
    ~ActionManager() override;

    // Starts the action on the target at once.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);  // the first with the tag
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, Node* target) const;
    unsigned numberOfRunningActionsInTarget(Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    // True when the target has actions and they are paused.
    bool isTargetPaused(Node* target) const;

    void update(float dt) override;

private:
    struct Entry {
        Action* action;
        Node* target;
        bool paused;
        bool dead;
    };

    void _kill(Entry* entry);
    void _compact();
    // The spare room for a list of entries, and its return.
    std::vector<Entry*> _takeList();
    void _giveBack(std::vector<Entry*>& list);

    std::vector<Entry*> _entries;
    int _updating = 0;
    std::vector<Entry*> _walked;        // what the outermost update walks, its room kept
    std::vector<Entry*> _spareEntries;  // removed entries, for the next actions
    std::vector<Entry*> _spareList;
    std::vector<Object*> _spareReleases;
};

}  // namespace eng
