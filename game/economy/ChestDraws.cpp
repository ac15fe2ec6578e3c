/*
 * Builds a list of the table positions that qualify, then rolls one position out of it, for
 * weapons, accessories and gems alike. The two opening calls check the player's chest count, fill
 * the caller's contents, take one chest off and pass the result to the grant step, which unlocks
 * the prize, adds the gems and saves. Prizes and gems travel as table positions, so they mean
 * something only beside the tables they were drawn from. Chance comes in through the roll
 * function, so a fixed sequence of rolls gives a fixed chest.
 */
#include "game/economy/ChestDraws.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"
#include "game/economy/AchievementsManager.h"

namespace {
// The gem level gates of a normal chest, by rarity.
constexpr int kGate[4] = {0, 20, 35, 45};
// A roll 0-99 above these adds a gem of that rarity.
constexpr int kRollAbove[4] = {-1, 50, 80, 95};
}  // namespace

// The returned function keeps a reference to the source, so the source must outlive each copy of
// it.
ChestDraws::Roll ChestDraws::From(engine::RandomSource& random) {
    return [&random](int min, int maxExclusive) { return random.Range(min, maxExclusive); };
}

// The level window runs from two below to four above the player: level 10 accepts weapons of level
// 8 to 14. Normal rarity is left out here.
std::optional<ChestPrize> ChestDraws::DrawWeapon(int level) {
    std::vector<ChestPrize> candidates;
    for (const WeaponDb& t : weapons_)
        for (int i = 0; i < t.Weapons.Count(); ++i) {
            const Weapon& w = t.Weapons[static_cast<std::size_t>(i)];
            if (w.NotSoldOnShops || w.HonorWeapon || w.RarityType == Item::ItemRarity::Normal) continue;
            if (w.WeaponLevel < level - 2 || w.WeaponLevel > level + 4) continue;
            ChestPrize p;
            p.IsWeapon = true, p.WeaponType = t.BdWeaponType, p.Index = i;
            candidates.push_back(p);
        }
    // The empty case must leave before the roll, because the range [0, 0) holds no number to draw.
    if (candidates.empty()) return std::nullopt;
    return candidates[static_cast<std::size_t>(roll_(0, static_cast<int>(candidates.size())))];
}

namespace {
// Applies the shop and honor exclusions shared by both accessory draws; the caller's test adds
// rarity and level. Table order is kept, so a given roll maps to the same accessory.
template <class Test>
std::vector<ChestPrize> ItemCandidates(const engine::List<ItemDb>& items, Test test) {
    std::vector<ChestPrize> candidates;
    for (const ItemDb& t : items)
        for (int i = 0; i < t.Items.Count(); ++i) {
            const Item& item = t.Items[static_cast<std::size_t>(i)];
            if (item.NotSoldOnShops || item.HonorItem || !test(item)) continue;
            ChestPrize p;
            p.ItemType = t.BdItemType, p.Index = i;
            candidates.push_back(p);
        }
    return candidates;
}
}  // namespace

std::optional<ChestPrize> ChestDraws::DrawItem(int level) {
    auto candidates = ItemCandidates(items_, [level](const Item& i) {
        return i.ItemRarityType != Item::ItemRarity::Normal && i.ItemLevel >= level - 2 && i.ItemLevel <= level + 4;
    });
    if (candidates.empty()) return std::nullopt;
    return candidates[static_cast<std::size_t>(roll_(0, static_cast<int>(candidates.size())))];
}

// Takes Normal rarity, which the main draws refuse, and only above the player's level: at level
// 10, levels 11 to 14.
std::optional<ChestPrize> ChestDraws::DrawFallbackItem(int level) {
    auto candidates = ItemCandidates(items_, [level](const Item& i) {
        return i.ItemRarityType == Item::ItemRarity::Normal && i.ItemLevel >= level + 1 && i.ItemLevel <= level + 4;
    });
    if (candidates.empty()) return std::nullopt;
    return candidates[static_cast<std::size_t>(roll_(0, static_cast<int>(candidates.size())))];
}

// A roll of 1 tries accessories and 0 tries weapons. When that draw is empty the fallback follows
// directly, without trying the other kind, and the result can still be empty.
std::optional<ChestPrize> ChestDraws::DrawEquipment(int level) {
    std::optional<ChestPrize> prize = roll_(0, 2) == 1 ? DrawItem(level) : DrawWeapon(level);
    if (!prize) prize = DrawFallbackItem(level);
    return prize;
}

