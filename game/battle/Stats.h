#pragma once
// The fighting values and status effects of one fighter (a player's hero, a bot's hero, a
// monster, a summoned fighter). Only the server changes them; clients see the 45 synchronised
// fields, each owning the dirty bit of its position (HeroName bit 0 ... IsASummonIa bit 44).
// The plain fields declared between them never cross the network.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/Nullable.h"
#include "engine/core/Object.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/SyncVar.h"
#include "engine/core/Routine.h"
#include "game/battle/FightRandom.h"
#include "game/data/records/HeroUnlocked.h"
#include "game/data/tables/HeroStats.h"
#include "game/data/tables/Skill.h"

class Player;
class HeroAnimations;
struct HeroDB;
class SimpleFillWarning;
class HeroEffectsController;
class StatusEffectAvatarUi;
namespace engine {
class NavMeshAgent;
}

class Stats : public engine::NetworkBehaviour {
public:
    // --- fields, in declaration order ---
    engine::SyncVar<engine::String> HeroName{this, engine::String("")};                    // bit 0
    engine::SyncVar<std::uint16_t> HeroLevel{this};                                        // bit 1
    engine::SyncVar<std::uint16_t> HeroTeam{this};                                         // bit 2
    engine::SyncVar<bool> IsHealer{this};                                                  // bit 3
    engine::SyncVar<HeroStats::HeroClass> HeroType{this};                                  // bit 4
    engine::SyncVar<std::uint16_t> AggroLevel{this};                                       // bit 5
    engine::SyncVar<bool> IsDead{this, &Stats::OnDeadChange};                              // bit 6
    engine::SyncVar<bool> Stunned{this, &Stats::OnStunChange};                             // bit 7
    bool WasInterruptedOnCast = false;
    engine::SyncVar<bool> OnPolymorph{this, &Stats::OnPolymorphChange};                    // bit 8
    engine::SyncVar<bool> Poisoned{this, &Stats::OnPoisonedChange};                        // bit 9
    engine::SyncVar<bool> Bleeding{this, &Stats::OnBleedingChange};                        // bit 10
    engine::SyncVar<bool> CanMove{this, &Stats::OnCanMoveChange, true};                    // bit 11
    engine::SyncVar<bool> Feared{this, &Stats::OnFearedChange};                            // bit 12
    engine::SyncVar<bool> CanControl{this, true};                                          // bit 13
    engine::SyncVar<bool> CanSendOrders{this, true};                                       // bit 14
    engine::SyncVar<bool> CanAttack{this, true};                                           // bit 15
    engine::SyncVar<bool> CanSkill{this, true};                                            // bit 16
    engine::SyncVar<bool> StunImmunity{this};                                              // bit 17
    engine::SyncVar<bool> PolymorphImmunity{this};                                         // bit 18
    engine::SyncVar<bool> DamageImmunity{this};                                            // bit 19
    engine::SyncVar<bool> DontMovementImmunity{this};                                      // bit 20
    engine::SyncVar<bool> FearImmunity{this};                                              // bit 21
    engine::SyncVar<bool> CanRevive{this};                                                 // bit 22
    engine::SyncVar<bool> Invisibility{this, &Stats::OnInvisibilityChange};                // bit 23
    engine::SyncVar<std::int16_t> LifePoints{this, &Stats::PopUpLifeChange};               // bit 24
    engine::SyncVar<std::uint16_t> MaxLifePoints{this};                                    // bit 25
    engine::SyncVar<std::uint16_t> AttackPhysic{this};                                     // bit 26
    engine::SyncVar<std::uint16_t> AttackMagic{this};                                      // bit 27
    engine::SyncVar<std::uint16_t> DefPhysic{this};                                        // bit 28
    engine::SyncVar<std::uint16_t> DefMagic{this};                                         // bit 29
    engine::SyncVar<std::uint16_t> Speed{this};                                            // bit 30
    engine::SyncVar<std::int16_t> SpeedChange{this, &Stats::OnSpeedChange};                // bit 31
    std::int16_t AlmostDieSpeedConstant = 0;
    engine::SyncVar<float> AttackSpeed{this};                                              // bit 32
    engine::SyncVar<float> AttackDistance{this};                                           // bit 33
    engine::SyncVar<float> PhysicReduction{this};                                          // bit 34
    engine::SyncVar<float> MagicReduction{this};                                           // bit 35
    HeroStats BaseStats;
    engine::SyncVar<std::int16_t> TempAttackPhysic{this, &Stats::OnTempAttackChange};      // bit 36
    engine::SyncVar<std::int16_t> TempAttackMagic{this, &Stats::OnTempMagicAttackChange};  // bit 37
    engine::SyncVar<std::int16_t> TempDefPhysic{this, &Stats::OnTempDefenceChange};        // bit 38
    engine::SyncVar<std::int16_t> TempDefMagic{this, &Stats::OnTempMagicDefenceChange};    // bit 39
    engine::SyncVar<bool> HealReduction{this, &Stats::OnHealReductionChange};              // bit 40
    float HealReductionValue = 0.f;
    engine::SyncVar<std::int16_t> AttackSpeedPlus{this, &Stats::OnTempAttackSpeedChange};  // bit 41
    float AddTargetHealReduction = 0.f;
    bool MakeDamageSplash = false;
    bool MakePiercingDamage = false;
    float PlusSpeed = 0.f;
    float CriticalHit = 0.f;
    float PoisonChance = 0.f;
    float PoisonDamage = 0.f;
    float StunChance = 0.f;
    float DamageReturn = 0.f;
    float LifeSteal = 0.f;
    float StopMovementPercent = 0.f;
    float StopMovementTime = 0.f;
    engine::SyncVar<float> CooldownReductionTime{this};                                    // bit 42
    engine::SyncVar<float> CastReductionTime{this};                                        // bit 43
    bool IsEnemyIa = false;
    engine::SyncVar<bool> IsASummonIa{this};                                               // bit 44
    engine::Ptr<::HeroAnimations> HeroAnimations;
    engine::Ptr<::Player> Player;

