/*
 * Sums one stat column at a time over a hero's worn items, gems and weapon, and adds the five sums
 * to the component's own fields. AddItemsEquippedStats must store the upgrade levels before it
 * asks for a sum, because Total reads them back through LevelAt. The public getters are the same
 * sum for one column each and change nothing.
 */
#include "game/battle/EquippedItems.h"

#include <cmath>

#include "game/battle/Player.h"
#include "game/battle/Saturate.h"
#include "game/data/records/HeroUnlocked.h"
#include "game/data/tables/Hero.h"
#include "game/data/tables/UpgradeBonus.h"

namespace {

// Items, gems and weapons are different row types that share these five field names, so one
// template reads them all.
template <class Row>
std::int32_t ValueOf(const Row& row, EquippedItems::Column column) {
    switch (column) {
        case EquippedItems::Column::Life: return row.MaxLifePoints;
        case EquippedItems::Column::Attack: return row.AttackPhysic;
        case EquippedItems::Column::AttackMagic: return row.AttackMagic;
        case EquippedItems::Column::Def: return row.DefPhysic;
        case EquippedItems::Column::DefMagic: return row.DefMagic;
    }
    return 0;
}

}  // namespace

void EquippedItems::Awake() { Player::LinkSibling(*this, &Player::EquippedItems); }

std::int32_t EquippedItems::Up(std::int32_t s, std::uint16_t u) { return UpgradeBonus(s, u); }

std::uint16_t EquippedItems::LevelAt(std::size_t slot) const {
    // A short or empty level list counts as level 0 for the slots it lacks.
    return slot < UpgradeItemsLevel.size() ? UpgradeItemsLevel[slot] : 0;
}

std::int32_t EquippedItems::Total(const HeroUnlocked& hero, const HeroDB& db, Column column) const {
    long long total = 0;
    const struct {
        Item::ItemType type;
        std::int16_t index;
    } slots[] = {{Item::ItemType::Ring, hero.RingEquipped},
                 {Item::ItemType::Necklace, hero.NecklaceEquipped},
                 {Item::ItemType::Belt, hero.BeltEquipped},
                 {Item::ItemType::Back, hero.BackEquipped}};
    for (std::size_t i = 0; i < 4; ++i) {
        // A negative index means nothing is worn there; an index past the end of its table is
        // skipped below in the same way.
        if (slots[i].index < 0) continue;
        const ItemDb* items = db.GetItemDb(slots[i].type);
        if (!items || static_cast<std::size_t>(slots[i].index) >= items->Items.size()) continue;
        const std::int32_t s = ValueOf(items->Items[static_cast<std::size_t>(slots[i].index)], column);
        // Level 0 belongs to the weapon, so accessory i reads level i + 1. A ring value of 10 at
        // level 1 adds 10 plus the ceiling of 1.5, which is 12.
        total += static_cast<long long>(s) + Up(s, LevelAt(i + 1));
    }
    // Gems have no upgrade level and add their plain value.
    for (std::uint16_t g : hero.GemsEquipped) {
        if (g < db.GemsDb.Gems.size()) total += ValueOf(db.GemsDb.Gems[g], column);
    }
    if (hero.Index < db.Heroes.size()) {
        const WeaponDb* weapons = db.Heroes[hero.Index].WeaponDb.Table;
        if (weapons && hero.CurrentEquipWeapon < weapons->Weapons.size()) {
            const std::int32_t w = ValueOf(weapons->Weapons[hero.CurrentEquipWeapon], column);
            total += static_cast<long long>(w) + Up(w, LevelAt(0));
        }
    }
    // Life is scaled after the upgrades are rounded, so the ring above, if its 10 is life, gives
    // 120. The 64-bit sum leaves room for this before the clamp to 32 bits.
    if (column == Column::Life) total *= 10;
    return battle::Clamp<std::int32_t>(total);
}

std::int32_t EquippedItems::GetItemsPlusLife(const HeroUnlocked& h, const HeroDB& db) const {
    return Total(h, db, Column::Life);
}
std::int32_t EquippedItems::GetItemsPlusAttack(const HeroUnlocked& h, const HeroDB& db) const {
    return Total(h, db, Column::Attack);
}
std::int32_t EquippedItems::GetItemsPlusAttackMagic(const HeroUnlocked& h, const HeroDB& db) const {
    return Total(h, db, Column::AttackMagic);
}
std::int32_t EquippedItems::GetItemsPlusDef(const HeroUnlocked& h, const HeroDB& db) const {
    return Total(h, db, Column::Def);
}
std::int32_t EquippedItems::GetItemsPlusDefMag(const HeroUnlocked& h, const HeroDB& db) const {
    return Total(h, db, Column::DefMagic);
}

void EquippedItems::AddItemsEquippedStats(const HeroUnlocked& hero, const HeroDB& heroDb,
                                          const std::vector<std::uint16_t>& upgradeItemsLevel) {
    UpgradeItemsLevel = upgradeItemsLevel;
    const auto add = [](std::int32_t& field, std::int32_t bonus) {
        // Widened before adding, so a large sum is clamped instead of overflowing.
        field = battle::Clamp<std::int32_t>(static_cast<long long>(field) + bonus);
    };
    add(MaxLifePoints, GetItemsPlusLife(hero, heroDb));
    add(AttackPhysic, GetItemsPlusAttack(hero, heroDb));
    add(AttackMagic, GetItemsPlusAttackMagic(hero, heroDb));
    add(DefPhysic, GetItemsPlusDef(hero, heroDb));
    add(DefMagic, GetItemsPlusDefMag(hero, heroDb));
}
