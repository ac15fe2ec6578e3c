// Damage and healing: every change of a fighter's life, on the server only.

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/net/Network.h"
#include "game/battle/AttackSystem.h"
#include "game/battle/Player.h"
#include "game/battle/Saturate.h"
#include "game/battle/ServerOnly.h"
#include "game/battle/Stats.h"
#include "game/net/PlayerController.h"

namespace {

// What a hit uses of its caster. A caster whose object is gone counts as level 0 with no
// critical chance and no on-hit effect.
struct CasterValues {
    // The defaults are the values of a missing caster. ValuesOf fills these fields by position, so
    // a field added or moved here must be added or moved in its list as well.
    int Level = 0;
    float CriticalHit = 0.f;
    float AddTargetHealReduction = 0.f;
    float PoisonChance = 0.f;
    float PoisonDamage = 0.f;
    float StunChance = 0.f;
    float LifeSteal = 0.f;
    float StopMovementPercent = 0.f;
    float StopMovementTime = 0.f;
};

// The values are copied, so what a hit later does to the caster, such as healing or returned
// damage, does not change the chances that same hit is still using.
CasterValues ValuesOf(const Stats* caster) {
    if (!caster) return {};
    return {caster->HeroLevel, caster->CriticalHit, caster->AddTargetHealReduction, caster->PoisonChance,
            caster->PoisonDamage, caster->StunChance, caster->LifeSteal, caster->StopMovementPercent,
            caster->StopMovementTime};
}

// An outside amount as a number the arithmetic can carry: NaN is 0, and magnitudes stay far
// enough from the float range that sums of a few of them remain finite.
float Sane(float v) {
    constexpr float kLimit = 1e30f;
    // NaN has to be caught first: every comparison with it is false, so std::clamp would hand it
    // back unchanged.
    if (std::isnan(v)) return 0.f;
    return std::clamp(v, -kLimit, kLimit);
}

using battle::NoServer;

}  // namespace

// Each kind of damage is scaled by its own share, damage / (damage + defence), and then by its
// reduction. With 100 physical damage, a defence of 100 and a reduction of 0.2 this gives 0.8 *
// 0.5 * 100 = 40.
float Stats::Mitigate(float p, float m) const {
    p = Sane(p);
    m = Sane(m);
    float total = 0.f;
    // A part of 0 is skipped because with a defence of 0 it would divide 0 by 0, and the resulting
    // NaN would spoil the whole total.
    if (p != 0.f) total += ((1.f - PhysicReduction) * (p / (p + static_cast<float>(DefPhysic.Get())))) * p;
    if (m != 0.f) total += ((1.f - MagicReduction) * (m / (m + static_cast<float>(DefMagic.Get())))) * m;
    return Sane(total);
}

// Spreads the damage at random: the total is cut into n equal shares and each draw lies between 1
// and one share. At level 10 a total of 60 gives six draws from 1 to 10, so 6 to 60. Above level
// 25 it gives twelve draws from 1 to 5, so 12 to 60, with the sum bunched closer to the middle.
float Stats::CalculateDamage(float totalDamage, int casterLevel) {
    totalDamage = Sane(totalDamage);
    if (std::fabs(totalDamage) < 0.02f) return 0.f;
    const int n = casterLevel > 25 ? 12 : 6;
    const float share = totalDamage / static_cast<float>(n);
    // A share can be smaller than 1, so the two limits are sorted first. A total of 3 at a low
    // level has shares of 0.5, draws from 0.5 to 1 and a sum from 3 to 6.
    const float lo = std::min(1.f, share);
    const float hi = std::max(1.f, share);
    FightRandom& draws = Draws();
    float sum = 0.f;
    for (int i = 0; i < n; ++i) sum += draws.Range(lo, hi);
    return sum;
}

// Asked by the damage methods alone; the heals run without it. An enemy, or a fighter with no
// Player or controller, counts as still in the match.
bool Stats::EndOfMatch() const {
    if (IsEnemyIa || !Player) return false;
    const ::PlayerController* owner = Player->PlayerController.get();
    return owner && owner->EndGame;
}

// Runs before the amount is known, so a hit that immunity reduces to 0 still makes the target turn
// on its caster. Damage to oneself, healers and fighters that cannot use skills are left out.
void Stats::StrikeBack(Stats* casterStats) {
    if (!casterStats || casterStats == this || IsHealer || !CanSkill) return;
    if (::AttackSystem* attack = Player ? Player->AttackSystem.get() : nullptr) attack->AttackAttacker(casterStats);
}

