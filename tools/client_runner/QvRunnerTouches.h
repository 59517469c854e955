#pragma once
// What a headless driver of the client does on screen: finds a layout member,
// taps a node's centre, puts a troop down on a character tile. Shared by the
// client runner and the client benchmarks.

#include <string>

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "engine/app/EngDirector.h"
#include "engine/nodes/EngNode.h"
#include "engine/nodes/EngTouch.h"
#include "logic/QvPosition.h"
#include "world/map/QvTiledMap.h"
#include "world/map/QvWorldRender.h"
#include "world/render/QvBuildingRender.h"

// The last visible node of that layout member name, in drawing order.
inline eng::Node* qvFindMember(eng::Node* node, const std::string& name) {
    if (node == nullptr || !node->isVisible()) {
        return nullptr;
    }
    eng::Node* found = node->getLayoutMemberName() == name ? node : nullptr;
    for (eng::Node* child : node->getChildren()) {
        if (eng::Node* inner = qvFindMember(child, name)) {
            found = inner;
        }
    }
    return found;
}

// A touch down and up at a screen point of the UI.
inline void qvTouchAt(const eng::Point& view) {
    eng::Director* director = eng::Director::get();
    director->getTouchDispatcher()->touchBegan(1, view.x, view.y);
    director->getTouchDispatcher()->touchEnded(1, view.x, view.y);
}

// A touch down and up at the centre of the node (of a building view: the
// building's centre).
inline void qvTapCentre(const eng::Node* node) {
    const eng::Size& size = node->getContentSize();
    const auto* building = dynamic_cast<const QvBuildingRender*>(node);
    qvTouchAt(eng::Director::get()->convertToUI(node->convertToWorldSpace(
        building != nullptr ? building->getCenterPosition() : eng::Point(size.width / 2, size.height / 2))));
}

// The screen point of a character tile of the battlefield; false without one.
inline bool qvCharTileView(QvTile tile, eng::Point& view) {
    QvSharedInstanceManager* r = QvSharedInstanceManager::sharedInstance();
    QvTiledMap* map = r->worldRender != nullptr ? r->worldRender->getTiledMap() : nullptr;
    if (map == nullptr || map->getTiledMap() == nullptr || r->gameData == nullptr) {
        return false;
    }
    view = eng::Director::get()->convertToUI(map->getWorldCoordinateFromCharTile(tile));
    return true;
}

// Selects the troop or spell type and taps the battlefield's touch layer at
// that screen point.
inline void qvDeployAt(int8_t type, const eng::Point& view) {
    QvSharedInstanceManager::sharedInstance()->gameData->setSelectTroop(0, type);
    qvTouchAt(view);
}
