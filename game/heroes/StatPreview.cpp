/*
 * Works out the five stat values shown for a hero and the change a candidate weapon or accessory
 * would make to them. Shown is the common core: TreePass collects the tree's fixed amounts and
 * factors, ItemsPlus adds the worn gear, and the factors are applied to the sum. The candidate
 * methods reuse those factors to compare the new piece with the worn one. The values keep one
 * order throughout: life, physical attack, magic attack, physical defence, magic defence. A
 * refused preview comes back empty, and Write then leaves the panel alone.
 */
#include "game/heroes/StatPreview.h"

#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "game/data/records/DataUser.h"
#include "game/data/records/HeroUnlocked.h"
#include "game/data/tables/Hero.h"
#include "game/data/tables/UpgradeBonus.h"
#include "game/heroes/HeroPanels.h"
#include "game/heroes/ItemCards.h"

namespace {

// Index of life among the five values. Gear and gem rows hold life in tenths of what is shown, so
// sums taken from them are multiplied by 10 for this value.
constexpr int kLife = 0;

// One reader for weapon, accessory and gem rows, which share these field names. Anything outside 0
// to 3 reads as magic defence, so callers must stay within 0 to 4.
template <class Row>
std::int32_t Flat(const Row& row, int value) {
    switch (value) {
        case 0: return row.MaxLifePoints;
        case 1: return row.AttackPhysic;
        case 2: return row.AttackMagic;
        case 3: return row.DefPhysic;
        default: return row.DefMagic;
    }
}

// Rounds towards positive infinity: 2.1 becomes 3, and -2.1 becomes -2.
std::int32_t Ceil(float f) { return static_cast<std::int32_t>(std::ceil(f)); }

// For gaps the preview can survive: the entry is logged and adds zero. Input that makes the whole
// preview meaningless is logged as an error and answered with nullopt instead.
void Missing(const std::string& what) { engine::Log::Warning("Stat preview: " + what + " is not in its table; counted as nothing"); }

// One accessory slot of a hero. Position is the row in the item table of that type, negative when
// nothing is worn; Copy tells owned copies of the same row apart when their upgrade level and gems
// are looked up.
struct Slot {
    Item::ItemType Type;
    std::int16_t Position;
    std::int16_t Copy;
};

std::array<Slot, 4> Slots(const HeroUnlocked& h) {
    return {{{Item::ItemType::Ring, h.RingEquipped, h.RingEquippedNumberInStock},
             {Item::ItemType::Necklace, h.NecklaceEquipped, h.NecklaceEquippedNumberInStock},
             {Item::ItemType::Belt, h.BeltEquipped, h.BeltEquippedNumberInStock},
             {Item::ItemType::Back, h.BackEquipped, h.BackEquippedNumberInStock}}};
}

// A type with no accessory slot, such as Weapon, gets position -1 and so reads as an empty slot.
Slot SlotOf(const HeroUnlocked& h, Item::ItemType type) {
    for (const Slot& s : Slots(h))
        if (s.Type == type) return s;
    return {type, -1, 0};
}

// Holds as long as the accessory types sit together in the enum, from Ring to Back.
bool AccessoryType(Item::ItemType t) { return t >= Item::ItemType::Ring && t <= Item::ItemType::Back; }

}  // namespace

// Sums the raw table rows, so life is still in tenths and the caller has to scale it. A gem listed
// twice counts twice.
FiveValues StatPreview::GemStats(const std::vector<std::uint16_t>& gems) const {
    FiveValues sum{};
    for (std::uint16_t g : gems) {
        if (g >= db_.GemsDb.Gems.size()) {
            Missing(engine::Format("gem {0}", g));
            continue;
        }
        for (int v = 0; v < 5; ++v) sum[v] += Flat(db_.GemsDb.Gems[g], v);
    }
    return sum;
}

