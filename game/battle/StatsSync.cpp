// What a fighter's synchronised fields look like on the wire and what their changes show on a
// client: body effects, floating numbers, the life bars and the avatar buttons' status icons.

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/Wire.h"
#include "game/battle/CameraShake.h"
#include "game/battle/HeroAnimations.h"
#include "game/battle/HeroPresentation.h"
#include "game/battle/Player.h"
#include "game/battle/Stats.h"
#include "game/battle/UiHeroController.h"
#include "game/net/PlayerController.h"
#include "game/net/screens/MatchDisplay.h"

namespace {

// The limit for the mask that OnDeserialize reads: bits 0 to 44 pass and bit 45 or above is
// refused. A field with a higher bit needs this number raised on both sides.
constexpr std::size_t kFieldCount = 45;

using Particles = HeroEffectsController::Particles;
using EffectObject = HeroEffectsController::EffectObject;

HeroEffectsController* Effects(const Stats& s) { return battle::PresentationOf<HeroEffectsController>(s); }

// The particles on or off (stopped and cleared).
void Switch(HeroEffectsController* fx, Particles which, bool on) {
    // Accepts a missing body, so the hooks can pass the result of Effects without a test.
    if (!fx) return;
    if (on) fx->PlayParticles(which);
    else fx->StopParticles(which);
}

// The avatar buttons this client shows the fighter on: the owner's match display when it owns
// the fighter, else the spectator display of a spectating client, else none.
std::span<const AvatarHeroButton> ButtonsFor(const Stats& s) {
    const auto displaysOf = [](const PlayerController* p) -> const HeroAvatarDisplays* {
        // The cast gives null for a display that has no avatar buttons, and the callers turn that
        // into an empty list, so no icon is touched.
        return p ? dynamic_cast<const HeroAvatarDisplays*>(p->UiInGame.get()) : nullptr;
    };
    if (s.HasAuthority()) {
        const PlayerController* owner = s.Player ? s.Player->PlayerController.get() : nullptr;
        // An owned fighter may have no controller of its own set; the local player's controller is
        // used in its place.
        if (!owner) owner = battle::LocalPlayerController(s);
        const HeroAvatarDisplays* d = displaysOf(owner);
        return d ? d->InGameMenuAvatarHeroButtons() : std::span<const AvatarHeroButton>{};
    }
    const PlayerController* local = battle::LocalPlayerController(s);
    if (!local || !local->Observer) return {};
    const HeroAvatarDisplays* d = displaysOf(local);
    return d ? d->InGameObserverAvatarHeroButtons() : std::span<const AvatarHeroButton>{};
}

}  // namespace

// --- the wire form ---

bool Stats::OnSerialize(engine::Writer& w, bool initialState) {
    // The first state carries every field and no mask. Later updates begin with the mask and then
    // hold only the fields whose bits are set.
    const std::uint64_t mask = initialState ? ~0ull : SyncVarDirtyBits();
    if (!initialState) w.WriteUInt64(mask);
    // No field number is sent, so writer and reader must walk SyncVars in the same order; any
    // difference would make each following value be read as the wrong field.
    for (engine::SyncVarBase* v : SyncVars()) {
        if (!(mask & v->Bit())) continue;
        // The name is never absent on the wire: an unset one travels as the empty text.
        if (v == &HeroName) w.WriteString(std::string_view(HeroName.Get().str()));
        else v->Write(w);
    }
    return initialState || mask != 0;
}

void Stats::OnDeserialize(engine::Reader& r, bool initialState) {
    const std::uint64_t mask = initialState ? ~0ull : r.ReadUInt64();
    // Checked before a single field is read, so a bad mask changes nothing on this fighter.
    if (!initialState && (mask >> kFieldCount) != 0) throw engine::WireError("dirty bit of no field");
    for (engine::SyncVarBase* v : SyncVars())
        if (mask & v->Bit()) v->ReadApply(r);
    // Applies the rule of the writing side here too, whether or not this update held the name, and
    // without marking the field as changed.
    if (HeroName.Get().IsNull()) HeroName.SetWithoutSync(engine::String(""));
}

