/*
 * Builds the training ground in code: first the 3D stage with camera, field and scarecrow, then a
 * canvas with the hero panel, skill tree, training controls and pop-ups. Build creates the objects
 * and then stores their addresses in SelectHeroTrainingScene, ManageTraining and
 * SkillTreeController, which hold the behaviour and refer to one another, so the wiring comes
 * after the creation. Button clicks go straight to methods of those components. The local helpers
 * only lay out pieces, apart from two small components that animate the skill-points text and the
 * scarecrow from animator state. SceneName gives the name under which the main menu button loads
 * the scene, taken from a setting or its default.
 */
#include "game/heroes/TrainingGroundScreen.h"

#include <cmath>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Light.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/Mesh.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/io/Settings.h"
#include "engine/physics/PrimitiveColliders.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"
#include "game/data/records/TranslatedText.h"
#include "game/data/tables/GameData.h"
#include "game/data/tables/Hero.h"
#include "game/frontend/FrontendScenes.h"
#include "game/frontend/MenuKit.h"
#include "game/frontend/SceneSwitching.h"
#include "game/frontend/Sounds.h"
#include "game/frontend/StylePack.h"
#include "game/heroes/HeroPanels.h"
#include "game/heroes/ManageTraining.h"
#include "game/heroes/SkillTree.h"
#include "game/heroes/SkillTreeRules.h"
#include "game/heroes/Tavern.h"
#include "game/heroes/TavernKit.h"
#include "game/heroes/TavernScreen.h"
#include "game/heroes/TrainingGround.h"
#include "game/heroes/TrainingRules.h"

namespace ui = engine::ui;
namespace gfx = engine::gfx;

