/*
 * Builds and drives the feedback a client sees on a hero: floating combat numbers, status icons,
 * particles, the outline flash and the polymorph model. Start notes whether this copy is a
 * client's and, if so, has Build create the parts as children of the hero; later calls reach them
 * through stored handles and skip the empty ones. A number is made from a named template, gets its
 * colour and words from PopUpComponent, and is then moved and removed by RiseAndFade while
 * BodyEffects plays the matching sparks. RegisterHeroEffectTemplates has to run before the first
 * number, because templates are looked up by name.
 */
#include "game/battle/HeroEffects.h"

#include <stdexcept>

#include <cmath>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/gfx/WorldText.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Painter.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/Widgets.h"
#include "game/battle/HeroAnimations.h"
#include "game/battle/Player.h"
#include "game/battle/SimpleFillWarning.h"
#include "game/battle/VisualHelpers.h"

namespace gfx = engine::gfx;
namespace ui = engine::ui;

// --- the floating text ---

void PopUpComponent::SetPopUpSettings(HeroEffectsController::PopUpType popUpType, std::string_view popUpText) {
    using T = HeroEffectsController::PopUpType;
    engine::Color color;
    switch (popUpType) {
        case T::Damage: color = DamageColor; break;
        case T::Heal: color = HealColor; break;
        case T::Critical: color = CriticalColor; break;
        // The kind is checked before the text is looked up, so an unknown one throws even when no
        // text is attached.
        default: throw std::out_of_range("popUpType");
    }
    gfx::WorldText* text = PopUpText.get();
    if (!text) return;
    text->TextColor = color;
    text->Text = std::string(popUpText);
}

void RiseAndFade::Update() {
    const float dt = engine::Time::DeltaTime();
    age_ += dt;
    transform().SetPosition(transform().Position() + engine::Vector3(0.f, RiseSpeed * dt, 0.f));
    if (auto* text = gameObject().GetComponent<gfx::WorldText>()) {
        // Full strength for the first half of Life, then a straight fade to zero. With Life 0.9
        // the text is opaque until 0.45 s; at 0.675 s the ratio is 0.225 / 0.45, so 0.5 is left.
        const float left = 1.f - engine::Clamp01((age_ - 0.5f * Life) / (0.5f * Life));
        // Alpha is overwritten each frame, so an alpha set through PopUpComponent's colours does
        // not last. Text and outline fade together, or the outline would stay behind as a hollow
        // shape.
        text->TextColor.a = left;
        text->OutlineColor.a = left;
    }
    if (age_ >= Life) engine::Runtime::Get().Destroy(&gameObject());
}

// --- the body's skill effects ---

void BodyEffects::Start() { StopAllParticles(); }

void BodyEffects::StopAllParticles() {
    for (ParticleEffect& e : ParticleEffects)
        if (gfx::ParticleSystem* p = e.ParticleSystem.get()) p->Stop();
}

// Several entries may share a skill, so the loop goes on after a match. Switching off stops the
// particles but leaves a clip that has already started alone.
void BodyEffects::ActivateEffect(int skillIndex, bool active) {
    for (ParticleEffect& e : ParticleEffects) {
        if (static_cast<int>(e.SkillIndex) != skillIndex) continue;
        gfx::ParticleSystem* p = e.ParticleSystem.get();
        if (!active) {
            if (p) p->Stop();
            continue;
        }
        if (p) p->Play();
        // The sound does not depend on the particles: an entry without a particle system can still
        // play its clip. The default index of -1 and one past the end of AudioClips both mean
        // silence.
        if (e.AudioToPlayIndex >= 0 && e.AudioToPlayIndex < static_cast<int>(AudioClips.size()))
            PlayClip(AudioClips[static_cast<std::size_t>(e.AudioToPlayIndex)]);
    }
}

