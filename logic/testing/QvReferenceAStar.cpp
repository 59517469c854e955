/*
 * Searches a route with A*, guided by distance plus the price of the walls around the goal. The
 * search takes the open node of least f, closes its tile and offers the eight neighbours, until
 * the goal is touched, nothing is open or the iterations run out. It then follows the parent links
 * back to write the route, a partial one if need be. Wall depths are kept in the object between
 * searches, even though the search is const, so one object must not search on several threads at
 * once.
 */
#include "logic/testing/QvReferenceAStar.h"
#include "logic/QvLogicTypes.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <deque>
#include <functional>
#include <queue>
#include <set>
#include <utility>
#include <vector>

namespace {

// One way of reaching a tile: g is the cost from the start, h the estimate to the goal. A better
// way makes a new node and leaves the old one alone, so a tile can have several.
struct stNode {
    stNode* parent = nullptr;
    QvTile tile;
    float g = 0.0f;
    float h = 0.0f;
    float f = 0.0f;
    int direction = 0;
};

// Clockwise from straight up, with y growing downwards; odd indexes are the diagonals. The order
// matters, because it sets which neighbour is made later and so wins a tie in f.
const int kStepX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
const int kStepY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// Octile distance: for dx 5 and dy 2, m is 2, leaving 3 straight steps and 2 diagonal ones, 3 +
// 2.828 = 5.828.
float heuristic(QvTile a, QvTile b) {
    const int dx = std::abs(a.x - b.x);
    const int dy = std::abs(a.y - b.y);
    const int m = std::min(dx, dy);
    return static_cast<float>(dx + dy - 2 * m) + 1.414f * static_cast<float>(m);
}

// An open entry: f, then the entry made later first. No two are alike, so
// the least is the same whatever holds them.
struct stOpen {
    float f;
    long made;
    stNode* node;
    bool operator<(const stOpen& o) const { return f < o.f || (f == o.f && made > o.made); }
};

// Half the maximum leaves room to add a tile cost without overflow.
constexpr int kUnreached = INT_MAX / 2;

// The least sum of tile costs a walk in from any open tile of the map's
// outer ring pays to reach each tile, by a plain Dijkstra; empty where the
// path finder keeps none (walls blocking, terrain ignored, a tile costing
// less than nothing).
std::vector<int> depths(const QvWalkableMap& map, EWallCost::e wallCost, bool ignoreTerrain) {
    const int w = map.getWidth();
    const int h = map.getHeight();
    if (ignoreTerrain || wallCost == EWallCost::BLOCKED) {
        return {};
    }
    std::vector<int> cost(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            cost[static_cast<size_t>(x + y * w)] =
                map.getCost(QvTile(static_cast<int8_t>(x), static_cast<int8_t>(y)), wallCost);
            // A negative cost would break the rule that a tile's depth is final once it leaves the
            // queue.
            if (cost[static_cast<size_t>(x + y * w)] < 0) {
                return {};
            }
        }
    }
    std::vector<int> depth(cost.size(), kUnreached);
    using stEntry = std::pair<int, int>;  // depth, tile
    std::priority_queue<stEntry, std::vector<stEntry>, std::greater<stEntry>> open;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if ((x == 0 || y == 0 || x == w - 1 || y == h - 1) &&
                cost[static_cast<size_t>(x + y * w)] != QvWalkableMap::kBlocked) {
                // A ring tile starts at 0 whatever it costs itself. Steps add no distance, so
                // ring, free tile, wall of cost 30, free tile have depths 0, 0, 30, 30.
                depth[static_cast<size_t>(x + y * w)] = 0;
                open.push({0, x + y * w});
            }
        }
    }
    while (!open.empty()) {
        const auto [d, at] = open.top();
        open.pop();
        // Outdated entry: the tile was queued again with a smaller depth.
        if (d != depth[static_cast<size_t>(at)]) {
            continue;
        }
        for (int k = 0; k < 8; ++k) {
            const int x = at % w + kStepX[k];
            const int y = at / w + kStepY[k];
            if (x < 0 || y < 0 || x >= w || y >= h) {
                continue;
            }
            const size_t next = static_cast<size_t>(x + y * w);
            if (cost[next] != QvWalkableMap::kBlocked && d + cost[next] < depth[next]) {
                depth[next] = d + cost[next];
                open.push({depth[next], x + y * w});
            }
        }
    }
    return depth;
}

}  // namespace

