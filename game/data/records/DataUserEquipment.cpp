// Owned weapon and accessory copies, and their upgrade levels on the installed item record.

#include "engine/core/Log.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"

namespace {

// Hands out and removes numbered copies of weapons and accessories, and counts upgrades per copy.
// Owned copies live in this user record, while upgrade levels live in extra-properties records of
// the installed item record, and index, type and copy number together tie the two. Unlocking reads
// both places to choose a free copy number; selling touches only the owned list. Without an
// installed item record, upgrades do nothing and levels read as 0. Nothing here saves, so the
// caller must do so after a change.
const ItemData* InstalledItems() { return DataStore::ItemData.get(); }

// Next copy number: one more than the highest copy number of that index and type, so a gap left
// by a sold copy is reused only when it was the highest. A sold copy keeps its extra-properties
// record, so the numbers of those records count too: a new copy never inherits a sold copy's
// upgrades and gems.
class NextNumber {
public:
    void See(int number) {
        // Numbers may come in whatever order: after 2 and then 0 the next is 3, and when none was
        // seen it stays 0.
        if (number >= next_) next_ = number + 1;
    }
    int Value() const { return next_; }

private:
    int next_ = 0;
};

}  // namespace

WeaponUnlocked DataUser::UnlockWeapon(int weaponIndex, Weapon::WeaponType weaponType) {
    NextNumber next;
    for (const WeaponUnlocked& w : UnlockedWeapons) {
        if (w.WeaponIndex == weaponIndex && w.WeaponType == weaponType) next.See(w.WeaponNumberInStock);
    }
    // Covers copies that were sold after an upgrade: with copy 0 owned and a record left for sold
    // copy 1, the new copy gets 2. With no item record installed, only the owned copies count.
    if (const ItemData* items = InstalledItems()) {
        for (const WeaponsExtraProperties& r : items->WeaponsExtraProperties) {
            if (r.WeaponIndex == weaponIndex && r.WeaponType == weaponType) next.See(r.WeaponNumberInStock);
        }
    }
    WeaponUnlocked copy(weaponIndex, weaponType, next.Value());
    UnlockedWeapons.Add(copy);
    // The caller gets its own value, not a reference into the list; UnlockHero reads the copy
    // number from it to tie the new hero to this very weapon.
    return copy;
}

std::int16_t DataUser::UnlockItem(int itemIndex, Item::ItemType itemType) {
    NextNumber next;
    for (const ItemUnlocked& i : UnlockedItems) {
        if (i.ItemIndex == itemIndex && i.ItemType == itemType) next.See(i.ItemNumberInStock);
    }
    if (const ItemData* items = InstalledItems()) {
        for (const ItemExtraProperties& r : items->ItemExtraProperties) {
            if (r.ItemIndex == itemIndex && r.ItemType == itemType) next.See(r.ItemNumberInStock);
        }
    }
    UnlockedItems.Add(ItemUnlocked(itemIndex, itemType, next.Value()));
    // The stored copy takes the number as an int, but the caller receives it narrowed to 16 bits,
    // so the two agree only up to 32767.
    return static_cast<std::int16_t>(next.Value());
}

// The copy number is not compared: owning one copy of that index and type is enough.
bool DataUser::WeaponIsUnlocked(int weaponIndex, Weapon::WeaponType weaponType) const {
    for (const WeaponUnlocked& w : UnlockedWeapons) {
        if (w.WeaponIndex == weaponIndex && w.WeaponType == weaponType) return true;
    }
    return false;
}

void DataUser::SellWeapon(int weaponIndex, int weaponStockNumber, Weapon::WeaponType weaponType) {
    for (auto it = UnlockedWeapons.begin(); it != UnlockedWeapons.end(); ++it) {
        if (it->WeaponIndex == weaponIndex && it->WeaponNumberInStock == weaponStockNumber &&
            it->WeaponType == weaponType) {
            // Erasing invalidates the iterator, so the loop must end here. One call removes at
            // most one copy, and a copy that is not found changes nothing.
            UnlockedWeapons.erase(it);
            return;
        }
    }
}

