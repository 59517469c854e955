/*
 * Draws one unit by turning the logic character's state, direction and tile position into layout
 * sequences, node positions, sounds and effects. updateCharacter is the per-frame path: it stores
 * the ids, settles the facing, picks a sequence, then moves the node, lifts the body over walls
 * and reorders the node among its siblings. Values kept from the previous frame decide what has
 * changed, so they are replaced at the end of that pass. fire and the effect methods run on
 * request and reuse the direction, mirroring and depth left by the latest update.
 */
#include "world/render/QvCharacterRender.h"

#include <cstdlib>
#include <functional>

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "engine/actions/EngAction.h"
#include "engine/nodes/EngSprite.h"
#include "logic/QvUtil.h"
#include "logic/tables/QvTable.h"
#include "logic/units/QvCharacterManager.h"
#include "platform/bridge/QvGameDataUtil.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/loading/QvUILoader.h"
#include "world/actions/QvActionManager.h"
#include "world/effects/QvEffectManager.h"
#include "world/map/QvTiledMap.h"
#include "world/map/QvWorldRender.h"
#include "world/media/QvSoundSystem.h"
#include "world/render/QvBuildingRenderInfo.h"
#include "world/render/QvProjectileRender.h"
#include "world/render/QvRenderUtil.h"
#include "world/render/QvViewSupport.h"
#include "world/widgets/QvWidgetHP.h"
#include "world/widgets/QvWorldWidgets.h"

namespace {

// Numbers of the logic states this view reacts to. A state outside the list starts no sequence,
// yet the unit still follows its tile path when its position changes.
constexpr int kStateIdle = 1;
constexpr int kStateMoving = 2;
constexpr int kStateAttacking = 3;
constexpr int kStateEmotion = 4;
constexpr int kStateJumping = 6;
constexpr int kStateHidden = 8;
// A diagonal step is about the square root of two long, so its progress is divided by this to get
// the share walked: 0.707 / 1.414 = 0.5, half way.
constexpr float kDiagonalStep = 1.414f;
// The hop curves square a value that reaches 1 at the top, so this is also the peak height in
// points.
constexpr float kHopScale = 60.0f;

using qvview::isAsset;
using qvview::registry;
using qvview::table;
using qvview::tiledMap;
using qvview::worldRender;

// Every sprite under the node, the node included.
void forEachSprite(eng::Node* root, const std::function<void(eng::Sprite*)>& apply) {
    // The root is null when the layout bound no body, and playBuffEffect passes the body on
    // without checking it.
    if (root == nullptr) {
        return;
    }
    if (auto* sprite = dynamic_cast<eng::Sprite*>(root)) {
        apply(sprite);
    }
    for (eng::Node* child : root->getChildren()) {
        forEachSprite(child, apply);
    }
}

// The flash preset of a buff; -1 for buffs without one.
int buffPreset(EBuffID::e buff) {
    switch (static_cast<int>(buff)) {
        case 1:
            return EActions::BUFF_FLASH_1;
        case 2:
            return EActions::BUFF_FLASH_2;
        case 3:
            return EActions::BUFF_FLASH_3;
        case 4:
            return EActions::BUFF_FLASH_4;
        default:
            return -1;
    }
}

// One of three names by animation direction: side, back, front.
const char* byDirection(int k, const char* side, const char* back, const char* front) {
    // The null for kAnimNone is meant to reach playAnimation, which ignores it and leaves the
    // running sequence alone.
    switch (k) {
        case QvCharacterRender::kAnimSide:
            return side;
        case QvCharacterRender::kAnimBack:
            return back;
        case QvCharacterRender::kAnimFront:
            return front;
        default:
            return nullptr;
    }
}

}  // namespace

QvCharacterRender::~QvCharacterRender() {
    // The manager is retained and can outlive this view if something else holds it, so its pointer
    // back to the view goes before the reference does.
    if (_animationManager != nullptr) {
        _animationManager->setDelegate(nullptr);
    }
    qvAssignRetained(_animationManager, nullptr);
    qvAssignRetained(_body, nullptr);
    for (eng::Node*& muzzle : _muzzles) {
        qvAssignRetained(muzzle, nullptr);
    }
}

