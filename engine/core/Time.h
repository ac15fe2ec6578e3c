#pragma once
// The game's clock. It advances only when the main loop or a test steps it, so every timer,
// sequence and countdown can be driven deterministically.

#include <cstdint>

namespace engine {

class Time {
public:
    // Seconds of the current frame, scaled; during a fixed step, the fixed step.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float TimeScale();
    static void SetTimeScale(float scale);
    // Scaled seconds since start (the fixed-step clock during a fixed step).
    static float TimeSinceStart();
    static double TimeSinceStartPrecise();
    static float FixedTime();
    static float UnscaledTime();
    // Seconds since start-up, independent of the time scale.
    static float RealtimeSinceStartup();
    static double RealtimeSinceStartupPrecise();
    static std::int64_t FrameCount();
    static bool InFixedStep();

    // Driven by the runtime's frame.
    struct Driver;
};

struct Time::Driver {
    static void Reset();
    // `realDelta` below 0: the real time that passed is `unscaledDelta`.
    static void BeginFrame(float unscaledDelta, double realDelta = -1.0);
    static void BeginFixedStep();
    static void EndFixedStep();
    // Scaled time that fixed steps still owe the frame.
    static double FixedBacklog();
    // Drops the backlog the fixed steps could not catch up with.
    static void DropFixedBacklog();
    // The frame's scaled clock, also during a fixed step: what timers are scheduled on.
    static double FrameTime();
};

}  // namespace engine