// Gives what the worn gear adds to one value. A piece counts its table value, an upgrade bonus
// worked out from that value alone and, if asked for, its gems. The tree's factors are left to
// Shown.
std::int32_t StatPreview::ItemsPlus(const HeroUnlocked& hero, int value, bool withGems) const {
    std::int32_t e = 0;
    for (const Slot& slot : Slots(hero)) {
        if (slot.Position < 0) continue;
        const ItemDb* table = db_.GetItemDb(slot.Type);
        if (!table || static_cast<std::size_t>(slot.Position) >= table->Items.size()) {
            Missing(engine::Format("accessory {0} of type {1}", slot.Position, static_cast<int>(slot.Type)));
            continue;
        }
        std::int32_t s = Flat(table->Items[slot.Position], value);
        int u = user_.CurrentItemUpgradeLevel(slot.Position, slot.Type, slot.Copy);
        e += s + UpgradeBonus(s, u);
        if (withGems) e += GemStats(user_.GetGemsOnItem(slot.Position, slot.Type, slot.Copy))[value];
    }
    if (hero.Index < db_.Heroes.size()) {
        const Hero& h = db_.Heroes[hero.Index];
        if (h.WeaponDb.Table && hero.CurrentEquipWeapon < h.WeaponDb->Weapons.size()) {
            Weapon::WeaponType type = h.WeaponDb.BdWeaponType;
            std::int32_t s = Flat(h.WeaponDb->Weapons[hero.CurrentEquipWeapon], value);
            int u = user_.CurrentUpgradeLevel(hero.CurrentEquipWeapon, type, hero.CurrentEquipWeaponNumberInStock);
            e += s + UpgradeBonus(s, u);
            if (withGems)
                e += GemStats(user_.GetGemsOnWeapon(hero.CurrentEquipWeapon, type, hero.CurrentEquipWeaponNumberInStock))[value];
        } else {
            Missing(engine::Format("weapon {0}", hero.CurrentEquipWeapon));
        }
    }
    // Scaled once, after upgrades and gems: a ring with 5 life, an upgrade bonus of 1 and a gem
    // worth 2 make 8, which counts as 80.
    return value == kLife ? e * 10 : e;
}

// Collects what the unlocked nodes give: stat nodes add to Amounts, passive skills to Factors.
// hero.Index must already be in range, which Shown checks before calling. An invalid type refuses
// the preview even on a locked node, because the type is tested before the flag.
std::optional<StatPreview::Tree> StatPreview::TreePass(const HeroUnlocked& hero) const {
    Tree t;
    const Hero& h = db_.Heroes[hero.Index];
    for (std::size_t i = 0; i < h.SkillTreeConfig.size(); ++i) {
        const SkillSlotType& node = h.SkillTreeConfig[i];
        if (node.Type < SkillSlotType::SlotType::Skill || node.Type > SkillSlotType::SlotType::MagicDefense) {
            engine::Log::Error(engine::Format("Stat preview refused: node {0} has the invalid type {1}", i,
                                              static_cast<int>(node.Type)));
            return std::nullopt;
        }
        if (i >= hero.SkillTreeNodesUnlocked.size()) {
            Missing(engine::Format("the unlock flag of tree node {0}", i));
            continue;
        }
        if (!hero.SkillTreeNodesUnlocked[i]) continue;
        switch (node.Type) {
            case SkillSlotType::SlotType::Skill: {
                if (node.SkillIndex < 0 || static_cast<std::size_t>(node.SkillIndex) >= h.HeroSkills.Skills.size()) {
                    Missing(engine::Format("skill {0}", node.SkillIndex));
                    break;
                }
                const Skill& skill = h.HeroSkills.Skills[node.SkillIndex];
                // Active skills do not alter the shown stats. This break leaves only the switch,
                // and the loop goes on with the next node.
                if (skill.TypeOfSkill != Skill::SkillType::PassiveSkill) break;
                t.Factors[0] += skill.BufLife;
                t.Factors[1] += skill.BufAttack;
                t.Factors[2] += skill.BufMagicAttack;
                t.Factors[3] += skill.BufDefense;
                t.Factors[4] += skill.BufMagicDefense;
                break;
            }
            // Tree life is scaled here, because ItemsPlus scales only the gear's share.
            case SkillSlotType::SlotType::Life: t.Amounts[0] += node.SkillIndex * 10; break;
            // Life and Skill are handled above and other types already refused, so the index runs
            // from 1 to 4.
            default: t.Amounts[static_cast<int>(node.Type) - 1] += node.SkillIndex; break;
        }
    }
    return t;
}

