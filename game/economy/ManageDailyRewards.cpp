/*
 * Runs the daily reward as a cycle: collect steps, claim, wait out the cool-down, draw the next
 * reward. Update polls CheckRewardComplete, which refreshes the timer and then picks one display
 * state; the timer also starts the next round once the cool-down of a claimed reward is over.
 * ClaimReward pays and restarts the cool-down. The progress lives in the stored user, so without
 * one, or with no payable reward, the methods leave everything as it is and show nothing.
 */
#include "game/economy/ManageDailyRewards.h"

#include <cstdint>
#include <exception>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/io/Clock.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/Internationalization.h"
#include "game/economy/Countdown.h"
#include "game/economy/ManageNotifications.h"
#include "game/economy/Poll.h"
#include "game/economy/Purse.h"

namespace {

// The types ClaimReward can pay. A type added here needs a case there, or its claim would be used
// up for nothing.
bool PaidDaily(Reward::RewardType t) {
    return t == Reward::RewardType::Diamond || t == Reward::RewardType::Gold || t == Reward::RewardType::Chest;
}

DataUser* User() { return DataStore::DataUser.get(); }

}  // namespace

// Copies only the payable entries, so CurrentRewardActiveIndex counts in rewards_, not in the
// configured list: from Gold, Meat, Chest the chest ends up at index 1.
ManageDailyRewards::ManageDailyRewards(const DailyRewardList& list, engine::RandomSource& random)
    : TimerRewardCoolDownHours(list.TimerRewardCoolDownHours), random_(random) {
    for (std::size_t i = 0; i < list.Rewards.size(); ++i) {
        const Reward& r = list.Rewards[i];
        if (PaidDaily(r.Type)) {
            rewards_.push_back(r);
            continue;
        }
        engine::Log::Error("Daily reward list: entry " + std::to_string(i) + " has type " +
                           std::to_string(static_cast<int>(r.Type)) + ", which the daily reward cannot pay; skipped");
    }
    if (rewards_.empty()) engine::Log::Error("Daily reward list holds no reward it can pay");
}

void ManageDailyRewards::Update(float deltaSeconds) {
    RunPoll(started_, sincePoll_, deltaSeconds, kPollSeconds, [this](bool first) {
        // The first poll repairs the stored index before anything relies on it.
        if (first) SetupCurrentReward();
        CheckRewardComplete();
    });
}

// The result points into rewards_, or is null without a user, without rewards or with an index out
// of range.
const Reward* ManageDailyRewards::CurrentReward() const {
    const DataUser* user = User();
    if (!user || rewards_.empty()) return nullptr;
    const int i = user->CurrentRewardActiveIndex;
    if (i < 0 || i >= static_cast<int>(rewards_.size())) return nullptr;
    return &rewards_[static_cast<std::size_t>(i)];
}

void ManageDailyRewards::SetupCurrentReward() {
    DataUser* user = User();
    if (!user || rewards_.empty()) return;
    // A stored index can be out of range when the list has become shorter since; the first reward
    // is taken then. The steps are kept, and nothing is saved here.
    if (user->CurrentRewardActiveIndex < 0 || user->CurrentRewardActiveIndex >= static_cast<int>(rewards_.size()))
        user->CurrentRewardActiveIndex = 0;
}

void ManageDailyRewards::CheckRewardComplete() {
    DataUser* user = User();
    if (!user || rewards_.empty()) {
        display_ = Display::None;
        return;
    }
    // Must run first: it sets OnCoolDown and may start a new round, which changes the step count
    // and the claimed flag read below.
    CalculateTimer();
    // Tested before the cool-down, so a finished reward can be claimed even while the timer still
    // runs.
    if (user->RewardStep >= kStepsNeeded && !user->RewardClaimed) {
        display_ = Display::Claimable;
        return;
    }
    if (OnCoolDown) {
        display_ = Display::CoolingDown;
        return;
    }
    display_ = Display::Collecting;
    // The 10 is written out in the text and does not follow kStepsNeeded; change both together.
    CurrentSteps = engine::Format("{0}/10", user->RewardStep);
    ProgressBar = std::min(1.f, static_cast<float>(user->RewardStep) / kStepsNeeded);
}

