/*
 * Tests the player's record against the achievement table, appends newly met ids to the unlock
 * list and shows a toast for the latest one. The checks hand a rule to Walk, which runs it over
 * the rows still locked; the coin and diamond check has its own loop. Either way an unlock passes
 * through UnlockAchievement to LaunchAchievementUi, and Update has to be called regularly for the
 * toast to disappear. The record itself lives in DataStore and is looked up anew by each check.
 */
#include "game/economy/AchievementsManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/Internationalization.h"
#include "game/net/screens/LobbyBoards.h"

namespace {

AchievementsManager* g_instance = nullptr;
constexpr std::uint16_t kMasterLevel = 45;

DataUser* User() { return DataStore::DataUser.get(); }

}  // namespace

AchievementsManager::AchievementsManager(const AchievementsDb& table) : table_(table) {
    if (!g_instance) g_instance = this;
}

// Only the live manager clears the pointer. A copy that already exists is not promoted; the next
// one constructed becomes live.
AchievementsManager::~AchievementsManager() {
    if (g_instance == this) g_instance = nullptr;
}

AchievementsManager* AchievementsManager::Instance() { return g_instance; }

bool AchievementsManager::AchievementComplete(std::uint16_t id) const {
    const DataUser* user = User();
    if (!user || user->AchievementsUnlocked.IsNull()) return false;
    const auto& list = user->AchievementsUnlocked;
    return std::find(list.begin(), list.end(), id) != list.end();
}

// An id doubles as a position in the table, so a row's AchievementId has to equal its index for
// the toast to show the right row. With 40 rows, ids 0 to 39 pass.
bool AchievementsManager::InTable(std::uint16_t id) const { return id < table_.Achievements.size(); }

void AchievementsManager::UnlockAchievement(std::uint16_t id) {
    if (!Live()) return;
    DataUser* user = User();
    if (!user || user->AchievementsUnlocked.IsNull()) return;
    if (!InTable(id)) {
        engine::Log::Error("Achievement " + std::to_string(id) + " is not in the achievement table");
        return;
    }
    // Keeps the list free of duplicates and stops the toast from showing again for an old unlock.
    if (AchievementComplete(id)) return;
    user->AchievementsUnlocked.push_back(id);
    LaunchAchievementUi(id);
}

void AchievementsManager::LaunchAchievementUi(std::uint16_t id) {
    if (!InTable(id)) return;
    const auto& a = table_.Achievements[id];
    toast_.Shown = true;
    toast_.Id = a.AchievementId;
    toast_.Icon = static_cast<const std::string&>(a.AchievementIcon);
    toast_.Text = Internationalization::Word(static_cast<const std::string&>(a.AchievementDescription));
    hideIn_ = kToastSeconds;  // the earlier unlock's hide is superseded
}

// The rule sees only rows not yet completed. Unlocking inside the loop is fine because it appends
// to the player's list, not to the table being iterated. Without saveAfterUnlock the new ids stay
// in memory until something else calls DataStore::Save.
template <class Rule>
void AchievementsManager::Walk(Rule rule, bool saveAfterUnlock) {
    if (!Live()) return;
    DataUser* user = User();
    if (!user || user->AchievementsUnlocked.IsNull()) return;
    for (const auto& a : table_.Achievements) {
        if (AchievementComplete(a.AchievementId)) continue;
        if (!rule(a, *user)) continue;
        UnlockAchievement(a.AchievementId);
        if (saveAfterUnlock) DataStore::Save();
    }
}

void AchievementsManager::CheckForAchievementCoinDiamonds() {
    if (!Live()) return;
    DataUser* user = User();
    if (!user || user->AchievementsUnlocked.IsNull()) return;
    for (const auto& a : table_.Achievements) {
        if (AchievementComplete(a.AchievementId)) continue;
        // Zero means the row asks for no gold; without that test any player with zero or more
        // coins would unlock it.
        if (a.GoldNeeds != 0 && user->Coins >= a.GoldNeeds) {
            UnlockAchievement(a.AchievementId);
            DataStore::Save();
        }
        // Tested again because the gold branch may just have unlocked this row. Either need is
        // enough: a row asking for 1000 gold and 50 diamonds unlocks at 1000 coins with no
        // diamonds, and is not saved a second time.
        if (AchievementComplete(a.AchievementId)) continue;
        if (a.DiamondsNeeds != 0 && user->Diamonds >= a.DiamondsNeeds) {
            UnlockAchievement(a.AchievementId);
            DataStore::Save();
        }
    }
}

