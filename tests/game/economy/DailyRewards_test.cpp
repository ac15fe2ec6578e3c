// The daily reward's cycle, its grants and its bad lists; the honor track.

#include <gtest/gtest.h>

#include "game/economy/HonorTrack.h"
#include "game/economy/ManageDailyRewards.h"
#include "game/economy/ManageNotifications.h"
#include "tests/game/economy/EconomyFixture.h"

namespace {

using engine::TimeSpan;
using Type = Reward::RewardType;
using Display = ManageDailyRewards::Display;

// Wraps the rewards in a list with a cool-down in hours, 24 unless a test asks for another.
DailyRewardList ListOf(std::vector<Reward> rewards, int hours = 24) {
    DailyRewardList list;
    list.TimerRewardCoolDownHours = hours;
    list.Rewards = engine::List<Reward>(std::move(rewards));
    return list;
}

class DailyRewardsTest : public EconomyTest {
protected:
    DailyRewardsTest() { notifications.Update(2.f); }
    // A fixed seed makes any random choice the same in each run.
    engine::RandomSource random{7};
    ManageNotifications notifications;
};

TEST_F(DailyRewardsTest, TheCycleRunsThroughItsFourStatesAcrossARestart) {
    // Each of the two blocks below makes its own ManageDailyRewards. The second one can know of
    // the claim only through the player record, which is loaded from disk between them.
    const DailyRewardList list = ListOf({{50, Type::Gold}, {5, Type::Diamond}});
    {
        ManageDailyRewards daily(list, random);
        // Ten steps make a reward claimable, so 9 shows "9/10" and a bar of 0.9.
        user().RewardStep = 9;
        daily.Update(0.f);
        EXPECT_EQ(daily.CurrentDisplay(), Display::Collecting);
        EXPECT_EQ(daily.CurrentSteps, "9/10");
        EXPECT_FLOAT_EQ(daily.ProgressBar, 0.9f);
        user().RewardStep = 10;
        daily.Update(0.1f);
        EXPECT_EQ(daily.CurrentDisplay(), Display::Claimable);
        ASSERT_TRUE(daily.ClaimReward());
        // No Update runs between the claim and this check, so the claim itself has to switch the
        // display and fill in the full 24 hours.
        EXPECT_EQ(daily.CurrentDisplay(), Display::CoolingDown);
        EXPECT_EQ(daily.NexRewardClockProgressText, "24:00:00");
        EXPECT_FALSE(daily.ClaimReward());  // a second tap pays nothing
        EXPECT_EQ(user().Coins, 50);
    }
    // The next start reads the claim back from the file.
    DataStore::LoadData();
    EXPECT_TRUE(user().RewardClaimed);
    // The claim was stamped on the stopped clock, so 23:59 later exactly one minute of the 24
    // hours is left.
    Advance(TimeSpan::FromHours(23) + TimeSpan::FromMinutes(59));
    {
        ManageDailyRewards daily(list, random);
        daily.Update(0.f);
        EXPECT_EQ(daily.CurrentDisplay(), Display::CoolingDown);
        EXPECT_EQ(daily.NexRewardClockProgressText, "00:01:00");
        user().RewardStep = 12;  // wins during the cool-down are dropped at reset
        // This brings the elapsed time to exactly 24 hours, which already ends the cool-down.
        Advance(TimeSpan::FromMinutes(1));
        daily.Update(0.1f);
        EXPECT_EQ(daily.CurrentDisplay(), Display::Collecting);
        EXPECT_EQ(daily.CurrentSteps, "0/10");
    }
    // The reset is on disk as well: the claim mark is cleared and the steps are 0, while the 50
    // coins of the claim remain.
    const DataUser stored = Reloaded();
    EXPECT_FALSE(stored.RewardClaimed);
    EXPECT_EQ(stored.RewardStep, 0);
    EXPECT_EQ(stored.Coins, 50);
}

TEST_F(DailyRewardsTest, EachRewardTypeIsPaidSavedAndAnnounced) {
    // For a chest the reward's amount is paid in diamonds next to a single chest, so {20, Chest}
    // gives 20 diamonds and 1 chest. The honor track treats the amount of a chest reward
    // differently.
    const struct {
        Reward reward;
        int coins, diamonds, chests;
    } cases[] = {
        {{40, Type::Gold}, 40, 0, 0},
        {{6, Type::Diamond}, 0, 6, 0},
        {{20, Type::Chest}, 0, 20, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reward.Type));
        // A new record for each case lets the expected sums start from zero and leaves no claim
        // from the case before.
        DataStore::DataUser = std::make_shared<DataUser>();
        user().RewardStep = 10;
        ManageDailyRewards daily(ListOf({c.reward}), random);
        int chestRefreshes = 0;
        daily.ManageChest = [&] { ++chestRefreshes; };
        daily.Update(0.f);
        ASSERT_TRUE(daily.ClaimReward());
        const DataUser stored = Reloaded();
        EXPECT_EQ(stored.Coins, c.coins);
        EXPECT_EQ(stored.Diamonds, c.diamonds);
        EXPECT_EQ(stored.CurrentChests, c.chests);
        // The chest callback runs once for the chest reward and not at all for gold or diamonds,
        // so the chest count also serves as the expected number of calls.
        EXPECT_EQ(chestRefreshes, c.chests);
        EXPECT_EQ(stored.RewardDailyTimer, engine::Clock::Now());
        const auto* n = engine::os::Notifications::FindScheduled(2);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->ChannelId, "RewardsChannel");
        EXPECT_EQ(n->SmallIcon, "rewards");
        EXPECT_EQ(n->LargeIcon, "icon_large");
        EXPECT_EQ(n->Title, "ArenaRewardsNotificationTitle");
        // The notification is due when the cool-down ends: 24 hours, or 1440 minutes, after the
        // claim.
        EXPECT_EQ(MinutesAhead(*n), 24 * 60);
    }
    // The header lives as long as the fixture and is not reset between cases, so three claims must
    // add up to at least three refreshes.
    EXPECT_GE(header.refreshes, 3);
}