// Hands the tree's totals back through tree, so that the candidate methods work with the same
// factors. When withItems is false, withGems has no effect.
std::optional<FiveValues> StatPreview::Shown(const HeroUnlocked& hero, bool withGems, Tree& tree, bool withItems) const {
    if (hero.Index >= db_.Heroes.size()) {
        engine::Log::Error(engine::Format("Stat preview refused: hero {0} is not in the catalogue", hero.Index));
        return std::nullopt;
    }
    auto t = TreePass(hero);
    if (!t) return std::nullopt;
    tree = *t;
    const HeroStats& stats = db_.Heroes[hero.Index].HeroInitialStats;
    const std::int32_t base[5] = {stats.GetLifePoints(hero.Level), stats.GetDamagePoints(hero.Level),
                                  stats.GetMagicDamagePoints(hero.Level), stats.GetDefPoints(hero.Level),
                                  stats.GetMagicDefPoints(hero.Level)};
    FiveValues shown{};
    for (int v = 0; v < 5; ++v) {
        std::int32_t value = base[v] + tree.Amounts[v] + (withItems ? ItemsPlus(hero, v, withGems) : 0);
        // The factor acts on the whole sum, gear included: base 100, tree 20 and gear 30 make 150,
        // and a factor of 0.25 adds 37.5, rounded up to 38, for 188.
        shown[v] = value + Ceil(tree.Factors[v] * static_cast<float>(value));
    }
    return shown;
}

std::optional<StatPreviewResult> StatPreview::Plain(const HeroUnlocked& hero) const {
    Tree tree;
    auto shown = Shown(hero, true, tree);
    if (!shown) return std::nullopt;
    return StatPreviewResult{*shown, {}};
}

// The factors still apply, but to the base and tree amounts alone.
std::optional<StatPreviewResult> StatPreview::WithoutEquipment(const HeroUnlocked& hero) const {
    Tree tree;
    auto shown = Shown(hero, false, tree, false);
    if (!shown) return std::nullopt;
    return StatPreviewResult{*shown, {}};
}

// Values describe the hero as equipped now; Plus is the candidate minus the worn weapon. The
// candidate's gems are found by its index and copy under the hero's weapon type.
std::optional<StatPreviewResult> StatPreview::WeaponCandidate(const HeroUnlocked& hero, const Weapon& newWeapon,
                                                              int weaponSelectedUpgradeLevel, int newWeaponIndex,
                                                              int newWeaponNumberInStock) const {
    Tree tree;
    auto shown = Shown(hero, true, tree);
    if (!shown) return std::nullopt;
    StatPreviewResult r{*shown, {}};
    const Hero& h = db_.Heroes[hero.Index];
    const Weapon::WeaponType type = h.WeaponDb.BdWeaponType;
    const Weapon* worn = h.WeaponDb.Table && hero.CurrentEquipWeapon < h.WeaponDb->Weapons.size()
                             ? &h.WeaponDb->Weapons[hero.CurrentEquipWeapon]
                             : nullptr;
    // Without a worn weapon cur stays 0 below, so Plus shows the candidate's full value.
    if (!worn) Missing(engine::Format("weapon {0}", hero.CurrentEquipWeapon));
    const int u = user_.CurrentUpgradeLevel(hero.CurrentEquipWeapon, type, hero.CurrentEquipWeaponNumberInStock);
    const FiveValues wornGems =
        GemStats(user_.GetGemsOnWeapon(hero.CurrentEquipWeapon, type, hero.CurrentEquipWeaponNumberInStock));
    const FiveValues newGems = GemStats(user_.GetGemsOnWeapon(newWeaponIndex, type, newWeaponNumberInStock));
    // Upgrade and factor shares are added before rounding. A value of 9 at level 1 with a factor
    // of 0.25 gives 1.35 + 2.25 = 3.6, rounded up to 4, so 13; rounding each share apart would
    // give 14. The product is taken in 64 bits so that it cannot overflow an int. Gems are added
    // afterwards, untouched by the factor.
    auto piece = [&](std::int32_t s, int level, float b) {
        return s + Ceil(static_cast<float>(static_cast<long long>(level) * s) * 0.15f + b * static_cast<float>(s));
    };
    for (int v = 0; v < 5; ++v) {
        std::int32_t cur = worn ? piece(Flat(*worn, v), u, tree.Factors[v]) + wornGems[v] : 0;
        std::int32_t cand = piece(Flat(newWeapon, v), weaponSelectedUpgradeLevel, tree.Factors[v]) + newGems[v];
        // Life is scaled after the subtraction: 13 against 10 shows as 30.
        r.Plus[v] = (cand - cur) * (v == kLife ? 10 : 1);
    }
    return r;
}

