#pragma once
// The honor track: rewards unlocked by the player's rating and claimable once, the bar of the
// rating capped at 3000 with its step marks, and the badge on the button that opens the track.

#include <string>
#include <vector>

#include "game/economy/Rewards.h"

class RewardComponent {
public:
    explicit RewardComponent(HonorReward reward) : reward_(std::move(reward)) {}

    // When the reward's object is enabled.
    void InitReward();
    // Pays the reward once, while the rating reaches it; false (nothing paid) otherwise.
    bool GetReward();

    const HonorReward& Definition() const { return reward_; }
    std::string ValueText;
    bool CheckMark = false;
    bool CallToAction = false;
    bool Interactable = false;

private:
    HonorReward reward_;
};

// True when the reward can be claimed now: reached and not yet claimed.
bool HonorRewardClaimable(const HonorReward& reward);

struct HonorBar {
    static constexpr int kTop = 3000;
    float Fill = 0.f;
    struct Step {
        int HonorRequirement = 0;
        std::string HonorRequirementText;
        bool Unlocked = false;  // the unlock picture and the count shown
    };
    std::vector<Step> Steps;
};

// RewardsByHonorPoints.InitProgressBar for the current rating.
HonorBar InitProgressBar(const engine::List<int>& stepRequirements);

// ShowCallToActionOnButton.ActivateCallToAction: the badge is up when a reward is claimable.
bool ActivateCallToAction(const engine::List<HonorReward>& rewards);
