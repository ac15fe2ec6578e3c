#pragma once
// A small test arena: a 30 x 30 yard with a wall across its middle (x = 0, z from -6 to 6) and
// an island 10 units east of the yard that no path reaches.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/TestWorld.h"
#include "engine/nav/Arena.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"

namespace nav_test {

inline const char* kSpawns = R"("spawnPoints": {
    "Team1Position": [{"position": [-10, 0, -10]}, {"position": [-9, 0, -10]}, {"position": [-8, 0, -10]}],
    "Team2Position": [{"position": [10, 0, 10]}, {"position": [9, 0, 10]}, {"position": [8, 0, 10]}],
    "Team3Position": [{"position": [-10, 0, 10]}, {"position": [-9, 0, 10]}, {"position": [-8, 0, 10]}],
    "Team4Position": [{"position": [10, 0, -10]}, {"position": [9, 0, -10]}, {"position": [8, 0, -10]}],
    "TeamEnemiesPosition": [{"position": [0, 0, 10]}]
  })";

inline std::string YardJson() {
    return std::string(R"({
  "name": "TestYard",
  "camera": {"position": [0, 20, -20], "lookAt": [0, 0, 0]},
  "walkAreas": [
    {"name": "Yard", "shape": "box", "position": [0, -0.5, 0], "size": [30, 1, 30]},
    {"name": "Island", "shape": "box", "position": [30, -0.5, 0], "size": [6, 1, 6]}
  ],
  "walls": [
    {"name": "Divider", "shape": "box", "position": [0, 1, 0], "size": [1, 2, 12]}
  ],
  )") + kSpawns + "\n}";
}

inline std::shared_ptr<const engine::Arena> Yard() {
    // Built once for the whole test program, as a server builds each arena once.
    static const engine::ArenaLoad load = engine::Arena::FromJson(YardJson(), "TestYard.json");
    EXPECT_TRUE(load) << load.error;
    return load.arena;
}

inline engine::NavMeshAgent& Walker(engine::test::World& w, const std::string& name, const engine::Vector3& at,
                                    const engine::InterestGroup& group = {}) {
    engine::GameObject& g = w.Create(name);
    g.transform().SetPosition(at);
    auto& agent = g.AddComponent<engine::NavMeshAgent>();
    agent.SetInterestGroup(group);
    return agent;
}

// Steps until the agent has arrived or the time is up; returns the seconds taken.
inline float WalkUntilStill(engine::test::World& w, engine::NavMeshAgent& a, float limit = 20.f) {
    float t = 0.f;
    for (; t < limit; t += 0.02f) {
        w.Frame(0.02f);
        if (!a.PathPending() && glm::length(a.Velocity()) == 0.f) break;
    }
    return t;
}

}  // namespace nav_test
