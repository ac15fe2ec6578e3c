// Energy regeneration on the trusted clock.

#include <gtest/gtest.h>

#include <filesystem>

#include "game/economy/AddEnergyPointsByTime.h"
#include "tests/game/economy/EconomyFixture.h"

namespace {

using engine::TimeSpan;

class EnergyTest : public EconomyTest {};

TEST_F(EnergyTest, WholePeriodsBecomePointsAndTheRemainderIsDropped) {
    // One point takes six minutes and regeneration stops at 15. From 0, 59 minutes give 9 points,
    // and the 5 minutes left over are lost because the timer is set to now. At 14, 40 minutes
    // would be worth 6 points but only 1 fits. A value already above 15 is not cut back.
    const struct {
        const char* what;
        int energy;
        TimeSpan elapsed;
        int expected;
        bool restamped;
    } cases[] = {
        {"5:59", 5, TimeSpan::FromSeconds(359), 5, false},
        {"6:00", 5, TimeSpan::FromMinutes(6), 6, true},
        {"59 min at 0", 0, TimeSpan::FromMinutes(59), 9, true},
        {"13:40 at 10", 10, TimeSpan::FromSeconds(13 * 60 + 40), 12, true},
        {"40 min at 14", 14, TimeSpan::FromMinutes(40), 15, true},
        {"3 h at 13", 13, TimeSpan::FromHours(3), 15, true},
        {"full", 15, TimeSpan::FromHours(30), 15, false},
        {"above full", 17, TimeSpan::FromHours(30), 17, false},
        {"timer in the future", 3, -TimeSpan::FromMinutes(20), 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        user().Energy = c.energy;
        const auto stamp = engine::Clock::Now() - c.elapsed;
        user().EnergyTimer = stamp;
        AddEnergyPointsByTime energy;
        energy.CalculatePlusNew();
        EXPECT_EQ(user().Energy, c.expected);
        // When no point is added the old stamp must stay, or frequent checks would restart the
        // period and no point would ever be earned.
        EXPECT_EQ(user().EnergyTimer, c.restamped ? engine::Clock::Now() : stamp);
        EXPECT_EQ(energy.BarShown(), c.energy < 15);
        if (c.restamped) EXPECT_EQ(Reloaded().Energy, c.expected);
    }
}

TEST_F(EnergyTest, TheBarShowsTheRunningPeriod) {
    user().Energy = 4;
    user().EnergyTimer = engine::Clock::Now() - TimeSpan::FromSeconds(180);
    AddEnergyPointsByTime energy;
    energy.Update(0.f);
    EXPECT_EQ(energy.Seconds, 180);
    // Three minutes over a divisor of 6.001 leave the bar just under half.
    EXPECT_FLOAT_EQ(energy.FillBar(), 3.f / 6.001f);
}

TEST_F(EnergyTest, ACooldownBelowAMinuteCountsAsOne) {
    user().Energy = 0;
    user().EnergyTimer = engine::Clock::Now() - TimeSpan::FromMinutes(4);
    AddEnergyPointsByTime energy;
    // Half a minute is raised to one, so four minutes give 4 points and not 8.
    energy.EnergyCooldown = 0.5f;
    energy.CalculatePlusNew();
    EXPECT_EQ(user().Energy, 4);
}

TEST_F(EnergyTest, ChecksEveryTenthOfASecondWriteOnlyWhenPointsAreAdded) {
    user().Energy = 0;
    user().EnergyTimer = engine::Clock::Now();
    AddEnergyPointsByTime energy;
    const std::string file = File(DataStore::name_file);
    int writes = 0;
    // 6000 steps of 0.1 seconds hold one full period of six minutes and an unfinished second one.
    // The file is removed whenever it appears, so each time it exists marks a new write.
    for (int step = 0; step < 6000; ++step) {  // ten minutes
        energy.Update(0.1f);
        if (std::filesystem::exists(file)) {
            ++writes;
            std::filesystem::remove(file);
        }
        Advance(TimeSpan::FromMilliseconds(100));
    }
    EXPECT_EQ(user().Energy, 1);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(header.refreshes, 1);
}

TEST_F(EnergyTest, AClockMovedBackKeepsThePeriodRunning) {
    user().Energy = 2;
    user().EnergyTimer = engine::Clock::Now();
    engine::Clock::SetForTesting(kNow - TimeSpan::FromHours(2));
    AddEnergyPointsByTime energy;
    energy.CalculatePlusNew();
    EXPECT_EQ(user().Energy, 2);
    // The stamp was left two hours ahead of the moved clock. This step takes the time to six
    // minutes past it: one point. Had the stamp followed the clock back, 126 minutes would have
    // counted.
    Advance(TimeSpan::FromHours(2) + TimeSpan::FromMinutes(6));
    energy.CalculatePlusNew();
    EXPECT_EQ(user().Energy, 3);
}

}  // namespace