void Stats::LoseLife(float amount) {
    // A hit never heals: a negative amount (hostile numbers, negative reductions) takes nothing.
    amount = std::max(amount, 0.f);
    // Only a hit that really costs life ends invisibility; one of 0 leaves it standing.
    if (Invisibility && amount > 0.f && !DamageImmunity) Invisibility = false;
    // The subtraction is done in 64 bits because the amount may be far larger than a 16-bit life
    // value. The result is brought back into range only when it is stored.
    const long long life = static_cast<long long>(LifePoints.Get()) - battle::Cut<std::int32_t>(amount);
    LifePoints = battle::Clamp<std::int16_t>(std::min<long long>(life, battle::kLifeCap));
    // The test of IsDead keeps a further hit on a body from running Dead again, which would use up
    // another of the party's revives.
    if (LifePoints <= 0 && !IsDead) Dead();
}

// Floating numbers come from a difference in life, as PopUpLifeChange shows them. A hit of 0 makes
// no difference, so it needs this message of its own.
void Stats::ZeroPopUp(float amount) {
    if (std::fabs(amount) < 0.01f) RpcZeroDamagePopUp();
}

void Stats::UpdateLifePercent() { _lifePercent = GetCurrentLifePercent(); }

// Reads the stored _lifePercent, so UpdateLifePercent has to run first. At 25 percent or less the
// constant becomes -1, above that 0. Under movement immunity both the constant and the current
// speed stay as they are.
void Stats::SpeedRule() {
    if (DontMovementImmunity) return;
    AlmostDieSpeedConstant = _lifePercent <= 25.f ? -1 : 0;
    SetCurrentSpeed();
}

float Stats::CriticalRoll(float amount, Stats* casterStats) {
    // One number is drawn on every call, even with no caster or an immune target, so neither case
    // shifts the later draws by skipping this one.
    const float r = Draws().Value();
    const float chance = casterStats ? casterStats->CriticalHit : 0.f;
    // The target's own reduction is taken off the caster's chance: 0.3 against 0.1 leaves 0.2, so
    // a draw of 0.15 is critical and one of 0.25 is not.
    if (r < chance - _reduceCriticalChance && !DamageImmunity) {
        amount = std::ceil(2.f * amount);
        RpcCriticalHitDamagePopUp(battle::Cut<std::uint16_t>(amount * 0.5f));
    }
    return amount;
}

// The hit of a plain attack. The amount goes through Mitigate, CalculateDamage and CriticalRoll
// before LoseLife takes it, and the caster's on-hit chances are rolled afterwards, each with its
// own draw.
void Stats::Damage(float damageAmount, float magicDamageAmount, Stats* casterStats) {
    if (NoServer(*this, "void Stats::Damage(float, float, Stats)")) return;
    if (EndOfMatch()) return;
    StrikeBack(casterStats);
    const CasterValues caster = ValuesOf(casterStats);
    const float total = Mitigate(damageAmount, magicDamageAmount);
    // Rounding up makes even a small positive result cost a whole point: 0.3 becomes 1. Under
    // immunity CalculateDamage is not called, so it uses no draws.
    float a = DamageImmunity ? 0.f : std::ceil(CalculateDamage(total, caster.Level));
    a = CriticalRoll(a, casterStats);
    LoseLife(a);
    ZeroPopUp(a);
    UpdateLifePercent();
    // The on-hit effects land on a target the hit killed as well.
    if (caster.AddTargetHealReduction > 0.f) {
        HealReduction = true;
        // The limit of 1 keeps the factor 1 - HealReductionValue from going below 0, where a heal
        // would take life. A new reduction replaces the running one and starts its 5 seconds
        // again; Update clears it.
        HealReductionValue = std::min(caster.AddTargetHealReduction, 1.f);
        _healReductionTime = 5.f;
    }
    // The poison is based on the total after defences but before the random spread and the
    // critical hit. A total of 40 with PoisonDamage 0.5 gives 20 over 10 seconds, so 2 a tick.
    if (caster.PoisonChance > 0.f && Draws().Value() < caster.PoisonChance - _reducePoisonChance)
        ApplyPoisonRule(total * caster.PoisonDamage, 10.f);
    if (caster.StunChance > 0.f && Draws().Value() < caster.StunChance && !StunImmunity) {
        // Only the time is set here. Update turns it into the Stunned flag and takes the flag back
        // when the time runs out.
        _stunTime = 1.f;
        WasInterruptedOnCast = true;
    }
    // The heal is a share of the rolled damage, not of the life the target still had: a hit of 40
    // with LifeSteal 0.1 heals 4 even if the target had 10 points left.
    if (casterStats && caster.LifeSteal > 0.f) casterStats->SimpleHeal(a * caster.LifeSteal);
    // PureDamage knows no caster, so returned damage is neither returned again nor answered by
    // StrikeBack. Two fighters that both return damage therefore cannot send it back and forth
    // without end.
    if (casterStats && DamageReturn > 0.f) casterStats->PureDamage(a * DamageReturn);
    if (caster.StopMovementPercent > 0.f &&
        Draws().Value() < caster.StopMovementPercent - _reduceStopMovementChance)
        CurrentMovementStopTime = caster.StopMovementTime;
    SpeedRule();
}

