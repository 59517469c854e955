/*
 * Keeps one entry per running action and advances the live, unpaused ones on each update. Removal
 * has two phases: _kill marks an entry dead and stops its action, then _compact drops dead entries
 * and releases what they held. While _updating is above zero _compact does nothing, so a walk can
 * go on using its entry pointers even if callbacks remove actions. Entries and list buffers are
 * recycled.
 */
#include "engine/actions/EngActionManager.h"

#include "engine/actions/EngAction.h"
#include "engine/nodes/EngNode.h"

#include <algorithm>

namespace eng {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    for (Entry* e : _entries) e->dead = true;
    // Lets _compact run, which moves the dead entries to _spareEntries for the loop below to
    // delete. The actions are released without stop().
    _updating = 0;
    _compact();
    for (Entry* e : _spareEntries) delete e;
}

// A list that takes the spare room (a list taken within another's walk finds
// none and makes its own).
std::vector<ActionManager::Entry*> ActionManager::_takeList() {
    // The clear() after the move is needed because a moved-from vector has unspecified contents.
    std::vector<Entry*> list = std::move(_spareList);
    _spareList.clear();
    list.clear();
    return list;
}

void ActionManager::_giveBack(std::vector<Entry*>& list) {
    list.clear();
    if (list.capacity() > _spareList.capacity()) _spareList = std::move(list);
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (action == nullptr || target == nullptr) return;
    for (const Entry* e : _entries) {
        // A dead entry does not count, so an action already killed can be added again before
        // _compact has run.
        if (!e->dead && e->action == action) return;  // already running
    }
    action->retain();
    target->retain();
    Entry* entry = nullptr;
    if (_spareEntries.empty()) {
        entry = new Entry{action, target, paused, false};
    } else {
        entry = _spareEntries.back();
        _spareEntries.pop_back();
        *entry = Entry{action, target, paused, false};
    }
    _entries.push_back(entry);
    action->startWithTarget(target);
}

void ActionManager::_kill(Entry* entry) {
    if (entry->dead) return;
    // Set before stop(), so that a removal made from inside stop() finds the entry dead and does
    // not stop it twice.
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
            // Ends the walk at once, as stop() may have added an action and reallocated _entries.
            break;
        }
    }
    _compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    // stop() may start or stop others: the walk is over the entries as they
    // stood, and none of them is removed before it ends.
    std::vector<Entry*> snapshot = _takeList();
    snapshot.assign(_entries.begin(), _entries.end());
    ++_updating;
    for (Entry* e : snapshot) {
        if (e->target == target) _kill(e);
    }
    --_updating;
    _giveBack(snapshot);
    _compact();
}

void ActionManager::removeAllActions() {
    std::vector<Entry*> snapshot = _takeList();
    snapshot.assign(_entries.begin(), _entries.end());
    ++_updating;
    // Actions started by a stop() here are not in the snapshot and keep running.
    for (Entry* e : snapshot) _kill(e);
    --_updating;
    _giveBack(snapshot);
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
        // Marks existing entries only; an action added later takes the flag passed to addAction.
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
    std::vector<Entry*> nested;  // a nested update walks a copy of its own
    std::vector<Entry*>& snapshot = _updating == 1 ? _walked : nested;
    snapshot.assign(_entries.begin(), _entries.end());
    for (Entry* e : snapshot) {
        if (e->dead || e->paused) continue;
        e->action->step(dt);
        // The step may have removed its own action, hence the second look at dead.
        if (!e->dead && e->action->isDone()) _kill(e);
    }
    --_updating;
    _compact();
}

void ActionManager::_compact() {
    if (_updating > 0) return;
    if (std::none_of(_entries.begin(), _entries.end(), [](const Entry* e) { return e->dead; })) return;
    // The releases take the spare room and give it back; a release that
    // compacts again finds no spare and makes its own.
    std::vector<Object*> toRelease = std::move(_spareReleases);
    _spareReleases.clear();
    toRelease.clear();
    size_t kept = 0;
    for (Entry* e : _entries) {
        if (e->dead) {
            toRelease.push_back(e->action);
            toRelease.push_back(e->target);
            _spareEntries.push_back(e);
        } else {
            // Live entries slide forward in order: with A, dead B, C, C moves to index 1 and the
            // size becomes 2.
            _entries[kept++] = e;
        }
    }
    _entries.resize(kept);
    // Comes last because a release can run destructors that call back into the manager; by now
    // _entries is consistent, and toRelease has its own pointers even if a spare entry is reused.
    for (Object* o : toRelease) o->release();
    toRelease.clear();
    if (toRelease.capacity() > _spareReleases.capacity()) _spareReleases = std::move(toRelease);
}

}  // namespace eng
