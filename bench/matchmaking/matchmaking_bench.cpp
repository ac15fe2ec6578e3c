// Cost of a search and of the two list answers of the match registry with 10,000 matches, most
// of them begun or full, a few waiting that the request cannot use and a page of young begun
// ones: the answer must not grow with the number of begun matches (the argument).
//
// Reported as ns per request in the "ns_per_request" counter.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/TestWorld.h"
#include "game/net/PlayerController.h"
#include "game/net/server/MatchMaker.h"

namespace {

constexpr int kMatches = 10000;
constexpr int kWaiting = 50;

struct Registry {
    engine::test::World world;
    MatchMaker* mm = nullptr;
    PlayerController* searcher = nullptr;

    explicit Registry(int begun) {
        mm = &world.Spawn<MatchMaker>();
        mm->PvpScenes = {"SandBox"};
        mm->OnlineMatchMaker = true;
        world.Frame();
        std::uint16_t index = 0;
        for (int i = 0; i < kMatches; ++i) {
            const bool waiting = i < kWaiting;
            // Waiting ones: one-against-one of a level no searcher below asks for, and missions
            // far from the asked level.
            const std::int16_t type = i % 2 == 0 ? MatchGameType::Ranked1v1 : MatchGameType::Mission;
            const engine::String code(Code(i));
            if (waiting && type == MatchGameType::Ranked1v1) {
                mm->AutoHostPublicGame(type, 0, 44, engine::String(""));
                continue;
            }
            mm->HostGame(code, type, engine::String("SandBox"), Player(), true, index, 0, waiting ? 44 : 10,
                         engine::String("host"));
            if (waiting) continue;
            mm->JoinGame(code, Player(), index, engine::String("second"));
            // Begun as the registry begins a match, without a referee of its own.
            if (i < kWaiting + begun) {
                std::shared_ptr<Match> match = mm->GetMatchById(code.str());
                match->inMatch = true;
                mm->MatchStateChanged(*match);
            }
        }
        searcher = &Player();
    }
    PlayerController& Player() { return world.Spawn<PlayerController>(); }
    static std::string Code(int i) {
        std::string code = "00000";
        for (int k = 4; k >= 0 && i > 0; --k, i /= 36) code[static_cast<std::size_t>(k)] = MatchCode::Symbol(i % 36);
        return code;
    }
};

template <class F>
void PerRequest(benchmark::State& state, F request) {
    std::size_t rows = 0;
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t n = 0;
    for (auto _ : state) {
        rows += request();
        ++n;
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    state.counters["ns_per_request"] = n ? ns / static_cast<double>(n) : 0.0;
    state.counters["rows"] = n ? static_cast<double>(rows) / static_cast<double>(n) : 0.0;
}

void BM_SearchGameFindingNothing(benchmark::State& state) {
    Registry r(static_cast<int>(state.range(0)));
    PerRequest(state, [&] {
        std::uint16_t index = 0;
        engine::String code;
        const bool found = r.mm->SearchGame(*r.searcher, 0, index, code, 0, 20, engine::String("me"));
        benchmark::DoNotOptimize(found);
        return std::size_t{0};
    });
}

void BM_SpectateList(benchmark::State& state) {
    Registry r(static_cast<int>(state.range(0)));
    PerRequest(state, [&] { return static_cast<std::size_t>(r.mm->GetCurrentsMatchByType(0).Count()); });
}

void BM_MissionList(benchmark::State& state) {
    Registry r(static_cast<int>(state.range(0)));
    PerRequest(state, [&] { return static_cast<std::size_t>(r.mm->GetCurrentPveMatchesToJoin(20).Count()); });
}

}  // namespace

BENCHMARK(BM_SearchGameFindingNothing)->Arg(1000)->Arg(9000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpectateList)->Arg(1000)->Arg(9000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MissionList)->Arg(1000)->Arg(9000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
