// The marks on the ground: the range circle, the warning rings of skills and revives, the
// target line, and the small behaviours of effect templates.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/core/TestWorld.h"
#include "engine/core/Time.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/LineRenderer.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/physics/PrimitiveColliders.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ProgressBar.h"
#include "game/battle/DrawCircle.h"
#include "game/battle/Player.h"
#include "game/battle/ShotLooks.h"
#include "game/battle/SimpleFillWarning.h"
#include "game/battle/Stats.h"
#include "game/battle/VisualHelpers.h"

namespace {

using engine::Vector3;

// The tolerance is absolute, which suits the small coordinates used in these tests.
bool Near(const Vector3& a, const Vector3& b) { return engine::Distance(a, b) < 1e-4f; }

// Checks the geometry on all three axes first, then that redrawing is driven by a change of shape
// and not by the passing of frames.
TEST(DrawCircle, DrawsItsPointsAroundItsAxisAndOnlyWhenItsShapeChanged) {
    struct Case {
        const char* name;
        DrawCircle::Axis axis;
        float radius, offset;
        Vector3 first, quarter;  // point 0 and the point a quarter of the way round
    };
    // The offset moves the circle along its own axis, and the two points fix the direction of
    // drawing: for Y it runs from +x towards +z, for Z from +y towards +x, and for X from +y
    // towards +z. Swapping sine and cosine would fail the first point.
    const Case cases[] = {
        {"Y", DrawCircle::Axis::Y, 2.f, 0.1f, {2.f, 0.1f, 0.f}, {0.f, 0.1f, 2.f}},
        {"Z", DrawCircle::Axis::Z, 2.f, 0.3f, {0.f, 2.f, 0.3f}, {2.f, 0.f, 0.3f}},
        {"X", DrawCircle::Axis::X, 1.f, 0.f, {0.f, 1.f, 0.f}, {0.f, 0.f, 1.f}},
    };
    for (const Case& c : cases) {
        engine::test::World w;
        auto& circle = w.Create("Range").AddComponent<DrawCircle>();
        circle._axis = c.axis;
        circle.SetRadius(c.radius);
        circle._offset = c.offset;
        w.Frame();
        const engine::gfx::LineRenderer& line = *circle.Line();
        // The default of 60 segments needs 61 points, because the first position is repeated to
        // close the ring. A quarter of the way round is therefore point 15.
        ASSERT_EQ(line.PositionCount(), 61) << c.name;
        // Positions are in the object's local space, which lets the circle follow its hero without
        // being redrawn.
        EXPECT_FALSE(line.UseWorldSpace);
        EXPECT_TRUE(Near(line.GetPosition(0), c.first)) << c.name;
        EXPECT_TRUE(Near(line.GetPosition(15), c.quarter)) << c.name;
        // Looser than Near, to leave room for rounding after a full turn.
        EXPECT_LT(engine::Distance(line.GetPosition(60), c.first), 1e-3f) << c.name << ": the last point closes it";
        const int drawn = circle.Drawings();
        w.Frames(5);
        EXPECT_EQ(circle.Drawings(), drawn) << "nothing changed, nothing redrawn";
        // The field is written directly, with no setter to announce it, so the component has to
        // notice the difference by itself on the next frame. One change costs exactly one drawing.
        circle._segments = 30;
        w.Frame();
        EXPECT_EQ(line.PositionCount(), 31);
        EXPECT_EQ(circle.Drawings(), drawn + 1);
    }
}

// Walks the circle through no range, a real range, death and revival. Hiding is automatic, but
// coming back takes an explicit call.
TEST(DrawCircle, HidesWhileItsHeroIsDeadOrWithoutARangeUntilShownAgain) {
    engine::test::World w;
    engine::GameObject& hero = w.Create("Hero");
    auto& stats = hero.AddComponent<Stats>();
    auto& player = hero.AddComponent<Player>();
    auto& circle = w.Create("Range", &hero).AddComponent<DrawCircle>();
    // The circle learns whether its hero is dead through this player, not through its parent
    // object.
    circle.Player = &player;
    circle.SetRadius(100.f);
    w.Frame();
    EXPECT_FALSE(circle.Shown()) << "radius 100 is no range";
    circle.SetRadius(5.f);
    // The circle was hidden by the frame above, so the test asks for it to be shown as well as
    // giving it a real radius.
    circle.ActiveLineRender(true);
    w.Frame();
    EXPECT_TRUE(circle.Shown());
    EXPECT_EQ(circle.Line()->PositionCount(), 61);
    stats.IsDead = true;
    w.Frame();
    EXPECT_FALSE(circle.Shown());
    // Clearing IsDead alone does not bring the circle back; several frames pass to show that no
    // later update does it either.
    stats.IsDead = false;
    w.Frames(3);
    EXPECT_FALSE(circle.Shown()) << "stays hidden until shown again";

    // A value outside the three axes drawn above. Draw has to report it by number, and it is
    // called directly here because the circle is hidden.
    circle._axis = static_cast<DrawCircle::Axis>(3);
    circle.Draw();
    EXPECT_TRUE(w.Logged("DrawCircle: axis 3"));
}

// A caster and an anticipation ring of the game's templates started on it.
struct Warning {
    // The world comes first because caster and ring point at objects inside it.
    engine::test::World w;
    Stats* caster = nullptr;
    FillWarning* ring = nullptr;
    int landed = 0;

