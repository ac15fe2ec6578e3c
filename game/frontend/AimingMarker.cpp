// The aiming marker: where a skill or potion is cast, dragged over the arena.
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/Mesh.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/physics/Physics.h"
#include "game/battle/SelectOnClick.h"
#include "game/battle/HeroStateMachine.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerParty.h"
#include "game/battle/PotionController.h"
#include "game/battle/SkillController.h"
#include "game/battle/Stats.h"
#include "game/battle/UiHeroController.h"
#include "game/battle/skills/SkillBase.h"
#include "game/frontend/SkillBar.h"
#include "game/frontend/StylePack.h"
#include "game/net/PlayerController.h"
#include "game/net/screens/MatchDisplay.h"

namespace {

// A marker this close to the caster keeps its facing.
constexpr float kFacingMinDistance = 0.5f;
// The ground ray passes through at most this many fighters' bodies.
constexpr int kBodiesPassed = 8;
// A marker held on the range circle lies on it within the rounding of its placement.
constexpr float kOnTheCircle = 0.01f;

// The fighter a ray met: a hero's selection volume stands for its hero.
const engine::GameObject* BodyOf(const engine::GameObject* g) {
    // Null comes back as null, and an object without a selection volume, or whose volume has no
    // parent set, stands for itself.
    if (const auto* select = g ? g->GetComponent<SelectOnClick>() : nullptr; select && select->ParentTransform)
        return select->ParentTransform.get();
    return g;
}

// The null test must come first, because the result of BodyOf is dereferenced at once.
bool IsFighter(const engine::GameObject* g) { return g && BodyOf(g)->GetComponent<Player>(); }

}  // namespace

// Ties the marker to one skill of one controller. It must be called before the marker can react,
// since Update does nothing without a controller.
void LaunchSkillMarker::SetupSkillLaunchUi(const ::Skill& skill, std::uint16_t skillIndex,
                                           ::SkillController& controller) {
    _skillToLaunch = skill;
    SkillIndex = skillIndex;
    SkillController = engine::Ptr<::SkillController>(&controller);
    // The click that opened the aim is still in this frame's pointer: it is not the release.
    armedFrame_ = engine::Time::FrameCount();
    // At distance 0 the marker starts inside the range, so a release before it has been dragged is
    // not refused for distance while the caster stands still.
    transform().SetPosition(Caster());
}

void LaunchSkillMarker::SetupPotionToLaunch(const ::Skill& skill, std::uint16_t potionIndex,
                                            ::SkillController& controller) {
    // Passes the marker's own SkillIndex back in, which leaves it unchanged; a potion is found by
    // PotionIndex instead. IsPotion is what sends the release to LaunchPotion, and it is not reset
    // because a marker is destroyed after one aim.
    SetupSkillLaunchUi(skill, SkillIndex, controller);
    IsPotion = true;
    PotionIndex = potionIndex;
}

engine::Vector3 LaunchSkillMarker::Caster() const {
    const ::SkillController* skills = SkillController.get();
    // Without a controller the marker's own position stands in, which makes the distance to the
    // caster 0.
    return skills ? skills->transform().Position() : transform().Position();
}

bool LaunchSkillMarker::CanCastSpell() const {
    // The small slack matters for a marker that Drag pulled onto the circle: with a range of 8,
    // rounding may place it at 8.000001, which still passes, while 8.02 does not.
    return engine::Distance(transform().Position(), Caster()) <= _skillToLaunch.AllowedCastDistance + kOnTheCircle;
}

bool LaunchSkillMarker::AllowedDistance(const engine::Vector3& position) const {
    // Without a caster to measure from, a positive cast distance is enough. The strict comparison
    // below costs nothing: a point exactly on the circle goes to the clamp, which leaves it where
    // it is.
    if (!SkillController) return _skillToLaunch.AllowedCastDistance > 0.f;
    return engine::Distance(position, Caster()) < _skillToLaunch.AllowedCastDistance;
}

