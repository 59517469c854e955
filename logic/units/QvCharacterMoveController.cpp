#include "logic/units/QvCharacterMoveController.h"

#include <algorithm>
#include <cstring>

#include "logic/QvUtil.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvMapSystem.h"
#include "logic/tables/QvTable.h"
#include "logic/units/QvCharacterManager.h"

namespace {

float stepLength(const QvCharacterPos& pos) {
    return QvUtil::isDiagonal(pos.from, pos.to) ? QvCharacterMoveController::kDiagonalStep
                                                : QvCharacterMoveController::kStraightStep;
}

// Equal to the last bit, -0 and 0 told apart.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The tiles and the progress's bits, as one 8-byte word.
bool samePos(const QvCharacterPos& a, const QvCharacterPos& b) {
    static_assert(sizeof(QvCharacterPos) == 8, "two tiles and a float, no padding");
    uint64_t x;
    uint64_t y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

}  // namespace

QvCharacterMoveController::QvCharacterMoveController(QvCharacter* character)
    : QvICharacterController(character, false),
      _moveSpeed(0.0f),
      _pos(QvTile(0, 0), QvTile(0, 0), -1.0f),
      _replanTimer(-1.0f),
      _followTid(-1),
      _shown(false),
      _sinceTick(0.0f) {}

QvCharacterMoveController::~QvCharacterMoveController() = default;

void QvCharacterMoveController::setInitialPos(QvTile tile) {
    _settle();
    _pos.from = tile;
    _pos.to = tile;
}

void QvCharacterMoveController::_show(const QvCharacterPos& pos) {
    // Handing the character the position it holds already changes nothing.
    if (!samePos(_character->getCharacterPos(), pos)) {
        _character->setCharacterPos(pos);
    }
    _shownPos = pos;
    _shown = true;
}

// Each step is measured by its own length, so a distance long enough for
// several steps walks a diagonal as 1.414 and a straight step as 1.0 whatever
// came before. With the route used up the character stops on its to tile.
size_t QvCharacterMoveController::_walk(QvCharacterPos& pos, float distance, size_t next) const {
    if (pos.from == pos.to) {
        return next;
    }
    pos.progress = distance + pos.progress;
    float step = stepLength(pos);
    while (step <= pos.progress) {
        pos.from = pos.to;
        if (next >= _route.tiles.size()) {
            // The route is walked to its end: the rest of the distance is
            // not needed (a standing unit starts its next route at 0).
            pos.progress = 0.0f;
            break;
        }
        pos.to = _route.tiles[next];
        ++next;
        pos.progress = pos.progress - step;
        step = stepLength(pos);
    }
    return next;
}

void QvCharacterMoveController::stepOnTick(float dt) {
    if (!_character) {
        return;
    }
    // A view nobody has looked at is replaced by the tick position below;
    // the walk from the position it would have taken over comes to the same.
    _character->_dropView(this);
    // Nothing below moves the character before it is shown again.
    const QvCharacterPos current = _adopt();
    if (_character->getState() == ECharacterState::MOVING) {
        const float distance = dt * _speed();
        size_t used = 0;
        // The walk is a function of the position, the distance and the
        // route: the view of the last frame slice may have walked it already.
        if (_viewKept && _viewRoute == _routeVersion && sameBits(_viewDistance, distance) && samePos(_viewFrom, _pos)) {
            _pos = _viewPos;
            used = _viewUsed;
        } else {
            used = _walk(_pos, distance, 0);
        }
        if (used > 0) {
            _route.tiles.erase(_route.tiles.begin(), _route.tiles.begin() + static_cast<std::ptrdiff_t>(used));
            ++_routeVersion;
        }
        _character->setMoving(_pos.from != _pos.to);
    }
    _viewKept = false;
    _sinceTick = 0.0f;
    if (!samePos(current, _pos)) {
        _character->setCharacterPos(_pos);
    }
    _shownPos = _pos;
    _shown = true;
}

void QvCharacterMoveController::_frame(float dt) {
    _character->_settleView();  // an earlier view is shown first
    _sinceTick = std::min(QvVelkLogic::kTick, std::max(0.0f, _sinceTick + dt));
    const float distance = _sinceTick * _speed();
    if (_character->getMoveController() == this) {
        // Shown once somebody looks at the character or the route changes;
        // the next tick replaces it unseen.
        _pendingDistance = distance;
        _character->_deferView(this);
        return;
    }
    _showView(distance);
}

void QvCharacterMoveController::_showView(float distance) {
    _adopt();
    QvCharacterPos view = _pos;
    const size_t used = _walk(view, distance, 0);
    _viewKept = true;
    _viewFrom = _pos;
    _viewDistance = distance;
    _viewRoute = _routeVersion;
    _viewPos = view;
    _viewUsed = used;
    _show(view);
}

int QvCharacterMoveController::findPath(QvTile goal, bool stopAtWall, bool wallsBlock, int16_t* outWallBid,
                                        QvTile* outEndTile, bool flatWalls) {
    if (!_character) {
        return 0;
    }
    _settle();
    _adopt();
    QvMapSystem* map = QvVelkLogic::getInstance()->getMapSystem();
    QvAStar* finder = map ? map->getPathFinder() : nullptr;
    ++_routeVersion;
    if (finder) {
        _route.clear();
        EWallCost::e wallCost = EWallCost::STORED;
        if (flatWalls || !_character->getAttacker()) {
            wallCost = EWallCost::FLAT;
        } else if (wallsBlock) {
            wallCost = EWallCost::BLOCKED;
        }
        finder->findPath(_pos.to, goal, 0.0f, 0, wallCost, stopAtWall, _character->getAirUnit(), &_route);
        // A route of the start tile alone leads nowhere; its wall bid stays.
        if (_route.tiles.size() <= 1) {
            _route.tiles.clear();
        }
    }
    const bool routeFound = !_route.tiles.empty();
    if (finder && routeFound) {
        if (_pos.from != _pos.to) {
            // The first tile is the one being stepped to.
            _route.tiles.erase(_route.tiles.begin());
        } else {
            _pos.from = _route.tiles[0];
            _pos.to = _route.tiles[1];
            _route.tiles.erase(_route.tiles.begin(), _route.tiles.begin() + 2);
            _pos.progress = 0.0f;
        }
    }
    if (outWallBid) {
        *outWallBid = _route.wallBid;
    }
    if (outEndTile) {
        *outEndTile = routeFound ? _route.endTile : _pos.from;
    }
    return static_cast<int>(_route.tiles.size());
}

void QvCharacterMoveController::setFollowTarget(int16_t tid) {
    if (tid != _followTid) {
        _followTid = tid;
        _replanTimer = -1.0f;
    }
}

void QvCharacterMoveController::_follow(float dt) {
    if (_replanTimer < 0.0f) {
        _replan();
        return;
    }
    _replanTimer = _replanTimer + dt;
    if (_replanTimer >= kReplanInterval) {
        _replan();
    }
}

void QvCharacterMoveController::_replan() {
    _settle();
    _replanTimer = 0.0f;
    QvCharacterManager* manager = QvVelkLogic::getInstance()->getCharacterManager();
    QvCharacter* target = manager ? manager->getCharacter(_followTid) : nullptr;
    if (!target) {
        return;
    }
    _route.clear();
    ++_routeVersion;
    findPath(target->getTilePos(), /*stopAtWall=*/false, /*wallsBlock=*/true, nullptr, nullptr, /*flatWalls=*/false);
}

void QvCharacterMoveController::refinePath(int16_t bid) {
    if (!_character) {
        return;
    }
    _settle();
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    QvMapSystem* map = logic->getMapSystem();
    const QvIBuilding* building = map ? map->getBuilding(bid) : nullptr;
    const QvTable* table = logic->getTable();
    if (!building || !table) {
        return;
    }
    const stTroopTable* troop = _character->getTable();
    const stBuildingTable* row = table->getBuilding(building->getType(), static_cast<uint8_t>(building->getLevel()));
    if (!troop || !row) {
        return;
    }
    const int8_t rngMin = QvUtil::wholeTiles(troop->rng_min);
    const int8_t rngMax = QvUtil::wholeTiles(troop->rng_max);
    const QvPoint centre = building->getCharTileCenter();
    bool dropped = false;
    while (_route.tiles.size() >= 2) {
        const QvTile before = _route.tiles[_route.tiles.size() - 2];
        const QvPoint from(static_cast<float>(before.x), static_cast<float>(before.y));
        if (QvUtil::canAttack(from, centre, rngMin, rngMax, row->size_b_x, _character->getAirUnit(), nullptr,
                              nullptr) != 0) {
            break;
        }
        _route.tiles.pop_back();
        ++_routeVersion;
        dropped = true;
    }
    if (dropped) {
        _route.endTile = _route.tiles.back();
    }
}
