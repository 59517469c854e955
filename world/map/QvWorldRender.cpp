/*
 * Shows a base as building and unit views on a tiled map and keeps them in step with the game
 * state. The constructor loads backgrounds, map layers and the occupancy grid, then registers
 * observers; initWorld fills the view from the game state, and clearWorld empties it for the next
 * one. After that, notifications about buildings and units are resolved to a view by id and acted
 * on there, while update drives unit views, effects and the collector each frame. Two id maps hold
 * one reference per view, so entering and leaving must go through the paired helpers. The grid
 * records which building holds a cell and is kept apart from the views: a building can be marked
 * without a view, or shown without being marked.
 */
#include "world/map/QvWorldRender.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "core/QvSharedInstanceManager.h"
#include "core/device/QvGameDataUtil.h"
#include "core/state/QvBuilding.h"
#include "core/state/QvBuildingMessages.h"
#include "core/state/QvFindEnemyInfo.h"
#include "core/state/QvGameData.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "engine/actions/EngAction.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/media/EngTMXTiledMap.h"
#include "engine/media/EngTexture.h"
#include "engine/nodes/EngSprite.h"
#include "logic/map/QvMapSystem.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"
#include "media/QvActionManager.h"
#include "ui/dialogs/QvSystemMessage.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvRetained.h"
#include "world/actions/QvActionPinchZoom.h"
#include "world/actions/QvGabageCollector.h"
#include "world/effects/QvEffectManager.h"
#include "world/map/QvTiledMap.h"
#include "world/map/QvWorldNotifications.h"
#include "world/render/QvBuildingRender.h"
#include "world/render/QvBuildingRenderInfo.h"
#include "world/render/QvCCBiLoader.h"
#include "world/render/QvCharacterRender.h"
#include "world/render/QvRenderUtil.h"
#include "world/widgets/QvWidgetHP.h"

namespace {

// The registry, without building one: the world view also outlives it.
QvSharedInstanceManager* registry() { return QvSharedInstanceManager::peekInstance(); }

// Null once the registry is gone, so callers have to check even late in shutdown.
QvGameData* gameData() {
    QvSharedInstanceManager* r = registry();
    return r != nullptr ? r->gameData : nullptr;
}

// The state's record of a building, as opposed to getBuilding, which gives its view. Either can
// exist without the other.
const QvBuilding* findBuilding(int16_t bid) {
    const QvGameData* data = gameData();
    return data != nullptr ? data->findBuildingConst(bid) : nullptr;
}

// A payload's id as a building or unit id; false for ids no view can have.
bool toID(int32_t id, int16_t& out) {
    // Payloads may carry 32-bit ids while the view maps are keyed by 16 bits. Without the check
    // 40000 would wrap to -25536 and could hit an unrelated view.
    if (id < INT16_MIN || id > INT16_MAX) {
        return false;
    }
    out = static_cast<int16_t>(id);
    return true;
}

eng::Point tileOffset(const eng::Point& tile, float dx, float dy) { return eng::Point(tile.x + dx, tile.y + dy); }

// The payload as a T about a building on show, with that building's view;
// null for a missing payload, another class or an id without a view.
template <class T>
T* aboutViewOf(const QvWorldRender* world, eng::Object* payload, QvBuildingRender*& view) {
    // The cast yields null for a null payload as well as for another class, so one test covers
    // both.
    auto* message = dynamic_cast<T*>(payload);
    int16_t bid = 0;
    view = message != nullptr && toID(message->getbid(), bid) ? world->getBuilding(bid) : nullptr;
    return view != nullptr ? message : nullptr;
}

}  // namespace

// The result of init is dropped here; calling init again returns it without loading anything
// twice.
QvWorldRender::QvWorldRender() { init(); }

// Does nothing if uninit was already called, because that clears the flag it tests.
QvWorldRender::~QvWorldRender() { uninit(); }

