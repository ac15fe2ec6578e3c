// The match server's battle load: N seeded matches of the game's own heroes fought side by side
// in one process with the main loop's timing (60 Hz frames, 50 Hz fixed steps, synchronisation
// at 20 Hz) and two in-memory watching clients per match. The clients' time is measured apart
// from the server's (their polls and ticks run in their own frame hooks, which this driver
// brackets), and so are their allocations.
//
//   bench_battle --matches N --seconds S --seed X --scenario pvp|coverage [--arena A]
//                [--warm-up W] [--allocation-stacks K]
//
// Prints CPU per simulated second per match and per hero; the fixed step's mean, p50, p95, p99
// and maximum (the frame's own work apart); the shares of navigation, physics, fighting
// components, sequences and synchronisation; live sequences, invokes, skill objects and summons;
// allocations per fixed step and per cast; bytes per client per second by kind; and the largest
// N that keeps real time at this cost. The measured run follows --warm-up W simulated seconds (1 by
// default: the watchers join, the first paths and volumes are made). Bounded: at most --warm-up
// plus --seconds simulated seconds. With
// --allocation-stacks K it keeps the call stack of one server allocation in K of the measured
// run and prints the most frequent ones.

#include <time.h>
#include <x86intrin.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/common/CountAllocations.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Runtime.h"
#include "engine/nav/Navigation.h"
#include "engine/net/ClientWorld.h"
#include "engine/net/Network.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/ServerWorld.h"
#include "engine/net/Transport.h"
#include "engine/physics/Physics.h"
#include "game/net/referee/GameManager.h"
#include "tests/game/battle/harness/BattleHarness.h"

namespace {

double Ticks() { return static_cast<double>(__rdtsc()); }

double MonotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Where the frame's time goes, from marks the frame hooks set.
struct Clock {
    enum Part { Fighting, Navigation, Physics, Update, Sequences, Sync, Clients, Rest, Count };
    double part[Count] = {};
    long long allocs[Count] = {};
    double mark = 0, stepStart = 0;
    long long allocMark = 0;
    std::vector<double> steps;
    bool on = false;

    void To(Part p) {
        const double now = CpuMs();
        const long long a = bench::Allocations();
        if (on) {
            part[p] += now - mark;
            allocs[p] += a - allocMark;
        }
        mark = now;
        allocMark = a;
    }
    void StepStart() { stepStart = mark; }
    void StepEnd() {
        if (on) steps.push_back(mark - stepStart);
        stepStart = mark;
    }
};
Clock clock_;

void InstallHooks() {
    engine::Runtime& rt = engine::Runtime::Get();
    using P = engine::FramePhase;
    // Server receive at -10, clients' at 0.
    rt.AddHook(P::FrameStart, [] { clock_.To(Clock::Rest); bench::PauseStacks(true); }, -1);
    rt.AddHook(P::FrameStart, [] { clock_.To(Clock::Clients); clock_.StepStart(); bench::PauseStacks(false); }, 1);
    // Each fixed step: FixedUpdate, then navigation at 0 and physics at 10.
    rt.AddHook(P::AfterFixedStep, [] { clock_.To(Clock::Fighting); }, -5);
    rt.AddHook(P::AfterFixedStep, [] { clock_.To(Clock::Navigation); }, 5);
    rt.AddHook(P::AfterFixedStep, [] { clock_.To(Clock::Physics); clock_.StepEnd(); }, 15);
    rt.AddHook(P::AfterUpdate, [] { clock_.To(Clock::Update); }, 1000);
    // Sequences, invokes and LateUpdate; then the server's synchronisation at 10, the clients' tick at 20.
    rt.AddHook(P::Late, [] { clock_.To(Clock::Sequences); }, 5);
    rt.AddHook(P::Late, [] { clock_.To(Clock::Sync); bench::PauseStacks(true); }, 15);
    rt.AddHook(P::Late, [] { clock_.To(Clock::Clients); bench::PauseStacks(false); }, 25);
    rt.AddHook(P::FrameEnd, [] { clock_.To(Clock::Rest); }, 1000);
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(std::min<double>(static_cast<double>(v.size() - 1), p * static_cast<double>(v.size())));
    return v[i];
}

int Usage() {
    std::fprintf(stderr,
                 "usage: bench_battle --matches N --seconds S --seed X --scenario pvp|coverage [--arena A] "
                 "[--warm-up W] [--allocation-stacks K]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int matches = 1;
    float seconds = 30.f, warmUp = 1.f;
    unsigned long long seed = 1;
    std::string scenarioName = "pvp", arena;
    int stackEvery = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return Usage();
        const char* v = argv[++i];
        if (a == "--matches") matches = std::atoi(v);
        else if (a == "--seconds") seconds = static_cast<float>(std::atof(v));
        else if (a == "--seed") seed = std::strtoull(v, nullptr, 10);
        else if (a == "--scenario") scenarioName = v;
        else if (a == "--arena") arena = v;
        else if (a == "--warm-up") warmUp = static_cast<float>(std::atof(v));
        else if (a == "--allocation-stacks") stackEvery = std::atoi(v);
        else return Usage();
    }
    const auto scenario = battleharness::ScenarioNamed(scenarioName);
    if (!scenario || matches < 1 || matches > 5000 || stackEvery < 0 || !(seconds > 0.f) || seconds > 600.f ||
        !(warmUp >= 0.f) || warmUp > 600.f)
        return Usage();
    if (!arena.empty() && std::find(battleharness::Server::Arenas().begin(), battleharness::Server::Arenas().end(),
                                    arena) == battleharness::Server::Arenas().end()) {
        std::fprintf(stderr, "bench_battle: no arena \"%s\"\n", arena.c_str());
        return 2;
    }
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);

