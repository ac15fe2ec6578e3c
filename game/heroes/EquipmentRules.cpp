/*
 * Reads and writes the equipment fields of the hero records and the potion stock, without touching
 * the user interface. A copy is identified by its catalogue position together with a copy number,
 * and a position of -1 means an empty accessory slot or no potion. SlotFields ties an accessory
 * type to its pair of fields, and Slot, SetSlot and TakeOver go through it. The questions about
 * other heroes walk the user's unlocked heroes and skip the asking hero by Index. PotionSlot moves
 * entries between the stock list and the hero's single potion field.
 */
#include "game/heroes/EquipmentRules.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "game/data/records/DataUser.h"
#include "game/data/records/HeroUnlocked.h"
#include "game/data/records/ItemData.h"
#include "game/data/tables/Hero.h"

namespace {

// The four slots of a hero, by accessory type.
std::pair<std::int16_t*, std::int16_t*> SlotFields(HeroUnlocked& h, Item::ItemType type) {
    switch (type) {
        case Item::ItemType::Ring: return {&h.RingEquipped, &h.RingEquippedNumberInStock};
        case Item::ItemType::Necklace: return {&h.NecklaceEquipped, &h.NecklaceEquippedNumberInStock};
        case Item::ItemType::Belt: return {&h.BeltEquipped, &h.BeltEquippedNumberInStock};
        case Item::ItemType::Back: return {&h.BackEquipped, &h.BackEquippedNumberInStock};
        // The null pair marks a type without a slot; Slot and SetSlot test the first pointer
        // before they dereference either one.
        default: return {nullptr, nullptr};
    }
}

constexpr Item::ItemType kSlots[] = {Item::ItemType::Ring, Item::ItemType::Necklace, Item::ItemType::Belt,
                                     Item::ItemType::Back};

void RefuseType(Item::ItemType type) {
    engine::Log::Error(engine::Format("Equipment refused: accessory type {0} has no slot", static_cast<int>(type)));
}

}  // namespace

std::optional<Weapon::WeaponType> EquipmentRules::WeaponClass(const HeroUnlocked& hero) const {
    if (hero.Index >= db_.Heroes.size()) return std::nullopt;
    return db_.Heroes[hero.Index].WeaponDb.BdWeaponType;
}

bool EquipmentRules::WeaponWornByOther(const HeroUnlocked& hero, int weaponIndex, int copy) const {
    auto cls = WeaponClass(hero);
    if (!cls) return false;
    for (const HeroUnlocked& x : user_.UnlockedHeroes) {
        // Weapon positions count within the table of one class, so position 3 in two classes names
        // two different weapons. A hero outside the catalogue has no class and is skipped here,
        // because cls is known to hold a value.
        if (x.Index == hero.Index || WeaponClass(x) != cls) continue;
        if (x.CurrentEquipWeapon == weaponIndex && x.CurrentEquipWeaponNumberInStock == copy) return true;
    }
    return false;
}

bool EquipmentRules::AccessoryWornByOther(const HeroUnlocked& hero, Item::ItemType type, int itemIndex,
                                          int copy) const {
    for (const HeroUnlocked& x : user_.UnlockedHeroes) {
        if (x.Index == hero.Index) continue;
        auto slot = Slot(x, type);
        if (slot && slot->Holds(itemIndex, copy)) return true;
    }
    return false;
}

EquipRefusal EquipmentRules::CheckEquip(const HeroUnlocked& hero, int requiredLevel, bool wornElsewhere) {
    // A level 10 hero passes a requirement of 10. With a requirement of 11 the answer is Level
    // even if the copy is also worn elsewhere.
    if (hero.Level < requiredLevel) return EquipRefusal::Level;
    if (wornElsewhere) return EquipRefusal::WornElsewhere;
    return EquipRefusal::None;
}

bool EquipmentRules::EquipWeapon(HeroUnlocked& hero, int weaponIndex, int copy) {
    // False for a copy already in the hand lets the caller skip the save.
    if (hero.CurrentEquipWeapon == weaponIndex && hero.CurrentEquipWeaponNumberInStock == copy) return false;
    hero.CurrentEquipWeapon = static_cast<std::uint16_t>(weaponIndex);
    hero.CurrentEquipWeaponNumberInStock = static_cast<std::uint16_t>(copy);
    return true;
}

