// Missions, honor, tutorials, the honor track and timers.

#include <gtest/gtest.h>

#include "game/data/records/DataUser.h"

namespace {

using engine::DateTime;

TEST(ProgressOperations, MissionsCompleted) {
    DataUser d;
    d.CompleteMission(3);
    d.CompleteMission(3);
    d.CompleteMission(0);
    // The repeated 3 is stored once, and the order is that of completion, not of the numbers.
    EXPECT_EQ(d.MissionsCompleted, (engine::List<std::uint16_t>{3, 0}));
    struct Case {
        engine::List<std::uint16_t> ids;
        bool complete;
    };
    // A list is complete when each of its ids is, so an empty or null list counts as complete and
    // a repeated id does no harm. {3, 4} fails because of the 4 alone.
    const Case cases[] = {
        {engine::List<std::uint16_t>::Empty(), true},
        {engine::List<std::uint16_t>::Null(), true},
        {{3}, true},
        {{3, 0, 3}, true},
        {{3, 4}, false},
        {{4}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(d.MissionAreComplete(c.ids), c.complete);
    // The explicit type picks the overload for a single id.
    EXPECT_TRUE(d.MissionAreComplete(std::uint16_t{0}));
    EXPECT_FALSE(d.MissionAreComplete(std::uint16_t{4}));
}

TEST(ProgressOperations, HonorKeepsTheBestValueAndSaturatesAtSixteenBits) {
    struct Case {
        int max, value, expectedHonor, expectedMax;
    };
    // HonorPoints follows the new value, up or down, while MaxHonorPoint only rises here: 900
    // against a best of 1200 leaves 1200, and 1300 replaces it. Values outside 0 to 65535 are cut
    // to the nearer end.
    const Case cases[] = {
        {1200, 900, 900, 1200},
        {1200, 1300, 1300, 1300},
        {0, 70000, 65535, 65535},  // not 4464
        {500, -5, 0, 500},         // not 65531
    };
    for (const Case& c : cases) {
        DataUser d;
        d.MaxHonorPoint = c.max;
        d.UpdateHonorPoint(c.value);
        EXPECT_EQ(d.HonorPoints, c.expectedHonor) << c.value;
        EXPECT_EQ(d.MaxHonorPoint, c.expectedMax) << c.value;
    }
    DataUser d;
    d.MaxHonorPoint = 1200;
    d.UpdateMaxHonorPoint(800);  // also when that lowers it
    EXPECT_EQ(d.MaxHonorPoint, 800);
    // One above the top gives 65535; a plain narrowing to sixteen bits would give 0.
    d.UpdateMaxHonorPoint(65536);
    EXPECT_EQ(d.MaxHonorPoint, 65535);
}

TEST(ProgressOperations, TutorialsAndHonorTrack) {
    DataUser d;
    d.TutorialsIndex = {4};
    EXPECT_TRUE(d.TutorialIsCompleted(4));
    EXPECT_FALSE(d.TutorialIsCompleted(5));
    d.UnlockBattlePass(2);
    d.UnlockBattlePass(2);
    // Unlike a completed mission, a track entry unlocked twice is stored twice.
    EXPECT_EQ(d.BattlePassUnlockedByPlayer, (engine::List<int>{2, 2}));
    EXPECT_TRUE(d.BattlePassUnlocked(2));
    EXPECT_FALSE(d.BattlePassUnlocked(3));
}

TEST(ProgressOperations, TimersByIndex) {
    DataUser d;
    const DateTime t1(2024, 3, 1, 8, 0, 0), t2(2024, 3, 2, 9, 30, 0);
    // An index without a timer reads as MinValue.
    EXPECT_EQ(d.GetDailyQuestTimer(7), DateTime::MinValue());
    d.AddTimer(7, t1);
    EXPECT_EQ(d.GetDailyQuestTimer(7), t1);
    // A known index has its time replaced, so the list does not grow.
    d.AddTimer(7, t2);
    EXPECT_EQ(d.DailyQuestsTimer.size(), 1u);
    EXPECT_EQ(d.GetDailyQuestTimer(7), t2);
    // Two timers of one index: the first is read and set.
    d.DailyQuestsTimer.Add(DailyTimer(1, t1));
    d.DailyQuestsTimer.Add(DailyTimer(1, t2));
    EXPECT_EQ(d.GetDailyQuestTimer(1), t1);
    // Position 0 holds the timer of index 7, so the two of index 1 are at positions 1 and 2. Only
    // position 1 changes.
    d.AddTimer(1, DateTime::MinValue());
    EXPECT_EQ(d.DailyQuestsTimer[1].Time, DateTime::MinValue());
    EXPECT_EQ(d.DailyQuestsTimer[2].Time, t2);
}

}  // namespace
