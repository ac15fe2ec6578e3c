// Fighting on the match server: one basic hit, and one fighter's per-frame update in steady
// state, which must allocate nothing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <string>

#include "bench/common/CountAllocations.h"
#include "game/battle/PlayerParty.h"
#include "tests/game/battle/BattleKit.h"
#include "tests/game/battle/FightKit.h"
#include "tests/game/battle/PartyKit.h"
#include "tests/game/battle/SyncKit.h"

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
    const long long before = bench::Allocations();
    for (auto _ : state) fighter.Update();
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(bench::Allocations() - before),
                                                       benchmark::Counter::kAvgIterations);
}
BENCHMARK(FighterFrame);

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

// Whole 1v1 matches of two bot parties of three, spawned on one server, then standing.
void StandingMatches(benchmark::State& state) {
    const int matches = static_cast<int>(state.range(0));
    for (auto _ : state) {
        partytest::Session s;
        s.Start(false);
        s.registry.matches.clear();
        for (int i = 0; i < matches; ++i) s.registry.matches.push_back("M" + std::to_string(i));
        std::vector<HeroUnlocked> heroes;
        for (std::uint16_t i = 0; i < 3; ++i) heroes.push_back(partytest::Record(i));
        const std::vector<std::uint16_t> levels(15, 3);
        const long before = ResidentKiB();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < matches; ++i) {
            for (int side = 0; side < 2; ++side) {
                auto& bot = s.world.Create("Bot");
                bot.AddComponent<engine::NetworkIdentity>();
                auto& controller = bot.AddComponent<PlayerController>();
                auto& party = bot.AddComponent<PlayerParty>();
                party.HeroDb = &s.catalogue.db;
                controller.PlayerTeam = static_cast<std::uint16_t>(side + 1);
                s.server->Server()->Spawn(bot);
                party.InitializePartyLikeIa(side + 1, heroes, levels, engine::String(s.registry.matches[i]));
            }
        }
        const double spawnMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const long after = ResidentKiB();
        s.Pump(5);
        constexpr float kSeconds = 5.f;
        const std::clock_t cpu0 = std::clock();
        s.world.Advance(kSeconds);
        const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
        state.counters["spawn_ms_per_match"] = spawnMs / matches;
        state.counters["KiB_per_match"] = static_cast<double>(after - before) / matches;
        state.counters["cpu_ms_per_match_per_s"] = cpuMs / matches / kSeconds;
    }
}
BENCHMARK(StandingMatches)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

// What one client receives of the fighters' synchronised values while it watches a typical
// one-against-one fight of three heroes a side for 30 s: every hero is hit about every 1.2 s
// and healed now and then, and skills stun, slow, buff and poison in turns. Full forms (sent
// once when a fighter is first seen) are counted apart from the changes.
void StatsTrafficPerClient(benchmark::State& state) {
    for (auto _ : state) {
        synctest::Session net;
        net.Start(false);
        net.Join();
        net.AllReady();
        std::vector<Stats*> heroes;
        std::size_t fullBytes = 0;
        for (int i = 0; i < 6; ++i) {
            heroes.push_back(&net.Spawn(nullptr, static_cast<std::uint16_t>(1 + i / 3), [&](Stats& s) {
                s.HeroName = engine::String("Hero" + std::to_string(i));
                s.HeroLevel = 20;
                s.MaxLifePoints = 3000;
                s.LifePoints = 3000;
                s.AttackDistance = 2.f;
                s.Speed = 5;
            }));
            engine::Writer w;
            heroes.back()->OnSerialize(w, true);
            fullBytes += w.Size();
        }
        net.Settle();
        const std::uint64_t start = net.server->Server()->TrafficSent().FieldBytes;
        constexpr float kSeconds = 30.f, kStep = 0.1f;
        int step = 0;
        for (float t = 0.f; t < kSeconds; t += kStep, ++step) {
            for (int i = 0; i < 6; ++i) {
                Stats& s = *heroes[static_cast<std::size_t>(i)];
                const int phase = step + 3 * i;
                if (phase % 12 == 0) s.LifePoints = static_cast<std::int16_t>(std::max(500, s.LifePoints - 90));
                if (phase % 47 == 0) s.LifePoints = static_cast<std::int16_t>(std::min<int>(3000, s.LifePoints + 300));
                if (phase % 60 == 0) s.Stun(1.5f);
                if (phase % 80 == 5) s.SpeedChange = -3;
                if (phase % 80 == 35) s.SpeedChange = 0;
                if (phase % 70 == 10) s.TempAttackPhysic = 25;
                if (phase % 70 == 50) s.TempAttackPhysic = 0;
                if (phase % 90 == 20) s.Poisoned = true;
                if (phase % 90 == 70) s.Poisoned = false;
            }
            net.world.Advance(kStep);
        }
        const double changes = static_cast<double>(net.server->Server()->TrafficSent().FieldBytes - start);
        state.counters["change_bytes_per_client_per_s"] = changes / kSeconds;
        state.counters["full_form_bytes_per_fighter"] = static_cast<double>(fullBytes) / 6.0;
    }
}
BENCHMARK(StatsTrafficPerClient)->Iterations(1)->Unit(benchmark::kMillisecond);

