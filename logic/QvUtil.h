#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "logic/QvLogicTypes.h"
#include "logic/QvPosition.h"
#include "logic/combat/QvRandom.h"
#include "logic/combat/QvVelkLogic.h"

class QvCharacter;
class QvIBuilding;
class QvMapSystem;
struct stPath;

// Tile geometry and target choice for the whole combat logic. A building tile
// covers 2 x 2 character tiles. Everything is deterministic: floats are
// single precision in a fixed order, sorts have a complete order, and random
// numbers come only from the logic's generator.
class QvUtil {
public:
    // Octile distance over whole-tile differences (a float position's
    // differences are cut toward zero first).
    template <typename T>
    static float getDistance(const position<T>& a, const position<T>& b);

    // The facing on the screen from one tile to another; 1 when equal.
    static EDirection::e getTileWorldDirection(QvTile from, QvTile to);
    // The step direction of the vector from one position to another: 2 for
    // (0, -1), turning clockwise in sectors of 45 degrees; 1 when equal.
    static EDirection::e getTileDirection(QvPoint from, QvPoint to);
    static EDirection::e getTileDirection(QvTile from, QvTile to);
    // Both coordinates differ.
    static bool isDiagonal(QvTile a, QvTile b) { return a.x != b.x && a.y != b.y; }
    // False for 2, 4, 6 and 8, true for every other value.
    static bool isDiagonal(EDirection::e dir);

    // (2x + 1, 2y + 1): the character tile at the building tile's centre.
    static QvTile buildingTile2CharTile(int x, int y);
    // (x / 2, y / 2), truncating toward zero.
    static QvTile charTile2buildingTile(int x, int y);

    // The neighbour of the tile in the direction (the tile itself for any
    // value but 2 to 9). False, out untouched, when it is off the walkable map.
    template <typename T>
    static bool getDirTilePos(EDirection::e dir, const position<T>& tile, position<T>& out);
    // The walkable map's size in character tiles; 0 without one.
    static int GetWalkableMapWidth();
    static int GetWalkableMapHeight();

    // Range test of an attacker at from against a target centred at to:
    // 0 in range; 1 out of range, an attack tile written to out; 3 out of
    // range and no attack tile found (or out null).
    static int canAttack(QvPoint from, QvPoint to, int8_t rngMin, int8_t rngMax, int8_t size, bool air, QvTile* out,
                         const QvIBuilding* building);

    // Whether the building belongs to a troop's target category: walls only to
    // 3, 4, 5 and above; every other building to 0, 5 and above, and to 1
    // (stores gold or mana), 2 (deals damage) or 4 (town hall) by its row.
    static bool isBuildingCategory(const QvIBuilding* building, EBuildingCategory::e category);

    // A table range cut to whole tiles, then to 8 bits (0 for a value no int
    // holds).
    static int8_t wholeTiles(float range) {
        if (!(range > -2147483520.0f && range < 2147483520.0f)) {
            return 0;
        }
        return static_cast<int8_t>(static_cast<int>(range));
    }

    // The standing buildings of the category round the character's tile,
    // with a radius growing from the global search area, nearest first. A
    // category with nothing in reach falls back to every building but walls
    // (town halls included). Appends to out; returns its size.
    static int getTargetBuildings(const QvCharacter* character, EBuildingCategory::e category,
                                  std::vector<const QvIBuilding*>& out);
    // Walls with at least minNeighbours wall neighbours within twice the
    // search area; without destroyed walls and with none found, any building
    // but walls. Nearest first; appends to out and returns its size.
    static int getTargetBuildings_BombBox(const QvCharacter* character, bool includeDestroyed, int minNeighbours,
                                          std::vector<const QvIBuilding*>& out);

    // Picks the candidate the character reaches most cheaply: one in range
    // costs its distance, one that needs a walk its path cost plus 100; the
    // earlier candidate wins a tie. Out: whether it is in range already, its
    // bid, the tile to attack from and, when path is given, the route there
    // (empty for a building in range). False without a path finder or when no
    // candidate can be reached.
    static bool searchTarget(const QvCharacter* character, const std::vector<const QvIBuilding*>& candidates,
                             bool& inRange, int16_t& bid, QvTile& tile, stPath* path);