bool QvWorldRender::init() {
    if (_initialised) {
        // A repeated call only reports whether the grid got a size the first time.
        return _buildingRenderInfo->getSize() != eng::Size();
    }
    _initialised = true;
    eng::Layer::init();
    setAnchorPoint(eng::Point(0.0f, 0.0f));

    // Both backgrounds are loaded up front and stay hidden until setBackground or setSIGBackground
    // picks one. The extra reference taken here is dropped in uninit.
    qvAssignRetained(_background, QvCCBiLoader::loadLayer(kBackgroundFile));
    qvAssignRetained(_singlePlayBackground, QvCCBiLoader::loadLayer(kSinglePlayBackgroundFile));
    if (_background != nullptr) {
        _background->setVisible(false);
        addChild(_background, kTagBackground, kTagBackground);
    }
    if (_singlePlayBackground != nullptr) {
        _singlePlayBackground->setVisible(false);
        addChild(_singlePlayBackground, kTagSinglePlayBackground, kTagSinglePlayBackground);
    }

    _tiledMap = new QvTiledMap();
    _tiledMap->init();
    if (eng::Node* mapNode = _tiledMap->getTiledMap()) {
        // The background's child with tag 0 marks where the tiled map sits. Without that child the
        // map keeps the position it was created with.
        eng::Node* anchor = _background != nullptr ? _background->getChildByTag(0) : nullptr;
        if (anchor != nullptr) {
            mapNode->setPosition(anchor->getPosition());
        }
        addChild(mapNode, kTagTiledMap, kTagTiledMap);

        // The sheet's frames are registered before the batch node that draws from its texture.
        // Base tiles and territory use different textures, so each has a batch node of its own.
        eng::SpriteFrameCache::get()->addSpriteFramesWithFile(kBaseTileSheet);
        if (eng::SpriteBatchNode* baseTiles = eng::SpriteBatchNode::create(kBaseTileTexture, kBatchCapacity)) {
            mapNode->addChild(baseTiles, kLayerBaseTile, kLayerBaseTile);
        }
        eng::SpriteFrameCache::get()->addSpriteFramesWithFile(kTerritorySheet);
        if (eng::SpriteBatchNode* territory = eng::SpriteBatchNode::create(kTerritoryTexture, kBatchCapacity)) {
            mapNode->addChild(territory, kLayerTerritory, kLayerTerritory);
            _tiledMap->setTerritoryNode(territory);
        }
        // The enum value serves as z order and as tag, so reordering the enum changes what is
        // drawn on top, and getLayer finds these layers by the same value.
        for (ETiledMapLayer tag : {kLayerSpell, kLayerArea, kLayerObject, kLayerDebug}) {
            mapNode->addChild(eng::Layer::create(), tag, tag);
        }
        // Has to follow the loop: getLayer searches the map's children and would return null
        // before the area layer is added.
        _tiledMap->setAreaNode(getLayer(kLayerArea));
    }

    _buildingRenderInfo = new QvBuildingRenderInfo();
    // The grid takes its dimensions from the map, so the map must be initialised first. Observers
    // are added even if sizing failed, which keeps uninit symmetrical.
    const bool sized = _buildingRenderInfo->init(_tiledMap->getMapSize());
    _addObservers();
    return sized;
}

// Undoes init in an order that matters: clearWorld still uses the map and the grid, so both are
// deleted after it. The registry may already be gone at this point, hence the check before the map
// system is told.
void QvWorldRender::uninit() {
    if (!_initialised) {
        return;
    }
    clearWorld();
    _removeObservers();
    // The node is reached through _tiledMap, so it is detached before that object is deleted.
    if (eng::Node* mapNode = getTiledMapLayer()) {
        mapNode->removeFromParentAndCleanup(true);
    }
    delete _tiledMap;
    _tiledMap = nullptr;
    delete _buildingRenderInfo;
    _buildingRenderInfo = nullptr;
    for (eng::Layer** background : {&_background, &_singlePlayBackground}) {
        if (*background != nullptr) {
            (*background)->removeFromParentAndCleanup(true);
        }
        qvAssignRetained(*background, nullptr);
    }
    if (QvSharedInstanceManager* r = registry(); r != nullptr && r->mapSystem != nullptr) {
        r->mapSystem->uninit();
    }
    // Lets init build everything anew and makes a second uninit harmless.
    _initialised = false;
}

