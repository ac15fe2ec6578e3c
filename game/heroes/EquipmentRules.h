#pragma once
// What the equipment tab decides, over the records alone: which weapon copies a hero may list,
// who else wears a copy, whether a second tap may equip, the slot writes and the take-over of an
// accessory, the socket icons of a copy, and the potion slot with its stock. Nothing here saves;
// the tab saves after each change these report.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/data/tables/Item.h"
#include "game/data/tables/Weapon.h"

struct DataUser;
struct HeroDB;
struct HeroUnlocked;
struct ItemData;
struct PotionsDb;

// Why a second tap does not equip, in the order the checks run.
enum class EquipRefusal { None, Level, WornElsewhere };

// One accessory slot: catalogue position (-1 empty) and copy number.
struct AccessorySlot {
    std::int16_t Index = -1;
    std::int16_t Copy = 0;
    bool Holds(int index, int copy) const { return Index >= 0 && Index == index && Copy == copy; }
};

class EquipmentRules {
public:
    EquipmentRules(const HeroDB& heroDb, DataUser& user) : db_(heroDb), user_(user) {}

    // The weapon class of the hero's catalogue entry; none for a hero outside the catalogue.
    std::optional<Weapon::WeaponType> WeaponClass(const HeroUnlocked& hero) const;
    // Some owned hero other than `hero` (by index, in the team or the box) of the same weapon class
    // wears that weapon copy.
    bool WeaponWornByOther(const HeroUnlocked& hero, int weaponIndex, int copy) const;
    // Some owned hero other than `hero` has that copy in its slot of `type`.
    bool AccessoryWornByOther(const HeroUnlocked& hero, Item::ItemType type, int itemIndex, int copy) const;

    // The level check first (an equal level is enough), then the worn-elsewhere check.
    static EquipRefusal CheckEquip(const HeroUnlocked& hero, int requiredLevel, bool wornElsewhere);

    // Puts the copy in the hand; true when the record changed.
    static bool EquipWeapon(HeroUnlocked& hero, int weaponIndex, int copy);
    // The slot of an accessory type; none (logged) for a type outside Ring .. Back.
    static std::optional<AccessorySlot> Slot(const HeroUnlocked& hero, Item::ItemType type);
    // False (logged, nothing changed) for a type outside Ring .. Back.
    static bool SetSlot(HeroUnlocked& hero, Item::ItemType type, int itemIndex, int copy);
    // Equips the copy on `hero` and empties every other owned hero's slot that holds what `hero`
    // now holds in that slot's type (its position -1, its copy number kept). False (nothing
    // changed) for a type outside Ring .. Back.
    bool TakeOver(HeroUnlocked& hero, Item::ItemType type, int itemIndex, int copy);

    // The icons of the gems socketed in a copy, in socket order; gems outside the table are
    // skipped with a warning.
    std::vector<std::string> WeaponSocketIcons(int weaponIndex, Weapon::WeaponType type, int copy) const;
    std::vector<std::string> ItemSocketIcons(int itemIndex, Item::ItemType type, int copy) const;

private:
    std::vector<std::string> Icons(const std::vector<std::uint16_t>& gems) const;

    const HeroDB& db_;
    DataUser& user_;
};

// The potion stock and the slot of one hero.
namespace PotionSlot {

struct Stack {
    int PotionIndex = -1;
    int Count = 0;
};

// The stock grouped by kind, in the order each kind first occurs. Entries outside a table of
// `tableSize` potions are skipped with a warning.
std::vector<Stack> Stacks(const std::vector<int>& stock, int tableSize);

// Equips one potion of that kind: the worn potion goes back to the end of the stock, the first
// entry of the kind leaves it, the slot and the favourite take the kind. False (logged, nothing
// changed) for a kind outside the table or not in the stock.
bool Equip(HeroUnlocked& hero, ItemData& items, int potionIndex, int tableSize);
// Takes the worn potion off back to the end of the stock; slot and favourite become -1. False
// (nothing changed) when the hero wears none.
bool Remove(HeroUnlocked& hero, ItemData& items);

}  // namespace PotionSlot