void LaunchSkillMarker::OnEnable() {
    // The ring at the caster's feet stays hidden until Update sees a press on the arena.
    if (auto* keep = KeepCloseToPlayer.get()) keep->SetActive(false);
}

void LaunchSkillMarker::Update() {
    // Once launched or cancelled, the marker ignores further input even if it is still updated
    // before its destruction takes effect. A marker armed in frame 100 first reads the pointer in
    // frame 101.
    if (_launched || !SkillController || engine::Time::FrameCount() <= armedFrame_) return;
    using engine::Input;
    // A press that begins over the interface starts no drag, so using a button does not pull the
    // marker along.
    if (Input::GetMouseButtonDown(0) && !HeroStateMachine::IsPointerOverUiObject()) {
        _drag = true;
        if (auto* keep = KeepCloseToPlayer.get()) keep->SetActive(true);
    }
    if (Input::GetMouseButtonUp(0)) {
        // The caster may have moved since the last drag: the marker takes its place around where
        // the caster stands now, the place the player lets go of.
        if (_drag && !HeroStateMachine::IsPointerOverUiObject()) Drag();
        _drag = false;
        if (_launched) return;
        // A release ends the aim one way or the other. The interface test wins over the range
        // test, so letting go over a button cancels even when the marker is in range.
        if (HeroStateMachine::IsPointerOverUiObject() || !CanCastSpell()) CancelSkill();
        else if (IsPotion) LaunchPotion(transform().Position());
        else LaunchSkill(transform().Position());
        return;
    }
    if (_drag) Drag();
}

// Places the marker under the pointer: first on a fighter, otherwise on the ground, pulled back to
// the range circle when too far away. The controller is dereferenced unchecked, so callers must
// have tested it as Update does. When neither ray finds a place, the marker stays where it was.
void LaunchSkillMarker::Drag() {
    const engine::gfx::Camera* camera = engine::gfx::Camera::Main();
    if (!camera) return;
    engine::Ray ray = camera->ScreenPointToRay(engine::Input::MousePosition());
    const engine::Vector3 caster = Caster();
    // The rays are limited to the caster's own network group, so bodies and ground of other groups
    // are not met. Without an identity they search all groups.
    const engine::NetworkIdentity* id = SkillController->Identity();
    const engine::GroupFilter group = id ? engine::GroupFilter(id->Group()) : engine::GroupFilter::All();
    const engine::GameObject* self = &SkillController->gameObject();
    auto clamped = [&](const engine::Vector3& t) {
        // Shortens the whole offset, height included, and keeps its direction. With the caster at
        // the origin and a range of 8, the point (12, 0, 16) is 20 away, is scaled by 0.4 and
        // becomes (4.8, 0, 6.4).
        engine::Vector3 d = t - caster;
        const float length = glm::length(d);
        if (length > _skillToLaunch.AllowedCastDistance && length > 0.f) d *= _skillToLaunch.AllowedCastDistance / length;
        return caster + d;
    };
    bool placed = false;
    engine::RaycastHit hit;
    // Pointing at another fighter snaps the marker to that fighter's position rather than to the
    // spot touched on its body. The caster's own body is left out, so the ground beneath it can be
    // aimed at.
    if (engine::Physics::Raycast(ray, hit, engine::Physics::kInfinity, PlayerLayers, group,
                                 engine::TriggerQuery::Ignore) &&
        IsFighter(hit.gameObject()) && BodyOf(hit.gameObject()) != self) {
        const engine::Vector3 body = BodyOf(hit.gameObject())->transform().Position();
        transform().SetPosition(AllowedDistance(hit.Point) ? body : clamped(body));
        placed = true;
    }
    // The ground lies under the bodies: the caster's own, or another's the first ray did not take.
    for (int passed = 0; !placed && passed <= kBodiesPassed; ++passed) {
        // Counts from 0 to 8 inclusive, which makes nine rays: eight may be spent on bodies and
        // the ninth can still reach the ground. A ray that meets nothing ends the search.
        if (!engine::Physics::Raycast(ray, hit, engine::Physics::kInfinity, GroundLayers, group,
                                      engine::TriggerQuery::Ignore))
            break;
        if (IsFighter(hit.gameObject())) {
            // The next ray starts slightly beyond the surface just met; from the exact hit point
            // it could meet the same surface again.
            ray.Origin = hit.Point + ray.Direction * 0.01f;
            continue;
        }
        transform().SetPosition(AllowedDistance(hit.Point) ? hit.Point : clamped(hit.Point));
        placed = true;
    }
    const engine::Vector3 marker = transform().Position();
    // Too close to the caster the direction is unstable, and at zero length there is none, so the
    // last rotation is kept. Elsewhere the marker's +z points away from the caster, which the
    // charge and line pictures rely on.
    if (engine::Distance(marker, caster) > kFacingMinDistance)
        transform().SetRotation(engine::LookRotation(marker - caster));
}

