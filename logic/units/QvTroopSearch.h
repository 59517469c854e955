#pragma once

#include <cstdint>
#include <vector>

#include "logic/QvPosition.h"

class QvCharacter;
class QvIBuilding;
struct stTroopTable;

// Unit searches of the flyer, healer and clan troop states: a radius that
// grows from a start value until something is found. Also the steps the
// troop idle states share once they have found a target.
class QvTroopSearch {
public:
    // More searches than this in one tick hold the idle states back.
    static constexpr int kSearchCountLimit = 9;

    // The search stops once the radius passes this value; grown radii are
    // capped at the largest radius.
    static constexpr int kStopRadius = 99;
    static constexpr int kLargestRadius = 100;

    // The kinds a troop row can reach (0x10 ground when "dmg_grd" is not 0,
    // 0x20 air when "dmg_air" is not 0), plus the attacker bit when the
    // attacking side is wanted.
    static int filterFor(const stTroopTable& row, bool attackingSide);

    // Grows r to r times the factor, cut to an integer, at most the largest
    // radius. A factor that grows r by less than qvLeastGrownRadius grows it
    // by that, at most to mapSpan; false (stop, r unchanged) when r already
    // spans mapSpan, the walkable map's width plus height, beyond which no
    // unit can be found.
    static bool nextRadius(int& r, float growth, int mapSpan);

    // Collects into out the units of the filter round the tile, at
    // 0 <= distance < r for r = start, then growing by the logic's search
    // factor, until something is found or r passes 99. Returns out's size.
    static int findGrowing(QvTile tile, int startRadius, int filter, std::vector<QvCharacter*>& out);

    // The unit to attack round the character's tile (see findGrowing): the
    // nearest, preferring one no attacker is about to kill at once. Null for
    // none, and inRange is then left as it is.
    static QvCharacter* nearestTarget(const QvCharacter* c, const stTroopTable& row, int startRadius, int filter,
                                      bool& inRange);
    // The unit to heal round the character's tile: wounded ones first, then
    // the nearest. Null for none, and inRange is then left as it is.
    static QvCharacter* healTarget(const QvCharacter* c, const stTroopTable& row, int startRadius, int filter,
                                   bool& inRange);

    // The first unit of a sorted list that no attacker is about to kill at
    // once; the first one when every unit is marked. Null for an empty list.
    static QvCharacter* firstUnmarked(const std::vector<QvCharacter*>& sorted);

    // "rng_min" <= d < "rng_max".
    static bool inRange(const stTroopTable& row, float d);
    // The range test of a character at its tile against a building, with the
    // row's ranges cut to whole tiles and the building's "size_b_x".
    static int canAttack(const QvCharacter* c, const stTroopTable& row, const QvIBuilding* building, QvTile* out);

    // Counts an idle state's wait down; true when it had run out and no more
    // than kSearchCountLimit searches ran in this tick.
    static bool maySearch(int32_t& wait);
    // The character's troop row when its idle state searches this tick
    // (maySearch), else null; the wait counts down either way.
    static const stTroopTable* searchRow(const QvCharacter* c, int32_t& wait);
    // Whether an idle troop with a building in view (or none) looks for an
    // enemy troop too: it fights troops besides its category of buildings,
    // or no building is left.
    static bool looksForTroops(const stTroopTable& row, const QvIBuilding* building);
    // Whether the troop is the target to take: there is no building, or the
    // building's centre lies further from the character's tile than the troop.
    static bool troopIsNearer(const QvCharacter* c, const QvCharacter* troop, const QvIBuilding* building);
    // Sets the troop as target: attacking (or healing) when in range, else
    // moving and following it. Returns the machine's CHANGE.
    static int chaseTroop(QvCharacter* c, const QvCharacter* troop, bool inRange, int& next);
    // Sets the building as target: attacking when in range, else moving to
    // the attack tile (straight, no wall check). Returns the machine's CHANGE.
    static int approachBuilding(QvCharacter* c, int16_t bid, bool inRange, QvTile attackTile, int& next);

    // Lookups through the logic; null for -1 or an unknown id.
    static QvCharacter* character(int16_t tid);
    static QvIBuilding* building(int16_t bid);
    // The building row's "size_b_x"; 0 without a row.
    static int8_t bodySize(const QvIBuilding* building);
    static QvPoint asPoint(QvTile t) { return QvPoint(static_cast<float>(t.x), static_cast<float>(t.y)); }
    // Each coordinate cut toward zero.
    static QvTile truncated(QvPoint p);
};
