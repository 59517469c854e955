/*
 * Draws one building of the world and keeps the picture in step with its game data, which it looks
 * up again by id instead of holding a pointer. setBuilding binds the view; from then on
 * updateState leads to _update, which folds the building's state into the bit set _look, compares
 * it with _previousLook and calls setters for the bits that changed. Selecting, dragging and
 * buying feed the same bits through _selected, _moving and _buying. Combat takes another path:
 * aiming stores _turretAngle and _shownTurret, and fire reads both to pick the node a shot leaves
 * from. Layout nodes need to be bound before setBuilding, which shows and hides them at once and
 * skips null ones.
 */
#include "world/render/QvBuildingRender.h"
#include "logic/QvLogicTypes.h"

#include <cmath>
#include <functional>

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvBuilding.h"
#include "core/state/QvGameData.h"
#include "engine/actions/EngAction.h"
#include "engine/media/EngTexture.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngSprite.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/tables/QvTable.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"
#include "media/QvActionManager.h"
#include "media/QvSoundSystem.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/loading/QvUILoader.h"
#include "world/actions/QvActionTurretMove.h"
#include "world/effects/QvEffect.h"
#include "world/effects/QvEffectManager.h"
#include "world/map/QvTiledMap.h"
#include "world/map/QvWorldRender.h"
#include "world/render/QvBuildingRenderInfo.h"
#include "world/render/QvProjectileRender.h"
#include "world/render/QvRenderUtil.h"
#include "world/render/QvViewSupport.h"
#include "world/widgets/QvWidgetHP.h"
#include "world/widgets/QvWorldWidgets.h"

namespace {

// The largest 32-bit signed value; as a z order it puts an effect above siblings of the map layer
// that have a lower one.
constexpr int kEffectOnTop = 2147483647;

using qvview::isAsset;
using qvview::registry;
using qvview::table;
using qvview::tiledMap;
using qvview::worldRender;

// Null when there is no registry, so callers test the result before they use it.
QvGameData* gameData() {
    QvSharedInstanceManager* r = registry();
    return r != nullptr ? r->gameData : nullptr;
}
// Without a world render the mode counts as the own base, and code that depends on the mode
// behaves as it does there.
int gameMode() {
    QvWorldRender* world = worldRender();
    return world != nullptr ? world->getGameMode() : QvWorldRender::kGameModeOwnBase;
}

// The node and every descendant with the tag.
void forEachTagged(eng::Node* root, int tag, const std::function<void(eng::Node*)>& apply) {
    if (root == nullptr) {
        return;
    }
    if (root->getTag() == tag) {
        apply(root);
    }
    // Walks a copy of the child list, so the callback may add or remove children without breaking
    // the loop. The copy holds plain pointers, so the callback must not free a sibling that is
    // still to be visited.
    for (eng::Node* child : std::vector<eng::Node*>(root->getChildren())) {
        forEachTagged(child, tag, apply);
    }
}

// A copy of the preset of its own on the node, tagged with the preset's id.
void runPreset(eng::Node* node, EActions::e preset, bool repeat) {
    QvSharedInstanceManager* r = registry();
    if (eng::Action* action = r != nullptr && r->actionManager != nullptr
                                  ? r->actionManager->getActionOriginal(preset, repeat)
                                  : nullptr) {
        node->runAction(action);
    }
}

void showNode(eng::Node* node, bool visible) {
    if (node != nullptr) {
        node->setVisible(visible);
    }
}

// The first label under the effect shows the text.
bool setEffectLabel(eng::Node* node, const std::string& text) {
    if (auto* label = dynamic_cast<eng::LabelBMFont*>(node)) {
        label->setString(text);
        return true;
    }
    if (auto* label = dynamic_cast<eng::LabelTTF*>(node)) {
        label->setString(text);
        return true;
    }
    // Depth first. A true from a child ends the whole walk, so labels further on keep the text
    // they have.
    for (eng::Node* child : node->getChildren()) {
        if (setEffectLabel(child, text)) {
            return true;
        }
    }
    return false;
}

// Gives null when a manager is missing or the name is not an asset; the callers treat that as an
// effect that does not play.
QvEffect* makeEffect(const std::string& file) {
    QvSharedInstanceManager* r = registry();
    return r != nullptr && r->effectManager != nullptr && isAsset(file) ? r->effectManager->createEffect(file)
                                                                        : nullptr;
}

}  // namespace

// Stops the idle timers first, then gives back the references the view took while it was bound and
// played. Members set through qvAssignRetained are dropped by assigning null; the vectors were
// filled with plain retain calls and need a matching release for each entry.
QvBuildingRender::~QvBuildingRender() {
    _unscheduleTurretIdle();
    // The manager can be held elsewhere and outlive this view, so its delegate is cleared before
    // the reference goes.
    if (_animationManager != nullptr) {
        _animationManager->setDelegate(nullptr);
    }
    // Takes the members by reference and folds the call over them, so each one is released and
    // left null. The fold works for mixed pointer types.
    auto release = [](auto*&... members) { (qvAssignRetained(members, nullptr), ...); };
    release(_shadow, _wall, _wallLeftImage, _wallRightImage, _wallBoth, _scaffold, _ruin, _emblem, _fire, _projectile,
            _working, _worker, _villageFx, _projectileGroup, _burn, _baseTile, _animationManager, _turretMove);
    for (eng::Sprite*& sprite : _resources) {
        qvAssignRetained(sprite, nullptr);
    }
    for (eng::Sprite*& arrow : _arrows) {
        qvAssignRetained(arrow, nullptr);
    }
    for (eng::Sprite* turret : _turrets) {
        turret->release();
    }
    for (eng::Action* flinch : _flinches) {
        flinch->release();
    }
    for (eng::Node* origin : _projectileOrigins) {
        origin->release();
    }
    qvAssignRetained(_targeting, nullptr);
}

// Layout reading

void QvBuildingRender::completedAnimationSequenceNamed(const char* name) {
    // When the boss's attack sequence ends, its idle sequence follows. The null test comes first
    // because building a std::string from null is undefined.
    if (_btype == kBossType && name != nullptr && std::string(name) == "boss_attack") {
        runAnimation("boss_idle", true);
    }
}

// Takes one named node of the layout; true means the name belongs to this view. Turret sprites are
// appended in the order they arrive, and that order is the index turretSector picks, so reordering
// them in the layout changes which picture belongs to which direction.
bool QvBuildingRender::onAssignLayoutMember(eng::Object*, const std::string& name, eng::Node* node) {
    if (name.rfind("[turret]", 0) == 0) {
        auto* sprite = dynamic_cast<eng::Sprite*>(node);
        if (sprite == nullptr) {
            return false;
        }
        // Turrets start hidden, as lookTurretAtDegree shows one direction at a time.
        sprite->setVisible(false);
        sprite->retain();
        _turrets.push_back(sprite);
        return true;
    }
    // Accepts exactly "resource0" to "resource4". "resource3" lands in _resources[3]; "resource5"
    // and "resource10" fail the test and fall through to the names below.
    if (name.size() == 9 && name.rfind("resource", 0) == 0 && name[8] >= '0' && name[8] <= '4') {
        return qvBindMember(_resources[name[8] - '0'], node);
    }
    // The table stores addresses of eng::Node* members, so a member of another pointer type needs
    // a line of its own below it.
    struct {
        const char* name;
        eng::Node** slot;
    } const nodes[] = {{"wall", &_wall},
                       {"wall_left", &_wallLeftImage},
                       {"wall_right", &_wallRightImage},
                       {"wall_both", &_wallBoth},
                       {"emblem", &_emblem},
                       {"fire", &_fire},
                       {"projectile", &_projectile},
                       {"working", &_working},
                       {"worker", &_worker},
                       {"village_fx", &_villageFx},
                       {"proj_pg", &_projectileGroup},
                       {"burn", &_burn}};
    for (const auto& member : nodes) {
        if (name == member.name) {
            return qvBindMember(*member.slot, node);
        }
    }
    // The layout names differ from the members here: "building" is the scaffold shown during an
    // upgrade and "destroy" is the ruin.
    if (name == "shadow") return qvBindMember(_shadow, node);
    if (name == "building") return qvBindMember(_scaffold, node);
    if (name == "destroy") return qvBindMember(_ruin, node);
    return false;
}

