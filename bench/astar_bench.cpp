// links: qv_logic
// Routes across the largest base (63 x 63 building tiles, 126 x 126 character
// tiles) through a walled base of the highest town-hall level of the sample
// table document (assets/Table.json), or of built-in rows resembling it when
// the document is missing: corner to corner, and from the map's edge to a
// tile beside a building inside the rings, as attackers go. Reports routes
// per second and the heap memory a search takes once the path finder is
// warmed up.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/alloc_count.h"
#include "logic/QvLogicTypes.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvAStar.h"
#include "logic/map/QvMapSystem.h"
#include "logic/map/QvWalkableMap.h"
#include "logic/tables/QvTable.h"

namespace {

constexpr int kTiles = QvMapSystem::kMaxTileSize;

struct stKind {
    int16_t type;
    int8_t level;
    int sizeX, sizeY;
    int count;
};

// Rows like those of a late town hall, for a machine without the document.
const char* const kBuiltInTables = R"([
  {"name": "global", "version": 1, "data": [{"type": 0, "path_cost_wall": 20}]},
  {"name": "building", "version": 1, "data": [
    {"btype": 10, "blevel": 10, "hp": 5000, "size_t_x": 4, "size_t_y": 4, "size_b_x": 4, "size_b_y": 4},
    {"btype": 20, "blevel": 11, "hp": 900, "size_t_x": 3, "size_t_y": 3, "size_b_x": 3, "size_b_y": 3},
    {"btype": 30, "blevel": 11, "hp": 2000, "size_t_x": 3, "size_t_y": 3, "size_b_x": 3, "size_b_y": 3},
    {"btype": 40, "blevel": 11, "hp": 900, "size_t_x": 3, "size_t_y": 3, "size_b_x": 3, "size_b_y": 3},
    {"btype": 50, "blevel": 11, "hp": 2000, "size_t_x": 3, "size_t_y": 3, "size_b_x": 3, "size_b_y": 3},
    {"btype": 70, "blevel": 8, "hp": 400, "size_t_x": 5, "size_t_y": 5, "size_b_x": 3, "size_b_y": 3},
    {"btype": 80, "blevel": 12, "hp": 1500, "size_t_x": 3, "size_t_y": 3, "size_b_x": 3, "size_b_y": 3},
    {"btype": 90, "blevel": 12, "hp": 1200, "size_t_x": 3, "size_t_y": 3, "size_b_x": 3, "size_b_y": 3},
    {"btype": 100, "blevel": 8, "hp": 1000, "size_t_x": 2, "size_t_y": 2, "size_b_x": 2, "size_b_y": 2},
    {"btype": 110, "blevel": 1, "hp": 300, "size_t_x": 1, "size_t_y": 1, "size_b_x": 1, "size_b_y": 1},
    {"btype": 110, "blevel": 10, "hp": 5500, "size_t_x": 1, "size_t_y": 1, "size_b_x": 1, "size_b_y": 1}]},
  {"name": "townhouse", "version": 1, "data": [
    {"blevel": 10, "btype": 10, "count": 1}, {"blevel": 10, "btype": 20, "count": 7},
    {"blevel": 10, "btype": 30, "count": 4}, {"blevel": 10, "btype": 40, "count": 7},
    {"blevel": 10, "btype": 50, "count": 4}, {"blevel": 10, "btype": 70, "count": 4},
    {"blevel": 10, "btype": 80, "count": 6}, {"blevel": 10, "btype": 90, "count": 6},
    {"blevel": 10, "btype": 100, "count": 5}, {"blevel": 10, "btype": 110, "count": 250}]}
])";

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

class BenchBuilding : public QvIBuilding {};

// One map system filled with a packed block of buildings around the town
// hall, wrapped in as many closed wall rings as the wall count allows, or
// with the walls left over laid as far round the next ring as they go (a
// ring with a wide gap).
class Base {
public:
    explicit Base(bool closedRingsOnly = true) : _closedRingsOnly(closedRingsOnly) {
        std::string document;
        _fromDocument = readFile(std::string(QV_SOURCE_DIR) + "/assets/Table.json", document) &&
                        _table.loadFromJSONText(document) && _layOut();
        if (!_fromDocument) {
            _buildings.clear();
            _table.loadFromJSONText(kBuiltInTables);
            _layOut();
        }
        QvVelkLogic::getInstance()->setTable(&_table);
        QvVelkLogic::getInstance()->setMapSystem(&_map);
        _map.init(&_table, kTiles, kTiles);
        for (const auto& b : _buildings) {
            _map.addBuilding(b.get());
        }
        _map.updateMapInfo();
        if (std::getenv("QV_BENCH_DRAW")) {
            _draw();
        }
    }
    ~Base() {
        _map.uninit();
        QvVelkLogic::purgeInstance();
    }

