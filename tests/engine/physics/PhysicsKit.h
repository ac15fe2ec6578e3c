/*
 * Physics tests assemble scenes from these pieces: Place makes the object, Sphere, Box or a
 * MeshCollider holding FlatSquare gives it a volume, and TriggerLog keeps what it touches. A
 * collider left with the default group is shared between matches, while kMatchA and kMatchB stand
 * for two separate ones.
 */
#pragma once
// Small builders for physics tests: objects with one collider, placed before the collider wakes.

#include <string>
#include <vector>

#include "engine/core/TestWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PrimitiveColliders.h"

namespace physics_test {

inline engine::GameObject& Place(engine::test::World& w, const std::string& name, const engine::Vector3& at,
                                 int layer = 0, const std::string& tag = "Untagged") {
    engine::GameObject& g = w.Create(name);
    g.transform().SetPosition(at);
    g.SetLayer(layer);
    if (tag != "Untagged") g.SetTag(tag);
    return g;
}

inline engine::SphereCollider& Sphere(engine::GameObject& g, float radius, bool trigger = false,
                                      const engine::InterestGroup& group = {}) {
    auto& c = g.AddComponent<engine::SphereCollider>();
    c.SetRadius(radius);
    c.SetTrigger(trigger);
    c.SetInterestGroup(group);
    return c;
}

// The size is in full edge lengths, not half extents: {1, 2, 1} reaches 0.5, 1 and 0.5 from the
// centre.
inline engine::BoxCollider& Box(engine::GameObject& g, const engine::Vector3& size, bool trigger = false,
                                const engine::InterestGroup& group = {}) {
    auto& c = g.AddComponent<engine::BoxCollider>();
    c.SetSize(size);
    c.SetTrigger(trigger);
    c.SetInterestGroup(group);
    return c;
}

// A flat square of two triangles at height 0, `half` to each side of the origin.
inline std::shared_ptr<const engine::TriangleMesh> FlatSquare(float half) {
    // The corner order makes both triangles face up by the right-hand rule: for 0, 2, 1 the edges
    // (2h, 0, 2h) and (2h, 0, 0) have the cross product (0, 4h², 0).
    return std::make_shared<engine::TriangleMesh>(
        std::vector<engine::Vector3>{{-half, 0.f, -half}, {half, 0.f, -half}, {half, 0.f, half}, {-half, 0.f, half}},
        std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2});
}

// Records the trigger callbacks its object receives.
class TriggerLog : public engine::Component {
public:
    // Stores the name as text, so an entry stays readable after the other object is destroyed.
    // Entries keep the order of arrival.
    void OnTriggerEnter(engine::Collider& other) override { events.push_back("enter " + other.gameObject().Name()); }
    void OnTriggerExit(engine::Collider& other) override { events.push_back("exit " + other.gameObject().Name()); }
    std::vector<std::string> events;
};

inline const engine::InterestGroup kMatchA = engine::InterestGroup::FromWords(0x1111, 0x2222);
inline const engine::InterestGroup kMatchB = engine::InterestGroup::FromWords(0x3333, 0x4444);

}  // namespace physics_test
