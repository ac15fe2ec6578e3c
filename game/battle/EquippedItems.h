#pragma once
// A fighter's flat equipment bonuses: weapon, four accessories with their upgrade levels, and
// socketed gems, worked out once at spawn and added to the fighter's values by Stats.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

struct HeroUnlocked;
struct HeroDB;

class EquippedItems : public engine::Component {
public:
    // --- fields, in declaration order ---
    std::int32_t MaxLifePoints = 0;
    std::int32_t AttackPhysic = 0;
    std::int32_t AttackMagic = 0;
    std::int32_t DefPhysic = 0;
    std::int32_t DefMagic = 0;
    float PhysicReduction = 0.f;
    float MagicReduction = 0.f;
    // Weapon, ring, necklace, belt, back.
    std::vector<std::uint16_t> UpgradeItemsLevel;

    void Awake() override;

    // Stores the levels, then adds the five bonuses (adding, never setting: once per fighter).
    void AddItemsEquippedStats(const HeroUnlocked& hero, const HeroDB& heroDb,
                               const std::vector<std::uint16_t>& upgradeItemsLevel);
    std::int32_t GetItemsPlusLife(const HeroUnlocked& heroUnlocked, const HeroDB& heroDb) const;
    std::int32_t GetItemsPlusAttack(const HeroUnlocked& heroUnlocked, const HeroDB& heroDb) const;
    std::int32_t GetItemsPlusAttackMagic(const HeroUnlocked& heroUnlocked, const HeroDB& heroDb) const;
    std::int32_t GetItemsPlusDef(const HeroUnlocked& heroUnlocked, const HeroDB& heroDb) const;
    std::int32_t GetItemsPlusDefMag(const HeroUnlocked& heroUnlocked, const HeroDB& heroDb) const;

    // The upgrade step of a value at a level: the ceiling of s x u x 0.15 in single precision.
    static std::int32_t Up(std::int32_t s, std::uint16_t u);

    enum class Column { Life, Attack, AttackMagic, Def, DefMagic };

private:
    std::int32_t Total(const HeroUnlocked& hero, const HeroDB& db, Column column) const;
    std::uint16_t LevelAt(std::size_t slot) const;
};
