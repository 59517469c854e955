#pragma once

// What the building and unit views share: the services they read through
// the registry (each null without the registry or the service), the test of
// a table's asset name, and the wiring of a view's layout timeline.

#include <string>

#include "core/QvSharedInstanceManager.h"
#include "engine/actions/EngAnimationManager.h"
#include "ui/loading/QvRetained.h"
#include "world/actions/QvGabageCollector.h"
#include "world/map/QvWorldRender.h"

class QvTiledMap;
class QvTable;

namespace qvview {

inline QvSharedInstanceManager* registry() {
    return QvSharedInstanceManager::isInstanciated() ? QvSharedInstanceManager::sharedInstance() : nullptr;
}
inline QvWorldRender* worldRender() {
    QvSharedInstanceManager* r = registry();
    return r != nullptr ? r->worldRender : nullptr;
}
inline QvTiledMap* tiledMap() {
    QvWorldRender* world = worldRender();
    return world != nullptr ? world->getTiledMap() : nullptr;
}
inline const QvTable* table() {
    QvSharedInstanceManager* r = registry();
    return r != nullptr ? r->table : nullptr;
}
// A file or sound a table names: not empty and not "None".
inline bool isAsset(const std::string& name) { return !name.empty() && name != "None"; }

// Hands a finished node to the registry's collector; nothing without one.
inline void trash(eng::Node* node) {
    QvSharedInstanceManager* r = registry();
    if (r != nullptr && r->gabageCollector != nullptr) {
        r->gabageCollector->trash(node);
    }
}

// The view keeps (retains) the new manager and becomes its delegate; the old
// one forgets the view.
inline void setAnimation(eng::AnimationManager*& slot, eng::AnimationManager* manager,
                         eng::AnimationManagerDelegate* view) {
    if (manager == slot) {
        return;
    }
    if (slot != nullptr) {
        slot->setDelegate(nullptr);
    }
    qvAssignRetained(slot, manager);
    if (slot != nullptr) {
        slot->setDelegate(view);
    }
}

// The timeline stops for good: no delegate, no root.
inline void detachAnimation(eng::AnimationManager* manager) {
    if (manager != nullptr) {
        manager->setDelegate(nullptr);
        manager->setRootNode(nullptr);
    }
}

}  // namespace qvview
