// Status effects: the server's per-frame countdowns and the timed sequences that set a value,
// wait and take back exactly what they changed.

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/battle/Saturate.h"
#include "game/battle/Stats.h"

namespace {

// The amount of one tick of a total over a time: a time of 0 or less (or none) is one tick of
// the whole total instead of an infinite or undefined one.
float TickOf(float total, float time) {
    // Written as a negated test so that NaN, which is not above 0, is caught too. A total of 50
    // over 10 seconds gives 5 a tick.
    if (!(time > 0.f)) return total;
    return total / time;
}

float SaneAmount(float v) {
    if (std::isnan(v)) return 0.f;
    return std::clamp(v, -1e30f, 1e30f);
}

}  // namespace

void Stats::Update() {
    if (!IsServer()) return;
    // Stands before the test of IsDead because it serves the dead; below that test it would not
    // count down and nobody would be revived.
    ReviveCount();
    if (IsDead) return;
    const float dt = engine::Time::DeltaTime();
    // The timers may run on below 0, since only their sign matters. A new effect assigns its time
    // instead of adding to it, so an old negative value does no harm.
    _healReductionTime -= dt;
    if (_healReductionTime <= 0.f && HealReduction) {
        HealReduction = false;
        HealReductionValue = 0.f;
    }
    _stunTime -= dt;
    // Comparing with the flag first means the synchronised value is written only in the frame in
    // which it changes.
    if (_stunTime > 0.f && !Stunned) Stunned = true;
    else if (_stunTime <= 0.f && Stunned) Stunned = false;
    _fearTime -= dt;
    if (_fearTime > 0.f && !Feared) {
        Feared = true;
        if (auto* agent = agent_.get()) agent->SetStoppingDistance(0.f);
    } else if (_fearTime <= 0.f && Feared) {
        Feared = false;
    }
    // CanMove follows this timer in both directions: it is taken away while the time is above 0
    // and given back in the first frame at or below 0.
    CurrentMovementStopTime -= dt;
    if (CurrentMovementStopTime > 0.f && CanMove) CanMove = false;
    else if (CurrentMovementStopTime <= 0.f && !CanMove) CanMove = true;
}

// --- countdowns ---

void Stats::Stun(float time) {
    // The new time replaces what is left, even if it is shorter: a stun of 1 second during one
    // with 3 seconds to go ends after 1.
    _stunTime = time;
    WasInterruptedOnCast = true;
}

void Stats::Fear(float time) {
    _fearTime = time;
    WasInterruptedOnCast = true;
}

void Stats::StopMovement(float time) { CurrentMovementStopTime = time; }

void Stats::AddHealReduction(float value, float time) {
    HealReduction = true;
    _healReductionTime = time;
    HealReductionValue = std::min(value, 1.f);
}

// --- restarted sequences ---

void Stats::Polymorph(float time) {
    // The old sequence must be stopped first, or its end would cut the new one short. A polymorph
    // of 5 seconds renewed after 3 lasts until second 8, not second 5.
    StopCoroutine(polymorphRoutine_);
    polymorphRoutine_ = StartCoroutine(ApplyPolymorph(time));
}

engine::Routine Stats::ApplyPolymorph(float chickenTime) {
    OnPolymorph = true;
    WasInterruptedOnCast = true;
    co_await engine::WaitForSeconds(chickenTime);
    OnPolymorph = false;
}

// Restarts like Polymorph. LoseLife may clear the flag earlier; the waiting sequence then only
// sets it to false once more.
void Stats::InvisibilityState(float time) {
    StopCoroutine(invisibilityRoutine_);
    invisibilityRoutine_ = StartCoroutine(ApplyInvisibility(time));
}

engine::Routine Stats::ApplyInvisibility(float invisibilityTime) {
    Invisibility = true;
    co_await engine::WaitForSeconds(invisibilityTime);
    Invisibility = false;
}

// Maps a kind to its synchronised flag. Fear leaves the switch and takes the return at the end,
// which gives the function a result on every path.
engine::SyncVar<bool>& Stats::FlagOf(Immunity kind) {
    switch (kind) {
        case Immunity::Stun: return StunImmunity;
        case Immunity::Polymorph: return PolymorphImmunity;
        case Immunity::Damage: return DamageImmunity;
        case Immunity::DontMovement: return DontMovementImmunity;
        case Immunity::Fear:
        case Immunity::Count: break;
    }
    return FearImmunity;
}

// Counts who is holding the immunity, so that several sources can overlap. With two holds, the
// first release leaves the flag on and only the second turns it off.
void Stats::HoldImmunity(Immunity kind) {
    int& holds = immunityHolds_[static_cast<std::size_t>(kind)];
    ++holds;
    FlagOf(kind) = true;
}

void Stats::ReleaseImmunity(Immunity kind) {
    int& holds = immunityHolds_[static_cast<std::size_t>(kind)];
    // A release without a hold must not push the count below 0, or the next hold would bring it
    // only to 0 and its own release would go wrong.
    if (holds > 0) --holds;
    if (holds == 0) FlagOf(kind) = false;
}

