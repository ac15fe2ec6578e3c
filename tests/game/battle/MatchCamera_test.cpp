// The match camera: following the selected hero, the turns, the two poses, the defeat look and
// the shake on real time.

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Math.h"
#include "engine/core/Templates.h"
#include "engine/core/TestWorld.h"
#include "engine/core/Time.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/ColorGrading.h"
#include "game/battle/CameraShake.h"
#include "game/battle/TopDownCamera.h"

namespace {

using engine::Vector3;

// The turn about the vertical axis, -180..180 degrees.
float Yaw(const engine::GameObject& g) {
    // The height part of the facing is ignored. Facing +z gives 0 and facing +x gives 90, since
    // atan2 takes x first; the factor turns radians into degrees. Near a half turn the result can
    // flip between 180 and -180.
    const Vector3 f = g.transform().Forward();
    return std::atan2(f.x, f.z) * 57.2957795f;
}

// The world comes first among the members because the constructor body creates objects in it. The
// two pointers own nothing and are good only while the rig lives.
struct Rig {
    engine::test::World world;
    engine::GameObject* hero = nullptr;
    TopDownCamera* camera = nullptr;

    Rig() {
        // The template has to be registered before Instantiate can find it by name.
        TopDownCamera::RegisterTemplate();
        hero = &world.Create("Hero");
        engine::GameObject* rig = engine::Templates::Instantiate(kMatchCameraTemplate);
        camera = rig->GetComponent<TopDownCamera>();
    }
    // The eye is the object that carries the camera, the shake and the grading. It is separate
    // from the rig object that follows and turns, so tests must pick the right one of the two.
    engine::GameObject& Eye() const { return *camera->CameraTransform; }
};

TEST(TopDownCamera, FollowsWithAShareOfTheWayEachFrameAndJumpsWhenFramesAreSlow) {
    struct Case {
        const char* name;
        float dt;
        float share;  // of the remaining way, per frame
    };
    // Both rows fit a share of five times the frame time, capped at one: 0.02 gives 0.1, and 0.25
    // would give 1.25, so the camera lands on the hero.
    const Case cases[] = {{"50 frames a second", 0.02f, 0.1f}, {"4 frames a second", 0.25f, 1.f}};
    for (const Case& c : cases) {
        Rig r;
        r.camera->Target = r.hero;
        // The offset is taken on this first frame, so the hero may move only afterwards; an
        // earlier move would become part of the offset.
        r.world.Frame();  // starts at the hero: a zero offset
        r.hero->transform().SetPosition({10.f, 0.f, 0.f});
        r.world.Frame(c.dt);
        EXPECT_NEAR(r.camera->transform().Position().x, 10.f * c.share, 1e-4f) << c.name;
        r.world.Frame(c.dt);
        // What is left shrinks by the same factor each frame. At a share of 0.1, 0.9 * 0.9 = 0.81
        // of the way remains, so x is 1.9; at a share of 1 it stays at 10.
        EXPECT_NEAR(r.camera->transform().Position().x, 10.f * (1.f - (1.f - c.share) * (1.f - c.share)), 1e-4f)
            << c.name;
    }
}

TEST(TopDownCamera, AimsAheadAlongTheHerosFacingAtTheOffsetItStartedWith) {
    Rig r;
    r.camera->transform().SetPosition({1.f, 0.f, -3.f});
    r.camera->Target = r.hero;
    r.camera->SeeForward = 2.f;
    r.world.Frame();
    EXPECT_EQ(r.camera->_offset, Vector3(1.f, 0.f, -3.f));
    r.hero->transform().SetRotation(engine::EulerDegrees({0.f, 90.f, 0.f}));  // facing +x
    // Fifty frames bring the camera to rest within the tolerance. The goal is the hero at the
    // origin, plus the offset (1, 0, -3), plus 2 units along +x, which makes (3, 0, -3). The
    // offset itself does not turn with the hero.
    r.world.Advance(5.f, 0.1f);
    const Vector3 at = r.camera->transform().Position();
    EXPECT_NEAR(at.x, 3.f, 1e-3f);
    EXPECT_NEAR(at.z, -3.f, 1e-3f);
}

TEST(TopDownCamera, TurnsAFixedStepEveryFrameWhateverTheFrameTime) {
    struct Case {
        const char* name;
        int value;
        int button;  // a held mouse button, or -1
        float dt;
        float degreesPerFrame;
    };
    // The same 3 degrees are expected at a sixtieth and at a tenth of a second, so the speed in
    // degrees a second follows the frame rate.
    const Case cases[] = {
        {"the display's turn", 1, -1, 1.f / 60.f, 3.f},
        {"the display's turn back, slow frames", -1, -1, 0.1f, -3.f},
        {"the fifth mouse button", 0, 4, 1.f / 60.f, 3.f},
        {"the fourth mouse button", 0, 3, 0.05f, -3.f},
        {"standing still", 0, -1, 1.f / 60.f, 0.f},
    };
    for (const Case& c : cases) {
        Rig r;
        r.camera->RotateCamera(c.value);
        if (c.button >= 0) engine::Input::SetMouseButton(c.button, true);
        r.world.Frames(10, c.dt);
        // Input is shared by the whole process; without the reset, a held button would go on
        // turning the next row's rig.
        engine::Input::Reset();
        // Ten frames turn 30 degrees at most, far from the half turn where the sign of the yaw
        // could flip.
        const float turned = Yaw(r.camera->gameObject());
        EXPECT_NEAR(turned, 10.f * c.degreesPerFrame, 1e-3f) << c.name;
    }
    Rig r;
    r.camera->RotateCamera(1);
    r.world.Advance(1.f, 1.f / 60.f);
    // Sixty frames of 3 degrees make 180, where rounding decides the sign, hence the absolute
    // value.
    EXPECT_NEAR(std::abs(Yaw(r.camera->gameObject())), 180.f, 0.5f) << "180 degrees a second";
}

TEST(TopDownCamera, TheAerialViewAndBackRestoresTheNormalPoseExactly) {
    Rig r;
    r.camera->transform().SetPosition({4.f, 0.f, 2.f});
    r.camera->transform().RotateAboutUp(33.f);
    // The normal view is set once before the pose is noted, so the comparison does not rest on how
    // the template left the eye. The rig is moved and turned first, so a pose that held only at
    // the origin would fail.
    r.camera->SetCameraView(false);
    const Vector3 normal = r.Eye().transform().Position();
    const engine::Quaternion facing = r.Eye().transform().Rotation();
    r.camera->SetCameraView(true);
    EXPECT_LT(engine::Distance(r.Eye().transform().Position(), r.camera->ArealPosition->transform().Position()), 1e-4f);
    EXPECT_GT(r.Eye().transform().Position().y, normal.y);
    r.camera->SetCameraView(false);
    // Equality has no tolerance here: going up and back must not leave even a rounding error that
    // could add up over many switches.
    EXPECT_EQ(r.Eye().transform().Position(), normal);
    EXPECT_EQ(r.Eye().transform().Rotation(), facing);
}

TEST(TopDownCamera, TheRigIsTheMainCameraAndTheLoserFilterGreysIt) {
    Rig r;
    ASSERT_EQ(engine::gfx::Camera::Main(), r.Eye().GetComponent<engine::gfx::Camera>());
    EXPECT_EQ(CameraShake::Instance(), r.Eye().GetComponent<CameraShake>());
    auto* grading = r.Eye().GetComponent<engine::gfx::ColorGrading>();
    ASSERT_NE(grading, nullptr);
    EXPECT_FALSE(grading->Enabled());
    r.camera->SetLoserFilter();
    EXPECT_TRUE(r.world.LoggedExactly("Set texture"));
    EXPECT_TRUE(grading->Enabled());
    EXPECT_EQ(grading->Grade.Saturation, r.camera->LoseFilter.Saturation);
}

TEST(CameraShake, EndsOnRealTimeAndAShakeWithinAShakeKeepsTheFirstRest) {
    struct Case {
        const char* name;
        float timeScale;
        float second;  // duration of a shake started 0.05 s into the first, or none
        float settled;  // real seconds after the first start by which the camera is at rest
    };
    const Case cases[] = {
        {"a paused game", 0.f, -1.f, 0.2f},
        {"a shake within a shake", 1.f, 0.2f, 0.3f},
        {"a shake of no time", 1.f, -1.f, 0.f},
    };
    for (const Case& c : cases) {
        Rig r;
        engine::GameObject& eye = r.Eye();
        const Vector3 rest = eye.transform().LocalPosition();
        engine::Time::SetTimeScale(c.timeScale);
        const float first = c.settled == 0.f ? 0.f : 0.15f;
        CameraShake::Shake(first, 0.5f);
        if (first == 0.f) {
            EXPECT_EQ(eye.transform().LocalPosition(), rest) << c.name;
            // Leaving here skips the reset of the time scale, which works because this row already
            // runs at 1.
            continue;
        }
        EXPECT_NE(eye.transform().LocalPosition(), rest) << c.name;
        r.world.Advance(0.05f, 0.01f);
        if (c.second > 0.f) {
            CameraShake::Shake(c.second, 0.5f);
            // The second shake starts while the eye is displaced. Had it taken that place as its
            // rest, the last check of the row would fail.
            EXPECT_NE(eye.transform().LocalPosition(), rest) << c.name;
        }
        r.world.Advance(c.settled - 0.05f, 0.01f);
        EXPECT_FALSE(CameraShake::Instance()->Shaking()) << c.name;
        EXPECT_EQ(eye.transform().LocalPosition(), rest) << c.name;
        // The time scale is global, so the paused row must not leave it at 0 for what runs next.
        engine::Time::SetTimeScale(1.f);
    }
}

}  // namespace
