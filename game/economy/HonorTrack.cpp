/*
 * Decides which honor track rewards can be claimed, pays them, and works out the rating bar.
 * HonorRewardClaimable is the shared test: it reads the rating and the claimed marks from the
 * stored user, and without a user nothing is claimable. InitReward turns its answer into display
 * flags, while GetReward runs the test again itself, so a payment never depends on flags that may
 * be out of date.
 */
#include "game/economy/HonorTrack.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/data/records/DataStore.h"
#include "game/economy/Purse.h"

namespace {

DataUser* User() { return DataStore::DataUser.get(); }

// The types GetReward has a paying case for. Keep the two in step: a type accepted here without a
// case there would be marked as claimed with nothing paid.
bool Payable(const Reward& r) {
    switch (r.Type) {
        case Reward::RewardType::Diamond:
        case Reward::RewardType::Gold:
        case Reward::RewardType::Meat:
        case Reward::RewardType::Chest: return true;
        default: return false;
    }
}

}  // namespace

bool HonorRewardClaimable(const HonorReward& reward) {
    const DataUser* user = User();
    return user && !user->BattlePassUnlocked(reward.RewardIndex) && user->HonorPoints >= reward.RewardHonorCap;
}

void RewardComponent::InitReward() {
    const DataUser* user = User();
    const bool claimed = user && user->BattlePassUnlocked(reward_.RewardIndex);
    ValueText = std::to_string(reward_.Reward.Value);
    CheckMark = claimed;
    Interactable = false;
    CallToAction = false;
    if (!claimed && HonorRewardClaimable(reward_) && Payable(reward_.Reward)) {
        Interactable = true;
        CallToAction = true;
    }
}

bool RewardComponent::GetReward() {
    DataUser* user = User();
    if (!user || !HonorRewardClaimable(reward_)) return false;
    // Refused before UnlockBattlePass, so the reward stays unclaimed.
    if (!Payable(reward_.Reward)) {
        engine::Log::Error("Honor track reward " + std::to_string(reward_.RewardIndex) + " has type " +
                           std::to_string(static_cast<int>(reward_.Reward.Type)) + ", which nothing can pay");
        return false;
    }
    Purse purse(*user);
    const int value = reward_.Reward.Value;
    switch (reward_.Reward.Type) {
        case Reward::RewardType::Diamond: purse.GrantDiamonds(value); break;
        case Reward::RewardType::Gold: purse.GrantCoins(value); break;
        case Reward::RewardType::Meat:
            purse.GrantEnergy(value);
            user->UpdateFullEnergyNotification();
            break;
        case Reward::RewardType::Chest: purse.GrantChests(value); break;
        default: break;
    }
    // Marked before SaveAndShowEconomy, so the payment and the claimed mark go out together; a
    // second call then fails HonorRewardClaimable.
    user->UnlockBattlePass(reward_.RewardIndex);
    SaveAndShowEconomy();
    CallToAction = false;
    CheckMark = true;
    Interactable = false;
    return true;
}

HonorBar InitProgressBar(const engine::List<int>& stepRequirements) {
    const DataUser* user = User();
    // A rating of 4200 counts as 3000, and a negative one or a missing user as 0, which keeps Fill
    // within 0 to 1. The steps below compare with this capped value too.
    const int h = std::clamp(user ? user->HonorPoints : 0, 0, HonorBar::kTop);
    HonorBar bar;
    // The cast avoids integer division: 750 of 3000 gives 0.25, not 0.
    bar.Fill = static_cast<float>(h) / HonorBar::kTop;
    for (int requirement : stepRequirements)
        bar.Steps.push_back({requirement, std::to_string(requirement), h >= requirement});
    return bar;
}

bool ActivateCallToAction(const engine::List<HonorReward>& rewards) {
    return std::any_of(rewards.begin(), rewards.end(), [](const HonorReward& r) { return HonorRewardClaimable(r); });
}