    // --- wake and the server's frame ---
    void Awake() override;
    // Server: the revive countdown, then (while alive) the four status countdowns.
    void Update() override;

    // --- set-up (server, once per fighter, in the order Player's initialisation calls them) ---
    void SetupStats(const HeroStats& stats, const engine::String& heroName, const HeroUnlocked& heroUnlocked);
    void UpdateStats();
    void AddPassiveBuffToStats(const HeroUnlocked& hero);
    // The four attack and defence values again, at least 1 each: what timed changes use.
    void UpdateStatsOnCombat();
    // The navigation agent's speed: Speed + SpeedChange + AlmostDieSpeedConstant, never below 0.
    void SetCurrentSpeed();

    // --- the gates every order, basic attack and skill passes ---
    bool CanLaunchSkill() const;
    bool CanLaunchAttack() const;
    bool CanMoveToPosition() const;

    // LifePoints / MaxLifePoints x 100; 0 for a fighter without maximum life.
    float GetCurrentLifePercent() const;
    // The fighter's match source of random draws.
    FightRandom& Draws();
    // The ceiling of statValue x statsBuffPercent.
    static std::uint16_t GetStatPlus(std::uint16_t statValue, float statsBuffPercent);
    // A draw from this fighter's match below the chance.
    bool IsCritical(float criticalPercent);
    bool ActiveByPercentChance(float chancePercent);