void QvWorldRender::_addObservers() {
    using Handler = void (QvWorldRender::*)(eng::Object*);
    // The names must match qvworld::kObserved, which _removeObservers walks. A name present only
    // here would stay registered after this object is destroyed.
    const std::pair<const char*, Handler> observers[] = {
        {qvworld::kOnChangeBuilding, &QvWorldRender::_onChangeBuilding},
        {qvworld::kOnRemoveBuilding, &QvWorldRender::removeBuilding},
        {qvworld::kOnChangeBuildingHP, &QvWorldRender::_onChangeBuildingHP},
        {qvworld::kOnChangeCharHP, &QvWorldRender::_onChangeCharHP},
        {qvworld::kOnTargetedEffectFinish, &QvWorldRender::_onTargetedEffectFinish},
        {qvworld::kOnClickBuildingCancel, &QvWorldRender::_onClickBuildingCancel},
        {qvworld::kOnClickBuildingUpgrade, &QvWorldRender::_onClickBuildingUpgrade},
        {qvworld::kOnArmyLevelHasChanged, &QvWorldRender::_onArmyLevelHasChanged},
        {qvworld::kOnObstacleRemoveGainGem, &QvWorldRender::_onObstacleRemoveGainGem},
        {qvworld::kOnChangeEgoClanMark, &QvWorldRender::_onChangeEgoClanMark},
    };
    for (const auto& [name, handler] : observers) {
        // The callback holds a plain pointer to this object, so it must be unregistered before
        // destruction. The handler is copied into the lambda because the loop variable ends with
        // each pass.
        eng::NotificationCenter::get()->addObserver(this, name,
                                                    [this, handler = handler](eng::Object* p) { (this->*handler)(p); });
    }
}

void QvWorldRender::_removeObservers() {
    for (const char* name : qvworld::kObserved) {
        eng::NotificationCenter::get()->removeObserver(this, name);
    }
}

// Worlds

eng::Size QvWorldRender::_footprint(const QvBuilding* building) const {
    return building != nullptr ? building->getTileSize() : eng::Size();
}

// Puts a view into the id map and the object layer. A view already held under the same id is
// dropped first, so an id never has two. The reference taken here is given back in _leaveBuilding
// or clearWorld. Without an object layer the view is still kept, just not drawn.
void QvWorldRender::_enterBuilding(QvBuildingRender* view) {
    const int16_t bid = view->getBID();
    if (_buildings.count(bid) != 0) {
        _leaveBuilding(bid, true);
    }
    view->retain();
    _buildings[bid] = view;
    if (eng::Layer* objects = getLayer(kLayerObject)) {
        objects->addChild(view, view->getDepth());
    }
}

void QvWorldRender::_leaveBuilding(int16_t bid, bool cleanup) {
    auto it = _buildings.find(bid);
    if (it == _buildings.end()) {
        return;
    }
    // The pointer is copied out because erasing invalidates the iterator. The map entry goes
    // first, so no lookup made while the view is being detached can find it; the release comes
    // last because it may destroy the view.
    QvBuildingRender* view = it->second;
    _buildings.erase(it);
    view->removeFromParentAndCleanup(cleanup);
    view->release();
}

// Fills the grid and creates the views from the game state. It doesn't clear what is there, so
// clearWorld belongs before loading another base.
void QvWorldRender::initWorld(GameMode mode, std::vector<int16_t>* overlaps) {
    _gameMode = mode;
    _tiledMap->loadTemplateTile(getLayer(kLayerObject));
    const QvGameData* data = gameData();
    if (data == nullptr) {
        return;
    }
    for (const auto& [bid, building] : data->getBuildingMapConst()) {
        const eng::Point tile = building->getTilePos();
        const eng::Size size = _footprint(building);
        // With an overlaps list, a building whose cells are already taken is reported instead of
        // marked, so the earlier holder keeps them. Obstacles are marked regardless, and a null
        // list marks everything.
        if (overlaps == nullptr || isObstacleType(building->getType()) ||
            !_buildingRenderInfo->checkOverlap(bid, tile, size)) {
            _buildingRenderInfo->setBuildingAt(bid, tile, size);
        } else {
            overlaps->push_back(bid);
        }
        // An overlapping building still gets its view; only its grid marks are left out.
        if (QvBuildingRender* view = QvCCBiLoader::loadBuilding(building)) {
            _enterBuilding(view);
        }
    }
}

// Empties the map, grid, views and effects but keeps the layers and observers, so initWorld can
// follow. The last step also ends a camera shake or intro zoom running on this node.
void QvWorldRender::clearWorld() {
    _tiledMap->clear();
    _buildingRenderInfo->clear();
    for (auto& [bid, view] : _buildings) {
        view->removeFromParentAndCleanup(true);
        view->release();
    }
    _buildings.clear();
    for (auto& [tid, view] : _characters) {
        view->removeFromParentAndCleanup(true);
        view->release();
    }
    _characters.clear();
    if (QvSharedInstanceManager* r = registry(); r != nullptr && r->effectManager != nullptr) {
        r->effectManager->clear();
    }
    stopAllActions();
}