// Plays the particles without the entry's clip, unlike ActivateEffect. With two entries for one
// skill, two timers start and both end in the same stop, which does no harm when repeated.
void BodyEffects::ActivateEffectByTime(std::uint16_t skillIndex, float time) {
    for (ParticleEffect& e : ParticleEffects) {
        if (e.SkillIndex != skillIndex) continue;
        if (gfx::ParticleSystem* p = e.ParticleSystem.get()) p->Play();
        // One timer an entry; each stops every effect of the skill when it runs out.
        StartCoroutine([](BodyEffects& self, std::uint16_t skill, float wait) -> engine::Routine {
            // What is needed after the wait comes in as parameters, which are kept in the
            // coroutine frame. Captures would belong to the lambda object, a temporary that is
            // gone by the time the wait ends.
            co_await engine::WaitForSeconds(wait);
            self.ActivateEffect(skill, false);
        }(*this, skillIndex, time));
    }
}

// An index outside the list is ignored, so a body with fewer effects, or none, needs no special
// handling by the caller.
void BodyEffects::PlayOnDamageEffect(int index) {
    if (index < 0 || index >= static_cast<int>(OnDamageEffects.size())) return;
    if (gfx::ParticleSystem* p = OnDamageEffects[static_cast<std::size_t>(index)].get()) p->Play();
}

void BodyEffects::PlayClip(const std::string& clip) {
    if (engine::audio::AudioSource* source = AudioSource.get()) source->PlayOneShot(clip);
}

// --- the outline flash ---

void BodyOutlineFlash::Awake() {
    // Clearing first lets Awake run more than once, as AddBodyEffects needs after filling the
    // renderer list. An empty renderer still adds a null entry, which keeps both lists matched by
    // index.
    m_BorderBaseMaterial.clear();
    for (const auto& r : m_BorderRenderers) m_BorderBaseMaterial.push_back(r ? r->SharedMaterial() : nullptr);
}

void BodyOutlineFlash::StartDamageFlash() { m_DamageFadeTime = m_DamageFadeDuration; }

// Counts the flash down and has three outcomes: idle, the frame in which it ends, and a frame in
// between. The early return when idle means the base materials are put back once for each flash,
// not every frame.
void BodyOutlineFlash::Update() {
    if (m_DamageFadeTime <= 0.f) return;
    m_DamageFadeTime -= engine::Time::DeltaTime();
    if (m_DamageFadeTime <= 0.f) {
        // Putting the shared material back undoes colour and width in one step. The size check
        // covers renderers added to the list after Awake, for which no base was kept.
        for (std::size_t i = 0; i < m_BorderRenderers.size(); ++i)
            if (gfx::MeshRenderer* r = m_BorderRenderers[i].get())
                if (i < m_BorderBaseMaterial.size() && m_BorderBaseMaterial[i]) r->SetSharedMaterial(m_BorderBaseMaterial[i]);
        return;
    }
    // Runs from 1 at the hit down to 0. A zero duration does not reach this division, since
    // StartDamageFlash would then set the timer to zero and Update would return at the top.
    const float t = engine::Clamp01(m_DamageFadeTime / m_DamageFadeDuration);
    const engine::Color color = engine::Lerp(engine::Color{0.f, 0.f, 0.f, 1.f}, m_DamageColor, t);
    // Colour and width share t. With a base width of 1 and a pulse of 4, 0.075 s left of 0.15
    // gives t = 0.5, so the width is 2.5 and the default red is halfway to black.
    const float width = m_BorderBaseThickness + (m_DamageBorderPulseAmount - m_BorderBaseThickness) * t;
    for (const auto& ref : m_BorderRenderers)
        if (gfx::MeshRenderer* r = ref.get()) {
            gfx::Material& own = r->Material();
            own.OutlineColor = color;
            own.OutlineWidth = width;
        }
}

// --- the hero's effects ---

void HeroEffects::Awake() {
    // A Player assigned beforehand is kept; the lookup on the same object is the fallback.
    if (!Player) Player = gameObject().GetComponent<::Player>();
}