std::optional<StatPreviewResult> StatPreview::AccessoryCandidate(const HeroUnlocked& hero,
                                                                 const ItemComponentItem& newItem,
                                                                 Item::ItemType itemType) const {
    // Weapon passes this test although it has no accessory slot; the candidate is then compared
    // with nothing.
    if (itemType < Item::ItemType::Weapon || itemType > Item::ItemType::Back) {
        engine::Log::Error(engine::Format("Stat preview refused: itemType {0} is out of range", static_cast<int>(itemType)));
        return std::nullopt;
    }
    Tree tree;
    auto shown = Shown(hero, true, tree);
    if (!shown) return std::nullopt;
    StatPreviewResult r{*shown, {}};
    // Here the table value itself is inside the rounded sum: 9 at level 1 with a factor of 0.25
    // gives 9 + 2.25 + 1.35 = 12.6, rounded up to 13.
    auto piece = [&](std::int32_t s, int level, float b) {
        const float fs = static_cast<float>(s);
        return Ceil(fs + b * fs + static_cast<float>(static_cast<long long>(s) * level) * 0.15f);
    };
    // Stays zero for an empty slot, so the candidate's full value counts as gain.
    FiveValues cur{};
    const Slot slot = SlotOf(hero, itemType);
    if (itemType != Item::ItemType::Weapon && slot.Position >= 0) {
        const ItemDb* table = db_.GetItemDb(itemType);
        if (table && static_cast<std::size_t>(slot.Position) < table->Items.size()) {
            const int u = user_.CurrentItemUpgradeLevel(slot.Position, itemType, slot.Copy);
            const FiveValues gems = GemStats(user_.GetGemsOnItem(slot.Position, itemType, slot.Copy));
            for (int v = 0; v < 5; ++v) cur[v] = piece(Flat(table->Items[slot.Position], v), u, tree.Factors[v]) + gems[v];
        } else {
            Missing(engine::Format("accessory {0} of type {1}", slot.Position, static_cast<int>(itemType)));
        }
    }
    // The candidate's gems are found by the type on its own card; itemType only chose the worn
    // slot to compare with.
    const FiveValues gems = GemStats(user_.GetGemsOnItem(newItem.ItemIndex, newItem.ItemType, newItem.ItemNumberOnStock));
    for (int v = 0; v < 5; ++v) {
        std::int32_t cand = piece(Flat(newItem.Item, v), newItem.CurrentUpgradeLevel, tree.Factors[v]) + gems[v];
        r.Plus[v] = (cand - cur[v]) * (v == kLife ? 10 : 1);
    }
    return r;
}

