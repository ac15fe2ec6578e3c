/*
 * Compares a trusted clock, which moves only with elapsed time, with the device clock, which can
 * be set to any moment, and checks conversion to local time. Test hooks set and advance both
 * clocks without waiting, except in the last test, which reads the real system clocks. The fixture
 * resets the clock after each test because its state is shared through static methods.
 */
#include "engine/io/Clock.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cstdlib>
#include <optional>
#include <string>

using engine::Clock;
using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;

namespace {

class ClockTest : public ::testing::Test {
protected:
    void TearDown() override {
        Clock::ResetForTesting();
        if (savedZone_) ::setenv("TZ", savedZone_->c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }
    // TZ belongs to the whole process, and tzset makes the C library take up the new value.
    void UseZone(const char* zone) {
        if (const char* tz = std::getenv("TZ")) savedZone_ = tz;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }

private:
    // While this is empty, TearDown removes TZ instead of setting it to an empty text.
    std::optional<std::string> savedZone_;
};

}  // namespace

TEST_F(ClockTest, ChangesOfTheDeviceTimeDoNotMoveTheTrustedClock) {
    const DateTime start(2024, 7, 3, 14, 5, 9, DateTimeKind::Utc);
    Clock::SetForTesting(start);
    Clock::AdvanceForTesting(TimeSpan(0, 0, 5));  // the anchor is taken at the first reading
    EXPECT_EQ(Clock::UtcNow(), start.AddSeconds(5));
    EXPECT_EQ(Clock::UtcNow().Kind(), DateTimeKind::Utc);

    Clock::SetDeviceTimeForTesting(start.AddDays(3));
    EXPECT_EQ(Clock::DeviceUtcNow(), start.AddDays(3));
    EXPECT_EQ(Clock::UtcNow(), start.AddSeconds(5));

    Clock::AdvanceForTesting(TimeSpan(0, 0, 10));
    EXPECT_EQ(Clock::UtcNow(), start.AddSeconds(15));
    // The device clock keeps running from its new setting, so it gains the same ten seconds.
    EXPECT_EQ(Clock::DeviceUtcNow(), start.AddDays(3).AddSeconds(10));

    Clock::SetDeviceTimeForTesting(start.AddYears(-1));
    Clock::AdvanceForTesting(TimeSpan(1, 0, 0));
    EXPECT_EQ(Clock::UtcNow(), start.AddSeconds(15).AddHours(1));
}

TEST_F(ClockTest, LocalReadingsFollowTheSystemTimeZone) {
    UseZone("EST5EDT,M3.2.0,M11.1.0");
    Clock::SetForTesting(DateTime(2024, 7, 3, 12, 0, 0, DateTimeKind::Utc));
    EXPECT_EQ(Clock::LocalNow().ToInvariantString(), "07/03/2024 08:00:00");  // daylight saving, UTC-4
    EXPECT_EQ(Clock::LocalNow().Kind(), DateTimeKind::Local);
    EXPECT_EQ(Clock::Now(), Clock::LocalNow());
    Clock::SetDeviceTimeForTesting(DateTime(2024, 1, 15, 12, 0, 0));
    EXPECT_EQ(Clock::DeviceNow().ToInvariantString(), "01/15/2024 07:00:00");  // standard time, UTC-5
    // One second before the Unix epoch, so negative Unix times must convert too: 23:59:59 less
    // five hours is 18:59:59.
    EXPECT_EQ(Clock::ToLocal(DateTime(1969, 12, 31, 23, 59, 59)).ToInvariantString(), "12/31/1969 18:59:59");

    // POSIX offsets count westwards, so -2 means two hours ahead of UTC. The result crosses
    // midnight and must keep its 250 milliseconds.
    UseZone("XXT-2");
    EXPECT_EQ(Clock::ToLocal(DateTime(2024, 7, 3, 23, 30, 0).AddMilliseconds(250)),
              DateTime(2024, 7, 4, 1, 30, 0).AddMilliseconds(250));
}

TEST_F(ClockTest, SystemClocksAgreeAtStartAndTheTrustedOneNeverGoesBack) {
    Clock::ResetForTesting();
    DateTime trusted = Clock::UtcNow();
    EXPECT_LT((Clock::DeviceUtcNow() - trusted).Duration(), TimeSpan(0, 0, 1));
    for (int i = 0; i < 1000; ++i) {
        DateTime next = Clock::UtcNow();
        // Two quick readings may be equal, so only a step back fails.
        ASSERT_GE(next, trusted);
        trusted = next;
    }
    EXPECT_EQ(Clock::LocalNow().Kind(), DateTimeKind::Local);
}
