#pragma once
// Owned weapon and accessory copies (also the shop's stock entries). A copy is identified by
// catalogue index, type and copy number; note that the copy number comes first in the field
// order while the constructors take it last.

#include "game/data/tables/Item.h"
#include "game/data/tables/Weapon.h"

struct WeaponUnlocked {
    int WeaponNumberInStock = 0;
    int WeaponIndex = 0;
    Weapon::WeaponType WeaponType = Weapon::WeaponType::Sword;

    WeaponUnlocked() = default;
    WeaponUnlocked(int weaponIndex, Weapon::WeaponType weaponType, int weaponNumberInStock)
        : WeaponNumberInStock(weaponNumberInStock), WeaponIndex(weaponIndex), WeaponType(weaponType) {}

    template <class V>
    void Fields(V& v) {
        v("WeaponNumberInStock", WeaponNumberInStock);
        v("WeaponIndex", WeaponIndex);
        v("WeaponType", WeaponType);
    }

    bool operator==(const WeaponUnlocked&) const = default;
};

struct ItemUnlocked {
    int ItemNumberInStock = 0;
    int ItemIndex = 0;
    Item::ItemType ItemType = Item::ItemType::Weapon;

    ItemUnlocked() = default;
    ItemUnlocked(int itemIndex, Item::ItemType itemType, int itemNumberInStock)
        : ItemNumberInStock(itemNumberInStock), ItemIndex(itemIndex), ItemType(itemType) {}

    template <class V>
    void Fields(V& v) {
        v("ItemNumberInStock", ItemNumberInStock);
        v("ItemIndex", ItemIndex);
        v("ItemType", ItemType);
    }

    bool operator==(const ItemUnlocked&) const = default;
};