void AchievementsManager::CheckForAchievementQuests() {
    Walk([](const AchievementsDb::Achievement& a, const DataUser& u) {
        // A row without quest ids is no quest achievement, so it is ruled out before the record is
        // asked.
        return !a.QuestIdNeeds.empty() && u.MissionAreComplete(a.QuestIdNeeds);
    });
}

void AchievementsManager::CheckForAchievementWaveCount(int waveCount) {
    Walk([waveCount](const AchievementsDb::Achievement& a, const DataUser&) {
        return a.WaveCount != 0 && waveCount >= a.WaveCount;
    });
}

void AchievementsManager::CheckForHeroLevels() {
    // The heroes are counted before Walk makes its own checks, so a missing record has to be
    // caught here.
    const DataUser* user = User();
    if (!user) return;
    // Counted once, outside the walk, since the number is the same for every row. Heroes at levels
    // 44, 45 and 50 give 2 masters, which meets a MaxHeroes of 2 but not 3.
    const auto masters = std::count_if(user->UnlockedHeroes.begin(), user->UnlockedHeroes.end(),
                                       [](const HeroUnlocked& h) { return h.Level >= kMasterLevel; });
    Walk([masters](const AchievementsDb::Achievement& a, const DataUser&) {
        return a.MaxHeroes != 0 && masters >= a.MaxHeroes;
    });
}

void AchievementsManager::CheckForHeroQuantity() {
    const DataUser* user = User();
    if (!user) return;
    const int owned = user->UnlockedHeroes.Count();
    Walk([owned](const AchievementsDb::Achievement& a, const DataUser&) { return a.Heroes != 0 && owned >= a.Heroes; });
}

void AchievementsManager::CheckForHonor() {
    Walk([](const AchievementsDb::Achievement& a, const DataUser& u) {
        return a.HonorNeeds != 0 && u.HonorPoints >= a.HonorNeeds;
    });
}

void AchievementsManager::CheckForGem(Gem::GemRarity rarity) {
    Walk([rarity](const AchievementsDb::Achievement& a, const DataUser&) {
        return a.GemQuantity != 0 && a.GemRarity == rarity;
    });
}

void AchievementsManager::DeveloperKey(bool textFieldHasFocus) {
    if (textFieldHasFocus || !Live()) return;
    // UpdateEconomy already runs the coin and diamond test, so it is called directly only when
    // there is no header.
    if (EconomyHeader* header = EconomyHeader::Instance())
        header->UpdateEconomy();
    else
        CheckForAchievementCoinDiamonds();
    DataStore::Save();
}

// The timer runs only while a toast is shown. From 9 s, steps of 0.5 s hide it on the 18th call,
// when the remainder reaches zero.
void AchievementsManager::Update(float deltaSeconds) {
    if (!toast_.Shown) return;
    hideIn_ -= deltaSeconds;
    if (hideIn_ <= 0.f) toast_.Shown = false;
}

AchievementRow SetupAchievementRow(const AchievementsDb::Achievement& a, bool unlocked, const AchievementColors& colors) {
    AchievementRow row;
    row.Id = a.AchievementId;
    row.Icon = static_cast<const std::string&>(a.AchievementIcon);
    row.Text = Internationalization::Word(static_cast<const std::string&>(a.AchievementDescription));
    row.Unlocked = unlocked;
    row.TextColor = unlocked ? colors.ActiveColor : colors.DeactivateColor;
    row.IconTint = unlocked ? engine::Color(1.f, 1.f, 1.f, 1.f) : engine::Color(0.f, 0.f, 0.f, 1.f);
    return row;
}

// Inserting at the front reverses the unlocked rows: with rows 0 to 3 and 1 and 3 unlocked, the
// list grows as 0, then 1 0, then 1 0 2, and ends as 3 1 0 2.
std::vector<AchievementRow> FillAchievements(const AchievementsManager& manager, const AchievementColors& colors) {
    std::vector<AchievementRow> rows;
    for (const auto& a : manager.Table().Achievements) {
        AchievementRow row = SetupAchievementRow(a, manager.AchievementComplete(a.AchievementId), colors);
        // An unlocked row moves to the first place among its siblings as it is set up.
        if (row.Unlocked)
            rows.insert(rows.begin(), std::move(row));
        else
            rows.push_back(std::move(row));
    }
    return rows;
}