// The way back from a layout name to its node. Null stands for an unknown name and also for a
// known one the layout did not supply; turrets are not found here. A new member has to be entered
// both here and in onAssignLayoutMember.
eng::Node* QvBuildingRender::getLayoutMember(const std::string& name) const {
    if (name.size() == 9 && name.rfind("resource", 0) == 0 && name[8] >= '0' && name[8] <= '4') {
        return _resources[name[8] - '0'];
    }
    const struct {
        const char* name;
        eng::Node* node;
    } members[] = {{"shadow", _shadow},
                   {"wall", _wall},
                   {"wall_left", _wallLeftImage},
                   {"wall_right", _wallRightImage},
                   {"wall_both", _wallBoth},
                   {"building", _scaffold},
                   {"destroy", _ruin},
                   {"emblem", _emblem},
                   {"fire", _fire},
                   {"projectile", _projectile},
                   {"working", _working},
                   {"worker", _worker},
                   {"village_fx", _villageFx},
                   {"proj_pg", _projectileGroup},
                   {"burn", _burn}};
    for (const auto& member : members) {
        if (name == member.name) {
            return member.node;
        }
    }
    return nullptr;
}

void QvBuildingRender::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    showNode(_ruin, false);
    showNode(_scaffold, false);
    showNode(_working, false);
    // The resting place has to be read before the first shot moves the node, because
    // _playFireEffect returns to it and measures its recoil from it.
    if (_fire != nullptr) {
        _fireRest = _fire->getPosition();
    }
    showNode(_villageFx, gameMode() == QvWorldRender::kGameModeOwnBase);
}

void QvBuildingRender::setAnimation(eng::AnimationManager* manager) {
    qvview::setAnimation(_animationManager, manager, this);
}

// Life cycle

void QvBuildingRender::onEnter() {
    // The flag is raised when _setAreaGuide is called before the view has a parent. It is cleared
    // before the retry, and the retry reads the current look bit, so a guide switched off in the
    // meantime is not drawn.
    if (_areaGuidePending) {
        _areaGuidePending = false;
        eng::Layer::onEnter();
        _setAreaGuide((_look & kLookAreaGuide) != 0);
        return;
    }
    eng::Layer::onEnter();
}

// Takes away what this view placed outside its own children: the base tile and the marks on the
// map do not disappear with the view. A mark is removed just when this view's own bit says it is
// set, so a building that leaves does not wipe the mark of another one being moved.
void QvBuildingRender::_clearMarks() {
    QvTiledMap* map = tiledMap();
    if ((_look & kLookGrassTile) != 0 && _baseTile != nullptr) {
        _baseTile->removeFromParentAndCleanup(true);
    }
    if (map != nullptr) {
        if ((_look & kLookGreenTile) != 0) map->unsetGreenTile();
        if ((_look & kLookRedTile) != 0) map->unsetRedTile();
        if ((_look & kLookAreaGuide) != 0) map->unsetAreaGuide();
    }
    stopAllActions();
    qvview::detachAnimation(_animationManager);
}

void QvBuildingRender::onExit() {
    _clearMarks();
    _unscheduleTurretIdle();
    eng::Layer::onExit();
}

void QvBuildingRender::cleanup() {
    _clearMarks();
    eng::Layer::cleanup();
}

// Binding

int QvBuildingRender::setBuilding(const QvBuilding* building) {
    // A null building leaves the earlier binding as it is. The return value is the draw depth, as
    // last worked out by _updateDepth.
    if (building == nullptr) {
        return _depth;
    }
    _bid = building->getBID();
    _btype = building->getType();
    _level = building->getLevel();
    _tile = building->getTilePos();
    const stBuildingTable* row = building->getBuildingTable();
    // The footprint counts in tiles, and _imageSize below turns it into layout units. A missing
    // table row gives a footprint of 0 by 0.
    _size = row != nullptr ? eng::Size(row->size_t_x, row->size_t_y) : eng::Size();
    if (QvTiledMap* map = tiledMap()) {
        _tileSize = map->getTileSize();
    }
    _imageSize = eng::Size(_size.width * _tileSize.width, _size.height * _tileSize.height);
    setAnchorPoint(eng::Point(0.0f, 0.0f));
    // _getImagePos reads _tile and _size, so both must be set by now.
    setPosition(_getImagePos());

    showNode(_shadow, false);
    _setResource(-1);
    // Besides hiding the scaffold this calls setOperation(true), which cancels the idle turret
    // timers. The turret start further down therefore has to come after it.
    _setUpgrade(false);
    showNode(_ruin, false);

    if (const stBuilding_ResTable* res = building->getBuildingResTable()) {
        QvGameData* data = gameData();
        const int findMode = data != nullptr ? data->getFindEnemyInfo()->getFindEnemyMode() : 0;
        // In battle mode the find modes 4, 5 and 6 take the base tile from img_basetile_pve; other
        // cases use img_basetile.
        const bool stage = gameMode() == QvWorldRender::kGameModeBattle && findMode >= 4 && findMode <= 6;
        const std::string& frame = stage ? res->img_basetile_pve : res->img_basetile;
        eng::Sprite* tile = isAsset(frame) ? eng::Sprite::createWithSpriteFrameName(frame) : nullptr;
        if (tile != nullptr) {
            qvAssignRetained(_baseTile, tile);
            tile->setAnchorPoint(eng::Point(0.0f, 0.0f));
            tile->setScale(0.375f);
            // Stays hidden until _setGrassTile shows it and puts it in place.
            tile->setVisible(false);
            QvWorldRender* world = worldRender();
            eng::Node* mapNode = world != nullptr ? world->getTiledMapLayer() : nullptr;
            // The tile goes to the map's base tile layer and not under this view. It does not
            // follow the view when that moves, which is why _setGrassTile positions it and
            // _clearMarks removes it.
            if (eng::Node* batch =
                    mapNode != nullptr ? mapNode->getChildByTag(QvWorldRender::kLayerBaseTile) : nullptr) {
                batch->addChild(tile);
            }
        }
    }

    QvGameData* data = gameData();
    // A match with the id of the building being bought makes _getBuilding return that pending
    // record instead of searching by id.
    _buying = data != nullptr && data->buyingBuilding.getBID() == _bid;
    if (!building->getDestroy() && (_btype == EBuildingType::CANNON || _btype == EBuildingType::LOB_DEFENCE ||
                                    _btype == EBuildingType::WIZARD_TOWER || _btype == EBuildingType::TESLA ||
                                    _btype == EBuildingType::CROSSBOW)) {
        // The first call picks a random direction and, where the mode allows it, starts the
        // timers. The argument is not used.
        _onTurretIdle(0.0f);
    }
    const QvPoint centre = building->getCharTileCenter();
    _charTileCenterX = centre.x;
    _charTileCenterY = centre.y;

    // Comes after _buying, _tile and _size are set, since the look and the depth are worked out
    // from them.
    _update(building);
    // A building still being bought gets no widgets and no projectile origins at this point.
    if (!_buying) {
        onEnterWorld();
    }
    if (_btype >= 14002 && _btype <= 15040 && gameMode() != QvWorldRender::kGameModeOwnBase) {
        setVisible(false);
    }
    return _depth;
}

// Looks the record up anew on each call, so no pointer into the game data is kept between calls.
// Null means there is no game data, no record with this id, or a record whose own id is -1;
// callers have to test for it.
QvBuilding* QvBuildingRender::_getBuilding() const {
    QvGameData* data = gameData();
    if (data == nullptr) {
        return nullptr;
    }
    if (_buying) {
        return &data->buyingBuilding;
    }
    QvBuilding* building = data->findBuilding(_bid);
    return building != nullptr && building->getBID() != -1 ? building : nullptr;
}

void QvBuildingRender::updateState() {
    ++_stateUpdates;
    // With no record to read, the view keeps the look it has.
    if (const QvBuilding* building = _getBuilding()) {
        _update(building);
    }
}

// Look refresh

int QvBuildingRender::_storeFill(const QvBuilding* building, int step, int most) const {
    // Turns the stored amount into an image index. -1 means no table row and makes _setResource
    // hide all the images.
    const stBuildingTable* row = building->getBuildingTable();
    if (row == nullptr) {
        return -1;
    }
    // Types other than the two gold ones are measured by their mana.
    const bool gold = _btype == EBuildingType::GOLD_MINE || _btype == EBuildingType::GOLD_STORAGE;
    const float stored = gold ? building->getGoldAmount() : building->getManaAmount();
    const int32_t capacity = gold ? row->store_gold : row->store_mana;
    // An empty capacity shows the lowest level instead of dividing by zero.
    if (capacity <= 0) {
        return 0;
    }
    // Percent filled divided by the step, rounded down and held at most. With 650 of 1000 and a
    // step of 30 that is 65 / 30, so image 2; a full store gives 100 / 30 = 3 and is held at 2.
    const int index = static_cast<int>(stored / static_cast<float>(capacity) * 100.0f / static_cast<float>(step));
    return index < most ? index : most;
}

