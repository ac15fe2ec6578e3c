/*
 * Supplies two readings of the present: the device's wall clock, and an anchored clock that adds
 * elapsed boot time to a wall reading taken once. WallUtc and Elapsed are the only sources for
 * both, and each switches to stored values while testing, so the public methods need no test
 * branches. All of it shares the single State, which the test setters replace or adjust.
 */
#include "engine/io/Clock.h"

#include <time.h>

#include <chrono>

namespace engine {

namespace {

constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

struct State {
    bool testing = false;
    DateTime testWall;     // the device clock while testing (UTC)
    TimeSpan testElapsed;  // the boot-time clock while testing
    bool anchored = false;
    DateTime anchorWall;
    TimeSpan anchorElapsed;
};

State& TheState() {
    static State state;
    return state;
}

DateTime WallUtc() {
    const State& s = TheState();
    if (s.testing) return s.testWall;
    auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    auto ticks = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(sinceEpoch);
    return DateTime(kUnixEpochTicks + ticks.count(), DateTimeKind::Utc);
}

TimeSpan Elapsed() {
    const State& s = TheState();
    if (s.testing) return s.testElapsed;
    timespec ts{};
    // Falls back to the monotonic clock where boot time is not supported. Nanoseconds are then cut
    // to ticks of 100, so 1,234 ns counts as 12.
    if (::clock_gettime(CLOCK_BOOTTIME, &ts) != 0) ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return TimeSpan(static_cast<std::int64_t>(ts.tv_sec) * TimeSpan::TicksPerSecond + ts.tv_nsec / 100);
}

}  // namespace

DateTime Clock::UtcNow() {
    State& s = TheState();
    if (!s.anchored) {
        s.anchorWall = WallUtc();
        s.anchorElapsed = Elapsed();
        s.anchored = true;
    }
    return (s.anchorWall + (Elapsed() - s.anchorElapsed)).WithKind(DateTimeKind::Utc);
}

DateTime Clock::LocalNow() { return ToLocal(UtcNow()); }
DateTime Clock::DeviceUtcNow() { return WallUtc(); }
DateTime Clock::DeviceNow() { return ToLocal(WallUtc()); }

DateTime Clock::ToLocal(DateTime utc) {
    std::int64_t sinceEpoch = utc.Ticks() - kUnixEpochTicks;
    std::int64_t seconds = sinceEpoch / TimeSpan::TicksPerSecond;
    // Division truncates towards zero, so moments before 1970 need rounding down: one tick before
    // the epoch is second -1, not 0.
    if (sinceEpoch % TimeSpan::TicksPerSecond < 0) --seconds;
    auto t = static_cast<time_t>(seconds);
    tm local{};
    // tm_gmtoff is seconds east of UTC, 3600 for UTC+1. If the lookup fails, the UTC reading is
    // kept and merely labelled Local.
    long offset = ::localtime_r(&t, &local) ? local.tm_gmtoff : 0;
    return utc.Add(TimeSpan(static_cast<std::int64_t>(offset) * TimeSpan::TicksPerSecond)).WithKind(DateTimeKind::Local);
}

void Clock::SetForTesting(DateTime utc) {
    State& s = TheState();
    // Clearing the whole state also drops an earlier anchor, so the next UtcNow anchors to the
    // test time.
    s = State{};
    s.testing = true;
    s.testWall = utc.WithKind(DateTimeKind::Utc);
}

void Clock::AdvanceForTesting(TimeSpan elapsed) {
    State& s = TheState();
    s.testElapsed += elapsed;
    s.testWall += elapsed;
}

void Clock::SetDeviceTimeForTesting(DateTime utc) {
    if (!TheState().testing) SetForTesting(utc);
    TheState().testWall = utc.WithKind(DateTimeKind::Utc);
}

void Clock::ResetForTesting() { TheState() = State{}; }

}  // namespace engine
