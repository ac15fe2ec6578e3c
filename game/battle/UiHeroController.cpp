/*
 * Builds a fighter's overhead panel and ground markers in code and keeps them in step with its
 * life. UpdateLifeBars is the main path: it feeds the avatar bar or settles the ally tint, fills
 * the label, shows the panel and restarts the countdown that FixedUpdate runs down to hide it. The
 * widgets are built by Start, or earlier by FollowBodyModel, so methods test their pointers and
 * work on what exists. _colorSetup and _levelNameSetup let their steps run once, while _hide marks
 * a panel already put away.
 */
#include "game/battle/UiHeroController.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/battle/DrawCircle.h"
#include "game/battle/HeroPresentation.h"
#include "game/battle/Player.h"
#include "game/bodies/SetLifeBarsPosition.h"
#include "game/battle/Stats.h"
#include "game/battle/VisualHelpers.h"
#include "game/net/PlayerController.h"

namespace {

std::string LifeOf(int current, int max) { return std::to_string(current) + "/" + std::to_string(max); }

// A fighter of this client world that this client owns.
bool OwnedHere(const Player& other, const engine::NetworkIdentity* mine) {
    // Authority is required first. The owning clients must then match too, unless mine is null, in
    // which case authority alone decides.
    const engine::NetworkIdentity* id = other.Identity();
    return id && id->HasAuthority() && (!mine || id->Client() == mine->Client());
}

}  // namespace

void UiHeroController::Awake() {
    // A Player set beforehand is kept. The member hides the class name in this scope, so the type
    // has to be written ::Player.
    if (!Player) Player = gameObject().GetComponent<::Player>();
    _hideBarTime = TimeToHideBars;
    SetPanelAlpha(0.f);
}

void UiHeroController::Start() {
    if (!battle::SeenByAClient(gameObject())) {
        // A headless server's copy shows nothing: it stays out of the fixed steps as well.
        SetEnabled(false);
        LeaveFrameLists();
        return;
    }
    // FollowBodyModel may have built the panel already; a second build would create every child
    // object again.
    if (!PlayerHealthBarsCanvasGroup) BuildPanel();
}

void UiHeroController::FixedUpdate() {
    _hideBarTime -= engine::Time::FixedDeltaTime();
    // _hide limits this to one pass per showing. With TimeToHideBars 3 and a fixed step of 0.02 s,
    // the panel goes after about 150 steps without a life change.
    if (_hideBarTime <= 0.f && !_hide) {
        SetPanelAlpha(0.f);
        _hide = true;
    }
}

void UiHeroController::UpdateLifeBars(int current, int max, bool hasAuthority) {
    _hasAuthority = hasAuthority;
    // With a Player, its Stats pointer is used even when that is null; the component lookup serves
    // fighters that have no Player.
    const Stats* stats = Player ? Player->Stats.get() : gameObject().GetComponent<Stats>();
    const PlayerController* local = stats ? battle::LocalPlayerController(*stats) : nullptr;
    // An owned fighter, or any fighter seen by an observer, takes this branch and skips the team
    // search below, even when no avatar bar is set.
    if (hasAuthority || (local && local->Observer)) {
        if (ProgressbarAvatarComponent) {
            ProgressbarAvatarComponent->SetValue(static_cast<float>(current), static_cast<float>(max));
            if (LifeAvatarText) LifeAvatarText->SetText(LifeOf(current, max));
        }
    } else if (!_colorSetup) {
        // A fighter flagged IsASummonIa is not compared by team and keeps the colour it has.
        if (stats && !stats->IsASummonIa) {
            const engine::NetworkIdentity* mine = stats->Identity();
            // Looks for a fighter this client owns on the same team; one match is enough. If none
            // matches, no tint is applied and the colour from BuildPanel stays.
            for (engine::GameObject* g : engine::FindGameObjectsWithTag("Player")) {
                const ::Player* other = g->GetComponent<::Player>();
                if (!other || !other->Stats || !OwnedHere(*other, mine)) continue;
                if (other->Stats->HeroTeam.Get() != stats->HeroTeam.Get()) continue;
                Tint(PlayerLifeBarsColorAllied);
                break;
            }
        }
        // Set whether or not a match was found, so the tag search is not repeated at each life
        // change.
        _colorSetup = true;
    }
    if (!_levelNameSetup && stats) {
        if (LevelAndNameText)
            LevelAndNameText->SetText("Lv." + std::to_string(stats->HeroLevel.Get()) + " " + stats->HeroName.Get().str());
        _levelNameSetup = true;
    }
    // The flag and the timer are reset together: with _hide left true, FixedUpdate would never put
    // the panel away again.
    _hide = false;
    _hideBarTime = TimeToHideBars;
    // At zero life the panel vanishes at once instead of waiting for the countdown.
    SetPanelAlpha(current <= 0 ? 0.f : 1.f);
    if (ProgressbarComponent) ProgressbarComponent->SetValue(static_cast<float>(current), static_cast<float>(max));
    if (LifeText) LifeText->SetText(LifeOf(current, max));
}