// Builds the wanted look from nothing, then acts on the bits that differ from last time. Repeated
// calls with unchanged data thus neither restart the blink nor replay the upgrade and boost
// sounds.
void QvBuildingRender::_update(const QvBuilding* building) {
    if (building == nullptr) {
        return;
    }
    // Has to be saved before _look is rebuilt, as the comparison at the end depends on it.
    _previousLook = _look;
    const bool destroyed = building->getDestroy();
    // Destruction wins over a running upgrade and also takes the shadow away. A building being
    // bought never gets the upgrade look.
    if (destroyed) {
        _look = kLookGrassTile | kLookDestroy;
    } else if (building->getUpgradeStart() != 0 && !_buying) {
        _look = kLookGrassTile | kLookUpgrade | kLookShadow;
    } else {
        _look = kLookGrassTile | kLookShadow;
    }
    // A building being bought shows arrows, blink, range and a red or green tile; the coloured
    // tile takes the place of the grass one.
    if (_buying) {
        _look = ((_look | kLookBlink | kLookMoveGuide | (_checkOverlap() ? kLookRedTile : kLookGreenTile) |
                  kLookAreaGuide) &
                 ~kLookGrassTile);
    }
    const stBuildingTable* row = building->getBuildingTable();
    // A selected building blinks and shows its range; the arrows are added just for rows whose
    // movable is 1.
    if (_selected) {
        _look |= kLookAreaGuide | (row != nullptr && row->movable == 1 ? kLookBlink | kLookMoveGuide : kLookBlink);
    }
    if (_moving) {
        _look = (_look | (_checkOverlap() ? kLookRedTile : kLookGreenTile)) & ~kLookGrassTile;
    }
    if (gameMode() == QvWorldRender::kGameModeVisit) {
        _look &= ~kLookMoveGuide;
    }
    // True when the destroy bit flipped in either direction. This runs before the resource and
    // wall images are chosen, because _setDestroy shows or hides whole groups of tagged art and
    // could undo that choice.
    if (((_look ^ _previousLook) & kLookDestroy) != 0) {
        _setDestroy(destroyed, true);
    }
    if (building->getWorking()) _look |= kLookWorking;
    if (building->getBoost()) _look |= kLookBoost;

    if (!destroyed) {
        switch (_btype) {
            case EBuildingType::GOLD_MINE:
            case EBuildingType::MANA_COLLECTOR:
                // Three levels: image 0 below 30 percent, image 1 below 60, image 2 from there on.
                _setResource(_storeFill(building, 30, 2));
                break;
            case EBuildingType::GOLD_STORAGE:
            case EBuildingType::MANA_STORAGE:
                // Five levels of 20 percent each. A full store works out as 5 and is held at 4.
                _setResource(_storeFill(building, 20, 4));
                break;
            case QvWorldRender::kWallType:
                // A wall being bought stands alone. One being dragged keeps its present image, and
                // one at rest is handed to the world render, which knows its neighbours.
                if (_buying) {
                    setWall(false, false);
                } else if (!_moving) {
                    if (QvWorldRender* world = worldRender()) {
                        world->updateWall(this, true);
                    }
                }
                break;
            case EBuildingType::CLAN_CAMP:
            case EBuildingType::CLAN_CAMP_2: {
                QvGameData* data = gameData();
                if (data == nullptr) break;
                const int mark = data->getWorldDataIsEgoData() ? data->getClanInfo()->getEgoClanData()->getMark()
                                                               : data->getTargetClanMark();
                // Remembers the last mark so the emblem sprite is rebuilt when the mark changes
                // and not on each update.
                if (mark != _clanMark) {
                    setClanMark(mark);
                    _clanMark = static_cast<int8_t>(mark);
                }
                break;
            }
            default:
                break;
        }
    }

    // A bit is set here when it was switched on or off since the last look; the setters below get
    // its new value.
    const int changed = _look ^ _previousLook;
    auto on = [this](int bit) { return (_look & bit) != 0; };
    if (changed & kLookGrassTile) _setGrassTile(on(kLookGrassTile));
    if (changed & kLookGreenTile) _setGreenTile(on(kLookGreenTile));
    if (changed & kLookRedTile) _setRedTile(on(kLookRedTile));
    if (changed & kLookMoveGuide) _setMoveGuide(on(kLookMoveGuide));
    if (changed & kLookUpgrade) {
        _setUpgrade(on(kLookUpgrade));
        _setUpgradeWidget(on(kLookUpgrade));
    }
    if (changed & kLookShadow) _setShadow(on(kLookShadow));
    if (changed & kLookBlink) _setBlink(on(kLookBlink));
    if (changed & kLookAreaGuide) _setAreaGuide(on(kLookAreaGuide));
    if (changed & kLookWorking) _setWorking(on(kLookWorking));
    if (changed & kLookBoost) _setBoost(on(kLookBoost));
    // Last, because the depth depends on the destroy bit and on whether the building is being
    // moved or bought.
    _updateDepth();
}

// Bit operations

void QvBuildingRender::_noteLook(const char* operation, bool on) {
    // The setters log before their early returns, so the log lists what was asked for in order,
    // including requests that found no node to act on.
    _lookLog.push_back(std::string(operation) + (on ? " on" : " off"));
}

void QvBuildingRender::_setGrassTile(bool on) {
    _noteLook("grass", on);
    if (_baseTile == nullptr) {
        return;
    }
    _baseTile->setVisible(on);
    // The tile sits on the map layer, so its place is refreshed each time it is shown. After a
    // move this is what brings it to the new spot.
    if (on) {
        _baseTile->setPosition(_getImagePos());
    }
}

void QvBuildingRender::_setGreenTile(bool on) {
    _noteLook("green", on);
    if (QvTiledMap* map = tiledMap()) {
        on ? map->setGreenTileAt(_tile, _size) : map->unsetGreenTile();
    }
}

void QvBuildingRender::_setRedTile(bool on) {
    _noteLook("red", on);
    if (QvTiledMap* map = tiledMap()) {
        on ? map->setRedTileAt(_tile, _size) : map->unsetRedTile();
    }
}

// Creates the four arrows on first use and keeps them retained, so switching off merely detaches
// them. They sit at the quarter points of the image: at 400 by 300 the first is at (100, 225).
// Each is anchored at the corner facing the centre and so reaches outward.
void QvBuildingRender::_setMoveGuide(bool on) {
    _noteLook("arrows", on);
    const float w = _imageSize.width;
    const float h = _imageSize.height;
    const struct {
        const char* frame;
        eng::Point anchor, position;
    } arrows[4] = {{"arrow_01.png", {1, 0}, {0.25f * w, 0.75f * h}},
                   {"arrow_04.png", {0, 1}, {0.75f * w, 0.25f * h}},
                   {"arrow_02.png", {0, 0}, {0.75f * w, 0.75f * h}},
                   {"arrow_03.png", {1, 1}, {0.25f * w, 0.25f * h}}};
    for (int i = 0; i < 4; ++i) {
        // An arrow that could not be created stays null and is tried again on the next call; the
        // continue keeps the code below from using the null.
        if (_arrows[i] == nullptr) {
            eng::Sprite* arrow = eng::Sprite::createWithSpriteFrameName(arrows[i].frame);
            if (arrow == nullptr) {
                continue;
            }
            arrow->setAnchorPoint(arrows[i].anchor);
            arrow->setPosition(arrows[i].position);
            qvAssignRetained(_arrows[i], arrow);
        }
        if (on) {
            // The parent test guards against adding the same arrow twice.
            if (_arrows[i]->getParent() == nullptr) {
                _arrows[i]->setScale(0.25f);
                addChild(_arrows[i], -1);
            }
        } else if (_arrows[i]->getParent() == this) {
            removeChild(_arrows[i], false);
        }
    }
}

// Upgrade and operation exclude each other: starting the upgrade ends operation, and ending it
// resumes operation through setOperation.
void QvBuildingRender::_setUpgrade(bool on) {
    _noteLook("upgrade", on);
    if (on) {
        playSound(kSoundWorkBegin);
    }
    showNode(_scaffold, on);
    setOperation(!on);
}

// The widget must not be null. It gets the common top position first; _updateWidgetHeight later
// stacks the widgets that share that place.
void QvBuildingRender::_addWidget(eng::Node* widget, int tag) {
    widget->setScale(kWidgetScale);
    widget->setPosition(_getBuildingWidgetTopOffset());
    addChild(widget, kWidgetZ, tag);
}

