#include "QvUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "QvCharacter.h"
#include "QvIBuilding.h"
#include "QvMapSystem.h"
#include "QvWalkableMap.h"

namespace {

// Step of each direction 2 to 9.
constexpr int kStepX[10] = {0, 0, 0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kStepY[10] = {0, 0, -1, -1, 0, 1, 1, 1, 0, -1};

float octile(int ax, int ay) {
    const int m = std::min(ax, ay);
    return 1.414f * static_cast<float>(m) + static_cast<float>(ax - m) + static_cast<float>(ay - m);
}

QvWalkableMap* walkableMap() {
    QvMapSystem* map = QvVelkLogic::getInstance()->getMapSystem();
    return map ? map->getWalkableMap() : nullptr;
}

// Without a walkable map no tile is free.
int8_t storedCost(const QvWalkableMap* map, QvTile tile) {
    return map ? map->getCost(tile, EWallCost::STORED) : int8_t{127};
}

QvTile truncated(QvPoint p) {
    return QvTile(static_cast<int8_t>(static_cast<int>(p.x)), static_cast<int8_t>(static_cast<int>(p.y)));
}

float distanceToCentre(QvTile tile, const QvIBuilding* building) {
    return QvUtil::getDistance(tile, truncated(building->getCharTileCenter()));
}

}  // namespace

template <>
float QvUtil::getDistance<int8_t>(const position<int8_t>& a, const position<int8_t>& b) {
    return octile(std::abs(static_cast<int>(b.x) - static_cast<int>(a.x)),
                  std::abs(static_cast<int>(b.y) - static_cast<int>(a.y)));
}

template <>
float QvUtil::getDistance<float>(const position<float>& a, const position<float>& b) {
    return octile(static_cast<int>(std::fabs(b.x - a.x)), static_cast<int>(std::fabs(b.y - a.y)));
}

EDirection::e QvUtil::getTileWorldDirection(QvTile from, QvTile to) {
    const int dx = static_cast<int8_t>(to.x - from.x);
    const int dy = static_cast<int8_t>(to.y - from.y);
    const float len = std::sqrt(static_cast<float>(dx * dx + dy * dy));
    if (len == 0.0f) {
        return EDirection::NONE;
    }
    // The angle is quantised to 45-degree sectors, so only vectors on a
    // sector edge could depend on the C library's acos.
    float a = static_cast<float>(std::acos(static_cast<double>(static_cast<float>(dy) / len)) * 57.295780181884766);
    if (dx > 0) {
        a = 360.0f - a;
    }
    a = a + 225.0f;
    if (a >= 360.0f) {
        a = a - 360.0f;
    }
    if (a <= 22.5f || a >= 337.5f) return EDirection::UP;
    if (a < 67.5f) return EDirection::UP_RIGHT;
    if (a <= 112.5f) return EDirection::RIGHT;
    if (a < 157.5f) return EDirection::DOWN_RIGHT;
    if (a < 202.5f) return EDirection::DOWN;
    if (a < 247.5f) return EDirection::DOWN_LEFT;
    if (a < 292.5f) return EDirection::LEFT;
    return EDirection::UP_LEFT;
}

bool QvUtil::isDiagonal(QvTile a, QvTile b) { return a.x != b.x && a.y != b.y; }

bool QvUtil::isDiagonal(EDirection::e dir) {
    return !(dir == EDirection::UP || dir == EDirection::RIGHT || dir == EDirection::DOWN || dir == EDirection::LEFT);
}

QvTile QvUtil::buildingTile2CharTile(int x, int y) {
    return QvTile(static_cast<int8_t>(2 * x + 1), static_cast<int8_t>(2 * y + 1));
}

QvTile QvUtil::charTile2buildingTile(int x, int y) {
    return QvTile(static_cast<int8_t>(x / 2), static_cast<int8_t>(y / 2));
}

template <>
bool QvUtil::getDirTilePos<int8_t>(EDirection::e dir, const position<int8_t>& tile, position<int8_t>& out) {
    const QvWalkableMap* map = walkableMap();
    if (!map) {
        return false;
    }
    const int d = (dir >= 2 && dir <= 9) ? dir : 0;
    const int x = tile.x + kStepX[d];
    const int y = tile.y + kStepY[d];
    if (x < 0 || y < 0 || x >= map->getWidth() || y >= map->getHeight()) {
        return false;
    }
    out = QvTile(static_cast<int8_t>(x), static_cast<int8_t>(y));
    return true;
}

template <>
bool QvUtil::getDirTilePos<float>(EDirection::e dir, const position<float>& tile, position<float>& out) {
    const QvWalkableMap* map = walkableMap();
    if (!map) {
        return false;
    }
    const int d = (dir >= 2 && dir <= 9) ? dir : 0;
    const float x = tile.x + static_cast<float>(kStepX[d]);
    const float y = tile.y + static_cast<float>(kStepY[d]);
    if (!(x >= 0.0f && y >= 0.0f && x < static_cast<float>(map->getWidth()) &&
          y < static_cast<float>(map->getHeight()))) {
        return false;
    }
    out = QvPoint(x, y);
    return true;
}

int QvUtil::GetWalkableMapWidth() {
    const QvWalkableMap* map = walkableMap();
    return map ? map->getWidth() : 0;
}

int QvUtil::GetWalkableMapHeight() {
    const QvWalkableMap* map = walkableMap();
    return map ? map->getHeight() : 0;
}

int QvUtil::canAttack(QvPoint from, QvPoint to, int8_t rngMin, int8_t rngMax, int8_t size, bool air, QvTile* out,
                      const QvIBuilding* building) {
    if (from.x == to.x && from.y == to.y) {
        return 0;
    }
    const float dx = from.x - to.x;
    const float dy = from.y - to.y;
    const float ax = std::fabs(dx);
    const float ay = std::fabs(dy);
    const float r = ax / (ax + ay);

    // k runs from 0 on an axis to 1 on a diagonal.
    const float t = (r == 0.0f) ? -0.5f : (1.0f - r) - 0.5f;
    const float k = (t > 0.0f) ? 2.0f * (0.5f - t) : 2.0f * (t + 0.5f);
    const float f = 1.0f + 0.414f * k;

    const float sx = (from.x > to.x) ? 1.0f : -1.0f;
    const float sy = (from.y > to.y) ? 1.0f : -1.0f;
    const float distance = (r != 0.0f) ? sx * dx / (f * r) : sy * dy / (f * (1.0f - r));

    const int n = rngMax + size;
    const float margin = (n > 7) ? 0.7f : 0.6f;
    if (distance - margin <= static_cast<float>(n)) {
        return 0;
    }
    if (!out) {
        return 3;
    }

    const QvWalkableMap* map = walkableMap();
    for (int reach = n; reach - size >= rngMin; --reach) {
        // The tile on the line from the target centre toward the attacker.
        const float s = static_cast<float>(reach) * f;
        out->x = static_cast<int8_t>(static_cast<int>(sx * s * r + to.x + 0.5f));
        out->y = static_cast<int8_t>(static_cast<int>(sy * s * (1.0f - r) + to.y + 0.5f));
        if (air || storedCost(map, *out) == 0) {
            return 1;
        }
        if (building && reach - size == 1 && size == 3) {
            const QvTile begin = building->getCharTilePosBegin();
            const QvTile end = building->getCharTilePosEnd();
            if (out->x >= begin.x && out->x <= end.x && out->y >= begin.y && out->y <= end.y) {
                out->x = static_cast<int8_t>(static_cast<float>(out->x) < to.x ? out->x - 1 : out->x + 1);
                out->y = static_cast<int8_t>(static_cast<float>(out->y) < to.y ? out->y - 1 : out->y + 1);
                if (storedCost(map, *out) == 0) {
                    return 1;
                }
            }
        }
    }
    return 3;
}

// The comparators below are complete orders (ties fall to the unique id), so
// the result does not depend on the sort algorithm; the housing-space order
// has ties and relies on the stable sort keeping them in input order.
template <typename V>
void QvUtil::_sortBuildingsByDistance(V& buildings, QvTile tile) {
    std::stable_sort(buildings.begin(), buildings.end(), [tile](const QvIBuilding* a, const QvIBuilding* b) {
        const float da = distanceToCentre(tile, a);
        const float db = distanceToCentre(tile, b);
        if (da != db) {
            return da < db;
        }
        return a->getBID() > b->getBID();
    });
}

void QvUtil::sortBuildingsByDistance(std::vector<const QvIBuilding*>& buildings, QvTile tile) {
    _sortBuildingsByDistance(buildings, tile);
}

void QvUtil::sortBuildingsByDistance(std::vector<QvIBuilding*>& buildings, QvTile tile) {
    _sortBuildingsByDistance(buildings, tile);
}

template <typename V>
void QvUtil::_sortCharactersByDistance(V& characters, QvTile tile) {
    std::stable_sort(characters.begin(), characters.end(), [tile](const QvCharacter* a, const QvCharacter* b) {
        const float da = getDistance(tile, a->getTilePos());
        const float db = getDistance(tile, b->getTilePos());
        if (da != db) {
            return da < db;
        }
        return a->getTID() < b->getTID();
    });
}

void QvUtil::sortCharactersByDistance(std::vector<const QvCharacter*>& characters, QvTile tile) {
    _sortCharactersByDistance(characters, tile);
}

void QvUtil::sortCharactersByDistance(std::vector<QvCharacter*>& characters, QvTile tile) {
    _sortCharactersByDistance(characters, tile);
}
