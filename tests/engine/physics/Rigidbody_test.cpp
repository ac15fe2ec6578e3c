/*
 * Checks how bodies move under pushes and gravity, and that a moving body carries its trigger into
 * a wall. Each case runs fixed steps of 0.02 s and compares the result with hand-computed motion,
 * or with the contacts in a TriggerLog.
 */
#include <gtest/gtest.h>

#include "PhysicsKit.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;
using namespace physics_test;

namespace {

struct BodyCase {
    const char* name;
    float mass;
    bool gravity;
    bool kinematic;
    ForceMode mode;
    Vector3 push;
    Vector3 velocity;  // after one second
    Vector3 position;
};

TEST(Rigidbody, PushesGravityAndKinematicBodiesOverOneSecond) {
    // Fifty steps of 0.02 s: velocity first, then position.
    const float fall = -9.81f * 0.02f * 0.02f * (50.f * 51.f / 2.f);
    // An impulse gives 4 / 2 = 2 units per second. The force acts in one step only: 100 * 0.02 / 2
    // = 1. Both cover the full distance in 50 steps, so the push must already move the first one.
    // The fall comes to about -5.003, not the -4.905 of continuous motion.
    const BodyCase cases[] = {
        {"impulse", 2.f, false, false, ForceMode::Impulse, {4, 0, 0}, {2, 0, 0}, {2, 0, 0}},
        {"one step of force", 2.f, false, false, ForceMode::Force, {100, 0, 0}, {1, 0, 0}, {1, 0, 0}},
        {"gravity", 1.f, true, false, ForceMode::Force, {0, 0, 0}, {0, -9.81f, 0}, {0, fall, 0}},
        {"kinematic stays", 1.f, true, true, ForceMode::Impulse, {4, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::World w;
        GameObject& g = w.Create("Body");
        auto& body = g.AddComponent<Rigidbody>();
        body.SetMass(c.mass);
        body.SetUseGravity(c.gravity);
        body.SetKinematic(c.kinematic);
        body.AddForce(c.push, c.mode);
        w.Frames(50, 0.02f);
        EXPECT_NEAR(glm::length(body.Velocity() - c.velocity), 0.f, 1e-3f);
        EXPECT_NEAR(glm::length(g.transform().Position() - c.position), 0.f, 1e-3f);
    }
}

TEST(Rigidbody, APushedProjectileEntersTheWallItFliesInto) {
    test::World w;
    // The wall's near face is at z 10 - 0.5 = 9.5, so a ball of radius 0.2 touches it from z 9.3.
    GameObject& wall = Place(w, "Wall", {0, 1, 10});
    Box(wall, {10, 2, 1});
    GameObject& shot = Place(w, "Shot", {0, 1, 0});
    Sphere(shot, 0.2f, true);
    auto& log = shot.AddComponent<TriggerLog>();
    auto& body = shot.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.AddForce(shot.transform().Forward() * 10.f, ForceMode::Impulse);
    // At 10 units per second the ball's front is at 8.2 by now, short of the wall. After the next
    // 0.2 s its centre is at 10, inside it.
    w.Advance(0.8f, 0.02f);
    EXPECT_TRUE(log.events.empty()) << "8 units flown";
    w.Advance(0.2f, 0.02f);
    EXPECT_EQ(log.events, std::vector<std::string>{"enter Wall"});
}

}  // namespace