void QvBuildingRender::_setUpgradeWidget(bool on) {
    _noteLook("upgrade widget", on);
    if (_buying) {
        return;
    }
    // Removal comes before the mode test, so a widget is taken away in any mode, while one is
    // added just in the own base. Both ways restack the rest, to close the gap or make room.
    if (!on) {
        removeChildByTag(kTagWidgetUpgrade);
        _updateWidgetHeight();
        return;
    }
    if (gameMode() != QvWorldRender::kGameModeOwnBase) {
        return;
    }
    if (auto* widget = QvUILoader::load<QvWidgetBuildingUpgrade>("UI/QvWidgetBuildingUpgrade.ccbi")) {
        QvGameData* data = gameData();
        widget->setBuildingGameData(data != nullptr ? data->findBuildingConst(_bid) : nullptr);
        _addWidget(widget, kTagWidgetUpgrade);
        _updateWidgetHeight();
    }
}

void QvBuildingRender::_setShadow(bool on) {
    _noteLook("shadow", on);
    showNode(_shadow, on);
}

void QvBuildingRender::_setWorking(bool on) {
    _noteLook("working", on);
    showNode(_working, on);
}

// Shows the image with the given index and hides the other four. An index outside 0 to 4, such as
// -1, hides them all.
void QvBuildingRender::_setResource(int index) {
    for (int i = 0; i < 5; ++i) {
        showNode(_resources[i], i == index);
    }
}

void QvBuildingRender::_setBlink(bool on) {
    _noteLook("blink", on);
    if (on) {
        forEachTagged(this, kTagArt, [](eng::Node* node) { runPreset(node, EActions::BLINK, true); });
    } else {
        // Stopping the blink midway can leave a node tinted, so the colour is set back to white
        // afterwards.
        QvRenderUtil::stopActionWithTag(this, kTagArt, EActions::BLINK);
        QvRenderUtil::setColorWithTag(this, kTagArt, eng::Color3B(255, 255, 255));
    }
}

// Swaps the ruin with the three groups of tagged art. The second parameter is not used. When
// destroyed, running turret turns and timers are ended; when restored, the turret aim, the
// particles and the scaffold are set up again.
void QvBuildingRender::_setDestroy(bool destroyed, bool) {
    showNode(_ruin, destroyed);
    for (int tag : {static_cast<int>(kTagArt), kTagArtPart, kTagArtPartSecond}) {
        forEachTagged(this, tag, [destroyed](eng::Node* node) { node->setVisible(!destroyed); });
    }
    if (destroyed) {
        stopAllActions();
        _unscheduleTurretIdle();
        showNode(_burn, false);
        // Loot effects are children of this view and are handed to the map so that they can play
        // to their end there.
        _moveLootToMap();
    } else {
        // Showing the tagged art may have revealed several turret pictures at once. They are
        // hidden first, so that the aim started next decides which one is seen.
        for (eng::Sprite* turret : _turrets) {
            turret->setVisible(false);
        }
        _onTurretIdle(0.0f);
        QvRenderUtil::resetParticle(this);
        // Follows the upgrade bit, which _update has already set, because showing the art group
        // may have touched the scaffold too.
        showNode(_scaffold, (_look & kLookUpgrade) != 0);
        showNode(_burn, true);
    }
    if (_working != nullptr) {
        _setWorking((_look & kLookWorking) != 0);
    }
    if (_btype == kBossType) {
        runAnimation("boss_die", true);
    }
}

// Loot effects still playing finish on the tile map, above the ruin.
void QvBuildingRender::_moveLootToMap() {
    QvWorldRender* world = worldRender();
    eng::Node* mapNode = world != nullptr ? world->getTiledMapLayer() : nullptr;
    if (mapNode == nullptr) {
        return;
    }
    // Collected first, since detaching a child changes the list the loop runs over.
    std::vector<eng::Node*> loot;
    for (eng::Node* child : getChildren()) {
        if (child->getTag() == kTagSurvivor) {
            loot.push_back(child);
        }
    }
    for (eng::Node* effect : loot) {
        // Removal may drop the last reference, so the effect is held until the map layer has taken
        // it.
        effect->retain();
        // False keeps the running actions of the effect; cleaning up would stop it midway.
        effect->removeFromParentAndCleanup(false);
        // From view coordinates to map coordinates: an effect at (10, 20) in a view at (300, 400)
        // goes to (310, 420).
        effect->setPosition(effect->getPosition() + getPosition());
        // _updateDepth has not run yet, so this is the depth from before the destruction, while
        // the ruin itself is about to move further back.
        mapNode->addChild(effect, _depth);
        effect->release();
    }
}

void QvBuildingRender::_setAreaGuide(bool on) {
    _noteLook("area", on);
    // Without a parent the position in the world is not known yet. The request is left for onEnter
    // to repeat.
    if (getParent() == nullptr) {
        _areaGuidePending = true;
        return;
    }
    QvTiledMap* map = tiledMap();
    if (map == nullptr) {
        return;
    }
    if (!on) {
        map->unsetAreaGuide();
        return;
    }
    const QvBuilding* building = _getBuilding();
    const stBuildingTable* row = building != nullptr ? building->getBuildingTable() : nullptr;
    // A building whose smallest and largest range are both zero or less has no guide to show.
    if (row == nullptr || (row->rng_min <= 0.0f && row->rng_max <= 0.0f)) {
        return;
    }
    map->setAreaGuide(convertToWorldSpace(getCenterPosition()), row->rng_min, row->rng_max);
}

// The effect is found again by its tag, so no pointer to it is kept. The sounds play even when no
// effect could be created or removed.
void QvBuildingRender::_setBoost(bool on) {
    _noteLook("boost", on);
    if (!on) {
        removeChildByTag(kTagBoost, true);
        playSound(kSoundBoostFinish);
        return;
    }
    const QvBuilding* building = _getBuilding();
    const stBuilding_ResTable* res = building != nullptr ? building->getBuildingResTable() : nullptr;
    if (QvEffect* effect = res != nullptr ? makeEffect(res->effect_boost) : nullptr) {
        effect->setAutoDestory(false);  // stays as long as the boost
        effect->setPosition(getCenterPosition());
        addChild(effect, 0, kTagBoost);
    }
    playSound(kSoundBoostBegin);
}

// Without a building grid nothing counts as overlapping, so the green tile is shown.
bool QvBuildingRender::_checkOverlap() const {
    QvWorldRender* world = worldRender();
    const QvBuildingRenderInfo* grid = world != nullptr ? world->getBuildingRenderInfo() : nullptr;
    return grid != nullptr && grid->checkOverlap(_bid, _tile, _size);
}

// Buildings lower on the map get a greater depth and are drawn in front. The measure is the centre
// of the footprint, 100 steps per unit: with a half height of 36 and y at 100 it is kBaseDepth -
// 13600, and at y = 90 it is kBaseDepth - 12600. Buying and moving raise it by another kBaseDepth.
// A ruin drops by its half height, here 3600, to the upper edge of its footprint.
void QvBuildingRender::_updateDepth() {
    const float a = _size.height * _tileSize.height * 0.5f;
    const int base = static_cast<int>(static_cast<float>(kBaseDepth) - (a + getPositionY()) * 100.0f);
    int depth = base;
    if (_buying || _moving) {
        depth = base + kBaseDepth;
    } else if ((_look & kLookDestroy) != 0) {
        depth = static_cast<int>(static_cast<float>(base) - a * 100.0f);
    }
    // Reorders just on a change. Without a parent the value is merely stored, and setBuilding
    // returns it.
    if (depth != _depth) {
        _depth = depth;
        if (getParent() != nullptr) {
            getParent()->reorderChild(this, _depth);
        }
    }
}

// Selection and moving

void QvBuildingRender::select() {
    // Sets the flag alone; the blink, arrows and range appear with the next updateState.
    _selected = true;
    // Ends a flinch still running before the next begins, so two of them do not scale the same
    // node together.
    QvRenderUtil::stopActionWithTag(this, kTagArt, EActions::FLINCH);
    forEachTagged(this, kTagArt, [](eng::Node* node) { runPreset(node, EActions::FLINCH, false); });
    if (auto* widget = QvUILoader::load<QvWidgetBuildingName>("UI/QvWidgetBuildingName.ccbi")) {
        QvGameData* data = gameData();
        widget->setBuildingGameData(data != nullptr ? data->findBuildingConst(_bid) : nullptr);
        _addWidget(widget, kTagWidgetName);
    }
    // Called after the name widget is added, as the name is placed on top of the other widgets.
    _updateWidgetHeight();
    playSound(kSoundSelect);
}