bool QvCharacterRender::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    const QvTiledMap* map = tiledMap();
    const eng::Size tile = map != nullptr ? map->getTileSize() : eng::Size();
    // Four draws are taken in a fixed order, size then sign for x, then the same for y, even
    // without a map. A draw of 75 with a negative sign gives -0.75 * 0.2, or -15% of the tile
    // width; the largest shift is 0.99 * 0.2, just under a fifth.
    const long r1 = lrand48();
    const float s1 = lrand48() % 100 < 50 ? -1.0f : 1.0f;
    const long r2 = lrand48();
    const float s2 = lrand48() % 100 < 50 ? -1.0f : 1.0f;
    _offsetX = static_cast<float>(r1 % 100) * 0.01f * s1 * tile.width * 0.2f;
    _offsetY = static_cast<float>(r2 % 100) * 0.01f * s2 * tile.height * 0.2f;
    return true;
}

bool QvCharacterRender::onAssignLayoutMember(eng::Object*, const std::string& name, eng::Node* node) {
    if (name == "body") {
        return qvBindMember(_body, node);
    }
    // Accepts exactly fire00 to fire05, and the last digit becomes the index into _muzzles. The
    // range check keeps that index inside the array of six.
    if (name.size() == 6 && name.rfind("fire0", 0) == 0 && name[5] >= '0' && name[5] <= '5') {
        return qvBindMember(_muzzles[name[5] - '0'], node);
    }
    return false;
}

void QvCharacterRender::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    // The hop is added to this rest position on each move, so it has to be read while the body
    // still stands where the layout put it.
    if (_body != nullptr) {
        _restPosition = _body->getPosition();
    }
}

void QvCharacterRender::setAnimation(eng::AnimationManager* manager) {
    qvview::setAnimation(_animationManager, manager, this);
}

// Both onExit and cleanup come through here, so it has to work again on a view that is already
// stopped.
void QvCharacterRender::_detach() {
    stopAllActions();
    qvview::detachAnimation(_animationManager);
}

void QvCharacterRender::onExit() {
    _detach();
    eng::Layer::onExit();
}

void QvCharacterRender::cleanup() {
    _detach();
    eng::Layer::cleanup();
}

// Folds the screen directions 2 to 9 into three drawn views; 4 and 8 share the side art and differ
// by mirroring alone. 0, 1 and anything above 9 give kAnimNone, which callers take as no usable
// direction.
int QvCharacterRender::animationDirection(uint32_t direction) {
    switch (direction) {
        case 2:
        case 3:
        case 9:
            return kAnimBack;
        case 4:
        case 8:
            return kAnimSide;
        case 5:
        case 6:
        case 7:
            return kAnimFront;
        default:
            return kAnimNone;
    }
}

QvCharacter* QvCharacterRender::_getCharacter() const {
    QvSharedInstanceManager* r = registry();
    if (r == nullptr || r->characterManager == nullptr) {
        return nullptr;
    }
    QvCharacter* character = r->characterManager->getCharacter(_tid);
    // Units that are missing from the main list are looked for among the extra characters, so the
    // result is null only when both lookups fail.
    return character != nullptr ? character : r->characterManager->getExtraCharacter(_tid);
}

