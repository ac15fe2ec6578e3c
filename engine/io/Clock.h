#pragma once
// The current date and time.
//
// The trusted clock (Now, LocalNow, UtcNow) is the one that the player cannot move by changing
// the device's time while the game runs: the first time it is read it takes the device's UTC
// wall clock once as its anchor, and from then on it adds the time elapsed on the system's
// boot-time clock (CLOCK_BOOTTIME: monotonic, never set by anyone, and unlike steady_clock it
// keeps counting while the device sleeps, so timers run on through a suspend). Setting the
// device clock afterwards moves DeviceNow but not the trusted clock. The anchor is taken anew in
// each run.
//
// Local readings use the system's time zone (localtime_r), including daylight saving.

#include "engine/io/DateTime.h"

namespace engine {

class Clock {
public:
    // Trusted local time (kind Local): the game's "now".
    static DateTime LocalNow();
    static DateTime Now() { return LocalNow(); }
    // Trusted UTC time (kind Utc).
    static DateTime UtcNow();
    // The device's own clock, moved by the user's changes (notification times, the news throttle).
    static DateTime DeviceNow();
    static DateTime DeviceUtcNow();

    // The system time zone's reading of a UTC moment (kind Local).
    static DateTime ToLocal(DateTime utc);

    // Tests: both the device clock and the trusted clock start at `utc` and stand still until
    // advanced. AdvanceForTesting moves both; SetDeviceTimeForTesting moves only the device's
    // clock, as a user changing the time would. ResetForTesting returns to the system's clocks.
    static void SetForTesting(DateTime utc);
    static void AdvanceForTesting(TimeSpan elapsed);
    static void SetDeviceTimeForTesting(DateTime utc);
    static void ResetForTesting();
};

}  // namespace engine
