/*
 * Collects the helpers the combat and village logic share: directions and tile conversion, range
 * checks, target search, orderings, random placement and the sharing out of stored resources. For
 * targeting, getTargetBuildings or getTargetBuildings_BombBox fills a candidate list, and
 * searchTarget judges such a list with canAttack and the path finder and picks one building. The
 * map, the tables and the random generator are fetched from the QvVelkLogic singleton when needed.
 * Without a map the direction and search helpers report failure or leave the list as it was.
 * Tie-breaks are part of the results, so changing one can change which unit or building is picked.
 */
#include "logic/QvUtil.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "logic/QvLogicTypes.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/map/QvAStar.h"
#include "logic/map/QvBuildingAnalyzer.h"
#include "logic/map/QvMapSystem.h"
#include "logic/map/QvWalkableMap.h"
#include "logic/tables/QvTable.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"
#include "logic/units/QvVillageTroopAI.h"

namespace {

bool isTownHall(int16_t btype) { return btype == EBuildingType::TOWN_HALL || btype == EBuildingType::TOWN_HALL_2; }

// Step of each direction 2 to 9.
constexpr int kStepX[10] = {0, 0, 0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kStepY[10] = {0, 0, -1, -1, 0, 1, 1, 1, 0, -1};

QvWalkableMap* walkableMap() {
    QvMapSystem* map = QvVelkLogic::getInstance()->getMapSystem();
    return map ? map->getWalkableMap() : nullptr;
}

// Without a walkable map no tile is free.
int8_t storedCost(const QvWalkableMap* map, QvTile tile) {
    return map ? map->getCost(tile, EWallCost::STORED) : int8_t{127};
}

// Drops the fraction, so 12.9 becomes 12. Distances to a building are thus measured between whole
// tiles.
QvTile truncated(QvPoint p) {
    return QvTile(static_cast<int8_t>(static_cast<int>(p.x)), static_cast<int8_t>(static_cast<int>(p.y)));
}

float distanceToCentre(QvTile tile, const QvIBuilding* building) {
    return QvUtil::getDistance(tile, truncated(building->getCharTileCenter()));
}

constexpr int kLargestSearchRadius = 124;
constexpr int kLargestWallSearchRadius = 43;

const QvBuildingAnalyzer* analyzer() {
    const QvMapSystem* map = QvVelkLogic::getInstance()->getMapSystem();
    return map ? map->getBDAnalyzer() : nullptr;
}

}  // namespace

namespace {

// The direction of an angle in degrees [0, 360): eight sectors of 45 degrees,
// UP round 0, then UP_RIGHT, RIGHT and so on.
EDirection::e sectorDirection(float a) {
    // The edges are not split evenly: 22.5 and 337.5 count as UP, 67.5 and 112.5 as RIGHT, while
    // 157.5 is DOWN, 202.5 DOWN_LEFT, 247.5 LEFT and 292.5 UP_LEFT.
    if (a <= 22.5f || a >= 337.5f) return EDirection::UP;
    if (a < 67.5f) return EDirection::UP_RIGHT;
    if (a <= 112.5f) return EDirection::RIGHT;
    if (a < 157.5f) return EDirection::DOWN_RIGHT;
    if (a < 202.5f) return EDirection::DOWN;
    if (a < 247.5f) return EDirection::DOWN_LEFT;
    if (a < 292.5f) return EDirection::LEFT;
    return EDirection::UP_LEFT;
}

EDirection::e tileDirection(float dx, float dy) {
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0f) {
        return EDirection::NONE;
    }
    // The angle is measured from UP, with y growing downward. acos covers only 0 to 180 degrees,
    // so the left half is mirrored below: (1, 0) gives 90 and RIGHT, (-1, 0) gives 360 - 90 = 270
    // and LEFT.
    float a = static_cast<float>(std::acos(static_cast<double>(-dy / len)) * 57.295780181884766);
    if (dx < 0.0f) {
        a = 360.0f - a;
    }
    return sectorDirection(a);
}

EDirection::e worldDirection(int dx, int dy) {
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
    // Turns the result one sector clockwise from what tileDirection gives for the same step. For
    // (0, -1) the angle is 180, plus 225 is 405, less 360 is 45: UP_RIGHT instead of UP. The sum
    // stays below 720, so one subtraction is enough.
    a = a + 225.0f;
    if (a >= 360.0f) {
        a = a - 360.0f;
    }
    return sectorDirection(a);
}

}  // namespace