void QvBuildingRender::unselect() {
    _selected = false;
    // The flinch may be cut off partway, so the scale is put back to 1.
    QvRenderUtil::setScaleWithTag(this, kTagArt, 1.0f);
    removeChildByTag(kTagWidgetName, true);
}

// Moves by a number of tiles and changes the view alone, not the building's record. The marks are
// lifted at the old tile and set again at the new one right here, because _update sees no change
// when a green tile stays green and would leave the mark behind.
void QvBuildingRender::move(const eng::Point& delta) {
    if (QvTiledMap* map = tiledMap()) {
        if ((_look & kLookGrassTile) != 0 && _baseTile != nullptr) _baseTile->setVisible(false);
        if ((_look & kLookGreenTile) != 0) map->unsetGreenTile();
        if ((_look & kLookRedTile) != 0) map->unsetRedTile();
    }
    _tile = _tile + delta;
    setPosition(_getImagePos());
    _previousLook = _look;
    const bool overlap = _checkOverlap();
    // Clearing the grass bit makes it count as changed when it returns after the move, and that is
    // what shows the base tile again at its new place.
    _look = (_look & ~(kLookGrassTile | kLookGreenTile | kLookRedTile)) | (overlap ? kLookRedTile : kLookGreenTile);
    if (QvTiledMap* map = tiledMap()) {
        overlap ? map->setRedTileAt(_tile, _size) : map->setGreenTileAt(_tile, _size);
    }
    // The first step runs a full update to take on the moving look. Later steps need the depth
    // alone.
    if (_moving) {
        _updateDepth();
    } else {
        _moving = true;
        updateState();
    }
    // The guide already exists while its bit stays set, so it is shifted instead of drawn again.
    if ((_look & kLookAreaGuide) != 0) {
        const QvBuilding* building = _getBuilding();
        const stBuildingTable* row = building != nullptr ? building->getBuildingTable() : nullptr;
        QvTiledMap* map = tiledMap();
        if (row != nullptr && map != nullptr && (row->rng_min > 0.0f || row->rng_max > 0.0f)) {
            map->setAreaGuidePos(convertToWorldSpace(getCenterPosition()));
        }
    }
}

// With _moving cleared, the update drops the red or green tile and brings back the grass tile at
// the current position.
void QvBuildingRender::moveComplete() {
    _moving = false;
    updateState();
}

// Goes back to the tile in the building's record through an ordinary move: with (10, 12) stored
// and the view at (13, 12) the step is (-3, 0). Since move sets _moving, the flag has to be
// cleared after it and not before.
void QvBuildingRender::moveCancel() {
    const QvBuilding* building = _getBuilding();
    if (building == nullptr) {
        return;
    }
    const eng::Point stored = building->getTilePos();
    if (stored != _tile) {
        move(stored - _tile);
    }
    _moving = false;
    _update(building);
}

// Turns a target tile into a step for move. The view then counts as moving until moveComplete or
// moveCancel is called.
void QvBuildingRender::setTilePosition(const eng::Point& tile) {
    if (tile != _tile) {
        move(tile - _tile);
    }
}

// Walls, clan mark, production

void QvBuildingRender::setWall(bool joinedFirst, bool joinedSecond) {
    // A ruined wall keeps its joins as they were. Otherwise exactly one of the four images is
    // asked to show: joined on the first side alone gives _wallLeftImage, on neither side the
    // plain _wall.
    if ((_look & kLookDestroy) != 0) {
        return;
    }
    _wallLeft = joinedFirst;
    _wallUp = joinedSecond;
    showNode(_wallBoth, joinedFirst && joinedSecond);
    showNode(_wallLeftImage, joinedFirst && !joinedSecond);
    showNode(_wallRightImage, !joinedFirst && joinedSecond);
    showNode(_wall, !joinedFirst && !joinedSecond);
}

void QvBuildingRender::setClanMark(int mark) {
    if (_emblem == nullptr) {
        return;
    }
    // The old emblem goes before the new one is looked up, so an unknown mark or a failed image
    // leaves the place empty.
    _emblem->removeAllChildrenWithCleanup(true);
    const QvTable* tables = table();
    const stGuildSymbolTable* row = tables != nullptr ? tables->getGuildSymbol(static_cast<int8_t>(mark)) : nullptr;
    eng::Sprite* sprite = row != nullptr ? eng::Sprite::create(row->image) : nullptr;
    if (sprite == nullptr) {
        return;
    }
    if (sprite->getTextureRect().size.height > 0.0f) {
        sprite->setAnchorPoint(eng::Point(0.5f, 0.5f));
    }
    _emblem->addChild(sprite);
}

// The worker is shown while a mana collector operates, but for other types while they do not. The
// gold mine also changes its sequence, provided the layout has one of that name. Operating cancels
// the idle turning; not operating starts it.
void QvBuildingRender::setOperation(bool operating) {
    _operation = operating;
    showNode(_worker, _btype == EBuildingType::MANA_COLLECTOR ? operating : !operating);
    if (_btype == EBuildingType::GOLD_MINE && _animationManager != nullptr) {
        const char* sequence = operating ? "loop" : "finish";
        if (QvRenderUtil::checkAnimation(_animationManager, sequence)) {
            runAnimation(sequence, false);
        }
    }
    if (operating) {
        _unscheduleTurretIdle();
    } else {
        _onTurretIdle(0.0f);
    }
}

namespace {

// A draw of the process-wide generator in [0, 1).
float idleDraw() { return static_cast<float>(lrand48()) / 2147483648.0f; }

// 5 half of the time, else uniform in 0..10.
float idleWait() {
    if (idleDraw() * 10.0f < 5.0f) {
        return 5.0f;
    }
    return idleDraw() * 10.0f;
}

}  // namespace

// The value is an amount to turn by, with its sign as the direction, and not a direction to face.
// The speed is 180 degrees a second, so 90 degrees take half a second. The running actions must be
// stopped first, because the one retained turn action is set up again and reused.
void QvBuildingRender::turnTurretAtDegree(float degrees) {
    stopAllActions();
    const float duration = std::fabs(degrees) / 180.0f;
    if (_turretMove == nullptr) {
        qvAssignRetained(_turretMove, QvActionTurretMove::create(duration, degrees));
    } else {
        _turretMove->initWithDuration(duration, degrees);
    }
    runAction(_turretMove);
}

// Draws a turn of up to 180 degrees either way. In the own base and on a visit it is animated and,
// unless the building is being bought, repeated by timer. In other modes the turret jumps to the
// direction once, with a negative value brought into range: -90 becomes 270.
void QvBuildingRender::_onTurretIdle(float) {
    float degrees = idleDraw() * 180.0f;
    if (idleDraw() < 0.5f) {
        degrees = -degrees;
    }
    const int mode = gameMode();
    if (mode == QvWorldRender::kGameModeOwnBase || mode == QvWorldRender::kGameModeVisit) {
        turnTurretAtDegree(degrees);
        if (!_buying) {
            scheduleOnce(eng_schedule_selector(QvBuildingRender::_onTurretIdleBridge), idleWait() * 0.5f);
        }
        return;
    }
    lookTurretAtDegree(degrees < 0.0f ? degrees + 360.0f : degrees);
}

// The second half of the pause. This and _onTurretIdle schedule each other in turn with half a
// wait each, so the time between two turns is the sum of two draws.
void QvBuildingRender::_onTurretIdleBridge(float) {
    scheduleOnce(eng_schedule_selector(QvBuildingRender::_onTurretIdle), idleWait() * 0.5f);
}

// Either of the two may be the pending one, so both are cancelled.
void QvBuildingRender::_unscheduleTurretIdle() {
    unschedule(eng_schedule_selector(QvBuildingRender::_onTurretIdle));
    unschedule(eng_schedule_selector(QvBuildingRender::_onTurretIdleBridge));
}

// Picks the image nearest to a direction. With a gap of 45 and 8 images, 350 degrees give 7 whole
// gaps and 35 left over; that is more than half a gap, so 8, which wraps to image 0. Exactly half
// a gap stays with the lower image.
unsigned QvBuildingRender::turretSector(float degrees, int dirGap, size_t images) {
    if (images == 0 || dirGap <= 0 || degrees < 0.0f) {
        return 0;  // a gap of 0 would divide by zero: image 0
    }
    const float gap = static_cast<float>(dirGap);
    const unsigned q = static_cast<unsigned>(degrees / gap);
    const float r = degrees - gap * static_cast<float>(q);
    return static_cast<unsigned>((q + (r > gap * 0.5f ? 1u : 0u)) % images);
}

