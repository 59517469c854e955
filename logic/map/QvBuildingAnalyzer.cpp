/*
 * Finds attackable buildings near a tile without testing each one against the circle. sortBuilding
 * must run first: it fills the two sorted lists, the means and the sweep axis that the const
 * queries read. findBuildings then calls _find with a growing radius; _find walks one list, stops
 * where the sort order rules out the rest, and passes survivors through _isCandidate and
 * _isOverap. Results are appended to the caller's vector, which is not cleared here.
 */
#include "logic/map/QvBuildingAnalyzer.h"

#include <algorithm>
#include <cmath>

#include "logic/QvLogicTypes.h"
#include "logic/QvSearchRadius.h"
#include "logic/QvUtil.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/tables/QvTable.h"

namespace {

const stBuildingTable* rowOf(const QvIBuilding* building) { return building->getBuildingTable(); }

// The flag picks the axis, so one sweep serves both; passing !y gives the cross axis.
int begin(const QvIBuilding* b, bool y) { return y ? b->getCharTilePosBegin().y : b->getCharTilePosBegin().x; }
int end(const QvIBuilding* b, bool y) { return y ? b->getCharTilePosEnd().y : b->getCharTilePosEnd().x; }

// float -> int toward zero, 0 for values no int holds (an empty list's NaN).
int truncated(float v) {
    // Written as a negated range test because comparisons with NaN are false, so NaN also lands
    // here; casting such values to int would be undefined.
    if (!(v > -2147483520.0f && v < 2147483520.0f)) {
        return 0;
    }
    return static_cast<int>(v);
}
}  // namespace

void QvBuildingAnalyzer::sortBuilding(const std::map<int16_t, QvIBuilding*>& buildings) {
    _ascending.clear();
    _descending.clear();
    float sumX = 0.0f;
    float sumY = 0.0f;
    for (const auto& entry : buildings) {
        QvIBuilding* building = entry.second;
        const stBuildingTable* row = building ? rowOf(building) : nullptr;
        if (!row || row->attackable != 1) {
            continue;
        }
        // Destruction is not tested here but at each query, so the lists stay usable as buildings
        // fall.
        _ascending.push_back(building);
        sumX += building->getCharTileCenter().x;
        sumY += building->getCharTileCenter().y;
    }
    // Leaves before the division by count; _sweepY keeps its earlier value, which has no effect
    // while both lists are empty.
    if (_ascending.empty()) {
        _meanX = 0;
        _meanY = 0;
        return;
    }
    const float count = static_cast<float>(_ascending.size());
    _meanX = static_cast<int8_t>(truncated(sumX / count));
    _meanY = static_cast<int8_t>(truncated(sumY / count));

    float vx = 0.0f;
    float vy = 0.0f;
    for (const QvIBuilding* building : _ascending) {
        const float dx = building->getCharTileCenter().x - static_cast<float>(_meanX);
        const float dy = building->getCharTileCenter().y - static_cast<float>(_meanY);
        vx += dx * dx;
        vy += dy * dy;
    }
    vx = vx / count;
    vy = vy / count;
    // The axis with the larger spread lets a sweep stop sooner; a tie takes x. Centres (2,3) and
    // (3,13) give means 2 (from 2.5) and 8, spreads 0.5 and 25, so the sweep runs along y.
    _sweepY = vx < vy;

    // Equal coordinates fall back to the bid, so every device sweeps in the
    // same order.
    _descending = _ascending;
    const bool y = _sweepY;
    std::sort(_ascending.begin(), _ascending.end(), [y](const QvIBuilding* a, const QvIBuilding* b) {
        const int ba = begin(a, y);
        const int bb = begin(b, y);
        return ba != bb ? ba < bb : a->getBID() < b->getBID();
    });
    std::sort(_descending.begin(), _descending.end(), [y](const QvIBuilding* a, const QvIBuilding* b) {
        const int ea = end(a, y);
        const int eb = end(b, y);
        return ea != eb ? ea > eb : a->getBID() < b->getBID();
    });
}

bool QvBuildingAnalyzer::_isOverap(QvTile tile, int radius, const QvIBuilding* building) const {
    const stBuildingTable* row = rowOf(building);
    const int size = row ? row->size_b_x : 0;
    // The limit itself is outside: with radius 3 and size 2, a distance of 4.9 counts and 5.0 does
    // not.
    const QvPoint from(static_cast<float>(tile.x), static_cast<float>(tile.y));
    return QvUtil::getDistance(from, building->getCharTileCenter()) < static_cast<float>(radius + size);
}