// Whole 1v1 matches of two parties of three (a knight, an archer, a healer) fighting on the real
// arena, every match at the same place of one world: the server's chase, strike, volley and heal
// with the navigation and physics they drive. Fighters are tough enough that nobody dies. With a
// third argument of 0 the archers fight with swords: the cost of the volleys is the difference.
void FightingMatches(benchmark::State& state) {
    const int matches = static_cast<int>(state.range(0));
    const float seconds = static_cast<float>(state.range(1));
    const bool volleys = state.range(2) != 0;
    using fighttest::Kind;
    using Attack = HeroSkills::TypeOfAttack;
    for (auto _ : state) {
        fighttest::Fight f;
        for (int m = 0; m < matches; ++m) {
            const std::string match = "FIGHT" + std::to_string(m);
            Stats* side[2][3];
            for (int t = 0; t < 2; ++t) {
                const float z = t == 0 ? -6.f : 6.f;
                const auto team = static_cast<std::uint16_t>(t + 1);
                side[t][0] = &f.Fighter({.team = team, .match = match, .at = {-3.f, 0.f, z}, .reach = 2.2f,
                                         .attackSpeed = 1.3f, .life = 30000, .power = 40});
                side[t][1] = &f.Fighter({.team = team, .match = match, .at = {0.f, 0.f, z},
                                         .attack = volleys ? Attack::Range : Attack::Melee, .reach = volleys ? 9.f : 2.2f, .attackSpeed = 1.2f, .life = 30000, .power = 30});
                side[t][2] = &f.Fighter({.team = team, .match = match, .at = {3.f, 0.f, z}, .attack = Attack::Range,
                                         .reach = 7.f, .attackSpeed = 1.5f, .life = 30000, .magic = 20,
                                         .healer = true, .level = 12});
                f.Side(team, {side[t][0], side[t][1], side[t][2]});
            }
            for (int t = 0; t < 2; ++t)
                for (int h = 0; h < 2; ++h)
                    fighttest::Fight::Machine(*side[t][h]).CheckAttackEnemy(fighttest::Fight::Id(*side[1 - t][h]));
        }
        f.Advance(1.f);  // the first path searches and the first volumes made
        const long long allocs0 = bench::Allocations();
        const std::clock_t cpu0 = std::clock();
        f.Advance(seconds);
        const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
        const long long allocs = bench::Allocations() - allocs0;
        int wounded = 0;
        for (const Stats* s : f.fighters) wounded += s->LifePoints < 30000;
        state.counters["cpu_ms_per_match_per_s"] = cpuMs / matches / seconds;
        state.counters["allocations_per_match_per_step"] = static_cast<double>(allocs) / matches / (seconds * 50.f);
        state.counters["wounded_share"] = static_cast<double>(wounded) / static_cast<double>(f.fighters.size());
    }
}
BENCHMARK(FightingMatches)
    ->Args({100, 30, 1})
    ->Args({1000, 10, 1})
    ->Args({100, 30, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