std::vector<int> ChestDraws::GemsOf(Gem::GemRarity rarity, int level, bool gated) const {
    std::vector<int> list;
    // The gate is inclusive: level 20 passes the Rare gate of 20, while level 19 gets an empty
    // list.
    if (gated && level < kGate[static_cast<int>(rarity)]) return list;
    for (int i = 0; i < gems_.Gems.Count(); ++i) {
        const Gem& g = gems_.Gems[static_cast<std::size_t>(i)];
        if (!g.NotSoldOnShop && !g.RewardGem && g.GemRarityType == rarity) list.push_back(i);
    }
    return list;
}

std::vector<int> ChestDraws::NormalGems(int level) {
    std::vector<int> result;
    const std::vector<int> normal = GemsOf(Gem::GemRarity::Normal, level, true);
    if (!normal.empty()) result.push_back(Pick(normal));
    for (int r = 1; r <= 3; ++r) {
        const std::vector<int> list = GemsOf(static_cast<Gem::GemRarity>(r), level, true);
        // The roll stands before the empty test, so it is used up even for a gated rarity. Rolls
        // 51 to 99 add a Rare gem, 49 chances in 100; Epic has 19 and Legendary 4. At level 36 the
        // Legendary list is empty, so a roll of 99 adds nothing there.
        if (roll_(0, 100) > kRollAbove[r] && !list.empty()) result.push_back(Pick(list));
    }
    return result;
}

std::vector<int> ChestDraws::EpicGems() {
    std::vector<int> result;
    const int counts[4] = {4, 3, 2, 1};
    for (int r = 0; r < 4; ++r) {
        const std::vector<int> list = GemsOf(static_cast<Gem::GemRarity>(r), 0, false);
        if (list.empty()) continue;
        // Each pick is independent, so one chest can hold the same gem twice.
        for (int n = 0; n < counts[r]; ++n) result.push_back(Pick(list));
    }
    return result;
}

// Gives a pointer into the table itself, or null for an accessory, an unknown type or a position
// outside the table.
const Weapon* ChestDraws::WeaponOf(const ChestPrize& p) const {
    if (!p.IsWeapon) return nullptr;
    for (const WeaponDb& t : weapons_)
        if (t.BdWeaponType == p.WeaponType)
            return p.Index >= 0 && p.Index < t.Weapons.Count() ? &t.Weapons[static_cast<std::size_t>(p.Index)] : nullptr;
    return nullptr;
}

const Item* ChestDraws::ItemOf(const ChestPrize& p) const {
    if (p.IsWeapon) return nullptr;
    for (const ItemDb& t : items_)
        if (t.BdItemType == p.ItemType)
            return p.Index >= 0 && p.Index < t.Items.Count() ? &t.Items[static_cast<std::size_t>(p.Index)] : nullptr;
    return nullptr;
}

void ChestDraws::Grant(DataUser& user, const ChestContents& contents, const ChestDraws& draws) {
    if (contents.Prize) {
        if (contents.Prize->IsWeapon) user.UnlockWeapon(contents.Prize->Index, contents.Prize->WeaponType);
        else user.UnlockItem(contents.Prize->Index, contents.Prize->ItemType);
    }
    AchievementsManager* achievements = AchievementsManager::Instance();
    for (int g : contents.Gems) {
        user.AddGemToInventory(g);
        // The gem position indexes the table unchecked, so the contents must come from draws over
        // this same table.
        if (achievements) achievements->CheckForGem(draws.gems_.Gems[static_cast<std::size_t>(g)].GemRarityType);
    }
    // Saving after the loop lets one save cover the prize, the gems and the lowered chest count.
    DataStore::Save();
}

bool ChestDraws::OpenNormal(DataUser& user, ChestContents& out) {
    if (user.CurrentChests <= 0) {
        engine::Log::Warning("Chest: no chest to open");
        return false;
    }
    const int level = user.PlayerGlobalLevel;
    out.Prize = DrawEquipment(level);
    if (!out.Prize) engine::Log::Warning(engine::Format("Chest: no equipment for level {0}; the chest gives its gems", level));
    out.Gems = NormalGems(level);
    // Must come before the grant, which saves; a later decrement would miss that save. The chest
    // is spent even when no equipment was found.
    user.CurrentChests -= 1;
    Grant(user, out, *this);
    return true;
}

bool ChestDraws::OpenEpic(DataUser& user, ChestContents& out) {
    if (user.CurrentEpicChests <= 0) {
        engine::Log::Warning("Chest: no epic chest to open");
        return false;
    }
    // The caller's contents may still hold a prize from an earlier opening, and the grant would
    // unlock it again.
    out.Prize.reset();
    out.Gems = EpicGems();
    user.CurrentEpicChests -= 1;
    Grant(user, out, *this);
    return true;
}
