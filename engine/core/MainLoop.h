#pragma once
// The main loop shared by every process kind: it measures real time, runs one runtime frame per
// iteration (with the fixed steps it owes, up to a cap on catch-up steps) and sleeps to hold the
// application's target frame rate. It ends when the application is asked to quit or the process
// receives SIGINT or SIGTERM.

#include <cstdint>
#include <functional>

namespace engine {

struct MainLoopOptions {
    // Fixed steps one frame may run to catch up; the rest of a long stall is dropped.
    int maxCatchUpSteps = 8;
    // A frame longer than this (a stall, a debugger) counts as this long.
    float maxFrameSeconds = 0.25f;
    // Stops after this many frames when positive (screenshots, smoke tests).
    std::int64_t frameLimit = 0;
    // Installs handlers so that SIGINT and SIGTERM end the loop cleanly.
    bool handleSignals = true;
};

class MainLoop {
public:
    // Returns the number of frames run.
    static std::int64_t Run(const MainLoopOptions& options = {}, std::function<bool()> keepRunning = nullptr);
};

}  // namespace engine
