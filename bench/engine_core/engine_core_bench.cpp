// Cost of the runtime's per-frame work: component frame calls, sequence resumes and repeating
// invokes, each with 10,000 live instances. Reported as ns per call in the "ns_per_*" counters.

#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/Runtime.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TestWorld.h"

namespace {

constexpr int kCount = 10000;

// Runs frames while the benchmark wants them and reports wall ns per counted call.
template <class F>
void FramesPer(benchmark::State& state, engine::test::World& w, const char* name, F calls) {
    auto start = std::chrono::steady_clock::now();
    std::uint64_t before = calls();
    for (auto _ : state) w.Frame(0.001f);
    double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    std::uint64_t n = calls() - before;
    state.counters[name] = n ? ns / static_cast<double>(n) : 0.0;
}

struct Counter : engine::Component {
    static inline std::uint64_t calls = 0;
    void Update() override { ++calls; }
};

struct Sleeper : engine::Component {
    static inline std::uint64_t resumes = 0;
    engine::Routine Loop() {
        for (;;) {
            co_await engine::NextFrame();
            ++resumes;
        }
    }
};

struct Repeater : engine::Component {
    static inline std::uint64_t invokes = 0;
    void Start() override {
        InvokeRepeating("Tick", 0.f, 0.001f, [] { ++invokes; });
    }
};

void BM_ComponentFrameCalls(benchmark::State& state) {
    engine::test::World w;
    for (int i = 0; i < kCount; ++i) w.Create("o").AddComponent<Counter>();
    w.Frame();
    FramesPer(state, w, "ns_per_call", [] { return Counter::calls; });
}

void BM_SequenceResumes(benchmark::State& state) {
    engine::test::World w;
    for (int i = 0; i < kCount; ++i) {
        auto& s = w.Create("s").AddComponent<Sleeper>();
        s.StartCoroutine(s.Loop());
    }
    w.Frame();
    FramesPer(state, w, "ns_per_resume", [] { return Sleeper::resumes; });
}

void BM_RepeatingInvokes(benchmark::State& state) {
    engine::test::World w;
    for (int i = 0; i < kCount; ++i) w.Create("r").AddComponent<Repeater>();
    w.Frame();
    // One period per frame: every invoke fires once a frame.
    FramesPer(state, w, "ns_per_invoke", [] { return Repeater::invokes; });
}

}  // namespace

BENCHMARK(BM_ComponentFrameCalls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SequenceResumes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepeatingInvokes)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
