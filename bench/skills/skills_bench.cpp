// Skill objects on the match server: one area pass, and whole matches with standing zones, in
// CPU time per match and allocations per fixed step of the zones' own work.

#include <ctime>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/common/CountAllocations.h"
#include "tests/game/battle/skills/SkillKit.h"

namespace {

using skilltest::Field;
using skilltest::Kind;
using skilltest::Of;

// `matches` matches of three fighters a side standing on the same spots of one arena, each
// with a damage zone and a healing circle over all six. With `hits` off the zones find only
// fighters they leave alone (the enemies stand on the caster's team), which measures the
// objects' own work: the ticks, the queries and the tests of each candidate.
struct Matches {
    Field f{false};
    std::vector<TickingSkill*> zones;

    Matches(int matches, bool hits) {
        for (int m = 0; m < matches; ++m) {
            const std::string id = "BENCH" + std::to_string(m);
            Stats* caster = nullptr;
            for (int k = 0; k < 6; ++k) {
                const std::uint16_t team = hits ? static_cast<std::uint16_t>(1 + k % 2) : 1;
                Stats& s = f.Fighter(id.c_str(), team, {static_cast<float>(k % 3), 0.f, static_cast<float>(k / 3)});
                s.MaxLifePoints = 30000;
                s.LifePoints = 30000;
                if (!caster) caster = &s;
            }
            Skill zone = skilltest::Strike(1e6f, 0.2f);
            zone.Damage = 1;
            Skill mend = skilltest::Mend(1e6f, 0.2f);
            zones.push_back(f.Cast<TickingSkill>(Of(Kind::DpsSkill), zone, *caster, {1.f, 0.f, 0.5f}));
            zones.push_back(f.Cast<TickingSkill>(Of(Kind::HealDpsSkill), mend, *caster, {1.f, 0.f, 0.5f}));
        }
        f.Advance(0.5f);
    }
};

void AreaPass(benchmark::State& state) {
    Matches w(static_cast<int>(state.range(0)), false);
    TickingSkill& zone = *w.zones.front();
    const long long before = bench::Allocations();
    for (auto _ : state) zone.AreaPass(zone.DamageRadius, zone.RayCasterLayer, SkillBase::AreaEffect::Damage);
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(bench::Allocations() - before),
                                                       benchmark::Counter::kAvgIterations);
}
BENCHMARK(AreaPass)->Arg(1)->Arg(1000);

// The zones' fixed-step work alone, every zone of every match once a step.
void ZoneSteps(benchmark::State& state) {
    Matches w(static_cast<int>(state.range(0)), false);
    const long long before = bench::Allocations();
    for (auto _ : state)
        for (TickingSkill* zone : w.zones) zone->FixedUpdate();
    state.counters["allocations_per_step"] = benchmark::Counter(static_cast<double>(bench::Allocations() - before),
                                                                benchmark::Counter::kAvgIterations);
    state.counters["ns_per_match_step"] =
        benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                                    benchmark::Counter::kInvert);
}
BENCHMARK(ZoneSteps)->Arg(1000);

// Whole frames of the server with the zones standing: with hits, the fighters' damage and heal
// entry points run as well.
void StandingZones(benchmark::State& state) {
    const int matches = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Matches w(matches, state.range(1) != 0);
        constexpr float kSeconds = 5.f;
        const long long before = bench::Allocations();
        const std::clock_t cpu0 = std::clock();
        w.f.Advance(kSeconds);
        const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
        state.counters["cpu_ms_per_match_per_s"] = cpuMs / matches / kSeconds;
        state.counters["allocations_per_match_step"] =
            static_cast<double>(bench::Allocations() - before) / matches / (kSeconds * 50.f);
    }
}
BENCHMARK(StandingZones)->Args({1000, 0})->Args({1000, 1})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
