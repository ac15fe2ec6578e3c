// A small arena with three heroes and an ogre, drawn by the real renderer: life bars, floating
// numbers, a burst of sparks, torches, a range circle and a target line. With
// `--screenshot FILE --frames N` it draws N frames, writes the picture and, beside it in
// FILE.regions, the screen boxes of the heroes ("name left top right bottom", pixels from the
// top left), and the box of the interface panel as "Panel ..."; without it, it stays open until the window is closed. `--defeat` shows the look of
// a lost match; `--look-at Knight|Mage|Ranger` puts the camera in front of that hero;
// `--quality 0|1|2` picks the quality level.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/anim/HeroBody.h"
#include "engine/core/Application.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/MainLoop.h"
#include "engine/core/Runtime.h"
#include "engine/gfx/AntiAliasing.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/ColorGrading.h"
#include "engine/gfx/Graphics.h"
#include "engine/gfx/Light.h"
#include "engine/gfx/LineRenderer.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/gfx/Quality.h"
#include "engine/gfx/Screenshot.h"
#include "engine/gfx/WorldBar.h"
#include "engine/gfx/WorldText.h"
#include "engine/gfx/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDraw.h"
#include "engine/ui/Widgets.h"

using namespace engine;
using namespace engine::gfx;

namespace {

constexpr float kPi = 3.14159265f;

// The position is local to the parent; without a parent it is the world position.
GameObject& Make(const std::string& name, const Vector3& at, GameObject* parent = nullptr) {
    GameObject& g = Runtime::Get().CreateObject(name, parent);
    g.transform().SetLocalPosition(at);
    return g;
}

// Each call makes a material of its own. An outline of 0, as used for the meadow and the floor,
// asks for no outline.
MeshRenderer& Solid(const std::string& name, Mesh mesh, const Color& color, const Vector3& at, float outline = 1.5f) {
    return Make(name, at).AddComponent<MeshRenderer>(Share(std::move(mesh)), MakeMaterial(color, outline));
}

// The fighting floor as triangles: rings of flagstones in two tones around a sun mosaic.
Mesh ArenaFloor(float radius, int rings, int sectors) {
    std::vector<Vector3> triangles;
    std::vector<Color> colors;
    const Color sand[] = {palette::Sand, Shade(palette::Sand, -0.08f)};
    const Color rim[] = {Shade(palette::Stone, 0.15f), palette::Stone};
    const Color sun[] = {palette::Amber, palette::Gold};
    for (int r = 0; r < rings; ++r) {
        float r0 = radius * static_cast<float>(r) / static_cast<float>(rings);
        float r1 = radius * static_cast<float>(r + 1) / static_cast<float>(rings);
        // Ring r has sectors * (r + 1) tiles, so the outer edge of a tile keeps the same length:
        // with radius 12, 8 rings and 8 sectors it is 2 * pi * 12 / 64, about 1.18, in every ring.
        int count = sectors * (r + 1);
        for (int s = 0; s < count; ++s) {
            float a0 = 2.f * kPi * static_cast<float>(s) / static_cast<float>(count);
            float a1 = 2.f * kPi * static_cast<float>(s + 1) / static_cast<float>(count);
            Vector3 p00(std::cos(a0) * r0, 0.f, std::sin(a0) * r0), p01(std::cos(a1) * r0, 0.f, std::sin(a1) * r0);
            Vector3 p10(std::cos(a0) * r1, 0.f, std::sin(a0) * r1), p11(std::cos(a1) * r1, 0.f, std::sin(a1) * r1);
            // The innermost ring takes the sun tones, the outermost the rim tones and those
            // between them sand.
            const Color* tones = r == 0 ? sun : r == rings - 1 ? rim : sand;
            // Tones alternate along a ring and shift by one from ring to ring. The pattern closes
            // without two equal neighbours only when the ring has an even number of tiles, so an
            // odd sector count would leave a seam.
            Color c = tones[(r + s) % 2];
            // Both triangles of a tile wind the same way, so they face the same side. In ring 0
            // the inner radius is zero, p00 and p01 coincide and the second triangle has no area.
            // There is one colour per triangle, hence two per tile.
            triangles.insert(triangles.end(), {p00, p11, p10, p00, p01, p11});
            colors.insert(colors.end(), {c, c});
        }
    }
    return shapes::FromTriangles(triangles, colors);
}

void BuildArena() {
    Solid("Meadow", shapes::Plane(160.f, 160.f), palette::Grass, {0.f, -0.32f, 0.f}, 0.f);
    auto& base = Solid("ArenaBase", shapes::Cylinder(12.6f, 0.6f, 48), palette::StoneDark, {0.f, -0.3f, 0.f}, 2.f);
    base.Material().Glossiness = 0.1f;
    // The base, 0.6 high and centred at -0.3, ends at y = 0. The floor lies 0.005 above that,
    // because two surfaces at the same depth would flicker.
    auto& floor = Solid("ArenaFloor", ArenaFloor(12.f, 8, 8), palette::White, {0.f, 0.005f, 0.f}, 0.f);
    floor.Material().Glossiness = 0.05f;
    // A low wall with pillars, banners in the two team colours and torches.
    for (int i = 0; i < 16; ++i) {
        // Sixteen walls stand 22.5 degrees apart, about 4.8 units at radius 12.3. As each is 4.4
        // long, small gaps remain between them, and the pillars below stand in every second gap.
        float a = 2.f * kPi * static_cast<float>(i) / 16.f;
        Vector3 at(std::cos(a) * 12.3f, 0.f, std::sin(a) * 12.3f);
        auto& wall = Solid("Wall", shapes::Box({4.4f, 0.9f, 0.7f}), palette::Stone, at + Vector3(0.f, 0.45f, 0.f), 2.f);
        // Turning by 90 degrees minus the angle points the wall's forward axis outwards from the
        // centre, so its long x side runs along the circle. The banners use the same turn with
        // their own angle.
        wall.transform().SetRotation(RotationAboutUp(90.f - glm::degrees(a)));
        if (i % 2 == 0) {
            // Half a step further round, 11.25 degrees, is the middle between this wall and the
            // next.
            float b = a + kPi / 16.f;
            Vector3 p(std::cos(b) * 12.3f, 0.f, std::sin(b) * 12.3f);
            Solid("Pillar", shapes::Cylinder(0.55f, 3.2f, 16), Shade(palette::Stone, 0.1f), p + Vector3(0.f, 1.6f, 0.f), 2.f);
            Solid("PillarTop", shapes::Box({1.3f, 0.3f, 1.3f}), palette::StoneDark, p + Vector3(0.f, 3.3f, 0.f), 2.f);
            // Only even i get here, so i % 4 alternates the team colours: 0 is crimson, 2 azure, 4
            // crimson. Scaling p by 0.955 puts the banner at radius 11.75, right at the inner face
            // of a pillar of radius 0.55 standing at 12.3.
            auto& banner = Solid("Banner", shapes::Box({0.9f, 1.6f, 0.06f}), i % 4 == 0 ? palette::Crimson : palette::Azure,
                                 p * 0.955f + Vector3(0.f, 2.2f, 0.f), 1.5f);
            banner.transform().SetRotation(RotationAboutUp(90.f - glm::degrees(b)));
            auto& fire = Make("Torch", p + Vector3(0.f, 3.6f, 0.f)).AddComponent<ParticleSystem>();
            fire.Settings = ParticleSettings{};
            fire.Settings.Looping = true;
            fire.Settings.RateOverTime = 40.f;
            fire.Settings.Shape = EmitShape::Cone;
            fire.Settings.ConeAngle = 12.f;
            // Gravity points upwards here, so the flames speed up as they rise; the aura below
            // does the same.
            fire.Settings.Gravity = Vector3(0.f, 2.5f, 0.f);
            fire.Settings.SpeedMin = 0.4f;
            fire.Settings.SpeedMax = 1.2f;
            fire.Settings.SizeMin = 0.35f;
            fire.Settings.SizeMax = 0.6f;
            fire.Settings.LifetimeMin = 0.4f;
            fire.Settings.LifetimeMax = 0.7f;
            fire.Settings.StartColor = Color::Hex(0xFFC23D);
            fire.Settings.EndColor = Color::Hex(0xD6331F, 0.f);
            fire.Play();
        }
    }
    // Trees and rocks around the arena, so its edge does not end in nothing.
    for (int i = 0; i < 22; ++i) {
        float a = 2.f * kPi * (static_cast<float>(i) + 0.37f) / 22.f;
        // (i * 7) % 5 runs through 0, 2, 4, 1, 3, which gives distances of 17, 20.6, 24.2, 18.8
        // and 22.4. The trees look scattered, yet stand in the same places on every run.
        float d = 17.f + static_cast<float>((i * 7) % 5) * 1.8f;
        Vector3 p(std::cos(a) * d, 0.f, std::sin(a) * d);
        Solid("Trunk", shapes::Cylinder(0.25f, 1.4f, 10), palette::Wood, p + Vector3(0.f, 0.4f, 0.f), 1.5f);
        Solid("Crown", shapes::Cone(1.5f, 3.2f, 14), Shade(palette::Grass, -0.25f), p + Vector3(0.f, 2.6f, 0.f), 2.f);
        auto& rock = Solid("Rock", shapes::Sphere(0.7f, 10, 8), palette::StoneDark, p * 0.9f + Vector3(1.2f, 0.f, 0.4f), 1.5f);
        rock.transform().SetLocalScale({1.3f, 0.6f, 1.f});
    }
}

// Root points at an object created through the runtime, so moving a Hero, as the vector in main
// does, does not move or copy the scene object.
struct Hero {
    std::string Name;
    GameObject* Root;
    anim::HeroBody Body;
};

Hero SpawnHero(const std::string& name, const Vector3& at, float facing, const BodyStyle& style, WeaponShape weapon,
               const Color& accent, bool shield = false) {
    GameObject& root = Make(name, at);
    root.transform().SetRotation(RotationAboutUp(facing));
    Hero h{name, &root, anim::BuildHeroBody(root, style)};
    BuildWeapon(*h.Body.Rig->WeaponMount, weapon, accent);
    // The shield goes on the second mount, leaving the first to the weapon, and takes the body's
    // primary colour instead of the accent.
    if (shield) BuildWeapon(*h.Body.Rig->WeaponMount2, WeaponShape::Shield, style.Primary);
    return h;
}

// Bar and label are children of the hero and so follow it. Height is measured from the hero's
// origin, with the name 0.32 above the bar: 2.2 puts it at 2.52. Fill is the filled share, 0.8 for
// four of the five segments.
void LifeBar(GameObject& hero, float height, float fill, const Color& color, const std::string& name) {
    auto& bar = Make("LifeBar", {0.f, height, 0.f}, &hero).AddComponent<WorldBar>();
    bar.Fill = fill;
    bar.FillColor = color;
    bar.Segments = 5;
    auto& label = Make("Name", {0.f, height + 0.32f, 0.f}, &hero).AddComponent<WorldText>();
    label.Text = name;
    label.Size = 0.3f;
    label.MinPixels = 14.f;
}

void FloatingNumber(const std::string& text, const Color& color, const Vector3& at, float size) {
    auto& t = Make("PopUp", at).AddComponent<WorldText>();
    t.Text = text;
    t.TextColor = color;
    t.Size = size;
}

// Returns the system so that the frame hook in main can play it at the moment of the blow.
ParticleSystem& Sparks(const Vector3& at) {
    auto& p = Make("HitSparks", at).AddComponent<ParticleSystem>();
    p.Settings.Bursts = {{0.f, 60}};
    p.Settings.Duration = 1.f;
    p.Settings.SpeedMin = 2.5f;
    p.Settings.SpeedMax = 6.f;
    p.Settings.Drag = 2.5f;
    p.Settings.Gravity = Vector3(0.f, -6.f, 0.f);
    p.Settings.SizeMin = 0.12f;
    p.Settings.SizeMax = 0.28f;
    p.Settings.LifetimeMin = 0.5f;
    p.Settings.LifetimeMax = 1.1f;
    p.Settings.StartColor = Color::Hex(0xFFF2B0);
    p.Settings.EndColor = Color::Hex(0xFF6A1F, 0.f);
    return p;
}

ParticleSystem& Aura(GameObject& parent, const Color& color) {
    auto& p = Make("Aura", {0.f, 0.1f, 0.f}, &parent).AddComponent<ParticleSystem>();
    p.Settings.Looping = true;
    p.Settings.RateOverTime = 45.f;
    p.Settings.Shape = EmitShape::Ring;
    p.Settings.ShapeRadius = 0.8f;
    p.Settings.Gravity = Vector3(0.f, 2.2f, 0.f);
    p.Settings.SpeedMin = 0.05f;
    p.Settings.SpeedMax = 0.3f;
    p.Settings.SizeMin = 0.15f;
    p.Settings.SizeMax = 0.3f;
    p.Settings.LifetimeMin = 0.8f;
    p.Settings.LifetimeMax = 1.3f;
    p.Settings.StartColor = color;
    // The end colour is the start colour with zero alpha, so the particles fade out without
    // changing hue.
    p.Settings.EndColor = color.WithAlpha(0.f);
    return p;
}

void Circle(GameObject& parent, float radius, const Color& color, float width) {
    auto& line = Make("RangeCircle", {0.f, 0.03f, 0.f}, &parent).AddComponent<LineRenderer>();
    line.UseWorldSpace = false;
    // Sixty segments need 61 points: the last, at a full turn, falls on the first and closes the
    // circle. The points are in the parent's space, so the circle moves with the hero.
    line.SetPositionCount(61);
    for (int i = 0; i <= 60; ++i) {
        float a = 2.f * kPi * static_cast<float>(i) / 60.f;
        line.SetPosition(i, Vector3(std::sin(a) * radius, 0.f, std::cos(a) * radius));
    }
    line.StartColor = line.EndColor = color;
    line.StartWidth = line.EndWidth = width;
}

// Starts inside out, with left beyond right and top beyond bottom, so the first point taken in
// sets all four sides. Without any point it stays inverted.
struct Box2 {
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
};

// The screen box of a hero: its feet, head and shoulders seen by the camera.
Box2 ScreenBox(const Camera& camera, const Hero& h) {
    Box2 b;
    const float height = camera.ScreenSize().y;
    const Vector3 base = h.Root->transform().Position();
    // The offsets are along the world axes and are not turned with the hero, so the box depends on
    // where it stands but not on its facing.
    for (Vector3 offset : {Vector3(-0.35f, 0.f, 0.f), Vector3(0.35f, 0.f, 0.f), Vector3(-0.35f, 1.7f, 0.f),
                           Vector3(0.35f, 1.7f, 0.f), Vector3(0.f, 0.9f, -0.3f), Vector3(0.f, 0.9f, 0.3f)}) {
        Vector3 s = camera.WorldToScreenPoint(base + offset);
        b.left = std::min(b.left, s.x);
        b.right = std::max(b.right, s.x);
        // Screen points count y from the bottom and the picture from the top: on a screen 720
        // high, y = 700 becomes 20. The highest point therefore gives the smallest value.
        b.top = std::min(b.top, height - s.y);
        b.bottom = std::max(b.bottom, height - s.y);
    }
    return b;
}

// The match display's bar of hero actions, drawn by the interface toolkit.
ui::Image& ActionPanel() {
    GameObject& canvas = ui::CreateCanvas("Canvas", {1280.f, 720.f});
    ui::Image& panel = ui::CreatePanel(canvas, "ActionBar");
    // Anchored at the middle of the bottom edge; with the pivot moved to the panel's own bottom
    // edge on the next line, the 16 is the space left below it.
    ui::RectOf(panel.gameObject()).Place({0.5f, 0.f}, {560.f, 96.f}, {0.f, 16.f});
    ui::RectOf(panel.gameObject()).Pivot = {0.5f, 0.f};
    const char* labels[] = {"Attack", "Skill 1", "Skill 2", "Potion"};
    for (int i = 0; i < 4; ++i) {
        ui::Button& b = ui::CreateButton(panel.gameObject(), labels[i], labels[i]);
        // The step of 132 is the button width of 124 plus a gap of 8.
        ui::RectOf(b.gameObject()).Place({0.f, 0.5f}, {124.f, 64.f}, {16.f + 132.f * i, 0.f});
        if (auto* label = b.gameObject().GetComponentInChildren<ui::Text>()) label->FontSize = 24.f;
    }
    return panel;
}

}  // namespace