void HeroEffects::Start() {
    // The answer is stored because OnDestroy needs it too, when the hero is already being taken
    // down.
    clientCopy_ = battle::SeenByAClient(gameObject());
    // The pop-up point doubles as the sign that the parts exist: Build sets it first, so a hero
    // that already has one is not built a second time.
    if (clientCopy_ && !PopUpInitialPosition) Build();
}

// Nothing is left behind unless DeadEffect, empty by default, names a registered template. The new
// object is not made a child of the hero, so it can outlast it.
void HeroEffects::OnDestroy() {
    if (!clientCopy_ || DeadEffect.empty() || !engine::Templates::Has(DeadEffect)) return;
    if (engine::GameObject* left = engine::Templates::Instantiate(DeadEffect)) {
        // Position comes from the hero but rotation from the template, so the effect does not turn
        // with the way the hero was facing.
        const engine::Quaternion turn = left->transform().Rotation();
        left->transform().SetPositionAndRotation(transform().Position(), turn);
    }
}

// Returns the address of the field, or null for a value outside the enum. Callers therefore test
// twice: the pointer for an unknown kind, and the handle for particles that were not built.
ParticlePtr* HeroEffects::ParticlesOf(Particles which) {
    switch (which) {
        case Particles::Stun: return &Stun;
        case Particles::Fear: return &Fear;
        case Particles::Poison: return &Poison;
        case Particles::DontMove: return &DontMove;
        case Particles::Heal: return &Heal;
    }
    return nullptr;
}

void HeroEffects::PlayParticles(Particles which) {
    if (ParticlePtr* p = ParticlesOf(which); p && *p) (*p)->Play();
}

void HeroEffects::StopParticles(Particles which) {
    if (ParticlePtr* p = ParticlesOf(which); p && *p) (*p)->Stop(true, true);
}

void HeroEffects::ShowEffectObject(EffectObject which, bool shown) {
    // Any value other than Feared and PoisonImage ends up at Bleeding, so a new enum value needs
    // its own branch here.
    engine::GameObject* icon = which == EffectObject::Feared        ? Feared.get()
                               : which == EffectObject::PoisonImage ? PoisonImage.get()
                                                                    : Bleeding.get();
    if (icon) icon->SetActive(shown);
}

// Shared by the six value signs. Only the icon is switched on or off, since the arrow is its child
// and follows it. The burst goes by isPositive alone, whatever active says, and the lasting loop
// runs only for a sign that is both active and positive: a debuff stops it.
void HeroEffects::Sign(Signed& sign, bool active, bool isPositive, bool burst, ParticlePtr* lasting) {
    if (ui::Image* icon = sign.Icon.get()) {
        icon->gameObject().SetActive(active);
        icon->SpriteName = isPositive ? PositiveBuffSprite : NegativeBuffSprite;
    }
    if (ui::Image* arrow = sign.Arrow.get()) {
        arrow->SpriteName = isPositive ? PositiveArrowSprite : NegativeArrowSprite;
        arrow->color = isPositive ? PositiveColor : NegativeColor;
    }
    if (burst) PlayParticleSystemBuff(isPositive);
    if (lasting && *lasting) {
        if (active && isPositive) (*lasting)->Play();
        else (*lasting)->Stop();
    }
}

// Damage and magic damage pass the same loop, so the latest call of either decides whether
// AttackUpActive runs. The two defence signs share DefenseUpActive in the same way.
void HeroEffects::ActiveDamageBuff(bool active, bool isPositive) { Sign(AttackBuff, active, isPositive, true, &AttackUpActive); }
void HeroEffects::ActiveMagicDamageBuff(bool active, bool isPositive) {
    Sign(AttackMagicBuff, active, isPositive, true, &AttackUpActive);
}
void HeroEffects::ActiveDefenceBuff(bool active, bool isPositive) { Sign(DefBuff, active, isPositive, true, &DefenseUpActive); }
void HeroEffects::ActiveMagicDefenceBuff(bool active, bool isPositive) {
    Sign(DefMagicBuff, active, isPositive, true, &DefenseUpActive);
}
void HeroEffects::ActiveSpeedChangeBuff(bool active, bool isPositive) { Sign(SpeedChange, active, isPositive, true, nullptr); }
// The one value sign without a burst; it changes its icon and arrow and nothing else.
void HeroEffects::ActiveAttackSpeedBuff(bool active, bool isPositive) {
    Sign(AttackSpeedChange, active, isPositive, false, nullptr);
}

