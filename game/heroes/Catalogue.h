#pragma once
// The equipment catalogue as the shop and the forge read it: the weapon tables (one per class)
// and the accessory tables (one per type).

#include "engine/core/Nullable.h"
#include "game/data/tables/Item.h"
#include "game/data/tables/Weapon.h"

struct ShopCatalogue {
    const engine::List<WeaponDb>& WeaponDbs;
    const engine::List<ItemDb>& ItemDbs;

    // The entry a stock entry or copy names: the first table of its type, at its index; null when
    // there is none.
    const Weapon* FindWeapon(Weapon::WeaponType type, int index) const;
    const Item* FindItem(Item::ItemType type, int index) const;
};
