#pragma once
// The fighting values and status effects of one fighter (a player's hero, a bot's hero, a
// monster, a summoned fighter). Only the server changes them; clients see the 45 synchronised
// fields, each owning the dirty bit of its position (HeroName bit 0 ... IsASummonIa bit 44).
// The plain fields declared between them never cross the network.

#include <cstdint>

#include "engine/core/Nullable.h"
#include "engine/core/Object.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/SyncVar.h"
#include "game/data/tables/HeroStats.h"

class Player;
class HeroAnimations;

class Stats : public engine::NetworkBehaviour {
public:
    // --- fields, in declaration order ---
    engine::SyncVar<engine::String> HeroName{this};             // bit 0
    engine::SyncVar<std::uint16_t> HeroLevel{this};             // bit 1
    engine::SyncVar<std::uint16_t> HeroTeam{this};              // bit 2
    engine::SyncVar<bool> IsHealer{this};                       // bit 3
    engine::SyncVar<HeroStats::HeroClass> HeroType{this};       // bit 4
    engine::SyncVar<std::uint16_t> AggroLevel{this};            // bit 5
    engine::SyncVar<bool> IsDead{this};                         // bit 6
    engine::SyncVar<bool> Stunned{this};                        // bit 7
    bool WasInterruptedOnCast = false;
    engine::SyncVar<bool> OnPolymorph{this};                    // bit 8
    engine::SyncVar<bool> Poisoned{this};                       // bit 9
    engine::SyncVar<bool> Bleeding{this};                       // bit 10
    engine::SyncVar<bool> CanMove{this, true};                  // bit 11
    engine::SyncVar<bool> Feared{this};                         // bit 12
    engine::SyncVar<bool> CanControl{this, true};               // bit 13
    engine::SyncVar<bool> CanSendOrders{this, true};            // bit 14
    engine::SyncVar<bool> CanAttack{this, true};                // bit 15
    engine::SyncVar<bool> CanSkill{this, true};                 // bit 16
    engine::SyncVar<bool> StunImmunity{this};                   // bit 17
    engine::SyncVar<bool> PolymorphImmunity{this};              // bit 18
    engine::SyncVar<bool> DamageImmunity{this};                 // bit 19
    engine::SyncVar<bool> DontMovementImmunity{this};           // bit 20
    engine::SyncVar<bool> FearImmunity{this};                   // bit 21
    engine::SyncVar<bool> CanRevive{this};                      // bit 22
    engine::SyncVar<bool> Invisibility{this};                   // bit 23
    engine::SyncVar<std::int16_t> LifePoints{this};             // bit 24
    engine::SyncVar<std::uint16_t> MaxLifePoints{this};         // bit 25
    engine::SyncVar<std::uint16_t> AttackPhysic{this};          // bit 26
    engine::SyncVar<std::uint16_t> AttackMagic{this};           // bit 27
    engine::SyncVar<std::uint16_t> DefPhysic{this};             // bit 28
    engine::SyncVar<std::uint16_t> DefMagic{this};              // bit 29
    engine::SyncVar<std::uint16_t> Speed{this};                 // bit 30
    engine::SyncVar<std::int16_t> SpeedChange{this};            // bit 31
    std::int16_t AlmostDieSpeedConstant = 0;
    engine::SyncVar<float> AttackSpeed{this};                   // bit 32
    engine::SyncVar<float> AttackDistance{this};                // bit 33
    engine::SyncVar<float> PhysicReduction{this};               // bit 34
    engine::SyncVar<float> MagicReduction{this};                // bit 35
    HeroStats BaseStats;
    engine::SyncVar<std::int16_t> TempAttackPhysic{this};       // bit 36
    engine::SyncVar<std::int16_t> TempAttackMagic{this};        // bit 37
    engine::SyncVar<std::int16_t> TempDefPhysic{this};          // bit 38
    engine::SyncVar<std::int16_t> TempDefMagic{this};           // bit 39
    engine::SyncVar<bool> HealReduction{this};                  // bit 40
    float HealReductionValue = 0.f;
    engine::SyncVar<std::int16_t> AttackSpeedPlus{this};        // bit 41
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
    engine::SyncVar<float> CooldownReductionTime{this};         // bit 42
    engine::SyncVar<float> CastReductionTime{this};             // bit 43
    bool IsEnemyIa = false;
    engine::SyncVar<bool> IsASummonIa{this};                    // bit 44
    engine::Ptr<::HeroAnimations> HeroAnimations;
    engine::Ptr<::Player> Player;

    void Awake() override;

    // --- the gates every order, basic attack and skill passes ---
    bool CanLaunchSkill() const;
    bool CanLaunchAttack() const;
    bool CanMoveToPosition() const;

    // LifePoints / MaxLifePoints x 100; 0 for a fighter without maximum life.
    float GetCurrentLifePercent() const;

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
};