void UiHeroController::SetAvatarLife(engine::Ptr<engine::ui::ProgressBar> bar, engine::Ptr<engine::ui::Text> text) {
    // The pointers are replaced before the stats are checked, so without stats the widgets are
    // still kept, and a later UpdateLifeBars for an owner or observer fills them.
    ProgressbarAvatarComponent = std::move(bar);
    LifeAvatarText = std::move(text);
    const Stats* stats = Player ? Player->Stats.get() : gameObject().GetComponent<Stats>();
    if (!stats) return;
    // Negative life is shown as zero: -15 of 200 reads 0/200.
    const int current = std::max<int>(stats->LifePoints.Get(), 0);
    const int max = stats->MaxLifePoints.Get();
    if (ProgressbarAvatarComponent) ProgressbarAvatarComponent->SetValue(static_cast<float>(current), static_cast<float>(max));
    if (LifeAvatarText) LifeAvatarText->SetText(LifeOf(current, max));
}

void UiHeroController::HideBars() {
    SetPanelAlpha(0.f);
    // Stops the countdown from acting until the next life change shows the panel.
    _hide = true;
}

// Leaves _colorSetup alone, unlike the allied variant: for an owned fighter UpdateLifeBars takes
// the avatar branch and does not tint.
void UiHeroController::SetLocalPlayerColors() { Tint(PlayerLifeBarsColor); }

void UiHeroController::SetAlliedPlayerColors() {
    Tint(PlayerLifeBarsColorAllied);
    _colorSetup = true;
}

void UiHeroController::ActivateSelectedMark(bool active) {
    if (SelectedMark) SelectedMark->SetActive(active);
}

DrawCircle* UiHeroController::RangeCircle() const {
    // The circle made by BuildPanel comes first, then one found through PresentationOf. The result
    // can be null, so callers check it.
    return rangeCircle_ ? rangeCircle_.get() : battle::PresentationOf<DrawCircle>(*this);
}

void UiHeroController::SetAttackRangeArea(float attackRange) {
    if (DrawCircle* circle = RangeCircle()) circle->SetRadius(attackRange);
}

void UiHeroController::ActiveLimitLines(bool active, bool isHealer) {
    DrawCircle* circle = RangeCircle();
    if (!circle) return;
    circle->SetColor(isHealer ? HealerColor : DamageColor);
    circle->ActiveLineRender(active);
}

void UiHeroController::HideUiComponents(bool hide) {
    // Reads the avatar bar, not the overhead one: a fighter without an avatar bar counts as
    // unhurt, so its panel stays hidden here even when hide is false.
    const bool hurt = ProgressbarAvatarComponent && ProgressbarAvatarComponent->Value() < 1.f;
    // Neither _hide nor the timer is touched, so a countdown still running can hide a panel shown
    // here.
    SetPanelAlpha(_hasAuthority && hurt && !hide ? 1.f : 0.f);
    if (SpriteRenderer) SpriteRenderer->SetEnabled(!hide);
}

void UiHeroController::FollowBodyModel(const engine::GameObject& model) {
    const auto* place = model.GetComponentInChildren<SetLifeBarsPosition>(true);
    if (!place || !place->LifeBarsPositionsTransform) return;
    // The body of a fresh copy arrives before the panel's first frame.
    if (!PlayerHealthBarsCanvasGroup && battle::SeenByAClient(gameObject())) BuildPanel();
    // Still null on a copy that no client sees, where nothing gets built.
    if (!PlayerHealthBarsCanvasGroup) return;
    // The place is copied once. The panel stays a child of the fighter, so it moves along from
    // there.
    PlayerHealthBarsCanvasGroup->transform().SetPosition(place->LifeBarsPositionsTransform->transform().Position());
}

float UiHeroController::PanelAlpha() const {
    return PlayerHealthBarsCanvasGroup ? PlayerHealthBarsCanvasGroup->Alpha() : 0.f;
}

