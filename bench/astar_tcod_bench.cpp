// links: qv_battle qv_logic tcod
// The logic's path finder and libtcod's A* side by side on the walkable map of
// the largest sample base (assets/samples/base_large.json), on the same start
// and goal pairs. libtcod gets the same cost model through a callback: a step
// costs 1 (straight) or 1.414 (diagonal) plus the cost of the tile stepped
// on, 127 is impassable. Walls cost what the attackers pay.
//
// Pair sets, more pairs than the path finder remembers searches, cycled in
// order, so that each of its searches is a fresh one:
// - edge: a free tile of the map's outer two-tile band to a free tile beside
//   a building inside the inner wall ring (where attackers go);
// - random: two free tiles anywhere.
// Counters: routes per second, heap allocations per route (operator new; the
// path finder's only allocator), pairs whose goal was reached, and the mean
// route cost over the least possible (a plain Dijkstra, untimed).
#include <benchmark/benchmark.h>

#include <libtcod/path.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "bench/alloc_count.h"
#include "logic/map/QvAStar.h"
#include "logic/map/QvWalkableMap.h"
#include "logic/tables/QvTable.h"
#include "tools/battle_runner/QvBattle.h"

namespace {

constexpr int kPairs = 500;
constexpr int8_t kBlocked = QvWalkableMap::kBlocked;

std::string readFile(const std::string& name) {
    std::ifstream in(std::string(QV_SOURCE_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct stPair {
    QvTile from;
    QvTile to;
};

float stepCost(int dx, int dy) { return (dx != 0 && dy != 0) ? 1.414f : 1.0f; }

// The largest base, its walkable map's costs and the pair sets.
struct World {
    QvTable table;
    stBase base;
    std::unique_ptr<QvBattle> battle;
    int w = 0;
    int h = 0;
    std::vector<int8_t> cost;  // x + y * w
    std::vector<stPair> edge;
    std::vector<stPair> random;
    std::string error;

    int8_t at(int x, int y) const { return cost[static_cast<size_t>(x + y * w)]; }

    World() {
        if (!table.loadFromJSONText(readFile("assets/Table.json")) || !QvBattle::checkTable(table, error) ||
            !QvBattle::parseBase(readFile("assets/samples/base_large.json"), table, base, error)) {
            if (error.empty()) {
                error = "assets/Table.json does not load";
            }
            return;
        }
        battle = std::make_unique<QvBattle>(table, base);
        const QvWalkableMap* map = battle->map().getWalkableMap();
        w = map->getWidth();
        h = map->getHeight();
        cost = map->getStoredCosts();
        // The inner ring: the walls nearest to the map's centre on the
        // centre's row, to the west and to the east.
        int innerLeft = 0;
        int innerRight = w - 1;
        for (int x = w / 2; x >= 0; --x) {
            if (at(x, h / 2) != 0 && at(x, h / 2) != kBlocked) {
                innerLeft = x;
                break;
            }
        }
        for (int x = w / 2; x < w; ++x) {
            if (at(x, h / 2) != 0 && at(x, h / 2) != kBlocked) {
                innerRight = x;
                break;
            }
        }
        std::vector<QvTile> freeTiles;
        std::vector<QvTile> band;
        std::vector<QvTile> inside;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (at(x, y) != 0) {
                    continue;
                }
                const QvTile t(static_cast<int8_t>(x), static_cast<int8_t>(y));
                freeTiles.push_back(t);
                if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) {
                    band.push_back(t);
                }
                bool besideBuilding = false;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx;
                        const int ny = y + dy;
                        besideBuilding |= nx >= 0 && ny >= 0 && nx < w && ny < h && at(nx, ny) == kBlocked;
                    }
                }
                if (besideBuilding && x > innerLeft && x < innerRight && y > innerLeft && y < innerRight) {
                    inside.push_back(t);
                }
            }
        }
        if (band.empty() || inside.empty()) {
            error = "the largest base has no edge band or nothing inside its rings";
            return;
        }
        std::mt19937 rng(12345u);
        while (edge.size() < static_cast<size_t>(kPairs)) {
            edge.push_back({band[rng() % band.size()], inside[rng() % inside.size()]});
        }
        while (random.size() < static_cast<size_t>(kPairs)) {
            const stPair p{freeTiles[rng() % freeTiles.size()], freeTiles[rng() % freeTiles.size()]};
            if (!(p.from == p.to)) {
                random.push_back(p);
            }
        }
    }

    // The least cost of a route, plain Dijkstra in double; -1 when none.
    double leastCost(const stPair& p) const {
        std::vector<double> dist(cost.size(), INFINITY);
        using stEntry = std::pair<double, int>;
        std::priority_queue<stEntry, std::vector<stEntry>, std::greater<stEntry>> open;
        const int goal = p.to.x + p.to.y * w;
        dist[static_cast<size_t>(p.from.x + p.from.y * w)] = 0.0;
        open.push({0.0, p.from.x + p.from.y * w});
        while (!open.empty()) {
            const stEntry top = open.top();
            open.pop();
            if (top.first > dist[static_cast<size_t>(top.second)]) {
                continue;
            }
            if (top.second == goal) {
                return top.first;
            }
            const int ux = top.second % w;
            const int uy = top.second / w;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int vx = ux + dx;
                    const int vy = uy + dy;
                    if ((dx == 0 && dy == 0) || vx < 0 || vy < 0 || vx >= w || vy >= h || at(vx, vy) == kBlocked) {
                        continue;
                    }
                    const double d = top.first + stepCost(dx, dy) + at(vx, vy);
                    if (d < dist[static_cast<size_t>(vx + vy * w)]) {
                        dist[static_cast<size_t>(vx + vy * w)] = d;
                        open.push({d, vx + vy * w});
                    }
                }
            }
        }
        return -1.0;
    }
};