// --- the avatar icons ---

template <class Op>
void Stats::AvatarIcons(Op&& op) {
    // The buttons show several fighters, so each is compared with this one's Player. The component
    // is looked up when the field is not set.
    const ::Player* self = Player ? Player.get() : gameObject().GetComponent<::Player>();
    for (const AvatarHeroButton& b : ButtonsFor(*this))
        if (b.StatusEffects && b.Player && b.Player.get() == self) op(*b.StatusEffects);
}

// --- the hooks ---

// A buff sign on the body and the icons: shown while the change is not 0, positive above 0.
void Stats::BuffSign(void (HeroEffectsController::*body)(bool, bool), void (StatusEffectAvatarUi::*icon)(bool, bool),
                     std::int16_t newValue) {
    // A value of 5 shows a positive sign and -5 a negative one, while 0 switches the sign off.
    // Body and icon receive the same pair.
    const bool active = newValue != 0, positive = newValue > 0;
    if (auto* fx = Effects(*this)) (fx->*body)(active, positive);
    AvatarIcons([&](StatusEffectAvatarUi& i) { (i.*icon)(active, positive); });
}

void Stats::OnDeadChange(bool, bool newValue) {
    AvatarIcons([&](StatusEffectAvatarUi& i) { i.ActivateDeadImage(newValue); });
}

void Stats::OnStunChange(bool, bool newValue) {
    Switch(Effects(*this), Particles::Stun, newValue);
    // Only the start of a stun shakes the camera; its end does not.
    if (newValue) CameraShake::Shake(0.05f, 0.15f);
    if (HeroAnimations) HeroAnimations->SetStunAnimation(newValue);
    AvatarIcons([&](StatusEffectAvatarUi& i) { i.ActivateStunImage(newValue); });
}

void Stats::OnPolymorphChange(bool, bool newValue) {
    if (auto* fx = Effects(*this)) fx->ActivePolymorph(newValue);
}

void Stats::OnPoisonedChange(bool, bool newValue) {
    auto* fx = Effects(*this);
    Switch(fx, Particles::Poison, newValue);
    if (fx) fx->ShowEffectObject(EffectObject::PoisonImage, newValue);
    AvatarIcons([&](StatusEffectAvatarUi& i) { i.ActivatePoisonImage(newValue); });
}

void Stats::OnBleedingChange(bool, bool newValue) {
    if (auto* fx = Effects(*this)) fx->ShowEffectObject(EffectObject::Bleeding, newValue);
    AvatarIcons([&](StatusEffectAvatarUi& i) { i.ActivateBleedingImage(newValue); });
}

void Stats::OnCanMoveChange(bool, bool newValue) {
    auto* fx = Effects(*this);
    // The flag tells that the fighter can move while the signs tell that it cannot, so the value
    // is turned round for each of them.
    Switch(fx, Particles::DontMove, !newValue);
    // Being held stops the running animation, but getting free does not start it again here.
    if (!newValue && HeroAnimations) HeroAnimations->SetRunningAnimation(false);
    if (fx) fx->ActiveDontMoveNegativeBuff(!newValue);
    AvatarIcons([&](StatusEffectAvatarUi& i) { i.ActiveDontMoveNegativeBuff(!newValue); });
}

void Stats::OnFearedChange(bool, bool newValue) {
    auto* fx = Effects(*this);
    Switch(fx, Particles::Fear, newValue);
    if (fx) fx->ShowEffectObject(EffectObject::Feared, newValue);
    AvatarIcons([&](StatusEffectAvatarUi& i) { i.ActivateFearImage(newValue); });
}

void Stats::OnInvisibilityChange(bool, bool newValue) {
    if (HeroAnimations) HeroAnimations->SetInvisibility(newValue);
}

// Both values are tested so that the end of such a raise stays hidden as well: 0 to 13 is caught
// by the new value and 13 to 0 by the old one.
void Stats::OnSpeedChange(std::int16_t oldValue, std::int16_t newValue) {
    // A movement skill's short raise of 13 shows nothing.
    if (oldValue > 10 || newValue > 10) return;
    engine::Log::Info("On speed change value:" + std::to_string(newValue));
    const bool active = newValue != 0, positive = newValue >= 0;
    if (auto* fx = Effects(*this)) fx->ActiveSpeedChangeBuff(active, positive);
    AvatarIcons([&](StatusEffectAvatarUi& i) { i.ActiveSpeedChange(active, positive); });
}

