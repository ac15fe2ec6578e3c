#pragma once
// Potions and the potion table. A potion's whole effect in a match is its skill.

#include <cstdint>

#include "engine/core/Nullable.h"
#include "game/data/tables/Skill.h"

struct Potion {
    enum class PotionType : std::int32_t { OffensivePotion = 0, DefensivePotion = 1, SummonPotion = 2 };

    engine::String Name;  // key of the description; + "Name" is the key of the name
    PotionType Type = PotionType::OffensivePotion;
    int Level = 0;  // player level needed to buy it
    engine::String Icon;
    int Price = 0;
    bool CanBePurchaseOnShops = false;
    bool CanBeCreated = false;
    Skill SkillPotion;
    // The cauldron's recipe: one gem and two potions (positions in their tables).
    int GemToMix = 0;
    int PotionToMix1 = 0;
    int PotionToMix2 = 0;

    template <class V>
    void Fields(V& v) {
        v("Name", Name);
        v("Type", Type);
        v("Level", Level);
        v("Icon", Icon);
        v("Price", Price);
        v("CanBePurchaseOnShops", CanBePurchaseOnShops);
        v("CanBeCreated", CanBeCreated);
        v("SkillPotion", SkillPotion);
        v("GemToMix", GemToMix);
        v("PotionToMix1", PotionToMix1);
        v("PotionToMix2", PotionToMix2);
    }
};

// The position in Potions is the potion index.
struct PotionsDb {
    engine::List<Potion> Potions;

    template <class V>
    void Fields(V& v) {
        v("Potions", Potions);
    }
};