void Stats::Damage(float totalPlayerPhysicDamage, float totalPlayerMagicDamage, const Skill& skill,
                   Stats* casterStats) {
    if (NoServer(*this, "void Stats::Damage(float, float, Skill, Stats)")) return;
    if (EndOfMatch()) return;
    StrikeBack(casterStats);
    totalPlayerPhysicDamage = Sane(totalPlayerPhysicDamage);
    totalPlayerMagicDamage = Sane(totalPlayerMagicDamage);
    // The skill's amount is asked for once per kind, with the other at 0, so that Mitigate can set
    // each part against its own defence.
    const float p = skill.GetSkillDamage(totalPlayerPhysicDamage, 0.f);
    const float m = skill.GetSkillDamage(0.f, totalPlayerMagicDamage);
    const float total = Mitigate(p, m);
    float a = DamageImmunity ? 0.f : std::ceil(CalculateDamage(total, ValuesOf(casterStats).Level));
    a = CriticalRoll(a, casterStats);
    LoseLife(a);
    ZeroPopUp(a);
    // Unlike a plain attack, a skill that kills stops here: no status effect, no life steal and no
    // returned damage follow.
    if (IsDead) return;

    // Immunity blocks the interrupted cast together with the stun, and fear below works the same
    // way.
    if (skill.Stun && !StunImmunity) {
        _stunTime = skill.StunTime;
        WasInterruptedOnCast = true;
    }
    if (skill.Fear && !FearImmunity) {
        _fearTime = skill.FearTime;
        WasInterruptedOnCast = true;
    }
    if (skill.Polymorph && !PolymorphImmunity) Polymorph(skill.PolymorphTime);
    // Poison and bleeding start from the skill's amount before Mitigate, and their ticks go
    // through PureDamage, so the target's defences do not lessen them.
    if (skill.Poison)
        ApplyPoisonRule(skill.GetSkillDamage(totalPlayerPhysicDamage, totalPlayerMagicDamage), skill.PoisonTime);
    if (skill.Bleed) Bleed(skill.GetSkillDamage(totalPlayerPhysicDamage, totalPlayerMagicDamage), skill.BleedTime, casterStats);
    if (skill.StopMovement && !DontMovementImmunity) CurrentMovementStopTime = skill.StopMovementTime;
    ApplySkillMovementChange(skill);
    if (skill.ChangeTargetStats) ChangeStats(skill);
    // Goes past the tests of StrikeBack, so a healer, or a fighter that cannot use skills, is
    // drawn to the caster too. A caster of the same team draws nobody.
    if (skill.IsAggroSkill && casterStats && casterStats != this && casterStats->HeroTeam != HeroTeam)
        if (::AttackSystem* attack = Player ? Player->AttackSystem.get() : nullptr) attack->AttackAttacker(casterStats);

    if (casterStats && casterStats->LifeSteal > 0.f) casterStats->SimpleHeal(a * casterStats->LifeSteal);
    if (casterStats && DamageReturn > 0.f) casterStats->PureDamage(a * DamageReturn);
    UpdateLifePercent();
    SpeedRule();
}

// A hit with defences and random spread but no critical roll, no on-hit effects, no life steal and
// no returned damage.
void Stats::SimpleDamage(float damageAmount, float magicDamageAmount, Stats* casterStats) {
    if (NoServer(*this, "void Stats::SimpleDamage(float, float, Stats)")) return;
    if (EndOfMatch()) return;
    StrikeBack(casterStats);
    const float total = Mitigate(damageAmount, magicDamageAmount);
    const float a = DamageImmunity ? 0.f : std::ceil(CalculateDamage(total, ValuesOf(casterStats).Level));
    LoseLife(a);
    ZeroPopUp(a);
    UpdateLifePercent();
    SpeedRule();
}

// Takes the amount as given, without defences, spread or critical hit; only damage immunity stops
// it. Poison and bleed ticks and returned damage come through here.
void Stats::PureDamage(float damageAmount) {
    if (NoServer(*this, "void Stats::PureDamage(float)")) return;
    if (EndOfMatch()) return;
    const float a = DamageImmunity ? 0.f : Sane(damageAmount);
    LoseLife(a);
    ZeroPopUp(a);
    UpdateLifePercent();
    SpeedRule();
}

