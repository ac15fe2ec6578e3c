// Load driver: many matches on one arena, as a match server runs them. Every match (interest
// group) has its party of agents walking to random destinations, and asks for a few sphere
// overlaps every fixed step, as the monster target searches do. Prints the cost per fixed step,
// per agent-step and per overlap.
//
//   bench_nav_physics [--groups 500] [--agents 12] [--overlaps 6] [--steps 500] [--avoidance]
//                     [--arena SandBox]

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/nav/Arena.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PrimitiveColliders.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

// Sets up one arena and a crowd of walkers with capsule bodies, then runs fixed steps and times
// three stages separately: navigation, physics and overlap queries. A match's group value goes on
// its colliders, its agents and its queries, so the three stages work on the same division into
// matches. Start positions and walk targets come from one seeded generator. Stage times are summed
// over the run and turned into averages at the end.
constexpr int kHeroLayer = 8;
constexpr float kStep = 0.02f;
constexpr float kSearchRadius = 4.f;

struct Options {
    int groups = 500;
    int agents = 12;
    int overlaps = 6;
    int steps = 500;
    bool avoidance = false;  // a dedicated server walks without it
    std::string arena = "SandBox";
};

// Starts from the defaults and overwrites what the arguments name, passing over any argument it
// does not know. Counts go through atoi, so text that is not a number becomes 0; an option that
// comes last without its value keeps its default.
Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        // Captures i by reference, so taking a value also moves the loop past it and it is not
        // then read as an option.
        auto next = [&](int& v) {
            if (i + 1 < argc) v = std::atoi(argv[++i]);
        };
        if (!std::strcmp(argv[i], "--groups")) next(o.groups);
        else if (!std::strcmp(argv[i], "--agents")) next(o.agents);
        else if (!std::strcmp(argv[i], "--overlaps")) next(o.overlaps);
        else if (!std::strcmp(argv[i], "--steps")) next(o.steps);
        else if (!std::strcmp(argv[i], "--avoidance")) o.avoidance = true;
        else if (!std::strcmp(argv[i], "--arena") && i + 1 < argc) o.arena = argv[++i];
    }
    return o;
}

