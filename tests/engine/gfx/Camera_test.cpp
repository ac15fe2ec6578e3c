/*
 * Checks the camera's mapping from world to screen against its inverse: points are projected with
 * WorldToScreenPoint, and the pixel is sent back as a ray that has to meet the same point. The
 * remaining tests cover the change of screen shape and the choice of the main camera. The screen
 * size is static state in Input, so the fixture sets it again before each test, and the cameras
 * live in a world owned by the fixture.
 */
#include "engine/gfx/Camera.h"

#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/core/TestWorld.h"

namespace engine::gfx {
namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class GfxCamera : public ::testing::Test {
protected:
    void SetUp() override { Input::SetScreenSize({1280.f, 720.f}); }

    Camera& Make(const Vector3& at, const Vector3& lookAt, bool orthographic = false) {
        GameObject& g = world.Create("Camera");
        g.transform().SetPosition(at);
        g.transform().LookAt(lookAt);
        auto& c = g.AddComponent<Camera>();
        c.Orthographic = orthographic;
        return c;
    }

    test::World world;
};

TEST_F(GfxCamera, ScreenAxesMatchTheWorldAsSeen) {
    // Looking along +z with y up, +x is to the right and +y is up on screen.
    Camera& c = Make({0.f, 0.f, -10.f}, {0.f, 0.f, 0.f});
    Vector3 center = c.WorldToScreenPoint({0.f, 0.f, 0.f});
    EXPECT_NEAR(center.x, 640.f, 1e-3f);
    EXPECT_NEAR(center.y, 360.f, 1e-3f);
    // The third component is the distance along the view direction: from z = -10 to the origin it
    // is 10. It turns negative behind the camera, as the last check shows.
    EXPECT_NEAR(center.z, 10.f, 1e-4f);
    EXPECT_GT(c.WorldToScreenPoint({1.f, 0.f, 0.f}).x, 640.f);
    EXPECT_GT(c.WorldToScreenPoint({0.f, 1.f, 0.f}).y, 360.f);
    EXPECT_LT(c.WorldToScreenPoint({0.f, 0.f, -20.f}).z, 0.f) << "a point behind the camera";
}

TEST_F(GfxCamera, RayThroughTheScreenCentreFollowsTheViewFromTheNearPlane) {
    Camera& c = Make({3.f, 8.f, -6.f}, {0.f, 0.f, 2.f});
    Ray r = c.ScreenPointToRay({640.f, 360.f});
    Vector3 forward = c.transform().Forward();
    ExpectNear(r.Direction, forward, 1e-4f);
    EXPECT_NEAR(glm::dot(r.Origin - c.transform().Position(), forward), c.NearClip, 1e-3f);
}

TEST_F(GfxCamera, RaysThroughProjectedPointsHitThosePoints) {
    struct Case {
        Vector3 eye, target;
        bool orthographic;
    };
    const Case cases[] = {
        {{0.f, 9.f, -9.f}, {0.f, 0.f, 1.f}, false},   // the match camera's kind of view
        {{-5.f, 2.f, 7.f}, {1.f, 1.f, -2.f}, false},  // from the side, looking back
        {{0.f, 20.f, 0.1f}, {0.f, 0.f, 0.f}, false},  // straight down
        {{2.f, 5.f, -5.f}, {2.f, 0.f, 0.f}, true},
    };
    const Vector3 points[] = {{0.f, 0.f, 0.f}, {2.5f, 0.f, 1.5f}, {-1.f, 1.8f, 3.f}, {0.4f, 0.2f, -2.f}};
    for (const Case& k : cases) {
        world.Create("Holder");
        Camera& c = Make(k.eye, k.target, k.orthographic);
        for (const Vector3& p : points) {
            Vector3 s = c.WorldToScreenPoint(p);
            ASSERT_GT(s.z, 0.f);
            // Vector2 drops the depth, so the ray has to be rebuilt from the pixel alone.
            Ray r = c.ScreenPointToRay(Vector2(s));
            EXPECT_NEAR(glm::length(r.Direction), 1.f, 1e-5f);
            // As the direction has unit length, this dot product is the distance to the point on
            // the ray nearest to p. A ray that misses p ends up beside it and fails the
            // comparison.
            float along = glm::dot(p - r.Origin, r.Direction);
            ExpectNear(r.GetPoint(along), p, 2e-3f);
        }
        Runtime::Get().DestroyImmediate(&c.gameObject());
    }
}

TEST_F(GfxCamera, ATapOnTheGroundComesBackAsTheGroundPoint) {
    // The way a tap becomes a move order: cast the ray and meet the floor plane y = 0.
    Camera& c = Make({0.f, 10.f, -10.f}, {0.f, 0.f, 0.f});
    const Vector3 ground{3.f, 0.f, 4.f};
    Ray r = c.ScreenPointToRay(Vector2(c.WorldToScreenPoint(ground)));
    ASSERT_LT(r.Direction.y, 0.f);
    // Solves Origin.y + t * Direction.y = 0 for t. The assertion before it rules out a division by
    // zero and a ray that never comes down.
    ExpectNear(r.GetPoint(-r.Origin.y / r.Direction.y), ground, 2e-3f);
}

TEST_F(GfxCamera, ProjectionFollowsTheScreenShape) {
    Camera& c = Make({0.f, 0.f, -10.f}, {0.f, 0.f, 0.f});
    // The offset is proportional to half the width over the aspect: 640 / (1280 / 720) = 360 here,
    // and 360 / 1 = 360 on the square screen.
    float wide = c.WorldToScreenPoint({1.f, 0.f, 0.f}).x - 640.f;
    Input::SetScreenSize({720.f, 720.f});
    EXPECT_NEAR(c.Aspect(), 1.f, 1e-6f);
    // The vertical field of view is kept, so a unit covers the same pixels on a square screen.
    EXPECT_NEAR(c.WorldToScreenPoint({1.f, 0.f, 0.f}).x - 360.f, wide, 1e-2f);
}

TEST_F(GfxCamera, MainIsTheTaggedLiveCamera) {
    Camera& first = Make({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f});
    Camera& tagged = Make({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f});
    EXPECT_EQ(Camera::Main(), &first) << "without a tag, the first live camera";
    tagged.gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), &tagged);
    // The tag counts only while its camera is live; disabling the component or deactivating its
    // object both take a camera out of the choice.
    tagged.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &first);
    first.gameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

}  // namespace
}  // namespace engine::gfx
