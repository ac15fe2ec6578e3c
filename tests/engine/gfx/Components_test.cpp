// The renderer's components as the game uses them in any process: materials tinted per
// renderer, particles played, stopped and burst, lines in local and world space, interface
// passes, quality levels and pictures written to disk.

#include <gtest/gtest.h>
#include <SDL.h>
#include <imgui.h>
#include <stb_image.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/TestWorld.h"
#include "engine/gfx/Fonts.h"
#include "engine/gfx/Graphics.h"
#include "engine/gfx/LineRenderer.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/gfx/Quality.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/Screenshot.h"

namespace engine::gfx {
namespace {

TEST(GfxMeshRenderer, OwnMaterialTintsOneRendererAndResetReturnsToTheShared) {
    test::World w;
    auto shared = MakeMaterial(palette::Azure, 2.f);
    auto mesh = Share(shapes::Sphere(0.5f));
    auto& a = w.Create("A").AddComponent<MeshRenderer>(mesh, shared);
    auto& b = w.Create("B").AddComponent<MeshRenderer>(mesh, shared);

    // The first Material() call gives this renderer its own copy of the shared material. The
    // second call returns that same copy, so the black set here survives the outline change.
    a.Material().BaseColor = palette::Black;
    a.Material().OutlineWidth = 4.f;
    EXPECT_EQ(a.ActiveMaterial().BaseColor, palette::Black);
    EXPECT_EQ(b.ActiveMaterial().BaseColor, palette::Azure) << "the other renderer keeps the shared colour";
    EXPECT_EQ(shared->BaseColor, palette::Azure);
    EXPECT_EQ(a.ActiveMaterial().Glossiness, shared->Glossiness) << "the copy starts from the shared material";

    // Dropping the copy brings back the shared outline of 2, not the 4 set above.
    a.ResetMaterial();
    EXPECT_FALSE(a.HasOwnMaterial());
    EXPECT_EQ(a.ActiveMaterial().OutlineWidth, 2.f);

    a.Material().BaseColor = palette::Gold;
    a.SetSharedMaterial(MakeMaterial(palette::Emerald));
    EXPECT_FALSE(a.HasOwnMaterial()) << "a new shared material replaces the own copy";
    EXPECT_EQ(a.ActiveMaterial().BaseColor, palette::Emerald);
}

TEST(GfxMeshRenderer, OnlyLiveRenderersAreDrawn) {
    test::World w;
    auto& r = w.Create("Hero").AddComponent<MeshRenderer>(Share(shapes::Box({1, 1, 1})), MakeMaterial(palette::White));
    // Looks the renderer up by address in the registry, reading the list anew on each call because
    // activation and enabling change it.
    auto drawn = [&] {
        const auto& items = Registry<MeshRenderer>::Items();
        return std::find(items.begin(), items.end(), &r) != items.end();
    };
    EXPECT_TRUE(drawn());
    r.gameObject().SetActive(false);
    EXPECT_FALSE(drawn()) << "a hidden body";
    r.gameObject().SetActive(true);
    r.SetEnabled(false);
    EXPECT_FALSE(drawn());
    r.SetEnabled(true);
    // The renderer goes with its object, so from here on r must not be used; the check asks for an
    // empty list instead.
    Runtime::Get().DestroyImmediate(&r.gameObject());
    EXPECT_TRUE(Registry<MeshRenderer>::Items().empty());
}

class GfxParticles : public ::testing::Test {
protected:
    ParticleSystem& Make(ParticleSettings s) {
        auto& p = w.Create("Effect").AddComponent<ParticleSystem>();
        p.Settings = std::move(s);
        return p;
    }
    // One burst at time zero. Equal minimum and maximum lifetimes make all particles of the burst
    // die together, so the tests can expect exact counts.
    static ParticleSettings Burst(int count, float lifetime = 0.5f) {
        ParticleSettings s;
        s.Bursts = {{0.f, count}};
        s.Duration = 1.f;
        s.LifetimeMin = s.LifetimeMax = lifetime;
        return s;
    }
    test::World w;
};

TEST_F(GfxParticles, APlayedBurstLivesItsLifetimeAndTheSystemEndsAfterItsDuration) {
    ParticleSystem& p = Make(Burst(25, 0.5f));
    EXPECT_FALSE(p.IsPlaying());
    p.Play();
    w.Frame();
    EXPECT_TRUE(p.IsPlaying());
    EXPECT_EQ(p.ParticleCount(), 25);
    // The particles live 0.5 s but the cycle lasts 1 s, so the system is still playing with no
    // particles left. The next 0.6 s take it past the end of the cycle.
    w.Advance(0.5f);
    EXPECT_EQ(p.ParticleCount(), 0);
    EXPECT_TRUE(p.IsPlaying()) << "the cycle lasts a second";
    w.Advance(0.6f);
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_FALSE(p.IsAlive());
}

TEST_F(GfxParticles, StopEndsEmissionButLetsParticlesFinishUnlessCleared) {
    ParticleSettings s = Burst(10, 1.f);
    s.RateOverTime = 60.f;
    s.Looping = true;
    ParticleSystem& p = Make(s);
    p.Play();
    w.Advance(0.5f);
    // The burst gives 10 and 60 per second over 0.5 s gives 30. None has died yet, since each
    // lives 1 s; the tolerance of one allows for rounding at frame borders.
    EXPECT_NEAR(p.ParticleCount(), 10 + 30, 1);
    p.Stop();
    EXPECT_FALSE(p.IsPlaying());
    int left = p.ParticleCount();
    w.Frame();
    EXPECT_LE(p.ParticleCount(), left) << "nothing new after Stop";
    EXPECT_GT(p.ParticleCount(), 0);
    EXPECT_TRUE(p.IsAlive());
    // This form removes the live particles at once, where the plain Stop above left them to
    // finish.
    p.Stop(true, true);
    EXPECT_EQ(p.ParticleCount(), 0);
}

TEST_F(GfxParticles, LoopingSystemsBurstEveryCycle) {
    ParticleSettings s = Burst(5, 0.1f);
    s.Looping = true;
    s.Duration = 0.5f;
    s.Bursts.push_back({0.25f, 3});
    ParticleSystem& p = Make(s);
    p.Play();
    // Emission is measured by adding up the rises in the particle count. That works because
    // particles live 0.1 s and bursts are 0.25 s apart, so one burst is gone before the next; with
    // longer lives, deaths and births could fall in the same frame and hide each other.
    int emitted = 0, last = 0;
    for (int i = 0; i < 50; ++i) {  // both bursts of two cycles
        w.Frame();
        if (p.ParticleCount() > last) emitted += p.ParticleCount() - last;
        last = p.ParticleCount();
    }
    EXPECT_EQ(emitted, 2 * (5 + 3));
    EXPECT_TRUE(p.IsPlaying());
}

TEST_F(GfxParticles, EmitIsCappedAndPlayReachesChildSystems) {
    ParticleSettings s;
    s.MaxParticles = 7;
    ParticleSystem& parent = Make(s);
    auto& child = w.Create("Sparks", &parent.gameObject()).AddComponent<ParticleSystem>();
    child.Settings = Burst(4);
    // Emit works without Play, and the cap of 7 cuts the request for 20.
    parent.Emit(20);
    EXPECT_EQ(parent.ParticleCount(), 7);
    parent.Play();
    w.Frame();
    EXPECT_TRUE(child.IsPlaying());
    EXPECT_EQ(child.ParticleCount(), 4);
    parent.Stop();
    EXPECT_FALSE(child.IsPlaying());
}

TEST_F(GfxParticles, AFinishedOneShotCanRemoveItsObject) {
    ParticleSettings s = Burst(3, 0.2f);
    s.Duration = 0.1f;
    s.WhenFinished = StopAction::Destroy;
    ParticleSystem& p = Make(s);
    // The Ptr turns false once the object is destroyed, so it can still be asked when the
    // reference p no longer may be used.
    Ptr<GameObject> object(&p.gameObject());
    p.Play();
    // At 0.15 s the duration of 0.1 s is over but the particles, living 0.2 s, are not. Removal
    // waits for both, which holds by 0.35 s.
    w.Advance(0.15f);
    EXPECT_TRUE(object) << "particles are still alive";
    w.Advance(0.2f);
    EXPECT_FALSE(object);
}

TEST_F(GfxParticles, WorldSpaceParticlesStayBehindAMovingEmitter) {
    ParticleSettings s = Burst(1, 2.f);
    // Without speed, spawn radius or gravity a particle stays where it was born, so a change in
    // its stored position could only come from the emitter's movement.
    s.SpeedMin = s.SpeedMax = 0.f;
    s.ShapeRadius = 0.f;
    s.Gravity = Vector3(0.f);
    // Make takes the settings by value, so changing s afterwards affects only the second system.
    ParticleSystem& world = Make(s);
    s.WorldSpace = false;
    ParticleSystem& local = Make(s);
    world.Play();
    local.Play();
    w.Frame();
    world.transform().SetPosition({5.f, 0.f, 0.f});
    w.Frame();
    EXPECT_NEAR(world.Particles()[0].Position.x, 0.f, 1e-5f);
    EXPECT_NEAR(local.Particles()[0].Position.x, 0.f, 1e-5f) << "local particles move with their object";
}

TEST(GfxLineRenderer, LocalPointsFollowTheObjectAndBadIndicesChangeNothing) {
    test::World w;
    GameObject& g = w.Create("RangeCircle");
    g.transform().SetPosition({2.f, 0.f, 1.f});
    // A quarter turn takes local (0, 0, 1) to (1, 0, 0); adding the object's position (2, 0, 1)
    // gives the expected (3, 0, 1).
    g.transform().SetRotation(RotationAboutUp(90.f));
    auto& line = g.AddComponent<LineRenderer>();
    line.UseWorldSpace = false;
    line.SetPositionCount(2);
    line.SetPosition(0, {0.f, 0.f, 0.f});
    line.SetPosition(1, {0.f, 0.f, 1.f});
    std::vector<Vector3> world = line.WorldPositions();
    EXPECT_NEAR(world[1].x, 3.f, 1e-5f) << "forward turned a quarter to the right";
    EXPECT_NEAR(world[1].z, 1.f, 1e-5f);

    // With two points the valid indices are 0 and 1. Writing outside them is logged and leaves the
    // count alone, and reading outside them gives a zero vector.
    line.SetPosition(2, {9.f, 9.f, 9.f});
    EXPECT_TRUE(w.Logged("position index 2"));
    EXPECT_EQ(line.PositionCount(), 2);
    EXPECT_EQ(line.GetPosition(5), Vector3(0.f));

    // In world space the stored points come back as they are, without the object's position or
    // rotation.
    line.UseWorldSpace = true;
    EXPECT_EQ(line.WorldPositions()[1], Vector3(0.f, 0.f, 1.f));
    line.StartColor = palette::White;
    line.EndColor = palette::Black;
    EXPECT_NEAR(line.ColorAt(0.5f).r, 0.5f, 1e-6f);
}

TEST(GfxQuality, LevelsAreClampedAndNamed) {
    // The level is shared by the whole process, so it is saved here and put back at the end for
    // the tests that follow.
    int before = Quality::Level();
    EXPECT_EQ(Quality::Names(), (std::vector<std::string>{"Low", "Medium", "High"}));
    Quality::SetLevel(0);
    EXPECT_EQ(Quality::Current().ShadowMapSize, 0);
    Quality::SetLevel(9);
    EXPECT_EQ(Quality::Level(), 2);
    Quality::SetLevel(-3);
    EXPECT_EQ(Quality::Level(), 0);
    Quality::SetLevel(before);
}

TEST(GfxGraphics, AServerProcessNeverOpensAWindow) {
    // Batch mode is shared by the whole process too and has to be switched off again at the end.
    Application::SetBatchMode(true);
    EXPECT_FALSE(Graphics::Start({}));
    EXPECT_FALSE(Graphics::IsStarted());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_TRUE(ReadLastFrame().Rgba.empty());
    Application::SetBatchMode(false);
}

TEST(GfxImGuiPasses, RunInOrderAndMayBeAddedOrRemovedWhileRunning) {
    test::World w;
    std::vector<std::string> ran;
    // Lower numbers run first. The pass list outlives this test, while the lambdas refer to its
    // local variables, so the passes still registered are removed at the end.
    Renderer::PassId late = Renderer::AddImGuiPass([&] { ran.push_back("debug"); }, 10);
    Renderer::PassId ui = 0, extra = 0;
    // The pass reads its own id through the reference to ui, which is assigned only when
    // AddImGuiPass returns; the pass does not run before that. The check on extra keeps it from
    // adding a second one.
    ui = Renderer::AddImGuiPass([&] {
        ran.push_back("ui");
        if (!extra) extra = Renderer::AddImGuiPass([&] { ran.push_back("extra"); }, -5);
        Renderer::RemoveImGuiPass(ui);
    });
    // At 5 this pass runs before the debug pass at 10, which shows that an exception is logged and
    // does not stop the passes after it.
    Renderer::PassId failing = Renderer::AddImGuiPass([] { throw std::runtime_error("broken canvas"); }, 5);

    Renderer::RunImGuiPasses();
    EXPECT_EQ(ran, (std::vector<std::string>{"ui", "debug"}));
    EXPECT_TRUE(w.Logged("broken canvas"));
    ran.clear();
    Renderer::RunImGuiPasses();
    EXPECT_EQ(ran, (std::vector<std::string>{"extra", "debug"})) << "removed passes go, added ones start a frame later";
    for (auto id : {late, extra, failing}) Renderer::RemoveImGuiPass(id);
    EXPECT_EQ(Renderer::ImGuiPassCount(), 0u);
}

TEST(GfxFonts, TextCanBeMeasuredWithoutAWindow) {
    ASSERT_TRUE(Fonts::Ensure()) << "DejaVu Sans comes with fonts-dejavu-core";
    ImFont* bold = Fonts::Get(FontStyle::Bold, 30.f);
    ASSERT_NE(bold, nullptr);
    // A huge maximum width and a wrap width of zero keep the text on one line, so x is its full
    // length.
    ImVec2 narrow = bold->CalcTextSizeA(30.f, 1e9f, 0.f, "1");
    ImVec2 wide = bold->CalcTextSizeA(30.f, 1e9f, 0.f, "Critical +87");
    EXPECT_GT(narrow.x, 0.f);
    EXPECT_GT(wide.x, narrow.x * 5.f);
    EXPECT_NE(Fonts::Get(FontStyle::Regular, 30.f), bold);
}

TEST(GfxScreenshot, WritesAReadablePngAndRefusesBadPictures) {
    test::World w;
    auto dir = std::filesystem::temp_directory_path() / "cv_gfx_png_test";
    std::filesystem::create_directories(dir);
    // Two RGBA pixels, red then blue. Index 6 checked below is the blue byte of the second pixel:
    // 4 bytes for the first, then offset 2.
    Image image{2, 1, {255, 0, 0, 255, 0, 0, 255, 255}};
    std::string path = (dir / "sharedImg.png").string();
    ASSERT_TRUE(WritePng(path, image));
    int width = 0, height = 0, channels = 0;
    // Asking for 4 channels makes the loader return RGBA whatever the file holds, so the byte
    // indices below stay valid.
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 1);
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[6], 255);
    stbi_image_free(pixels);
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));

    // A picture of 2 by 2 needs 16 bytes and gets 3.
    EXPECT_FALSE(WritePng(path, Image{2, 2, {1, 2, 3}})) << "the pixels do not fill the picture";
    EXPECT_FALSE(WritePng((dir / "missing" / "a.png").string(), image));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    EXPECT_FALSE(CaptureScreenshot(path)) << "no window has drawn anything";
    EXPECT_TRUE(w.Logged("nothing has been drawn"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine::gfx