// Returns true only when the goal was reached, yet also fills path with the best partial route on
// failure. A null path is allowed. A maxCost or maxIterations of 0 or less means no limit. A start
// off the map clears path and fails.
bool QvReferenceAStar::findPath(QvTile from, QvTile to, float maxCost, int maxIterations, EWallCost::e wallCost,
                                bool stopAtWall, bool ignoreTerrain, stPath* path) const {
    if (!_map || !_map->isInside(from)) {
        if (path) {
            path->clear();
        }
        return false;
    }
    const int width = _map->getWidth();
    const int height = _map->getHeight();
    enum { kNone, kOpen, kClosed };
    std::vector<int> state(static_cast<size_t>(width * height), kNone);
    std::vector<stNode*> openNode(static_cast<size_t>(width * height), nullptr);
    std::vector<long> openMade(static_cast<size_t>(width * height), 0);
    std::deque<stNode> nodes;  // never moves a node
    std::set<stOpen> open;
    long made = 0;
    const stNode* closedTop = nullptr;  // the first closed node of least f
    // Remembers each tile's number, because removing an entry from the set later needs its exact
    // key.
    auto push = [&](stNode* node) {
        open.insert({node->f, made, node});
        openMade[static_cast<size_t>(node->tile.x + node->tile.y * width)] = made++;
    };

    auto make = [&nodes](stNode* parent, QvTile tile, int direction, float g, float h) {
        nodes.push_back(stNode{parent, tile, g, h, h + g, direction});
        return &nodes.back();
    };
    auto at = [width](QvTile t) { return static_cast<size_t>(t.x + t.y * width); };
    // The heuristic: the weighted octile distance, plus the goal's depth
    // (less its own cost) less the tile's when that is above nothing.
    // Found again only when the map's costs changed.
    stDepths& kept = _depths[ignoreTerrain ? -1 : static_cast<int>(wallCost)];
    if (kept.costVersion != _map->getCostVersion()) {
        kept.depth = depths(*_map, wallCost, ignoreTerrain);
        kept.costVersion = _map->getCostVersion();
    }
    const std::vector<int>& depth = kept.depth;
    // The goal's own cost is taken off: a goal of cost 10 behind a wall of 30 has depth 40 and
    // goalDepth 30. Tiles at depth 0 then get 30 added, tiles inside the wall nothing. An
    // unreached goal or one off the map adds nothing anywhere.
    const int goalDepth = !depth.empty() && _map->isInside(to) && depth[at(to)] != kUnreached
                              ? std::max(0, depth[at(to)] - _map->getCost(to, wallCost))
                              : 0;
    auto estimate = [&](QvTile t) {
        const float walls = goalDepth > 0 ? static_cast<float>(std::max(0, goalDepth - depth[at(t)])) : 0.0f;
        // The weight stretches the distance only, not the wall part.
        return _weight * heuristic(t, to) + walls;
    };

    stNode* start = make(nullptr, from, QvAStar::kStartDirection, 0.0f, estimate(from));
    push(start);
    state[at(from)] = kOpen;
    openNode[at(from)] = start;

    int iterations = 0;
    stNode* goal = nullptr;
    while (!open.empty() && !goal) {
        // Counts only when there is a limit, so path reports 0 iterations otherwise. With a limit
        // of 3, three nodes are handled and the fourth round stops with the count at 4.
        if (maxIterations > 0 && ++iterations > maxIterations) {
            break;
        }
        stNode* current = open.begin()->node;
        open.erase(open.begin());
        state[at(current->tile)] = kNone;
        openNode[at(current->tile)] = nullptr;
        // Only happens when start and goal are the same tile, since any other goal is caught among
        // the neighbours and never becomes an open node.
        if (current->tile == to) {
            goal = current;
            continue;
        }
        // The strict comparison keeps the earliest closed node among equals.
        if (!closedTop || closedTop->f > current->f) {
            closedTop = current;
        }
        state[at(current->tile)] = kClosed;
        for (int d = 0; d < 8; ++d) {
            // Directions run from 2 to 9, so the diagonals, odd in the step tables, are 3, 5, 7
            // and 9.
            const int direction = d + 2;
            const int nx = current->tile.x + kStepX[d];
            const int ny = current->tile.y + kStepY[d];
            if (nx < 0 || ny < 0 || nx >= width || ny >= height) {
                continue;
            }
            const QvTile tile(static_cast<int8_t>(nx), static_cast<int8_t>(ny));
            const int8_t tileCost = ignoreTerrain ? int8_t{0} : _map->getCost(tile, wallCost);
            if (tileCost == QvWalkableMap::kBlocked) {
                continue;
            }
            const bool diagonal = direction == 3 || direction == 5 || direction == 7 || direction == 9;
            const float g = (diagonal ? 1.414f : 1.0f) + current->g + static_cast<float>(tileCost);
            // A route costing exactly maxCost is still allowed.
            if (maxCost > 0.0f && g > maxCost) {
                continue;
            }
            // The first node to touch the goal ends the search, even if another open node could
            // lead there more cheaply.
            if (tile == to) {
                goal = make(current, tile, direction, g, 0.0f);
                break;
            }
            // A closed tile is never opened again, even for a smaller g.
            if (state[at(tile)] == kClosed) {
                continue;
            }
            stNode* node = make(current, tile, direction, g, estimate(tile));
            if (state[at(tile)] == kOpen) {
                stNode* old = openNode[at(tile)];
                // On equal g the older node keeps its place in the order.
                if (node->g < old->g) {
                    // Must come before push, which overwrites the tile's number; the old entry
                    // could then no longer be found and would stay in the set.
                    open.erase({old->f, openMade[at(tile)], old});
                    push(node);
                    openNode[at(tile)] = node;
                }
            } else {
                push(node);
                state[at(tile)] = kOpen;
                openNode[at(tile)] = node;
            }
        }
    }

    if (path) {
        // Without the goal the route leads to the best open node, or to the best closed one when
        // nothing is open.
        const stNode* last = goal ? goal : !open.empty() ? open.begin()->node : closedTop;
        if (last) {
            path->tiles.clear();
            path->wallBid = -1;
            path->endTile = last->tile;
            path->cost = last->g;
            std::vector<QvTile> reversed;
            for (const stNode* node = last; node; node = node->parent) {
                // Walking back from the end, each wall tile throws away what lay behind it, so the
                // wall nearest the start decides. For A B W1 C W2 D the result is A B with the bid
                // of W1. If the start itself is a wall, no tiles remain.
                if (stopAtWall && _map->getBID(node->tile) >= 0 && _map->isKindOf(node->tile, EBuildingType::WALL)) {
                    reversed.clear();
                    path->wallBid = _map->getBID(node->tile);
                    continue;
                }
                // The first tile kept after a wall becomes the new end, so the cost covers only
                // the shortened route.
                if (reversed.empty()) {
                    path->endTile = node->tile;
                    path->cost = node->g;
                }
                reversed.push_back(node->tile);
            }
            path->tiles.assign(reversed.rbegin(), reversed.rend());
        }
        path->iterations = iterations;
    }
    return goal != nullptr;
}
