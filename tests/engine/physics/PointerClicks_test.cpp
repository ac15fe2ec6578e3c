/*
 * Checks that a mouse press and release over the same collider sends PointerClicks::kMessage to
 * its object. The fixture places two balls, installs LookDown as the source of rays, and lets
 * Clicks count the messages. Press and Release each set the input and run a frame, so the button
 * is down for one step before it goes up.
 */
#include "engine/physics/PointerClicks.h"

#include <gtest/gtest.h>

#include "PhysicsKit.h"
#include "engine/core/Input.h"

using namespace engine;
using namespace physics_test;

namespace {

struct Clicks : Component {
    int count = 0;
    void Awake() override { RegisterMethod(PointerClicks::kMessage, [this] { ++count; }); }
};

// A camera straight above the scene: pixel (x, y) looks down at world (x, 0, y).
std::optional<Ray> LookDown(const Vector2& p) { return Ray{{p.x, 10.f, p.y}, {0.f, -1.f, 0.f}}; }

struct PointerClicksTest : ::testing::Test {
    test::World w;
    Clicks* a = nullptr;
    Clicks* b = nullptr;
    void SetUp() override {
        GameObject& ga = Place(w, "A", {0, 0, 0});
        Sphere(ga, 0.5f);
        a = &ga.AddComponent<Clicks>();
        GameObject& gb = Place(w, "B", {3, 0, 0});
        Sphere(gb, 0.5f);
        b = &gb.AddComponent<Clicks>();
        PointerClicks::Enable(LookDown);
        w.Frame(0.02f);  // the colliders join the physics world
    }
    // The ray source is set through static calls rather than held by the fixture, so it is cleared
    // before the next test.
    void TearDown() override { PointerClicks::Disable(); }
    void Press(Vector2 at) {
        Input::SetMousePosition(at);
        Input::SetMouseButton(0, true);
        w.Frame(0.02f);
    }
    void Release(Vector2 at) {
        Input::SetMousePosition(at);
        Input::SetMouseButton(0, false);
        w.Frame(0.02f);
    }
};

TEST_F(PointerClicksTest, AReleaseOverThePressedColliderIsAClickAndOnlyThat) {
    struct Case {
        const char* name;
        Vector2 down, up;
        int a, b;
    };
    // A ball covers 0.5 around its centre. The first release, at (0.2, 0.1), is about 0.22 from
    // A's centre and still counts as A.
    const Case cases[] = {
        {"down and up on A", {0, 0}, {0.2f, 0.1f}, 1, 0},
        {"down on A, up on B", {0, 0}, {3, 0}, 0, 0},
        {"down on nothing, up on B", {-5, 0}, {3, 0}, 0, 0},
        {"down on B, up on nothing", {3, 0}, {9, 9}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one scene, so the counters start over. Release leaves the button up for
        // the next case.
        a->count = b->count = 0;
        Press(c.down);
        Release(c.up);
        EXPECT_EQ(a->count, c.a);
        EXPECT_EQ(b->count, c.b);
    }
}

TEST_F(PointerClicksTest, NothingIsReportedWithoutARaySource) {
    PointerClicks::Disable();
    Press({0, 0});
    Release({0, 0});
    EXPECT_EQ(a->count, 0);
}

}  // namespace