// The direction depends on the two 8-bit differences only: each pair is
// worked out once (0 stands for not yet).
EDirection::e QvUtil::getTileWorldDirection(QvTile from, QvTile to) {
    const int dx = static_cast<int8_t>(to.x - from.x);
    const int dy = static_cast<int8_t>(to.y - from.y);
    static std::array<int8_t, 256 * 256> known{};
    // The two differences, taken as unsigned bytes, form the index: (-1, 2) goes to 255 * 256 + 2
    // = 65282. Zero can mark an empty entry because directions start at NONE = 1, so even two
    // equal tiles get a stored result.
    int8_t& direction = known[static_cast<size_t>((dx & 0xFF) << 8 | (dy & 0xFF))];
    if (direction == 0) {
        direction = worldDirection(dx, dy);
    }
    return static_cast<EDirection::e>(direction);
}

EDirection::e QvUtil::getTileDirection(QvPoint from, QvPoint to) { return tileDirection(to.x - from.x, to.y - from.y); }

EDirection::e QvUtil::getTileDirection(QvTile from, QvTile to) {
    return tileDirection(static_cast<float>(static_cast<int8_t>(to.x - from.x)),
                         static_cast<float>(static_cast<int8_t>(to.y - from.y)));
}

// Tests for the four straight directions and negates, so NONE also gives true.
bool QvUtil::isDiagonal(EDirection::e dir) {
    return !(dir == EDirection::UP || dir == EDirection::RIGHT || dir == EDirection::DOWN || dir == EDirection::LEFT);
}

// Gives the higher of the two character tiles that a building tile spans on each axis: (3, 4)
// becomes (7, 9). The result fits int8_t for coordinates up to 63, as 2 * 63 + 1 = 127.
QvTile QvUtil::buildingTile2CharTile(int x, int y) {
    return QvTile(static_cast<int8_t>(2 * x + 1), static_cast<int8_t>(2 * y + 1));
}

// Undoes buildingTile2CharTile: 6 and 7 both give 3.
QvTile QvUtil::charTile2buildingTile(int x, int y) {
    return QvTile(static_cast<int8_t>(x / 2), static_cast<int8_t>(y / 2));
}

