/*
 * Turns honor into leagues and fills the currency header from the user record. UseEnergy changes
 * and saves the record before UpdateEconomy redraws, so the header shows the new amount, and each
 * redraw ends with the achievement check. The league starts stand in both Of and NextThreshold and
 * must be changed together.
 */
#include "game/frontend/Wealth.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/ui/Text.h"
#include "game/data/records/DataStore.h"
#include "game/modes/QuestBoard.h"

namespace Leagues {

std::uint16_t Of(int honor) {
    // Tested from the top down, so the first hit is the highest league reached: 1700 misses 2200,
    // passes 1500 and gives 3.
    if (honor >= 2200) return 4;
    if (honor >= 1500) return 3;
    if (honor >= 1000) return 2;
    if (honor >= 500) return 1;
    return 0;
}

std::uint16_t MaxOf(int maxHonor) { return std::min<std::uint16_t>(Of(maxHonor), 3); }

int NextThreshold(int honor) {
    static constexpr int kStarts[] = {500, 1000, 1500, 2200};
    // A start counts as reached when met exactly, so 1000 gives 1500.
    for (int start : kStarts)
        if (honor < start) return start;
    return 0;
}

}  // namespace Leagues

std::uint16_t TeamLevel() { return QuestBoard::TeamMaxLevelPLayerLevel(); }

void ShowEconomyStats::Awake() {
    instance_ = engine::Ptr<ShowEconomyStats>(this);
    Install(*this);
}

void ShowEconomyStats::OnDestroy() {
    if (instance_.get() == this) instance_.reset();
    Uninstall(*this);
}

void ShowEconomyStats::Start() { UpdateEconomy(); }

std::string ShowEconomyStats::CalculateHonorPoint() {
    int honor = DataStore::DataUser ? DataStore::DataUser->HonorPoints : 0;
    int next = Leagues::NextThreshold(honor);
    // 700 reads 700/1000, while 2300 has no next league and stands alone.
    return next == 0 ? std::to_string(honor) : engine::Format("{0}/{1}", honor, next);
}

std::string ShowEconomyStats::EnergyText(int energy) {
    // The 15 is written into the text and does not follow kFullEnergy.
    return energy > DataUser::kFullEnergy ? std::to_string(energy) : engine::Format("{0}/15", energy);
}

void ShowEconomyStats::UpdateEconomy() {
    if (!DataStore::DataUser) return;
    const DataUser& user = *DataStore::DataUser;
    if (auto* t = HonorPoints.get()) t->SetText(CalculateHonorPoint());
    if (auto* t = GoldPointsPoints.get()) t->SetText(std::to_string(user.Coins));
    if (auto* t = DiamondsPoints.get()) t->SetText(std::to_string(user.Diamonds));
    if (auto* t = EnergyPoints.get()) t->SetText(EnergyText(user.Energy));
    if (auto* achievements = CoinDiamondAchievements::Instance()) achievements->CheckForAchievementCoinDiamonds();
}

void ShowEconomyStats::UseEnergy() {
    if (!DataStore::DataUser) return;
    DataStore::DataUser->UseEnergyPoint();
    DataStore::Save();
    UpdateEconomy();
}