    battleharness::Server::Options options;
    options.observersPerMatch = 2;
    options.watchObjects = false;
    battleharness::Server server(options);
    const double setup0 = CpuMs();
    for (int n = 0; n < matches; ++n)
    {
        battleharness::MatchSpec spec;
        spec.seed = seed;
        spec.number = n;
        spec.scenario = *scenario;
        spec.arena = arena;
        spec.timeLimit = warmUp + seconds + 30.f;
        server.Add(spec);
    }
    const double setupMs = CpuMs() - setup0;
    InstallHooks();
    for (int f = 0, warmUpFrames = static_cast<int>(std::lround(warmUp * 60.f)); f < warmUpFrames; ++f) server.Frame();

    std::uint64_t bytes0 = 0;
    for (auto* c : server.Observers()) bytes0 += c->Client() ? c->Client()->Transport()->BytesReceived() : 0;
    const auto traffic0 = server.Manager().Server()->TrafficSent();
    const auto physics0 = engine::Physics::Counts();
    const auto nav0 = engine::Navigation::Counts();
    battleharness::Tally casts0;
    for (const auto& m : server.Matches()) casts0.Add(m->Counts());

    if (stackEvery > 0) bench::RecordStacks(stackEvery);
    // The harness's watching is timed by the time-stamp counter, which costs little to read at
    // every match's step; its ticks are turned into ms over the whole run.
    battleharness::Watching() = {.clock = &Ticks, .spent = 0};
    const double ticks0 = Ticks(), monotonic0 = MonotonicMs();
    clock_.on = true;
    const int frames = static_cast<int>(std::lround(seconds * 60.f));
    std::size_t maxSequences = 0, maxInvokes = 0, maxObjects = 0, maxSummons = 0;
    double worstSecond = 0, secondStart = CpuMs(), clientsAtSecond = 0;
    const double run0 = CpuMs();
    for (int f = 1; f <= frames; ++f) {
        server.Frame();
        if (f % 60 == 0) {
            bench::PauseStacks(true);
            clock_.on = false;
            const double now = CpuMs();
            worstSecond = std::max(worstSecond, (now - secondStart) - (clock_.part[Clock::Clients] - clientsAtSecond));
            const auto live = server.CountLive();
            maxSequences = std::max(maxSequences, engine::Scheduler::Get().RunningCount());
            maxInvokes = std::max(maxInvokes, engine::Scheduler::Get().InvokeCount());
            maxObjects = std::max(maxObjects, live.skillObjects);
            maxSummons = std::max(maxSummons, live.summons);
            clock_.mark = CpuMs();
            clock_.allocMark = bench::Allocations();
            secondStart = clock_.mark;
            clientsAtSecond = clock_.part[Clock::Clients];
            clock_.on = true;
            bench::PauseStacks(false);
        }
    }
    clock_.on = false;
    bench::PauseStacks(true);
    const double wallCpu = CpuMs() - run0;
    const double msPerTick = (MonotonicMs() - monotonic0) / (Ticks() - ticks0);
    const double watchingMs = battleharness::Watching().spent * msPerTick;
    battleharness::Watching().clock = nullptr;