    // --- damage and healing (server) ---
    void Damage(float damageAmount, float magicDamageAmount, Stats* casterStats);
    void Damage(float totalPlayerPhysicDamage, float totalPlayerMagicDamage, const Skill& skill, Stats* casterStats);
    void SimpleDamage(float damageAmount, float magicDamageAmount, Stats* casterStats);
    void PureDamage(float damageAmount);
    // The random spread of a mitigated total, drawn from this fighter's match.
    float CalculateDamage(float totalDamage, int casterLevel);
    void Heal(float totalPlayerPhysicDamage, float totalPlayerMagicDamage, const Skill& skill);
    void SimpleHeal(float totalHeal);
    void SelfLaunchPartyHeal(float totalPlayerMagicDamage);
    void SelfLaunchPartySkill(float totalPlayerPhysicDamage, float totalPlayerMagicDamage, const Skill& skill);
    // What physical p and magic m leave after this fighter's defences and reductions.
    float Mitigate(float p, float m) const;

    // --- status effects (server) ---
    void Stun(float time);
    void Fear(float time);
    void Polymorph(float time);
    void StopMovement(float time);
    void Poison(float poisonTotalDamage, float poisonTime, Stats* casterStats);
    void Bleed(float bleedTotalDamage, float bleedTime, Stats* casterStats);
    void ChangeSpeed(std::int16_t speed, float time);
    void ChangeAttackSpeed(std::int16_t attackSpeed, float time);
    void AddHealReduction(float value, float time);
    void ChangeStats(const Skill& skill);
    void ChangeStatsBySelfSkill(const Skill& skill);
    void ImmunityStun(float time);
    void ImmunityDamage(float time);
    void ImmunityFear(float time);
    void ImmunityToDontMovement(float time);
    void InvisibilityState(float time);
    engine::RoutineHandle StartMovementDisease(float stopMovementTime);

    // The immunities a fighter can hold. A flag is set while any holder holds it: a timed grant
    // (one hold, restarted by a new grant), a revive, a movement skill, a monster trait. Each
    // holder releases only its own hold.
    enum class Immunity : std::uint8_t { Stun, Polymorph, Damage, DontMovement, Fear, Count };
    void HoldImmunity(Immunity kind);
    void ReleaseImmunity(Immunity kind);

    // --- death and revive (server) ---
    void Dead();
    void ReviveCount();

    // --- client calls ---
    void RpcZeroDamagePopUp();
    void RpcCriticalHitDamagePopUp(std::uint16_t plusCritical);
    void RpcImmunityPopUp();
    void RpcHealSkillPopUp(std::int16_t life, bool displayLifeAmount);
    static void RegisterCalls(engine::CallTable<Stats>& t);

    // --- the wire form: the full form is the 45 values in order; the changed-only form is the
    // 64-bit mask of the fields changed since the last send, then each of them in order ---
    bool OnSerialize(engine::Writer& w, bool initialState) override;
    void OnDeserialize(engine::Reader& r, bool initialState) override;

    // --- change hooks (a client's copy, or a host's at once): the body effect, then the status
    // icons of this fighter's avatar buttons ---
    void OnDeadChange(bool oldValue, bool newValue);
    void OnStunChange(bool oldValue, bool newValue);
    void OnPolymorphChange(bool oldValue, bool newValue);
    void OnPoisonedChange(bool oldValue, bool newValue);
    void OnBleedingChange(bool oldValue, bool newValue);
    void OnCanMoveChange(bool oldValue, bool newValue);
    void OnFearedChange(bool oldValue, bool newValue);
    void OnInvisibilityChange(bool oldValue, bool newValue);
    void OnSpeedChange(std::int16_t oldValue, std::int16_t newValue);
    void OnTempAttackChange(std::int16_t oldValue, std::int16_t newValue);
    void OnTempMagicAttackChange(std::int16_t oldValue, std::int16_t newValue);
    void OnTempDefenceChange(std::int16_t oldValue, std::int16_t newValue);
    void OnTempMagicDefenceChange(std::int16_t oldValue, std::int16_t newValue);
    void OnTempAttackSpeedChange(std::int16_t oldValue, std::int16_t newValue);
    void OnHealReductionChange(bool oldValue, bool newValue);
    // Floating numbers, the life bars, the body's particles at 0 and the injury pose.
    void PopUpLifeChange(std::int16_t oldValue, std::int16_t newValue);

