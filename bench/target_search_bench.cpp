// links: qv_logic_testing qv_logic
// Target lists, cached targets and troop spreading on the sample defended
// base of the tests (town hall in a wall ring, storages, mine, defence,
// camp): the work a troop's idle state does on every target change.
#include <benchmark/benchmark.h>

#include <vector>

#include "logic/QvUtil.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvSearchBuildingCache.h"
#include "logic/map/QvWalkableMap.h"
#include "logic/testing/QvSampleBase.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvTroopFlocker.h"

namespace {

const QvTile kSpots[] = {qvTile(0, 0),  qvTile(39, 0),  qvTile(20, 8),  qvTile(13, 9),
                         qvTile(0, 31), qvTile(39, 31), qvTile(27, 30), qvTile(8, 4)};

void BM_TargetBuildings(benchmark::State& state) {
    QvSampleBase sample;
    std::vector<QvCharacter*> troops;
    for (QvTile t : kSpots) {
        troops.push_back(sample.addTroop(QvSampleBase::kMelee, t.x, t.y));
    }
    std::vector<const QvIBuilding*> out;
    int i = 0;
    for (auto _ : state) {
        out.clear();
        const auto category = static_cast<EBuildingCategory::e>(i % 6);
        benchmark::DoNotOptimize(QvUtil::getTargetBuildings(troops[i % troops.size()], category, out));
        ++i;
    }
}
BENCHMARK(BM_TargetBuildings);

void BM_FindCache(benchmark::State& state) {
    QvSampleBase sample;
    QvSearchBuildingCache& cache = *QvVelkLogic::getInstance()->getSearchBDCache();
    for (QvTile t : kSpots) {
        cache.cache(QvSampleBase::kMelee, t, sample.building('T')->getBID(), false, t);
    }
    QvCharacter* troop = sample.addTroop(QvSampleBase::kMelee, 9, 4);  // a step from a cached tile
    bool inRange = false;
    QvTile tile;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cache.findCache(troop, inRange, tile));
    }
}
BENCHMARK(BM_FindCache);

void BM_SpreadCrowdedTroop(benchmark::State& state) {
    QvSampleBase sample;
    QvWalkableMap& map = *sample.map().getWalkableMap();
    // Every tile round the mine holds five units: the search runs its ten
    // steps and falls back.
    for (int x = 0; x <= 10; ++x) {
        for (int y = 0; y <= 10; ++y) {
            for (int n = 0; n < 5; ++n) {
                map.addCharacterAt(qvTile(x, y), false);
            }
        }
    }
    QvCharacter* troop = sample.addTroop(QvSampleBase::kMelee, 7, 4);
    QvTroopFlocker& flocker = *QvVelkLogic::getInstance()->getTroopFlocker();
    const int16_t mine = sample.building('G')->getBID();
    for (auto _ : state) {
        benchmark::DoNotOptimize(flocker.findProperAttackableTilePos(qvTile(7, 4), troop, mine, 5, 100, 10));
    }
}
BENCHMARK(BM_SpreadCrowdedTroop);

}  // namespace