// Also pulls life down when the maximum has sunk below it: 120 points with a maximum of 100 become
// 100.
void Stats::ClampLife() {
    if (LifePoints > static_cast<int>(MaxLifePoints.Get()))
        LifePoints = battle::Clamp<std::int16_t>(std::min<long long>(MaxLifePoints.Get(), battle::kLifeCap));
}

// The result is the amount asked for, not what was gained after the cap.
float Stats::AddHealed(float healed) {
    const long long life = static_cast<long long>(LifePoints.Get()) + battle::Cut<std::int32_t>(healed);
    LifePoints = battle::Clamp<std::int16_t>(std::min<long long>(life, battle::kLifeCap));
    return healed;
}

// Movement immunity blocks slowing only: under it a change of +3 still starts and one of -3 does
// not. A change of 0 starts no sequence.
void Stats::ApplySkillMovementChange(const Skill& skill) {
    const std::int16_t change = skill.ChangeMovementSpeed;
    if (change != 0 && (change > 0 || !DontMovementImmunity))
        StartCoroutine(ApplyMovementSpeedChange(change, skill.ChangeMovementSpeedTime));
}

void Stats::Heal(float, float totalPlayerMagicDamage, const Skill& skill) {
    if (NoServer(*this, "void Stats::Heal(float, float, Skill)")) return;
    // A dead fighter is not healed: life on a body would show wrong bars and inflate the revive.
    if (IsDead) return;
    float h = skill.GetSkillDamage(0.f, Sane(totalPlayerMagicDamage));
    if (LifePoints < static_cast<int>(MaxLifePoints.Get())) {
        const float missing = static_cast<float>(MaxLifePoints.Get() - LifePoints.Get());
        // The heal is cut to the missing life before the reduction applies. With 30 missing, a
        // heal of 50 and a reduction of 0.5 the fighter gains 15, so a reduced heal does not fill
        // the bar however large it is.
        h = std::min(h, missing) * (1.f - HealReductionValue);
        AddHealed(h);
    }
    ClampLife();
    // The skill's stat and speed changes also reach a fighter who is already at full life.
    if (skill.ChangeTargetStats) ChangeStats(skill);
    ApplySkillMovementChange(skill);
    UpdateLifePercent();
    SpeedRule();
}

void Stats::SimpleHeal(float totalHeal) {
    if (NoServer(*this, "void Stats::SimpleHeal(float)")) return;
    FlatHeal(totalHeal);
}

void Stats::SelfLaunchPartyHeal(float totalPlayerMagicDamage) {
    if (NoServer(*this, "void Stats::SelfLaunchPartyHeal(float)")) return;
    FlatHeal(totalPlayerMagicDamage);
}

// The shared body of SimpleHeal and SelfLaunchPartyHeal, which differ only in the name they give
// to the server check. Life steal ends up here as well.
void Stats::FlatHeal(float totalHeal) {
    if (IsDead) return;
    if (LifePoints < static_cast<int>(MaxLifePoints.Get())) {
        const float missing = static_cast<float>(MaxLifePoints.Get() - LifePoints.Get());
        const float h = std::min(Sane(totalHeal), missing);
        AddHealed(h * (1.f - HealReductionValue));
        RpcHealSkillPopUp(battle::Cut<std::int16_t>(h), false);
    }
    ClampLife();
    UpdateLifePercent();
    SpeedRule();
}

void Stats::SelfLaunchPartySkill(float, float totalPlayerMagicDamage, const Skill& skill) {
    if (NoServer(*this, "void Stats::SelfLaunchPartySkill(float, float, Skill)")) return;
    if (IsDead) return;
    // A skill without magic damage skips the healing but still gives its stat, movement and attack
    // speed changes below.
    if (skill.MagicDamage != 0) {
        float h = skill.GetSkillDamage(0.f, Sane(totalPlayerMagicDamage));
        if (LifePoints < static_cast<int>(MaxLifePoints.Get())) {
            const float missing = static_cast<float>(MaxLifePoints.Get() - LifePoints.Get());
            h = std::min(h, missing);
            AddHealed(h);
            RpcHealSkillPopUp(battle::Cut<std::int16_t>(h), false);
        } else {
            // At full life nothing is added, yet the whole amount is still announced, with the
            // flag set to true to tell the two cases apart.
            RpcHealSkillPopUp(battle::Cut<std::int16_t>(h), true);
        }
        ClampLife();
        UpdateLifePercent();
        AlmostDieSpeedConstant = _lifePercent <= 25.f ? -1 : 0;
    }
    if (skill.ChangeTargetStats) ChangeStats(skill);
    ApplySkillMovementChange(skill);
    if (skill.TempCasterAttackSpeed != 0)
        StartCoroutine(ApplyAttackSpeedChange(skill.TempCasterAttackSpeed, skill.BuffDeBuffTimeCaster));
}
