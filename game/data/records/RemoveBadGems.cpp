/*
 * Compares the level of each socketed gem with the level of its holder, both looked up in the game
 * tables, and queues a move for a gem that is too high. Weapons are collected and carried out
 * first, then accessories, and the item record is saved once at the end. A failed lookup gives a
 * marker or an empty optional instead of a level, so a bad index costs one holder or one gem and
 * not the whole pass.
 */
#include "game/data/records/RemoveBadGems.h"

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "game/data/records/DataStore.h"
#include "game/data/tables/GameData.h"

namespace {

// The gem's level; none (and a warning) for a gem the table does not have.
std::optional<int> GemLevel(const GemsDb& table, int gem, const std::string& holder) {
    // Tested while the index is still signed: the cast to size_t below would turn -1 into a huge
    // position.
    if (gem < 0 || gem >= table.Gems.Count()) {
        engine::Log::Warning("RemoveBadGems: gem " + std::to_string(gem) + " in " + holder +
                             " is not in the gem table; left in its socket");
        return std::nullopt;
    }
    return table.Gems[static_cast<std::size_t>(gem)].GemLevel;
}

std::string Holder(const char* kind, int index, int type, int copy) {
    return std::string(kind) + " " + std::to_string(index) + " of type " + std::to_string(type) + " copy " +
           std::to_string(copy);
}

void OutsideTable(const std::string& holder) {
    engine::Log::Warning("RemoveBadGems: " + holder + " is not in its table; its gems are left in their sockets");
}

}  // namespace

void RemoveBadGems::Start() { StartCoroutine(Run()); }

engine::Routine RemoveBadGems::Run() {
    co_await engine::WaitForSeconds(0.3f);
    CheckGemsEquipped();
}

// A table set on the component wins over the game's own, which is fetched again at each call.
const ::HeroDB& RemoveBadGems::Heroes() const { return HeroDb ? *HeroDb : GameData::Current().HeroDB(); }
const ::GemsDb& RemoveBadGems::Gems() const { return GemsDb ? *GemsDb : GameData::Current().GemsDb(); }

int RemoveBadGems::GetWeaponLevel(int index, Weapon::WeaponType weaponType) const {
    const WeaponDb* table = Heroes().GetWeaponDb(weaponType);
    // The caller treats this 0 as a real level, so in a holder of such a type a gem of level 1 or
    // more is taken out.
    if (!table) return 0;
    if (index < 0 || index >= table->Weapons.Count()) return kOutsideTable;
    return table->Weapons[static_cast<std::size_t>(index)].WeaponLevel;
}

int RemoveBadGems::GetItemLevel(int index, Item::ItemType itemType) const {
    const ItemDb* table = Heroes().GetItemDb(itemType);
    if (!table) return 0;
    if (index < 0 || index >= table->Items.Count()) return kOutsideTable;
    return table->Items[static_cast<std::size_t>(index)].ItemLevel;
}

void RemoveBadGems::CheckGemsEquipped() {
    if (!DataStore::ItemData) return;
    const ::GemsDb& gems = Gems();

    std::vector<WeaponToRemove> weapons;
    for (const WeaponsExtraProperties& w : DataStore::ItemData->WeaponsExtraProperties) {
        const std::string holder =
            Holder("weapon", w.WeaponIndex, static_cast<int>(w.WeaponType), w.WeaponNumberInStock);
        const int level = GetWeaponLevel(w.WeaponIndex, w.WeaponType);
        // Must come before the gem loop: the marker is -1, so a gem of level 0 would otherwise
        // count as too high and be moved.
        if (level == kOutsideTable) {
            // A holder without gems is skipped silently, since nothing of it is left unrepaired.
            if (!w.GemsIndex.empty()) OutsideTable(holder);
            continue;
        }
        for (int g : w.GemsIndex) {
            std::optional<int> gemLevel = GemLevel(gems, g, holder);
            // Equal levels are allowed: in a level 3 weapon a level 3 gem stays and a level 4 gem
            // is queued. Moving it here would change the list this loop is walking.
            if (gemLevel && *gemLevel > level) weapons.push_back({w.WeaponIndex, w.WeaponType, w.WeaponNumberInStock, g});
        }
    }
    CarryOut(weapons);

    std::vector<ItemsToRemove> items;
    for (const ItemExtraProperties& i : DataStore::ItemData->ItemExtraProperties) {
        const std::string holder = Holder("accessory", i.ItemIndex, static_cast<int>(i.ItemType), i.ItemNumberInStock);
        const int level = GetItemLevel(i.ItemIndex, i.ItemType);
        if (level == kOutsideTable) {
            if (!i.GemsIndex.empty()) OutsideTable(holder);
            continue;
        }
        for (int g : i.GemsIndex) {
            std::optional<int> gemLevel = GemLevel(gems, g, holder);
            if (gemLevel && *gemLevel > level) items.push_back({i.ItemIndex, i.ItemType, i.ItemNumberInStock, g});
        }
    }
    CarryOut(items);

    // The lists are read again after CarryOut, so they must still hold their entries here for the
    // panel to come up.
    if (!weapons.empty() || !items.empty()) {
        if (TutorialPanel* panel = ShowTutorialByIndex.get()) panel->ActivateTutorialByExternalSource();
    }
    // The record is saved even when no gem had to move.
    DataStore::ItemDataSave();
}

void RemoveBadGems::RemoveGemFromWeaponAndAddToInventory(int weaponIndex, Weapon::WeaponType weaponType,
                                                         int weaponNumberInStock, int gemIndex) {
    MoveGemFromWeaponToInventory(weaponIndex, weaponType, weaponNumberInStock, gemIndex);
}

void RemoveBadGems::RemoveGemFromItemToInventory(int accessoryIndex, Item::ItemType accessoryType,
                                                 int accessoryNumberInStock, int gemIndex) {
    MoveGemFromItemToInventory(accessoryIndex, accessoryType, accessoryNumberInStock, gemIndex);
}