void DataUser::SellItem(int itemIndex, int itemStockNumber, Item::ItemType itemType) {
    for (auto it = UnlockedItems.begin(); it != UnlockedItems.end(); ++it) {
        if (it->ItemIndex == itemIndex && it->ItemNumberInStock == itemStockNumber && it->ItemType == itemType) {
            UnlockedItems.erase(it);
            return;
        }
    }
}

// The extra-properties record is made by the first upgrade, so its presence is what tells an
// upgraded copy from a plain one. The gem operations look for the same record, which is why
// sockets depend on it.
bool DataUser::ExistUpgradeWeapon(int weaponIndex, Weapon::WeaponType weaponType, int weaponInStock) const {
    const ItemData* items = InstalledItems();
    if (!items) return false;
    for (const WeaponsExtraProperties& r : items->WeaponsExtraProperties) {
        if (r.Is(weaponIndex, weaponType, weaponInStock)) return true;
    }
    return false;
}

bool DataUser::ExistUpgradeItem(int itemIndex, Item::ItemType itemType, int itemInStock) const {
    const ItemData* items = InstalledItems();
    if (!items) return false;
    for (const ItemExtraProperties& r : items->ItemExtraProperties) {
        if (r.Is(itemIndex, itemType, itemInStock)) return true;
    }
    return false;
}

// The first call for a copy only creates its record, with the level its constructor gives; each
// later call adds 1. The check must come before the change, or a new record would be raised in the
// same call.
void DataUser::UpgradeWeapon(int weaponIndex, Weapon::WeaponType weaponType, int weaponInStock) {
    ItemData* items = DataStore::ItemData.get();
    if (!items) return;
    if (ExistUpgradeWeapon(weaponIndex, weaponType, weaponInStock)) {
        for (WeaponsExtraProperties& r : items->WeaponsExtraProperties) {
            // There is no early exit, so if several records matched they would all rise together,
            // while CurrentUpgradeLevel reads the first.
            if (r.Is(weaponIndex, weaponType, weaponInStock)) r.WeaponUpgradeLevel += 1;
        }
        engine::Log::Info("Update weapon");
    } else {
        items->WeaponsExtraProperties.Add(::WeaponsExtraProperties(weaponIndex, weaponType, weaponInStock));
        engine::Log::Info("Create new upgrade weapon");
    }
}

// Same two steps as UpgradeWeapon, on the accessory records.
void DataUser::UpgradeItem(int itemIndex, Item::ItemType itemType, int itemInStock) {
    ItemData* items = DataStore::ItemData.get();
    if (!items) return;
    if (ExistUpgradeItem(itemIndex, itemType, itemInStock)) {
        for (ItemExtraProperties& r : items->ItemExtraProperties) {
            if (r.Is(itemIndex, itemType, itemInStock)) r.ItemUpgradeLevel += 1;
        }
        engine::Log::Info("Update weapon");
    } else {
        items->ItemExtraProperties.Add(::ItemExtraProperties(itemIndex, itemType, itemInStock));
        engine::Log::Info("Create new upgrade weapon");
    }
}

// A result of 0 covers both a missing item record and a copy without an extra-properties record;
// ExistUpgradeWeapon tells whether such a record is there.
int DataUser::CurrentUpgradeLevel(int weaponIndex, Weapon::WeaponType weaponType, int weaponInStock) const {
    const ItemData* items = InstalledItems();
    if (!items) return 0;
    for (const WeaponsExtraProperties& r : items->WeaponsExtraProperties) {
        if (r.Is(weaponIndex, weaponType, weaponInStock)) return r.WeaponUpgradeLevel;
    }
    return 0;
}

int DataUser::CurrentItemUpgradeLevel(int itemIndex, Item::ItemType itemType, int itemInStock) const {
    const ItemData* items = InstalledItems();
    if (!items) return 0;
    for (const ItemExtraProperties& r : items->ItemExtraProperties) {
        if (r.Is(itemIndex, itemType, itemInStock)) return r.ItemUpgradeLevel;
    }
    return 0;
}
