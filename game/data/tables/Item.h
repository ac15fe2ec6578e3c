#pragma once
// Accessories (ring, necklace, belt, back) and the table of one accessory type. Life columns are
// in tens of life points; the five int columns are flat bonuses.

#include <cstdint>

#include "engine/core/Nullable.h"

struct Item {
    enum class ItemType : std::int32_t { Weapon = 0, Ring = 1, Necklace = 2, Belt = 3, Back = 4 };
    // Also the rarity of weapons.
    enum class ItemRarity : std::int32_t { Normal = 0, Rare = 1, Epic = 2, Legendary = 3 };

    engine::String Name;  // also its translation key
    bool NotSoldOnShops = false;
    ItemRarity ItemRarityType = ItemRarity::Normal;
    engine::String ItemIcon;
    int ItemLevel = 0;
    int MaxLifePoints = 0;
    int AttackPhysic = 0;
    int AttackMagic = 0;
    int DefPhysic = 0;
    int DefMagic = 0;
    float PhysicReduction = 0.f;
    float MagicReduction = 0.f;
    int Price = 0;
    bool HonorItem = false;
    int HonorRequired = 0;
    int DiamondsRequired = 0;

    template <class V>
    void Fields(V& v) {
        v("Name", Name);
        v("NotSoldOnShops", NotSoldOnShops);
        v("ItemRarityType", ItemRarityType);
        v("ItemIcon", ItemIcon);
        v("ItemLevel", ItemLevel);
        v("MaxLifePoints", MaxLifePoints);
        v("AttackPhysic", AttackPhysic);
        v("AttackMagic", AttackMagic);
        v("DefPhysic", DefPhysic);
        v("DefMagic", DefMagic);
        v("PhysicReduction", PhysicReduction);
        v("MagicReduction", MagicReduction);
        v("Price", Price);
        v("HonorItem", HonorItem);
        v("HonorRequired", HonorRequired);
        v("DiamondsRequired", DiamondsRequired);
    }
};

// The accessories of one type; the position in Items is the item index.
struct ItemDb {
    Item::ItemType BdItemType = Item::ItemType::Ring;
    engine::List<Item> Items;

    template <class V>
    void Fields(V& v) {
        v("BdItemType", BdItemType);
        v("Items", Items);
    }
};