// Turns a tile offset into a turret direction in degrees. The arc cosine covers half a circle, and
// the sign of dy chooses the other half; then 45 is taken off and a negative result wrapped.
// Roughly, (-1, 0) gives 315, (1, 0) gives 135 and (0, 1) gives 225. A zero offset has no
// direction: the result is false and degrees stays untouched.
bool QvBuildingRender::turretDegreeToward(float dx, float dy, float& degrees) {
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d == 0.0f) {
        return false;
    }
    float b = std::acos(-dx / d) * 180.0f / 3.14f;
    if (dy > 0.0f) {
        b = 360.0f - b;
    }
    degrees = b - 45.0f;
    if (degrees < 0.0f) {
        degrees += 360.0f;
    }
    return true;
}

// The shorter way round from one direction to the other: 350 to 10 is -340 and becomes 20, 10 to
// 350 becomes -20. It corrects by one full circle at most, so both values must lie between 0 and
// 360.
float QvBuildingRender::turnDelta(float from, float to) {
    float delta = to - from;
    if (delta > 180.0f) {
        delta -= 360.0f;
    } else if (delta < -180.0f) {
        delta += 360.0f;
    }
    return delta;
}

void QvBuildingRender::lookTurretAtDegree(float degree) {
    const unsigned index = turretSector(degree, _dirGap, _turrets.size());
    if (index < _turrets.size()) {
        // The old picture is hidden before the new one is shown, which also comes out right when
        // both are the same.
        if (_shownTurret < _turrets.size() && _turrets[_shownTurret] != nullptr) {
            _turrets[_shownTurret]->setVisible(false);
        }
        if (_turrets[index] != nullptr) {
            _turrets[index]->setVisible(true);
        }
        _shownTurret = index;
    }
    // Kept exact, and kept even without turret pictures, since fire and turnDelta work from the
    // angle and not from the picture.
    _turretAngle = degree;
}

bool QvBuildingRender::_getTurretDegreeToTarget(int16_t tid, float& degrees) const {
    QvCharacterManager* characters = QvVelkLogic::getInstance()->getCharacterManager();
    const QvCharacter* character = characters != nullptr ? characters->getCharacter(tid) : nullptr;
    const QvBuilding* building = _getBuilding();
    if (character == nullptr || building == nullptr) {
        return false;
    }
    const QvTile tile = character->getTilePos();
    const QvPoint centre = building->getCharTileCenter();
    return turretDegreeToward(static_cast<float>(tile.x) - centre.x, static_cast<float>(tile.y) - centre.y, degrees);
}

namespace {
bool isTurningType(int16_t btype) {
    return btype == 120 || btype == 140 || btype == 160 || btype == 170 || btype == 180;
}
}  // namespace

// Swings the turret the shorter way at the given degrees per second: 90 degrees at speed 180 take
// half a second. A speed of zero or less is turned away, which also avoids dividing by zero. The
// request is logged even if nothing turns.
void QvBuildingRender::turnToTarget(int16_t tid, float speed) {
    _log.push_back("turn " + std::to_string(tid) + " " + std::to_string(static_cast<int>(speed)));
    float angle = 0.0f;
    if (!_getTurretDegreeToTarget(tid, angle) || !isTurningType(_btype) || speed <= 0.0f) {
        return;
    }
    const float delta = turnDelta(_turretAngle, angle);
    stopAllActions();
    runAction(QvActionTurretMove::create(std::fabs(delta) / speed, delta));
}

// Aims at once, without a swing. Type 130 is accepted here although turnToTarget leaves it out. A
// swing still running is stopped first, or it would go on changing the aim.
void QvBuildingRender::setToTarget(int16_t tid) {
    _log.push_back("aim " + std::to_string(tid));
    float angle = 0.0f;
    if (!_getTurretDegreeToTarget(tid, angle) || !(isTurningType(_btype) || _btype == 130)) {
        return;
    }
    stopAllActions();
    lookTurretAtDegree(angle);
}

// Plays one shot. Recoil and sound come first and need no record; the steps after them each need
// more data and return early when it is missing. The record comes from the bid passed in, while
// the type, the aim and the nodes are those of this view.
void QvBuildingRender::fire(int16_t bid, int16_t tid, float flightTime, bool atTile, QvTile tile) {
    _log.push_back("fire " + std::to_string(bid) + " " + std::to_string(tid) + " " +
                   std::to_string(static_cast<int>(flightTime * 1000.0f)) + (atTile ? " tile " : " unit ") +
                   std::to_string(tile.x) + "," + std::to_string(tile.y));
    _playFireEffect();
    playSound(kSoundShoot);
    QvSharedInstanceManager* r = registry();
    QvBuilding* building = r != nullptr && r->gameData != nullptr ? r->gameData->findBuilding(bid) : nullptr;
    const stBuilding_ResTable* res = building != nullptr ? building->getBuildingResTable() : nullptr;
    if (res == nullptr) {
        return;
    }
    if (!res->ani.empty() && res->ani != "None") {
        // Forced, so the sequence starts over with each shot even if it is the one already
        // recorded.
        runAnimation(res->ani.c_str(), true);
    }
    const stProj_ResTable* proj = res->pid >= 1 && r->table != nullptr ? r->table->getProjectileRes(res->pid) : nullptr;
    if (proj == nullptr) {
        return;
    }
    // Used when no listed origin fits: the layout's projectile node or else the view itself.
    eng::Node* origin = _projectile != nullptr ? _projectile : this;
    const size_t n = _projectileOrigins.size();
    size_t index = n;
    // Three barrels fire in turn for each direction, so the origins must be listed in threes: with
    // _shownTurret at 2 and barrel 1 the index is 1 + 3 * 2 = 7.
    if (_btype == 180) {
        _barrel = _barrel >= 2 ? 0 : _barrel + 1;
        index = static_cast<size_t>(_barrel) + 3 * _shownTurret;
    } else if (_btype == 130 && n >= 1) {
        // Rounds down to a section of the circle: with 8 origins, 100 degrees / 45 gives index 2.
        index = static_cast<size_t>(_turretAngle / (360.0f / static_cast<float>(n)));
    } else if (_turrets.empty() && n >= 1) {
        // Rounds to the nearest origin instead: with 8 origins, 70 degrees give (70 / 22.5 + 1) /
        // 2, about 2.06, so index 2.
        index = static_cast<size_t>((_turretAngle / (360.0f / static_cast<float>(n) * 0.5f) + 1.0f) * 0.5f);
    } else {
        index = _shownTurret;
    }
    // An index outside the list keeps the default origin.
    if (index < n && _projectileOrigins[index] != nullptr) {
        origin = _projectileOrigins[index];
    }
    if (!proj->ccbi_effect_shoot.empty() && proj->ccbi_effect_shoot != "None" && r->effectManager != nullptr) {
        if (eng::Node* effect = r->effectManager->createEffect(proj->ccbi_effect_shoot)) {
            origin->addChild(effect);
        }
    }
    // A shot with no flight time ends with its muzzle effect and sends no projectile.
    if (flightTime <= 0.0f || r->effectManager == nullptr) {
        return;
    }
    QvProjectileRender* projectile = r->effectManager->createProjectile(res->pid);
    if (projectile == nullptr) {
        return;
    }
    projectile->setLifeTime(flightTime);
    projectile->setTargetCharacter(tid);
    const stBuildingTable* row = building->getBuildingTable();
    projectile->setTargetType(shotTargetType(_btype, tid, row != nullptr ? row->rad_splash : 0.0f, atTile));
    projectile->setTargetTilePos(tile);
    // Type 140 flies in an arc under gravity; other types fly straight at a fixed height.
    if (_btype == 140) {
        projectile->setGravity(-120.0f);
        projectile->setProjectileType(QvProjectileRender::kFlightArc);
    } else {
        projectile->setProjectileType(QvProjectileRender::kFlightStraight);
        projectile->setHeight(10.0f);
    }
    projectile->setShakeCamera(_btype == 140 || _btype == 14000);
    if (QvWorldRender* world = worldRender()) {
        world->addProjectile(projectile, origin, eng::Point(0.0f, 0.0f));
    }
}

