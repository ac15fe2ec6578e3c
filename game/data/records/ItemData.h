/*
 * Plain records for upgraded equipment copies, gems and potions, gathered in ItemData as the unit
 * that is stored. Each record hands its field names and members to a visitor through Fields, and
 * the two equipment records recognise their copy through Is.
 */
#pragma once
// The item record: upgrade levels and sockets of owned equipment copies, the gem inventory and
// the potion stock. A copy without an extra-properties record has level 0 and no sockets.

#include <string_view>

#include "engine/core/Nullable.h"
#include "game/data/tables/Item.h"
#include "game/data/tables/Weapon.h"

// Upgrade state of one weapon copy. Index, type and copy number identify it together; level and
// gems are what changes about it.
struct WeaponsExtraProperties {
    int WeaponIndex = 0;
    int WeaponNumberInStock = 0;
    Weapon::WeaponType WeaponType = Weapon::WeaponType::Sword;
    int WeaponUpgradeLevel = 0;
    // Absent in a default-built record until something fills it, but present and empty after the
    // first-upgrade constructor.
    engine::List<int> GemsIndex;

    WeaponsExtraProperties() = default;
    // A copy's first upgrade.
    WeaponsExtraProperties(int weaponIndex, Weapon::WeaponType weaponType, int weaponNumberInStock)
        : WeaponIndex(weaponIndex),
          WeaponNumberInStock(weaponNumberInStock),
          WeaponType(weaponType),
          WeaponUpgradeLevel(1),
          GemsIndex(engine::List<int>::Empty()) {}

    // All three parts must match: copy 2 of sword 4 is neither copy 1 of sword 4 nor copy 2 of
    // index 4 in another weapon type.
    bool Is(int index, Weapon::WeaponType type, int numberInStock) const {
        return WeaponIndex == index && WeaponType == type && WeaponNumberInStock == numberInStock;
    }

    // The visitor receives each member by reference, so it can read or fill it. The names are part
    // of the stored form, and a renamed one no longer matches data stored under the old name.
    template <class V>
    void Fields(V& v) {
        v("WeaponIndex", WeaponIndex);
        v("WeaponNumberInStock", WeaponNumberInStock);
        v("WeaponType", WeaponType);
        v("WeaponUpgradeLevel", WeaponUpgradeLevel);
        v("GemsIndex", GemsIndex);
    }

    // Compares level and gems too, so two states of the same copy differ here while Is accepts
    // both.
    bool operator==(const WeaponsExtraProperties&) const = default;
};

// The accessory counterpart of WeaponsExtraProperties, with the same identity rule and the same
// first-upgrade constructor.
struct ItemExtraProperties {
    int ItemIndex = 0;
    int ItemNumberInStock = 0;
    Item::ItemType ItemType = Item::ItemType::Weapon;
    int ItemUpgradeLevel = 0;
    engine::List<int> GemsIndex;

    ItemExtraProperties() = default;
    // Starts at level 1, because level 0 is already what a copy without a record has.
    ItemExtraProperties(int itemIndex, Item::ItemType itemType, int itemNumberInStock)
        : ItemIndex(itemIndex),
          ItemNumberInStock(itemNumberInStock),
          ItemType(itemType),
          ItemUpgradeLevel(1),
          GemsIndex(engine::List<int>::Empty()) {}

    bool Is(int index, Item::ItemType type, int numberInStock) const {
        return ItemIndex == index && ItemType == type && ItemNumberInStock == numberInStock;
    }

    template <class V>
    void Fields(V& v) {
        v("ItemIndex", ItemIndex);
        v("ItemNumberInStock", ItemNumberInStock);
        v("ItemType", ItemType);
        v("ItemUpgradeLevel", ItemUpgradeLevel);
        v("GemsIndex", GemsIndex);
    }

    bool operator==(const ItemExtraProperties&) const = default;
};

// One gem of the inventory.
struct Gems {
    int GemIndex = 0;

    Gems() = default;
    // Being explicit, it keeps a plain number from silently turning into a gem.
    explicit Gems(int index) : GemIndex(index) {}

    template <class V>
    void Fields(V& v) {
        v("GemIndex", GemIndex);
    }

    bool operator==(const Gems&) const = default;
};

struct ItemData {
    // IOData writes this name into the envelope and compares it on loading, so changing it makes
    // existing files count as corrupt.
    static constexpr std::string_view TypeName = "ItemData";

    // The leading :: names the element type, which has the same name as the member.
    engine::List<::WeaponsExtraProperties> WeaponsExtraProperties;
    engine::List<::ItemExtraProperties> ItemExtraProperties;
    engine::List<Gems> CurrentGemsInInventory;
    bool ResetPotions = false;
    engine::List<int> CurrentPotions;
    bool RemoveGems = false;
    engine::String UserId;

    template <class V>
    void Fields(V& v) {
        v("WeaponsExtraProperties", WeaponsExtraProperties);
        v("ItemExtraProperties", ItemExtraProperties);
        v("CurrentGemsInInventory", CurrentGemsInInventory);
        v("ResetPotions", ResetPotions);
        v("CurrentPotions", CurrentPotions);
        v("RemoveGems", RemoveGems);
        v("UserId", UserId);
    }

    bool operator==(const ItemData&) const = default;
};
