// links: qv_battle qv_logic
// Headless battles on the sample table document (assets/Table.json):
// - the largest sample base (63 x 63 tiles, 259 buildings: two wall rings and
//   defences) attacked by the full sample army (117 troops, 180 housing
//   space) to the end of the combat, and for the whole 180 s;
// - scaling: a fixed minute of battle (600 ticks) against the number of troops
//   on the largest base, against its walls (all, every second one, none),
//   and against the number of buildings of a generated base, open or inside
//   two wall rings, under a fixed army.
// Reports battle ticks per second and how many times faster than real time
// the battle runs ("x_realtime": seconds of battle per second of CPU).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "logic/QvLogicTypes.h"
#include "logic/tables/QvTable.h"
#include "tools/battle_runner/QvBattle.h"

namespace {

std::string readFile(const std::string& name) {
    std::ifstream in(std::string(QV_SOURCE_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Samples {
    QvTable table;
    stBase large;
    std::vector<stArmyDeploy> fullArmy;
    bool ok = false;
    std::string error;

    Samples() {
        ok = table.loadFromJSONText(readFile("assets/Table.json")) && QvBattle::checkTable(table, error) &&
             QvBattle::parseBase(readFile("assets/samples/base_large.json"), table, large, error) &&
             QvBattle::parseArmy(readFile("assets/samples/army_full.json"), table, large, fullArmy, error);
        if (!ok && error.empty()) {
            error = "assets/Table.json does not load";
        }
    }
};

Samples& samples() {
    static Samples s;
    return s;
}

void report(benchmark::State& state, long ticks) {
    state.counters["ticks"] = benchmark::Counter(static_cast<double>(ticks) / static_cast<double>(state.iterations()));
    state.counters["ticks_per_s"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
    state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(ticks) * 0.1, benchmark::Counter::kIsRate);
}

// A minute of battle (600 ticks) of the army on the base, once an iteration.
void runMinute(benchmark::State& state, QvTable& table, const stBase& base, const std::vector<stArmyDeploy>& army) {
    long ticks = 0;
    for (auto _ : state) {
        QvBattle battle(table, base);
        ticks += battle.runArmy(army, 600).ticks;
    }
    report(state, ticks);
}

// n ground troops of the sample types at level 1, put down along the four
// edges of the map from tick 1.
std::vector<stArmyDeploy> edgeArmy(const stBase& base, int n) {
    const int8_t types[] = {1, 2, 3, 1, 2, 4, 1, 2, 3, 7};
    const int w = 2 * base.sizeX;
    const int h = 2 * base.sizeY;
    std::vector<stArmyDeploy> army;
    for (int i = 0; i < n; ++i) {
        stArmyDeploy d;
        d.tick = 1 + i / 4;
        d.ttype = types[i % 10];
        d.tlevel = 1;
        const int along = 4 + (i / 4 * 7) % (std::min(w, h) - 8);
        switch (i % 4) {
            case 0:
                d.tile = QvTile(int8_t(1), int8_t(along));
                break;
            case 1:
                d.tile = QvTile(int8_t(w - 2), int8_t(along));
                break;
            case 2:
                d.tile = QvTile(int8_t(along), int8_t(1));
                break;
            default:
                d.tile = QvTile(int8_t(along), int8_t(h - 2));
                break;
        }
        army.push_back(d);
    }
    return army;
}

// A 63 x 63 base of n buildings around a town hall: mines, collectors,
// storages and barracks (3 x 3) in rows one tile apart, from the centre out;
// walled, inside two rings one free tile apart round them.
stBase generatedBase(int n, bool walled) {
    stBase base;
    base.sizeX = base.sizeY = 63;
    base.gold = base.mana = 200000.0f;
    int16_t bid = 1;
    base.buildings.push_back({bid++, 10, 5, 33, 33, false, 0.0f, 0.0f});
    const int16_t kinds[] = {20, 30, 40, 50, 80};
    // Spots on a grid of pitch 4, nearest to the centre first.
    std::vector<std::pair<int, std::pair<int, int>>> spots;
    for (int y = 6; y <= 56; y += 4) {
        for (int x = 6; x <= 56; x += 4) {
            if (x >= 28 && x <= 37 && y >= 28 && y <= 37) {
                continue;  // the town hall
            }
            const int d = (x - 32) * (x - 32) + (y - 32) * (y - 32);
            spots.push_back({d * 10000 + y * 100 + x, {x, y}});
        }
    }
    std::sort(spots.begin(), spots.end());
    int minX = 30;  // the town hall's footprint
    int minY = 30;
    int maxX = 33;
    int maxY = 33;
    for (int i = 0; i < n && i < static_cast<int>(spots.size()); ++i) {
        const int16_t btype = kinds[i % 5];
        const int x = spots[i].second.first;
        const int y = spots[i].second.second;
        base.buildings.push_back({bid++, btype, 3, int8_t(x), int8_t(y), false,
                                  btype == EBuildingType::GOLD_MINE ? 1000.0f : 0.0f,
                                  btype == EBuildingType::MANA_COLLECTOR ? 1000.0f : 0.0f});
        minX = std::min(minX, x - 2);
        minY = std::min(minY, y - 2);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    for (int ring = 1; walled && ring <= 3; ring += 2) {
        const int left = std::max(minX - ring, 0);
        const int top = std::max(minY - ring, 0);
        const int right = std::min(maxX + ring, 62);
        const int bottom = std::min(maxY + ring, 62);
        for (int x = left; x <= right; ++x) {
            for (int y = top; y <= bottom; ++y) {
                if (x == left || x == right || y == top || y == bottom) {
                    base.buildings.push_back({bid++, EBuildingType::WALL, 6, int8_t(x), int8_t(y), false, 0.0f, 0.0f});
                }
            }
        }
    }
    return base;
}

void BM_LargestBaseFullArmy(benchmark::State& state) {
    Samples& s = samples();
    if (!s.ok) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    long ticks = 0;
    int stars = 0;
    for (auto _ : state) {
        QvBattle battle(s.table, s.large);
        const stBattleOutcome outcome = battle.runArmy(s.fullArmy);
        ticks += outcome.ticks;
        stars = outcome.stars;
    }
    report(state, ticks);
    state.counters["stars"] = stars;
}
BENCHMARK(BM_LargestBaseFullArmy)->Unit(benchmark::kMillisecond);

// The whole time limit of 180 s on the largest base: the full army at
// level 1, put down one troop a second, leaves part of the base standing at
// the end of the time.
void BM_LargestBase180s(benchmark::State& state) {
    Samples& s = samples();
    if (!s.ok) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    std::vector<stArmyDeploy> army = s.fullArmy;
    for (size_t i = 0; i < army.size(); ++i) {
        army[i].tlevel = 1;
        army[i].tick = 1 + static_cast<int>(i) * 10;
    }
    long ticks = 0;
    float destruction = 0.0f;
    int lost = 0;
    for (auto _ : state) {
        QvBattle battle(s.table, s.large);
        const stBattleOutcome outcome = battle.runArmy(army);
        ticks += outcome.ticks;
        destruction = outcome.destruction();
        lost = outcome.lost;
    }
    report(state, ticks);
    state.counters["destruction"] = destruction;
    state.counters["lost"] = lost;
}
BENCHMARK(BM_LargestBase180s)->Unit(benchmark::kMillisecond);

void BM_TroopScaling(benchmark::State& state) {
    Samples& s = samples();
    if (!s.ok) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    runMinute(state, s.table, s.large, edgeArmy(s.large, static_cast<int>(state.range(0))));
}
BENCHMARK(BM_TroopScaling)->Arg(10)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// 50 troops for a minute on the largest base with all its walls (0), every
// second wall (1) or none (2).
void BM_LargestBaseWalls(benchmark::State& state) {
    Samples& s = samples();
    if (!s.ok) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    stBase base = s.large;
    base.buildings.clear();
    int walls = 0;
    for (const stBaseBuilding& b : s.large.buildings) {
        const bool wall = b.btype == EBuildingType::WALL;
        if (!wall || (state.range(0) == 1 && walls % 2 == 0) || state.range(0) == 0) {
            base.buildings.push_back(b);
        }
        walls += wall ? 1 : 0;
    }
    runMinute(state, s.table, base, edgeArmy(base, 50));
    state.counters["buildings"] = static_cast<double>(base.buildings.size());
}
BENCHMARK(BM_LargestBaseWalls)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Args: buildings besides the town hall, and whether two wall rings
// surround them.
void BM_BuildingScaling(benchmark::State& state) {
    Samples& s = samples();
    if (!s.ok) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    const stBase base = generatedBase(static_cast<int>(state.range(0)), state.range(1) != 0);
    runMinute(state, s.table, base, edgeArmy(base, 50));
    state.counters["buildings"] = static_cast<double>(base.buildings.size());
}
BENCHMARK(BM_BuildingScaling)->ArgsProduct({{8, 32, 64, 128}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