void QvBuildingRender::_playFireEffect() {
    if (_fire == nullptr) {
        return;
    }
    // The last recoil is ended and the node put back first, so quick shots do not push it further
    // and further away.
    _fire->stopAllActions();
    _fire->setPosition(_fireRest);
    // These two types pulse in size instead of moving, so the aim plays no part.
    if (_btype == 160 || _btype == 170) {
        _fire->runAction(eng::Sequence::create({eng::ScaleTo::create(0.06f, 1.15f), eng::ScaleTo::create(0.12f, 0.9f),
                                                eng::ScaleTo::create(0.12f, 1.0f)}));
        return;
    }
    // The barrel's direction: straight up, turned clockwise by the current aim. The kicks below go
    // against it.
    const eng::Point v = QvRenderUtil::rotateCW(eng::Point(0.0f, 1.0f), _turretAngle);
    // Back 6 units, forward 2 past the resting place, then home, 0.3 seconds in all. At angle 0
    // the node goes down 6, then up to 2 above its rest.
    if (_btype == 120) {
        _fire->runAction(eng::Sequence::create({eng::MoveTo::create(0.06f, _fireRest - v * 6.0f),
                                                eng::MoveTo::create(0.12f, _fireRest + v * 2.0f),
                                                eng::MoveTo::create(0.12f, _fireRest)}));
    } else if (_btype == 180) {
        _fire->runAction(eng::Sequence::create(
            {eng::MoveTo::create(0.06f, _fireRest - v * 6.0f), eng::MoveTo::create(0.09f, _fireRest)}));
    }
}

void QvBuildingRender::playAttackedEffect() {
    _log.push_back("attacked");
    // A flinch of its own on each art node, on top of one still running.
    QvRenderUtil::visitWithTag(this, kTagArt, [this](eng::Node* node) { node->runAction(_idleFlinch()); });
}

eng::Action* QvBuildingRender::_idleFlinch() {
    // Held by this view alone: ended, and restarting it plays it from its start.
    for (eng::Action* flinch : _flinches) {
        if (flinch->getReferenceCount() == 1) {
            return flinch;
        }
    }
    // None is idle, so a new one joins the pool, which grows to the number that ran at the same
    // time and no further. The scales are absolute and end at 1, so overlapping flinches still
    // finish at normal size. The destructor releases the pool.
    eng::Action* flinch =
        eng::Sequence::create({eng::ScaleTo::create(0.01f, 1.1f), eng::ScaleTo::create(0.09f, 1.0f),
                               eng::ScaleTo::create(0.18f, 1.05f), eng::ScaleTo::create(0.27f, 1.0f)});
    flinch->retain();
    _flinches.push_back(flinch);
    return flinch;
}

// One mark per building: while it is held, being targeted again replays it. If it could not be
// created, the next call tries again.
void QvBuildingRender::setTargeted() {
    _log.push_back("targeted");
    if (_targeting != nullptr) {
        _targeting->replay();
        return;
    }
    QvSharedInstanceManager* r = registry();
    QvWorldRender* world = worldRender();
    eng::Node* mapNode = world != nullptr ? world->getTiledMapLayer() : nullptr;
    eng::Node* top = mapNode != nullptr ? mapNode->getChildByTag(QvWorldRender::kLayerDebug) : nullptr;
    QvTargetedEffect* mark = r != nullptr && r->effectManager != nullptr && top != nullptr
                                 ? r->effectManager->createTargetedEffect(_bid)
                                 : nullptr;
    if (mark == nullptr) {
        return;
    }
    // The mark lies on a layer of the map and not under this view, so the view's own position is
    // added.
    mark->setPosition(getPosition() + getCenterPosition());
    top->addChild(mark);
    qvAssignRetained(_targeting, mark);
}

// Letting go of the mark makes the next setTargeted create a new one instead of replaying the
// finished one.
void QvBuildingRender::onTargetedEffectFinish() {
    _log.push_back("targeted finish");
    _dropTargeting();
}

// The finished mark leaves its layer too, so marks do not pile up over a battle.
void QvBuildingRender::_dropTargeting() {
    if (_targeting == nullptr) {
        return;
    }
    if (_targeting->getParent() != nullptr) {
        qvview::trash(_targeting);
    }
    qvAssignRetained(_targeting, nullptr);
}

// Decides what a projectile flies at. Type 160 follows its target unless that is -1. For other
// types a shot without splash follows the target even when atTile is set, while one with splash
// goes to a tile or a point as atTile says.
int QvBuildingRender::shotTargetType(int16_t btype, int16_t target, float radSplash, bool atTile) {
    if (btype == 160) {
        return target == -1 ? QvProjectileRender::kTargetTile : QvProjectileRender::kTargetTracked;
    }
    if (radSplash <= 0.0f) {
        return QvProjectileRender::kTargetTracked;
    }
    return atTile ? QvProjectileRender::kTargetTile : QvProjectileRender::kTargetPoint;
}

void QvBuildingRender::setPassThrough(bool on) {
    QvRenderUtil::setAlpha(this, on ? 128 : 255);
    _log.push_back(on ? "pass on" : "pass off");
}

// Sounds, sequences, effects

void QvBuildingRender::playSound(EBSound sound) {
    // The row is found by the view's own type and level, so sounds do not depend on the building's
    // record. The request is logged even when nothing can be played.
    _log.push_back("sound " + std::to_string(static_cast<int>(sound)));
    const QvTable* tables = table();
    const stBuilding_ResTable* res =
        tables != nullptr ? tables->getBuildingRes(_btype, static_cast<uint8_t>(_level)) : nullptr;
    QvSharedInstanceManager* r = registry();
    if (res == nullptr || r == nullptr || r->soundSystem == nullptr) {
        return;
    }
    // The sound's number is the index into this list, so its order has to match EBSound; a new
    // sound needs its column at the same place.
    const std::string* columns[] = {&res->snd_select,       &res->snd_place,       &res->snd_appear,
                                    &res->snd_shoot,        &res->snd_move,        &res->snd_destroy,
                                    &res->snd_work_begin,   &res->snd_work_finish, &res->snd_boost_begin,
                                    &res->snd_boost_finish, &res->snd_release,     &res->snd_steal};
    if (sound >= 0 && sound < static_cast<int>(sizeof(columns) / sizeof(columns[0]))) {
        r->soundSystem->playSound(*columns[sound]);
    }
}

// Without force, a name equal to the last one does nothing, even if that sequence has since ended,
// because the recorded name is not cleared. The name is recorded even when there is no animation
// manager.
void QvBuildingRender::runAnimation(const char* name, bool force) {
    if (name == nullptr || std::string(name) == QvSoundSystem::kNoSound) {
        return;
    }
    if (!force && _animationName == name) {
        return;
    }
    if (_animationManager != nullptr) {
        _animationManager->runAnimationsForSequenceNamed(name);
    }
    _animationName = name;
}

// The effect is scaled by the size value of the building's row, or 1 without a row. On the map it
// is placed in map coordinates above the rest and z is ignored; under the view it moves with the
// building.
void QvBuildingRender::_playEffect(bool onMap, const char* file, int z) {
    eng::Node* effect = makeEffect(file);
    if (effect == nullptr) {
        return;
    }
    char scale = 1;
    const eng::Point centre = getCenterPosition(scale);
    effect->setAnchorPoint(eng::Point(0.0f, 0.0f));
    effect->setScale(static_cast<float>(scale));
    if (onMap) {
        QvWorldRender* world = worldRender();
        eng::Node* mapNode = world != nullptr ? world->getTiledMapLayer() : nullptr;
        if (mapNode != nullptr) {
            effect->setPosition(getPosition() + centre);
            mapNode->addChild(effect, kEffectOnTop);
        }
    } else {
        effect->setPosition(centre);
        addChild(effect, z);
    }
}

void QvBuildingRender::playPlaceEffect() {
    _log.push_back("place");
    _playEffect(false, "scene/effect/bd_move_00.ccbi", -1);
}

void QvBuildingRender::playCompletionEffect() {
    _log.push_back("completion");
    _playEffect(true, "scene/effect/bd_completion_00.ccbi", 0);
}

void QvBuildingRender::playWorkingEffect() {
    _log.push_back("working");
    _playEffect(true, "scene/effect/bd_working_00.ccbi", 0);
}

void QvBuildingRender::playCancelEffect() {
    _log.push_back("cancel");
    _playEffect(true, "scene/effect/bd_cancel_00.ccbi", 0);
}

namespace {

// Half the widget height of the building's resource row, as the effects lift.
float effectLift(const QvBuilding* building) {
    // Half the widget height, cut to a whole number: 45 gives 22. Without a row there is no lift.
    const stBuilding_ResTable* res = building != nullptr ? building->getBuildingResTable() : nullptr;
    return res != nullptr ? static_cast<float>(static_cast<int>(res->widget_height * 0.5f)) : 0.0f;
}

}  // namespace