    std::uint64_t bytes1 = 0;
    for (auto* c : server.Observers()) bytes1 += c->Client() ? c->Client()->Transport()->BytesReceived() : 0;
    const auto traffic1 = server.Manager().Server()->TrafficSent();
    const auto physics1 = engine::Physics::Counts();
    const auto nav1 = engine::Navigation::Counts();
    battleharness::Tally counts;
    int ended = 0;
    for (const auto& m : server.Matches()) {
        counts.Add(m->Counts());
        ended += m->Ended();
    }
    long long casts = 0;
    for (int t = 0; t < battleharness::kLaunchTypes; ++t) casts += counts.casts[t] - casts0.casts[t];

    double serverMs = 0;
    long long serverAllocs = 0;
    for (int p = 0; p < Clock::Count; ++p)
        if (p != Clock::Clients) {
            serverMs += clock_.part[p];
            serverAllocs += clock_.allocs[p];
        }
    const double perSimSecond = serverMs / seconds;  // ms of server CPU per simulated second
    const double clients = static_cast<double>(server.Observers().size());
    const double pose = static_cast<double>(traffic1.PoseBytes - traffic0.PoseBytes);
    const double fields = static_cast<double>(traffic1.FieldBytes - traffic0.FieldBytes);
    const double total = static_cast<double>(bytes1 - bytes0);
    const double steps = static_cast<double>(clock_.steps.size());
    double stepSum = 0;
    for (double s : clock_.steps) stepSum += s;

