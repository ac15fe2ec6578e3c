/*
 * Finds a weapon or item by its type and its position in that type's table, both lookups sharing
 * one search.
 */
#include "game/heroes/Catalogue.h"

#include <utility>

namespace {

template <class Entry, class Tables, class Type, class Rows>
const Entry* Find(const Tables& tables, Type type, int index, Rows rows) {
    for (const auto& t : tables) {
        auto [tableType, entries] = rows(t);
        if (tableType != type) continue;
        // The first table of the type decides, even when the index misses: with 3 rows, 2 is the
        // last hit and 3 or -1 gives null.
        return index >= 0 && index < entries->Count() ? &(*entries)[static_cast<std::size_t>(index)] : nullptr;
    }
    return nullptr;
}

}  // namespace

const Weapon* ShopCatalogue::FindWeapon(Weapon::WeaponType type, int index) const {
    return Find<Weapon>(WeaponDbs, type, index, [](const WeaponDb& t) { return std::pair(t.BdWeaponType, &t.Weapons); });
}

const Item* ShopCatalogue::FindItem(Item::ItemType type, int index) const {
    return Find<Item>(ItemDbs, type, index, [](const ItemDb& t) { return std::pair(t.BdItemType, &t.Items); });
}