void LaunchSkillMarker::LateUpdate() {
    // The ring is a child of the marker and moves along with it, so it is put back at the caster
    // after Update has placed the marker.
    if (auto* keep = KeepCloseToPlayer.get()) keep->transform().SetPosition(Caster());
}

// Shared end of a launch and a cancel: gives the match menu back, clears the aiming flags and
// destroys the marker. Each link may be missing, and then just the step that needs it is skipped.
void LaunchSkillMarker::EndAim() {
    ::SkillController* skills = SkillController.get();
    ::Player* hero = skills ? skills->Player.get() : nullptr;
    if (const PlayerController* owner = hero ? hero->PlayerController.get() : nullptr)
        if (MatchDisplay* display = owner->UiInGame.get())
            if (MatchMenu* menu = display->InGameMenuUi()) menu->ActiveCanvasGroup(true);
    if (::PlayerParty* party = hero ? hero->PlayerParty.get() : nullptr) {
        // Refreshes the party's list before it is walked, so the flag is cleared on the heroes the
        // party has now.
        party->FillHeroesPlayerComponent();
        for (const auto& h : party->HeroesPlayerComponent)
            if (h && h->SkillController) h->SkillController->SelectingSkillPosition = false;
    }
    // Repeated for the caster's own controller, which the loop does not reach when there is no
    // hero or party.
    if (skills) skills->SelectingSkillPosition = false;
    engine::Destroy(&gameObject());
}

void LaunchSkillMarker::LaunchSkill(const engine::Vector3& position) {
    // Set before anything else, so Update cannot launch a second time. EndAim runs even when the
    // controller is gone, otherwise the marker would be left standing.
    _launched = true;
    if (::SkillController* skills = SkillController.get()) skills->LaunchSkillOnSelectedPosition(SkillIndex, position);
    EndAim();
}

void LaunchSkillMarker::LaunchPotion(const engine::Vector3& position) {
    _launched = true;
    ::SkillController* skills = SkillController.get();
    // The potion controller is looked up on the same object as the skill controller; without one
    // nothing is thrown, but the aim still ends.
    if (auto* potion = skills ? skills->gameObject().GetComponent<PotionController>() : nullptr)
        potion->LaunchPotionOnSelectedPosition(PotionIndex, position);
    EndAim();
}

void LaunchSkillMarker::CancelSkill() {
    _launched = true;
    ::SkillController* skills = SkillController.get();
    const ::Stats* stats = skills && skills->Player ? skills->Player->Stats.get() : nullptr;
    // A cancelled aim sets the range area back to the hero's ordinary attack distance. The limit
    // lines are switched off for heroes that are not healers; a healer's are left as they are.
    if (auto* ui = skills ? skills->gameObject().GetComponent<UiHeroController>() : nullptr; ui && stats) {
        ui->SetAttackRangeArea(stats->AttackDistance.Get());
        if (!stats->IsHealer.Get()) ui->ActiveLimitLines(false, false);
    }
    EndAim();
}