    std::printf("bench_battle scenario=%s matches=%d seconds=%.0f seed=%llu arena=%s\n", scenarioName.c_str(), matches,
                static_cast<double>(seconds), seed, arena.empty() ? "(each in turn)" : arena.c_str());
    std::printf("set-up: %.1f ms per match; watchers joined: %zu of %zu; matches ended within the run: %d\n",
                setupMs / matches, server.WatchersJoined(), server.Observers().size(), ended);
    std::printf("server CPU per simulated second: %.2f ms (%.4f ms per match, %.5f ms per hero); worst second %.2f ms\n",
                perSimSecond, perSimSecond / matches, perSimSecond / (matches * 6.0), worstSecond);
    std::printf("of which the harness's watching of every fighter (no server work): %.2f ms (%.4f ms per match); "
                "the server without it: %.4f ms per match\n",
                watchingMs / seconds, watchingMs / seconds / matches, (serverMs - watchingMs) / seconds / matches);
    std::printf("clients' CPU per simulated second (apart): %.2f ms; run CPU %.1f ms\n",
                clock_.part[Clock::Clients] / seconds, wallCpu);
    std::printf("fixed step (ms): mean %.4f p50 %.4f p95 %.4f p99 %.4f max %.4f over %.0f steps\n",
                steps > 0 ? stepSum / steps : 0.0, Percentile(clock_.steps, 0.5), Percentile(clock_.steps, 0.95),
                Percentile(clock_.steps, 0.99), Percentile(clock_.steps, 1.0), steps);
    const char* names[] = {"fighting components (fixed step)", "navigation", "physics", "frame updates",
                           "sequences, invokes, late updates", "synchronisation", "clients", "frame rest"};
    for (int p = 0; p < Clock::Count; ++p) {
        if (p == Clock::Clients) continue;
        std::printf("  share %-34s %5.1f %%  (%.2f ms/s)\n", names[p], serverMs > 0 ? 100.0 * clock_.part[p] / serverMs : 0.0,
                    clock_.part[p] / seconds);
    }
    std::printf("live at most: sequences %zu, invokes %zu, skill objects %zu, summons %zu\n", maxSequences, maxInvokes,
                maxObjects, maxSummons);
    std::printf("server allocations: %.2f per fixed step (%.3f per match), %.1f per cast (%lld casts)\n",
                steps > 0 ? static_cast<double>(serverAllocs) / steps : 0.0,
                steps > 0 ? static_cast<double>(serverAllocs) / steps / matches : 0.0,
                casts > 0 ? static_cast<double>(serverAllocs) / static_cast<double>(casts) : 0.0, casts);
    for (int p = 0; p < Clock::Count; ++p)
        if (p != Clock::Clients)
            std::printf("  allocations in %-34s %.3f per match per fixed step\n", names[p],
                        steps > 0 ? static_cast<double>(clock_.allocs[p]) / steps / matches : 0.0);
    const double perMatchSecond = seconds * static_cast<double>(matches);
    std::printf("queries per match per second: overlaps %.1f, rays %.1f, navigation samples %.1f, path searches %.1f\n",
                static_cast<double>(physics1.Overlaps - physics0.Overlaps) / perMatchSecond,
                static_cast<double>(physics1.Raycasts - physics0.Raycasts) / perMatchSecond,
                static_cast<double>(nav1.Samples - nav0.Samples) / perMatchSecond,
                static_cast<double>(nav1.PathSearches - nav0.PathSearches) / perMatchSecond);
    auto perClient = [&](std::uint64_t b) { return static_cast<double>(b) / clients / seconds; };
    const std::uint64_t spawns = traffic1.SpawnBytes - traffic0.SpawnBytes;
    const std::uint64_t fullForms = traffic1.FullFormBytes - traffic0.FullFormBytes;
    const std::uint64_t removals = traffic1.DespawnBytes - traffic0.DespawnBytes;
    const std::uint64_t calls = traffic1.CallBytes - traffic0.CallBytes;
    std::printf("bytes per client per second: positions %.1f, field changes %.1f, full forms %.1f, spawns apart from "
                "their full forms %.1f, removals %.1f, client calls %.1f, framing and the rest %.1f; total %.1f\n",
                pose / clients / seconds, fields / clients / seconds, perClient(fullForms), perClient(spawns - fullForms),
                perClient(removals), perClient(calls),
                (total - pose - fields - static_cast<double>(spawns + removals + calls)) / clients / seconds,
                total / clients / seconds);
    const double realTimeN = perSimSecond > 0 ? matches * 800.0 / perSimSecond : 0.0;
    std::printf("largest N in real time at this cost (0.8 s of CPU per simulated second): %.0f\n", realTimeN);
    std::printf("%s\n", counts.Text().c_str());
    if (stackEvery > 0) bench::PrintStacks(stdout, 40);

    // Everything the matches made goes: what is still alive a few frames later was left behind.
    // Held by reference, since destroying one object can take others with it.
    std::vector<engine::Ptr<engine::GameObject>> spawned;
    for (const auto& [id, identity] : server.Manager().Server()->Spawned()) spawned.emplace_back(&identity->gameObject());
    const std::size_t observed = server.Observers().size();
    for (auto& p : spawned)
        if (engine::GameObject* g = p.get()) engine::NetworkServer::Destroy(*g);
    std::vector<engine::Ptr<engine::GameObject>> referees;
    for (GameManager* referee : engine::Runtime::Get().FindObjectsOfType<GameManager>())
        referees.emplace_back(&referee->gameObject());
    for (auto& referee : referees)
        if (engine::GameObject* g = referee.get()) engine::Runtime::Get().Destroy(g);
    for (int f = 0; f < 120; ++f) server.Frame();
    const auto left = server.CountLive();
    std::printf("left once every spawned object is gone: sequences %zu, invokes %zu, skill objects %zu, fighters %zu, "
                "objects %zu (the arenas, the server and its %zu watchers among them)\n",
                engine::Scheduler::Get().RunningCount(), engine::Scheduler::Get().InvokeCount(), left.skillObjects,
                left.fighters, left.objects, observed);
    return 0;
}