std::optional<AccessorySlot> EquipmentRules::Slot(const HeroUnlocked& hero, Item::ItemType type) {
    // The cast only lets SlotFields serve const records too; the fields are read here and returned
    // as copies.
    auto [index, copy] = SlotFields(const_cast<HeroUnlocked&>(hero), type);
    if (!index) return std::nullopt;
    return AccessorySlot{*index, *copy};
}

bool EquipmentRules::SetSlot(HeroUnlocked& hero, Item::ItemType type, int itemIndex, int copy) {
    auto [index, number] = SlotFields(hero, type);
    if (!index) {
        RefuseType(type);
        return false;
    }
    *index = static_cast<std::int16_t>(itemIndex);
    *number = static_cast<std::int16_t>(copy);
    return true;
}

bool EquipmentRules::TakeOver(HeroUnlocked& hero, Item::ItemType type, int itemIndex, int copy) {
    // The hero's slot is written first, because the loop below compares the other heroes with what
    // this hero now holds.
    if (!SetSlot(hero, type, itemIndex, copy)) return false;
    for (HeroUnlocked& x : user_.UnlockedHeroes) {
        if (x.Index == hero.Index) continue;
        for (Item::ItemType t : kSlots) {
            auto mine = *Slot(hero, t);
            auto [index, number] = SlotFields(x, t);
            // Two empty slots with equal copy numbers match as well, which merely writes -1 over
            // -1.
            if (*index == mine.Index && *number == mine.Copy) *index = -1;
        }
    }
    return true;
}

std::vector<std::string> EquipmentRules::Icons(const std::vector<std::uint16_t>& gems) const {
    std::vector<std::string> icons;
    for (std::uint16_t g : gems) {
        if (g >= db_.GemsDb.Gems.size()) {
            engine::Log::Warning(engine::Format("Equipment: socketed gem {0} is not in the gem table; not shown", g));
            continue;
        }
        icons.push_back(db_.GemsDb.Gems[g].GemIcon.str());
    }
    return icons;
}

std::vector<std::string> EquipmentRules::WeaponSocketIcons(int weaponIndex, Weapon::WeaponType type, int copy) const {
    return Icons(user_.GetGemsOnWeapon(weaponIndex, type, copy));
}

std::vector<std::string> EquipmentRules::ItemSocketIcons(int itemIndex, Item::ItemType type, int copy) const {
    return Icons(user_.GetGemsOnItem(itemIndex, type, copy));
}

// --- the potion slot ---------------------------------------------------------------------------

namespace PotionSlot {

std::vector<Stack> Stacks(const std::vector<int>& stock, int tableSize) {
    std::vector<Stack> stacks;
    for (int p : stock) {
        if (p < 0 || p >= tableSize) {
            engine::Log::Warning(engine::Format("Potions: stock entry {0} is not in the potion table; skipped", p));
            continue;
        }
        bool added = false;
        // With a table of 3, the stock 2, 0, 2 gives two stacks: potion 2 with count 2, then
        // potion 0 with count 1.
        for (Stack& s : stacks)
            if (s.PotionIndex == p) {
                ++s.Count;
                added = true;
                break;
            }
        if (!added) stacks.push_back({p, 1});
    }
    return stacks;
}

bool Equip(HeroUnlocked& hero, ItemData& items, int potionIndex, int tableSize) {
    if (potionIndex < 0 || potionIndex >= tableSize || !items.CurrentPotions.Contains(potionIndex)) {
        engine::Log::Error(engine::Format("Potions: equip of potion {0} refused; the stock holds none of it", potionIndex));
        return false;
    }
    items.CurrentPotions.Ensure();
    // The worn potion returns before the new one is taken out. Equipping the kind already worn
    // therefore leaves its count in the stock unchanged: one in stock becomes two, then one again.
    if (hero.PotionEquipped >= 0) items.CurrentPotions.push_back(hero.PotionEquipped);
    hero.PotionEquipped = static_cast<std::int16_t>(potionIndex);
    hero.FavoritePotion = static_cast<std::int16_t>(potionIndex);
    items.CurrentPotions.Remove(potionIndex);
    return true;
}

bool Remove(HeroUnlocked& hero, ItemData& items) {
    if (hero.PotionEquipped < 0) {
        engine::Log::Error("Potions: remove refused; the hero wears no potion");
        return false;
    }
    items.CurrentPotions.Ensure().push_back(hero.PotionEquipped);
    hero.PotionEquipped = -1;
    hero.FavoritePotion = -1;
    return true;
}

}  // namespace PotionSlot