template <>
bool QvUtil::getDirTilePos<int8_t>(EDirection::e dir, const position<int8_t>& tile, position<int8_t>& out) {
    const QvWalkableMap* map = walkableMap();
    if (!map) {
        return false;
    }
    // NONE and values outside the enum take entry 0, which is no step, so the tile itself is
    // returned if it lies on the map.
    const int d = (dir >= 2 && dir <= 9) ? dir : 0;
    const int x = tile.x + kStepX[d];
    const int y = tile.y + kStepY[d];
    // Checked as int before narrowing, so a step from 127 to 128 is compared as 128 and does not
    // wrap to -128. out is left alone on failure.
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
    // Written as a negated "inside" test so that a NaN coordinate, for which every comparison is
    // false, is refused as well.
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

// Returns 0 when the target can be hit from where the attacker stands, 1 when it must first walk
// to the tile put in out, and 3 when no such tile was found or out is null. On 0 out is untouched;
// on 3 it may hold the last tile tried.
int QvUtil::canAttack(QvPoint from, QvPoint to, int8_t rngMin, int8_t rngMax, int8_t size, bool air, QvTile* out,
                      const QvIBuilding* building) {
    // Also keeps the division by ax + ay below from being 0 / 0.
    if (from.x == to.x && from.y == to.y) {
        return 0;
    }
    const float dx = from.x - to.x;
    const float dy = from.y - to.y;
    const float ax = std::fabs(dx);
    const float ay = std::fabs(dy);
    // The share of the x axis in the offset: 0 when straight above or below, 0.5 on a diagonal, 1
    // when level.
    const float r = ax / (ax + ay);

    // k runs from 0 on an axis to 1 on a diagonal.
    const float t = (r == 0.0f) ? -0.5f : (1.0f - r) - 0.5f;
    const float k = (t > 0.0f) ? 2.0f * (0.5f - t) : 2.0f * (t + 0.5f);
    // Stretches the measure from 1 on an axis to 1.414 on a diagonal, so that (ax + ay) / f comes
    // close to the straight-line distance without a root. For (3, 3) this is 6 / 1.414 = 4.24, for
    // (3, 4) it is 7 / 1.355 = 5.17.
    const float f = 1.0f + 0.414f * k;

    const float sx = (from.x > to.x) ? 1.0f : -1.0f;
    const float sy = (from.y > to.y) ? 1.0f : -1.0f;
    // Both forms equal (ax + ay) / f. The y form is there for r = 0, where the x form would divide
    // by zero.
    const float distance = (r != 0.0f) ? sx * dx / (f * r) : sy * dy / (f * (1.0f - r));

    const int n = rngMax + size;
    const float margin = (n > 7) ? 0.7f : 0.6f;
    // With rngMax 1 and size 3, n is 4 and the margin 0.6, so a straight distance of 4.5 is in
    // range and 5 is not. rngMin takes no part here; it only ends the search below.
    if (distance - margin <= static_cast<float>(n)) {
        return 0;
    }
    if (!out) {
        return 3;
    }

    const QvWalkableMap* map = walkableMap();
    // Tries the farthest ring first, which keeps the attacker's walk short, and moves inward until
    // less than rngMin would remain beyond size.
    for (int reach = n; reach - size >= rngMin; --reach) {
        // The tile on the line from the target centre toward the attacker.
        const float s = static_cast<float>(reach) * f;
        // The offsets add up to reach * f, so the tile is reach away by the same measure as above.
        // Adding 0.5 before the cut rounds to the nearest tile: target (20, 20), attacker (30, 20)
        // and reach 4 give (24, 20).
        out->x = static_cast<int8_t>(static_cast<int>(sx * s * r + to.x + 0.5f));
        out->y = static_cast<int8_t>(static_cast<int>(sy * s * (1.0f - r) + to.y + 0.5f));
        if (air || storedCost(map, *out) == 0) {
            return 1;
        }
        // On the ring next to a building of size 3, rounding can put the tile inside the
        // building's own area. It is then pushed one tile away from the centre on both axes and
        // tested once more. Both ends of the area are inclusive.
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

// Appends to out and returns the size of the whole list, not the number found by this call. With
// no character or analyzer the list stays as it was.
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
        // The fallback would repeat the same kind of search, so it is skipped for this category.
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

// Looks for walls first, starting from twice the usual radius but with a smaller upper limit.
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
    int found = bd->findBuildings(tile, 2 * radius, kLargestWallSearchRadius, growth, includeDestroyed, minNeighbours,
                                  EBuildingCategory::WALL, true, out);
    // With includeDestroyed set there is no fallback to other buildings, so an empty result then
    // means that no fitting wall was found.
    if (found == 0 && !includeDestroyed) {
        found = bd->findBuildings(tile, radius, kLargestSearchRadius, growth, false, 0,
                                  EBuildingCategory::ALL_BUT_WALLS, true, out);
    }
    if (found > 0) {
        sortBuildingsByDistance(out, tile);
    }
    return static_cast<int>(out.size());
}

// Returns false and leaves inRange, bid, tile and path unchanged when no candidate can be attacked
// or reached. On success path holds the route of the winner, which is empty if it is already in
// range.
bool QvUtil::searchTarget(const QvCharacter* character, const std::vector<const QvIBuilding*>& candidates,
                          bool& inRange, int16_t& bid, QvTile& tile, stPath* path) {
    QvMapSystem* map = QvVelkLogic::getInstance()->getMapSystem();
    QvAStar* pathFinder = map ? map->getPathFinder() : nullptr;
    if (!pathFinder || candidates.empty() || !character) {
        return false;
    }
    const stTroopTable* troop = character->getTable();
    if (!troop) {
        return false;  // no range to judge by
    }
    const QvTile from = character->getTilePos();
    const QvPoint fromPoint(static_cast<float>(from.x), static_cast<float>(from.y));
    const int8_t rngMin = wholeTiles(troop->rng_min);
    const int8_t rngMax = wholeTiles(troop->rng_max);
    const bool air = character->getAirUnit();
    const EWallCost::e wallCost = character->getAttacker() ? EWallCost::STORED : EWallCost::FLAT;

    // Each candidate's cost, or for one that needs a walk the least its route
    // can cost. They are tried from the least up, and a walk is searched only
    // while it could still win: the lowest cost wins, the earlier candidate
    // on a tie, as if they were tried in order.
    struct stCandidate {
        float cost;  // exact, or the least for a walk
        size_t index;
        int code;
        QvTile attackTile;
    };
    std::vector<stCandidate> order;
    order.reserve(candidates.size());
    for (size_t i = 0; i < candidates.size(); ++i) {
        const QvIBuilding* candidate = candidates[i];
        const stBuildingTable* row = candidate ? candidate->getBuildingTable() : nullptr;
        if (!row) {
            continue;
        }
        // Stays the unit's own tile when canAttack answers 0, so a target in range is attacked
        // from where the unit stands.
        QvTile attackTile = from;
        const int code = canAttack(fromPoint, candidate->getCharTileCenter(), rngMin, rngMax, row->size_b_x, air,
                                   &attackTile, candidate);
        if (code == 0) {
            order.push_back({distanceToCentre(from, candidate), i, code, attackTile});
        } else if (code == 1) {
            // The 100 puts walks behind targets in range: one in range at distance 6 costs 6, a
            // walk of 4 costs 104. leastCost must get the same wallCost and air as findPath below,
            // or it would not be a lower bound and the early break could skip the winner.
            const float least = pathFinder->leastCost(from, attackTile, wallCost, air) + 100.0f;
            order.push_back({least, i, code, attackTile});
        }
    }
    std::sort(order.begin(), order.end(), [](const stCandidate& a, const stCandidate& b) {
        return a.cost != b.cost ? a.cost < b.cost : a.index < b.index;
    });

    const stCandidate* best = nullptr;
    float bestCost = 0.0f;
    stPath route;
    for (const stCandidate& c : order) {
        // A tie on cost alone does not rule a candidate out. If candidate 5 is best with a route
        // of 150, candidate 2 with a least cost of 150 is still searched, since the lower index
        // wins a tie.
        if (best && (c.cost > bestCost || (c.cost == bestCost && c.index > best->index))) {
            if (c.cost > bestCost) {
                break;  // nothing after it can win
            }
            continue;
        }
        float cost = c.cost;
        // Cleared for each candidate so that one in range does not hand out the route of the walk
        // tried before it.
        route.clear();
        if (c.code == 1) {
            if (!pathFinder->findPath(from, c.attackTile, 0.0f, 0, wallCost, /*stopAtWall=*/false, air, &route)) {
                continue;
            }
            cost = route.cost + 100.0f;
        }
        if (!best || cost < bestCost || (cost == bestCost && c.index < best->index)) {
            // Points into order, which must therefore not change from here until the results are
            // read.
            best = &c;
            bestCost = cost;
            if (path) {
                *path = route;
            }
        }
    }
    if (!best) {
        return false;
    }
    inRange = best->code == 0;
    bid = candidates[best->index]->getBID();
    tile = best->attackTile;
    return true;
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
        // At equal distance the higher bid comes first, the reverse of the tid rule in
        // _sortCharactersByDistance.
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
        // At equal distance the lower tid comes first. nearestCharacter uses the same rule and has
        // to change along with it.
        return a->getTID() < b->getTID();
    });
}