    // This fighter's match source of random draws; a test may give its own.
    std::shared_ptr<FightRandom> Random;

    float _lifePercent = 100.f;
    std::uint16_t _lifeSkillTree = 0;
    std::uint16_t _attackSkillTree = 0;
    std::uint16_t _magicAttackSkillTree = 0;
    std::uint16_t _defSkillTree = 0;
    std::uint16_t _magicDefSkillTree = 0;
    float _damageReductionPassive = 0.f;
    float _magicDamageReductionPassive = 0.f;
    float _ticks = 0.f;
    float _totalPoisonDamage = 0.f;
    float _maxPoisonDamage = 0.f;
    std::int16_t _poisonStack = 0;
    float _bleedTicks = 0.f;
    float _totalBleedDamage = 0.f;
    float _healReductionTime = 0.f;
    float _stunTime = 0.f;
    float _fearTime = 0.f;
    float CurrentMovementStopTime = 0.f;
    float _reduceCriticalChance = 0.f;
    float _reduceStopMovementChance = 0.f;
    float _reducePoisonChance = 0.f;
    float _reviveTime = 0.f;

private:
    bool EndOfMatch() const;
    void StrikeBack(Stats* casterStats);
    void LoseLife(float amount);
    void ZeroPopUp(float amount);
    void UpdateLifePercent();
    void SpeedRule();
    float CriticalRoll(float amount, Stats* casterStats);
    void ApplyPoisonRule(float total, float time);
    void ApplySkillMovementChange(const Skill& skill);
    float AddHealed(float healed);
    void FlatHeal(float totalHeal);
    void ClampLife();
    void TimedImmunity(Immunity kind, float time);

    engine::Routine ApplyPolymorph(float chickenTime);
    engine::Routine ApplyPoison();
    engine::Routine ApplyBleed(float bleedTotalDamage, float bleedTime);
    engine::Routine ApplyMovementSpeedChange(std::int16_t movementSpeedChange, float movementSpeedChangeTime);
    engine::Routine ApplyAttackSpeedChange(std::int16_t attackSpeedChange, float attackSpeedChangeTime);
    engine::Routine ChangeAddRemoveStats(std::int16_t atkPhysic, std::int16_t atkMagic, std::int16_t defPhysic,
                                         std::int16_t defMagic, float buffDeBuffTime);
    engine::Routine ApplyTimedImmunity(Immunity kind, float immunityTime);
    engine::Routine ApplyInvisibility(float invisibilityTime);
    engine::Routine ApplyMovementDisease(float stopMovementTime);
    engine::Routine DestroyEnemy();

    // The icon operation on every avatar button of this fighter on this client's display.
    template <class Op>
    void AvatarIcons(Op&& op);
    void BuffSign(void (HeroEffectsController::*body)(bool, bool), void (StatusEffectAvatarUi::*icon)(bool, bool),
                  std::int16_t newValue);

    engine::SyncVar<bool>& FlagOf(Immunity kind);
    const HeroDB* Catalogue() const;

    std::array<int, static_cast<std::size_t>(Immunity::Count)> immunityHolds_{};
    std::array<engine::RoutineHandle, static_cast<std::size_t>(Immunity::Count)> immunityRoutines_{};
    std::array<bool, static_cast<std::size_t>(Immunity::Count)> timedHolds_{};
    engine::RoutineHandle polymorphRoutine_;
    engine::RoutineHandle bleedRoutine_;
    engine::RoutineHandle invisibilityRoutine_;
    bool reportedDead_ = false;
    bool removing_ = false;
    engine::Ptr<engine::NavMeshAgent> agent_;
    engine::Ptr<SimpleFillWarning> reviveRing_;
};
