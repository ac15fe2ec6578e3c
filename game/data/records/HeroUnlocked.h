#pragma once
// One owned hero; the same record describes a mission's fixed enemies and a guild's defenders,
// and it crosses the network and the account document in this field order.

#include <cstdint>

#include "engine/core/Nullable.h"

struct HeroUnlocked {
    static constexpr int kSkillTreeNodes = 64;

    std::uint16_t Index = 0;
    std::uint16_t Level = 0;
    std::uint16_t CurrentEquipWeapon = 0;
    std::uint16_t CurrentEquipWeaponNumberInStock = 0;
    std::int16_t RingEquipped = -1;
    std::int16_t RingEquippedNumberInStock = 0;
    std::int16_t NecklaceEquipped = -1;
    std::int16_t NecklaceEquippedNumberInStock = 0;
    std::int16_t BeltEquipped = -1;
    std::int16_t BeltEquippedNumberInStock = 0;
    std::int16_t BackEquipped = -1;
    std::int16_t BackEquippedNumberInStock = 0;
    std::int16_t PotionEquipped = -1;
    std::int16_t FavoritePotion = -1;
    bool Training = false;
    std::uint16_t SkillsPoints = 0;
    engine::List<bool> SkillTreeNodesUnlocked;  // absent until a reader fills it
    engine::List<std::uint16_t> UnlockedSkillsIndex = engine::List<std::uint16_t>::Empty();
    engine::List<std::uint16_t> EquippedSkillsIndex = engine::List<std::uint16_t>::Empty();
    engine::List<std::uint16_t> GemsEquipped = engine::List<std::uint16_t>::Empty();

    // For readers.
    HeroUnlocked() = default;
    // A gained hero: FavoritePotion 0 (not -1), so the start-up equips potion 0 from the stock
    // when the slot is empty; only the tree node at startCardPosition is unlocked.
    HeroUnlocked(std::uint16_t index, std::uint16_t level, std::uint16_t currentEquipWeaponIndex,
                 std::uint16_t currentEquipWeaponNumberInStock, int startCardPosition, std::int16_t ring,
                 std::int16_t ringOnStock, std::int16_t neck, std::int16_t neckOnStock, std::int16_t belt,
                 std::int16_t beltOnStock, std::int16_t back, std::int16_t backOnStock);

    template <class V>
    void Fields(V& v) {
        v("Index", Index);
        v("Level", Level);
        v("CurrentEquipWeapon", CurrentEquipWeapon);
        v("CurrentEquipWeaponNumberInStock", CurrentEquipWeaponNumberInStock);
        v("RingEquipped", RingEquipped);
        v("RingEquippedNumberInStock", RingEquippedNumberInStock);
        v("NecklaceEquipped", NecklaceEquipped);
        v("NecklaceEquippedNumberInStock", NecklaceEquippedNumberInStock);
        v("BeltEquipped", BeltEquipped);
        v("BeltEquippedNumberInStock", BeltEquippedNumberInStock);
        v("BackEquipped", BackEquipped);
        v("BackEquippedNumberInStock", BackEquippedNumberInStock);
        v("PotionEquipped", PotionEquipped);
        v("FavoritePotion", FavoritePotion);
        v("Training", Training);
        v("SkillsPoints", SkillsPoints);
        v("SkillTreeNodesUnlocked", SkillTreeNodesUnlocked);
        v("UnlockedSkillsIndex", UnlockedSkillsIndex);
        v("EquippedSkillsIndex", EquippedSkillsIndex);
        v("GemsEquipped", GemsEquipped);
    }

    bool operator==(const HeroUnlocked&) const = default;
};
