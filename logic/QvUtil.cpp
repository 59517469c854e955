#include "QvUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "QvAStar.h"
#include "QvBuildingAnalyzer.h"
#include "QvCharacter.h"
#include "QvCharacterManager.h"
#include "QvIBuilding.h"
#include "QvMapSystem.h"
#include "QvTable.h"
#include "QvVillageTroopAI.h"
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

constexpr int kTownHall = 10;
constexpr int kTownHallAlt = 11;
constexpr int kWall = 110;
constexpr int kLargestSearchRadius = 124;
constexpr int kLargestWallSearchRadius = 43;

const stBuildingTable* buildingRow(const QvIBuilding* building) {
    const QvTable* table = QvVelkLogic::getInstance()->getTable();
    return table ? table->getBuilding(building->getType(), static_cast<uint8_t>(building->getLevel())) : nullptr;
}

const stTroopTable* troopRow(const QvCharacter* character) { return character->getTable(); }


QvPoint toPoint(QvTile t) { return QvPoint(static_cast<float>(t.x), static_cast<float>(t.y)); }

const QvBuildingAnalyzer* analyzer() {
    const QvMapSystem* map = QvVelkLogic::getInstance()->getMapSystem();
    return map ? map->getBDAnalyzer() : nullptr;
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

int8_t QvUtil::wholeTiles(float range) {
    if (!(range > -2147483520.0f && range < 2147483520.0f)) {
        return 0;
    }
    return static_cast<int8_t>(static_cast<int>(range));
}

bool QvUtil::isBuildingCategory(const QvIBuilding* building, EBuildingCategory::e category) {
    if (!building) {
        return false;
    }
    const bool wall = building->getType() == kWall;
    switch (category) {
    case EBuildingCategory::ALL_BUT_WALLS:
        return !wall;
    case EBuildingCategory::RESOURCE: {
        const stBuildingTable* row = buildingRow(building);
        return row && (row->store_gold > 0 || row->store_mana > 0);
    }
    case EBuildingCategory::DEFENCE: {
        const stBuildingTable* row = buildingRow(building);
        return row && (row->dmg_air != 0 || row->dmg_grd != 0);
    }
    case EBuildingCategory::WALL:
        return wall;
    case EBuildingCategory::TOWN_HALL_AND_WALL:
        return wall || building->getType() == kTownHall || building->getType() == kTownHallAlt;
    case EBuildingCategory::ALL:
        return true;
    }
    return category > EBuildingCategory::ALL;
}

int QvUtil::getTargetBuildings(const QvCharacter* character, EBuildingCategory::e category,
                               std::vector<const QvIBuilding*>& out) {
    const QvBuildingAnalyzer* bd = analyzer();
    if (!character || !bd) {
        return static_cast<int>(out.size());
    }
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    const int radius = logic->getTroopSearchArea();
    const float growth = logic->getTroopSearchAreaInc();
    const QvTile tile = character->getTilePos();
    int found = bd->findBuildings(tile, radius, kLargestSearchRadius, growth, false, 0, category,
                                  category != EBuildingCategory::RESOURCE, out);
    if (found == 0) {
        if (category == EBuildingCategory::ALL_BUT_WALLS) {
            return 0;
        }
        found = bd->findBuildings(tile, radius, kLargestSearchRadius, growth, false, 0,
                                  EBuildingCategory::ALL_BUT_WALLS, true, out);
    }
    if (found > 0) {
        sortBuildingsByDistance(out, tile);
    }
    return static_cast<int>(out.size());
}

int QvUtil::getTargetBuildings_BombBox(const QvCharacter* character, bool includeDestroyed, int minNeighbours,
                                       std::vector<const QvIBuilding*>& out) {
    const QvBuildingAnalyzer* bd = analyzer();
    if (!character || !bd) {
        return static_cast<int>(out.size());
    }
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    const int radius = logic->getTroopSearchArea();
    const float growth = logic->getTroopSearchAreaInc();
    const QvTile tile = character->getTilePos();
    int found = bd->findBuildings(tile, 2 * radius, kLargestWallSearchRadius, growth, includeDestroyed,
                                  minNeighbours, EBuildingCategory::WALL, true, out);
    if (found == 0 && !includeDestroyed) {
        found = bd->findBuildings(tile, radius, kLargestSearchRadius, growth, false, 0,
                                  EBuildingCategory::ALL_BUT_WALLS, true, out);
    }
    if (found > 0) {
        sortBuildingsByDistance(out, tile);
    }
    return static_cast<int>(out.size());
}

bool QvUtil::searchTarget(const QvCharacter* character, const std::vector<const QvIBuilding*>& candidates,
                          bool& inRange, int16_t& bid, QvTile& tile, stPath* path) {
    const QvMapSystem* map = QvVelkLogic::getInstance()->getMapSystem();
    QvAStar* finder = map ? map->getPathFinder() : nullptr;
    if (!character || !finder || candidates.empty()) {
        return false;
    }
    const stTroopTable* troop = troopRow(character);
    if (!troop) {
        return false;
    }
    const int8_t rngMin = wholeTiles(troop->rng_min);
    const int8_t rngMax = wholeTiles(troop->rng_max);
    const bool air = character->getAirUnit();
    const EWallCost::e wallCost = character->getAttacker() ? EWallCost::STORED : EWallCost::FLAT;
    const QvTile at = character->getTilePos();

    const QvIBuilding* best = nullptr;
    float bestCost = 0.0f;
    int bestCode = 3;
    QvTile bestTile;
    stPath route;
    for (const QvIBuilding* building : candidates) {
        if (!building) {
            continue;
        }
        const stBuildingTable* row = buildingRow(building);
        const int8_t size = row ? row->size_b_x : 0;
        QvTile attackTile = at;
        const int code = canAttack(toPoint(at), building->getCharTileCenter(), rngMin, rngMax, size, air,
                                   &attackTile, building);
        float cost = 0.0f;
        if (code == 3) {
            continue;
        }
        if (code == 0) {
            cost = distanceToCentre(at, building);
            route.clear();
        } else {
            route.clear();
            if (!finder->findPath(at, attackTile, 0.0f, 0, wallCost, false, air, &route)) {
                continue;
            }
            cost = route.cost + 100.0f;
        }
        if (!best || cost < bestCost) {
            best = building;
            bestCost = cost;
            bestCode = code;
            bestTile = attackTile;
            if (path) {
                *path = route;
            }
        }
    }
    if (!best) {
        return false;
    }
    inRange = bestCode == 0;
    bid = best->getBID();
    tile = bestTile;
    return true;
}

QvTile QvUtil::getRandomPos(const QvIBuilding* building, const QvMapSystem* mapSystem, bool air) {
    const QvWalkableMap* walkable = mapSystem ? mapSystem->getWalkableMap() : nullptr;
    const stBuildingTable* row = building ? buildingRow(building) : nullptr;
    if (!walkable || !row || row->size_t_x <= 0 || row->size_t_y <= 0) {
        return building ? building->getCharTileDoorPos() : QvTile();
    }
    const QvTile corner = building->getQvTilePos();
    const int width = 2 * row->size_t_x;
    const int depth = 2 * row->size_t_y;
    const int x0 = 2 * (corner.x + 1) - width;
    const int y0 = 2 * (corner.y + 1) - depth;

    QvRandom* random = QvVelkLogic::getInstance()->getRandom();
    std::vector<QvTile> candidates;
    int limit = 1;
    int draws = 0;
    while (candidates.empty()) {
        const int x = x0 + random->getRandomNumber() % width;
        for (int y = y0; y < y0 + depth; ++y) {
            const QvTile t(static_cast<int8_t>(x), static_cast<int8_t>(y));
            if (walkable->getCharacterCountAt(t, air) < limit) {
                candidates.push_back(t);
            }
        }
        ++draws;
        if (candidates.empty() && draws >= width) {
            ++limit;
        }
    }
    shuffle(candidates);
    return candidates.front();
}

QvCharacter* QvUtil::genRandomPosOnTroopTent(int8_t ttype, int8_t tlevel) {
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    QvCharacterManager* characters = logic->getCharacterManager();
    if (!characters) {
        return nullptr;
    }
    const QvMapSystem* map = logic->getMapSystem();
    QvTile pos(0, 0);
    int16_t homeBid = -1;
    if (const QvIBuilding* townHall = map ? map->getTownHouse() : nullptr) {
        pos = townHall->getCharTileDoorPos();
    }
    const QvTable* table = logic->getTable();
    const stTroopTable* troop = table ? table->getTroop(ttype, static_cast<uint8_t>(tlevel)) : nullptr;
    if (troop && map) {
        if (QvIBuilding* camp = map->getRandomAvailTroopCamp(troop->space_housing)) {
            pos = getRandomPos(camp, map, troop->isflying == 1);
            camp->setTroopCount(static_cast<int8_t>(camp->getTroopCount() + troop->space_housing));
            homeBid = camp->getBID();
        }
    }
    QvCharacter* character =
        characters->addCharacter(ttype, tlevel, pos.x, pos.y, QvCharacterManager::DEPLOY_VILLAGE);
    if (character) {
        if (auto* ai = dynamic_cast<QvVillageTroopAI*>(character->getAIController())) {
            ai->setHomeBid(homeBid);
        }
    }
    return character;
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

template <typename V>
void QvUtil::_sortCharactersByDistanceAndHP(V& characters, QvTile tile) {
    std::stable_sort(characters.begin(), characters.end(), [tile](const QvCharacter* a, const QvCharacter* b) {
        const bool fullA = a->isFullHP();
        const bool fullB = b->isFullHP();
        if (fullA != fullB) {
            return !fullA;
        }
        const float da = getDistance(tile, a->getTilePos());
        const float db = getDistance(tile, b->getTilePos());
        if (da != db) {
            return da < db;
        }
        return a->getTID() > b->getTID();
    });
}

void QvUtil::sortCharactersByDistanceAndHP(std::vector<const QvCharacter*>& characters, QvTile tile) {
    _sortCharactersByDistanceAndHP(characters, tile);
}

void QvUtil::sortCharactersByDistanceAndHP(std::vector<QvCharacter*>& characters, QvTile tile) {
    _sortCharactersByDistanceAndHP(characters, tile);
}

template <typename V>
void QvUtil::_sortCharactersByHousingSpace(V& characters) {
    std::stable_sort(characters.begin(), characters.end(), [](const QvCharacter* a, const QvCharacter* b) {
        const stTroopTable* ra = troopRow(a);
        const stTroopTable* rb = troopRow(b);
        const int sa = ra ? ra->space_housing : 0;
        const int sb = rb ? rb->space_housing : 0;
        return sa > sb;
    });
}

void QvUtil::sortCharactersByHousingSpace(std::vector<const QvCharacter*>& characters) {
    _sortCharactersByHousingSpace(characters);
}

void QvUtil::sortCharactersByHousingSpace(std::vector<QvCharacter*>& characters) {
    _sortCharactersByHousingSpace(characters);
}
