/*
 * Drives navigation agents over a small test yard in steps of 0.02 seconds and checks where and
 * how they move. A test places a walker, gives it a destination and runs frames: the request is
 * accepted or refused at once, but the path is searched for in the next frame, so path lengths are
 * read only after one has run. The world and the yard are set up anew for each test, and loops
 * that reuse them destroy their agents after every round.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "NavKit.h"

using namespace engine;
using namespace nav_test;

namespace {

class Agents : public ::testing::Test {
protected:
    void SetUp() override { Yard()->Instantiate(); }
    test::World w;
};

TEST_F(Agents, ReachTheirDestinationWithinTheStoppingDistanceAndStop) {
    for (float stopping : {0.f, 1.5f}) {
        SCOPED_TRACE(stopping);
        NavMeshAgent& a = Walker(w, "Walker", {-10, 0, -10});
        a.SetStoppingDistance(stopping);
        const Vector3 goal{10, 0, -10};
        ASSERT_TRUE(a.SetDestination(goal));
        // Pending until the next frame has run the search; the remaining distance is checked only
        // after that.
        EXPECT_TRUE(a.PathPending());
        w.Frame(0.02f);
        EXPECT_FALSE(a.PathPending());
        EXPECT_NEAR(a.RemainingDistance(), 20.f, 0.1f);
        const float took = WalkUntilStill(w, a);
        const Vector3 at = a.transform().Position();
        EXPECT_NEAR(glm::length(at - goal), stopping, 0.02f);
        EXPECT_LE(a.RemainingDistance(), stopping + 0.02f);
        // The path runs straight along x for 20 units, so with a stopping distance of 1.5 the
        // agent walks 18.5. Dividing by the speed gives the time without speeding up or braking,
        // which the real time must exceed by less than a second.
        const float walked = 20.f - stopping;
        EXPECT_GT(took, walked / a.Speed()) << "not faster than its speed allows";
        EXPECT_LT(took, walked / a.Speed() + 1.f) << "accelerates and brakes within its limits";
        EXPECT_GT(a.transform().Forward().x, 0.99f) << "turned to face the way it walked";
        w.Advance(2.f, 0.02f);
        EXPECT_EQ(a.transform().Position(), at) << "stays stopped";
        // Takes the walker away so that the next round's agent does not find it standing on the
        // goal.
        Destroy(&a.gameObject());
    }
}

TEST_F(Agents, WalkAroundAWallToReachTheOtherSide) {
    NavMeshAgent& a = Walker(w, "Walker", {-5, 0, 0});
    ASSERT_TRUE(a.SetDestination({5, 0, 0}));
    w.Frame(0.02f);
    EXPECT_GT(a.RemainingDistance(), 14.f) << "the way round the wall is longer than the 10 straight across";
    WalkUntilStill(w, a);
    EXPECT_NEAR(glm::length(a.transform().Position() - Vector3(5, 0, 0)), 0.f, 0.05f);
}

// Runs 500 frames of 0.02 s, ten seconds in all, and returns the smallest distance between the two
// centres. Height is left out, so only the gap on the ground counts. The agents have moved when it
// returns, and callers rely on that to check their arrival.
float ClosestApproach(test::World& w, NavMeshAgent& a, NavMeshAgent& b) {
    float closest = 1e9f;
    for (int i = 0; i < 500; ++i) {
        w.Frame(0.02f);
        const Vector3 d = a.transform().Position() - b.transform().Position();
        closest = std::min(closest, std::sqrt(d.x * d.x + d.z * d.z));
    }
    return closest;
}

// The two agents swap places along the same line, so without avoidance they walk through each
// other and come within 0.2. With it on and the same group they must keep at least 0.9 apart; the
// 100 sets no real upper limit, as they start 16 apart. Agents of different groups ignore each
// other even with avoidance on.
TEST_F(Agents, AvoidEachOtherOnlyWithAvoidanceOnAndOnlyWithinTheirMatch) {
    const InterestGroup matchA{1, 1}, matchB{2, 2};
    struct Case {
        const char* name;
        bool avoidance;
        InterestGroup second;
        float least, most;
    } cases[] = {
        {"avoidance on", true, matchA, 0.9f, 100.f},
        {"avoidance off", false, matchA, 0.f, 0.2f},
        {"other match", true, matchB, 0.f, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshAgent& a = Walker(w, "A", {-8, 0, -10}, matchA);
        NavMeshAgent& b = Walker(w, "B", {8, 0, -10}, c.second);
        a.SetObstacleAvoidance(c.avoidance);
        b.SetObstacleAvoidance(c.avoidance);
        a.SetDestination({8, 0, -10});
        b.SetDestination({-8, 0, -10});
        const float closest = ClosestApproach(w, a, b);
        EXPECT_GE(closest, c.least);
        EXPECT_LE(closest, c.most);
        EXPECT_NEAR(glm::length(a.transform().Position() - Vector3(8, 0, -10)), 0.f, 0.3f) << "still arrives";
        EXPECT_NEAR(glm::length(b.transform().Position() - Vector3(-8, 0, -10)), 0.f, 0.3f);
        Destroy(&a.gameObject());
        Destroy(&b.gameObject());
    }
}

TEST_F(Agents, AnUnreachableDestinationLeavesTheAgentStoppedWhereTheMeshComesNearest) {
    NavMeshAgent& a = Walker(w, "Walker", {5, 0, 10});
    // Accepting the request only means there is ground at the point. That no way leads there shows
    // later, as a Partial path status.
    ASSERT_TRUE(a.SetDestination({30, 0, 0})) << "the island is walkable ground";
    WalkUntilStill(w, a);
    EXPECT_EQ(a.PathStatus(), NavMeshPathStatus::Partial);
    const Vector3 at = a.transform().Position();
    EXPECT_GT(at.x, 14.f) << "at the yard's east edge";
    // The goal at x = 30 is still far off, so the remaining distance must count to the end of the
    // partial path. Code that waits for a small distance therefore sees an arrival here too.
    EXPECT_LT(a.RemainingDistance(), 0.5f) << "what the game takes for arrival";
    // Odd steps repeat the request and even steps do not; in neither may a new search begin or the
    // agent shift at all.
    for (int i = 0; i < 250; ++i) {
        // A chaser asks for the same point every frame.
        if (i % 2) {
            ASSERT_TRUE(a.SetDestination({30, 0, 0}));
        }
        ASSERT_FALSE(a.PathPending()) << "no new search, step " << i;
        w.Frame(0.02f);
        ASSERT_EQ(a.transform().Position(), at);
    }
    EXPECT_EQ(a.PathStatus(), NavMeshPathStatus::Partial);
}

TEST_F(Agents, ADestinationWithNoGroundNearItKeepsTheAgentWhereItIs) {
    NavMeshAgent& a = Walker(w, "Walker", {-10, 0, -10});
    const Vector3 start = a.transform().Position();
    EXPECT_FALSE(a.SetDestination({0, 0, 100}));
    EXPECT_FALSE(a.HasPath());
    EXPECT_FALSE(a.PathPending());
    EXPECT_EQ(a.PathStatus(), NavMeshPathStatus::Invalid);
    w.Advance(1.f, 0.02f);
    EXPECT_EQ(a.transform().Position(), start);
    // The distance is 0 without a path as well, so it cannot tell a refused destination from an
    // arrival; the return value or the path status can.
    EXPECT_EQ(a.RemainingDistance(), 0.f);
}

TEST_F(Agents, StopAndResumeAlongTheirPath) {
    NavMeshAgent& a = Walker(w, "Walker", {-10, 0, -10});
    a.SetDestination({10, 0, -10});
    w.Advance(1.f, 0.02f);
    a.SetStopped(true);
    w.Advance(1.f, 0.02f);
    EXPECT_EQ(glm::length(a.Velocity()), 0.f) << "braked within a second";
    const Vector3 held = a.transform().Position();
    w.Advance(1.f, 0.02f);
    EXPECT_EQ(a.transform().Position(), held);
    // The destination is not given again: stopping brakes the agent but keeps its path.
    a.SetStopped(false);
    WalkUntilStill(w, a);
    EXPECT_NEAR(a.transform().Position().x, 10.f, 0.02f);
}

TEST_F(Agents, FollowTheGameWhenItMovesTheirObject) {
    NavMeshAgent& a = Walker(w, "Walker", {-10, 0, -10});
    a.SetDestination({10, 0, -10});
    w.Advance(0.5f, 0.02f);
    a.transform().SetPosition({-10, 0, 10});  // a warp skill puts the hero elsewhere
    w.Frame(0.02f);
    // The narrow range around z = 10 shows that the agent takes over the new position rather than
    // pulling the object back to its old path at z = -10. Its destination stays, unlike with Warp
    // below, which drops the path.
    EXPECT_LT(a.transform().Position().z, 10.01f);
    EXPECT_GT(a.transform().Position().z, 9.9f) << "walks on from where it was put";
    WalkUntilStill(w, a);
    EXPECT_NEAR(glm::length(a.transform().Position() - Vector3(10, 0, -10)), 0.f, 0.05f);

    EXPECT_TRUE(a.Warp({-12, 3, -12}));
    EXPECT_NEAR(glm::length(a.transform().Position() - Vector3(-12, 0, -12)), 0.f, 0.05f) << "placed on the ground";
    EXPECT_FALSE(a.HasPath());
    // There is no ground near this point, so the warp fails and must leave the agent where it was.
    EXPECT_FALSE(a.Warp({0, 0, 100}));
    EXPECT_NEAR(glm::length(a.transform().Position() - Vector3(-12, 0, -12)), 0.f, 0.05f);
}

TEST_F(Agents, StandStillOffTheMeshAndWalkOnWhenPutBack) {
    NavMeshAgent& a = Walker(w, "Walker", {-10, 0, -10});
    a.SetDestination({10, 0, -10});
    w.Advance(0.5f, 0.02f);
    ASSERT_GT(glm::length(a.Velocity()), 0.f);
    a.transform().SetPosition({-10, 0, 100});  // knocked far off the ground
    w.Advance(0.5f, 0.02f);
    EXPECT_FALSE(a.IsOnNavMesh());
    EXPECT_EQ(glm::length(a.Velocity()), 0.f) << "not walking while off the mesh";
    // The position must be exactly the one set: an agent off the mesh is not dragged to the
    // nearest ground. It keeps its destination and walks on once it is put back, without a new
    // request.
    EXPECT_EQ(a.transform().Position(), Vector3(-10, 0, 100));
    a.transform().SetPosition({-10, 0, 10});
    WalkUntilStill(w, a);
    EXPECT_NEAR(glm::length(a.transform().Position() - Vector3(10, 0, -10)), 0.f, 0.05f) << "carried on to its destination";
}

TEST_F(Agents, RemovingTheAgentComponentLeavesTheObjectWhereItStands) {
    const InterestGroup match{7, 7};
    NavMeshAgent& a = Walker(w, "Walker", {-10, 0, -10}, match);
    // Counted after the walker exists, so its group's crowd is included and has to be gone once
    // the component is destroyed.
    const int crowds = Navigation::CrowdCount();
    a.SetDestination({10, 0, -10});
    w.Advance(1.f, 0.02f);
    // Fetched before the component is destroyed, because the agent must not be used after that to
    // reach its object.
    GameObject& g = a.gameObject();
    Destroy(&a);
    const Vector3 at = g.transform().Position();
    w.Advance(1.f, 0.02f);
    EXPECT_EQ(g.transform().Position(), at);
    EXPECT_EQ(g.GetComponent<NavMeshAgent>(), nullptr);
    EXPECT_EQ(Navigation::CrowdCount(), crowds - 1) << "the match's crowd went with its last agent";
}

TEST_F(Agents, ChasingAMovingTargetNeedsNoNewSearchEachStep) {
    NavMeshAgent& a = Walker(w, "Chaser", {-10, 0, -10});
    a.SetStoppingDistance(1.f);
    Vector3 target{0, 0, -10};
    a.SetDestination(target);
    w.Frame(0.02f);
    for (int i = 0; i < 100; ++i) {
        // The target moves 0.02 per frame, or 1 unit per second, from x = 0 to x = 2. Only the
        // first request needs a search; the later ones move the end of the path, so the agent
        // never waits for a new one.
        target.x += 0.02f;
        ASSERT_TRUE(a.SetDestination(target));
        EXPECT_FALSE(a.PathPending()) << "the path's end slid along with the target";
        w.Frame(0.02f);
    }
    WalkUntilStill(w, a);
    EXPECT_NEAR(glm::length(a.transform().Position() - target), 1.f, 0.05f);
}

}  // namespace
