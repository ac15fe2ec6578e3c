/*
 * Registers builders for three demo scenes and assembles each one's objects when the scene manager
 * runs its builder. The hero and model scenes share a lit ground stage and a key caption, while
 * the weapon scene sets up its own camera and a canvas with a card grid. Each builder creates its
 * objects in code, then hands the setup's tables or the built models to components that do the
 * showing.
 */
#include "game/tools/showcase/ShowcaseScenes.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Color.h"
#include "engine/gfx/Light.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/Mesh.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/bodies/BodyCatalogue.h"
#include "game/tools/showcase/Showcase.h"
#include "game/frontend/StylePack.h"
#include "game/heroes/TavernScreen.h"

namespace gfx = engine::gfx;
namespace ui = engine::ui;

namespace {

constexpr float kModelSpacing = 0.45f;

// The position is local, so it is relative to `parent` when one is given.
engine::GameObject& Make(const std::string& name, const engine::Vector3& at, engine::GameObject* parent = nullptr) {
    engine::GameObject& g = engine::Runtime::Get().CreateObject(name, parent);
    g.transform().SetLocalPosition(at);
    return g;
}

void Stage(const engine::Vector3& eye, const engine::Vector3& target, float groundRadius = 3.f) {
    // Lowered by half its 0.1 thickness, which puts the top at height zero for a cylinder centred
    // on its origin.
    auto& ground = Make("Ground", {0.f, -0.05f, 0.f});
    ground.AddComponent<gfx::MeshRenderer>(gfx::Share(gfx::shapes::Cylinder(groundRadius, 0.1f, 48)),
                                           gfx::MakeMaterial(engine::palette::StoneDark, 2.f));
    auto& sun = Make("Sun", {0.f, 10.f, 0.f}).AddComponent<gfx::DirectionalLight>();
    sun.transform().SetRotation(engine::EulerDegrees({50.f, -30.f, 0.f}));
    auto& camera = Make("Main Camera", eye);
    camera.SetTag("MainCamera");
    camera.AddComponent<gfx::Camera>().FieldOfView = 40.f;
    camera.transform().LookAt(target);
}

void Caption(const std::string& text) {
    engine::GameObject& canvas = ui::CreateCanvas("Canvas", {1280.f, 720.f});
    ui::Text& label = ui::CreateLabel(canvas, "Keys", text, 26.f);
    ui::RectOf(label.gameObject()).Place({0.5f, 0.f}, {1200.f, 40.f}, {0.f, 30.f});
}

void BuildHeroes(const ShowcaseSetup& setup) {
    Stage({0.f, 1.6f, -4.2f}, {0.f, 1.f, 0.f});
    Caption("A: next hero");
    auto& place = Make("HeroPosition", {0.f, 0.f, 0.f});
    place.transform().SetRotation(engine::RotationAboutUp(200.f));
    auto& carousel = Make("PresentHeroes", {0.f, 0.f, 0.f}).AddComponent<PresentHeroes>();
    carousel.HeroDb = setup.Heroes;
    carousel.HeroPosition = &place;
    carousel.HeroIndexes = setup.HeroIndexes;
    // An empty list is filled with every table index, so a table of three heroes gives 0, 1, 2.
    // Without a table it stays empty.
    if (carousel.HeroIndexes.empty() && setup.Heroes)
        for (std::size_t i = 0; i < setup.Heroes->Heroes.size(); ++i) carousel.HeroIndexes.push_back(static_cast<int>(i));
}

void BuildWeapons(const ShowcaseSetup& setup) {
    StylePack::EnsureLoaded();
    TavernScreen::RegisterCardTemplates();
    auto& eye = Make("Main Camera", {0.f, 0.f, -10.f});
    eye.SetTag("MainCamera");
    eye.AddComponent<gfx::Camera>();
    engine::GameObject& canvas = ui::CreateCanvas("Canvas", {1920.f, 1080.f});
    engine::GameObject& content = ui::CreateUiObject(canvas, "Content");
    ui::RectOf(content).Stretch(40.f, 40.f, 40.f, 40.f);
    auto& grid = content.AddComponent<ui::LayoutGroup>();
    grid.Kind = ui::LayoutKind::Grid;
    // At the canvas's 1920 width the 40 unit margins leave 1840, room for nine cells (9 * 180 + 8
    // * 16 = 1748); a tenth would need 1944.
    grid.CellSize = {180.f, 180.f};
    grid.GridSpacing = {16.f, 16.f};
    auto& show = Make("ShowWeaponsAndItems", {0.f, 0.f, 0.f}).AddComponent<ShowWeaponsAndItems>();
    show.Content = &content;
    show.WeaponDb = setup.Weapons;
}

void BuildModels(const ShowcaseSetup& setup) {
    Stage({0.f, 1.4f, -6.f}, {0.f, 0.6f, 0.f}, 6.f);
    Caption("S: lay out in a row   N: next   B: back");
    auto& row = Make("Models", {0.f, 0.f, 0.f});
    auto& layout = row.AddComponent<SetPositions>();
    auto& pick = row.AddComponent<ActiveOnList>();
    layout.SpaceX = kModelSpacing;
    // Without a table the scene still has its stage, caption and both components, with their lists
    // empty.
    if (!setup.Weapons) return;
    RegisterWeaponTemplates(*setup.Weapons);
    // Centres the row on x = 0: five weapons start at -0.5 * 0.45 * 4 = -0.9 and end at 0.9.
    const float start = -0.5f * kModelSpacing * static_cast<float>(setup.Weapons->Weapons.size() - 1);
    for (std::size_t i = 0; i < setup.Weapons->Weapons.size(); ++i) {
        auto& mount = Make("Weapon" + std::to_string(i), {start + kModelSpacing * static_cast<float>(i), 0.1f, 0.f});
        BuildWeaponModel(mount, setup.Weapons->Weapons[i], false);
        // Both components receive the same mounts in table order, so position i in either list is
        // weapon i.
        layout.Objects.push_back(&mount);
        pick.Items.push_back(&mount);
    }
}

}  // namespace

void RegisterShowcaseScenes(const ShowcaseSetup& setup) {
    // Each builder captures `setup` by value because it runs after this function's argument may be
    // gone. The index list is copied, but the tables are only pointed to.
    engine::SceneManager::Register(kShowcaseHeroesScene, [setup](engine::Scene&) { BuildHeroes(setup); });
    engine::SceneManager::Register(kShowcaseWeaponsScene, [setup](engine::Scene&) { BuildWeapons(setup); });
    engine::SceneManager::Register(kShowcaseModelsScene, [setup](engine::Scene&) { BuildModels(setup); });
}
