/*
 * Describes gems as plain records open to a visitor: GemsDb::Fields offers the list, and a visitor
 * that descends into it gets each gem's members by name and mutable reference. GameData reads one
 * such table and copies it into the enemy database, so heroes and monsters see equal gems at equal
 * indexes.
 */
#pragma once
// Gem types and the gem table. Buffs, chances and reductions are shares from 0 to 1.

#include <cstdint>

#include "engine/core/Nullable.h"

struct Gem {
    // Achievement uses these values too. EnumCheck accepts only 0 to 3, so a new rarity also needs
    // its range there widened.
    enum class GemRarity : std::int32_t { Normal = 0, Rare = 1, Epic = 2, Legendary = 3 };

    engine::String Name;  // also its translation key
    GemRarity GemRarityType = GemRarity::Normal;
    engine::String GemIcon;
    bool NotSoldOnShop = false;
    bool RewardGem = false;
    int GemLevel = 0;
    // The whole-number bonuses are amounts, unlike the float shares below, where 0.25 means a
    // quarter.
    int MaxLifePoints = 0;
    int AttackPhysic = 0;
    int AttackMagic = 0;
    int DefPhysic = 0;
    int DefMagic = 0;
    float BuffLife = 0.f;
    float BuffAttack = 0.f;
    float BuffMagic = 0.f;
    float BuffDefence = 0.f;
    float BuffMagicDefence = 0.f;
    float DamageReduction = 0.f;
    float MagicDamageReduction = 0.f;
    float PoisonChance = 0.f;
    float PoisonPercentDamage = 0.f;
    float StunChance = 0.f;
    float LifeSteal = 0.f;
    float StopMovementPercent = 0.f;
    float StopMovementTime = 0.f;
    float HealReductionOnTarget = 0.f;
    float CriticalPercent = 0.f;
    float SkillCooldownReduction = 0.f;
    bool DamageSplash = false;    // melee heroes only
    bool PiercingDamage = false;  // ranged heroes only
    float ReduceCriticalChance = 0.f;
    float ReduceStopMovementChance = 0.f;
    float ReducePoisonChance = 0.f;
    int Price = 0;
    int DiamondsRequired = 0;

    // EnumCheck builds its path from these names: a bad rarity in the third gem is reported under
    // Gems[2].GemRarityType.
    template <class V>
    void Fields(V& v) {
        v("Name", Name);
        v("GemRarityType", GemRarityType);
        v("GemIcon", GemIcon);
        v("NotSoldOnShop", NotSoldOnShop);
        v("RewardGem", RewardGem);
        v("GemLevel", GemLevel);
        v("MaxLifePoints", MaxLifePoints);
        v("AttackPhysic", AttackPhysic);
        v("AttackMagic", AttackMagic);
        v("DefPhysic", DefPhysic);
        v("DefMagic", DefMagic);
        v("BuffLife", BuffLife);
        v("BuffAttack", BuffAttack);
        v("BuffMagic", BuffMagic);
        v("BuffDefence", BuffDefence);
        v("BuffMagicDefence", BuffMagicDefence);
        v("DamageReduction", DamageReduction);
        v("MagicDamageReduction", MagicDamageReduction);
        v("PoisonChance", PoisonChance);
        v("PoisonPercentDamage", PoisonPercentDamage);
        v("StunChance", StunChance);
        v("LifeSteal", LifeSteal);
        v("StopMovementPercent", StopMovementPercent);
        v("StopMovementTime", StopMovementTime);
        v("HealReductionOnTarget", HealReductionOnTarget);
        v("CriticalPercent", CriticalPercent);
        v("SkillCooldownReduction", SkillCooldownReduction);
        v("DamageSplash", DamageSplash);
        v("PiercingDamage", PiercingDamage);
        v("ReduceCriticalChance", ReduceCriticalChance);
        v("ReduceStopMovementChance", ReduceStopMovementChance);
        v("ReducePoisonChance", ReducePoisonChance);
        v("Price", Price);
        v("DiamondsRequired", DiamondsRequired);
    }
};

// The position in Gems is the gem index.
struct GemsDb {
    // Inserting a gem renumbers those behind it: a new one at index 1 pushes the old 1 and 2 to 2
    // and 3, so anything that refers to them by index would then mean another gem. Appending
    // leaves existing indexes alone.
    engine::List<Gem> Gems;

    template <class V>
    void Fields(V& v) {
        v("Gems", Gems);
    }
};
