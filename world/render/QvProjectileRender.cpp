/*
 * Moves a projectile from its starting position to its target in time steps and plays its hit at
 * the end. The first updateEffect calls _begin, which fixes the start and resolves the target;
 * later steps place the shot by the share of the life time used up. Position then gives the draw
 * depth, and the change of position gives the turn of the path node. Flight type, target, life
 * time and position therefore have to be set before the first step.
 */
#include "world/render/QvProjectileRender.h"

#include <cstdlib>
#include <string>

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvBuilding.h"
#include "core/state/QvGameData.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/tables/QvTable.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "world/effects/QvEffectManager.h"
#include "world/map/QvTiledMap.h"
#include "world/map/QvWorldRender.h"
#include "world/media/QvSoundSystem.h"
#include "world/render/QvCharacterRender.h"
#include "world/render/QvRenderUtil.h"

namespace {

// Depth falls by 100 for each pixel of y, so shots higher up sort behind: y 150 at height 10 gives
// 102400 - 14000 = 88400.
constexpr float kBaseDepth = 102400.0f;
constexpr int kHitInFront = 1100;

QvSharedInstanceManager* registry() { return QvSharedInstanceManager::sharedInstance(); }

QvWorldRender* world() {
    QvSharedInstanceManager* r = registry();
    return r != nullptr ? r->worldRender : nullptr;
}

bool isName(const std::string& name) { return !name.empty() && name != "None"; }

}  // namespace

QvProjectileRender::~QvProjectileRender() { qvAssignRetained(_path, nullptr); }

bool QvProjectileRender::onAssignLayoutMember(eng::Object*, const std::string& name, eng::Node* node) {
    return name == "pathfollow" && qvBindMember(_path, node);
}

// Each axis takes one of size steps, 1.5 apart, starting 0.67 * size below the centre: size 2
// gives -1.34 or +0.16. Draws must not be negative, since % keeps the sign; lrand48 meets this.
QvTile QvProjectileRender::buildingSpot(float cx, float cy, int sizeX, int sizeY, long r1, long r2) {
    // A size of 0 would take a remainder by zero: the centre on that axis.
    const float x = sizeX != 0 ? cx + static_cast<float>(r1 % sizeX) * 1.5f - static_cast<float>(sizeX) * 0.67f : cx;
    const float y = sizeY != 0 ? cy + static_cast<float>(r2 % sizeY) * 1.5f - static_cast<float>(sizeY) * 0.67f : cy;
    // The cast to int truncates towards zero before the narrowing, so 7.99 becomes 7.
    return QvTile(static_cast<int8_t>(static_cast<int>(x)), static_cast<int8_t>(static_cast<int>(y)));
}

// Returns false when the target cannot be found; the flight then ends without _arrive, so no hit
// is shown.
bool QvProjectileRender::_begin() {
    _start = getPosition();
    QvWorldRender* w = world();
    QvTiledMap* map = w != nullptr ? w->getTiledMap() : nullptr;
    switch (_targetType) {
        case kTargetPoint: {
            eng::Node* view = w != nullptr ? w->getCharacter(_targetCharacter) : nullptr;
            if (view == nullptr) {
                return false;
            }
            // Read once: the shot keeps this point even if the unit walks on.
            _target = view->getPosition();
            return true;
        }
        case kTargetTracked: {
            QvCharacterManager* characters = QvVelkLogic::getInstance()->getCharacterManager();
            QvCharacter* character = characters != nullptr ? characters->getCharacter(_targetCharacter) : nullptr;
            if (character == nullptr) {
                return false;
            }
            QvSharedInstanceManager* r = registry();
            const stTroop_ResTable* res =
                r != nullptr && r->table != nullptr
                    ? r->table->getTroopRes(character->getTType(), static_cast<uint8_t>(character->getTLevel()))
                    : nullptr;
            // Only the lift is fixed here; updateEffect reads the position anew on each step.
            _targetLift = res != nullptr ? res->proj_offset_atked : 0;
            return true;
        }
        case kTargetTile:
            if (map != nullptr) {
                _target = map->getModelCoordinateFromCharTile(_targetTile);
            }
            return true;
        case kTargetBuilding: {
            QvSharedInstanceManager* r = registry();
            QvBuilding* building =
                r != nullptr && r->gameData != nullptr ? r->gameData->findBuilding(_targetBuilding) : nullptr;
            if (building == nullptr) {
                return false;
            }
            const QvPoint centre = building->getCharTileCenter();
            QvTile spot(static_cast<int8_t>(static_cast<int>(centre.x)),
                        static_cast<int8_t>(static_cast<int>(centre.y)));
            if (const stBuildingTable* row = building->getBuildingTable()) {
                // Two statements fix which draw goes to which axis; the order in which call
                // arguments are evaluated is unspecified.
                const long r1 = lrand48();
                const long r2 = lrand48();
                spot = buildingSpot(centre.x, centre.y, row->size_b_x, row->size_b_y, r1, r2);
            }
            if (map != nullptr) {
                _target = map->getModelCoordinateFromCharTile(spot);
            }
            return true;
        }
        default:
            return true;
    }
}