void QvUtil::sortCharactersByDistance(std::vector<const QvCharacter*>& characters, QvTile tile) {
    _sortCharactersByDistance(characters, tile);
}

void QvUtil::sortCharactersByDistance(std::vector<QvCharacter*>& characters, QvTile tile) {
    _sortCharactersByDistance(characters, tile);
}

// Finds the unit that sortCharactersByDistance would put first, in one pass and without reordering
// the list. An empty list gives null.
QvCharacter* QvUtil::nearestCharacter(const std::vector<QvCharacter*>& characters, QvTile tile) {
    QvCharacter* best = nullptr;
    float bestDistance = 0.0f;
    for (QvCharacter* c : characters) {
        const float d = getDistance(tile, c->getTilePos());
        if (!best || d < bestDistance || (d == bestDistance && c->getTID() < best->getTID())) {
            best = c;
            bestDistance = d;
        }
    }
    return best;
}

bool QvUtil::isBuildingCategory(const QvIBuilding* building, EBuildingCategory::e category) {
    if (!building) {
        return false;
    }
    const int c = category;
    // Walls are settled first: they belong to WALL, TOWN_HALL_AND_WALL and ALL, whose values are 3
    // and up. The switch below therefore deals with other buildings only, which is why its WALL
    // case is false.
    if (building->getType() == EBuildingType::WALL) {
        return c >= EBuildingCategory::WALL;
    }
    switch (c) {
        case EBuildingCategory::ALL_BUT_WALLS:
            return true;
        case EBuildingCategory::RESOURCE: {
            const stBuildingTable* row = building->getBuildingTable();
            // Judged by storage capacity in the table row, not by building type or by what is
            // stored at the moment.
            return row && (row->store_gold > 0 || row->store_mana > 0);
        }
        case EBuildingCategory::DEFENCE: {
            const stBuildingTable* row = building->getBuildingTable();
            return row && (row->dmg_air != 0 || row->dmg_grd != 0);
        }
        case EBuildingCategory::WALL:
            return false;
        case EBuildingCategory::TOWN_HALL_AND_WALL:
            return isTownHall(building->getType());
        default:
            // True for ALL and higher values, false for negative ones.
            return c >= EBuildingCategory::ALL;
    }
}