// Returns 0 on success, 1 when the picture could not be captured and 2 when no window opened. The
// window comes before the scene, and the scene before the close-up and the hook, which need the
// heroes.
int main(int argc, char** argv) {
    std::string screenshot;
    int frames = 60;
    bool defeat = false;
    std::string closeup;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option that takes a value counts only if an argument follows it, and ++i consumes
        // that argument. Otherwise it is ignored, like an unknown option. For the numbers, atoi
        // turns text that is not a number into 0.
        if (a == "--screenshot" && i + 1 < argc) screenshot = argv[++i];
        else if (a == "--frames" && i + 1 < argc) frames = std::atoi(argv[++i]);
        else if (a == "--defeat") defeat = true;
        else if (a == "--look-at" && i + 1 < argc) closeup = argv[++i];
        else if (a == "--quality" && i + 1 < argc) Quality::SetLevel(std::atoi(argv[++i]));
    }

    GraphicsSettings settings;
    settings.Title = "Arena";
    if (!Graphics::Start(settings)) {
        std::fprintf(stderr, "no window could be opened\n");
        return 2;
    }

    BuildArena();
    // Kept until the end, where the panel's rectangle is written to the regions file.
    ui::Image& panel = ActionPanel();
    Renderer::AddImGuiPass([] { ui::DrawAllCanvases(); });
    auto& sun = Make("Sun", {0.f, 10.f, 0.f}).AddComponent<DirectionalLight>();
    sun.transform().SetRotation(EulerDegrees({52.f, -35.f, 0.f}));

    GameObject& eye = Make("Main Camera", Vector3(0.f, 7.4f, -7.6f));
    eye.SetTag("MainCamera");
    auto& camera = eye.AddComponent<Camera>();
    camera.FieldOfView = 40.f;
    eye.transform().LookAt(Vector3(0.f, 0.9f, 1.4f));
    eye.AddComponent<AntiAliasing>();
    eye.AddComponent<ColorGrading>().SetLookup(ColorGrade::Defeat());
    // The defeat look is always loaded, and this switch alone decides whether it shows.
    eye.GetComponent<ColorGrading>()->SetEnabled(defeat);

    BodyStyle knight;
    knight.Primary = palette::Crimson;
    knight.Head = HeadGear::Helmet;
    knight.ShoulderPads = true;
    knight.Cape = true;
    knight.Bulk = 1.1f;
    BodyStyle mage;
    mage.Primary = palette::Violet;
    mage.Secondary = palette::Teal;
    mage.Head = HeadGear::Hat;
    mage.Hair = Color::Hex(0xE8E0D0);
    BodyStyle ranger;
    ranger.Primary = palette::Emerald;
    ranger.Secondary = palette::Amber;
    ranger.Head = HeadGear::Hood;
    ranger.Skin = palette::SkinDark;
    BodyStyle ogre;
    ogre.Primary = Color::Hex(0x5E4B3C);
    ogre.Secondary = palette::Steel;
    ogre.Skin = Color::Hex(0x7FA35B);
    ogre.Hair = Color::Hex(0x3A2C22);
    ogre.Head = HeadGear::Horns;
    ogre.Height = 2.5f;
    ogre.Bulk = 1.35f;
    ogre.ShoulderPads = true;

    std::vector<Hero> heroes;
    // Facing 30 degrees points along (0.5, 0, 0.87), which is the direction from the knight to the
    // ogre, 1.5 across and 2.6 ahead. The ogre's 210 degrees is the opposite, so the two face each
    // other.
    heroes.push_back(SpawnHero("Knight", {-0.4f, 0.f, 1.1f}, 30.f, knight, WeaponShape::Sword, palette::Gold, true));
    heroes.push_back(SpawnHero("Mage", {-2.9f, 0.f, -0.4f}, 150.f, mage, WeaponShape::Staff, palette::Teal));
    heroes.push_back(SpawnHero("Ranger", {2.7f, 0.f, -0.3f}, -150.f, ranger, WeaponShape::Bow, palette::Amber));
    // Kept out of the list, so the ogre gets no line in the regions file and cannot be chosen with
    // --look-at.
    Hero brute = SpawnHero("Ogre", {1.1f, 0.f, 3.7f}, 210.f, ogre, WeaponShape::Hammer, palette::Crimson);

    LifeBar(*heroes[0].Root, 2.2f, 0.8f, palette::LifeAlly, "Knight");
    LifeBar(*heroes[1].Root, 2.35f, 0.55f, palette::LifeAlly, "Mage");
    LifeBar(*heroes[2].Root, 2.2f, 0.2f, palette::LifeAlly, "Ranger");
    LifeBar(*brute.Root, 3.1f, 0.4f, palette::LifeEnemy, "Ogre");
    Circle(*heroes[0].Root, 1.1f, palette::Gold, 0.07f);
    Circle(*heroes[1].Root, 4.f, palette::White.WithAlpha(0.5f), 0.05f);
    Aura(*heroes[1].Root, Color::Hex(0x7FE8FF));

    // The object stays at the origin, so its local points and world points are the same. The ends
    // are taken once, from where the two stand now, and raised by 0.05 to clear the floor.
    auto& target = Make("TargetLine", {0.f, 0.f, 0.f}).AddComponent<LineRenderer>();
    target.SetPositions({heroes[0].Root->transform().Position() + Vector3(0.f, 0.05f, 0.f),
                         brute.Root->transform().Position() + Vector3(0.f, 0.05f, 0.f)});
    target.StartColor = palette::Damage.WithAlpha(0.2f);
    target.EndColor = palette::Damage;
    target.StartWidth = 0.04f;
    target.EndWidth = 0.12f;

    FloatingNumber("125", palette::Damage, brute.Root->transform().Position() + Vector3(-1.6f, 2.6f, 0.f), 0.6f);
    FloatingNumber("Critical +87", palette::Critical, brute.Root->transform().Position() + Vector3(1.9f, 3.3f, 0.f), 0.5f);
    FloatingNumber("+40", palette::Heal, heroes[2].Root->transform().Position() + Vector3(0.9f, 2.9f, 0.f), 0.55f);
    ParticleSystem& sparks = Sparks(brute.Root->transform().Position() + Vector3(-0.3f, 1.4f, -0.6f));

    // What each hero is doing when the picture is taken.
    heroes[1].Body.Animator->SetTrigger(Format("Skill_{0}", 0));
    heroes[1].Body.Animator->SetBool(Format("Skill_{0}_bool", 0), true);
    heroes[2].Body.Animator->SetFloat("LifePer", 0.5f);
    int frame = 0;
    // The hook refers to local variables of main, which is sound because the frames run inside
    // main, before those go out of scope. The count goes up first, so the first frame is number 1.
    Runtime::Get().AddHook(FramePhase::FrameStart, [&] {
        ++frame;
        // The knight swings so that the blow lands a little before the picture.
        if (frame == std::max(1, frames - 15)) heroes[0].Body.Animator->SetTrigger("Attack");
        // With the default of 60 frames the swing starts at frame 45, and the sparks and the
        // flinch come at 52. The lower limit of 1 keeps short runs working: with 5 frames both
        // fall on frame 1, where a negative number would never be reached.
        if (frame == std::max(1, frames - 8)) {
            sparks.Play();
            brute.Body.Motion->Flinch(0.3f);
        }
    });

    // Replaces the camera's place set above: 2.6 in front of the hero along its facing and 1.6 up,
    // looking back at a height of 1. A name that matches no hero leaves the view as it was.
    if (!closeup.empty()) {
        for (const Hero& h : heroes)
            if (h.Name == closeup) {
                Vector3 at = h.Root->transform().Position();
                Vector3 f = h.Root->transform().Forward();
                eye.transform().SetPosition(at + f * 2.6f + Vector3(0.f, 1.6f, 0.f));
                eye.transform().LookAt(at + Vector3(0.f, 1.f, 0.f));
            }
    }
    // Without a picture to take, the frame count only sets the time of the blow.
    if (screenshot.empty()) {
        MainLoop::Run();
        Graphics::Shutdown();
        return 0;
    }
    // The boxes are measured after the last frame and before the shutdown, while camera and panel
    // still exist, so they fit what was drawn. They are written even if the capture fails; only
    // the exit code tells.
    bool ok = RunFramesAndCapture(frames, screenshot);
    std::ofstream regions(screenshot + ".regions");
    for (const Hero& h : heroes) {
        Box2 b = ScreenBox(camera, h);
        regions << h.Name << ' ' << b.left << ' ' << b.top << ' ' << b.right << ' ' << b.bottom << '\n';
    }
    // The interface measures from the bottom left; the picture from the top left.
    ui::Rect r = ui::RectOf(panel.gameObject()).ScreenRect();
    float height = Input::ScreenSize().y;
    // Flipping swaps the roles of the edges, so Max().y gives the top: on a screen 720 high, a
    // panel from 16 to 112 is written with top 608 and bottom 704.
    regions << "Panel " << r.Min().x << ' ' << height - r.Max().y << ' ' << r.Max().x << ' ' << height - r.Min().y << '\n';
    Graphics::Shutdown();
    return ok ? 0 : 1;
}