// The negative burst plays when a status begins and not when it ends, and it plays even if the
// icon is missing.
void HeroEffects::StatusIcon(engine::GameObject* icon, bool active) {
    if (icon) icon->SetActive(active);
    if (active && NegativeBuff) NegativeBuff->Play();
}

void HeroEffects::ActiveDontMoveNegativeBuff(bool active) { StatusIcon(DontMoveImage.get(), active); }
void HeroEffects::ActivateHealReductionNegativeBuff(bool active) { StatusIcon(HealReduction.get(), active); }
void HeroEffects::ActivateBleedingNegativeBuff(bool active) { StatusIcon(Bleeding.get(), active); }

void HeroEffects::PlayParticleSystemBuff(bool isPositive) {
    if (ParticlePtr& p = isPositive ? PositiveBuff : NegativeBuff) p->Play();
}

void HeroEffects::PlayParticleSystemPositiveDamageBuffActive(bool active) {
    if (!AttackUpActive) return;
    if (active) AttackUpActive->Play();
    else AttackUpActive->Stop();
}

void HeroEffects::PlayParticleSystemPositiveDefenceBuffActive(bool active) {
    if (!DefenseUpActive) return;
    if (active) DefenseUpActive->Play();
    else DefenseUpActive->Stop();
}

void HeroEffects::ActiveHealEffect() {
    if (Heal) Heal->Play();
}

BodyEffects* HeroEffects::Body() const { return battle::PresentationOf<BodyEffects>(*this); }

// Swaps the hero's visible parts for the polymorph model and back. The puff plays in both
// directions, the sound only on the way in, and the body and both weapons are always set to the
// opposite of the model so that the two are not shown together.
void HeroEffects::ActivePolymorph(bool active) {
    if (PolymorphEffect) PolymorphEffect->Play();
    if (PolymorphChicken) PolymorphChicken->SetActive(active);
    if (active) {
        if (BodyEffects* body = Body()) body->PlayClip(PolymorphChickenAudio);
        // The model runs as the hero does from the moment it shows.
        if (auto* animations = gameObject().GetComponent<HeroAnimations>())
            if (auto* animator = animations->PolymorphAnimator.get()) animator->SetBool("Running", animations->RunningState.Get());
    }
    if (::Player* p = Player.get()) {
        for (engine::GameObject* part : {p->HeroBody.get(), p->HeroWeapon.get(), p->HeroWeapon2.get()})
            if (part) part->SetActive(!active);
    }
}

// Works in order: check the kind, place the text, colour it, play the sparks. A failure skips the
// steps after it but keeps those before, so a hero without a body still gets its number. A
// critical uses its own template and colour but shares spark index 0 with plain damage.
void HeroEffects::PopUpDamageHealText(PopUpType popUpType, std::string_view popUpValue) {
    // A floating number never disturbs the change hook or the client call that asked for it.
    try {
        const bool critical = popUpType == PopUpType::Critical;
        int onBody = 0;
        switch (popUpType) {
            case PopUpType::Critical:
            case PopUpType::Damage: onBody = 0; break;
            case PopUpType::Heal: onBody = 1; break;
            default: throw std::invalid_argument("popUpType");
        }
        const engine::GameObject* at = PopUpInitialPosition.get();
        if (!at) throw std::runtime_error("no pop-up point");
        engine::GameObject* text = engine::Templates::Instantiate(critical ? PopUpCriticalText : PopUpText,
                                                                  at->transform().Position(), at->transform().Rotation());
        if (!text) throw std::runtime_error("no pop-up template");
        PopUpComponent* popUp = text->GetComponent<PopUpComponent>();
        if (!popUp) throw std::runtime_error("the pop-up template has no PopUpComponent");
        popUp->SetPopUpSettings(popUpType, popUpValue);
        BodyEffects* body = Body();
        if (!body) throw std::runtime_error("no body");
        body->PlayOnDamageEffect(onBody);
    } catch (const std::exception&) {
    }
}