void Stats::OnTempAttackChange(std::int16_t, std::int16_t newValue) {
    BuffSign(&HeroEffectsController::ActiveDamageBuff, &StatusEffectAvatarUi::ActiveDamageBuff, newValue);
}

void Stats::OnTempMagicAttackChange(std::int16_t, std::int16_t newValue) {
    // The body's sign counts 0 as positive; the icon does not.
    if (auto* fx = Effects(*this)) fx->ActiveMagicDamageBuff(newValue != 0, newValue >= 0);
    AvatarIcons([&](StatusEffectAvatarUi& i) { i.ActiveMagicDamageBuff(newValue != 0, newValue > 0); });
}

void Stats::OnTempDefenceChange(std::int16_t, std::int16_t newValue) {
    BuffSign(&HeroEffectsController::ActiveDefenceBuff, &StatusEffectAvatarUi::ActiveDefenceBuff, newValue);
}

void Stats::OnTempMagicDefenceChange(std::int16_t, std::int16_t newValue) {
    BuffSign(&HeroEffectsController::ActiveMagicDefenceBuff, &StatusEffectAvatarUi::ActiveMagicDefenceBuff, newValue);
}

void Stats::OnTempAttackSpeedChange(std::int16_t, std::int16_t newValue) {
    BuffSign(&HeroEffectsController::ActiveAttackSpeedBuff, &StatusEffectAvatarUi::ActiveAttackSpeedBuff, newValue);
}

void Stats::OnHealReductionChange(bool, bool newValue) {
    if (auto* fx = Effects(*this)) fx->ActivateHealReductionNegativeBuff(newValue);
    AvatarIcons([&](StatusEffectAvatarUi& i) { i.ActiveHealReductionNegativeBuf(newValue); });
}

void Stats::PopUpLifeChange(std::int16_t oldValue, std::int16_t newValue) {
    // Before a body exists, and from the first value a client receives or a revive from 0,
    // nothing shows.
    DamageOutlineFlash* flash = battle::PresentationOf<DamageOutlineFlash>(*this);
    // A dead fighter is at 0, so the life given by a revive does not float up as a heal.
    if (!flash || oldValue <= 0) return;
    // An invisible hero's changes show on its owner's client alone.
    const ::PlayerController* owner = Player ? Player->PlayerController.get() : nullptr;
    // Without a controller there is no owner to compare with, so such a fighter's changes are
    // shown even while it is invisible.
    if (Invisibility && owner && !owner->IsLocalPlayer()) return;

    auto* fx = Effects(*this);
    // Positive means life was lost: 100 to 70 gives 30 as damage, and 70 to 85 gives -15, shown as
    // +15.
    const int difference = static_cast<int>(oldValue) - static_cast<int>(newValue);
    if (difference > 0) {
        if (fx) fx->PopUpDamageHealText(HeroEffectsController::PopUpType::Damage, std::to_string(difference));
        flash->StartDamageFlash();
    } else if (fx) {
        fx->PopUpDamageHealText(HeroEffectsController::PopUpType::Heal, "+" + std::to_string(-difference));
    }
    // LoseLife can store a value below 0 before Dead sets it to 0, so the bars are given at least
    // 0.
    if (auto* ui = gameObject().GetComponent<UiHeroController>())
        ui->UpdateLifeBars(std::max<int>(newValue, 0), MaxLifePoints.Get(), HasAuthority());
    if (newValue <= 0)
        if (auto* other = battle::PresentationOf<OtherEffects>(*this)) other->StopAllParticles();
    // Uses the same limit of 25 percent as SpeedRule, so the injured pose goes with the slower
    // movement, and healing above the limit ends it.
    if (HeroAnimations) HeroAnimations->SetInjuryAnimationState(GetCurrentLifePercent() <= 25.f ? 0.5f : 0.f);
}
