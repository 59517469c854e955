/*
 * Copies a unit's state into its view on every update: identity first, then the place on the map
 * and the drawing order that follows from it.
 */
#include "QvCharacterRender.h"

#include "QvSharedInstanceManager.h"
#include "QvTiledMap.h"
#include "QvWidgetHP.h"
#include "QvWorldRender.h"
#include "units/QvCharacter.h"

void QvCharacterRender::updateCharacter(float, const QvCharacter* character) {
    if (character == nullptr) {
        return;
    }
    ++_updates;
    _tid = character->getTID();
    _level = character->getTLevel();
    QvWorldRender* world =
        QvSharedInstanceManager::isInstanciated() ? QvSharedInstanceManager::sharedInstance()->worldRender : nullptr;
    QvTiledMap* map = world != nullptr ? world->getTiledMap() : nullptr;
    // Without a map, id and level are already fresh, while place and depth keep their last values.
    if (map == nullptr) {
        return;
    }
    setPosition(map->getModelCoordinateFromCharTile(character->getTilePos()));
    // Ground units lose 100 of depth per unit of y, so those lower on screen are drawn in front: y
    // = 300 gives 102400 - 30000 = 72400.
    _depth = character->getAirUnit() ? kBaseDepth
                                     : static_cast<int>(static_cast<float>(kBaseDepth) - getPositionY() * 100.0f);
    if (getParent() != nullptr && getZOrder() != _depth) {
        getParent()->reorderChild(this, _depth);
    }
}

QvWidgetHP* QvCharacterRender::getWidgetHP() const {
    return QvWidgetHP::getFrom(this, kWidgetHPTag);
}

void QvCharacterRender::setWidgetHP(QvWidgetHP* widget) {
    QvWidgetHP::putOn(this, widget, kWidgetHPTag);
}
