/*
 * Finds the least route cost by settling tiles in order of their cost from the start, so the cost
 * is final once the goal leaves the queue. A tile that gets cheaper is queued again instead of
 * being changed in place, and its outdated entries are dropped when they surface. This holds as
 * long as no step costs less than nothing.
 */
#include "logic/testing/QvDijkstra.h"

#include <functional>
#include <limits>
#include <queue>
#include <utility>
#include <vector>

double qvLeastRouteCost(const QvWalkableMap& map, QvTile from, QvTile to, EWallCost::e wallCost, bool ignoreTerrain) {
    if (!map.isInside(from) || !map.isInside(to)) {
        return -1.0;
    }
    const int width = map.getWidth();
    const int height = map.getHeight();
    // Row by row: on a map 20 wide, tile (3, 2) has index 43, and 43 % 20 and 43 / 20 give back 3
    // and 2.
    const auto index = [width](int x, int y) { return static_cast<size_t>(x + y * width); };
    std::vector<double> best(static_cast<size_t>(width * height), std::numeric_limits<double>::infinity());
    using Entry = std::pair<double, size_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    best[index(from.x, from.y)] = 0.0;
    open.push({0.0, index(from.x, from.y)});
    const size_t goal = index(to.x, to.y);
    while (!open.empty()) {
        const auto [cost, at] = open.top();
        open.pop();
        // If a tile was queued at 5.0 and later at 3.0, best holds 3.0 and the 5.0 entry is
        // skipped here.
        if (cost > best[at]) {
            continue;
        }
        // Tested on leaving the queue, not on entering it, as a cheaper way may still turn up in
        // between. Equal start and goal give 0, even on a blocked tile.
        if (at == goal) {
            return cost;
        }
        const int x = static_cast<int>(at % static_cast<size_t>(width));
        const int y = static_cast<int>(at / static_cast<size_t>(width));
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx;
                const int ny = y + dy;
                if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= width || ny >= height) {
                    continue;
                }
                const QvTile next(static_cast<int8_t>(nx), static_cast<int8_t>(ny));
                const int8_t tileCost = ignoreTerrain ? int8_t{0} : map.getCost(next, wallCost);
                if (tileCost == QvWalkableMap::kBlocked) {
                    continue;
                }
                const double step = (dx != 0 && dy != 0) ? 1.414 : 1.0;
                const double reached = cost + step + tileCost;
                if (reached < best[index(nx, ny)]) {
                    best[index(nx, ny)] = reached;
                    open.push({reached, index(nx, ny)});
                }
            }
        }
    }
    return -1.0;
}