// Runs on each visible update until _widgetHPMade is set, which waits for the resource row because
// the bar's height comes from it. The allied badge is considered in the same calls, so a unit that
// becomes allied after the bar was made gets none.
void QvCharacterRender::_makeWidgets() {
    const QvCharacter* character = _getCharacter();
    if (character == nullptr) {
        return;
    }
    const stTroop_ResTable* res = character->getResTable();
    if (res != nullptr) {
        if (auto* hp = QvUILoader::load<QvWidgetCharHP>("UI/QvWidgetCharHP.ccbi")) {
            if (const stTroopTable* row = character->getTable()) {
                hp->setMaxHP(row->hp);
            }
            hp->setCharGameData(character);
            hp->setScale(0.25f);
            hp->setPositionY(res->widget_height);
            addChild(hp, 3, kWidgetHPTag);
            _widgetHP = hp;
        }
        // Set even when the bar's layout failed to load, so a missing layout is not tried again
        // each frame.
        _widgetHPMade = true;
    }
    QvSharedInstanceManager* r = registry();
    const bool ownWorld = r != nullptr && r->gameData != nullptr && r->gameData->getWorldDataIsEgoData();
    // The badge does not need the resource row and may be made while the bar is still waiting; its
    // own flag stops a second one on the next try.
    if (character->getAllied() && !ownWorld && !_badgeMade) {
        if (auto* badge = QvUILoader::load<QvWidgetCharAllied>("UI/QvWidgetCharAllied.ccbi")) {
            badge->setScale(0.25f);
            badge->setCharGameData(character);
            badge->setPositionY(res != nullptr ? res->widget_height : 0.0f);
            addChild(badge, 3, kTagBadge);
        }
        _badgeMade = true;
    }
}

// Order matters here: facing first, then the sequence, then mirroring, then position. A null
// character changes nothing.
int QvCharacterRender::updateCharacter(float dt, const QvCharacter* character) {
    if (character == nullptr) {
        return 0;
    }
    // Stored before _makeWidgets runs, because _getCharacter finds the unit by _tid.
    _tid = character->getTID();
    _ttype = character->getTType();
    _tlevel = character->getTLevel();
    const uint32_t state = static_cast<uint32_t>(character->getState());
    // A hidden unit returns before the previous state and position are replaced. If it reappears
    // in the state it had before hiding, that does not count as a state change.
    if (state == kStateHidden) {
        setVisible(false);
        return 0;
    }
    setVisible(true);
    if (!_widgetHPMade) {
        _makeWidgets();
    }

    const QvCharacterPos pos = character->getCharacterPos();
    _airUnit = character->getAirUnit();

    uint32_t c = _direction;
    // With no direction yet, the unit faces tile (50, 50). From (10, 10) that is direction 6, the
    // front view.
    if (c == 0) {
        c = QvUtil::getTileWorldDirection(pos.from, QvTile(50, 50));
    }
    if (state == kStateAttacking) {
        c = character->getAttackDir();
    } else if (state == kStateMoving) {
        c = QvUtil::getTileWorldDirection(pos.from, pos.to);
    }
    // A direction without art, such as 0 from a unit that has not moved, falls back to the last
    // one.
    if (animationDirection(c) == kAnimNone) {
        c = _direction;
    }
    const int k = animationDirection(c);
    // Taken from the old _direction, which is replaced further down; comparing the two views tells
    // a real turn from a change such as 5 to 6, both front.
    const int k0 = animationDirection(_direction);
    // _previousState starts at 0, which is none of the states above, so a unit's first update in
    // one of them counts as a change.
    const bool stateChanged = state != _previousState;

    if (stateChanged) {
        if (state == kStateEmotion) {
            playSound(kSoundEmotion);
            playAnimation(_ttype == 102 ? byDirection(k, "emotion_s", "emotion_b", "emotion_f") : "emotion", false);
        } else if (state == kStateJumping) {
            stopAllActions();
            _jumpElapsed = 0.0f;
            // The jump starts where the node stands, random offset included, and ends on the bare
            // centre of the target tile.
            _jumpStart = getPosition();
            _jumpEnd = _getCenterTilePos(character->getBouncingTargetPos());
        } else if (state == kStateIdle) {
            // Air units idle in the direction they face, while ground units turn to the front
            // whenever they stop.
            playAnimation(_airUnit ? byDirection(k, "idle_s", "idle_b", "idle_f") : "idle_f", false);
        }
    }
    if (state == kStateJumping) {
        _jumpElapsed += dt;
        if (_jumpElapsed < kJumpTime) {
            const float t = _jumpElapsed / kJumpTime;
            // The lift peaks at t = 0.35 with 7.35 - 3.675 = 3.675 points and is back to zero at t
            // = 0.7. From there the formula goes negative, so it is held at 0 and the unit slides
            // the last 30% along the ground.
            float lift = 21.0f * t - 30.0f * t * t;
            lift = lift > 0.0f ? lift : 0.0f;
            setPosition(_jumpStart + (_jumpEnd - _jumpStart) * t + eng::Point(0.0f, lift));
        } else {
            setPosition(_jumpEnd);
        }
    }
    // The flag asks for one stroke and is cleared once used; without that, a new variant would be
    // drawn every frame of the attack.
    if (state == kStateAttacking && _playAttackAnimation) {
        const long i = lrand48() % (_attackCount < 1 ? 1 : _attackCount);
        const char* name = nullptr;
        if (i == 0) {
            name = byDirection(k, "attack_a_s", "attack_a_b", "attack_a_f");
        } else if (i == 1) {
            name = byDirection(k, "attack_b_s", "attack_b_b", "attack_b_f");
        } else {
            name = byDirection(k, "attack_c_s", "attack_c_b", "attack_c_f");
        }
        // Forcing restarts the sequence even when the same variant is drawn twice in a row. Type 9
        // is not forced, so a repeated name lets its running stroke go on.
        playAnimation(name, _ttype != 9);
        _playAttackAnimation = false;
    }
    // Has to come before _direction is replaced, since _setDirection does nothing when the two are
    // equal.
    _setDirection(c);
    // The walk sequence starts on entering the state or on a change of view. Turning from 5 to 7
    // stays in the front art and only mirrors it.
    if (state == kStateMoving && (k != k0 || stateChanged)) {
        playAnimation(byDirection(k, "move_s", "move_b", "move_f"), false);
    }
    // A unit whose tile position has not changed is left where it is, which also lets a jump keep
    // the position set above.
    if (!(pos == _previousPos)) {
        // The even directions used here are the steps that change both tile coordinates, such as
        // (10, 10) to (11, 11).
        const float f = (c == 2 || c == 4 || c == 6 || c == 8) ? kDiagonalStep : 1.0f;
        const eng::Point a = _getCenterTilePos(pos.from);
        const eng::Point b = _getCenterTilePos(pos.to);
        const eng::Point p = a + (b - a) * (pos.progress / f);
        if (!_airUnit) {
            // Runs before the body and depth are set, as both use the _hopHeight it leaves. Air
            // units skip it.
            _hop(pos, f);
        }
        setPosition(p + eng::Point(_offsetX, _offsetY));
        if (_body != nullptr) {
            _body->setPosition(_restPosition + eng::Point(0.0f, _hopHeight));
        }
        _updateDepth();
    }
    _previousState = state;
    _previousPos = pos;
    _direction = c;
    return 0;
}