// --- the marker templates ---

namespace {

using engine::Vector3;

// Flat pieces of a ground picture, each triangle turned to face up.
struct Picture {
    // Holds three points for each entry in colours. Tri is the one place that adds to either list,
    // which keeps them in step.
    std::vector<Vector3> points;
    std::vector<engine::Color> colours;

    void Tri(Vector3 a, Vector3 b, Vector3 c, const engine::Color& colour) {
        // Callers need not care about winding. For a (0,0,0), b (1,0,0) and c (0,0,1) the cross
        // product is (0,-1,0), facing down, so b and c are swapped.
        if (glm::cross(b - a, c - a).y < 0.f) std::swap(b, c);
        points.insert(points.end(), {a, b, c});
        colours.push_back(colour);
    }
    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, const engine::Color& colour) {
        // The corners must follow the outline in order, because the shape is split along the line
        // from a to c; crossed corners would give overlapping triangles.
        Tri(a, b, c, colour);
        Tri(a, c, d, colour);
    }
    // A ring between two radii, or a disc when `inner` is 0.
    void Ring(float outer, float inner, const engine::Color& colour, int segments = 40) {
        for (int i = 0; i < segments; ++i) {
            // With 40 segments each step covers 9 degrees. The last segment ends at the full
            // circle, which closes the ring on its first point.
            const float t0 = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
            const float t1 = 6.2831853f * static_cast<float>(i + 1) / static_cast<float>(segments);
            const Vector3 o0(std::cos(t0) * outer, 0.f, std::sin(t0) * outer), o1(std::cos(t1) * outer, 0.f, std::sin(t1) * outer);
            const Vector3 i0(std::cos(t0) * inner, 0.f, std::sin(t0) * inner), i1(std::cos(t1) * inner, 0.f, std::sin(t1) * inner);
            // A disc is a fan from the centre with one triangle per segment. A quad would collapse
            // there, as both of its inner corners would be the same point.
            if (inner <= 0.f) Tri(Vector3(0.f), o0, o1, colour);
            else Quad(i0, o0, o1, i1, colour);
        }
    }
    // An arrow head pointing along +z with its tip at `tip`.
    void Arrow(float tip, float length, float width, const engine::Color& colour) {
        // The width is measured from the axis to one side, so 0.75 gives a head 1.5 across. A
        // length equal to the tip puts the base at z = 0.
        Tri(Vector3(0.f, 0.f, tip), Vector3(-width, 0.f, tip - length), Vector3(width, 0.f, tip - length), colour);
    }
};

void AddPicture(engine::GameObject& root, const char* name, const Picture& picture) {
    engine::GameObject& g = engine::Runtime::Get().CreateObject(name, &root);
    // Raised a little, so the flat picture does not flicker against the ground in the same plane.
    g.transform().SetLocalPosition({0.f, 0.06f, 0.f});
    auto material = engine::gfx::MakeMaterial(engine::Color::White(), 0.f);
    // Unlit, so the style colours look the same under any scene light; transparency is needed for
    // the alpha values chosen in Shape.
    material->Lit = false;
    material->Transparent = true;
    material->CastShadows = false;
    g.AddComponent<engine::gfx::MeshRenderer>(
        engine::gfx::Share(engine::gfx::shapes::FromTriangles(picture.points, picture.colours)), material);
}