TEST_F(DailyRewardsTest, BadListsAreLoggedAndSkipped) {
    ManageDailyRewards empty(ListOf({}), random);
    // Enough steps for a claim, so the refusal comes from the empty list. The same 10 steps still
    // stand when the mixed list is claimed below.
    user().RewardStep = 10;
    empty.Update(0.f);
    EXPECT_EQ(empty.CurrentDisplay(), Display::None);
    EXPECT_FALSE(empty.ClaimReward());
    EXPECT_TRUE(log.Contains("Daily reward list holds no reward it can pay"));

    // Meat and Hero can't be paid by the daily reward. The log is checked before any Update, so
    // the entries are sorted out on construction, and each message names the entry's position in
    // the given list.
    ManageDailyRewards mixed(ListOf({{3, Type::Meat}, {9, Type::Hero}, {30, Type::Gold}}), random);
    EXPECT_TRUE(log.Contains("entry 0 has type 2"));
    EXPECT_TRUE(log.Contains("entry 1 has type 5"));
    user().CurrentRewardActiveIndex = 5;  // outside the list: taken as the first
    mixed.Update(0.f);
    ASSERT_TRUE(mixed.ClaimReward());
    // The 30 coins show that the index outside the list fell back to the one entry that can be
    // paid, the third as given.
    EXPECT_EQ(Reloaded().Coins, 30);
}

TEST_F(DailyRewardsTest, AClaimStampedInTheFutureKeepsTheCooldownRunning) {
    user().RewardClaimed = true;
    // The stamp lies 3 hours ahead and the cool-down lasts 36, so 39 hours remain. The text keeps
    // counting hours past 24 instead of starting over.
    user().RewardDailyTimer = engine::Clock::Now() + TimeSpan::FromHours(3);
    ManageDailyRewards daily(ListOf({{1, Type::Gold}}, 36), random);
    daily.Update(0.f);
    EXPECT_EQ(daily.CurrentDisplay(), Display::CoolingDown);
    EXPECT_EQ(daily.NexRewardClockProgressText, "39:00:00");
    EXPECT_TRUE(user().RewardClaimed);
}

class HonorTrackTest : public EconomyTest {
protected:
    static HonorReward At(int index, int cap, Reward reward) { return {index, cap, reward}; }
};