bool QvProjectileRender::updateEffect(float dt) {
    if (_elapsed == 0.0f && !_begin()) {
        return false;
    }
    // The cap keeps the share at 1 or below and makes the arrival test below hold exactly.
    _elapsed = _elapsed + dt < _lifeTime ? _elapsed + dt : _lifeTime;
    if (_targetType == kTargetTracked) {
        QvWorldRender* w = world();
        // If the view vanishes in flight, _target keeps its last value and the shot finishes
        // there.
        if (eng::Node* view = w != nullptr ? w->getCharacter(_targetCharacter) : nullptr) {
            _target = view->getPosition() + eng::Point(0.0f, static_cast<float>(_targetLift));
        }
    }
    const float t = _elapsed;
    // A life time of 0 counts as fully flown, so the shot arrives on its first step.
    const float share = _lifeTime > 0.0f ? t / _lifeTime : 1.0f;
    const eng::Point line = _start + (_target - _start) * share;
    eng::Point p = getPosition();
    int depth = _depth;
    if (_projectileType == kFlightStraight) {
        p = line;
        depth = static_cast<int>(kBaseDepth - (p.y - _height) * 100.0f);
    } else if (_projectileType == kFlightArc) {
        // Zero at both ends and, with negative gravity, positive between them: -100 over 2 s peaks
        // at 100 px after 1 s.
        const float arc = _gravity * t * (t - _lifeTime);
        depth = static_cast<int>(kBaseDepth - (line.y - _height - arc) * 100.0f);
        p = line + eng::Point(0.0f, arc);
    }
    // Must run before setPosition, because the direction is the new position minus the current
    // one.
    if (_path != nullptr) {
        // Measured from straight up, clockwise.
        const eng::Point v = p - getPosition();
        const float d = QvRenderUtil::getDegree(v, eng::Point(0.0f, 1.0f));
        // The angle carries no side, so the sign of x chooses the half: a move straight left is 90
        // degrees and becomes 270.
        _path->setRotation(v.x >= 0.0f ? d : 360.0f - d);
    }
    setPosition(p);
    if (_elapsed >= _lifeTime) {
        _arrive(_targetType == kTargetTracked ? depth + kHitInFront : depth);
        return false;
    }
    _updateDepth(depth);
    return true;
}

void QvProjectileRender::_arrive(int depth) {
    QvSharedInstanceManager* r = registry();
    // Without a parent there is no row, hence neither effect nor sound; the camera can still
    // shake.
    const stProj_ResTable* row =
        r != nullptr && r->table != nullptr && getParent() != nullptr ? r->table->getProjectileRes(_pid) : nullptr;
    if (row != nullptr) {
        if (isName(row->ccbi_effect_destroy) && r->effectManager != nullptr) {
            if (eng::Node* effect = r->effectManager->createEffect(row->ccbi_effect_destroy)) {
                effect->setPosition(getPosition());
                // The effect becomes a sibling of the shot, so it does not depend on the shot
                // staying in the tree.
                getParent()->addChild(effect, depth);
            }
        }
        if (isName(row->snd_hit) && r->soundSystem != nullptr) {
            r->soundSystem->playSound(row->snd_hit);
        }
    }
    if (_shakeCamera && world() != nullptr) {
        world()->shakeCamera();
    }
}

void QvProjectileRender::_updateDepth(int depth) {
    if (depth == _depth) {
        return;
    }
    _depth = depth;
    if (getParent() != nullptr) {
        getParent()->reorderChild(this, depth);
    }
}