// Directions 3 to 5 show the art as drawn and 7 to 9 mirror it. Straight up (2) and straight down
// (6) keep the last mirroring, so a unit going from 7 to 2 stays flipped.
void QvCharacterRender::_setDirection(uint32_t c) {
    if (c == _direction) {
        return;
    }
    bool flip = _flipped;
    if (c == 3 || c == 4 || c == 5) {
        flip = false;
    } else if (c == 7 || c == 8 || c == 9) {
        flip = true;
    } else {
        return;
    }
    QvRenderUtil::setFlipWithTag(this, kTagMirrored, flip, false);
    _flipped = flip;
}

// A building tile holds two by two character tiles, so halving the coordinates finds the building
// tile and the odd bits pick the quarter. On a 64 by 32 tile, (10, 10) lies 8 above the centre of
// (5, 5), (11, 11) 8 below it, (11, 10) 16 to the right and (10, 11) 16 to the left.
eng::Point QvCharacterRender::_getCenterTilePos(QvTile tile) const {
    const QvTiledMap* map = tiledMap();
    if (map == nullptr) {
        return eng::Point();
    }
    const eng::Size size = map->getTileSize();
    eng::Point q = map->getModelCoordinate(eng::Point(static_cast<float>(static_cast<int>(tile.x * 0.5f)),
                                                      static_cast<float>(static_cast<int>(tile.y * 0.5f))));
    const bool xOdd = (tile.x & 1) != 0;
    const bool yOdd = (tile.y & 1) != 0;
    if (xOdd && yOdd) {
        q.y -= size.height * 0.25f;
    } else if (xOdd) {
        q.x += size.width * 0.25f;
    } else if (yOdd) {
        q.x -= size.width * 0.25f;
    } else {
        q.y += size.height * 0.25f;
    }
    return q;
}