// Units move first, then effects, and the collector runs last with the effect pool of the same
// frame, or with null if there is no effect manager.
void QvWorldRender::update(float dt) {
    _updateCharacters(dt);
    QvSharedInstanceManager* r = registry();
    if (r != nullptr && r->effectManager != nullptr) {
        r->effectManager->update(dt);
    }
    if (r != nullptr && r->gabageCollector != nullptr) {
        r->gabageCollector->update(r->effectManager != nullptr ? &r->effectManager->getEffectPool() : nullptr);
    }
}

// Walks the manager's units rather than the views. A unit without a view is skipped, since
// creating one is left to updateCharacter.
void QvWorldRender::_updateCharacters(float dt) {
    QvSharedInstanceManager* r = registry();
    if (r == nullptr || r->characterManager == nullptr) {
        return;
    }
    for (const auto* units : {&r->characterManager->getCharacters(), &r->characterManager->getExtraCharacters()}) {
        for (const auto& [tid, character] : *units) {
            if (QvCharacterRender* view = getCharacter(tid)) {
                view->updateCharacter(dt, character.get());
            }
        }
    }
}

// Backgrounds and layers

void QvWorldRender::setBackground() {
    if (_background != nullptr) _background->setVisible(true);
    if (_singlePlayBackground != nullptr) _singlePlayBackground->setVisible(false);
}

// Switches only for the three single-player search modes. In any other mode the current background
// stays as it is.
void QvWorldRender::setSIGBackground() {
    QvGameData* data = gameData();
    if (data == nullptr) {
        return;
    }
    const QvFindEnemyInfo::eFindEnemyMode mode = data->getFindEnemyInfo()->getFindEnemyMode();
    if (mode == QvFindEnemyInfo::eFindEnemyMode_Tutorial2 || mode == QvFindEnemyInfo::eFindEnemyMode_Tutorial5 ||
        mode == QvFindEnemyInfo::eFindEnemyMode_SinglePlay) {
        if (_background != nullptr) _background->setVisible(false);
        if (_singlePlayBackground != nullptr) _singlePlayBackground->setVisible(true);
    }
}

// The world is as large as the normal background, even while the single-player one is shown. Empty
// when that background failed to load.
eng::Size QvWorldRender::getWorldSize() const {
    return _background != nullptr ? _background->getContentSize() : eng::Size();
}

eng::Node* QvWorldRender::getTiledMapLayer() const { return _tiledMap != nullptr ? _tiledMap->getTiledMap() : nullptr; }

// Null when there is no map or the layer is absent, so callers test the result before adding
// children.
eng::Layer* QvWorldRender::getLayer(ETiledMapLayer tag) const {
    eng::Node* mapNode = getTiledMapLayer();
    if (mapNode == nullptr) {
        return nullptr;
    }
    // The map's own tile layers carry small tags too; they are no engine layers.
    for (eng::Node* child : mapNode->getChildren()) {
        if (child->getTag() == tag) {
            if (auto* layer = dynamic_cast<eng::Layer*>(child)) {
                return layer;
            }
        }
    }
    return nullptr;
}

// Buildings

QvBuildingRender* QvWorldRender::getBuilding(int16_t bid) const {
    auto it = _buildings.find(bid);
    return it != _buildings.end() ? it->second : nullptr;
}

// Steps through the views of one type: pass null first, then the view returned last. With two
// matching views the third call returns null. The given view must still be on show; if it has
// left, the walk never gets past it and returns null.
QvBuildingRender* QvWorldRender::getNextBuilding(const QvBuildingRender* after, int16_t btype) const {
    bool passed = after == nullptr;
    for (const auto& [bid, view] : _buildings) {
        if (!passed) {
            passed = view == after;
        } else if (view != nullptr && view->getType() == btype) {
            return view;
        }
    }
    return nullptr;
}

QvBuildingRender* QvWorldRender::getSelectedBuilding() const {
    for (const auto& [bid, view] : _buildings) {
        if (view->isSelected()) {
            return view;
        }
    }
    return nullptr;
}