    explicit Warning(float time) {
        battle::RegisterAnticipationMarks();
        // The lambda keeps this, so a Warning must not be moved or copied. Each new Warning
        // registers the name again with its own counter, which is why landed starts from zero in
        // every case.
        engine::Templates::Register("mark/landed", [this](engine::GameObject&) { ++landed; });
        engine::GameObject& g = w.Create("Caster");
        caster = &g.AddComponent<Stats>();
        Player& p = g.AddComponent<Player>();
        ring = engine::Templates::Instantiate("mark/circle-medium")->GetComponent<FillWarning>();
        ring->StartFillByTime(time, p);
    }
    // Searches the world instead of looking at ring, because ring may no longer be used once its
    // object is destroyed.
    bool Gone() { return engine::FindObjectsOfType<FillWarning>().empty(); }
};

// The first block follows an undisturbed ring to its end; the loop then interrupts a new ring in
// each of four ways and expects neither a ring nor an effect.
TEST(FillWarning, FillsOverItsTimeAndGoesAfterItsEffectOrAtOnceWhenItsCasterCannotCast) {
    {
        Warning s(1.5f);
        // Half of the 1.5 s, so the bar should read 0.5. The tolerance allows for a frame of 0.05
        // s either way.
        s.w.Advance(0.75f, 0.05f);
        EXPECT_NEAR(s.ring->ProgressBar->Value(), 0.5f, 0.05f) << "the bar grows as the time runs out";
        // Brings the total to 1.6 s: past the fill time, but still within the short stay of the
        // full ring.
        s.w.Advance(0.85f, 0.05f);
        EXPECT_EQ(s.landed, 1);
        EXPECT_TRUE(s.ring->Filled);
        EXPECT_EQ(s.ring->ProgressBar->Value(), 1.f);
        EXPECT_FALSE(s.Gone());
        // At 1.75 s the stay is over. The effect count is checked again to show that it landed
        // once and not on each frame of the stay.
        s.w.Advance(0.15f, 0.05f);
        EXPECT_TRUE(s.Gone()) << "0.1 s after it landed";
        EXPECT_EQ(s.landed, 1);
    }
    enum class Caster { Stunned, Feared, Dead, Destroyed };
    for (Caster c : {Caster::Stunned, Caster::Feared, Caster::Dead, Caster::Destroyed}) {
        Warning s(1.5f);
        // Less than half full, so a ring that goes now was cut short and did not simply finish.
        s.w.Advance(0.7f, 0.05f);
        switch (c) {
            case Caster::Stunned: s.caster->Stunned = true; break;
            case Caster::Feared: s.caster->Feared = true; break;
            case Caster::Dead: s.caster->IsDead = true; break;
            // The hard case: the ring still refers to a caster whose object is gone and must end
            // instead of reading it. The caster pointer is not used after this.
            case Caster::Destroyed: engine::Runtime::Get().Destroy(&s.caster->gameObject()); break;
        }
        s.w.Frames(2);
        EXPECT_TRUE(s.Gone()) << static_cast<int>(c);
        // Runs well past the original 1.5 s, so that an effect which was only delayed would be
        // caught.
        s.w.Advance(2.f);
        EXPECT_EQ(s.landed, 0) << "no completion effect";
    }
}

// Covers a caller that repeats StartFillByTime every frame: repeated calls must not restart a
// countdown in progress, yet a call after it has ended must begin a new one.
TEST(SimpleFillWarning, TheReviveRingCountsFromItsFirstStartThenPlaysHidesAndCanStartAgain) {
    engine::test::World w;
    engine::GameObject& hero = w.Create("Hero");
    SimpleFillWarning& ring = battle::AddReviveRing(hero);
    auto& burst = w.Create("Burst").AddComponent<engine::gfx::ParticleSystem>();
    // A looping burst goes on playing once started, so IsPlaying can be read after the frame that
    // set it off.
    burst.Settings.Looping = true;
    ring.FillEffect = &burst;
    EXPECT_FALSE(ring.gameObject().ActiveSelf());
    // Its caller starts it every frame while the hero waits.
    for (int frame = 0; frame < 300; ++frame) {
        // 300 frames of 0.02 s make 6 s. If each call restarted the countdown, the bar would stay
        // near zero.
        ring.StartFillByTime(6.f);
        w.Frame(0.02f);
    }
    EXPECT_NEAR(ring.ProgressBar->Value(), 1.f, 0.01f);
    EXPECT_TRUE(ring.gameObject().ActiveSelf());
    // The bar is practically full but the end has not been handled yet, so the ring is still
    // active and the burst silent.
    EXPECT_FALSE(burst.IsPlaying());
    int extra = 0;
    // The summed frame times may fall a little short of 6 s, so a couple more frames are allowed.
    // The limit of five keeps the loop finite if the burst fails to start.
    for (; !burst.IsPlaying() && extra < 5; ++extra) {
        ring.StartFillByTime(6.f);
        w.Frame(0.02f);
    }
    EXPECT_LE(extra, 2) << "6 s after the first start";
    EXPECT_FALSE(ring.gameObject().ActiveSelf());
    // Cleared at the end; the next call can then start a new countdown instead of being taken for
    // a repeat.
    EXPECT_FALSE(ring.ProgressStart);
    ring.StartFillByTime(6.f);
    EXPECT_TRUE(ring.gameObject().ActiveSelf()) << "a new countdown";
    w.Frame(0.02f);
    // One frame of 0.02 s out of 6 s is about 0.003, so a bar left full from the last round would
    // fail here.
    EXPECT_LT(ring.ProgressBar->Value(), 0.05f);
}

// One world serves all the helpers in turn, so every later check searches by component type or
// object name to pick out its own objects.
TEST(VisualHelpers, SmallBehavioursOfEffectTemplates) {
    engine::test::World w;
    // A forced height: x kept, the height forced, depth to 0.
    engine::GameObject& forced = w.Create("Forced");
    forced.transform().SetPosition({3.f, 1.f, 4.f});
    auto& force = w.Create("Force").AddComponent<ForceTransformValue>();
    force.TransformToForce = &forced;
    force.ForceYValue = true;
    force.YValue = 0.5f;
    w.Frame();
    EXPECT_TRUE(Near(forced.transform().Position(), {3.f, 0.5f, 0.f}));

    // A drifting object keeps the movement it drew at its start; without one it only turns.
    engine::GameObject& drift = w.Create("Drift");
    auto& move = drift.AddComponent<AutoMoveAndRotateRandom>();
    // Three candidates, of which one is drawn. The test measures the first step and so need not
    // know which it was.
    move.moveUnitsPerSecond = {{{1.f, 0.f, 0.f}}, {{0.f, 1.f, 0.f}}, {{0.f, 0.f, 1.f}}};
    w.Frame(0.1f);
    const Vector3 first = drift.transform().Position();
    w.Advance(1.f, 0.1f);
    const Vector3 later = drift.transform().Position();
    // One frame of 0.1 s and then ten more make eleven equal steps. A direction drawn anew each
    // frame would not add up to eleven times the first.
    EXPECT_NEAR(engine::Distance(later, first * 11.f), 0.f, 1e-3f) << "one direction its whole life";
    engine::GameObject& still = w.Create("Still");
    auto& spin = still.AddComponent<AutoMoveAndRotateRandom>();
    spin.rotateDegreesPerSecond = {{0.f, 90.f, 0.f}};
    w.Advance(1.f, 0.1f);
    EXPECT_TRUE(Near(still.transform().Position(), {0.f, 0.f, 0.f}));
    // At 90 degrees a second, one second turns forward from z onto the x axis; the absolute value
    // accepts either direction of turning.
    EXPECT_NEAR(std::abs(still.transform().Forward().x), 1.f, 1e-3f);
    // Logged once although ten frames passed, and for Still alone, since Drift had movements to
    // choose from.
    EXPECT_EQ(w.Log().Count("AutoMoveAndRotateRandom: no movement to choose from; Still only turns"), 1);

    // A trail leaves its parent, follows half the way a frame, lingers and goes once.
    engine::GameObject& shot = w.Create("Shot");
    engine::GameObject& trailObject = w.Create("Trail", &shot);
    auto& trail = trailObject.AddComponent<TrailsFollows>();
    trail.Target = &shot;
    trail.TimeToDestroy = 0.5f;
    w.Frame();
    EXPECT_EQ(trailObject.Parent(), nullptr);
    shot.transform().SetPosition({2.f, 0.f, 0.f});
    w.Frame();
    // The trail stood at 0 and the shot is at 2, so half the gap in one frame gives 1.
    EXPECT_NEAR(trailObject.transform().Position().x, 1.f, 1e-4f);
    engine::Runtime::Get().Destroy(&shot);
    // 0.4 s is short of the 0.5 s set above, and the next 0.2 s goes past it. The time runs from
    // the loss of the target, not from the trail's creation.
    w.Advance(0.4f);
    EXPECT_EQ(engine::FindObjectsOfType<TrailsFollows>().size(), 1u);
    w.Advance(0.2f);
    EXPECT_TRUE(engine::FindObjectsOfType<TrailsFollows>().empty());

    // Sparks leave their parent and die after their time; a child of a gone parent goes too.
    engine::GameObject& hero = w.Create("Hero");
    w.Create("Sparks", &hero).AddComponent<UnparentAndDestroy>();
    w.Create("Orphan", &hero).AddComponent<UnparetChild>();
    w.Frame();
    // Leaving the parent matters here: the sparks live on their own time, while the orphan stays
    // until its parent is destroyed.
    EXPECT_EQ(engine::FindObjectsOfType<UnparentAndDestroy>()[0]->gameObject().Parent(), nullptr);
    w.Advance(1.05f);
    EXPECT_TRUE(engine::FindObjectsOfType<UnparentAndDestroy>().empty());
    // After the same time the orphan is still there, which shows that it has no lifetime of its
    // own while the hero exists.
    EXPECT_EQ(engine::FindObjectsOfType<UnparetChild>().size(), 1u);
    engine::Runtime::Get().Destroy(&hero);
    w.Advance(0.1f);
    EXPECT_TRUE(engine::FindObjectsOfType<UnparetChild>().empty());
}

// Starts without a camera to show that the canvas copes, then adds one and expects it to be found
// later without being assigned.
TEST(VisualHelpers, AWorldCanvasFacesTheMainCameraAndIsSeenThroughIt) {
    engine::test::World w;
    engine::GameObject& bars = w.Create("Bars");
    auto& canvas = bars.AddComponent<engine::ui::Canvas>();
    canvas.Mode = engine::ui::RenderMode::WorldSpace;
    bars.AddComponent<FaceCamera>();
    w.Frame();
    EXPECT_EQ(canvas.WorldCamera.get(), nullptr) << "no camera in the scene yet";

    engine::GameObject& eye = w.Create("Main Camera");
    eye.SetTag("MainCamera");
    auto& camera = eye.AddComponent<engine::gfx::Camera>();
    // Turned about two axes, so a canvas left at its default rotation could not pass by chance.
    eye.transform().SetRotation(engine::EulerDegrees({50.f, 30.f, 0.f}));
    w.Frame();  // finds the camera
    w.Frame();  // turns to it
    EXPECT_EQ(canvas.WorldCamera.get(), &camera);
    // Compares forward directions: the canvas stands parallel to the camera's view and is not
    // aimed at the camera's position.
    EXPECT_TRUE(Near(bars.transform().Forward(), eye.transform().Forward()));
}

// Follows one shot from launch through flight to its end, checking the separate parts that
// AddShotLook gives it.
TEST(ShotLook, AShotGlowsTrailsAndCastsAShadowOnTheGroundAndItsTrailEndsInSparks) {
    engine::test::World w;
    RegisterShotLookTemplates();
    engine::GameObject& ground = w.Create("Ground");
    // The box is 1 high and is centred at -0.5 below, so its top lies at y = 0, where the shadow
    // is expected.
    ground.AddComponent<engine::BoxCollider>().SetSize({20.f, 1.f, 20.f});
    ground.transform().SetPosition({0.f, -0.5f, 0.f});
    engine::GameObject& shot = w.Create("Arrow");
    shot.transform().SetPosition({0.f, 1.5f, 0.f});
    AddShotLook(shot, engine::palette::Azure, 0.2f);
    w.Frame();
    w.Frame();
    ASSERT_NE(shot.FindChild("Core"), nullptr);
    EXPECT_NE(shot.FindChild("Core")->GetComponent<engine::gfx::MeshRenderer>(), nullptr);
    // The pointers found here are used until the shot is destroyed; after that the test searches
    // again, because the trail goes too.
    const auto trails = engine::FindObjectsOfType<TrailsFollows>();
    ASSERT_EQ(trails.size(), 1u);
    EXPECT_EQ(trails[0]->gameObject().Parent(), nullptr) << "the trail leaves the shot";
    EXPECT_TRUE(trails[0]->gameObject().GetComponent<engine::gfx::ParticleSystem>()->IsPlaying());

    // The shot flies on; its shadow stays on the ground under it, its trail half a step behind.
    shot.transform().SetPosition({4.f, 1.5f, 0.f});
    // The trail halves its distance each frame: after ten frames 4 units shrink to 4 / 1024, about
    // 0.004, inside the 0.01 allowed below.
    for (int i = 0; i < 10; ++i) w.Frame();
    engine::GameObject* shadow = shot.FindChild("Shadow");
    ASSERT_NE(shadow, nullptr);
    EXPECT_NEAR(shadow->transform().Position().x, 4.f, 0.01f);
    // The shadow is still a child of a shot flying at 1.5, so its height has to be worked out from
    // the ground and not inherited.
    EXPECT_NEAR(shadow->transform().Position().y, 0.f, 0.01f) << "on the ground";
    EXPECT_NEAR(trails[0]->transform().Position().x, 4.f, 0.01f);

    // Once the shot is gone, the trail bursts into sparks where it was and both are soon gone.
    engine::Runtime::Get().Destroy(&shot);
    w.Frame();
    w.Frame();
    EXPECT_EQ(engine::FindObjectsOfType<UnparentAndDestroy>().size(), 1u) << "the sparks";
    // Long enough for both the trail's stay and the life of the sparks to run out.
    w.Advance(1.2f);
    EXPECT_TRUE(engine::FindObjectsOfType<TrailsFollows>().empty());
    EXPECT_TRUE(engine::FindObjectsOfType<UnparentAndDestroy>().empty());
}

}  // namespace