Picture Shape(std::string_view name) {
    // The origin of a picture is the target point and +z leads away from the caster. A name that
    // matches no branch gets the warp picture.
    const engine::Color edge = StylePack::Color("Accent").WithAlpha(0.9f);
    const engine::Color fill = StylePack::Color("Accent").WithAlpha(0.22f);
    const engine::Color warm = StylePack::Color("Button").WithAlpha(0.85f);
    const engine::Color cool = StylePack::Color("Secondary").WithAlpha(0.85f);
    Picture p;
    if (name == "aim/area") {
        p.Ring(1.6f, 0.f, fill);
        p.Ring(1.6f, 1.45f, edge);
    } else if (name == "aim/throw") {
        p.Ring(1.1f, 0.f, fill);
        p.Ring(1.1f, 0.98f, warm);
        p.Quad({-0.06f, 0.f, -0.7f}, {0.06f, 0.f, -0.7f}, {0.06f, 0.f, 0.7f}, {-0.06f, 0.f, 0.7f}, warm);
        p.Quad({-0.7f, 0.f, -0.06f}, {0.7f, 0.f, -0.06f}, {0.7f, 0.f, 0.06f}, {-0.7f, 0.f, 0.06f}, warm);
    } else if (name == "aim/charge") {
        // The shaft runs back from the target towards the caster, from z = 0 to -2.2, and the
        // arrow head continues from 0 to 0.9.
        p.Quad({-0.35f, 0.f, -2.2f}, {0.35f, 0.f, -2.2f}, {0.35f, 0.f, 0.f}, {-0.35f, 0.f, 0.f}, fill);
        p.Arrow(0.9f, 0.9f, 0.75f, warm);
        p.Ring(0.35f, 0.25f, edge, 24);
    } else if (name == "aim/line") {
        p.Quad({-0.5f, 0.f, -3.f}, {0.5f, 0.f, -3.f}, {0.5f, 0.f, 0.f}, {-0.5f, 0.f, 0.f}, fill);
        p.Quad({-0.5f, 0.f, -3.f}, {-0.4f, 0.f, -3.f}, {-0.4f, 0.f, 0.f}, {-0.5f, 0.f, 0.f}, edge);
        p.Quad({0.4f, 0.f, -3.f}, {0.5f, 0.f, -3.f}, {0.5f, 0.f, 0.f}, {0.4f, 0.f, 0.f}, edge);
        p.Arrow(0.6f, 0.6f, 0.5f, edge);
    } else {  // "aim/warp"
        p.Ring(0.9f, 0.78f, cool);
        p.Ring(0.55f, 0.45f, cool);
        for (int i = 0; i < 4; ++i) {
            // Four spikes a quarter turn apart. Each has its tip at 1.3 from the centre and its
            // base at 0.55 of that, 0.715, with 0.16 to either side.
            const float t = 1.5707963f * static_cast<float>(i);
            const Vector3 out(std::cos(t) * 1.3f, 0.f, std::sin(t) * 1.3f);
            const Vector3 side(-std::sin(t) * 0.16f, 0.f, std::cos(t) * 0.16f);
            p.Tri(out, out * 0.55f + side, out * 0.55f - side, edge);
        }
    }
    return p;
}

}  // namespace

namespace AimMarkers {

const std::vector<const char*>& Names() {
    // Static, and made of string literals, so the name pointers captured by the template builders
    // below stay valid for the whole run.
    static const std::vector<const char*> names{"aim/area", "aim/charge", "aim/line", "aim/throw", "aim/warp"};
    return names;
}

void Register() {
    for (const char* name : Names()) {
        // Makes a repeated call harmless: names that are already registered are passed over.
        if (engine::Templates::Has(name)) continue;
        engine::Templates::Register(name, [name](engine::GameObject& root) {
            auto& marker = root.AddComponent<LaunchSkillMarker>();
            marker.PlayerLayers = engine::LayerBit(kFightersLayer);
            AddPicture(root, "Picture", Shape(name));
            // The ring at the caster's feet while the pointer is held.
            Picture feet;
            feet.Ring(0.7f, 0.6f, StylePack::Color("Accent").WithAlpha(0.8f), 32);
            AddPicture(root, "KeepCloseToPlayer", feet);
            // Found by the name given to AddPicture just above, so the two strings must match; the
            // marker's methods skip the ring when this reference is null.
            marker.KeepCloseToPlayer = engine::Ptr<engine::GameObject>(root.FindChild("KeepCloseToPlayer"));
        });
    }
}

}  // namespace AimMarkers