// Compares a piece on offer with the worn one. Values leave gems out, while the worn side of Plus
// includes its upgrade and gems; the candidate counts as its bare table row. For Others, or
// Accessories without a card, both sides stay zero and so does Plus.
std::optional<StatPreviewResult> StatPreview::Bazaar(const HeroUnlocked& hero, ObjectSelectedType selectedType,
                                                     const ItemComponent* weaponCard,
                                                     const ItemComponentItem* itemCard) const {
    if (selectedType < ObjectSelectedType::Accessories || selectedType > ObjectSelectedType::Others ||
        selectedType == ObjectSelectedType::Gems) {
        engine::Log::Error(engine::Format("Stat preview refused: selectedType {0} is out of range", static_cast<int>(selectedType)));
        return std::nullopt;
    }
    const bool accessories = selectedType == ObjectSelectedType::Accessories && itemCard;
    // Only the upper end is refused. A type below Ring goes on, but AccessoryType turns it away
    // from the worn slot, so it is compared with nothing.
    if (accessories && itemCard->ItemType > Item::ItemType::Back) {
        engine::Log::Error(engine::Format("Stat preview refused: itemType {0} is out of range",
                                          static_cast<int>(itemCard->ItemType)));
        return std::nullopt;
    }
    Tree tree;
    auto shown = Shown(hero, false, tree);
    if (!shown) return std::nullopt;
    StatPreviewResult r{*shown, {}};
    // k gathers the worn piece and c the candidate, both with life still in tenths.
    FiveValues k{}, c{};
    if (selectedType == ObjectSelectedType::Weapon) {
        const Hero& h = db_.Heroes[hero.Index];
        const Weapon::WeaponType type = h.WeaponDb.BdWeaponType;
        if (h.WeaponDb.Table && hero.CurrentEquipWeapon < h.WeaponDb->Weapons.size()) {
            const int u = user_.CurrentUpgradeLevel(hero.CurrentEquipWeapon, type, hero.CurrentEquipWeaponNumberInStock);
            const FiveValues gems =
                GemStats(user_.GetGemsOnWeapon(hero.CurrentEquipWeapon, type, hero.CurrentEquipWeaponNumberInStock));
            for (int v = 0; v < 5; ++v) {
                std::int32_t s = Flat(h.WeaponDb->Weapons[hero.CurrentEquipWeapon], v);
                k[v] = s + UpgradeBonus(s, u) + gems[v];
            }
        } else {
            Missing(engine::Format("weapon {0}", hero.CurrentEquipWeapon));
        }
        // Without a card the candidate stays at zero, and Plus becomes the loss of the worn
        // weapon.
        if (weaponCard)
            for (int v = 0; v < 5; ++v) c[v] = Flat(weaponCard->Weapon, v);
    } else if (accessories) {
        const Slot slot = SlotOf(hero, itemCard->ItemType);
        if (AccessoryType(itemCard->ItemType) && slot.Position >= 0) {
            const ItemDb* table = db_.GetItemDb(slot.Type);
            if (table && static_cast<std::size_t>(slot.Position) < table->Items.size()) {
                const int u = user_.CurrentItemUpgradeLevel(slot.Position, slot.Type, slot.Copy);
                const FiveValues gems = GemStats(user_.GetGemsOnItem(slot.Position, slot.Type, slot.Copy));
                for (int v = 0; v < 5; ++v) {
                    std::int32_t s = Flat(table->Items[slot.Position], v);
                    k[v] = s + UpgradeBonus(s, u) + gems[v];
                }
            } else {
                Missing(engine::Format("accessory {0} of type {1}", slot.Position, static_cast<int>(slot.Type)));
            }
        }
        for (int v = 0; v < 5; ++v) c[v] = Flat(itemCard->Item, v);
    }
    for (int v = 0; v < 5; ++v) {
        const float b = tree.Factors[v];
        // Each side is raised by the factor and rounded before the subtraction. With 0.25, a
        // candidate of 10 becomes 13 and a worn 6 becomes 8, a gain of 5, or 50 for life.
        std::int32_t d = (c[v] + Ceil(b * static_cast<float>(c[v]))) - (k[v] + Ceil(b * static_cast<float>(k[v])));
        r.Plus[v] = d * (v == kLife ? 10 : 1);
    }
    return r;
}

namespace {
// The Show methods all reach the panel through here. An empty result writes nothing, so the
// earlier numbers remain. Value and change are passed in pairs.
void Write(HeroStatsInfo& panel, const std::optional<StatPreviewResult>& r) {
    if (!r) return;
    panel.UpdateStats(r->Values[0], r->Plus[0], r->Values[1], r->Plus[1], r->Values[2], r->Plus[2], r->Values[3],
                      r->Plus[3], r->Values[4], r->Plus[4]);
}
}  // namespace

void StatPreview::ShowPlain(HeroStatsInfo& panel, const HeroUnlocked& hero) const { Write(panel, Plain(hero)); }
// level, index and copy belong to the candidate; the worn weapon's own come from the hero record.
void StatPreview::ShowWeaponCandidate(HeroStatsInfo& panel, const HeroUnlocked& hero, const Weapon& newWeapon,
                                      int level, int index, int copy) const {
    Write(panel, WeaponCandidate(hero, newWeapon, level, index, copy));
}
void StatPreview::ShowAccessoryCandidate(HeroStatsInfo& panel, const HeroUnlocked& hero,
                                         const ItemComponentItem& newItem, Item::ItemType itemType) const {
    Write(panel, AccessoryCandidate(hero, newItem, itemType));
}
// Only the card that matches selectedType is read, so the other may be null.
void StatPreview::ShowBazaar(HeroStatsInfo& panel, const HeroUnlocked& hero, ObjectSelectedType selectedType,
                             const ItemComponent* weaponCard, const ItemComponentItem* itemCard) const {
    Write(panel, Bazaar(hero, selectedType, weaponCard, itemCard));
}
