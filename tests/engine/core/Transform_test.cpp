#include <gtest/gtest.h>

#include "engine/core/TestWorld.h"

namespace {

void ExpectNear(const engine::Vector3& a, const engine::Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Transform, WorldAndLocalThroughParents) {
    engine::test::World w;
    auto& parent = w.Create("p");
    parent.transform().SetPosition({1, 0, 0});
    parent.transform().RotateAboutUp(90.f);
    auto& child = w.Create("c", &parent);
    child.transform().SetLocalPosition({0, 0, 1});
    // the parent's forward (+z) turned 90 degrees about up points to +x
    ExpectNear(child.transform().Position(), {2, 0, 0});
    ExpectNear(parent.transform().Forward(), {1, 0, 0});
    child.SetParent(nullptr);
    ExpectNear(child.transform().Position(), {2, 0, 0});
}

TEST(Transform, LookAtFacesTheTarget) {
    engine::test::World w;
    auto& g = w.Create("g");
    g.transform().LookAt(engine::Vector3{0, 0, -5});
    ExpectNear(g.transform().Forward(), {0, 0, -1});
    g.transform().LookAt(engine::Vector3{3, 0, 0});
    ExpectNear(g.transform().Forward(), {1, 0, 0});
}

}  // namespace
