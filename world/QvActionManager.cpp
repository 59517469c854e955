/*
 * Builds an action when its id and repeat flag are first asked for, keeps it in a map and returns
 * the same pointer from then on. An unknown id gives null and is not stored.
 */
#include "QvActionManager.h"

#include "EngAction.h"

namespace {

eng::ActionInterval* buildAction(int id) {
    switch (id) {
        case QvActionManager::kActionPopIn:
            return eng::Sequence::createWithTwoActions(eng::ScaleTo::create(0.1f, 1.2f),
                                                       eng::ScaleTo::create(0.1f, 1.0f));
        default:
            return nullptr;
    }
}

}  // namespace

QvActionManager::~QvActionManager() {
    for (auto& entry : _actions) {
        entry.second->release();
    }
}

eng::Action* QvActionManager::getActionOriginal(int id, bool repeat) {
    const auto key = std::make_pair(id, repeat);
    const auto it = _actions.find(key);
    if (it != _actions.end()) {
        return it->second;
    }
    eng::ActionInterval* once = buildAction(id);
    if (once == nullptr) {
        return nullptr;
    }
    eng::Action* action = repeat ? static_cast<eng::Action*>(eng::RepeatForever::create(once)) : once;
    // The map's own reference, released in the destructor; without it the autoreleased action
    // would be freed while the map still pointed to it.
    action->retain();
    _actions.emplace(key, action);
    return action;
}