// Carries a hop across three tile steps. Phase 1 waits, 2 rises in the second half of the step
// onto the wall, 3 and 4 climb to the peak and come down during the next step, and 5 lands in the
// first half of the third. The phase changes as h passes 0.5 or starts over on a new step.
void QvCharacterRender::_hop(const QvCharacterPos& pos, float f) {
    const QvWorldRender* world = worldRender();
    const QvBuildingRenderInfo* grid = world != nullptr ? world->getBuildingRenderInfo() : nullptr;
    bool wallAhead = false;
    if (grid != nullptr) {
        const eng::Point cell(static_cast<float>(static_cast<int>(pos.to.x * 0.5f)),
                              static_cast<float>(static_cast<int>(pos.to.y * 0.5f)));
        const int16_t bid = grid->isInsideOfMap(cell) ? grid->getBuildingAt(cell) : QvBuildingRenderInfo::kFree;
        if (bid != QvBuildingRenderInfo::kFree && QvGameDataUtil::getBuildingType(bid) == QvWorldRender::kWallType) {
            const QvGameData* data = registry() != nullptr ? registry()->gameData : nullptr;
            const QvBuilding* wall = data != nullptr ? data->findBuildingConst(bid) : nullptr;
            // A destroyed wall may still be in the grid, so its state is checked before it counts
            // as an obstacle.
            wallAhead = wall != nullptr && !wall->getDestroy();
        }
    }
    uint32_t w = _hopPhase;
    const float h = pos.progress / f;
    // With no hop under way and no wall ahead the body stays on the ground; this is the usual
    // case.
    if (w == 0) {
        if (!wallAhead) {
            _hopHeight = 0.0f;
            return;
        }
        w = _hopPhase = 1;
    }
    if (h <= 0.5f) {
        if (w == 2) {
            playSound(kSoundJump);
            _hopPhase = 3;
        } else if (w == 4) {
            _hopPhase = 5;
        }
    } else {
        if (w == 3) {
            _hopPhase = 4;
        } else if (w == 5) {
            // If the tile ahead holds another wall, the unit goes straight into the next rise
            // instead of ending the hop.
            _hopPhase = wallAhead ? 2 : 0;
        } else if (w == 1) {
            _hopPhase = 2;
        }
    }
    switch (_hopPhase) {
        case 2:
            // The four curves meet at their ends: phase 2 reaches 15 at h = 1 and phase 3 starts
            // at 15, climbing to 60 at h = 0.5; phase 4 drops back to 15 and phase 5 runs from 15
            // to 0.
            _hopHeight = (h - 0.5f) * (h - 0.5f) * kHopScale;
            break;
        case 3:
            _hopHeight = (h + 0.5f) * (h + 0.5f) * kHopScale;
            break;
        case 4:
            _hopHeight = (1.5f - h) * (1.5f - h) * kHopScale;
            break;
        case 5:
            _hopHeight = (0.5f - h) * (0.5f - h) * kHopScale;
            break;
        default:
            _hopHeight = 0.0f;
            break;
    }
}

