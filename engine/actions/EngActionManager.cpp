#include "engine/actions/EngActionManager.h"

#include "engine/actions/EngAction.h"
#include "engine/nodes/EngNode.h"

#include <algorithm>

namespace eng {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    for (Entry* e : _entries) e->dead = true;
    _updating = 0;
    _compact();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (action == nullptr || target == nullptr) return;
    for (const Entry* e : _entries) {
        if (!e->dead && e->action == action) return;  // already running
    }
    action->retain();
    target->retain();
    _entries.push_back(new Entry{action, target, paused, false});
    action->startWithTarget(target);
}

void ActionManager::_kill(Entry* entry) {
    if (entry->dead) return;
    entry->dead = true;
    entry->action->stop();
}

void ActionManager::removeAction(Action* action) {
    for (Entry* e : _entries) {
        if (!e->dead && e->action == action) _kill(e);
    }
    _compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (Entry* e : _entries) {
        if (!e->dead && e->target == target && e->action->getTag() == tag) {
            _kill(e);
            break;
        }
    }
    _compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    std::vector<Entry*> snapshot = _entries;  // stop() may start or stop others
    for (Entry* e : snapshot) {
        if (e->target == target) _kill(e);
    }
    _compact();
}

void ActionManager::removeAllActions() {
    std::vector<Entry*> snapshot = _entries;
    for (Entry* e : snapshot) _kill(e);
    _compact();
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    for (const Entry* e : _entries) {
        if (!e->dead && e->target == target && e->action->getTag() == tag) return e->action;
    }
    return nullptr;
}

unsigned ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    return static_cast<unsigned>(std::count_if(_entries.begin(), _entries.end(),
                                               [&](const Entry* e) { return !e->dead && e->target == target; }));
}

void ActionManager::pauseTarget(Node* target) {
    for (Entry* e : _entries) {
        if (e->target == target) e->paused = true;
    }
}

void ActionManager::resumeTarget(Node* target) {
    for (Entry* e : _entries) {
        if (e->target == target) e->paused = false;
    }
}

bool ActionManager::isTargetPaused(Node* target) const {
    return std::any_of(_entries.begin(), _entries.end(),
                       [&](const Entry* e) { return !e->dead && e->target == target && e->paused; });
}

void ActionManager::update(float dt) {
    ++_updating;
    std::vector<Entry*> snapshot = _entries;
    for (Entry* e : snapshot) {
        if (e->dead || e->paused) continue;
        e->action->step(dt);
        if (!e->dead && e->action->isDone()) _kill(e);
    }
    --_updating;
    _compact();
}

void ActionManager::_compact() {
    if (_updating > 0) return;
    std::vector<Object*> toRelease;
    for (auto it = _entries.begin(); it != _entries.end();) {
        if ((*it)->dead) {
            toRelease.push_back((*it)->action);
            toRelease.push_back((*it)->target);
            delete *it;
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
    for (Object* o : toRelease) o->release();
}

}  // namespace eng