void UiHeroController::SetPanelAlpha(float alpha) {
    if (PlayerHealthBarsCanvasGroup) PlayerHealthBarsCanvasGroup->SetAlpha(alpha);
}

void UiHeroController::Tint(const engine::Color& color) {
    if (ProgressbarComponent) ProgressbarComponent->color = color;
    // Takes the new hue but keeps the present alpha: the ground sprite built at 0.55 stays at 0.55
    // after a tint.
    if (SpriteRenderer) SpriteRenderer->Material().BaseColor = color.WithAlpha(SpriteRenderer->ActiveMaterial().BaseColor.a);
}

// The panel over the head, the ground sprite, the selection mark and the range circle, in the
// enemy's colour until the colours are decided.
void UiHeroController::BuildPanel() {
    namespace ui = engine::ui;
    engine::Runtime& rt = engine::Runtime::Get();
    engine::GameObject& fighter = gameObject();

    engine::GameObject& panel = rt.CreateObject("PlayerHealthBars", &fighter);
    panel.transform().SetLocalPosition({0.f, 2.5f, 0.f});
    ui::RectOf(panel).SizeDelta = {180.f, 56.f};
    ui::Canvas& canvas = panel.AddComponent<ui::Canvas>();
    canvas.Mode = ui::RenderMode::WorldSpace;
    // FaceCamera finds the Canvas on this same object, hands it the main camera and then copies
    // that camera's rotation in its late updates.
    panel.AddComponent<FaceCamera>();
    PlayerHealthBarsCanvasGroup = &ui::AddCanvasGroup(panel);
    // The panel is display only and must not catch pointer input meant for what lies behind it.
    PlayerHealthBarsCanvasGroup->Interactable = false;
    PlayerHealthBarsCanvasGroup->BlocksRaycasts = false;

    ui::Text& label = ui::CreateLabel(panel, "LevelAndName", "", 22.f);
    ui::RectOf(label.gameObject()).Place({0.5f, 1.f}, {220.f, 28.f});
    label.Bold = true;
    label.Shadow = true;
    label.color = engine::Color::White();
    label.Wrap = false;
    LevelAndNameText = &label;

    ui::ProgressBar& bar = ui::CreateProgressBar(panel, "LifeBar");
    ui::RectOf(bar.gameObject()).Place({0.5f, 0.f}, {170.f, 22.f}, {0.f, 2.f});
    bar.color = engine::palette::LifeEnemy;
    ProgressbarComponent = &bar;

    ui::Text& life = ui::CreateLabel(bar.gameObject(), "Life", "", 16.f);
    ui::RectOf(life.gameObject()).Stretch();
    life.Bold = true;
    life.Shadow = true;
    life.color = engine::Color::White();
    life.Wrap = false;
    LifeText = &life;

    engine::GameObject& sprite = rt.CreateObject("GroundSprite", &fighter);
    // The flat markers sit at heights 0.01, 0.04 and 0.05, because surfaces in one plane would
    // flicker against each other.
    sprite.transform().SetLocalPosition({0.f, 0.01f, 0.f});
    auto material = engine::gfx::MakeMaterial(engine::palette::LifeEnemy.WithAlpha(0.55f), 0.f);
    material->Lit = false;
    material->Transparent = true;
    material->CastShadows = false;
    SpriteRenderer = &sprite.AddComponent<engine::gfx::MeshRenderer>(
        engine::gfx::Share(engine::gfx::shapes::Cylinder(0.6f, 0.02f, 32)), material);

    engine::GameObject& mark = rt.CreateObject("SelectedMark", &fighter);
    mark.transform().SetLocalPosition({0.f, 0.04f, 0.f});
    DrawCircle& ring = mark.AddComponent<DrawCircle>();
    ring._axis = DrawCircle::Axis::Y;
    ring.SetRadius(0.8f);
    ring.SetColor(engine::palette::Gold);
    mark.SetActive(false);
    SelectedMark = &mark;

    // Shown while a selected healer's range or an aim is to be seen; hidden with its dead hero.
    engine::GameObject& range = rt.CreateObject("AttackRange", &fighter);
    range.transform().SetLocalPosition({0.f, 0.05f, 0.f});
    rangeCircle_ = &range.AddComponent<DrawCircle>();
    rangeCircle_->_axis = DrawCircle::Axis::Y;
    rangeCircle_->Player = fighter.GetComponent<::Player>();
    range.SetActive(false);

    // The call in Awake may have found no panel to act on, so the new one is made transparent here
    // and waits for a life change.
    SetPanelAlpha(0.f);
}
