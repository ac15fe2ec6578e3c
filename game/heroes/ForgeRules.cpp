/*
 * Holds the arithmetic of the forge and the operations that apply it to the player and item
 * records. The free functions work out prices, sockets, gains, property texts and merge results
 * from their arguments. ForgeOperations builds on them: it checks ownership, sockets, gems or
 * coins first, and only then touches the records, so a refused call leaves them as they were.
 * Upgrades and merges end by saving the player record, which holds the coins, and the item record.
 */
#include "game/heroes/ForgeRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"
#include "game/data/tables/Item.h"
#include "game/data/tables/Weapon.h"
#include "game/data/tables/Achievements.h"
#include "game/heroes/HeroPanels.h"

namespace Forge {

int RarityFactor(int rarity) {
    static constexpr int kFactors[] = {1, 2, 3, 5};
    return rarity >= 0 && rarity < 4 ? kFactors[rarity] : 0;
}

// For item level 10, rarity value 1 (factor 2) and level 0, a weapon costs (10 x 1 + 4 x 2) x 100
// = 1800 and an accessory (10 x 1 + 2 x 2) x 100 = 1400. At level 3 the next level would be 4,
// above the maximum, which gives -1; Pay turns that into a refusal.
int NextUpgradePrice(ObjectSelectedType kind, int itemLevel, int rarity, int level) {
    const int next = level + 1;
    switch (kind) {
        case ObjectSelectedType::Weapon:
            return next <= kMaxUpgradeLevel && level >= 0 ? (itemLevel * next + 4 * RarityFactor(rarity)) * 100 : -1;
        case ObjectSelectedType::Accessories:
            return next <= kMaxUpgradeLevel && level >= 0 ? (itemLevel * next + 2 * RarityFactor(rarity)) * 100 : -1;
        case ObjectSelectedType::Others: return 100;
        case ObjectSelectedType::Gems: return 0;
    }
    return -1;
}

// An Epic copy shows one socket that opens at level 3; a Legendary one shows two, the first
// opening at level 2 and the second at level 3. Other rarities have none.
Sockets SocketsFor(int rarity, int level) {
    if (rarity == static_cast<int>(Item::ItemRarity::Epic)) return {1, level >= 3 ? 1 : 0};
    if (rarity == static_cast<int>(Item::ItemRarity::Legendary)) return {2, level >= 3 ? 2 : level == 2 ? 1 : 0};
    return {0, 0};
}

bool GemFits(const Gem& gem, int itemLevel) { return gem.GemLevel <= itemLevel; }

// Rounding up gives any positive stat at least 1: 1 gives 1, 10 gives 2. The product has to stay
// in float: 20 x 0.15f rounds to exactly 3 there, while the same factor multiplied in double lands
// just above 3 and would give 4.
int UpgradeGain(int stat) { return static_cast<int>(std::ceil(static_cast<float>(stat) * 0.15f)); }

FiveValues Gains(const FiveValues& stats, int level) {
    FiveValues g{};
    // A negative level gets no gains either, matching NextUpgradePrice, which has no price for it.
    if (level < 0 || level >= kMaxUpgradeLevel) return g;
    for (std::size_t i = 0; i < g.size(); ++i) g[i] = UpgradeGain(stats[i]);
    return g;
}

float StepBar(int level) {
    switch (level) {
        case 1: return 0.3f;
        case 2: return 0.6f;
        case 3: return 1.f;
        default: return 0.f;
    }
}

namespace {

std::string Number(float value) {
    char buffer[32];
    // Seven significant digits hide the rounding error of a fraction times 100: 0.15f x 100 may
    // lie slightly above 15 but prints as 15, without trailing zeros.
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return buffer;
}

std::string Green(float value) { return "<color=green>" + Number(value) + "</color>"; }

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    // The search goes on behind the inserted text, so a replacement that contains the placeholder
    // itself can't cause an endless loop.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

}  // namespace

// Builds one line for each row that holds, in the order of the rows. The word for the key is a
// template: #value becomes the row's value and #replace2 its second one, both in green.
std::string GemProperties(const Gem& g, const std::function<std::string(const std::string&)>& word) {
    struct Row {
        bool holds;
        const char* key;
        float value;
        std::optional<float> second;
    };
    // Fractions are shown as percentages. SkillCooldownReduction and StopMovementTime are passed
    // on unscaled, and the two plain flags carry a 0 that shows only if their text has a #value. A
    // poison chance of 0.2 with a damage of 0.05 puts 5 in #value and 20 in #replace2.
    const float pct = 100.f;
    const Row rows[] = {
        {g.BuffLife > 0, "BuffLife", g.BuffLife * pct, {}},
        {g.BuffAttack > 0, "BuffAttack", g.BuffAttack * pct, {}},
        {g.BuffMagic > 0, "BuffMagAttack", g.BuffMagic * pct, {}},
        {g.BuffDefence > 0, "BuffDefence", g.BuffDefence * pct, {}},
        {g.BuffMagicDefence > 0, "BuffMagicDefence", g.BuffMagicDefence * pct, {}},
        {g.DamageReduction > 0, "DamageReduction", g.DamageReduction * pct, {}},
        {g.MagicDamageReduction > 0, "MagicDamageReduction", g.MagicDamageReduction * pct, {}},
        {g.HealReductionOnTarget > 0, "HealReductionOnTarget", g.HealReductionOnTarget * pct, {}},
        {g.CriticalPercent > 0, "CriticalPercent", g.CriticalPercent * pct, {}},
        {g.SkillCooldownReduction > 0, "SkillCooldownReduction", g.SkillCooldownReduction, {}},
        {g.DamageSplash, "DamageSplash", 0.f, {}},
        {g.PiercingDamage, "PiercingAttack", 0.f, {}},
        {g.PoisonChance > 0, "PoisonAttack", g.PoisonPercentDamage * pct, g.PoisonChance * pct},
        {g.StunChance > 0, "MiniStun", g.StunChance * pct, {}},
        {g.LifeSteal > 0, "LifeSteal", g.LifeSteal * pct, {}},
        {g.StopMovementPercent > 0, "StopMovementPercent", g.StopMovementPercent * pct, g.StopMovementTime},
        {g.ReduceCriticalChance > 0, "ReduceCriticalChance", g.ReduceCriticalChance * pct, {}},
        {g.ReduceStopMovementChance > 0, "ReduceStopMovementChance", g.ReduceStopMovementChance * pct, {}},
        {g.ReducePoisonChance > 0, "ReducePoisonChance", g.ReducePoisonChance * pct, {}},
    };
    std::string text;
    for (const Row& r : rows) {
        if (!r.holds) continue;
        std::string line = word(r.key);
        ReplaceAll(line, "#value", Green(r.value));
        if (r.second) ReplaceAll(line, "#replace2", Green(*r.second));
        text += "-" + line + " \n";
    }
    return text;
}

// --- merging -----------------------------------------------------------------------------------

int MergePower(const std::vector<int>& gems, const GemsDb& table) {
    // Gems of rarity values 0, 1 and 3 add 1 + 2 + 4 = 7. An index outside the table adds nothing,
    // and the remaining gems still count.
    int power = 0;
    for (int g : gems) {
        if (g < 0 || g >= table.Gems.Count()) {
            engine::Log::Warning(engine::Format("Forge: gem {0} is not in the gem table; not counted", g));
            continue;
        }
        power += static_cast<int>(table.Gems[static_cast<std::size_t>(g)].GemRarityType) + 1;
    }
    return power;
}

// Exactly 3 makes Normal, 4 to 7 Rare, 8 to 11 Epic, 12 and more Legendary. PowerSteps repeats
// these bounds for the bar, so both have to be changed together or the lit steps no longer match
// the result.
std::optional<Gem::GemRarity> ResultRarity(int power) {
    if (power < 3) return std::nullopt;
    if (power == 3) return Gem::GemRarity::Normal;
    if (power < 8) return Gem::GemRarity::Rare;
    if (power < 12) return Gem::GemRarity::Epic;
    return Gem::GemRarity::Legendary;
}

int MergePrice(int power, int slotsInUse) { return slotsInUse >= 2 ? power * 1000 : 0; }

int PowerSteps(int power) {
    int steps = 0;
    for (int threshold : {3, 4, 8, 12})
        if (power >= threshold) ++steps;
    return steps;
}

float PowerBar(int power) {
    // Indexed by the step count, which runs from 0 to 4; a further threshold in PowerSteps needs a
    // further entry here.
    static constexpr float kFill[] = {0.f, 0.f, 0.3f, 0.6f, 1.f};
    return kFill[PowerSteps(power)];
}

// Collects table indices rather than gems, grouped by rarity value. A rarity outside 0 to 3 is
// left out because the array has just four groups.
Candidates MergeCandidates(const GemsDb& table) {
    Candidates c;
    for (int i = 0; i < table.Gems.Count(); ++i) {
        const Gem& g = table.Gems[static_cast<std::size_t>(i)];
        const int r = static_cast<int>(g.GemRarityType);
        if (g.NotSoldOnShop || g.RewardGem || r < 0 || r > 3) continue;
        c[static_cast<std::size_t>(r)].push_back(i);
    }
    return c;
}

int DrawMergeResult(int power, const Candidates& candidates, engine::RandomSource& random) {
    auto rarity = ResultRarity(power);
    if (!rarity) return -1;
    const auto& list = candidates[static_cast<std::size_t>(*rarity)];
    // Checked before the draw, which needs at least one entry to pick from.
    if (list.empty()) {
        engine::Log::Warning(engine::Format("Forge: no gem of rarity {0} can come out of a merge", static_cast<int>(*rarity)));
        return -1;
    }
    return list[static_cast<std::size_t>(random.Range(0, static_cast<int>(list.size())))];
}

void CheckGemAchievements(const Gem& gem, const DataUser& user, const AchievementsDb& table,
                          AchievementUnlocker& unlocker) {
    if (user.AchievementsUnlocked.IsNull()) return;
    // One gem can unlock several entries. GemQuantity serves only as a mark here: nonzero means
    // that the entry concerns gems.
    for (const auto& a : table.Achievements)
        if (!user.AchievementsUnlocked.Contains(a.AchievementId) && a.GemQuantity != 0 && a.GemRarity == gem.GemRarityType)
            unlocker.UnlockAchievement(a.AchievementId);
}

}  // namespace Forge

