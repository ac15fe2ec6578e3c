#pragma once
// The daily (arena) reward: public online wins count steps; at 10 the current reward can be
// claimed once; the claim starts a cool-down on the trusted clock, announced by notification 2,
// after which a new reward is drawn and the steps start again. The cycle lives in the player
// record, so it survives a restart.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/economy/Rewards.h"

class ManageDailyRewards {
public:
    static constexpr int kStepsNeeded = 10;
    static constexpr int kNotificationId = 2;
    static constexpr float kPollSeconds = 0.1f;

    enum class Display { None, Collecting, Claimable, CoolingDown };

    // Entries other than Diamond, Gold and Chest are logged as a configuration error and left out.
    ManageDailyRewards(const DailyRewardList& list, engine::RandomSource& random);

    // The first update starts the screen (SetupCurrentReward and the first check); then the
    // check runs every 0.1 s of stepped time.
    void Update(float deltaSeconds);

    void SetupCurrentReward();
    void CheckRewardComplete();
    void CalculateTimer();
    void ResetRewards();
    // Pays the current reward; false (nothing paid) unless it is claimable now.
    bool ClaimReward();
    void SetupRewardNotification(int rewardTime);
    void CancelRewardNotification();

    // Refreshes the normal-chest button when a chest is paid; may be unset.
    std::function<void()> ManageChest;

    // What the screen shows.
    Display CurrentDisplay() const { return display_; }
    bool OnCoolDown = false;
    int TimerRewardCoolDownHours = 24;
    int Seconds = 0;
    const Reward* CurrentReward() const;
    std::string CurrentSteps;               // "{0}/10"
    float ProgressBar = 0.f;                // steps of 10
    std::string NexRewardClockProgressText;  // the cool-down's remaining time
    const std::vector<Reward>& Rewards() const { return rewards_; }

private:
    std::vector<Reward> rewards_;
    engine::RandomSource& random_;
    Display display_ = Display::None;
    bool started_ = false;
    float sincePoll_ = 0.f;
};
