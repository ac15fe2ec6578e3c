#pragma once
// The reward records of the daily list and the honor track, as the content files hold them.

#include <cstdint>

#include "engine/core/Nullable.h"

struct Reward {
    enum class RewardType : std::int32_t { Diamond = 0, Gold = 1, Meat = 2, Weapon = 3, Item = 4, Hero = 5, Chest = 6 };

    int Value = 0;
    RewardType Type = RewardType::Diamond;

    template <class V>
    void Fields(V& v) {
        v("Value", Value);
        v("Type", Type);
    }
};

struct DailyRewardList {
    int TimerRewardCoolDownHours = 24;
    engine::List<Reward> Rewards;

    template <class V>
    void Fields(V& v) {
        v("TimerRewardCoolDownHours", TimerRewardCoolDownHours);
        v("Rewards", Rewards);
    }
};

// One reward of the honor track.
struct HonorReward {
    int RewardIndex = 0;     // its identity in the player's claimed list
    int RewardHonorCap = 0;  // honor points needed
    ::Reward Reward;

    template <class V>
    void Fields(V& v) {
        v("RewardIndex", RewardIndex);
        v("RewardHonorCap", RewardHonorCap);
        v("Reward", Reward);
    }
};

struct HonorTrack {
    engine::List<HonorReward> Rewards;
    engine::List<int> StepRequirements;  // the honor marks on the bar

    template <class V>
    void Fields(V& v) {
        v("Rewards", Rewards);
        v("StepRequirements", StepRequirements);
    }
};
