/*
 * Gathers the gems from the item record into lists of moves and hands each list to CarryOut,
 * weapons first and then accessories. The moves wait until a loop has ended, so the socket lists
 * are not changed while they are being walked.
 */
#include "game/data/records/RemoveAllGemsOnOldAccounts.h"

#include "game/data/records/DataStore.h"

void RemoveAllGemsOnOldAccounts::Start() { StartCoroutine(Run()); }

engine::Routine RemoveAllGemsOnOldAccounts::Run() {
    co_await engine::WaitForSeconds(0.3f);
    // The done mark is tested here and not in RemoveAllGems, so a direct call of that method runs
    // again on a marked record.
    if (!DataStore::ItemData || DataStore::ItemData->RemoveGems) co_return;
    RemoveAllGems();
}

void RemoveAllGemsOnOldAccounts::RemoveAllGems() {
    if (!DataStore::ItemData) return;
    std::vector<WeaponToRemove> weapons;
    for (const WeaponsExtraProperties& w : DataStore::ItemData->WeaponsExtraProperties) {
        // Each socket entry gives its own move, so a weapon holding gems 4, 4 and 7 adds three.
        for (int gem : w.GemsIndex) weapons.push_back({w.WeaponIndex, w.WeaponType, w.WeaponNumberInStock, gem});
    }
    CarryOut(weapons);
    std::vector<ItemsToRemove> items;
    for (const ItemExtraProperties& i : DataStore::ItemData->ItemExtraProperties) {
        for (int gem : i.GemsIndex) items.push_back({i.ItemIndex, i.ItemType, i.ItemNumberInStock, gem});
    }
    CarryOut(items);
    if (TutorialPanel* panel = ShowTutorialByIndex.get()) panel->ActivateTutorialByExternalSource();
    // Set after both moves and before the save, so the emptied sockets and the mark are saved
    // together.
    DataStore::ItemData->RemoveGems = true;
    DataStore::ItemDataSave();
}

void RemoveAllGemsOnOldAccounts::RemoveGemFromWeaponAndAddToInventory(int weaponIndex, Weapon::WeaponType weaponType,
                                                                      int weaponNumberInStock, int gemIndex) {
    MoveGemFromWeaponToInventory(weaponIndex, weaponType, weaponNumberInStock, gemIndex);
}

void RemoveAllGemsOnOldAccounts::RemoveGemFromItemToInventory(int accessoryIndex, Item::ItemType accessoryType,
                                                              int accessoryNumberInStock, int gemIndex) {
    MoveGemFromItemToInventory(accessoryIndex, accessoryType, accessoryNumberInStock, gemIndex);
}