// Ground units lower on the screen get a larger depth and are drawn in front: y = 200 gives 102400
// - 20000 = 82400. The hop adds 100 per point, so a unit 15 points up gains 1500. Air units keep
// the base depth wherever they are.
void QvCharacterRender::_updateDepth() {
    const int depth = _airUnit
                          ? kBaseDepth
                          : static_cast<int>(static_cast<float>(kBaseDepth) - (getPositionY() - _hopHeight) * 100.0f);
    if (depth != _depth) {
        _depth = depth;
        if (getParent() != nullptr) {
            getParent()->reorderChild(this, _depth);
        }
    }
}

// Without force, asking again for the sequence last named does nothing, so callers may ask every
// frame without restarting it.
void QvCharacterRender::playAnimation(const char* name, bool force) {
    if (name == nullptr || (!force && _animationName == name)) {
        return;
    }
    if (_animationManager != nullptr) {
        _animationManager->runAnimationsForSequenceNamed(name);
    }
    _animationName = name;
}

void QvCharacterRender::playSound(ECSound sound) {
    const QvTable* tables = table();
    const stTroop_ResTable* res =
        tables != nullptr ? tables->getTroopRes(_ttype, static_cast<uint8_t>(_tlevel)) : nullptr;
    QvSharedInstanceManager* r = registry();
    if (res == nullptr || r == nullptr || r->soundSystem == nullptr) {
        return;
    }
    const std::string* column = nullptr;
    switch (sound) {
        case kSoundSelect:
            column = &res->snd_select;
            break;
        case kSoundDeploy:
            column = &res->snd_deploy;
            break;
        case kSoundAttack1:
            column = &res->snd_atk1;
            break;
        case kSoundAttack2:
            column = &res->snd_atk2;
            break;
        case kSoundDie:
            column = &res->snd_die;
            break;
        case kSoundJump:
            column = &res->snd_jump;
            break;
        case kSoundEmotion:
            column = &res->snd_emo;
            break;
    }
    if (column != nullptr) {
        r->soundSystem->playSound(*column);
    }
}

void QvCharacterRender::playDeployEffect() {
    QvSharedInstanceManager* r = registry();
    eng::Node* effect = r != nullptr && r->effectManager != nullptr
                            ? r->effectManager->createEffect("scene/effect/put_troops_00.ccbi")
                            : nullptr;
    if (effect != nullptr && getParent() != nullptr) {
        // The effect goes on the parent at the unit's current place, so it stays there when the
        // unit walks off.
        effect->setPosition(getPosition());
        getParent()->addChild(effect);
    }
}

