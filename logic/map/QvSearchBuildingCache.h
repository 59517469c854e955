#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "logic/QvPosition.h"

class QvAStar;
class QvCharacter;

// Remembers, per troop type, which building a troop chose from which tile,
// so that a troop of the same type standing on that tile, or a few steps
// from it, takes the same target without a full search. Entries of a
// combat are dropped when a building is destroyed and when the combat ends.
class QvSearchBuildingCache {
public:
    struct stEntry {
        QvTile from;        // where the troop stood when it chose
        int16_t bid = -1;   // the building chosen
        QvTile attackTile;  // where it was going to attack from
    };

    // Expansions allowed for the route from the troop to a cached tile.
    static constexpr int kNearbyIterations = 5;

    QvSearchBuildingCache() = default;
    virtual ~QvSearchBuildingCache() = default;
    QvSearchBuildingCache(const QvSearchBuildingCache&) = delete;
    QvSearchBuildingCache& operator=(const QvSearchBuildingCache&) = delete;

    // The path finder of the map system; not owned.
    virtual QvAStar* getPathFinder() const { return _pathFinder; }
    virtual void setPathFinder(QvAStar* pathFinder) { _pathFinder = pathFinder; }

    // Appends a choice to the type's list. The in-range flag is not kept: it
    // is worked out again for the troop that reads the entry.
    void cache(int8_t ttype, QvTile from, int16_t bid, bool inRange, QvTile attackTile);
    // The bid of the last entry of the character's type that matches its
    // tile, or -1. On a match the attack tile is the entry's, and inRange
    // tells whether the character can hit the building from where it stands
    // (left alone when the building is gone).
    int16_t findCache(const QvCharacter* character, bool& inRange, QvTile& attackTile) const;

    // Empties every type's list.
    virtual void invalidateAll();
    virtual void onCombatEnd() { invalidateAll(); }

    const std::map<int8_t, std::vector<stEntry>>& getEntries() const { return _entries; }

private:
    bool _matches(const QvCharacter* character, QvTile tile, const stEntry& entry) const;

    QvAStar* _pathFinder = nullptr;  // not owned
    std::map<int8_t, std::vector<stEntry>> _entries;
};