World& world() {
    static World w;
    return w;
}

float tcodCost(int xFrom, int yFrom, int xTo, int yTo, void* user) {
    const World& g = *static_cast<const World*>(user);
    const int8_t c = g.at(xTo, yTo);
    return c == kBlocked ? 0.0f : stepCost(xTo - xFrom, yTo - yFrom) + static_cast<float>(c);
}

// Runs route(pair, tiles) over the pairs: untimed once to check the routes'
// costs, then timed and counted.
template <typename Route>
void runPairs(benchmark::State& state, const std::vector<stPair>& pairs, Route route) {
    World& g = world();
    if (!g.error.empty()) {
        state.SkipWithError(g.error.c_str());
        return;
    }
    std::vector<QvTile> tiles;
    int found = 0;
    double ratio = 0.0;
    for (const stPair& p : pairs) {
        tiles.clear();
        if (!route(p, &tiles)) {
            continue;
        }
        ++found;
        float c = 0.0f;
        for (size_t i = 1; i < tiles.size(); ++i) {
            c = stepCost(tiles[i].x - tiles[i - 1].x, tiles[i].y - tiles[i - 1].y) + c +
                static_cast<float>(g.at(tiles[i].x, tiles[i].y));
        }
        ratio += static_cast<double>(c) / g.leastCost(p);
    }
    g_allocations = 0;
    g_counting = true;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(route(pairs[i], nullptr));
        i = i + 1 == pairs.size() ? 0 : i + 1;
    }
    g_counting = false;
    const double routes = static_cast<double>(state.iterations());
    state.counters["routes_per_s"] = benchmark::Counter(routes, benchmark::Counter::kIsRate);
    state.counters["allocs_per_route"] = static_cast<double>(g_allocations) / routes;
    state.counters["found"] = found;
    state.counters["cost_vs_least"] = found ? ratio / found : 0.0;
}

void runProject(benchmark::State& state, const std::vector<stPair>& pairs) {
    World& g = world();
    QvAStar* astar = g.battle ? g.battle->map().getPathFinder() : nullptr;
    stPath path;
    runPairs(state, pairs, [&](const stPair& p, std::vector<QvTile>* tiles) {
        const bool found = astar->findPath(p.from, p.to, 0.0f, 0, EWallCost::STORED, /*stopAtWall=*/false,
                                           /*ignoreTerrain=*/false, &path);
        if (tiles) {
            *tiles = path.tiles;
        }
        return found;
    });
}

void runTcod(benchmark::State& state, const std::vector<stPair>& pairs) {
    World& g = world();
    TCOD_path_t tcod = TCOD_path_new_using_function(g.w, g.h, tcodCost, &g, 1.0f);
    runPairs(state, pairs, [&](const stPair& p, std::vector<QvTile>* tiles) {
        const bool found = TCOD_path_compute(tcod, p.from.x, p.from.y, p.to.x, p.to.y);
        if (tiles) {
            tiles->push_back(p.from);
            for (int k = 0; found && k < TCOD_path_size(tcod); ++k) {
                int x;
                int y;
                TCOD_path_get(tcod, k, &x, &y);
                tiles->push_back(QvTile(static_cast<int8_t>(x), static_cast<int8_t>(y)));
            }
        }
        return found;
    });
    TCOD_path_delete(tcod);
}

void BM_EdgeToInside_QvAStar(benchmark::State& state) { runProject(state, world().edge); }
void BM_EdgeToInside_Tcod(benchmark::State& state) { runTcod(state, world().edge); }
void BM_Random_QvAStar(benchmark::State& state) { runProject(state, world().random); }
void BM_Random_Tcod(benchmark::State& state) { runTcod(state, world().random); }

}  // namespace

BENCHMARK(BM_EdgeToInside_QvAStar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EdgeToInside_Tcod)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Random_QvAStar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Random_Tcod)->Unit(benchmark::kMicrosecond);
