// Fighting on the match server: one basic hit, and one fighter's per-frame update in steady
// state, which must allocate nothing.

// Counting allocations replaces the global allocation functions; they pair malloc and free
// themselves, which the compiler's matching check cannot see through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdlib>
#include <new>

#include <benchmark/benchmark.h>

#include "tests/game/battle/BattleKit.h"

namespace {
std::atomic<long long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

void BasicHit(benchmark::State& state) {
    battletest::Arena arena;
    Stats& caster = arena.Fighter(1000, 10, 0.1f, 2);
    caster.HeroLevel = 30;
    Stats& target = arena.Fighter(30000, 40, 0.1f, 1);
    target.Random = FightRandom::ForMatch("BENCH1");
    arena.Frame();
    for (auto _ : state) {
        target.Damage(120.f, 40.f, &caster);
        if (target.LifePoints < 1000) target.LifePoints = 30000;
    }
}
BENCHMARK(BasicHit);

void FighterFrame(benchmark::State& state) {
    battletest::Arena arena;
    Stats& fighter = arena.Fighter(1000, 10, 0.1f);
    fighter.Stun(1e9f);
    fighter.AddHealReduction(0.2f, 1e9f);
    arena.Frame();
    fighter.Update();
    const long long before = allocations.load();
    for (auto _ : state) fighter.Update();
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(allocations.load() - before),
                                                       benchmark::Counter::kAvgIterations);
}
BENCHMARK(FighterFrame);

}  // namespace

BENCHMARK_MAIN();
