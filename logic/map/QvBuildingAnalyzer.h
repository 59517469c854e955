#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "logic/QvLogicTypes.h"
#include "logic/QvPosition.h"

class QvIBuilding;

// Which attackable buildings lie within a radius of a character tile. Keeps
// the attackable buildings in two lists sorted along the axis on which their
// centres spread most (ascending begin tile and descending end tile), and
// sweeps the list that starts on the tile's side of the mean. Rebuilt by the
// map system when a battle is prepared; the lists point at the map system's
// buildings and are valid until those change.
class QvBuildingAnalyzer {
public:
    QvBuildingAnalyzer() = default;
    virtual ~QvBuildingAnalyzer() = default;
    QvBuildingAnalyzer(const QvBuildingAnalyzer&) = delete;
    QvBuildingAnalyzer& operator=(const QvBuildingAnalyzer&) = delete;

    // Rebuilds lists, means and sweep axis from the buildings whose row says
    // "attackable" 1 (walked in bid order).
    virtual void sortBuilding(const std::map<int16_t, QvIBuilding*>& buildings);

    // Appends the buildings of the category within the radius of the tile and
    // returns the vector's size. While nothing is found and the factor is
    // above 1 the search repeats with the radius grown by the factor, up to
    // largestRadius. A factor too small to grow the radius grows it one tile
    // at a time and stops once it spans the walkable map (width plus height).
    int findBuildings(QvTile tile, int radius, int largestRadius, float growth, bool includeDestroyed,
                      int minWallNeighbours, EBuildingCategory::e category, bool includeTownHalls,
                      std::vector<const QvIBuilding*>& out) const;

    // Appends every standing attackable building below its row's "hp";
    // returns the vector's size.
    int getPartialDestructionBuildings(std::vector<const QvIBuilding*>& out) const;

    // The building's centre lies closer to the tile than radius + its "size_b_x".
    bool _isOverap(QvTile tile, int radius, const QvIBuilding* building) const;

    int8_t getMeanX() const { return _meanX; }
    int8_t getMeanY() const { return _meanY; }
    // True when the sweep runs along y.
    bool isSweepAxisY() const { return _sweepY; }
    const std::vector<QvIBuilding*>& getAscendingList() const { return _ascending; }
    const std::vector<QvIBuilding*>& getDescendingList() const { return _descending; }

private:
    void _find(QvTile tile, int radius, bool includeDestroyed, int minWallNeighbours, EBuildingCategory::e category,
               bool includeTownHalls, std::vector<const QvIBuilding*>& out) const;
    bool _isCandidate(const QvIBuilding* building, bool includeDestroyed, int minWallNeighbours,
                      EBuildingCategory::e category, bool includeTownHalls) const;

    std::vector<QvIBuilding*> _ascending;   // by begin on the sweep axis
    std::vector<QvIBuilding*> _descending;  // by end on the sweep axis, largest first
    int8_t _meanX = 0;
    int8_t _meanY = 0;
    bool _sweepY = false;
};