// --- the hero object's effect parts ---

namespace {

constexpr float kIconSize = 40.f;
// One hop of the polymorph model, and how high it goes.
constexpr float kHopSeconds = 0.3f;
constexpr float kHopHeight = 0.25f;

// The polymorph model's running: it hops in place over its rest height while the animator plays
// its run.
class PolymorphHop : public engine::Component {
public:
    engine::Ptr<engine::anim::Animator> Animator;
    // Build places the model before adding this component, so the rest height read here is 0.45.
    void Start() override { rest_ = transform().LocalPosition(); }
    void LateUpdate() override {
        const engine::anim::Animator* animator = Animator.get();
        engine::Vector3 at = rest_;
        // The absolute value turns each half wave into an upward hop, so the model never dips
        // below its rest height. At 0 s the offset is 0, at 0.15 s it is the full 0.25, and at 0.3
        // s it is 0 again.
        if (animator && animator->IsInState("Run"))
            at.y += kHopHeight * std::abs(std::sin(3.14159265f * animator->StateTime() / kHopSeconds));
        // Written from rest_ every frame, not added to the current position, so offsets cannot
        // pile up and leaving Run drops the model straight back to rest.
        transform().SetLocalPosition(at);
    }

private:
    engine::Vector3 rest_{0.f, 0.f, 0.f};
};

// Makes a child object with one particle system. The meaning of count depends on looping: Stun's
// 14 becomes a rate over time, while Heal's 24 are all released at time zero.
ParticlePtr Burst(engine::GameObject& parent, const char* name, const engine::Color& color, int count,
                  bool looping = false) {
    engine::GameObject& g = engine::Runtime::Get().CreateObject(name, &parent);
    g.transform().SetLocalPosition({0.f, 1.f, 0.f});
    auto& p = g.AddComponent<gfx::ParticleSystem>();
    p.Settings.StartColor = color;
    p.Settings.EndColor = color.WithAlpha(0.f);
    p.Settings.Duration = looping ? 0.6f : 0.5f;
    p.Settings.Looping = looping;
    // Y is positive here, so the particles are pulled upward, and the end colour with zero alpha
    // makes them fade as they go.
    p.Settings.Gravity = {0.f, 1.5f, 0.f};
    p.Settings.ShapeRadius = 0.45f;
    p.Settings.SpeedMin = 0.4f;
    p.Settings.SpeedMax = 1.4f;
    if (looping) p.Settings.RateOverTime = static_cast<float>(count);
    else p.Settings.Bursts = {{0.f, count}};
    return ParticlePtr(&p);
}

ui::Image& IconImage(engine::GameObject& row, const char* name, const std::string& sprite, float x) {
    ui::Image& icon = ui::CreateImage(row, name, sprite);
    // x is the icon's left edge, so half the size is added to reach its centre: the third icon, at
    // x = 80, is centred at 100.
    ui::RectOf(icon.gameObject()).Place({0.f, 0.5f}, {kIconSize, kIconSize}, {x + kIconSize * 0.5f, 0.f});
    icon.RaycastTarget = false;
    // Icons start hidden, and the row's layout closes up around those that are switched on later.
    icon.gameObject().SetActive(false);
    return icon;
}

// Label and arrow are children of the icon, so hiding the icon hides all three. The positive
// sprites are a starting look; Sign sets both on each call.
HeroEffects::Signed SignedIcon(engine::GameObject& row, const char* name, const char* label, float x,
                               const HeroEffects& fx) {
    ui::Image& icon = IconImage(row, name, fx.PositiveBuffSprite, x);
    ui::Text& text = ui::CreateLabel(icon.gameObject(), "Label", label, 15.f);
    ui::RectOf(text.gameObject()).Stretch();
    text.Bold = true;
    text.color = engine::Color::White();
    text.Alignment = ui::TextAnchor::MiddleCenter;
    text.Wrap = false;
    text.RaycastTarget = false;
    ui::Image& arrow = ui::CreateImage(icon.gameObject(), "Arrow", fx.PositiveArrowSprite);
    ui::RectOf(arrow.gameObject()).Place({1.f, 1.f}, {18.f, 18.f}, {-4.f, -4.f});
    arrow.RaycastTarget = false;
    return {&icon, &arrow};
}

}  // namespace