void QvWorldRender::selectBuilding(int16_t bid) {
    QvBuildingRender* view = getBuilding(bid);
    if (view != nullptr && !view->isSelected()) {
        view->select();
        view->updateState();
    }
}

void QvWorldRender::unselectBuilding(int16_t bid) {
    QvBuildingRender* view = getBuilding(bid);
    if (view != nullptr && view->isSelected()) {
        view->unselect();
        view->updateState();
    }
}

// Operation is the inverse of battle: buildings stop operating when a battle starts and resume
// when it ends.
void QvWorldRender::setOnBattle(bool onBattle) {
    for (const auto& [bid, view] : _buildings) {
        view->setOperation(!onBattle);
    }
}

// Shows a building that is not yet bought. The grid is left alone until onBuyComplete, so a
// placement being tried out occupies no cells.
QvBuildingRender* QvWorldRender::onBuyStart(const QvBuilding* building) {
    QvBuildingRender* view = QvCCBiLoader::loadBuilding(building);
    if (view != nullptr) {
        _enterBuilding(view);
    }
    return view;
}

// Nothing to unmark, because onBuyStart never marked the cells.
void QvWorldRender::onBuyCancel(int16_t bid) { _leaveBuilding(bid, false); }

void QvWorldRender::onBuyComplete(int16_t bid) {
    QvBuildingRender* view = getBuilding(bid);
    if (view == nullptr) {
        return;
    }
    view->setBuying(false);
    // Position and size come from the game state, so the state must already hold the bought
    // building. Otherwise the grid stays unmarked although the view is finished.
    if (const QvBuilding* building = findBuilding(bid)) {
        _buildingRenderInfo->setBuildingAt(bid, building->getTilePos(), _footprint(building));
    }
    view->updateState();
    view->onEnterWorld();
    _tiledMap->renderTerritory(true, 1.0f);
}

// A zero delta is ignored, so the view isn't put through a move for it.
void QvWorldRender::onMove(int16_t bid, const eng::Point& delta) {
    QvBuildingRender* view = getBuilding(bid);
    if (view != nullptr && delta != eng::Point()) {
        view->move(delta);
    }
}

void QvWorldRender::onMoveCancel(int16_t bid) {
    if (QvBuildingRender* view = getBuilding(bid)) {
        view->moveCancel();
    }
}

void QvWorldRender::onMoveComplete(int16_t bid, const eng::Point& oldTile, bool renderTerritory) {
    // The grid follows the building even when it has no view.
    const QvBuilding* building = findBuilding(bid);
    if (building != nullptr && building->getBuildingTable() != nullptr) {
        const eng::Size size = _footprint(building);
        // A building reported as overlapping when the base was built was never marked.
        if (!building->getConflict()) {
            _buildingRenderInfo->unsetBuildingAt(oldTile, size);
        }
        // Marking comes after clearing because old and new areas may share cells. A 3x3 building
        // moved by one column shares 6 of its 9 cells; in the reverse order those would end up
        // free.
        _buildingRenderInfo->setBuildingAt(bid, building->getTilePos(), size);
        if (building->getType() == kWallType) {
            // Walls beside the old place may have been joined to this one. They are refreshed
            // after the grid changed, so they no longer find it there.
            updateNeighbourWall(oldTile);
        }
    }
    if (renderTerritory) {
        _tiledMap->renderTerritory(true, 1.0f);
    }
    QvBuildingRender* view = getBuilding(bid);
    // The sound and effect belong to a view that was really being moved; a position change without
    // a drag only updates the grid.
    if (view != nullptr && view->getMoving()) {
        view->moveComplete();
        view->playSound(QvBuildingRender::kSoundPlace);
        view->playPlaceEffect();
    }
}

// The cancel effect is played while the view is still in the scene. The cells come from the view,
// so unmarking works even if the game state has already dropped the building. Pass false for
// unmark when the building stays and only its view is replaced.
void QvWorldRender::_removeBuilding(int16_t bid, bool unmark) {
    QvBuildingRender* view = getBuilding(bid);
    if (view == nullptr) {
        return;
    }
    if (isObstacleType(view->getType())) {
        view->playCancelEffect();
    }
    if (unmark) {
        _buildingRenderInfo->unsetBuildingAt(view->getTilePos(), view->getSize());
    }
    _leaveBuilding(bid, false);
}