template <typename V>
void QvUtil::_sortCharactersByDistanceAndHP(V& characters, QvTile tile) {
    std::stable_sort(characters.begin(), characters.end(), [tile](const QvCharacter* a, const QvCharacter* b) {
        const bool fullA = a->isFullHP();
        const bool fullB = b->isFullHP();
        if (fullA != fullB) {
            // Wounded units come before those at full health, however far away they are.
            return !fullA;
        }
        const float da = getDistance(tile, a->getTilePos());
        const float db = getDistance(tile, b->getTilePos());
        if (da != db) {
            return da < db;
        }
        // At equal distance the higher tid comes first, unlike in the plain distance order.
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
    // A character without a troop row counts as taking no space.
    const auto space = [](const QvCharacter* c) {
        const stTroopTable* row = c->getTable();
        return row ? static_cast<int>(row->space_housing) : 0;
    };
    // Largest space first; units of equal space keep their order.
    std::stable_sort(characters.begin(), characters.end(),
                     [&space](const QvCharacter* a, const QvCharacter* b) { return space(a) > space(b); });
}

void QvUtil::sortCharactersByHousingSpace(std::vector<const QvCharacter*>& characters) {
    _sortCharactersByHousingSpace(characters);
}

void QvUtil::sortCharactersByHousingSpace(std::vector<QvCharacter*>& characters) {
    _sortCharactersByHousingSpace(characters);
}

QvTile QvUtil::getRandomPos(const QvIBuilding* building, QvMapSystem* map, bool air) {
    if (!building) {
        return QvTile();
    }
    const QvTile tile = building->getQvTilePos();
    const stBuildingTable* row = building->getBuildingTable();
    if (!row || row->size_t_x <= 0 || row->size_t_y <= 0) {
        // No footprint to pick from: the centre of the building tile.
        return buildingTile2CharTile(tile.x, tile.y);
    }
    const int width = 2 * row->size_t_x;
    const int height = 2 * row->size_t_y;
    // The building's tile is the high corner of its footprint, which extends toward lower
    // coordinates. For tile 10 and size 3 the width is 6 and x0 is 22 - 6 = 16, so the columns are
    // 16 to 21.
    const int x0 = 2 * (tile.x + 1) - width;
    const int y0 = 2 * (tile.y + 1) - height;
    const QvWalkableMap* walkable = map ? map->getWalkableMap() : nullptr;
    QvRandom* random = QvVelkLogic::getInstance()->getRandom();

    // A tile holds at most 127 units, so the limit ends the loop. The list
    // keeps its room from call to call.
    static std::vector<QvTile> candidates;
    candidates.clear();
    int limit = 1;
    int draws = 0;
    while (candidates.empty()) {
        // Draws one column and then gathers the rows in it that are not too crowded, so one draw
        // can yield several candidates.
        const int x = x0 + random->getRandomNumber() % width;
        for (int y = y0; y < y0 + height; ++y) {
            const QvTile t(static_cast<int8_t>(x), static_cast<int8_t>(y));
            const int count = walkable ? walkable->getCharacterCountAt(t, air) : 0;
            if (count < limit) {
                candidates.push_back(t);
            }
        }
        ++draws;
        // draws is not reset. After width empty draws (6 for a size of 3) the limit rises to 2,
        // and from then on each further empty draw raises it by one.
        if (candidates.empty() && draws >= width) {
            ++limit;
        }
    }
    shuffle(candidates);
    return candidates.front();
}

namespace {

// Rounds a positive quotient up: 10 / 3 gives 4. n must not be 0.
int ceilDiv(int value, int n) { return value / n + ((value % n) > 0 ? 1 : 0); }

// Resource amounts arrive as floats; anything outside int (or NaN) is cut to it.
int toWholeAmount(float amount) {
    // Negated so that NaN, which fails the comparison, lands here too and becomes 0.
    if (!(amount > static_cast<float>(INT_MIN))) {
        return amount != amount ? 0 : INT_MIN;
    }
    // INT_MAX as a float rounds up to 2147483648, so >= also catches the one value that would
    // overflow the cast below.
    if (amount >= static_cast<float>(INT_MAX)) {
        return INT_MAX;
    }
    return static_cast<int>(amount);
}

// Gives every building of the list its share in order, each at most its
// capacity; what a full building cannot take is shared among the rest. The
// sum given never exceeds the total.
void spread(const std::vector<QvIBuilding*>& list, float amount, bool gold, bool robbable) {
    int n = static_cast<int>(list.size());
    if (n == 0) {
        return;
    }
    const int total = toWholeAmount(amount);
    int rest = total;
    int share = ceilDiv(total, n);
    for (QvIBuilding* building : list) {
        const stBuildingTable* row = building->getBuildingTable();
        if (!row) {
            continue;
        }
        const int cap = std::max(0, static_cast<int>(gold ? row->store_gold : row->store_mana));
        int given;
        // A building too small for its share takes what it can hold, and the share is worked out
        // again for those after it. Earlier buildings are not visited again, so the order of the
        // list affects the result.
        if (cap < share) {
            given = std::min(cap, rest);
            rest -= given;
            --n;
            if (n > 0) {
                share = std::min(ceilDiv(rest, n), rest);
            }
        } else {
            // The share is rounded up, so the last building may get less: 10 among three large
            // ones gives 4, 4 and 2.
            given = std::min(share, rest);
            rest -= given;
            --n;
        }
        const float value = static_cast<float>(given);
        if (robbable) {
            if (gold) {
                building->setRobbableGold(value);
            } else {
                building->setRobbableMana(value);
            }
        } else if ((gold ? building->getGoldAmount() : building->getManaAmount()) != value) {
            if (gold) {
                building->setGoldAmount(value);
            } else {
                building->setManaAmount(value);
            }
            building->onChangeResourceAmount();
        }
    }
}

}  // namespace

// Creates a village troop and settles it in a camp with enough room. The position falls back from
// a tile in the camp to the town hall's door and then to (0, 0), so a troop is still created when
// no camp can take it. Returns null without a character manager or when the character cannot be
// added.
QvCharacter* QvUtil::genRandomPosOnTroopTent(int8_t ttype, int8_t tlevel) {
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    QvCharacterManager* characters = logic->getCharacterManager();
    if (!characters) {
        return nullptr;
    }
    QvMapSystem* map = logic->getMapSystem();
    QvTile pos(0, 0);
    if (const QvIBuilding* townHall = map ? map->getTownHouse() : nullptr) {
        pos = townHall->getCharTileDoorPos();
    }
    const QvTable* table = logic->getTable();
    const stTroopTable* troop = table ? table->getTroop(ttype, static_cast<uint8_t>(tlevel)) : nullptr;
    QvIBuilding* camp = (troop && map) ? map->getRandomAvailTroopCamp(troop->space_housing) : nullptr;
    // camp is only looked up when troop is known, so troop can be used here and below without
    // another check.
    if (camp) {
        pos = getRandomPos(camp, map, troop->isflying == 1);
    }
    QvCharacter* character = characters->addCharacter(ttype, tlevel, pos.x, pos.y, QvCharacterManager::DEPLOY_VILLAGE);
    if (!character) {
        return nullptr;  // the camp keeps its room
    }
    if (camp) {
        camp->setTroopCount(static_cast<int8_t>(camp->getTroopCount() + troop->space_housing));
    }
    // Other controllers have no home building to set. -1 marks a troop that found no camp.
    if (auto* ai = dynamic_cast<QvVillageTroopAI*>(character->getAIController())) {
        ai->setHomeBid(camp ? camp->getBID() : int16_t{-1});
    }
    return character;
}

// Shares gold and mana separately among the storages of each kind and the town hall, which takes
// part in both. Null entries are skipped, and if the list holds several town halls the last one
// counts.
void QvUtil::updateResourceStorageAmount(const std::vector<QvIBuilding*>& buildings, float gold, float mana,
                                         bool robbable) {
    std::vector<QvIBuilding*> goldStorages;
    std::vector<QvIBuilding*> manaStorages;
    QvIBuilding* townHall = nullptr;
    for (QvIBuilding* building : buildings) {
        if (!building) {
            continue;
        }
        const int16_t type = building->getType();
        if (type == EBuildingType::GOLD_STORAGE) {
            goldStorages.push_back(building);
        } else if (type == EBuildingType::MANA_STORAGE) {
            manaStorages.push_back(building);
        } else if (isTownHall(type)) {
            townHall = building;
        }
    }
    const auto byLevelAndBid = [](const QvIBuilding* a, const QvIBuilding* b) {
        if (a->getLevel() != b->getLevel()) {
            return a->getLevel() < b->getLevel();
        }
        return a->getBID() < b->getBID();
    };
    std::stable_sort(goldStorages.begin(), goldStorages.end(), byLevelAndBid);
    std::stable_sort(manaStorages.begin(), manaStorages.end(), byLevelAndBid);
    if (townHall) {
        // The town hall goes first and the storages follow from the lowest level, so what these
        // cannot hold moves on to higher ones. With 100 gold and capacities of 20, 30 and 90 the
        // first share is 34: the town hall takes 20, the next share is 40, the first storage takes
        // 30 and the last one the remaining 50.
        goldStorages.insert(goldStorages.begin(), townHall);
        manaStorages.insert(manaStorages.begin(), townHall);
    }
    spread(goldStorages, gold, true, robbable);
    spread(manaStorages, mana, false, robbable);
}