// Draws points in the mesh's bounding rectangle at height 0 until one has walkable ground within a
// distance of 1, and returns the sampled position instead of the drawn one. The loop ends only on
// a hit, so the mesh needs ground that such a point can reach.
Vector3 RandomWalkable(const Arena& arena, RandomSource& rng) {
    const Vector3 lo = arena.Mesh()->BoundsMin(), hi = arena.Mesh()->BoundsMax();
    for (;;) {
        const Vector3 p(rng.Range(lo.x, hi.x), 0.f, rng.Range(lo.z, hi.z));
        NavMeshHit hit;
        if (Navigation::SamplePosition(p, hit, 1.f)) return hit.Position;
    }
}

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
    const Options o = Parse(argc, argv);
    Log::SetConsoleLevel(LogLevel::Warning);
    const auto setupStart = Clock::now();
    const ArenaLoad load = Arena::Get(o.arena);
    if (!load) {
        std::fprintf(stderr, "%s\n", load.error.c_str());
        return 1;
    }
    const Arena& arena = *load.arena;
    arena.Instantiate();
    const double buildMs = Micros(Clock::now() - setupStart) / 1000.0;

    // The fixed seed repeats the same sequence of draws in each run. Another draw added anywhere
    // shifts every later position and destination.
    RandomSource rng(20240601);
    struct Match {
        InterestGroup group;
        // Not owned: the objects are created through the Runtime, and these pointers are not used
        // after its Reset.
        std::vector<NavMeshAgent*> agents;
    };
    std::vector<Match> matches(static_cast<std::size_t>(o.groups));
    for (int g = 0; g < o.groups; ++g) {
        Match& m = matches[static_cast<std::size_t>(g)];
        // The second word differs for each match, which keeps the groups apart; g + 1 makes it
        // start at 1.
        m.group = InterestGroup::FromWords(0xC0FFEEull, static_cast<std::uint64_t>(g + 1));
        for (int i = 0; i < o.agents; ++i) {
            GameObject& hero = Runtime::Get().CreateObject("Hero");
            hero.SetLayer(kHeroLayer);
            hero.SetTag("Player");
            hero.transform().SetPosition(RandomWalkable(arena, rng));
            auto& body = hero.AddComponent<CapsuleCollider>();
            body.SetCenter({0.f, 1.f, 0.f});
            body.SetInterestGroup(m.group);
            auto& agent = hero.AddComponent<NavMeshAgent>();
            agent.SetInterestGroup(m.group);
            agent.SetObstacleAvoidance(o.avoidance);
            agent.SetDestination(RandomWalkable(arena, rng));
            m.agents.push_back(&agent);
        }
    }
    // Counted from the same start as buildMs, so it includes the arena build.
    const double setupMs = Micros(Clock::now() - setupStart) / 1000.0;

    Clock::duration navTime{}, physicsTime{}, overlapTime{};
    long long found = 0, arrivals = 0;
    // Shared by all the queries; only the returned counts are used, not the colliders written
    // here.
    std::array<Collider*, 6> buffer{};
    for (int step = 0; step < o.steps; ++step) {
        // The game's part of the step: new destinations for those that arrived.
        for (Match& m : matches)
            for (NavMeshAgent* a : m.agents)
                if (!a->PathPending() && a->RemainingDistance() < 0.5f) {
                    // An agent whose path is still pending is passed over, so its remaining
                    // distance is not taken for an arrival.
                    a->SetDestination(RandomWalkable(arena, rng));
                    ++arrivals;
                }

        // The clock starts after the new destinations are given out, which keeps the random
        // sampling and the SetDestination calls out of the navigation time.
        auto t0 = Clock::now();
        Navigation::Step(kStep);
        auto t1 = Clock::now();
        Physics::Step(kStep);
        auto t2 = Clock::now();
        for (Match& m : matches) {
            for (int q = 0; q < o.overlaps; ++q) {
                // Queries go round the match's agents: 6 overlaps with 4 agents are centred on
                // agents 0, 1, 2, 3, 0, 1.
                const Vector3 at = m.agents[static_cast<std::size_t>(q) % m.agents.size()]->transform().Position();
                found += Physics::OverlapSphere(at, kSearchRadius, buffer, LayerBit(kHeroLayer), m.group);
            }
        }
        auto t3 = Clock::now();
        navTime += t1 - t0;
        physicsTime += t2 - t1;
        overlapTime += t3 - t2;
    }

    const double steps = o.steps;
    // Starting from a double keeps the whole product out of int range limits. The defaults give
    // 500 * 500 * 12 = 3,000,000 agent-steps.
    const double agentSteps = steps * o.groups * o.agents;
    const double overlaps = steps * o.groups * o.overlaps;
    const double perStep = (Micros(navTime) + Micros(physicsTime) + Micros(overlapTime)) / steps;
    const double perAgentStep = Micros(navTime) / agentSteps;
    const double perOverlap = Micros(overlapTime) / overlaps;
    std::printf("arena %s: mesh built in %.1f ms; %d groups x %d agents (avoidance %s), set up in %.0f ms\n",
                o.arena.c_str(), buildMs, o.groups, o.agents, o.avoidance ? "on" : "off", setupMs);
    std::printf("%d fixed steps, %lld arrivals, %.2f colliders found per overlap\n", o.steps, arrivals,
                found / overlaps);
    std::printf("us per fixed step:  %10.1f  (navigation %.1f, physics %.1f, overlaps %.1f)\n", perStep,
                Micros(navTime) / steps, Micros(physicsTime) / steps, Micros(overlapTime) / steps);
    std::printf("us per agent-step:  %10.3f  (target <= 2)\n", perAgentStep);
    std::printf("us per overlap:     %10.3f  (target <= 1)\n", perOverlap);
    // Microseconds per step times 50 is microseconds of work per second, and dividing by 1e4 makes
    // that a percentage of 1e6. A step of 2000 us gives 2000 * 50 / 1e4 = 10%.
    std::printf("share of one core at 50 steps a second: %.0f%%\n", perStep * 50.0 / 1e4);
    Runtime::Get().Reset();
    return 0;
}