    QvMapSystem& map() { return _map; }
    bool fromDocument() const { return _fromDocument; }
    int townHallLevel() const { return _townHallLevel; }
    size_t buildingCount() const { return _buildings.size(); }
    int wallCount() const { return _wallCount; }

private:
    // The highest level row of each type allowed at the highest town-hall
    // level, packed in shelves with one free lane between buildings.
    bool _layOut() {
        const auto* rows = dynamic_cast<const QvTownHouseTableData*>(_table.getTableData("townhouse"));
        const auto* buildingRows = dynamic_cast<const QvBuildingTableData*>(_table.getTableData("building"));
        if (!rows || !buildingRows || rows->getRows().empty()) {
            return false;
        }
        _townHallLevel = rows->getRows().rbegin()->first.first;
        std::vector<stKind> kinds;
        int walls = 0;
        int8_t wallLevel = 1;
        for (const auto& entry : rows->getRows()) {
            const stTownHouseTable& row = entry.second;
            if (row.blevel != _townHallLevel || row.count <= 0 || row.btype >= EBuildingType::BOSS) {
                continue;
            }
            const stBuildingTable* top = nullptr;
            for (const auto& b : buildingRows->getRows()) {
                if (b.first.first == row.btype && b.second.size_t_x > 0 && b.second.size_t_y > 0) {
                    top = &b.second;
                }
            }
            if (!top) {
                continue;
            }
            if (row.btype == EBuildingType::WALL) {
                walls = row.count;
                wallLevel = top->blevel;
            } else {
                kinds.push_back({row.btype, top->blevel, top->size_t_x, top->size_t_y, row.count});
            }
        }
        std::stable_sort(kinds.begin(), kinds.end(), [](const stKind& a, const stKind& b) {
            if (a.type == EBuildingType::TOWN_HALL || b.type == EBuildingType::TOWN_HALL) {
                return a.type == EBuildingType::TOWN_HALL && b.type != EBuildingType::TOWN_HALL;
            }
            return a.sizeX * a.sizeY > b.sizeX * b.sizeY;
        });
        // The narrowest shelf width whose block is no deeper than wide.
        struct stPlaced {
            const stKind* kind;
            int x, y;  // far corner, relative to the block
        };
        std::vector<stPlaced> placed;
        int blockWidth = 0;
        int blockDepth = 0;
        for (int width = 8; width <= kTiles - 8; ++width) {
            placed.clear();
            int x = 0;
            int y = 0;
            int shelf = 0;
            int widest = 0;
            for (const stKind& k : kinds) {
                for (int i = 0; i < k.count; ++i) {
                    if (x + k.sizeX > width) {
                        x = 0;
                        y += shelf + 1;
                        shelf = 0;
                    }
                    placed.push_back({&k, x + k.sizeX - 1, y + k.sizeY - 1});
                    widest = std::max(widest, x + k.sizeX);
                    x += k.sizeX + 1;
                    shelf = std::max(shelf, k.sizeY);
                }
            }
            blockWidth = widest;
            blockDepth = y + shelf;
            if (blockDepth <= width) {
                break;
            }
        }
        if (blockDepth > kTiles - 8) {
            return false;
        }
        const int x0 = (kTiles - blockWidth) / 2;
        const int y0 = (kTiles - blockDepth) / 2;
        int16_t bid = 1;
        for (const stPlaced& p : placed) {
            _add(bid++, p.kind->type, p.kind->level, x0 + p.x, y0 + p.y);
        }
        const int maxX = x0 + blockWidth - 1;
        const int maxY = y0 + blockDepth - 1;
        // Rings one tile outside the block, then every second tile outward.
        for (int ring = 0; walls > 0; ++ring) {
            const int left = x0 - 1 - 2 * ring;
            const int top = y0 - 1 - 2 * ring;
            const int right = maxX + 1 + 2 * ring;
            const int bottom = maxY + 1 + 2 * ring;
            if (left < 1 || top < 1 || right > kTiles - 2 || bottom > kTiles - 2) {
                break;
            }
            if (_closedRingsOnly && walls < 2 * (right - left + 1) + 2 * (bottom - top - 1)) {
                break;
            }
            for (int wx = left; wx <= right && walls > 0; ++wx) {
                for (int wy = top; wy <= bottom && walls > 0; ++wy) {
                    if (wx == left || wx == right || wy == top || wy == bottom) {
                        _add(bid++, EBuildingType::WALL, wallLevel, wx, wy);
                        --walls;
                        ++_wallCount;
                    }
                }
            }
        }
        return !_buildings.empty();
    }

