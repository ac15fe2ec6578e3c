// Sockets and the gem inventory, on the installed item record. The six changing operations save
// the item record themselves, also when nothing changed.

#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"

namespace {

// Moves gem indexes in and out of the inventory and of the sockets of single weapon or accessory
// copies. The public operations check that an item record is installed, pass a matching test for
// index, type and copy number to the shared templates below, and then save if they change
// something by purpose. Sockets and inventory are separate lists: no operation here touches both,
// so moving a gem takes two calls by the caller.
engine::List<Gems>& NoGems() {
    static engine::List<Gems> none;
    // The list is shared by all such calls and handed out by reference, so it is emptied again in
    // case an earlier caller added to it.
    none = engine::List<Gems>::Empty();
    return none;
}

// The templates serve both record types, since each has a GemsIndex list; the passed test picks
// the copy.
template <class Records, class Key>
bool AddToSockets(Records& records, const Key& is, int gemIndex) {
    bool socketed = false;
    for (auto& r : records) {
        if (!is(r)) continue;
        r.GemsIndex.Add(gemIndex);
        // Stays false when no record matched, which lets the caller tell a socketed gem from one
        // that went nowhere.
        socketed = true;
    }
    return socketed;
}

template <class Records, class Key>
void RemoveFromSockets(Records& records, const Key& is, int gemIndex) {
    for (auto& r : records) {
        if (is(r)) r.GemsIndex.Remove(gemIndex);
    }
}

template <class Records, class Key>
std::vector<std::uint16_t> SocketsOf(const Records& records, const Key& is) {
    std::vector<std::uint16_t> gems;
    for (const auto& r : records) {
        if (!is(r)) continue;
        // Sockets hold ints but the result is 16-bit, so only indexes from 0 to 65535 come through
        // unchanged. The order follows the records and their lists.
        for (int g : r.GemsIndex) gems.push_back(static_cast<std::uint16_t>(g));
    }
    return gems;
}

}  // namespace

engine::List<Gems>& DataUser::CurrentGemsOnInventory() {
    if (!DataStore::ItemData) return NoGems();
    return DataStore::ItemData->CurrentGemsInInventory;
}

void DataUser::AddGemToInventory(int gemIndex) {
    if (!DataStore::ItemData) return;
    DataStore::ItemData->CurrentGemsInInventory.Add(Gems(gemIndex));
    DataStore::ItemDataSave();
}

void DataUser::RemoveGemFromInventory(int gemIndex) {
    if (!DataStore::ItemData) return;
    auto& inventory = DataStore::ItemData->CurrentGemsInInventory;
    for (auto it = inventory.begin(); it != inventory.end(); ++it) {
        if (it->GemIndex == gemIndex) {
            inventory.erase(it);
            // One entry goes per call: with gem 4 held twice, one remains. The erase ends the use
            // of the iterator, and leaving by break rather than return still reaches the save.
            break;
        }
    }
    DataStore::ItemDataSave();
}

// The gem is not taken out of the inventory here; the caller does that with
// RemoveGemFromInventory, and only after a true result, or the gem would be lost.
bool DataUser::AddGemToWeapon(int weaponIndex, Weapon::WeaponType weaponType, int weaponNumberInStock, int gemIndex) {
    if (!DataStore::ItemData) return false;
    bool socketed = AddToSockets(
        DataStore::ItemData->WeaponsExtraProperties,
        [&](const WeaponsExtraProperties& r) { return r.Is(weaponIndex, weaponType, weaponNumberInStock); }, gemIndex);
    DataStore::ItemDataSave();
    return socketed;
}

// The gem does not return to the inventory by itself; AddGemToInventory is the separate step for
// that.
void DataUser::RemoveGemFromWeapon(int weaponIndex, Weapon::WeaponType weaponType, int weaponNumberInStock,
                                   int gemIndex) {
    if (!DataStore::ItemData) return;
    RemoveFromSockets(
        DataStore::ItemData->WeaponsExtraProperties,
        [&](const WeaponsExtraProperties& r) { return r.Is(weaponIndex, weaponType, weaponNumberInStock); }, gemIndex);
    DataStore::ItemDataSave();
}

bool DataUser::AddGemToAccessory(int accessoryIndex, Item::ItemType accessoryType, int accessoryNumberInStock,
                                 int gemIndex) {
    if (!DataStore::ItemData) return false;
    bool socketed = AddToSockets(
        DataStore::ItemData->ItemExtraProperties,
        [&](const ItemExtraProperties& r) { return r.Is(accessoryIndex, accessoryType, accessoryNumberInStock); },
        gemIndex);
    DataStore::ItemDataSave();
    return socketed;
}

void DataUser::RemoveGemFromAccessory(int accessoryIndex, Item::ItemType accessoryType, int accessoryNumberInStock,
                                      int gemIndex) {
    if (!DataStore::ItemData) return;
    RemoveFromSockets(
        DataStore::ItemData->ItemExtraProperties,
        [&](const ItemExtraProperties& r) { return r.Is(accessoryIndex, accessoryType, accessoryNumberInStock); },
        gemIndex);
    DataStore::ItemDataSave();
}

std::vector<std::uint16_t> DataUser::GetGemsOnWeapon(int weaponIndex, Weapon::WeaponType weaponType,
                                                     int weaponNumberInStock) const {
    if (!DataStore::ItemData) return {};
    return SocketsOf(DataStore::ItemData->WeaponsExtraProperties, [&](const WeaponsExtraProperties& r) {
        return r.Is(weaponIndex, weaponType, weaponNumberInStock);
    });
}

std::vector<std::uint16_t> DataUser::GetGemsOnItem(int itemIndex, Item::ItemType accessoryType,
                                                   int accessoryNumberInStock) const {
    // A negative index gives an empty result without a search, as does a missing item record.
    if (itemIndex < 0 || !DataStore::ItemData) return {};
    return SocketsOf(DataStore::ItemData->ItemExtraProperties, [&](const ItemExtraProperties& r) {
        return r.Is(itemIndex, accessoryType, accessoryNumberInStock);
    });
}