// The unit is looked up by its own _tid, so it must be known to the character manager. Up to three
// things follow: a flash beside the unit, a shoot effect on it, and a projectile when the flight
// time is above zero.
void QvCharacterRender::fire(short, bool targetIsBuilding, short targetId, float flightTime) {
    const QvCharacter* character = _getCharacter();
    const stTroopTable* row = character != nullptr ? character->getTable() : nullptr;
    const stTroop_ResTable* res = character != nullptr ? character->getResTable() : nullptr;
    QvSharedInstanceManager* r = registry();
    if (row == nullptr || res == nullptr || r == nullptr || r->effectManager == nullptr) {
        return;
    }
    const int16_t pid = res->pid;
    // A pid of 0 means no projectile; such a unit still goes on if it has an attack effect to
    // show.
    if (pid == 0 && !isAsset(res->effect_atk)) {
        return;
    }
    // Used when the layout has no muzzle node for the current view.
    eng::Point muzzle(0.0f, static_cast<float>(res->proj_offset_atked));
    eng::Node* node = nullptr;
    switch (animationDirection(_direction)) {
        case kAnimSide:
            // Mirrored views use the partner node, and each pair of indexes adds up to 5: 1 and 4
            // for the side, 0 and 5 for the back, 2 and 3 for the front.
            node = _muzzles[_flipped ? 4 : 1];
            break;
        case kAnimBack:
            node = _muzzles[_flipped ? 5 : 0];
            break;
        case kAnimFront:
            node = _muzzles[_flipped ? 3 : 2];
            break;
        default:
            break;
    }
    if (node != nullptr) {
        muzzle = node->getPosition();
    }
    if (isAsset(res->effect_atk) && getParent() != nullptr) {
        if (eng::Node* effect = r->effectManager->createEffect(res->effect_atk)) {
            // The flash is a sibling of the unit, so the muzzle, which is relative to the unit, is
            // added to its position. Type 6 shows the flash on its own spot.
            effect->setPosition(_ttype == 6 ? getPosition() : getPosition() + muzzle);
            getParent()->addChild(effect, _depth);
        }
    }
    const QvTable* tables = table();
    const stProj_ResTable* proj = pid != 0 && tables != nullptr ? tables->getProjectileRes(pid) : nullptr;
    if (proj == nullptr) {
        return;
    }
    if (isAsset(proj->ccbi_effect_shoot)) {
        if (eng::Node* effect = r->effectManager->createEffect(proj->ccbi_effect_shoot)) {
            // This effect is a child of the unit, so the muzzle is used as it is and the effect
            // moves along with the unit.
            effect->setPosition(muzzle);
            addChild(effect);
        }
    }
    if (flightTime > 0.0f && isAsset(proj->ccbi)) {
        QvProjectileRender* projectile = r->effectManager->createProjectile(pid);
        QvWorldRender* world = worldRender();
        if (projectile == nullptr || world == nullptr) {
            return;
        }
        projectile->setLifeTime(flightTime);
        if (targetIsBuilding) {
            projectile->setTargetBuilding(targetId);
            projectile->setTargetType(QvProjectileRender::kTargetBuilding);
        } else {
            projectile->setTargetCharacter(targetId);
            // A shot with a splash radius is aimed at a point, and one without tracks the target
            // unit.
            projectile->setTargetType(row->rad_splash > 0.0f ? QvProjectileRender::kTargetPoint
                                                             : QvProjectileRender::kTargetTracked);
        }
        projectile->setHeight(10.0f);
        if (_ttype == 7) {
            projectile->setGravity(-120.0f);
            projectile->setProjectileType(QvProjectileRender::kFlightArc);
        } else {
            projectile->setProjectileType(QvProjectileRender::kFlightStraight);
        }
        world->addProjectile(projectile, this, muzzle);
    }
}

// Fades the body over 0.1 seconds to about half opacity, 128 of 255, or back to full. The action
// is given to the body alone, not to the bar or the badge.
void QvCharacterRender::doStealthEffect(bool hidden) {
    if (_body != nullptr) {
        _body->runAction(eng::FadeTo::create(0.1f, hidden ? 128 : 255));
    }
}

void QvCharacterRender::playBuffEffect(EBuffID::e buff) {
    const int preset = buffPreset(buff);
    QvSharedInstanceManager* r = registry();
    if (preset < 0 || r == nullptr || r->actionManager == nullptr) {
        return;
    }
    QvActionManager* actions = r->actionManager;
    forEachSprite(_body, [actions, preset](eng::Sprite* sprite) {
        // The action is requested once per sprite, so the body and its parts each run one of their
        // own.
        if (eng::Action* action = actions->getActionOriginal(static_cast<EActions::e>(preset), true)) {
            sprite->runAction(action);
        }
    });
}

void QvCharacterRender::stopBuffEffect(EBuffID::e buff) {
    const int preset = buffPreset(buff);
    if (preset < 0 || _body == nullptr) {
        return;
    }
    QvRenderUtil::stopActionWithType(_body, preset);
    // Stopping a flash partway leaves the sprites tinted, so the colour is put back to white.
    QvRenderUtil::setColor(_body, eng::Color3B(255, 255, 255));
}

QvWidgetHP* QvCharacterRender::getWidgetHP() const { return QvWidgetHP::getFrom(this, kWidgetHPTag); }

// _widgetHP becomes null when the widget is not a QvWidgetCharHP, while getWidgetHP goes by the
// tag instead.
void QvCharacterRender::setWidgetHP(QvWidgetHP* widget) {
    QvWidgetHP::putOn(this, widget, kWidgetHPTag);
    _widgetHP = dynamic_cast<QvWidgetCharHP*>(widget);
}