void QvWorldRender::removeBuilding(eng::Object* payload) {
    QvBuildingRender* view = nullptr;
    if (aboutViewOf<MSG_onRemove_Building>(this, payload, view) == nullptr) {
        return;
    }
    // The id is passed by value, since the view may be destroyed inside the call and must not be
    // used afterwards.
    _removeBuilding(view->getBID(), true);
    if (QvSharedInstanceManager* r = registry(); r != nullptr && r->mapSystem != nullptr) {
        // Runs after the cells were freed, once the removal is complete.
        r->mapSystem->updateMapInfo();
    }
}

// Walls

void QvWorldRender::updateWall(QvBuildingRender* view, bool neighbours) {
    // A wall draws its joints towards lower x and lower y only. One at (5,7) looks at (4,7) and
    // (5,6), and the walls at (6,7) and (5,8) draw their own joints towards it.
    if (view == nullptr) {
        return;
    }
    const eng::Point tile = view->getTilePos();
    auto joinsWallAt = [this, view](const eng::Point& cell) {
        const int16_t held = _buildingRenderInfo->getBuildingAt(cell);
        // The cell must lie on the map and be held by another building that is a wall. The
        // comparison with the view's own id keeps a wall from joining itself while the grid still
        // holds its earlier mark.
        return _buildingRenderInfo->isInsideOfMap(cell) && held != QvBuildingRenderInfo::kFree &&
               held != view->getBID() && QvGameDataUtil::getBuildingType(held) == kWallType;
    };
    view->setWall(joinsWallAt(tileOffset(tile, -1.0f, 0.0f)), joinsWallAt(tileOffset(tile, 0.0f, -1.0f)));
    if (neighbours) {
        updateNeighbourWall(tile);
    }
}

// Refreshes the two walls whose joints depend on this tile: for (5,7) those at (6,7) and (5,8),
// the mirror of the cells updateWall looks at.
void QvWorldRender::updateNeighbourWall(const eng::Point& tile) {
    for (const eng::Point& cell : {tileOffset(tile, 1.0f, 0.0f), tileOffset(tile, 0.0f, 1.0f)}) {
        const int16_t held = _buildingRenderInfo->getBuildingAt(cell);
        if (!_buildingRenderInfo->isInsideOfMap(cell) || held == QvBuildingRenderInfo::kFree ||
            QvGameDataUtil::getBuildingType(held) != kWallType) {
            continue;
        }
        if (QvBuildingRender* wall = getBuilding(held)) {
            // False stops the refresh here; with true it would run on along the whole row of
            // walls.
            updateWall(wall, false);
        }
    }
}

// Units and projectiles

QvCharacterRender* QvWorldRender::updateCharacter(const QvCharacter* character) {
    // Refreshes the unit's view, or creates it on first sight. Null means there is no unit or its
    // view could not be loaded.
    if (character == nullptr) {
        return nullptr;
    }
    if (QvCharacterRender* view = getCharacter(character->getTID())) {
        // Zero elapsed time applies the unit's current state without advancing the view.
        view->updateCharacter(0.0f, character);
        return view;
    }
    QvCharacterRender* view = QvCCBiLoader::loadCharacter(character);
    if (view == nullptr) {
        return nullptr;
    }
    // This reference belongs to _characters and is given back in removeCharacter or clearWorld.
    view->retain();
    _characters[character->getTID()] = view;
    if (eng::Layer* objects = getLayer(kLayerObject)) {
        objects->addChild(view, view->getDepth());
    }
    return view;
}

QvCharacterRender* QvWorldRender::getCharacter(int16_t tid) const {
    auto it = _characters.find(tid);
    return it != _characters.end() ? it->second : nullptr;
}

void QvWorldRender::removeCharacter(int16_t tid) {
    auto it = _characters.find(tid);
    if (it == _characters.end()) {
        return;
    }
    QvCharacterRender* view = it->second;
    _characters.erase(it);
    view->removeFromParentAndCleanup(true);
    view->release();
}

void QvWorldRender::addProjectile(eng::Node* projectile, eng::Node* from, const eng::Point& point) {
    eng::Layer* objects = getLayer(kLayerObject);
    if (projectile == nullptr || from == nullptr || objects == nullptr) {
        return;
    }
    // The point is given in the coordinates of the firing node. Going through world space turns it
    // into those of the object layer, where the projectile will live.
    projectile->setPosition(objects->convertToNodeSpace(from->convertToWorldSpace(point)));
    objects->addChild(projectile, kProjectileZ, kProjectileTag);
}