    // Ascending distance from the tile to the building's centre cut to whole
    // tiles; equal distances put the larger bid first.
    static void sortBuildingsByDistance(std::vector<const QvIBuilding*>& buildings, QvTile tile);
    static void sortBuildingsByDistance(std::vector<QvIBuilding*>& buildings, QvTile tile);
    // Ascending distance from the tile to the character's tile; equal
    // distances put the smaller tid first.
    static void sortCharactersByDistance(std::vector<const QvCharacter*>& characters, QvTile tile);
    static void sortCharactersByDistance(std::vector<QvCharacter*>& characters, QvTile tile);
    // The first of that order: the nearest, the smaller tid on a tie; null
    // for none.
    static QvCharacter* nearestCharacter(const std::vector<QvCharacter*>& characters, QvTile tile);

    // Characters below full hit points first; then ascending distance, equal
    // distances putting the larger tid first.
    static void sortCharactersByDistanceAndHP(std::vector<const QvCharacter*>& characters, QvTile tile);
    static void sortCharactersByDistanceAndHP(std::vector<QvCharacter*>& characters, QvTile tile);
    // Descending troop-table "space_housing"; equal values keep their order.
    static void sortCharactersByHousingSpace(std::vector<const QvCharacter*>& characters);
    static void sortCharactersByHousingSpace(std::vector<QvCharacter*>& characters);

    // A character tile inside the building's footprint with the fewest units
    // on the chosen layer of the map system's walkable map, picked at random.
    static QvTile getRandomPos(const QvIBuilding* building, QvMapSystem* map, bool air);

    // A home-village troop placed in a random troop camp with room for it
    // (the camp's count grows by its housing space), else at the town hall's
    // door. Null without a character manager or when it cannot be created.
    static QvCharacter* genRandomPosOnTroopTent(int8_t ttype, int8_t tlevel);

    // Spreads gold and mana over the town hall and the storages of the list:
    // the town hall first, then the storages by ascending level and bid, each
    // up to its capacity. Writes the robbable amounts or the stored ones.
    static void updateResourceStorageAmount(const std::vector<QvIBuilding*>& buildings, float gold, float mana,
                                            bool robbable);

    // The logic's shuffle: element i swaps with element (draw mod (i + 1)) for
    // i = 1 .. n - 1, the draws continuing the generator's 48-bit sequence.
    template <typename T>
    static void shuffle(std::vector<T>& items);

private:
    static float _octile(int ax, int ay) {
        const int m = std::min(ax, ay);
        return 1.414f * static_cast<float>(m) + static_cast<float>(ax - m) + static_cast<float>(ay - m);
    }
    template <typename V>
    static void _sortBuildingsByDistance(V& buildings, QvTile tile);
    template <typename V>
    static void _sortCharactersByDistance(V& characters, QvTile tile);
    template <typename V>
    static void _sortCharactersByDistanceAndHP(V& characters, QvTile tile);
    template <typename V>
    static void _sortCharactersByHousingSpace(V& characters);
};

template <>
inline float QvUtil::getDistance<int8_t>(const position<int8_t>& a, const position<int8_t>& b) {
    return _octile(std::abs(static_cast<int>(b.x) - static_cast<int>(a.x)),
                   std::abs(static_cast<int>(b.y) - static_cast<int>(a.y)));
}
template <>
inline float QvUtil::getDistance<float>(const position<float>& a, const position<float>& b) {
    return _octile(static_cast<int>(std::fabs(b.x - a.x)), static_cast<int>(std::fabs(b.y - a.y)));
}
template <>
bool QvUtil::getDirTilePos<int8_t>(EDirection::e dir, const position<int8_t>& tile, position<int8_t>& out);
template <>
bool QvUtil::getDirTilePos<float>(EDirection::e dir, const position<float>& tile, position<float>& out);

template <typename T>
void QvUtil::shuffle(std::vector<T>& items) {
    QvRandom* random = QvVelkLogic::getInstance()->getRandom();
    for (std::size_t i = 1; i < items.size(); ++i) {
        const std::size_t j = static_cast<std::size_t>(random->nextRaw()) % (i + 1);
        std::swap(items[i], items[j]);
    }
}