    // The walkable map, one character per character tile (QV_BENCH_DRAW=1).
    void _draw() {
        const QvWalkableMap& w = *_map.getWalkableMap();
        for (int y = 0; y < w.getHeight(); ++y) {
            std::string row;
            for (int x = 0; x < w.getWidth(); ++x) {
                const int c = w.getCost(QvTile(static_cast<int8_t>(x), static_cast<int8_t>(y)), EWallCost::STORED);
                row += c == 0 ? '.' : c == QvWalkableMap::kBlocked ? '#' : 'w';
            }
            std::printf("%s\n", row.c_str());
        }
    }

    void _add(int16_t bid, int16_t type, int8_t level, int x, int y) {
        auto b = std::make_unique<BenchBuilding>();
        b->setBID(bid);
        b->setType(type);
        b->setLevel(level);
        b->setQvTilePos(QvTile(static_cast<int8_t>(x), static_cast<int8_t>(y)));
        if (const stBuildingTable* row = _table.getBuilding(type, static_cast<uint8_t>(level))) {
            b->setHP(row->hp);
        }
        _buildings.push_back(std::move(b));
    }

    QvTable _table;
    QvMapSystem _map;
    std::vector<std::unique_ptr<BenchBuilding>> _buildings;
    bool _closedRingsOnly;
    bool _fromDocument = false;
    int _townHallLevel = 0;
    int _wallCount = 0;
};

// goal: null for the far corner, else the town hall's door. The path finder
// remembers its last searches, so each search starts from another tile of
// the top edge (more of them than are remembered) unless repeated is set.
void runRoutes(benchmark::State& state, EWallCost::e wallCost, bool toTownHall, bool repeated = false) {
    Base base;
    QvAStar& astar = *base.map().getPathFinder();
    const QvTile from(0, 0);
    const QvTile corner(2 * kTiles - 1, 2 * kTiles - 1);
    const QvIBuilding* townHall = base.map().getTownHouse();
    const QvTile to = toTownHall && townHall ? townHall->getCharTileDoorPos() : corner;
    stPath path;
    bool found =
        astar.findPath(from, to, 0.0f, 0, wallCost, /*stopAtWall=*/false, /*ignoreTerrain=*/false, &path);  // warm-up

    g_allocations = 0;
    g_bytes = 0;
    g_counting = true;
    long long searches = 0;
    constexpr int kStarts = 97;
    for (auto _ : state) {
        const QvTile start = repeated ? from : QvTile(static_cast<int8_t>(searches % kStarts), 0);
        found = astar.findPath(start, to, 0.0f, 0, wallCost, /*stopAtWall=*/false, /*ignoreTerrain=*/false, &path);
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(path.tiles.data());  // not the float cost: some library versions mangle floats
        ++searches;
    }
    g_counting = false;
    const double allocationsPerRoute = searches ? static_cast<double>(g_allocations) / searches : 0.0;
    const double bytesPerRoute = searches ? static_cast<double>(g_bytes) / searches : 0.0;

    // What a path finder for this map takes once, at construction.
    g_bytes = 0;
    g_counting = true;
    {
        QvAStar probe(base.map().getWalkableMap());
        benchmark::DoNotOptimize(&probe);
    }
    g_counting = false;

    state.counters["routes_per_s"] = benchmark::Counter(static_cast<double>(searches), benchmark::Counter::kIsRate);
    state.counters["allocs_per_route"] = allocationsPerRoute;
    state.counters["bytes_per_route"] = bytesPerRoute;
    state.counters["finder_bytes"] = static_cast<double>(g_bytes);
    state.counters["found"] = found ? 1 : 0;
    state.counters["route_tiles"] = static_cast<double>(path.tiles.size());
    state.counters["route_cost"] = path.cost;
    state.counters["from_document"] = base.fromDocument() ? 1 : 0;
    state.counters["town_hall_level"] = base.townHallLevel();
    state.counters["buildings"] = static_cast<double>(base.buildingCount());
    state.counters["walls"] = base.wallCount();
}

