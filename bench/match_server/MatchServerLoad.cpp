// The match server's whole load with bot-against-bot matches: the real registry, referees, bot
// commanders, automatic skills and monsters' rules, the ranked filler, the three arenas, and the
// bot match keeper holding N ranked matches of two three-hero bots (each ended match replaced),
// stepped with the main loop's timing (60 Hz frames, 50 Hz fixed steps, synchronisation at
// 20 Hz) as fast as one core allows. In-memory clients watch some matches: a few sampled ones
// for the bytes a client receives, or two on every match for the cost of watchers.
//
//   bench_match_server --matches N --seconds S [--warm-up W] [--seed X] [--watchers K | --watch-all]
//                      [--allocation-stacks K] [--trace]
//
// Prints the server's CPU per simulated second (per match and per hero) with the shares of the
// fixed steps, the frame's own work and the synchronisation; the fixed step's mean, p99 and
// maximum; allocations per fixed step; bytes per watching client per second; the largest N
// that keeps real time at this cost; the filler's pass over the N listed matches; the keeper's
// counts and the cross-match counts of the physics and navigation layers. Bounded: at most
// --seconds simulated seconds after a warm-up of --warm-up seconds (30: the bots' openings are
// over and their parties fight). With --allocation-stacks K it keeps the call stack of one server
// allocation in K of the measured run and prints the most frequent ones. --trace prints each
// simulated second's CPU (watchers included) and the live counts, the warm-up's too, to see how
// the cost follows the matches' course.

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/common/CountAllocations.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Templates.h"
#include "engine/core/TestWorld.h"
#include "engine/nav/Arena.h"
#include "engine/nav/Navigation.h"
#include "engine/net/ClientWorld.h"
#include "engine/net/MemoryTransport.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/ServerGuards.h"
#include "engine/net/ServerWorld.h"
#include "engine/net/Transport.h"
#include "engine/physics/Physics.h"
#include "game/battle/BattleSetup.h"
#include "game/battle/skills/SkillObjects.h"
#include "game/data/tables/GameData.h"
#include "game/modes/AddBotsToPvP.h"
#include "game/modes/BotMatchKeeper.h"
#include "game/modes/GameManagerPvE.h"
#include "game/modes/OpponentsSetup.h"
#include "game/net/MatchExtensions.h"
#include "game/net/PlayerTemplate.h"
#include "game/net/referee/RefereeTemplates.h"
#include "game/net/server/MatchMaker.h"

namespace {

constexpr const char* kWatcher = "BenchWatcher";

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Server CPU and allocations by what the frame was doing, from marks set by frame hooks; the
// in-process watchers' receive and tick are kept apart.
struct Meter {
    enum Part { Steps, Frame, Sync, Watchers, Count };
    double ms[Count] = {};
    long long allocs[Count] = {};
    double mark = 0;
    long long allocMark = 0;
    double stepFrom = 0;
    std::vector<double> steps;
    bool on = false;