// Gives every part to a field of this component, through which the other methods reach it. The
// pop-up point at 3.35 lies 0.4 above the icon row at 2.95.
void HeroEffects::Build() {
    engine::Runtime& rt = engine::Runtime::Get();
    engine::GameObject& hero = gameObject();

    // Numbers start over the value icons and rise from there, clear of them.
    engine::GameObject& point = rt.CreateObject("PopUpInitialPosition", &hero);
    point.transform().SetLocalPosition({0.f, 3.35f, 0.f});
    PopUpInitialPosition = &point;

    // The icons float over the life bar, in one row.
    engine::GameObject& row = rt.CreateObject("StatusIcons", &hero);
    row.transform().SetLocalPosition({0.f, 2.95f, 0.f});
    // Eleven icons of 40 make a row 440 wide and 40 high; a further icon means raising the 11 as
    // well.
    ui::RectOf(row).SizeDelta = {11.f * kIconSize, kIconSize};
    row.AddComponent<ui::Canvas>().Mode = ui::RenderMode::WorldSpace;
    row.AddComponent<FaceCamera>();
    // The icons shown stand side by side, centred over the hero.
    auto& layout = row.AddComponent<ui::LayoutGroup>();
    layout.Kind = ui::LayoutKind::Horizontal;
    layout.Spacing = 4.f;
    layout.CenterChildren = true;
    layout.FitContent = true;
    float x = 0.f;
    // Hands out the current x and then moves on by one icon, so the order of the lines below is
    // the order in the row: 0 for AttackBuff up to 400 for Feared.
    const auto next = [&x] { const float at = x; x += kIconSize; return at; };
    AttackBuff = SignedIcon(row, "AttackBuff", "ATK", next(), *this);
    AttackMagicBuff = SignedIcon(row, "AttackMagicBuff", "MAG", next(), *this);
    DefBuff = SignedIcon(row, "DefBuff", "DEF", next(), *this);
    DefMagicBuff = SignedIcon(row, "DefMagicBuff", "RES", next(), *this);
    SpeedChange = SignedIcon(row, "SpeedChange", "SPD", next(), *this);
    AttackSpeedChange = SignedIcon(row, "AttackSpeedChange", "HST", next(), *this);
    DontMoveImage = &IconImage(row, "DontMoveImage", "effects/stopped", next()).gameObject();
    PoisonImage = &IconImage(row, "PoisonImage", "effects/poison", next()).gameObject();
    HealReduction = &IconImage(row, "HealReduction", "effects/heal-cut", next()).gameObject();
    Bleeding = &IconImage(row, "Bleeding", "effects/bleeding", next()).gameObject();
    Feared = &IconImage(row, "Feared", "effects/feared", next()).gameObject();

    // States that last are built as loops and need a stop call; Heal, the two buff bursts and the
    // polymorph puff play once and end by themselves.
    Stun = Burst(hero, "Stun", engine::palette::Gold, 14, true);
    Fear = Burst(hero, "Fear", engine::palette::Violet, 12, true);
    Poison = Burst(hero, "Poison", engine::palette::Emerald, 12, true);
    Bleed = Burst(hero, "Bleed", engine::palette::Crimson, 12, true);
    DontMove = Burst(hero, "DontMove", engine::palette::Azure, 10, true);
    Heal = Burst(hero, "Heal", engine::palette::Heal, 24);
    PositiveBuff = Burst(hero, "PositiveBuff", engine::palette::Emerald, 18);
    NegativeBuff = Burst(hero, "NegativeBuff", engine::palette::Crimson, 18);
    AttackUpActive = Burst(hero, "AttackUpActive", engine::palette::Amber, 8, true);
    DefenseUpActive = Burst(hero, "DefenseUpActive", engine::palette::Steel, 8, true);
    PolymorphEffect = Burst(hero, "PolymorphEffect", engine::palette::White, 30);

    engine::GameObject& chicken = rt.CreateObject("PolymorphChicken", &hero);
    auto bird = gfx::MakeMaterial(engine::palette::White, 1.5f);
    chicken.AddComponent<gfx::MeshRenderer>(gfx::Share(gfx::shapes::Sphere(0.45f, 16, 12)), bird);
    // Has to come before PolymorphHop is added, which takes this position as its rest height.
    chicken.transform().SetLocalPosition({0.f, 0.45f, 0.f});
    // It hops while its hero runs.
    auto controller = std::make_shared<engine::anim::AnimatorController>();
    // The names are the link between parts: ActivePolymorph sets "Running" and PolymorphHop asks
    // for "Run". The Run state lasts one hop, so its loop and the hop stay in step.
    controller->AddParameter("Running", engine::anim::ParameterType::Bool);
    controller->AddState("Idle", 1.f, true);
    controller->AddState("Run", kHopSeconds, true);
    controller->AddTransition("Idle", "Run").If("Running");
    controller->AddTransition("Run", "Idle").IfNot("Running");
    auto& animator = chicken.AddComponent<engine::anim::Animator>(controller);
    chicken.AddComponent<PolymorphHop>().Animator = &animator;
    // Without this handle ActivePolymorph cannot pass the running state on, and the model would
    // stay in its idle state when shown.
    if (auto* animations = hero.GetComponent<HeroAnimations>()) animations->PolymorphAnimator = &animator;
    chicken.SetActive(false);
    PolymorphChicken = &chicken;

    ReviveWarning = &battle::AddReviveRing(hero);
}