// All timed grants of one kind share a single hold. A repeated grant stops the waiting sequence
// before it releases, keeps its hold and starts a new wait, so the latest time counts, even if it
// is shorter.
void Stats::TimedImmunity(Immunity kind, float time) {
    const auto k = static_cast<std::size_t>(kind);
    if (timedHolds_[k]) {
        StopCoroutine(immunityRoutines_[k]);
    } else {
        timedHolds_[k] = true;
        HoldImmunity(kind);
    }
    immunityRoutines_[k] = StartCoroutine(ApplyTimedImmunity(kind, time));
}

engine::Routine Stats::ApplyTimedImmunity(Immunity kind, float immunityTime) {
    // This immunity also frees a fighter who is already held. Clearing the timer matters as much
    // as the flag, since Update would take CanMove away again while time is left.
    if (kind == Immunity::DontMovement) {
        CurrentMovementStopTime = 0.f;
        CanMove = true;
    }
    co_await engine::WaitForSeconds(immunityTime);
    // The mark is cleared along with the hold, so the next grant takes a new hold instead of
    // trying to prolong one that is gone.
    timedHolds_[static_cast<std::size_t>(kind)] = false;
    ReleaseImmunity(kind);
}

void Stats::ImmunityStun(float time) { TimedImmunity(Immunity::Stun, time); }
void Stats::ImmunityDamage(float time) { TimedImmunity(Immunity::Damage, time); }
void Stats::ImmunityFear(float time) { TimedImmunity(Immunity::Fear, time); }
void Stats::ImmunityToDontMovement(float time) { TimedImmunity(Immunity::DontMovement, time); }

engine::RoutineHandle Stats::StartMovementDisease(float stopMovementTime) {
    return StartCoroutine(ApplyMovementDisease(stopMovementTime));
}

engine::Routine Stats::ApplyMovementDisease(float stopMovementTime) {
    CanMove = false;
    co_await engine::WaitForSeconds(stopMovementTime);
    CanMove = true;
}

// --- poison and bleed ---

void Stats::Poison(float poisonTotalDamage, float poisonTime, Stats*) {
    ApplyPoisonRule(poisonTotalDamage, poisonTime);
}

// The first poison starts the sequence, and later ones only change the numbers it works with. If
// 40 is left and 30 over 10 seconds is added, the sum of 70 gives 7 a tick from then on.
void Stats::ApplyPoisonRule(float total, float time) {
    total = SaneAmount(total);
    time = SaneAmount(time);
    if (!Poisoned) {
        Poisoned = true;
        _ticks = TickOf(total, time);
        _totalPoisonDamage = total;
        // The tick must be above 0, or the remaining total would not shrink and ApplyPoison would
        // not end. A total of 0 therefore gives one tick of 1.
        if (_ticks <= 0.f) _ticks = 1.f;
        StartCoroutine(ApplyPoison());
    } else if (_poisonStack < 5) {
        ++_poisonStack;
        const float sum = _totalPoisonDamage + total;
        _ticks = TickOf(sum, time);
        _totalPoisonDamage = sum;
        _maxPoisonDamage = sum;
    } else {
        // With the stack full, a further poison adds no strength: it refills the remaining damage
        // to the sum of the last addition and leaves the tick as it is.
        _totalPoisonDamage = _maxPoisonDamage;
    }
}

engine::Routine Stats::ApplyPoison() {
    while (Poisoned) {
        // The wait comes first, so the poison takes nothing at the moment it lands.
        co_await engine::WaitForSeconds(1.f);
        // The last tick is not cut to what is left. A total of 10 over 2.5 seconds ticks for 4, so
        // three ticks ask for 12.
        _totalPoisonDamage -= _ticks;
        PureDamage(_ticks);
        if (IsDead || _totalPoisonDamage <= 0.f) {
            Poisoned = false;
            _poisonStack = 0;
        }
    }
}

// A new bleed replaces the running one and drops what that had left, but comes 15 percent
// stronger: 100 over 5 seconds becomes 115, or 23 a tick. Stopping the old sequence leaves
// Bleeding set, and that is how the running bleed is noticed.
void Stats::Bleed(float bleedTotalDamage, float bleedTime, Stats*) {
    StopCoroutine(bleedRoutine_);
    bleedTotalDamage = SaneAmount(bleedTotalDamage);
    const float amount = Bleeding ? bleedTotalDamage * 1.15f : bleedTotalDamage;
    bleedRoutine_ = StartCoroutine(ApplyBleed(amount, SaneAmount(bleedTime)));
}

engine::Routine Stats::ApplyBleed(float bleedTotalDamage, float bleedTime) {
    Bleeding = true;
    _bleedTicks = TickOf(bleedTotalDamage, bleedTime);
    _totalBleedDamage = bleedTotalDamage;
    while (Bleeding) {
        co_await engine::WaitForSeconds(1.f);
        _totalBleedDamage -= _bleedTicks;
        PureDamage(_bleedTicks);
        if (IsDead || _totalBleedDamage <= 0.f) Bleeding = false;
    }
}