void ManageDailyRewards::CalculateTimer() {
    DataUser* user = User();
    if (!user) return;
    const engine::TimeSpan elapsed = engine::Clock::Now() - user->RewardDailyTimer;
    // Limited before the cast, because a very old timer would exceed the range of int.
    Seconds = static_cast<int>(std::clamp<std::int64_t>(elapsed.Ticks() / engine::TimeSpan::TicksPerSecond, INT32_MIN,
                                                        INT32_MAX));
    // Whole hours, rounded towards zero: with a cool-down of 24, 23 h 59 min counts as 23 and
    // still waits, and exactly 24 h ends it.
    const std::int64_t hours = elapsed.Ticks() / engine::TimeSpan::TicksPerHour;
    if (hours < TimerRewardCoolDownHours) {
        OnCoolDown = true;
        NexRewardClockProgressText =
            FormatCountdown(engine::TimeSpan::FromHours(TimerRewardCoolDownHours) - elapsed);
        return;
    }
    OnCoolDown = false;
    // Only a claimed reward is replaced. An unfinished or unclaimed one keeps its steps however
    // long it takes.
    if (user->RewardClaimed) ResetRewards();
}

// Starts a new round with a random reward, which may be the same one again, and saves at once so
// that a restart does not draw anew.
void ManageDailyRewards::ResetRewards() {
    DataUser* user = User();
    if (!user || rewards_.empty()) return;
    user->CurrentRewardActiveIndex = random_.Range(0, static_cast<int>(rewards_.size()));
    user->RewardClaimed = false;
    user->RewardStep = 0;
    DataStore::Save();
    SetupCurrentReward();
}

// Pays the current reward once; false, with nothing changed, when it is unfinished, already
// claimed or missing.
bool ManageDailyRewards::ClaimReward() {
    DataUser* user = User();
    const Reward* reward = CurrentReward();
    if (!user || !reward || user->RewardClaimed || user->RewardStep < kStepsNeeded) return false;
    // The cool-down counts from the claim, not from the last step collected.
    user->RewardDailyTimer = engine::Clock::Now();
    user->RewardClaimed = true;
    Purse purse(*user);
    bool chest = false;
    switch (reward->Type) {
        case Reward::RewardType::Chest:
            // For a chest, Value is the amount of diamonds that comes with it: a value of 50 pays
            // 50 diamonds and one chest.
            purse.GrantDiamonds(reward->Value);
            purse.GrantChests(1);
            chest = true;
            break;
        case Reward::RewardType::Gold: purse.GrantCoins(reward->Value); break;
        case Reward::RewardType::Diamond: purse.GrantDiamonds(reward->Value); break;
        default: break;  // left out of the list at start
    }
    SaveAndShowEconomy();
    // The callback is optional and runs after the save, so the chest is already granted when it
    // starts.
    if (chest && ManageChest) ManageChest();
    SetupRewardNotification(TimerRewardCoolDownHours);
    // Updates the display right away instead of at the next poll.
    CheckRewardComplete();
    return true;
}

void ManageDailyRewards::SetupRewardNotification(int rewardTime) {
    // The claim is saved already: a reminder that cannot be scheduled is only logged.
    try {
        ManageNotifications* manager = ManageNotifications::ManageNotificationsInstance();
        if (!manager) return;
        // The reminder takes the device's own time, while the cool-down is measured with
        // Clock::Now.
        manager->SendNewNotification(kNotificationId, Internationalization::Word("ArenaRewardsNotificationTitle"),
                                     Internationalization::Word("ArenaRewardsNotificationBody"), "rewards",
                                     "icon_large", engine::Clock::DeviceNow().AddHours(rewardTime),
                                     ManageNotifications::RewardsChanelId);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Daily reward reminder not scheduled: ") + e.what());
    }
}

// Uses the id the reminder was sent with, so only this reminder is cancelled; without a manager
// nothing happens.
void ManageDailyRewards::CancelRewardNotification() {
    if (ManageNotifications* manager = ManageNotifications::ManageNotificationsInstance())
        manager->CancelNotificationById(kNotificationId);
}