namespace battle {
namespace {

// Puts together what PopUpDamageHealText expects of a template: it gives up when the
// PopUpComponent is missing, and RiseAndFade looks for the WorldText on the same object.
void FloatingText(engine::GameObject& g, float size) {
    auto& text = g.AddComponent<gfx::WorldText>();
    text.Size = size;
    g.AddComponent<PopUpComponent>().PopUpText = &text;
    g.AddComponent<RiseAndFade>();
}

void Arrow(ui::Painter& p, const ui::Rect& r, ui::Color c, bool up) {
    const float cx = r.Center().x;
    // Y grows downward in the painter, so r.y is the upper edge. "top" is the tip: for a box from
    // 0 to 18 it lies at 0 for an up arrow and at 18 for a down arrow, with the base opposite.
    const float top = up ? r.y : r.YMax(), bottom = up ? r.YMax() : r.y;
    p.FillPolygon({{r.x, bottom}, {r.XMax(), bottom}, {cx, top}}, c);
}

void Badge(ui::Painter& p, const ui::Rect& r, ui::Color face, ui::Color c) {
    // The shorter side sets the radius, so the disc fits a box that is not square. At 40 by 40 the
    // radius is 20, and the ring, 2 wide at radius 19, covers 18 to 20 and stays inside the disc.
    const float radius = 0.5f * std::min(r.width, r.height);
    p.FillCircle(r.Center(), radius, ui::Color{face.r * c.r, face.g * c.g, face.b * c.b, face.a * c.a});
    p.StrokeCircle(r.Center(), radius - 1.f, 2.f, ui::Color{1.f, 1.f, 1.f, 0.8f * c.a});
}

}  // namespace

void RegisterHeroEffectTemplates() {
    engine::Templates::Register("PopUpText", [](engine::GameObject& g) { FloatingText(g, 0.42f); });
    engine::Templates::Register("PopUpCriticalText", [](engine::GameObject& g) { FloatingText(g, 0.62f); });
    // All the sprites are registered in one pass, so finding the first is enough to skip the rest
    // on a repeated call. The names must match the defaults in HeroEffects and those used in
    // Build.
    if (ui::Sprites::Has("effects/buff-up")) return;
    ui::Sprites::RegisterPainted("effects/buff-up", [](ui::Painter& p, const ui::Rect& r, ui::Color c) {
        Badge(p, r, {0.16f, 0.48f, 0.25f, 0.95f}, c);
    });
    ui::Sprites::RegisterPainted("effects/buff-down", [](ui::Painter& p, const ui::Rect& r, ui::Color c) {
        Badge(p, r, {0.55f, 0.14f, 0.12f, 0.95f}, c);
    });
    ui::Sprites::RegisterPainted("effects/arrow-up", [](ui::Painter& p, const ui::Rect& r, ui::Color c) { Arrow(p, r, c, true); });
    ui::Sprites::RegisterPainted("effects/arrow-down", [](ui::Painter& p, const ui::Rect& r, ui::Color c) {
        Arrow(p, r, c, false);
    });
    struct Status {
        const char* name;
        ui::Color face;
    };
    const Status statuses[] = {{"effects/stopped", {0.2f, 0.45f, 0.8f, 0.95f}},
                               {"effects/poison", {0.25f, 0.6f, 0.2f, 0.95f}},
                               {"effects/heal-cut", {0.45f, 0.3f, 0.55f, 0.95f}},
                               {"effects/bleeding", {0.7f, 0.1f, 0.12f, 0.95f}},
                               {"effects/feared", {0.42f, 0.25f, 0.65f, 0.95f}}};
    for (const Status& s : statuses) {
        // Copied so that the painter keeps its own colour; the statuses array is gone once this
        // function returns.
        const ui::Color face = s.face;
        ui::Sprites::RegisterPainted(s.name, [face](ui::Painter& p, const ui::Rect& r, ui::Color c) {
            Badge(p, r, face, c);
            const engine::Vector2 m = r.Center();
            // A bar across the middle 40 percent of the badge: for a width of 40 it runs from 12
            // to 28. It takes only the alpha of the tint and stays white.
            p.Line({m.x - r.width * 0.2f, m.y}, {m.x + r.width * 0.2f, m.y}, 4.f, ui::Color{1.f, 1.f, 1.f, c.a});
        });
    }
}

}  // namespace battle

