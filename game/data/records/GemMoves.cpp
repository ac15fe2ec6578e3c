/*
 * Takes socketed gems out of weapon or accessory copies and puts them into the gem inventory, one
 * gem per move. The list versions pass each gathered entry to the single moves, which reach the
 * sockets and the inventory through the installed player record.
 */
#include "game/data/records/GemMoves.h"

#include "game/data/records/DataStore.h"

namespace {

// The socket and inventory operations work on the installed item record whatever player record
// they are called on.
DataUser& AnyPlayer() {
    // One shared fallback, built on the first call, so that a move has an object to work through
    // even when no player record is installed.
    static DataUser none;
    return DataStore::DataUser ? *DataStore::DataUser : none;
}

}  // namespace

void MoveGemFromWeaponToInventory(int weaponIndex, Weapon::WeaponType weaponType, int weaponNumberInStock,
                                  int gemIndex) {
    AnyPlayer().RemoveGemFromWeapon(weaponIndex, weaponType, weaponNumberInStock, gemIndex);
    AnyPlayer().AddGemToInventory(gemIndex);
}

void MoveGemFromItemToInventory(int accessoryIndex, Item::ItemType accessoryType, int accessoryNumberInStock,
                                int gemIndex) {
    AnyPlayer().RemoveGemFromAccessory(accessoryIndex, accessoryType, accessoryNumberInStock, gemIndex);
    AnyPlayer().AddGemToInventory(gemIndex);
}

void CarryOut(const std::vector<WeaponToRemove>& moves) {
    for (const WeaponToRemove& m : moves)
        MoveGemFromWeaponToInventory(m.WeaponIndex, m.WeaponType, m.WeaponNumberInStock, m.GemIndex);
}

void CarryOut(const std::vector<ItemsToRemove>& moves) {
    for (const ItemsToRemove& m : moves)
        MoveGemFromItemToInventory(m.ItemIndex, m.ItemTypeType, m.ItemNumberInStock, m.GemIndex);
}
