/*
 * Keeps a view's own copy of a building's tile, size and level and turns it into a position and a
 * draw order. Changes to the building, the buying flag or a move go through _place, which needs
 * the world view's tiled map and without it leaves position and depth as they were. A move shifts
 * only the view's tile until moveComplete reads the player state again or moveCancel restores the
 * start.
 */
#include "QvBuildingRender.h"

#include "QvSharedInstanceManager.h"
#include "QvTiledMap.h"
#include "QvWidgetHP.h"
#include "QvWorldRender.h"
#include "state/QvBuilding.h"
#include "state/QvGameData.h"

namespace {

QvWorldRender* worldRender() {
    return QvSharedInstanceManager::isInstanciated() ? QvSharedInstanceManager::sharedInstance()->worldRender
                                                     : nullptr;
}

}  // namespace

QvBuildingRender::~QvBuildingRender() = default;

int QvBuildingRender::setBuilding(const QvBuilding* building) {
    if (building == nullptr) {
        return _depth;
    }
    _bid = building->getBID();
    _btype = building->getType();
    _level = building->getLevel();
    _tile = building->getTilePos();
    _size = building->getTileSize();
    _place();
    // Only a settled wall is passed on to the world; one being bought or moved is left out.
    if (_btype == QvWorldRender::kWallType && !_buying && !_moving) {
        if (QvWorldRender* world = worldRender()) {
            world->updateWall(this, true);
        }
    }
    return _depth;
}

void QvBuildingRender::_place() {
    QvWorldRender* world = worldRender();
    QvTiledMap* map = world != nullptr ? world->getTiledMap() : nullptr;
    if (map == nullptr) {
        return;
    }
    setPosition(map->getBuildingImagePos(_tile, _size));
    const float lift = _size.height * map->getTileSize().height * 0.5f;
    // Height is measured at half the building's tile height above its position. The lower it is,
    // the greater the depth: a height of 3 gives kBaseDepth - 300, one of 2 gives kBaseDepth -
    // 200.
    _depth = static_cast<int>(static_cast<float>(kBaseDepth) - (getPositionY() + lift) * 100.0f);
    if (_buying || _moving) {
        _depth += kBaseDepth;
    }
    if (getParent() != nullptr) {
        getParent()->reorderChild(this, _depth);
    }
}

void QvBuildingRender::setBuying(bool buying) {
    _buying = buying;
    _place();
}

void QvBuildingRender::move(const eng::Point& delta) {
    // Only the first step of a move stores the start. From (5, 5), steps of (1, 0) and (0, 1) lead
    // to (6, 6), and moveCancel goes back to (5, 5).
    if (!_moving) {
        _moveStart = _tile;
        _moving = true;
    }
    _tile = _tile + delta;
    _place();
}

void QvBuildingRender::moveCancel() {
    if (_moving) {
        _tile = _moveStart;
        _moving = false;
        _place();
    }
}

void QvBuildingRender::moveComplete() {
    _moving = false;
    const QvGameData* gameData =
        QvSharedInstanceManager::isInstanciated() ? QvSharedInstanceManager::sharedInstance()->gameData : nullptr;
    // When the state has no such building, the view stays on the tile it was moved to.
    if (const QvBuilding* building = gameData != nullptr ? gameData->findBuildingConst(_bid) : nullptr) {
        _tile = building->getTilePos();
    }
    _place();
}

eng::Point QvBuildingRender::getCenterPosition() const {
    QvWorldRender* world = worldRender();
    QvTiledMap* map = world != nullptr ? world->getTiledMap() : nullptr;
    if (map == nullptr) {
        return eng::Point();
    }
    const eng::Size tile = map->getTileSize();
    return eng::Point(tile.width * 0.5f * _size.width, tile.height * 0.5f * _size.height);
}

void QvBuildingRender::setWall(bool left, bool up) {
    _wallLeft = left;
    _wallUp = up;
}

void QvBuildingRender::playSound(EBSound sound) {
    _log.push_back("sound " + std::to_string(static_cast<int>(sound)));
}

QvWidgetHP* QvBuildingRender::getWidgetHP() const {
    return QvWidgetHP::getFrom(this, kWidgetHPTag);
}

void QvBuildingRender::setWidgetHP(QvWidgetHP* widget) {
    QvWidgetHP::putOn(this, widget, kWidgetHPTag);
}