namespace TrainingGroundScreen {
namespace {

using TavernKit::ClosablePopup;
using TavernKit::Label;
using TavernKit::OnClick;
using TavernKit::Picture;

// The key joins two places: RegisterEffects stores the template under it and AttackEffect hands it
// to the projectile as its hit effect. They must keep using the same string.
constexpr const char* kHitEffect = "TrainingHitEffect";
// Side of a tree node and the gap between nodes. Neighbours are 76 apart, and eight in a line take
// 8 * 70 + 7 * 6 = 602, the grid side that BuildTree computes from the same constants.
constexpr float kNode = 70.f, kNodeGap = 6.f;

// The skill-points indicator wobbles while the hero has points to spend.
class ShakeWhileSet : public engine::Component {
public:
    // Read only for its Shake flag; the movement itself is computed in Update, not by an animation
    // state.
    engine::Ptr<engine::anim::Animator> Animator;
    engine::Ptr<engine::GameObject> Shaken;
    // Writes the resting x plus an offset on each frame, so the wobble cannot drift and the text
    // returns to its place as soon as the flag clears.
    void Update() override {
        auto* a = Animator.get();
        auto* g = Shaken.get();
        if (!a || !g) return;
        // The clock also runs while the flag is off, so a wobble may begin in the middle of the
        // cycle when points arrive.
        t_ += engine::Time::DeltaTime();
        const bool on = a->GetBool(SelectHeroTrainingScene::Shake);
        // The comparison yields 1 or 0 and cuts the sine into bursts: half a second of shaking in
        // each 1.6 seconds, at most 4 units to either side. At t_ = 0.1 the offset is 4 *
        // sin(1.8), about 3.9; at t_ = 1.0 it is 0.
        ui::RectOf(*g).AnchoredPosition.x = base_ + (on ? 4.f * std::sin(t_ * 18.f) * (std::fmod(t_, 1.6f) < 0.5f) : 0.f);
    }
    // The resting x is read once, so the text must have its final layout by then. A later change
    // of its anchored x would be overwritten by the next Update.
    void Start() override {
        if (auto* g = Shaken.get()) base_ = ui::RectOf(*g).AnchoredPosition.x;
    }

private:
    // Seconds counted since the component began updating, and the resting x that the offset is
    // added to.
    float t_ = 0.f, base_ = 0.f;
};

// The scarecrow leans back while its "Hit" state plays.
class ScareCrowLean : public engine::Component {
public:
    engine::Ptr<engine::anim::Animator> Animator;
    // The part that tilts. It is a child of the object with the collider, so the trigger volume
    // stays upright while the drawn parts lean.
    engine::Ptr<engine::GameObject> Body;
    void Update() override {
        auto* a = Animator.get();
        auto* b = Body.get();
        if (!a || !b) return;
        // The state name must match the one BuildScareCrow adds to the controller. The target is
        // 14 degrees during the hit and upright otherwise.
        const float target = a->IsInState("Hit") ? 14.f : 0.f;
        // Covers a share of the remaining angle each frame, which eases both the lean and the
        // return. At 60 frames a second the share is about 0.23, so the first frame reaches about
        // 3.3 degrees. The limit of 1 keeps a frame longer than 1/14 second from overshooting the
        // target.
        lean_ += (target - lean_) * std::min(1.f, engine::Time::DeltaTime() * 14.f);
        b->transform().SetLocalRotation(engine::EulerDegrees({0.f, 0.f, lean_}));
    }

private:
    // The current angle in degrees, kept between frames so that a new hit continues from wherever
    // the body is.
    float lean_ = 0.f;
};

// Makes one drawn part without a collider. The position is set after parenting and is local, so
// the part follows its parent's movement and tilt.
engine::GameObject& Shape(engine::GameObject& parent, const char* name, gfx::Mesh mesh, engine::Color color,
                          engine::Vector3 at) {
    engine::GameObject& g = engine::Runtime::Get().CreateObject(name);
    g.SetParent(&parent, false);
    g.transform().SetLocalPosition(at);
    g.AddComponent<gfx::MeshRenderer>(gfx::Share(std::move(mesh)), gfx::MakeMaterial(color, 2.f));
    return g;
}

// Makes a bare object without a parent at a world position, turned by yaw degrees about the
// vertical. It serves both for pure markers and as the root of the scarecrow.
engine::GameObject& Place(const char* name, engine::Vector3 at, float yaw) {
    engine::GameObject& g = engine::Runtime::Get().CreateObject(name);
    g.transform().SetPosition(at);
    g.transform().SetRotation(engine::RotationAboutUp(yaw));
    return g;
}

void RegisterEffects() {
    // The template registry is not tied to one scene, so building the scene again finds the key
    // present and leaves the first registration in place.
    if (engine::Templates::Has(kHitEffect)) return;
    engine::Templates::Register(kHitEffect, [](engine::GameObject& root) {
        root.AddComponent<gfx::MeshRenderer>(gfx::Share(gfx::shapes::Sphere(0.16f, 12, 8)),
                                             gfx::MakeMaterial(engine::palette::Amber, 0.f));
        // The effect schedules its own removal after 0.35 seconds, so the projectile that leaves
        // it behind need not keep track of it.
        engine::Runtime::Get().Destroy(&root, 0.35f);
    });
}

// The attack effect of an avatar: a projectile for ranged classes, a slash before it for melee.
void AttackEffect(const Hero& hero, engine::GameObject& avatar) {
    const auto spot = TrainingRules::SpotFor(hero.HeroInitialStats.HeroType);
    // A hero type for which SpotFor gives no value falls through to the melee branch and gets a
    // slash.
    const bool ranged = spot && *spot == TrainingRules::ScareCrowSpot::Range;
    engine::GameObject& launch = engine::Runtime::Get().CreateObject("AttackLaunch");
    launch.SetParent(&avatar, false);
    // The point is a child of the avatar, so it turns and moves with it: about chest height, and
    // further forward for a slash than for a projectile, which covers the rest of the way by
    // flying.
    launch.transform().SetLocalPosition({0.f, 1.05f, ranged ? 0.45f : 0.8f});
    // Unlike the launch point, the effect gets no parent here, so an avatar that moves or turns
    // does not drag a flying projectile along.
    engine::GameObject& effect = engine::Runtime::Get().CreateObject(ranged ? "Projectile" : "Slash");
    effect.SetTag("Attack");
    if (ranged) {
        effect.AddComponent<gfx::MeshRenderer>(gfx::Share(gfx::shapes::Sphere(0.12f, 12, 8)),
                                               gfx::MakeMaterial(engine::palette::Sky, 0.f));
        auto& body = effect.AddComponent<engine::Rigidbody>();
        // Without gravity the shot keeps its launch height instead of dropping before it reaches
        // the scarecrow.
        body.SetUseGravity(false);
        auto& volume = effect.AddComponent<engine::SphereCollider>();
        volume.SetRadius(0.12f);
        // As a trigger the volume reports the overlap, which AvatarRangeAttack waits for, and does
        // not push what it touches.
        volume.SetTrigger(true);
        auto& shot = effect.AddComponent<AvatarRangeAttack>();
        shot.ProjectileRigidBody = &body;
        shot.ExplosionEffectPrefab = kHitEffect;
    } else {
        effect.AddComponent<gfx::MeshRenderer>(gfx::Share(gfx::shapes::Box({0.9f, 0.08f, 0.35f})),
                                               gfx::MakeMaterial(engine::palette::White, 0.f));
        auto& volume = effect.AddComponent<engine::BoxCollider>();
        // The volume is taller and deeper than the thin box that is drawn. Centred on the launch
        // point of an avatar at TrainingPosition it spans x 12.8 to 13.4, while the scarecrow's
        // volume on the melee spot begins at 13.0, so the two overlap. Moving either place or
        // shrinking the box can lose the hit.
        volume.SetSize({0.9f, 0.6f, 0.6f});
        volume.SetTrigger(true);
    }
    // The effect waits hidden until an attack shows it. For a projectile, being shown is also what
    // pushes it forward, so it must not be left active here.
    effect.SetActive(false);
    // The result is used without a check: the avatar must already carry its SimpleHeroAction when
    // it is dressed.
    auto* action = avatar.GetComponent<SimpleHeroAction>();
    action->AttackLaunchTransform = &launch;
    action->AttackPrefab = &effect;
}

// The root holds the trigger volume, the animator and the reaction; the child Body holds the
// visible parts. ScareCrowReactions and ScareCrowLean share one animator: the first reacts to the
// touch, the second turns the resulting state into a tilt.
engine::GameObject& BuildScareCrow() {
    engine::GameObject& root = Place("ScareCrow", {13.3f, 0.f, 0.f}, -90.f);
    engine::GameObject& body = engine::Runtime::Get().CreateObject("Body");
    body.SetParent(&root, false);
    // The cylinder is centred on its position, so a height of 1.9 at y 0.95 puts its foot on the
    // ground. The capsule below follows the same rule with 1.8 and 0.9.
    Shape(body, "Post", gfx::shapes::Cylinder(0.07f, 1.9f, 12), engine::palette::Wood, {0.f, 0.95f, 0.f});
    Shape(body, "Straw", gfx::shapes::Cylinder(0.26f, 0.75f, 16), engine::palette::Sand, {0.f, 1.15f, 0.f});
    Shape(body, "Arms", gfx::shapes::Box({1.1f, 0.1f, 0.1f}), engine::palette::Wood, {0.f, 1.4f, 0.f});
    Shape(body, "Head", gfx::shapes::Sphere(0.2f, 16, 10), engine::palette::Leather, {0.f, 1.78f, 0.f});
    auto& volume = root.AddComponent<engine::CapsuleCollider>();
    volume.SetRadius(0.3f);
    volume.SetHeight(1.8f);
    volume.SetCenter({0.f, 0.9f, 0.f});
    volume.SetTrigger(true);
    auto controller = std::make_shared<engine::anim::AnimatorController>();
    // The name comes from the constant in ScareCrowReactions, so the parameter and the component
    // that uses it cannot drift apart.
    controller->AddParameter(ScareCrowReactions::TakeDamage, engine::anim::ParameterType::Trigger);
    controller->AddState("Idle", 1.f, true);
    controller->AddState("Hit", 0.3f);
    // The transition starts from any state, so the flinch does not depend on the scarecrow having
    // settled back into Idle.
    controller->AddAnyStateTransition("Hit").If(ScareCrowReactions::TakeDamage);
    // The hit state has no way out except this one, taken once its 0.3 seconds have played.
    // Without it the body would stay tilted after the first blow.
    controller->AddTransition("Hit", "Idle").AfterExitTime(1.f);
    auto& animator = root.AddComponent<engine::anim::Animator>();
    animator.SetController(controller);
    root.AddComponent<ScareCrowReactions>().ScareCrowAnimator = &animator;
    auto& lean = root.AddComponent<ScareCrowLean>();
    lean.Animator = &animator;
    lean.Body = &body;
    return root;
}

// Carries the stage objects from BuildStage to Build, which passes them on to
// SelectHeroTrainingScene. The pointers do not own anything; the runtime created the objects.
struct Stage {
    TrainingCamera* Camera = nullptr;
    engine::GameObject *Normal = nullptr, *Training = nullptr, *ScareCrow = nullptr, *Melee = nullptr, *Range = nullptr;
};

// Lays out two places along x: the display spot at 0 and the training field around 13. The camera
// looks along z, so going from one to the other is a sideways move.
Stage BuildStage() {
    auto& rt = engine::Runtime::Get();
    Stage s;
    engine::GameObject& camera = rt.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<gfx::Camera>().FieldOfView = 34.f;
    camera.transform().SetPosition({0.f, 1.6f, -7.f});
    camera.transform().LookAt({0.f, 1.f, 0.f});
    engine::GameObject& sun = rt.CreateObject("Sun");
    sun.AddComponent<gfx::DirectionalLight>();
    sun.transform().SetRotation(engine::EulerDegrees({50.f, -30.f, 0.f}));
    engine::GameObject& ground = rt.CreateObject("Ground");
    // The slab is 22 wide around x 6.5, from -4.5 to 17.5, and so lies under both places. With a
    // thickness of 0.1 its top is exactly at height 0, where the position markers stand.
    ground.transform().SetPosition({6.5f, -0.05f, 1.f});
    ground.AddComponent<gfx::MeshRenderer>(gfx::Share(gfx::shapes::Box({22.f, 0.1f, 8.f})),
                                           gfx::MakeMaterial(engine::palette::Grass, 2.f));
    engine::GameObject& field = rt.CreateObject("TrainingField");
    // The top of the disc ends up at 0.01, just above the grass, so the two surfaces do not
    // flicker through each other. The dais uses the same trick and tops out at 0.02.
    field.transform().SetPosition({12.8f, -0.04f, 0.f});
    field.AddComponent<gfx::MeshRenderer>(gfx::Share(gfx::shapes::Cylinder(2.2f, 0.1f, 40)),
                                          gfx::MakeMaterial(engine::palette::Sand, 2.f));
    engine::GameObject& dais = rt.CreateObject("Dais");
    dais.transform().SetPosition({0.f, -0.03f, 0.f});
    dais.AddComponent<gfx::MeshRenderer>(gfx::Share(gfx::shapes::Cylinder(1.1f, 0.1f, 40)),
                                         gfx::MakeMaterial(engine::palette::StoneDark, 2.f));
    // Half a turn makes the displayed hero face the camera, which stands at negative z.
    s.Normal = &Place("NormalPosition", {0.f, 0.f, 0.f}, 180.f);
    // A quarter turn points the hero along x towards the scarecrow, which is turned the opposite
    // way to face it.
    s.Training = &Place("TrainingPosition", {12.3f, 0.f, 0.f}, 90.f);
    s.Melee = &Place("ScareCrowMeleePosition", {13.3f, 0.f, 0.f}, -90.f);
    // The ranged spot is 1.8 from the hero and the melee spot 1.0, which leaves a projectile some
    // visible flight before it touches the volume.
    s.Range = &Place("ScareCrowRangePosition", {14.1f, 0.f, 0.f}, -90.f);
    // The scarecrow is built on the melee coordinates, which is where it stands until
    // SetScareCrowPosition is used.
    s.ScareCrow = &BuildScareCrow();
    // The camera's aim on the field lies between the hero at 12.3 and the scarecrow at 13.3 or
    // 14.1, so both stay in view.
    engine::GameObject& focus = Place("TrainingFieldPosition", {13.f, 0.f, 0.f}, 0.f);
    // The follower lives on its own object and reaches the real camera through CameraTransform. It
    // starts with the display spot as its target.
    auto& follow = rt.CreateObject("TrainingCamera").AddComponent<TrainingCamera>();
    follow.Target = s.Normal;
    follow.TrainingFieldPosition = &focus;
    follow.CameraTransform = &camera;
    s.Camera = &follow;
    return s;
}

// Changes only the size of a standard button. Callers that need a position call Place afterwards,
// and since Place takes a size too they repeat the same one.
ui::Button& Wide(engine::GameObject& parent, std::string name, const char* key, engine::Vector2 size, int sound = 0) {
    ui::Button& b = MenuKit::Button(parent, std::move(name), key, sound);
    ui::RectOf(b.gameObject()).SizeDelta = size;
    return b;
}

void Hide(const engine::Ptr<engine::GameObject>& g) {
    if (auto* o = g.get()) o->SetActive(false);
}

// A label beside a small currency picture: "[icon] value".
ui::Text& Cost(engine::GameObject& parent, const char* name, const char* sprite, engine::Vector2 anchor,
               engine::Vector2 offset, float width = 240.f) {
    engine::GameObject& row = ui::CreateUiObject(parent, name);
    ui::RectOf(row).Place(anchor, {width, 60.f}, offset);
    ui::Image& icon = Picture(row, "Icon", sprite);
    ui::RectOf(icon.gameObject()).Place({0.f, 0.5f}, {52.f, 52.f}, {20.f, 0.f});
    ui::Text& value = Label(row, "Value", "0", "Number", ui::TextAnchor::MiddleLeft);
    // The icon ends at 20 + 52 = 72, so a left inset of 84 leaves a gap of 12 before the number.
    // Callers keep the returned text to fill in the amount.
    ui::RectOf(value.gameObject()).Stretch(84.f, 0.f, 0.f, 0.f);
    return value;
}

// A confirmation pop-up with its Confirm and Cancel buttons; Cancel hides it.
ui::Button& Confirmation(engine::GameObject& popup, const char* confirmKey) {
    // The pop-up must have a child named Panel, as those from MenuKit::Popup do; the lookup is
    // used without a check.
    engine::GameObject& panel = *popup.FindChild("Panel");
    ui::Button& yes = MenuKit::SmallButton(panel, "ConfirmButton", confirmKey);
    ui::RectOf(yes.gameObject()).Place({0.5f, 0.f}, {280.f, 84.f}, {-170.f, 36.f});
    ui::Button& no = MenuKit::SmallButton(panel, "CancelButton", "CancelButton", InterfaceSounds::Back);
    ui::RectOf(no.gameObject()).Place({0.5f, 0.f}, {280.f, 84.f}, {170.f, 36.f});
    // The listener holds an engine pointer and asks it again at each click, so a press after the
    // pop-up is gone does nothing.
    no.onClick.AddListener([ref = engine::Ptr<engine::GameObject>(&popup)] {
        if (auto* p = ref.get()) p->SetActive(false);
    });
    // The confirm button is returned without its action. The caller connects it, because only the
    // caller knows which component carries out the question.
    return yes;
}

void MoveMessageUp(engine::GameObject& popup, float height) {
    if (engine::GameObject* m = popup.FindChild("Panel/Message")) {
        ui::RectTransform& r = ui::RectOf(*m);
        // Pins the message to the top of the panel, which frees the lower part for the cost line
        // and the buttons. A stretched rectangle can have a width of zero or less; 760 then
        // replaces it, while a positive width is kept.
        r.Place({0.5f, 1.f}, {r.SizeDelta.x > 0.f ? r.SizeDelta.x : 760.f, height}, {0.f, -110.f});
    }
}

SkillSlot& Node(engine::GameObject& grid, SkillTreeController& tree, int n) {
    engine::GameObject& g = ui::CreateUiObject(grid, "Node" + std::to_string(n));
    // Nodes fill the grid row by row, eight to a row. Node 10 is in row 1, column 2, which puts it
    // at x 152 and y -76 from the top left corner.
    const int row = n / 8, column = n % 8;
    ui::RectOf(g).Place({0.f, 1.f}, {kNode, kNode}, {column * (kNode + kNodeGap), -row * (kNode + kNodeGap)});
    ui::Image& frame = g.AddComponent<ui::Image>();
    frame.SpriteName = "ui.tile";
    frame.CornerRadius = 12.f;
    ui::Button& tap = g.AddComponent<ui::Button>();
    g.AddComponent<PlaySoundButton>();
    ui::Image& ready = Picture(g, "CanUnlock", "ui.tile", StylePack::Color("Accent").WithAlpha(0.35f));
    // Negative insets let the highlight stick out 3 units on each side of the tile, so it shows as
    // a rim. The selection mark further down uses 5 and stays visible around it.
    ui::RectOf(ready.gameObject()).Stretch(-3.f, -3.f, -3.f, -3.f);
    ready.PreserveAspect = false;
    ui::Image& icon = Picture(g, "Icon", "");
    ui::RectOf(icon.gameObject()).Stretch(9.f, 9.f, 9.f, 9.f);
    ui::Image& lock = Picture(g, "Lock", "icon/stat/locked");
    ui::RectOf(lock.gameObject()).Place({1.f, 0.f}, {26.f, 26.f}, {-2.f, 2.f});
    ui::Text& value = Label(g, "Value", "", "Caption");
    value.Shadow = true;
    // The text lies over the button and must not take the tap meant for it.
    value.RaycastTarget = false;
    value.color = StylePack::Color("Good");
    ui::RectOf(value.gameObject()).Place({0.5f, 1.f}, {kNode, 28.f}, {0.f, -2.f});
    ui::Image& selected = Picture(g, "Selected", "ui.tile", StylePack::Color("Text").WithAlpha(0.5f));
    ui::RectOf(selected.gameObject()).Stretch(-5.f, -5.f, -5.f, -5.f);
    selected.PreserveAspect = false;
    auto& slot = g.AddComponent<SkillSlot>();
    slot.SkillStatusImage = &icon;
    slot.SlotImage = &frame;
    slot.SlotValue = &value;
    slot.SlotCanBeActivateFocus = &ready.gameObject();
    slot.SlotSelectedFocus = &selected.gameObject();
    slot.LockedImage = &lock.gameObject();
    // The three states share one sprite, so only the frame colours set below tell unlocked, locked
    // and ready nodes apart.
    slot.SlotUnlockedSprite = slot.SlotLockedSprite = slot.SlotReadyToUnlockSprite = "ui.tile";
    slot.UnlockedFrameColor = StylePack::Color("Accent");
    slot.LockedFrameColor = StylePack::Color("Field");
    slot.ReadyFrameColor = StylePack::Color("Good");
    slot.LockedColor = engine::Color{0.45f, 0.45f, 0.5f, 1.f};
    slot.LifeColor = engine::Color::Hex(0xF08080);
    slot.AttackColor = engine::Color::Hex(0xF0B060);
    slot.AttackMagColor = engine::Color::Hex(0xC090F0);
    slot.DefenseColor = engine::Color::Hex(0x80B0F0);
    slot.DefenseMagColor = engine::Color::Hex(0x70E0D0);
    // The slot needs the tree before it can be tapped, as a node's selection concerns the whole
    // tree and not just itself.
    slot.SkillTreeController = &tree;
    OnClick(tap, slot, &SkillSlot::SelectSlot);
    return slot;
}

TreeSkillInfo& BuildSkillInfo(engine::GameObject& canvas, const HeroDB& db) {
    ui::Image& panel = ui::CreatePanel(canvas, "TreeSkillInfo");
    engine::GameObject& g = panel.gameObject();
    // Same corner and width as the hero panel placed in Build, since one takes the other's place.
    // Move them together.
    ui::RectOf(g).Place({0.f, 1.f}, {600.f, 560.f}, {40.f, -150.f});
    auto& info = g.AddComponent<TreeSkillInfo>();
    ui::Text& name = Label(g, "SkillName", "", "Heading");
    name.BestFit = true;
    ui::RectOf(name.gameObject()).Place({0.5f, 1.f}, {540.f, 70.f}, {0.f, -30.f});
    ui::Text& about = Label(g, "SkillInfo", "", "Body");
    about.color = StylePack::Color("MutedText");
    ui::RectOf(about.gameObject()).Place({0.5f, 1.f}, {540.f, 260.f}, {0.f, -120.f});
    ui::Text& caption = MenuKit::Caption(g, "CooldownCaption", "SkillCooldown", "Body");
    caption.Alignment = ui::TextAnchor::MiddleLeft;
    ui::RectOf(caption.gameObject()).Place({0.f, 0.f}, {360.f, 60.f}, {40.f, 40.f});
    ui::Text& cooldown = Label(g, "Cooldown", "", "Number", ui::TextAnchor::MiddleRight);
    cooldown.color = StylePack::Color("Accent");
    ui::RectOf(cooldown.gameObject()).Place({1.f, 0.f}, {160.f, 60.f}, {-40.f, 40.f});
    info.SkillCooldown = &cooldown;
    // Both texts start with the Empty key as a placeholder; the translation components are kept so
    // that a chosen skill can supply its own keys.
    info.SkillNameTranslation = &Translate(name, "Empty");
    info.SkillInfoTranslation = &Translate(about, "Empty");
    info.HeroDb = &db;
    g.SetActive(false);
    return info;
}

SkillTreeController& BuildTree(engine::GameObject& canvas, const HeroDB& db) {
    ui::Image& panel = ui::CreatePanel(canvas, "SkillTree");
    engine::GameObject& g = panel.gameObject();
    // Comes to 602. The panel adds 30 on each side, and of its 832 height 90 above the grid go to
    // the title and 140 below it to the two buttons.
    const float gridSide = 8 * kNode + 7 * kNodeGap;
    ui::RectOf(g).Place({1.f, 1.f}, {gridSide + 60.f, gridSide + 230.f}, {-40.f, -150.f});
    auto& tree = g.AddComponent<SkillTreeController>();
    ui::Text& title = MenuKit::Caption(g, "Title", "SkillTreeTitle", "Heading");
    title.Alignment = ui::TextAnchor::MiddleLeft;
    title.Wrap = false;
    title.BestFit = true;
    ui::RectOf(title.gameObject()).Place({0.f, 1.f}, {gridSide, 60.f}, {30.f, -16.f});
    engine::GameObject& grid = ui::CreateUiObject(g, "Nodes");
    ui::RectOf(grid).Place({0.f, 1.f}, {gridSide, gridSide}, {30.f, -90.f});
    // The position in SkillSlots equals the node number used for the layout. The nodes must be
    // added in this order, or a slot would stand for a different place in the tree.
    for (int n = 0; n < SkillTreeRules::kNodes; ++n) tree.SkillSlots.emplace_back(&Node(grid, tree, n));

    ui::Button& unlock = Wide(g, "UnlockButton", "UnlockNode", {300.f, 84.f});
    ui::RectOf(unlock.gameObject()).Place({0.f, 0.f}, {300.f, 84.f}, {30.f, 30.f});
    // The caption gives up 110 units on the right: the points icon takes the stretch from 102 to
    // 58 before the edge and the price the one from 60 to 10.
    if (engine::GameObject* caption = unlock.gameObject().FirstChild()) ui::RectOf(*caption).Stretch(16.f, 0.f, 110.f, 0.f);
    ui::Image& points = Picture(unlock.gameObject(), "PointsIcon", "icon/stat/points");
    ui::RectOf(points.gameObject()).Place({1.f, 0.5f}, {44.f, 44.f}, {-58.f, 0.f});
    ui::Text& price = Label(unlock.gameObject(), "Price", "0", "Number");
    price.RaycastTarget = false;
    ui::RectOf(price.gameObject()).Place({1.f, 0.5f}, {50.f, 60.f}, {-10.f, 0.f});
    ui::Button& reset = Wide(g, "ResetButton", "ResetTree", {260.f, 84.f});
    ui::RectOf(reset.gameObject()).Place({1.f, 0.f}, {260.f, 84.f}, {-30.f, 30.f});

    engine::GameObject& confirmReset = MenuKit::Popup("ResetTreePopUp", "ResetTreeTitle", "ResetTreeQuestion", {900.f, 480.f});
    MoveMessageUp(confirmReset, 150.f);
    ui::Text& resetCost = Cost(*confirmReset.FindChild("Panel"), "Cost", "currency/diamond", {0.5f, 0.f}, {0.f, 150.f});
    // The reset price is a constant of the rules, so it is written once here and needs no refresh
    // when the pop-up opens.
    resetCost.SetText(std::to_string(SkillTreeRules::kResetPrice));
    ui::Button& confirm = Confirmation(confirmReset, "ResetTree");
    engine::GameObject& noPoints = ClosablePopup("NoSkillPointsPopUp", "NoSkillPointsTitle", "NoSkillPoints");

    tree.LifeSprite = "icon/stat/life";
    tree.AttackSprite = "icon/stat/attack";
    tree.MagicAttackSprite = "icon/stat/magic";
    tree.DefenseSprite = "icon/stat/defense";
    tree.MagicDefenseSprite = "icon/stat/magicdefense";
    tree.UnlockButton = &unlock.gameObject();
    tree.ResetButton = &reset.gameObject();
    tree.UnlockSlotPrice = &price;
    tree.HeroDb = &db;
    tree.ConfirmationResetPanel = &confirmReset;
    tree.DontHaveSkillPointsPopUp = &noPoints;
    OnClick(unlock, tree, &SkillTreeController::UnlockSlot);
    // The reset button only starts the attempt. ResetSkillCard is connected to the confirm button
    // of the pop-up, so a single tap cannot wipe the tree.
    OnClick(reset, tree, &SkillTreeController::TryToReset);
    OnClick(confirm, tree, &SkillTreeController::ResetSkillCard);
    // Both buttons start hidden; the controller holds them and can show them once they apply.
    unlock.gameObject().SetActive(false);
    reset.gameObject().SetActive(false);
    return tree;
}

}  // namespace

// Has to run before SceneName for a configured name to count; until then SceneName returns the
// default.
void DeclareSettings() {
    engine::Settings::Declare(SceneSetting, DefaultSceneName, "client: the scene of the training ground");
}

std::string SceneName() {
    // An undeclared setting is not read at all and counts as empty. An empty name, whether from
    // there or from the setting itself, gives DefaultSceneName.
    std::string name = engine::Settings::IsDeclared(SceneSetting) ? engine::Settings::GetString(SceneSetting) : "";
    return name.empty() ? DefaultSceneName : name;
}

// The order matters: templates first, then the stage, then the canvas, and the wiring last. The
// local references stay valid because the runtime holds the objects; the locals are only used to
// connect them.
void Build(engine::Scene& scene) {
    StylePack::EnsureLoaded();
    // Several components keep the address of this table, so it must outlive the scene.
    const HeroDB& db = GameData::Current().HeroDB();
    RegisterAvatarTemplates(db);
    RegisterEffects();
    Stage stage = BuildStage();

    engine::GameObject& canvas = ui::CreateCanvas("TrainingGround");
    // Lives until Build returns and so spans all the interface building and wiring below, but not
    // the stage, which is already complete.
    engine::ConstructionScope scope;
    LoadScene& fade = canvas.AddComponent<LoadScene>();
    auto& ground = canvas.AddComponent<SelectHeroTrainingScene>();
    auto& training = canvas.AddComponent<ManageTraining>();

    // The title line.
    ui::Text& title = MenuKit::Caption(canvas, "Title", "TrainingYard", "Title");
    title.color = StylePack::Color("Accent");
    title.Shadow = true;
    title.BestFit = true;
    title.Wrap = false;
    title.Alignment = ui::TextAnchor::MiddleLeft;
    ui::RectOf(title.gameObject()).Place({0.f, 1.f}, {560.f, 100.f}, {40.f, -30.f});
    FrontendScenes::CurrencyHeader(canvas);
    ui::Button& back = MenuKit::SmallButton(canvas, "BackButton", "Back", InterfaceSounds::Back);
    ui::RectOf(back.gameObject()).Place({0.f, 1.f}, {240.f, 80.f}, {620.f, -40.f});
    back.onClick.AddListener([ref = engine::Ptr<LoadScene>(&fade)] {
        if (auto* f = ref.get()) f->LoadNewScene(FrontendScenes::MainMenu);
    });

    // The hero panel on the left, the skill description in its place when a skill node is chosen.
    HeroStatsInfo& heroPanel = TavernScreen::BuildHeroPanel(canvas);
    ui::RectOf(heroPanel.gameObject()).Place({0.f, 1.f}, {600.f, 780.f}, {40.f, -150.f});
    TreeSkillInfo& skillInfo = BuildSkillInfo(canvas, db);
    SkillTreeController& tree = BuildTree(canvas, db);
    // These links can only be made here, since BuildTree runs without knowing the hero panel or
    // the scene component.
    tree.HeroStatsInfo = &heroPanel;
    tree.TreeSkillInfo = &skillInfo;
    tree.HeroTrainingScene = &ground;

    // The skill points of the panel shake while there are points to spend.
    if (engine::GameObject* points = heroPanel.gameObject().FindChild("Stats/SkillPoints/Value")) {
        // The controller has a single idle state and exists to hold the Shake flag.
        // SelectHeroTrainingScene gets the animator, and ShakeWhileSet reads the flag from it. If
        // the panel has no such text, this block is skipped and both links stay empty.
        auto controller = std::make_shared<engine::anim::AnimatorController>();
        controller->AddParameter(SelectHeroTrainingScene::Shake, engine::anim::ParameterType::Bool);
        controller->AddState("Idle", 1.f, true);
        auto& animator = points->AddComponent<engine::anim::Animator>();
        animator.SetController(controller);
        auto& shake = points->AddComponent<ShakeWhileSet>();
        shake.Animator = &animator;
        shake.Shaken = points;
        ground.ShakeAnimator = &animator;
        ground.HeroCurrentSkillCountText = points->GetComponent<ui::Text>();
    }

    // The middle column: the selected hero's icon, the arrows, the list, the training controls.
    engine::GameObject& middle = ui::CreateUiObject(canvas, "Stage");
    ui::RectOf(middle).Place({0.5f, 0.f}, {560.f, 930.f}, {-20.f, 0.f});
    ui::Image& heroIcon = Picture(middle, "HeroIcon", "");
    ui::RectOf(heroIcon.gameObject()).Place({0.5f, 1.f}, {96.f, 96.f}, {-60.f, -10.f});
    ui::Image& trainingMark = Picture(middle, "InTrainingMark", "ui.tile", StylePack::Color("Good"));
    trainingMark.PreserveAspect = false;
    ui::RectOf(trainingMark.gameObject()).Place({0.5f, 1.f}, {170.f, 44.f}, {80.f, -36.f});
    ui::Text& inTraining = MenuKit::Caption(trainingMark.gameObject(), "Text", "InTraining", "Caption");
    inTraining.RaycastTarget = false;
    ui::RectOf(inTraining.gameObject()).Stretch();
    // The button has an empty caption and shows a plain label instead, because an arrow needs no
    // translation.
    ui::Button& previous = MenuKit::SmallButton(middle, "PreviousButton", "Empty");
    ui::RectOf(previous.gameObject()).Place({0.f, 0.5f}, {80.f, 110.f}, {10.f, 80.f});
    ui::Text& previousArrow = Label(previous.gameObject(), "Arrow", "<", "Title");
    previousArrow.RaycastTarget = false;
    ui::RectOf(previousArrow.gameObject()).Stretch();
    ui::Button& next = MenuKit::SmallButton(middle, "NextButton", "Empty");
    ui::RectOf(next.gameObject()).Place({1.f, 0.5f}, {80.f, 110.f}, {-10.f, 80.f});
    ui::Text& nextArrow = Label(next.gameObject(), "Arrow", ">", "Title");
    nextArrow.RaycastTarget = false;
    ui::RectOf(nextArrow.gameObject()).Stretch();
    ui::Button& list = MenuKit::SmallButton(middle, "HeroListButton", "HeroListButton");
    ui::RectOf(list.gameObject()).Place({0.5f, 0.f}, {240.f, 76.f}, {0.f, 160.f});

    // Idle: the price and the start control (or the level-limit notice).
    engine::GameObject& idle = ui::CreateUiObject(middle, "TrainingControls");
    // Has the same rectangle as the countdown further down. ManageTraining receives both and
    // switches between them, so they should keep the same size and place.
    ui::RectOf(idle).Place({0.5f, 0.f}, {540.f, 120.f}, {0.f, 24.f});
    ui::Button& train = Wide(idle, "TrainingButton", "Empty", {440.f, 100.f});
    ui::RectOf(train.gameObject()).Place({0.5f, 0.5f}, {440.f, 100.f});
    // Groups the caption and the price so that one switch hides them together. The button itself
    // stays visible, as the level-limit notice is its child too.
    engine::GameObject& face = ui::CreateUiObject(train.gameObject(), "Face");
    ui::RectOf(face).Stretch();
    ui::Text& trainCaption = MenuKit::Caption(face, "Caption", "TrainHero", "Button");
    trainCaption.RaycastTarget = false;
    trainCaption.color = StylePack::Color("ButtonText");
    trainCaption.Alignment = ui::TextAnchor::MiddleLeft;
    trainCaption.BestFit = true;
    trainCaption.Wrap = false;
    // The right inset of 200 keeps the caption clear of the price, which is 180 wide and ends 16
    // before the edge.
    ui::RectOf(trainCaption.gameObject()).Stretch(30.f, 0.f, 200.f, 0.f);
    ui::Text& trainPrice = Cost(face, "Price", "currency/diamond", {1.f, 0.5f}, {-16.f, 0.f}, 180.f);
    trainPrice.RaycastTarget = false;
    trainPrice.color = StylePack::Color("ButtonText");
    // The notice stands on the button, whose face hides at the level limit.
    ui::Text& maxAlert = MenuKit::Caption(train.gameObject(), "MaxAlert", "MaxLevelReached", "Body");
    maxAlert.color = StylePack::Color("Text");
    maxAlert.Shadow = true;
    maxAlert.RaycastTarget = false;
    maxAlert.BestFit = true;
    ui::RectOf(maxAlert.gameObject()).Stretch(20.f, 0.f, 20.f, 0.f);

    // Training: the hero's icon, the time left and the finish-now control.
    engine::GameObject& running = ui::CreateUiObject(middle, "Countdown");
    ui::RectOf(running).Place({0.5f, 0.f}, {540.f, 120.f}, {0.f, 24.f});
    ui::Image& trainingIcon = Picture(running, "HeroOnTraining", "");
    ui::RectOf(trainingIcon.gameObject()).Place({0.f, 0.5f}, {90.f, 90.f}, {0.f, 0.f});
    ui::Text& remaining = Label(running, "RemainingTime", "00:00:00", "Heading");
    remaining.Shadow = true;
    remaining.Wrap = false;
    ui::RectOf(remaining.gameObject()).Place({0.f, 0.5f}, {210.f, 90.f}, {100.f, 0.f});
    ui::Button& finishNow = Wide(running, "FinishNowButton", "FinishNow", {220.f, 90.f});
    ui::RectOf(finishNow.gameObject()).Place({1.f, 0.5f}, {220.f, 90.f});
    // The scene opens with the start control; the countdown appears only when a training is
    // running.
    running.SetActive(false);

    // The pop-ups.
    engine::GameObject& start = MenuKit::Popup("StartTrainingPopUp", "StartTrainingTitle", "StartTrainingQuestion", {900.f, 520.f});
    MoveMessageUp(start, 130.f);
    engine::GameObject& startPanel = *start.FindChild("Panel");
    // Cost and duration stand side by side, 130 to the left and right of the middle. Both are 240
    // wide, which leaves 20 between them.
    ui::Text& startCost = Cost(startPanel, "Cost", "currency/diamond", {0.5f, 0.f}, {-130.f, 170.f});
    ui::Text& startTime = Label(startPanel, "Duration", "00:00:00", "Number");
    startTime.color = StylePack::Color("Accent");
    ui::RectOf(startTime.gameObject()).Place({0.5f, 0.f}, {240.f, 60.f}, {130.f, 170.f});
    ui::Button& startYes = Confirmation(start, "TrainHero");
    engine::GameObject& noDiamonds = ClosablePopup("NotEnoughDiamondsPopUp", "NotEnoughDiamondsTitle", "NotEnoughDiamonds");
    engine::GameObject& noEnergy = ClosablePopup("NotEnoughEnergyPopUp", "NotEnoughEnergyTitle", "NotEnoughEnergy");
    engine::GameObject& finish = MenuKit::Popup("ForceEndTrainingPopUp", "FinishTrainingTitle", "FinishTrainingQuestion", {900.f, 480.f});
    MoveMessageUp(finish, 130.f);
    ui::Text& finishCost = Cost(*finish.FindChild("Panel"), "Cost", "currency/diamond", {0.5f, 0.f}, {0.f, 150.f});
    ui::Button& finishYes = Confirmation(finish, "FinishNow");
    engine::GameObject& complete = MenuKit::Popup("CompleteTrainingPanel", "TrainingCompleteTitle", "TrainingCompleteInfo", {1000.f, 960.f});
    engine::GameObject& completePanel = *complete.FindChild("Panel");
    // One line of text is enough here, so the message is flattened to 60 to make room for the
    // portrait and the stats below it.
    if (engine::GameObject* m = complete.FindChild("Panel/Message")) ui::RectOf(*m).Place({0.5f, 1.f}, {900.f, 60.f}, {0.f, -150.f});
    ui::Image& completeIcon = Picture(completePanel, "HeroImage", "");
    ui::RectOf(completeIcon.gameObject()).Place({0.f, 0.5f}, {200.f, 200.f}, {60.f, -20.f});
    // A second hero panel, separate from the one on the left, so the training result can be shown
    // without disturbing the stats of the hero being viewed.
    HeroStatsInfo& nextLevel = TavernScreen::BuildHeroPanel(completePanel, true, false);
    ui::RectOf(nextLevel.gameObject()).Place({1.f, 0.5f}, {600.f, 560.f}, {-60.f, -20.f});
    ui::Button& levelUp = MenuKit::SmallButton(completePanel, "ConfirmButton", "LevelUpButton");
    ui::RectOf(levelUp.gameObject()).Place({0.5f, 0.f}, {320.f, 84.f}, {0.f, 36.f});

    engine::GameObject& pick = ClosablePopup("HeroListPopUp", "HeroListTitle", "Empty", {1200.f, 760.f});
    engine::GameObject& pickPanel = *pick.FindChild("Panel");
    engine::GameObject& pickGrid = ui::CreateUiObject(pickPanel, "Heroes");
    ui::RectOf(pickGrid).Place({0.5f, 1.f}, {1080.f, 500.f}, {0.f, -190.f});
    // One button for each hero in the table, so the list has room for a player who owns them all.
    const int buttons = db.Heroes.Count();
    for (int i = 0; i < buttons; ++i) {
        ui::Button& b = Wide(pickGrid, "Hero" + std::to_string(i), "Empty", {150.f, 150.f});
        engine::GameObject& bg = b.gameObject();
        // Six to a row: five steps of 186 plus a width of 150 fill the grid's 1080 exactly. Button
        // 8 lands in column 2 of row 1, at x 372 and y -170. Three rows need 490 of the 500
        // height, so more than 18 heroes would run past it.
        ui::RectOf(bg).Place({0.f, 1.f}, {150.f, 150.f}, {(i % 6) * 186.f, -(i / 6) * 170.f});
        ui::Image& icon = Picture(bg, "Icon", "");
        ui::RectOf(icon.gameObject()).Stretch(14.f, 14.f, 14.f, 14.f);
        ui::Image& mark = Picture(bg, "TrainingMark", "icon/stat/points", StylePack::Color("Good"));
        ui::RectOf(mark.gameObject()).Place({1.f, 1.f}, {44.f, 44.f}, {-4.f, -4.f});
        auto& entry = bg.AddComponent<SelectHeroOnTrainingButton>();
        entry.HeroImage = &icon;
        entry.TrainingMark = &mark;
        entry.SelectHeroTrainingScene = &ground;
        OnClick(b, entry, &SelectHeroOnTrainingButton::SelectThisHero);
        ground.SelectHeroOnTrainingButtons.emplace_back(&entry);
        // The buttons start hidden and without a hero; SetupButton supplies the index, picture and
        // mark.
        bg.SetActive(false);
    }

    // Lets SelectHeroTrainingScene create avatars without knowing this scene's effects. It must be
    // set before the first avatar is made, or that avatar has nothing to launch.
    ground.AvatarDressing = [](const Hero& hero, engine::GameObject& avatar) { AttackEffect(hero, avatar); };
    // Replaces the default in the class, so the limit has one source in the training rules.
    ground.MaxHeroLevel = TrainingRules::kMaxHeroLevel;
    ground.HeroTrainingPriceText = &trainPrice;
    ground.HeroTrainingForceEndPriceText = &finishCost;
    ground.TrainingCostOnConfirmationPopUp = &startCost;
    ground.TrainingCamera = stage.Camera;
    ground.NormalPosition = stage.Normal;
    ground.TrainingPosition = stage.Training;
    ground.ScareCrow = stage.ScareCrow;
    ground.ScareCrowMeleePosition = stage.Melee;
    ground.ScareCrowRangePosition = stage.Range;
    ground.AvatarHeroImage = &heroIcon;
    ground.TrainingImage = &trainingMark.gameObject();
    ground.HeroStatsInfo = &heroPanel;
    ground.SkillTreeController = &tree;
    ground.HeroDb = &db;
    ground.SelectHeroPopUp = &pick;
    ground.TrainingButton = &train;
    // Only the face is handed over, not the button, so that hiding it leaves the notice on the
    // button visible.
    ground.NormalLevelUpButtonImage = &face;
    ground.MaxAlertImage = &maxAlert.gameObject();
    ground.ManageTraining = &training;

    training.HeroOnTrainingImage = &trainingIcon;
    training.RemainingTime = &remaining;
    training.ComponentToActivate = &idle;
    training.RemainingTimeGameObject = &running;
    training.CompleteTrainingPanel = &complete;
    training.HeroImage = &completeIcon;
    training.NotEnoughDiamondsPopUp = &noDiamonds;
    training.NotEnoughEnergyPopUp = &noEnergy;
    training.ForceEndTrainingPopUp = &finish;
    training.StartTrainingConfirmationPopUp = &start;
    training.TrainingTimeToFinish = &startTime;
    // This is the panel inside the completion pop-up, not the one on the left that the scene
    // component and the tree use.
    training.HeroStatsInfo = &nextLevel;
    training.HeroTrainingScene = &ground;
    // The pop-up is shared with the training and is created after the tree, which is why this link
    // is not made in BuildTree.
    tree.DontHaveDiamondsPointsPopUp = &noDiamonds;

    OnClick(previous, ground, &SelectHeroTrainingScene::SelectPreviousHero);
    OnClick(next, ground, &SelectHeroTrainingScene::SelectNextHero);
    OnClick(list, ground, &SelectHeroTrainingScene::ShowSelectHeroPopUp);
    // Starting and finishing early each take two steps: the visible button leads to a question,
    // and the action runs from the confirm button of its pop-up.
    OnClick(train, training, &ManageTraining::ShowConfirmationStartTraining);
    OnClick(startYes, training, &ManageTraining::StartTraining);
    OnClick(finishNow, training, &ManageTraining::TryToForceFinishTraining);
    OnClick(finishYes, training, &ManageTraining::ForceEndTraining);
    OnClick(levelUp, training, &ManageTraining::ConfirmFinishTheTraining);
    FrontendScenes::Dress(scene);
}

void AddToMainMenu(engine::Scene&) {
    ui::Button* open = TavernScreen::AddHeroMenuButton("TrainingGroundButton", "TrainingYardButton", 1);
    // No button comes back when the menu has no place for it, and then nothing is added.
    if (!open) return;
    // Relies on the menu's layout: the object two levels above the button must exist and is the
    // one searched for LoadScene. If it has none, the pointer is empty and a click does nothing.
    LoadScene* fade = open->gameObject().Parent()->Parent()->GetComponent<LoadScene>();
    open->onClick.AddListener([ref = engine::Ptr<LoadScene>(fade)] {
        // The name is looked up at the click, not when the menu is built, so a setting changed in
        // between still takes effect.
        if (auto* f = ref.get()) f->LoadNewScene(SceneName());
    });
}

}  // namespace TrainingGroundScreen
