#pragma once
// The stat asset of one hero type: base fighting values and their growth per level. Life is
// authored in tens of life points.

#include <cstdint>

struct HeroStats {
    enum class HeroClass : std::int32_t {
        NPC = 0,
        Enemy = 1,
        Knight = 2,
        Archer = 3,
        BlackMage = 4,
        Defender = 5,
        WhiteMage = 6,
        Druid = 7,
        Rogue = 8,
        Shaman = 9,
        Priest = 10,
        Alchemist = 11,
    };

    HeroClass HeroType = HeroClass::NPC;
    std::uint16_t AggroLevel = 0;
    bool IsHealer = false;
    std::uint16_t LifePoints = 0;
    std::uint16_t AttackPhysic = 0;
    std::uint16_t AttackMagic = 0;
    std::uint16_t DefPhysic = 0;
    std::uint16_t DefMagic = 0;
    std::uint16_t Speed = 0;
    float AttackSpeed = 0.f;  // seconds between basic attacks
    float AttackDistance = 0.f;
    float PhysicReduction = 0.f;
    float MagicReduction = 0.f;
    float GrowthLife = 0.f;
    float GrowthDamage = 0.f;
    float GrowthMagicDamage = 0.f;
    float GrowthDef = 0.f;
    float GrowthMagicDef = 0.f;
    float LifePointsMulti = 0.f;
    float AttackPhysicMulti = 0.f;
    float AttackMagicMulti = 0.f;
    float DefPhysicMulti = 0.f;
    float DefMagicMulti = 0.f;

    // The fighting values at a level, in single precision: ceiling(multiplier x (base + growth
    // x level)), life ten times that. A result beyond 65535 gives 65535 and one below 0 gives
    // 0 instead of wrapping round; the loader refuses tables that would pass either end.
    std::uint16_t GetLifePoints(int level) const;
    std::uint16_t GetDamagePoints(int level) const;
    std::uint16_t GetMagicDamagePoints(int level) const;
    std::uint16_t GetDefPoints(int level) const;
    std::uint16_t GetMagicDefPoints(int level) const;

    // The same values before they are fitted into 16 bits (the ceiling as a wide integer);
    // the loader checks these against the 16-bit range.
    static long long LevelValue(std::uint16_t base, float growth, float multiplier, float extraFactor, int level);

    template <class V>
    void Fields(V& v) {
        v("HeroType", HeroType);
        v("AggroLevel", AggroLevel);
        v("IsHealer", IsHealer);
        v("LifePoints", LifePoints);
        v("AttackPhysic", AttackPhysic);
        v("AttackMagic", AttackMagic);
        v("DefPhysic", DefPhysic);
        v("DefMagic", DefMagic);
        v("Speed", Speed);
        v("AttackSpeed", AttackSpeed);
        v("AttackDistance", AttackDistance);
        v("PhysicReduction", PhysicReduction);
        v("MagicReduction", MagicReduction);
        v("GrowthLife", GrowthLife);
        v("GrowthDamage", GrowthDamage);
        v("GrowthMagicDamage", GrowthMagicDamage);
        v("GrowthDef", GrowthDef);
        v("GrowthMagicDef", GrowthMagicDef);
        v("LifePointsMulti", LifePointsMulti);
        v("AttackPhysicMulti", AttackPhysicMulti);
        v("AttackMagicMulti", AttackMagicMulti);
        v("DefPhysicMulti", DefPhysicMulti);
        v("DefMagicMulti", DefMagicMulti);
    }
};