// Camera

bool QvWorldRender::getBuildingsWorldCenter(eng::Point& out) const {
    // Gives the middle of the box around the building centres, not their average: centres at x 0,
    // 10 and 100 give 50. Obstacles don't count. With no building it returns false and leaves out
    // untouched. The result is in world space, so it depends on the layer's current position and
    // scale.
    bool any = false;
    eng::Point low, high;
    for (const auto& [bid, view] : _buildings) {
        if (isObstacleType(view->getType())) {
            continue;
        }
        const eng::Point centre = view->convertToWorldSpace(view->getCenterPosition());
        if (!any) {
            low = high = centre;
            any = true;
            continue;
        }
        low = eng::Point(std::min(low.x, centre.x), std::min(low.y, centre.y));
        high = eng::Point(std::max(high.x, centre.x), std::max(high.y, centre.y));
    }
    if (any) {
        out = low + (high - low) * 0.5f;
    }
    return any;
}

void QvWorldRender::shakeCamera() {
    ++_shakeCount;
    QvSharedInstanceManager* r = QvSharedInstanceManager::sharedInstance();
    if (r != nullptr && r->actionManager != nullptr) {
        if (eng::Action* shake = r->actionManager->createShakeOnMortar()) {
            // A shake still running under the same tag is stopped first, so quick hits restart the
            // shake instead of adding up.
            stopActionByTag(shake->getTag());
            runAction(shake);
        }
    }
}

void QvWorldRender::doIntroCameraEffect() {
    // Position and scale are reset first, so the centre is measured from a known state and not
    // from the last camera setting.
    setPosition(eng::Point());
    setScale(1.0f);
    eng::Point centre;
    if (!getBuildingsWorldCenter(centre)) {
        return;
    }
    // The same centre in the layer's own coordinates, which stays valid when the layer is moved
    // and scaled below.
    const eng::Point pivot = convertToNodeSpace(centre);
    const eng::Size win = eng::Director::get()->getWinSize();
    const eng::Point winCentre(win.width * 0.5f, win.height * 0.5f);
    // Brings the buildings' centre to the middle of the window. With a window centre of (500,300)
    // and buildings at (700,200), the layer moves by (-200,100).
    setPosition(getPosition() + winCentre - centre);
    const stGlobalTable* global = QvTableUtil::getGlobal();
    if (global == nullptr) {
        return;  // no zoom to go to
    }
    const float uiScale = QvUIManager::getUIScale();
    // Starts from zoom_init and then runs to zoom_default, fast at first and slowing towards the
    // end. Both are multiplied by the UI scale: a default of 0.5 at scale 2 ends at 1.0.
    QvRenderUtil::doPinchZoom(1.0f, getScale(), global->zoom_init * uiScale, winCentre, getWorldSize(), win, this);
    runAction(eng::EaseOut::create(QvActionPinchZoom::create(global->time_zoom_init_in, global->zoom_default * uiScale,
                                                             pivot, win, getWorldSize(), true),
                                   2.0f));
}

// Observers

void QvWorldRender::_onChangeBuilding(eng::Object* payload) {
    QvBuildingRender* view = nullptr;
    if (aboutViewOf<MSG_onChange_Building>(this, payload, view) == nullptr) {
        return;
    }
    // Copied now because the view may be gone after _removeBuilding below.
    const int16_t bid = view->getBID();
    const QvBuilding* building = findBuilding(bid);
    if (building == nullptr) {
        return;
    }
    // At an unchanged level a refresh is enough. A new level needs a newly loaded view.
    if (building->getLevel() == view->getLevel()) {
        view->updateState();
        return;
    }
    // The building still stands on its cells, so the grid marks are kept.
    _removeBuilding(bid, false);
    if (QvBuildingRender* upgraded = QvCCBiLoader::loadBuilding(building)) {
        _enterBuilding(upgraded);
        upgraded->playCompletionEffect();
    }
}

void QvWorldRender::_onChangeBuildingHP(eng::Object* payload) {
    QvBuildingRender* view = nullptr;
    if (aboutViewOf<MSG_onChange_Building_HP>(this, payload, view) != nullptr && view->getWidgetHP() != nullptr) {
        view->getWidgetHP()->onChangedHP();
    }
}

