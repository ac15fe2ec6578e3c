#pragma once
// What the forge decides, over the records and tables alone: the price of a copy's next upgrade,
// its sockets by rarity and level, which gems fit it, the gains an upgrade adds, the text of a
// gem's special properties, and gem merging (power, result rarity, price, candidates and the
// draw). Nothing here changes or saves a record.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/data/tables/Gem.h"
#include "game/heroes/StatPreview.h"

namespace engine {
class RandomSource;
}
struct AchievementsDb;
struct DataUser;
struct WeaponUnlocked;
struct ItemUnlocked;
struct Weapon;
struct Item;

namespace Forge {

inline constexpr int kMaxUpgradeLevel = 3;

// The rarity factor of prices (Normal 1, Rare 2, Epic 3, Legendary 5); 0 outside the four.
int RarityFactor(int rarity);

// The coins of the next upgrade of a copy at `level` whose level requirement is `itemLevel`;
// -1 once the copy is at the top level (or out of range), 100 for Others, 0 for gems.
int NextUpgradePrice(ObjectSelectedType kind, int itemLevel, int rarity, int level);

// Socket widgets shown for a rarity, and how many of them take a gem at an upgrade level.
struct Sockets {
    int Shown = 0;
    int Usable = 0;
};
Sockets SocketsFor(int rarity, int level);

// A gem fits an item whose level requirement is at least the gem's level.
bool GemFits(const Gem& gem, int itemLevel);

// What one upgrade adds to a stat: ceil(stat x 0.15) in single precision.
int UpgradeGain(int stat);
// The five gains shown for a copy at `level`; all 0 at the top level.
FiveValues Gains(const FiveValues& stats, int level);
// The step bar's fill at an upgrade level: 0.3, 0.6, 1.0, else 0.
float StepBar(int level);

// The special properties of a gem, one "-" line each, with `word` giving the text of a key.
std::string GemProperties(const Gem& gem, const std::function<std::string(const std::string&)>& word);

// --- merging -----------------------------------------------------------------------------------

// The sum of rarity + 1 over the gems; gems outside the table are skipped with a warning.
int MergePower(const std::vector<int>& gems, const GemsDb& table);
// The rarity a merge of that power makes; none below 3.
std::optional<Gem::GemRarity> ResultRarity(int power);
// power x 1000 once two merge slots are in use, else 0.
int MergePrice(int power, int slotsInUse);
// The power bar: how many of its four steps are lit, and its fill.
int PowerSteps(int power);
float PowerBar(int power);

// The gems a merge may make, by rarity: neither NotSoldOnShop nor RewardGem.
using Candidates = std::array<std::vector<int>, 4>;
Candidates MergeCandidates(const GemsDb& table);
// One candidate of the result rarity, each with the same chance; -1 when the power makes none or
// the rarity has no candidate (the latter with a warning).
int DrawMergeResult(int power, const Candidates& candidates, engine::RandomSource& random);

// Where a new gem's achievements are unlocked; the achievements screen implements it.
class AchievementUnlocker {
public:
    virtual ~AchievementUnlocker() = default;
    virtual void UnlockAchievement(std::uint16_t id) = 0;
};
// Every locked achievement that asks for gems of the new gem's rarity is unlocked.
void CheckGemAchievements(const Gem& gem, const DataUser& user, const AchievementsDb& table,
                          AchievementUnlocker& unlocker);

// The forge's changes of the records, each checked whole before anything changes; a refusal is
// logged and changes and saves nothing.
enum class ForgeOutcome { Done, NotEnoughCoins, Refused };

class ForgeOperations {
public:
    ForgeOperations(DataUser& user, const GemsDb& gems) : user_(user), gems_(gems) {}

    // Pays the next upgrade's price and raises the copy one level (the first upgrade makes its
    // record at 1); saves the player record, then the item record. Refused at the top level and for
    // a copy the player does not own; NotEnoughCoins below the price.
    ForgeOutcome UpgradeWeapon(const WeaponUnlocked& copy, const Weapon& entry);
    ForgeOutcome UpgradeItem(const ItemUnlocked& copy, const Item& entry);

    // Moves one held gem of that index into the copy's next free usable socket, for free. Refused
    // for a copy not owned, without a free usable socket, a gem that does not fit or is not held.
    bool SocketWeapon(const WeaponUnlocked& copy, const Weapon& entry, int gem);
    bool SocketItem(const ItemUnlocked& copy, const Item& entry, int gem);

    // Merges the gems (each one held entry of the inventory) for their price into one drawn gem
    // of the result rarity, added at the inventory's end; both records are saved once. Refused
    // with fewer than two slots in use, without a result or with a merged gem no longer held.
    struct MergeResult {
        ForgeOutcome Outcome = ForgeOutcome::Refused;
        int NewGem = -1;
    };
    MergeResult Merge(const std::vector<int>& gems, int slotsInUse, engine::RandomSource& random);

private:
    ForgeOutcome Pay(int price, const char* what);
    bool Socket(bool owned, int rarity, int level, int itemLevel, std::size_t used, int gem, const char* what);

    DataUser& user_;
    const GemsDb& gems_;
};

}  // namespace Forge