namespace battle {

// Each component is added only if absent, so a second call changes nothing. The order of the
// sparks matters, as PopUpDamageHealText picks hits by 0 and heals by 1.
void AddBodyEffects(engine::GameObject& root) {
    if (!root.GetComponent<BodyEffects>()) {
        auto& effects = root.AddComponent<BodyEffects>();
        effects.OnDamageEffects = {Burst(root, "HitSparks", engine::palette::Damage, 16),
                                   Burst(root, "HealSparks", engine::palette::Heal, 16)};
        effects.AudioSource = &root.AddComponent<engine::audio::AudioSource>();
    }
    if (!root.GetComponent<BodyOutlineFlash>()) {
        auto& flash = root.AddComponent<BodyOutlineFlash>();
        for (gfx::MeshRenderer* r : root.GetComponentsInChildren<gfx::MeshRenderer>(true)) {
            // Renderers without a material are left out, which is what lets the first entry's
            // SharedMaterial be read below without a check. Its outline width then serves as the
            // base for the whole body.
            if (r->SharedMaterial()) flash.m_BorderRenderers.emplace_back(r);
        }
        if (!flash.m_BorderRenderers.empty()) flash.m_BorderBaseThickness = flash.m_BorderRenderers[0]->SharedMaterial()->OutlineWidth;
        // Called by hand because the base materials can be recorded only once the renderer list is
        // filled.
        flash.Awake();
    }
}

}  // namespace battle
