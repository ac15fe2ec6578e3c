#include <gtest/gtest.h>

#include <cmath>

#include "NavKit.h"

using namespace engine;
using namespace nav_test;

namespace {

TEST(Sampling, SnapsAPointWithinTheRadiusAndFailsBeyondIt) {
    test::World w;
    GameObject& arena = Yard()->Instantiate();
    // The yard's walkable edge lies one agent radius inside its 15-unit half width.
    struct Case {
        const char* name;
        Vector3 point;
        float radius;
        bool found;
        Vector3 expected;
    } cases[] = {
        {"above the ground", {3, 2, 4}, 3.f, true, {3, 0, 4}},
        {"on the ground", {-7, 0, 8}, 0.1f, true, {-7, 0, 8}},
        {"off the edge, in reach", {17.5f, 0, 5}, 5.f, true, {14.5f, 0, 5}},
        {"off the edge, out of reach", {17.5f, 0, 5}, 2.f, false, {}},
        {"inside the wall", {0.2f, 1, 2}, 3.f, true, {1, 0, 2}},
        {"far above", {0, 50, 0}, 10.f, false, {}},
        {"island beyond the gap", {24, 0, 0}, 5.f, true, {27.5f, 0, 0}},
        // The search stays within the mesh, however far the radius reaches.
        {"any distance", {3, 2, 4}, INFINITY, true, {3, 0, 4}},
        {"far off, a radius reaching it", {1e6f, 0, 0}, 1e7f, true, {32.5f, 0, 0}},
        {"far off, a radius short of it", {1e6f, 0, 0}, 9e5f, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshHit hit;
        ASSERT_EQ(Navigation::SamplePosition(c.point, hit, c.radius), c.found);
        EXPECT_EQ(hit.Hit, c.found);
        if (c.found) {
            EXPECT_NEAR(glm::length(hit.Position - c.expected), 0.f, 0.15f);
            EXPECT_NEAR(hit.Distance, glm::length(hit.Position - c.point), 1e-4f);
        } else {
            EXPECT_TRUE(std::isinf(hit.Position.x)) << "the game tests the position for infinity";
        }
    }
    // Without the arena in the scene there is nothing to sample.
    Destroy(&arena);
    NavMeshHit hit;
    EXPECT_FALSE(Navigation::SamplePosition({3, 0, 4}, hit, 3.f));
}

}  // namespace
