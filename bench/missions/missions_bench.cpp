// Mission referees side by side on the match server: one fixed step of a thousand mission and
// endless referees whose monsters are spawned and whose next spawn is still to come. Reports the
// time per referee and the allocations per step (none expected).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/common/CountAllocations.h"
#include "engine/core/TestWorld.h"
#include "engine/core/Time.h"
#include "game/data/tables/Mission.h"
#include "game/modes/GameManagerPveEndless.h"

namespace {

constexpr int kReferees = 1000;

Mission MissionOf(bool endless) {
    Mission m;
    m.SpawnTime = 30000;
    m.MaxEnemiesOnMap = endless ? 7 : 3;
    m.IsWaveLevel = endless;
    m.RandomEnemies = endless;
    m.EndlessMission = endless;
    m.EventQuestMinLevel = 10;
    for (int i = 0; i < 8; ++i) m.Enemies.Add(HeroUnlocked(0, 1, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1));
    return m;
}

void RefereeFixedStep(benchmark::State& state) {
    engine::test::World world;
    const Mission plain = MissionOf(false), endless = MissionOf(true);
    std::vector<GameManagerPvE*> referees;
    referees.reserve(kReferees);
    for (int i = 0; i < kReferees; ++i) {
        GameManagerPvE& r = i % 2 ? world.Spawn<GameManagerPveEndless>() : world.Spawn<GameManagerPvE>();
        const Mission& m = i % 2 ? endless : plain;
        // Loaded and started as the registry does; one monster counted alive in the endless half,
        // so that referee holds its countdown as it does while a wave is fought.
        r.Mission = &m;
        r.SpawnTime = m.SpawnTime;
        r.MaxEnemiesOnMap = m.MaxEnemiesOnMap;
        r.Active = true;
        r.Start();
        if (i % 4 == 1) r.EnemiesAlive = 1;
        referees.push_back(&r);
    }
    engine::Time::SetFixedDeltaTime(0.02f);
    const long long before = bench::Allocations();
    for (auto _ : state)
        for (GameManagerPvE* r : referees) r->FixedUpdate();
    state.counters["ns_per_referee"] = benchmark::Counter(
        static_cast<double>(kReferees), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocations_per_step"] = benchmark::Counter(
        static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(RefereeFixedStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