// --- the changes -------------------------------------------------------------------------------

namespace Forge {

namespace {

bool HoldsGem(int gem) {
    if (!DataStore::ItemData) return false;
    for (const Gems& g : DataStore::ItemData->CurrentGemsInInventory)
        if (g.GemIndex == gem) return true;
    return false;
}

}  // namespace

// Takes the coins in memory only; saving is up to the caller. A price of 0 or less, such as the -1
// of a copy at the top level, is refused rather than treated as free. Coins equal to the price are
// enough.
ForgeOutcome ForgeOperations::Pay(int price, const char* what) {
    if (price <= 0) {
        engine::Log::Error(engine::Format("Forge: {0} refused; no further upgrade", what));
        return ForgeOutcome::Refused;
    }
    if (user_.Coins < price) return ForgeOutcome::NotEnoughCoins;
    user_.Coins -= price;
    return ForgeOutcome::Done;
}

ForgeOutcome ForgeOperations::UpgradeWeapon(const WeaponUnlocked& copy, const Weapon& entry) {
    // Ownership comes before Pay, so that no coins are taken for a copy that can't be raised.
    if (!DataStore::ItemData || !user_.UnlockedWeapons.Contains(copy)) {
        engine::Log::Error("Forge: upgrade refused; the weapon copy is not owned");
        return ForgeOutcome::Refused;
    }
    // Read before the raise, because the price depends on the level the copy has now.
    const int level = user_.CurrentUpgradeLevel(copy.WeaponIndex, copy.WeaponType, copy.WeaponNumberInStock);
    const int price = NextUpgradePrice(ObjectSelectedType::Weapon, entry.WeaponLevel, static_cast<int>(entry.RarityType), level);
    ForgeOutcome paid = Pay(price, "weapon upgrade");
    if (paid != ForgeOutcome::Done) return paid;
    // Saves the coins Pay has just taken; the item record follows once the new level is in it.
    DataStore::Save();
    user_.UpgradeWeapon(copy.WeaponIndex, copy.WeaponType, copy.WeaponNumberInStock);
    DataStore::ItemDataSave();
    return ForgeOutcome::Done;
}

// Takes the same steps as UpgradeWeapon, with the accessory price and the item's own level record.
ForgeOutcome ForgeOperations::UpgradeItem(const ItemUnlocked& copy, const Item& entry) {
    if (!DataStore::ItemData || !user_.UnlockedItems.Contains(copy)) {
        engine::Log::Error("Forge: upgrade refused; the accessory copy is not owned");
        return ForgeOutcome::Refused;
    }
    const int level = user_.CurrentItemUpgradeLevel(copy.ItemIndex, copy.ItemType, copy.ItemNumberInStock);
    const int price =
        NextUpgradePrice(ObjectSelectedType::Accessories, entry.ItemLevel, static_cast<int>(entry.ItemRarityType), level);
    ForgeOutcome paid = Pay(price, "accessory upgrade");
    if (paid != ForgeOutcome::Done) return paid;
    DataStore::Save();
    user_.UpgradeItem(copy.ItemIndex, copy.ItemType, copy.ItemNumberInStock);
    DataStore::ItemDataSave();
    return ForgeOutcome::Done;
}

// Only checks, for weapons and accessories alike, and logs the first reason that applies. The
// order matters: the gem's index is tested before the table is read with it. A Legendary copy at
// level 2 has one usable socket, so with one gem already in it the call is refused.
bool ForgeOperations::Socket(bool owned, int rarity, int level, int itemLevel, std::size_t used, int gem,
                             const char* what) {
    const char* why = nullptr;
    if (!owned || !DataStore::ItemData) why = "the copy is not owned";
    else if (static_cast<int>(used) >= SocketsFor(rarity, level).Usable) why = "no free usable socket";
    else if (gem < 0 || gem >= gems_.Gems.Count()) why = "the gem is not in the gem table";
    else if (!GemFits(gems_.Gems[static_cast<std::size_t>(gem)], itemLevel)) why = "the gem's level is above the item's";
    else if (!HoldsGem(gem)) why = "the gem is not held";
    if (why) engine::Log::Error(engine::Format("Forge: {0} of gem {1} refused; {2}", what, gem, why));
    return why == nullptr;
}

bool ForgeOperations::SocketWeapon(const WeaponUnlocked& c, const Weapon& entry, int gem) {
    const int level = user_.CurrentUpgradeLevel(c.WeaponIndex, c.WeaponType, c.WeaponNumberInStock);
    if (!Socket(user_.UnlockedWeapons.Contains(c), static_cast<int>(entry.RarityType), level, entry.WeaponLevel,
                user_.GetGemsOnWeapon(c.WeaponIndex, c.WeaponType, c.WeaponNumberInStock).size(), gem, "socketing"))
        return false;
    // The gem is put into the copy first and leaves the inventory only when that worked, so a
    // failed add doesn't lose it.
    if (!user_.AddGemToWeapon(c.WeaponIndex, c.WeaponType, c.WeaponNumberInStock, gem)) {
        engine::Log::Error(engine::Format("Forge: socketing of gem {0} refused; the copy has no upgrade record", gem));
        return false;
    }
    user_.RemoveGemFromInventory(gem);
    return true;
}

// Same order as SocketWeapon: check, add to the accessory, then remove from the inventory.
bool ForgeOperations::SocketItem(const ItemUnlocked& c, const Item& entry, int gem) {
    const int level = user_.CurrentItemUpgradeLevel(c.ItemIndex, c.ItemType, c.ItemNumberInStock);
    if (!Socket(user_.UnlockedItems.Contains(c), static_cast<int>(entry.ItemRarityType), level, entry.ItemLevel,
                user_.GetGemsOnItem(c.ItemIndex, c.ItemType, c.ItemNumberInStock).size(), gem, "socketing"))
        return false;
    if (!user_.AddGemToAccessory(c.ItemIndex, c.ItemType, c.ItemNumberInStock, gem)) {
        engine::Log::Error(engine::Format("Forge: socketing of gem {0} refused; the copy has no upgrade record", gem));
        return false;
    }
    user_.RemoveGemFromInventory(gem);
    return true;
}

// All tests and the draw run on a copy of the inventory, so each return before the swap leaves
// gems and coins untouched. With 5, 5, 7 held, merging both 5s into a drawn 9 leaves 7, 9; asking
// for three 5s fails at the third.
ForgeOperations::MergeResult ForgeOperations::Merge(const std::vector<int>& gems, int slotsInUse,
                                                    engine::RandomSource& random) {
    // Starts out as Refused with NewGem -1, which is what the early returns hand back.
    MergeResult r;
    ItemData* items = DataStore::ItemData.get();
    const int power = MergePower(gems, gems_);
    const int price = MergePrice(power, slotsInUse);
    if (!items || slotsInUse < 2 || !ResultRarity(power)) {
        engine::Log::Error(engine::Format("Forge: merge of power {0} refused; it makes no gem", power));
        return r;
    }
    // Every merged gem must still be held, counting repeats.
    std::vector<Gems> left(items->CurrentGemsInInventory.begin(), items->CurrentGemsInInventory.end());
    for (int g : gems) {
        auto it = std::find(left.begin(), left.end(), Gems(g));
        if (it == left.end()) {
            engine::Log::Error(engine::Format("Forge: merge refused; gem {0} is no longer held", g));
            return r;
        }
        left.erase(it);
    }
    // Tested after the gems, so NotEnoughCoins means that coins are what this merge lacks at this
    // point.
    if (user_.Coins < price) {
        r.Outcome = ForgeOutcome::NotEnoughCoins;
        return r;
    }
    const int made = DrawMergeResult(power, MergeCandidates(gems_), random);
    // The power gives a rarity, but the table may have no candidate of it; DrawMergeResult has
    // then logged a warning, and nothing has been paid.
    if (made < 0) return r;
    left.emplace_back(made);
    // From here on nothing can be refused: the gems are swapped and the coins taken before either
    // record is saved, so both saves see the finished merge.
    items->CurrentGemsInInventory = engine::List<Gems>(std::move(left));
    user_.Coins -= price;
    DataStore::ItemDataSave();
    DataStore::Save();
    r.Outcome = ForgeOutcome::Done;
    r.NewGem = made;
    return r;
}

}  // namespace Forge
