#pragma once
// Pending moves of socketed gems back into the gem inventory, as the two socket repairs gather
// them before carrying them out (each move changes the socket lists being walked).

#include <vector>

#include "game/data/tables/Item.h"
#include "game/data/tables/Weapon.h"

struct WeaponToRemove {
    int WeaponIndex = 0;
    Weapon::WeaponType WeaponType = Weapon::WeaponType::Sword;
    int WeaponNumberInStock = 0;
    int GemIndex = 0;

    template <class V>
    void Fields(V& v) {
        v("WeaponIndex", WeaponIndex);
        v("WeaponType", WeaponType);
        v("WeaponNumberInStock", WeaponNumberInStock);
        v("GemIndex", GemIndex);
    }
};

struct ItemsToRemove {
    int ItemIndex = 0;
    Item::ItemType ItemTypeType = Item::ItemType::Weapon;
    int ItemNumberInStock = 0;
    int GemIndex = 0;

    template <class V>
    void Fields(V& v) {
        v("ItemIndex", ItemIndex);
        v("ItemTypeType", ItemTypeType);
        v("ItemNumberInStock", ItemNumberInStock);
        v("GemIndex", GemIndex);
    }
};

// One move each: out of the socket, into the inventory (both record operations save).
void MoveGemFromWeaponToInventory(int weaponIndex, Weapon::WeaponType weaponType, int weaponNumberInStock,
                                  int gemIndex);
void MoveGemFromItemToInventory(int accessoryIndex, Item::ItemType accessoryType, int accessoryNumberInStock,
                                int gemIndex);

// Carries out every move in order.
void CarryOut(const std::vector<WeaponToRemove>& moves);
void CarryOut(const std::vector<ItemsToRemove>& moves);