// The points equal the threshold of 600 exactly, which is enough. Each amount is added to what the
// player has, so 12 meat on 5 energy gives 17. A chest reward's amount is the number of chests
// here.
TEST_F(HonorTrackTest, AReachedRewardIsPaidOnceAndStoredAtOnce) {
    const struct {
        Reward reward;
        int coins, diamonds, energy, chests;
    } cases[] = {
        {{100, Type::Gold}, 100, 0, 5, 0},
        {{7, Type::Diamond}, 0, 7, 5, 0},
        {{12, Type::Meat}, 0, 0, 17, 0},
        {{2, Type::Chest}, 0, 0, 5, 2},
        {{5, Type::Chest}, 0, 0, 5, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reward.Type));
        DataStore::DataUser = std::make_shared<DataUser>();
        user().HonorPoints = 600;
        user().Energy = 5;
        RewardComponent reward(At(4, 600, c.reward));
        reward.InitReward();
        EXPECT_TRUE(reward.Interactable);
        EXPECT_TRUE(reward.CallToAction);
        ASSERT_TRUE(reward.GetReward());
        EXPECT_TRUE(reward.CheckMark);
        EXPECT_FALSE(reward.GetReward());  // claimed once for ever
        const DataUser stored = Reloaded();
        EXPECT_EQ(stored.Coins, c.coins);
        EXPECT_EQ(stored.Diamonds, c.diamonds);
        EXPECT_EQ(stored.Energy, c.energy);
        EXPECT_EQ(stored.CurrentChests, c.chests);
        // The index of the reward, 4, is stored once, although GetReward was called twice.
        EXPECT_EQ(std::vector<int>(stored.BattlePassUnlockedByPlayer.begin(), stored.BattlePassUnlockedByPlayer.end()),
                  std::vector<int>{4});
    }
}

TEST_F(HonorTrackTest, TheThresholdIsTestedAgainAndUnpayableRewardsStayLocked) {
    user().HonorPoints = 599;
    RewardComponent below(At(1, 600, {10, Type::Gold}));
    below.InitReward();
    EXPECT_FALSE(below.Interactable);
    // GetReward is called although the reward is not interactable: it has to check the points
    // itself rather than rely on the button being disabled.
    EXPECT_FALSE(below.GetReward());
    EXPECT_EQ(user().Coins, 0);

    // The points are far above the 100 needed, so the type alone keeps the reward locked. It is
    // logged and not marked as unlocked.
    user().HonorPoints = 5000;
    RewardComponent hero(At(2, 100, {1, Type::Hero}));
    hero.InitReward();
    EXPECT_FALSE(hero.Interactable);
    EXPECT_FALSE(hero.GetReward());
    EXPECT_TRUE(log.Contains("Honor track reward 2 has type 5"));
    EXPECT_FALSE(user().BattlePassUnlocked(2));
}

TEST_F(HonorTrackTest, TheBarIsCappedAndTheBadgeFollowsClaimableRewards) {
    user().HonorPoints = 3500;
    // The 3500 points are capped before the steps are compared. The bar is full and the step at
    // 3000 is unlocked, but the one at 3200 stays locked although the raw points exceed it.
    const HonorBar bar = InitProgressBar({500, 3000, 3200});
    EXPECT_FLOAT_EQ(bar.Fill, 1.f);
    ASSERT_EQ(bar.Steps.size(), 3u);
    EXPECT_TRUE(bar.Steps[1].Unlocked);
    EXPECT_FALSE(bar.Steps[2].Unlocked);
    EXPECT_EQ(bar.Steps[2].HonorRequirementText, "3200");

    // With 700 points the reward at 500 can be claimed and the one at 1000 can't. Once the first
    // is unlocked nothing is left to claim, and the badge goes out.
    user().HonorPoints = 700;
    const engine::List<HonorReward> rewards{At(0, 500, {1, Type::Gold}), At(1, 1000, {1, Type::Gold})};
    EXPECT_TRUE(ActivateCallToAction(rewards));
    user().UnlockBattlePass(0);
    EXPECT_FALSE(ActivateCallToAction(rewards));
}

}  // namespace