// Placed on the map and not under the view, so the effect does not depend on the view staying in
// the scene.
void QvBuildingRender::playObstacleEffect(int count) {
    _log.push_back("obstacle " + std::to_string(count));
    eng::Node* effect = makeEffect("scene/effect/drop_diamond_00.ccbi");
    QvWorldRender* world = worldRender();
    eng::Node* mapNode = world != nullptr ? world->getTiledMapLayer() : nullptr;
    if (effect == nullptr || mapNode == nullptr) {
        return;
    }
    setEffectLabel(effect, std::to_string(count));
    effect->setPosition(getPosition() + getCenterPosition() + eng::Point(0.0f, effectLift(_getBuilding())));
    mapNode->addChild(effect, kEffectOnTop);
}

// Only gold and mana have an effect; other kinds return before anything is logged.
void QvBuildingRender::playRobResEffect(EResourceType kind, int amount, bool harvested) {
    const char* file = nullptr;
    if (kind == kResourceGold) {
        file = harvested ? "scene/effect/drop_glod_01.ccbi" : "scene/effect/drop_glod_00.ccbi";
    } else if (kind == kResourceMana) {
        file = harvested ? "scene/effect/drop_mana_01.ccbi" : "scene/effect/drop_mana_00.ccbi";
    } else {
        return;
    }
    _log.push_back("rob " + std::to_string(static_cast<int>(kind)) + " " + std::to_string(amount));
    eng::Node* effect = makeEffect(file);
    if (effect == nullptr) {
        return;
    }
    setEffectLabel(effect, std::to_string(amount));
    const eng::Point point = getCenterPosition() + eng::Point(0.0f, effectLift(_getBuilding()));
    // A ruin's loot goes straight to the map. Otherwise it becomes a child with the tag
    // _moveLootToMap looks for, so it can still be moved there if the building falls while it
    // plays.
    if ((_look & kLookDestroy) != 0) {
        QvWorldRender* world = worldRender();
        if (eng::Node* mapNode = world != nullptr ? world->getTiledMapLayer() : nullptr) {
            effect->setPosition(getPosition() + point);
            mapNode->addChild(effect, _depth);
        }
    } else {
        effect->setPosition(point);
        addChild(effect, 2, kTagSurvivor);
    }
}

// Geometry

eng::Point QvBuildingRender::getCenterPosition(char& out) const {
    // The centre of the footprint, measured from the view's origin: 3 by 3 tiles of 32 by 24 give
    // (48, 36). The size value for effects comes out through the parameter. Without a row the
    // results are (0, 0) and 1.
    const QvTable* tables = table();
    const stBuildingTable* row =
        tables != nullptr ? tables->getBuilding(_btype, static_cast<uint8_t>(_level)) : nullptr;
    if (row == nullptr) {
        out = 1;
        return eng::Point();
    }
    out = static_cast<char>(row->size_b_x);
    return eng::Point(_tileSize.width * 0.5f * row->size_t_x, _tileSize.height * 0.5f * row->size_t_y);
}

eng::Point QvBuildingRender::getCenterPosition() const {
    char scale = 1;
    return getCenterPosition(scale);
}

eng::Point QvBuildingRender::_getImagePos() const {
    QvTiledMap* map = tiledMap();
    return map != nullptr ? map->getBuildingImagePos(_tile, _size) : eng::Point();
}

// Centred across the footprint and raised by the widget height of the resource row; (0, 0) when
// the record or one of its rows is missing.
eng::Point QvBuildingRender::_getBuildingWidgetTopOffset() const {
    const QvBuilding* building = _getBuilding();
    const stBuildingTable* row = building != nullptr ? building->getBuildingTable() : nullptr;
    const stBuilding_ResTable* res = building != nullptr ? building->getBuildingResTable() : nullptr;
    if (row == nullptr || res == nullptr) {
        return eng::Point();
    }
    return eng::Point(_tileSize.width * 0.5f * row->size_t_x, static_cast<float>(res->widget_height));
}

// Widgets

void QvBuildingRender::onEnterWorld() {
    // Adds the widgets and collects the projectile origins. It should run once per view, as a
    // second call would add them all again. Production widgets belong to the own base, while the
    // health and clan name widgets appear in any mode.
    QvGameData* data = gameData();
    const QvBuilding* building = data != nullptr ? data->findBuildingConst(_bid) : nullptr;
    if (building != nullptr) {
        if (gameMode() == QvWorldRender::kGameModeOwnBase) {
            QvWidgetBuilding* widget = nullptr;
            int tag = 0;
            switch (_btype) {
                case EBuildingType::GOLD_MINE:
                case EBuildingType::MANA_COLLECTOR:
                    widget = QvWidgetBuildingCollect::create();
                    tag = kTagWidgetCollect;
                    widget->setBuildingGameData(building);
                    break;
                case EBuildingType::BARRACKS:
                    widget = QvUILoader::load<QvWidgetTroopTrain>("UI/QvWidgetTroopTrain.ccbi");
                    tag = kTagWidgetProduction;
                    break;
                case EBuildingType::LABORATORY:
                    widget = QvUILoader::load<QvWidgetTroopResearch>("UI/QvWidgetTroopResearch.ccbi");
                    tag = kTagWidgetProduction;
                    break;
                case EBuildingType::TROOP_CAMP:
                case EBuildingType::GOLD_STORAGE:
                case EBuildingType::MANA_STORAGE:
                    widget = QvUILoader::load<QvWidgetBuildingBubble>("UI/QvWidgetBuildingBubble.ccbi");
                    tag = kTagWidgetBubble;
                    break;
                case EBuildingType::SPELL_FACTORY:
                    widget = QvUILoader::load<QvWidgetSpellTrain>("UI/QvWidgetSpellTrain.ccbi");
                    tag = kTagWidgetProduction;
                    break;
                default:
                    break;
            }
            if (widget != nullptr) {
                if (tag != kTagWidgetCollect && _btype != EBuildingType::SPELL_FACTORY) {
                    widget->setBID(_bid);
                }
                _addWidget(widget, tag);
            }
        }
        const stBuildingTable* row = building->getBuildingTable();
        if (row != nullptr && row->attackable > 0) {
            if (auto* hp = QvUILoader::load<QvWidgetBuildingHP>("UI/QvWidgetBuildingHP.ccbi")) {
                hp->setBuildingGameData(building);
                hp->setMaxHP(row->hp);
                _addWidget(hp, kTagWidgetHP);
                _widgetHP = hp;
            }
        }
        if (_btype == EBuildingType::CLAN_CAMP || _btype == EBuildingType::CLAN_CAMP_2) {
            if (auto* clan = QvUILoader::load<QvWidgetClanName>("UI/QvWidgetClanName.ccbi")) {
                _addWidget(clan, kTagWidgetClanName);
            }
        }
        _updateWidgetHeight();
    }
    // Outside the test for a record, so the origins are collected even when none was found. The
    // order of the children is the index that fire computes.
    if (_projectileGroup != nullptr) {
        for (eng::Node* origin : _projectileGroup->getChildren()) {
            origin->retain();
            _projectileOrigins.push_back(origin);
        }
    }
}

// Stacks the widgets above the building from the bottom up. Hidden ones take no room: if the clan
// name is absent, the bubble sits at the base height and the upgrade widget above it by the
// bubble's scaled height. The name comes on top of them all. The collect and health widgets are
// not part of the stack and keep the height _addWidget gave them.
void QvBuildingRender::_updateWidgetHeight() {
    float y = _getBuildingWidgetTopOffset().y;
    for (int tag : {kTagWidgetClanName, kTagWidgetBubble, kTagWidgetUpgrade, kTagWidgetProduction}) {
        eng::Node* widget = getChildByTag(tag);
        if (widget != nullptr && widget->isVisible()) {
            widget->setPositionY(y);
            y += widget->getContentSize().height * kWidgetScale;
        }
    }
    eng::Node* name = getChildByTag(kTagWidgetName);
    if (name != nullptr && name->isVisible()) {
        name->setPositionY(y);
    }
}

QvWidgetHP* QvBuildingRender::getWidgetHP() const { return QvWidgetHP::getFrom(this, kWidgetHPTag); }

void QvBuildingRender::setWidgetHP(QvWidgetHP* widget) {
    QvWidgetHP::putOn(this, widget, kWidgetHPTag);
    // A widget of another kind still goes on the view, but leaves _widgetHP null.
    _widgetHP = dynamic_cast<QvWidgetBuildingHP*>(widget);
}