bool QvBuildingAnalyzer::_isCandidate(const QvIBuilding* building, bool includeDestroyed, int minWallNeighbours,
                                      EBuildingCategory::e category, bool includeTownHalls) const {
    const int type = building->getType();
    if (!includeTownHalls && (type == EBuildingType::TOWN_HALL || type == EBuildingType::TOWN_HALL_2)) {
        return false;
    }
    if (!QvUtil::isBuildingCategory(building, category)) {
        return false;
    }
    if (!includeDestroyed && building->getDestroy()) {
        return false;
    }
    // The neighbour minimum applies to walls alone.
    return type != EBuildingType::WALL || building->getNeighbourWallCount() >= minWallNeighbours;
}

void QvBuildingAnalyzer::_find(QvTile tile, int radius, bool includeDestroyed, int minWallNeighbours,
                               EBuildingCategory::e category, bool includeTownHalls,
                               std::vector<const QvIBuilding*>& out) const {
    const bool y = _sweepY;
    const int at = y ? tile.y : tile.x;
    const int other = y ? tile.x : tile.y;
    const int lo = at - radius;
    const int hi = at + radius;
    const int otherLo = other - radius;
    const int otherHi = other + radius;

    // Every test only reads: the cheapest runs first.
    auto consider = [&](const QvIBuilding* building) {
        // The footprint must also touch the square around the tile: at 10 with radius 3 that is 7
        // to 13, so a building beginning at 14 is dropped even if its centre would pass _isOverap.
        if (begin(building, !y) > otherHi || end(building, !y) < otherLo) {
            return;
        }
        if (!_isCandidate(building, includeDestroyed, minWallNeighbours, category, includeTownHalls)) {
            return;
        }
        if (_isOverap(tile, radius, building)) {
            out.push_back(building);
        }
    };

    // Either list yields the same buildings; the choice affects only the length of the walk and
    // the order of the results.
    if (at < (y ? _meanY : _meanX)) {
        for (const QvIBuilding* building : _ascending) {
            if (begin(building, y) > hi) {
                break;
            }
            // Skips rather than stops, since a later building that begins further on may still
            // reach lo.
            if (end(building, y) >= lo) {
                consider(building);
            }
        }
    } else {
        for (const QvIBuilding* building : _descending) {
            if (end(building, y) < lo) {
                break;
            }
            if (begin(building, y) <= hi) {
                consider(building);
            }
        }
    }
}

int QvBuildingAnalyzer::findBuildings(QvTile tile, int radius, int largestRadius, float growth, bool includeDestroyed,
                                      int minWallNeighbours, EBuildingCategory::e category, bool includeTownHalls,
                                      std::vector<const QvIBuilding*>& out) const {
    // No distance on the map exceeds its width plus its height.
    const int mapSize = QvUtil::GetWalkableMapWidth() + QvUtil::GetWalkableMapHeight();
    for (;;) {
        _find(tile, radius, includeDestroyed, minWallNeighbours, category, includeTownHalls, out);
        // Growing only while the vector is empty keeps repeated passes from adding duplicates;
        // entries already in it on entry end the search after one pass.
        if (!out.empty() || radius >= largestRadius || !(growth > 1.0f)) {
            break;
        }
        int next = truncated(static_cast<float>(radius) * growth);
        // Radius 1 with factor 1.5 truncates back to 1 and would loop forever without this branch.
        // A product too large for int becomes 0 and lands here too.
        if (next < qvLeastGrownRadius(radius)) {
            // The factor barely grows this radius: the least growth, until the
            // radius spans the whole map.
            if (radius >= mapSize) {
                break;
            }
            next = std::min(qvLeastGrownRadius(radius), mapSize);
        }
        // Clamped so that the last pass runs at exactly largestRadius.
        radius = std::min(largestRadius, next);
    }
    return static_cast<int>(out.size());
}

int QvBuildingAnalyzer::getPartialDestructionBuildings(std::vector<const QvIBuilding*>& out) const {
    // Walks the sweep list, so results come in sweep order, not bid order.
    for (const QvIBuilding* building : _ascending) {
        const stBuildingTable* row = rowOf(building);
        if (!building->getDestroy() && row && building->getHP() < row->hp) {
            out.push_back(building);
        }
    }
    return static_cast<int>(out.size());
}