// From a free tile of the map's outer two-tile band to a free tile beside a
// building inside the rings, as troops go. More pairs than the path finder
// remembers, cycled in order, so that every search is a fresh one.
void runEdgeToInside(benchmark::State& state, EWallCost::e wallCost, bool closedRingsOnly = true) {
    Base base(closedRingsOnly);
    QvAStar& astar = *base.map().getPathFinder();
    const QvWalkableMap& map = *base.map().getWalkableMap();
    const int w = map.getWidth();
    const int h = map.getHeight();
    auto cost = [&](int x, int y) {
        return x < 0 || y < 0 || x >= w || y >= h
                   ? QvWalkableMap::kBlocked
                   : map.getCost(QvTile(static_cast<int8_t>(x), static_cast<int8_t>(y)), EWallCost::STORED);
    };
    // Inside the rings: within the wall tiles' bounding box, shrunk by the
    // rings' depth (the walls meet the block's own free lanes nowhere else).
    int minX = w;
    int minY = h;
    int maxX = -1;
    int maxY = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int c = cost(x, y);
            if (c != 0 && c != QvWalkableMap::kBlocked) {
                minX = std::min(minX, x);
                minY = std::min(minY, y);
                maxX = std::max(maxX, x);
                maxY = std::max(maxY, y);
            }
        }
    }
    std::vector<QvTile> band;
    std::vector<QvTile> inside;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (cost(x, y) != 0) {
                continue;
            }
            const QvTile t(static_cast<int8_t>(x), static_cast<int8_t>(y));
            if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) {
                band.push_back(t);
            }
            bool besideBuilding = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    besideBuilding |= cost(x + dx, y + dy) == QvWalkableMap::kBlocked;
                }
            }
            if (besideBuilding && x > minX && x < maxX && y > minY && y < maxY) {
                inside.push_back(t);
            }
        }
    }
    if (band.empty() || inside.empty() || base.wallCount() == 0) {
        state.SkipWithError("the base has no walls or nothing inside them");
        return;
    }
    std::mt19937 rng(12345u);
    std::vector<std::pair<QvTile, QvTile>> pairs;
    for (int i = 0; i < 500; ++i) {
        pairs.push_back({band[rng() % band.size()], inside[rng() % inside.size()]});
    }
    stPath path;
    long long found = 0;
    for (const auto& p : pairs) {  // warm-up: nodes and remembered routes grown
        found +=
            astar.findPath(p.first, p.second, 0.0f, 0, wallCost, /*stopAtWall=*/false, /*ignoreTerrain=*/false, &path)
                ? 1
                : 0;
    }

    g_allocations = 0;
    g_bytes = 0;
    g_counting = true;
    size_t i = 0;
    for (auto _ : state) {
        const bool reached = astar.findPath(pairs[i].first, pairs[i].second, 0.0f, 0, wallCost, /*stopAtWall=*/false,
                                            /*ignoreTerrain=*/false, &path);
        benchmark::DoNotOptimize(reached);
        benchmark::DoNotOptimize(path.tiles.data());
        i = i + 1 == pairs.size() ? 0 : i + 1;
    }
    g_counting = false;
    const double routes = static_cast<double>(state.iterations());
    state.counters["routes_per_s"] = benchmark::Counter(routes, benchmark::Counter::kIsRate);
    state.counters["allocs_per_route"] = static_cast<double>(g_allocations) / routes;
    state.counters["bytes_per_route"] = static_cast<double>(g_bytes) / routes;
    state.counters["found_of_500"] = static_cast<double>(found);
    state.counters["walls"] = base.wallCount();
}

// Attackers: walls cost what their hit points make them.
void BM_CornerToCorner_StoredWalls(benchmark::State& state) { runRoutes(state, EWallCost::STORED, false); }
// Defenders: every wall tile 10.
void BM_CornerToCorner_FlatWalls(benchmark::State& state) { runRoutes(state, EWallCost::FLAT, false); }
// Walls impassable: the route goes round the rings.
void BM_CornerToCorner_WallsBlock(benchmark::State& state) { runRoutes(state, EWallCost::BLOCKED, false); }
// Worst case: a goal behind closed rings, every reachable tile is expanded.
void BM_UnreachableBehindWalls(benchmark::State& state) { runRoutes(state, EWallCost::BLOCKED, true); }
// Troops walking in from the edge of the map: walls cost what attackers pay.
void BM_EdgeToInside_StoredWalls(benchmark::State& state) { runEdgeToInside(state, EWallCost::STORED); }
// The same with the walls left over round a ring that stays open on two sides.
void BM_EdgeToInside_GappedOuterRing(benchmark::State& state) { runEdgeToInside(state, EWallCost::STORED, false); }
// The same search asked again and again on an unchanged map, as many units do.
void BM_CornerToCorner_Repeated(benchmark::State& state) { runRoutes(state, EWallCost::STORED, false, true); }

}  // namespace

BENCHMARK(BM_CornerToCorner_StoredWalls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CornerToCorner_FlatWalls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CornerToCorner_WallsBlock)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnreachableBehindWalls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CornerToCorner_Repeated)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EdgeToInside_StoredWalls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EdgeToInside_GappedOuterRing)->Unit(benchmark::kMicrosecond);