// --- changes that add up: each takes back exactly what it added ---

void Stats::ChangeSpeed(std::int16_t speed, float time) { StartCoroutine(ApplyMovementSpeedChange(speed, time)); }

engine::Routine Stats::ApplyMovementSpeedChange(std::int16_t movementSpeedChange, float movementSpeedChangeTime) {
    const std::int16_t before = SpeedChange;
    SpeedChange = battle::Clamp<std::int16_t>(static_cast<long long>(before) + movementSpeedChange);
    // Remembers what was really added after the limit, not what was asked for. From 32760, a
    // change of 10 reaches 32767, so 7 is noted and 7 is taken back.
    const long long added = static_cast<long long>(SpeedChange.Get()) - before;
    SetCurrentSpeed();
    co_await engine::WaitForSeconds(movementSpeedChangeTime);
    // Subtracts from the present value instead of restoring the old one, so other changes that
    // began or ended during the wait are kept.
    SpeedChange = battle::Clamp<std::int16_t>(static_cast<long long>(SpeedChange.Get()) - added);
    SetCurrentSpeed();
}

void Stats::ChangeAttackSpeed(std::int16_t attackSpeed, float time) {
    StartCoroutine(ApplyAttackSpeedChange(attackSpeed, time));
}

engine::Routine Stats::ApplyAttackSpeedChange(std::int16_t attackSpeedChange, float attackSpeedChangeTime) {
    const std::int16_t before = AttackSpeedPlus;
    AttackSpeedPlus = battle::Clamp<std::int16_t>(static_cast<long long>(before) + attackSpeedChange);
    const long long added = static_cast<long long>(AttackSpeedPlus.Get()) - before;
    co_await engine::WaitForSeconds(attackSpeedChangeTime);
    AttackSpeedPlus = battle::Clamp<std::int16_t>(static_cast<long long>(AttackSpeedPlus.Get()) - added);
}

// Uses the skill's values for its target, while ChangeStatsBySelfSkill takes those for the caster
// along with the caster's own duration.
void Stats::ChangeStats(const Skill& skill) {
    StartCoroutine(ChangeAddRemoveStats(skill.TempTargetAttackPhysic, skill.TempTargetAttackMagic,
                                        skill.TempTargetDefPhysic, skill.TempTargetDefMagic, skill.BuffDeBuffTime));
}

void Stats::ChangeStatsBySelfSkill(const Skill& skill) {
    StartCoroutine(ChangeAddRemoveStats(skill.TempCasterAttackPhysic, skill.TempCasterAttackMagic,
                                        skill.TempCasterDefPhysic, skill.TempCasterDefMagic,
                                        skill.BuffDeBuffTimeCaster));
    if (skill.TempCasterAttackSpeed != 0)
        StartCoroutine(ApplyAttackSpeedChange(skill.TempCasterAttackSpeed, skill.BuffDeBuffTimeCaster));
}

engine::Routine Stats::ChangeAddRemoveStats(std::int16_t atkPhysic, std::int16_t atkMagic, std::int16_t defPhysic,
                                            std::int16_t defMagic, float buffDeBuffTime) {
    // The three lists and the array of added amounts run in parallel, so their order must stay the
    // same: physical attack, magic attack, physical defence, magic defence.
    engine::SyncVar<std::int16_t>* temps[] = {&TempAttackPhysic, &TempAttackMagic, &TempDefPhysic, &TempDefMagic};
    const float values[] = {static_cast<float>(AttackPhysic.Get()), static_cast<float>(AttackMagic.Get()),
                            static_cast<float>(DefPhysic.Get()), static_cast<float>(DefMagic.Get())};
    const std::int16_t percents[] = {atkPhysic, atkMagic, defPhysic, defMagic};
    long long added[4] = {};
    for (int i = 0; i < 4; ++i) {
        // The changes are percentages of the stat as it stood when the sequence began: an attack
        // of 200 with 15 gives 30, with -15 it gives -30.
        const std::int32_t amount = battle::Cut<std::int32_t>(values[i] * static_cast<float>(percents[i]) * 0.01f);
        const std::int16_t before = *temps[i];
        *temps[i] = battle::Clamp<std::int16_t>(static_cast<long long>(before) + amount);
        added[i] = static_cast<long long>(temps[i]->Get()) - before;
    }
    UpdateStatsOnCombat();
    // The added amounts stay with the sequence during the wait, so a stat that changes meanwhile
    // does not alter what is taken back.
    co_await engine::WaitForSeconds(buffDeBuffTime);
    for (int i = 0; i < 4; ++i) *temps[i] = battle::Clamp<std::int16_t>(static_cast<long long>(temps[i]->Get()) - added[i]);
    UpdateStatsOnCombat();
}