    void Charge(Part p) {
        const double now = CpuMs();
        const long long a = bench::Allocations();
        if (on) ms[p] += now - mark, allocs[p] += a - allocMark;
        mark = now;
        allocMark = a;
    }
    void Install() {
        engine::Runtime& rt = engine::Runtime::Get();
        using P = engine::FramePhase;
        // Server receive runs at -10 and the watchers' at 0 of the frame's start.
        rt.AddHook(P::FrameStart, [this] { Charge(Frame); bench::PauseStacks(true); }, -5);
        rt.AddHook(P::FrameStart, [this] { Charge(Watchers); stepFrom = mark; bench::PauseStacks(false); }, 5);
        // A fixed step: the components' FixedUpdate, navigation at 0, physics at 10.
        rt.AddHook(P::AfterFixedStep, [this] {
            Charge(Steps);
            if (on) steps.push_back(mark - stepFrom);
            stepFrom = mark;
        }, 100);
        rt.AddHook(P::Late, [this] { Charge(Frame); }, 5);
        // The server's synchronisation at 10, the watchers' tick at 20.
        rt.AddHook(P::Late, [this] { Charge(Sync); bench::PauseStacks(true); }, 15);
        rt.AddHook(P::Late, [this] { Charge(Watchers); bench::PauseStacks(false); }, 25);
        rt.AddHook(P::FrameEnd, [this] { Charge(Frame); }, 1000);
    }
    double Server() const { return ms[Steps] + ms[Frame] + ms[Sync]; }
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

int Usage() {
    std::fprintf(stderr, "usage: bench_match_server --matches N --seconds S [--warm-up W] [--seed X] "
                         "[--watchers K | --watch-all] [--allocation-stacks K] [--trace]\n");
    return 2;
}

struct Watcher {
    engine::NetworkManager* client = nullptr;
    std::string code;
};

}  // namespace

int main(int argc, char** argv) {
    int matches = 10, watchers = 4, stackEvery = 0;
    float seconds = 30.f, warmUp = 30.f;
    unsigned long long seed = 1;
    bool watchAll = false, trace = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--watch-all") {
            watchAll = true;
            continue;
        }
        if (a == "--trace") {
            trace = true;
            continue;
        }
        if (i + 1 >= argc) return Usage();
        const char* v = argv[++i];
        if (a == "--matches") matches = std::atoi(v);
        else if (a == "--seconds") seconds = static_cast<float>(std::atof(v));
        else if (a == "--seed") seed = std::strtoull(v, nullptr, 10);
        else if (a == "--watchers") watchers = std::atoi(v);
        else if (a == "--warm-up") warmUp = static_cast<float>(std::atof(v));
        else if (a == "--allocation-stacks") stackEvery = std::atoi(v);
        else return Usage();
    }
    if (matches < 1 || matches > 5000 || !(seconds > 0.f) || seconds > 600.f || watchers < 0 || watchers > 64 || stackEvery < 0 ||
        !(warmUp >= 0.f) || warmUp > 600.f)
        return Usage();
    if (watchAll) watchers = 2 * matches;

    engine::test::World world(seed, true);
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    std::string error;
    if (!GameData::LoadAtStartUp(error)) {
        std::fprintf(stderr, "bench_match_server: the game's tables: %s\n", error.c_str());
        return 1;
    }
    BattleSetup::Install();
    OpponentsSetup::Install();
    RegisterPlayerTemplate();
    RegisterRefereeTemplates();
    RegisterMissionRefereeTemplates();
    RegisterSkillObjectTemplates();
    engine::Templates::Register(kWatcher, [](engine::GameObject& g) {
        g.AddComponent<engine::NetworkIdentity>();
        g.AddComponent<engine::NetworkMatch>();
    });

    engine::GameObject& host = world.Create("Server");
    host.AddComponent<engine::MemoryTransport>().Port = 0;
    auto& server = host.AddComponent<engine::NetworkManager>();
    server.PlayerTemplate = kWatcher;
    server.PersistAcrossScenes = false;
    server.MaxConnections = 1 << 16;
    server.Guards.MaxAwaitingHello = 1 << 16;
    if (!server.StartServer()) return 1;
    auto& registry = world.Spawn<MatchMaker>();
    registry.OnlineMatchMaker = true;
    registry.PvpScenes = {"SandBox", "EmberColosseum", "FrostHollow"};
    auto& filler = world.Spawn<AddBotsToPvP>();
    filler.MatchMaker = &registry;
    auto& keeper = world.Spawn<BotMatchKeeper>();
    keeper.MatchMaker = &registry;
    keeper.Matches = matches;
    keeper.Random.Seed(seed);

    std::vector<Watcher> seen(static_cast<std::size_t>(watchers));
    for (Watcher& w : seen) {
        engine::GameObject& c = world.Create("Watcher");
        c.AddComponent<engine::MemoryTransport>().Port = server.ServerPort();
        w.client = &c.AddComponent<engine::NetworkManager>();
        w.client->PlayerTemplate = kWatcher;
        w.client->PersistAcrossScenes = false;
        w.client->SpawnTemplates.clear();
        w.client->StartClient();
    }
    // Each watcher watches a live match: sampled ones spread over the list, or two a match.
    std::size_t nextPick = 0;
    auto place = [&] {
        const int listed = registry.MatchesLive();
        for (std::size_t i = 0; i < seen.size() && listed > 0; ++i) {
            Watcher& w = seen[i];
            if (!w.code.empty() && registry.GetMatchById(w.code)) continue;
            engine::NetworkIdentity* local = w.client->Client() ? w.client->Client()->LocalPlayer() : nullptr;
            engine::NetworkIdentity* served = local ? server.Server()->Find(local->NetId()) : nullptr;
            if (!served) continue;
            const int at = watchAll ? static_cast<int>(i / 2) % listed
                                    : static_cast<int>((nextPick++ * 7919) % static_cast<std::size_t>(listed));
            w.code = registry.Matches[at]->matchID.str();
            served->gameObject().GetComponent<engine::NetworkMatch>()->SetMatchId(MatchExtensions::ToGuid(w.code));
        }
    };

    double traceFrom = CpuMs();
    auto traceSecond = [&](int second) {
        if (!trace) return;
        const double now = CpuMs();
        std::printf("second %d: %.1f ms, %d live matches, %zu networked objects, %zu sequences, %zu invokes\n", second,
                    now - traceFrom, registry.MatchesLive(), server.Server()->Spawned().size(),
                    engine::Scheduler::Get().RunningCount(), engine::Scheduler::Get().InvokeCount());
        traceFrom = CpuMs();
    };
    const double setup0 = CpuMs();
    for (int f = 0; f < static_cast<int>(warmUp * 60.f); ++f) {
        world.Frame();
        if (f % 60 == 0) place();
        if ((f + 1) % 60 == 0) traceSecond((f + 1) / 60);
    }
    const double warmUpMs = CpuMs() - setup0;

    Meter meter;
    meter.Install();
    std::uint64_t bytes0 = 0;
    for (const Watcher& w : seen) bytes0 += w.client->Client() ? w.client->Client()->Transport()->BytesReceived() : 0;
    const auto begun0 = keeper.Tally().begun;
    const auto ended0 = keeper.Tally().Ended();
    meter.mark = CpuMs();
    meter.allocMark = bench::Allocations();
    meter.stepFrom = meter.mark;
    if (stackEvery > 0) bench::RecordStacks(stackEvery);
    meter.on = true;
    const int frames = static_cast<int>(seconds * 60.f);
    double worstSecond = 0, secondFrom = meter.Server();
    std::size_t mostObjects = 0;
    for (int f = 1; f <= frames; ++f) {
        world.Frame();
        if (f % 60 == 0) {
            bench::PauseStacks(true);
            meter.on = false;
            traceSecond(static_cast<int>(warmUp) + f / 60);
            worstSecond = std::max(worstSecond, meter.Server() - secondFrom);
            secondFrom = meter.Server();
            mostObjects = std::max(mostObjects, server.Server()->Spawned().size());
            place();
            meter.mark = CpuMs();
            meter.allocMark = bench::Allocations();
            meter.stepFrom = meter.mark;
            meter.on = true;
            bench::PauseStacks(false);
        }
    }
    meter.on = false;
    bench::PauseStacks(true);
    std::uint64_t bytes1 = 0;
    int watching = 0;
    for (const Watcher& w : seen) {
        if (!w.client->Client()) continue;
        bytes1 += w.client->Client()->Transport()->BytesReceived();
        ++watching;
    }

    // The filler's pass over every listed match, none of them waiting alone.
    const int passes = 200;
    const double pass0 = CpuMs();
    for (int i = 0; i < passes; ++i) filler.SearchForEmptyMatches();
    const double passUs = (CpuMs() - pass0) * 1000. / passes;

    const double perSecond = meter.Server() / seconds;
    const double steps = static_cast<double>(meter.steps.size());
    double stepSum = 0;
    for (double s : meter.steps) stepSum += s;
    std::printf("bench_match_server: %d bot matches (%d heroes), %.0f simulated s after a %.0f s warm-up (%.0f ms), seed %llu\n",
                matches, matches * 2 * BotMatchKeeper::kHeroes, static_cast<double>(seconds),
                static_cast<double>(warmUp), warmUpMs, seed);
    std::printf("server CPU per simulated second: %.2f ms (%.3f ms per match, %.3f per hero); worst second %.2f ms\n",
                perSecond, perSecond / matches, perSecond / (matches * 2 * BotMatchKeeper::kHeroes), worstSecond);
    std::printf("  fixed steps %.1f%%, frame %.1f%%, synchronisation %.1f%%; watchers apart: %.2f ms per s\n",
                100. * meter.ms[Meter::Steps] / meter.Server(), 100. * meter.ms[Meter::Frame] / meter.Server(),
                100. * meter.ms[Meter::Sync] / meter.Server(), meter.ms[Meter::Watchers] / seconds);
    std::printf("fixed step: mean %.3f ms, p50 %.3f, p99 %.3f, max %.3f (%zu steps)\n", steps > 0 ? stepSum / steps : 0.,
                Percentile(meter.steps, 0.5), Percentile(meter.steps, 0.99), Percentile(meter.steps, 1.0),
                meter.steps.size());
    std::printf("allocations per fixed step: %.1f in the steps, %.1f in the whole server frame\n",
                steps > 0 ? static_cast<double>(meter.allocs[Meter::Steps]) / steps : 0.,
                steps > 0 ? static_cast<double>(meter.allocs[Meter::Steps] + meter.allocs[Meter::Frame] +
                                                meter.allocs[Meter::Sync]) / steps
                          : 0.);
    std::printf("largest N in real time on one core at this cost: %.0f matches\n",
                perSecond > 0 ? 1000. * matches / perSecond : 0.);
    std::printf("bytes per watching client per second: %.0f (%d watchers%s)\n",
                watching > 0 ? static_cast<double>(bytes1 - bytes0) / watching / seconds : 0., watching,
                watchAll ? ", two on every match" : " on sampled matches");
    std::printf("filler's pass over %d listed matches: %.1f us\n", registry.MatchesLive(), passUs);
    std::printf("bot matches in the run: begun %llu, ended %llu; keeper: %s; most networked objects %zu\n",
                static_cast<unsigned long long>(keeper.Tally().begun - begun0),
                static_cast<unsigned long long>(keeper.Tally().Ended() - ended0), keeper.Summary().c_str(), mostObjects);
    std::printf("cross-match contacts and query results %llu, agent meetings %llu\n",
                static_cast<unsigned long long>(engine::Physics::CrossGroupResults()),
                static_cast<unsigned long long>(engine::Navigation::CrossGroupMeetings()));
    if (stackEvery > 0) bench::PrintStacks(stdout, 40);
    engine::Arena::ClearCache();
    return 0;
}
