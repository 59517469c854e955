#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "logic/map/QvAStar.h"
#include "logic/map/QvWalkableMap.h"

// Test support: a plain, unoptimised copy of the path finder's search, kept
// as the yardstick that the real one must match route for route: the same
// open-list order (least f, then the entry made last; a replaced open node
// leaves and its better copy enters), kept in an ordered set instead of a
// heap, the same heuristic (its depths found afresh for every search), the
// same partial route and wall handling.
class QvReferenceAStar {
public:
    explicit QvReferenceAStar(const QvWalkableMap* map) : _map(map) {}

    void setHeuristicWeight(float weight) { _weight = weight; }

    bool findPath(QvTile from, QvTile to, float maxCost, int maxIterations, EWallCost::e wallCost, bool stopAtWall,
                  bool ignoreTerrain, stPath* path) const;

private:
    const QvWalkableMap* _map;
    float _weight = QvAStar::kDefaultHeuristicWeight;
    // The depths last found under each rule (-1 terrain ignored), and the
    // map's cost version they were found for.
    struct stDepths {
        uint64_t costVersion = 0;
        std::vector<int> depth;
    };
    mutable std::map<int, stDepths> _depths;
};