void QvWorldRender::_onChangeCharHP(eng::Object* payload) {
    auto* message = dynamic_cast<MSG_onChange_Char_HP*>(payload);
    int16_t tid = 0;
    // Units have their own id map, so this looks the view up itself instead of using aboutViewOf,
    // which searches buildings.
    QvCharacterRender* view = message != nullptr && toID(message->gettid(), tid) ? getCharacter(tid) : nullptr;
    if (QvWidgetHP* widget = view != nullptr ? view->getWidgetHP() : nullptr) {
        widget->onChangedHP();
    }
}

void QvWorldRender::_onTargetedEffectFinish(eng::Object* payload) {
    QvBuildingRender* view = nullptr;
    if (aboutViewOf<MSG_onTargetedEffectFinish>(this, payload, view) != nullptr) {
        view->onTargetedEffectFinish();
    }
}

void QvWorldRender::_onClickBuildingCancel(eng::Object* payload) {
    QvBuildingRender* view = nullptr;
    if (aboutViewOf<MSG_onClickBuildingCancel>(this, payload, view) != nullptr) {
        view->playCancelEffect();
    }
}

void QvWorldRender::_onClickBuildingUpgrade(eng::Object* payload) {
    QvBuildingRender* view = nullptr;
    auto* message = aboutViewOf<MSG_onClickBuildingUpgrade>(this, payload, view);
    if (message != nullptr && !message->getusegem()) {
        view->playWorkingEffect();
    }
}

void QvWorldRender::_onArmyLevelHasChanged(eng::Object*) {
    QvSharedInstanceManager* r = registry();
    if (r == nullptr || r->characterManager == nullptr) {
        return;
    }
    // Collected first, because replacing a view changes _characters and would upset the loop over
    // it.
    std::vector<QvCharacter*> changed;
    for (const auto& [tid, view] : _characters) {
        QvCharacter* character = r->characterManager->getCharacter(tid);
        if (character != nullptr && character->getTLevel() != view->getLevel()) {
            changed.push_back(character);
        }
    }
    for (QvCharacter* character : changed) {
        // updateCharacter would merely refresh an existing view, so the old one is removed to have
        // it loaded again at the new level.
        removeCharacter(character->getTID());
        updateCharacter(character);
    }
}

void QvWorldRender::_onObstacleRemoveGainGem(eng::Object* payload) {
    QvBuildingRender* view = nullptr;
    auto* message = aboutViewOf<MSG_onObstacleRemoveGainGem>(this, payload, view);
    // The obstacle's view must still be on show, so this notification has to arrive before the one
    // that removes the building. A count of zero or less shows nothing.
    if (message == nullptr || message->getgemCount() <= 0) {
        return;
    }
    view->playObstacleEffect(message->getgemCount());
    QvSharedInstanceManager* r = registry();
    const stBuilding_ResTable* row =
        r != nullptr && r->table != nullptr
            ? r->table->getBuildingRes(view->getType(), static_cast<uint8_t>(view->getLevel()))
            : nullptr;
    // The effect has already played by now; without a table row only the text notice is left out.
    if (row == nullptr) {
        return;
    }
    std::string text = QvTableUtil::getString("MSG_W_FindGem_Obstacle");
    // The placeholders are filled in the localised text, so a translation may put them in any
    // order. A count of 3 turns {num} into 3.
    QvStringUtil::findAndReplace(text, "{name}", QvTableUtil::getString(row->sid_name), false);
    QvStringUtil::findAndReplace(text, "{num}", QvStringUtil::intToString(message->getgemCount()), false);
    auto* notice = new MSG_onStringSystemMessage();
    // The autorelease pool owns the payload from here, so it outlives the post and must not be
    // released by hand.
    notice->autorelease();
    // The type is derived from the finished text, after both replacements.
    notice->settype(QvSystemMessage::getMsgType(text));
    notice->settext(text);
    eng::NotificationCenter::get()->postNotification(qvworld::kOnStringSystemMessage, notice);
}

// Among the building views, just the clan camp's is refreshed when the mark changes. Without a
// camp or its view nothing happens.
void QvWorldRender::_onChangeEgoClanMark(eng::Object*) {
    QvGameData* data = gameData();
    const QvBuilding* camp = data != nullptr ? data->findClanCamp() : nullptr;
    if (QvBuildingRender* view = camp != nullptr ? getBuilding(camp->getBID()) : nullptr) {
        view->updateState();
    }
}
