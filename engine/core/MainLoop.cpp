#include "engine/core/MainLoop.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

volatile std::sig_atomic_t stopSignals = 0;

// The first SIGINT or SIGTERM ends the loop, so that the process closes its stores and stops;
// a second one, while that stop hangs, ends the process at once.
extern "C" void OnStopSignal(int signal) {
    if (stopSignals++ > 0) std::_Exit(128 + signal);
    Application::Quit();
}

}  // namespace

std::int64_t MainLoop::Run(const MainLoopOptions& options, std::function<bool()> keepRunning) {
    using Clock = std::chrono::steady_clock;
    if (options.handleSignals) {
        stopSignals = 0;
        std::signal(SIGINT, OnStopSignal);
        std::signal(SIGTERM, OnStopSignal);
    }
    Runtime::Get().SetMaxFixedStepsPerFrame(options.maxCatchUpSteps);
    auto last = Clock::now();
    auto nextFrame = last;
    std::int64_t frames = 0;
    while (!Application::IsQuitRequested() && (!keepRunning || keepRunning())) {
        auto now = Clock::now();
        const double real = std::chrono::duration<double>(now - last).count();
        last = now;
        float delta = static_cast<float>(real);
        if (delta > options.maxFrameSeconds) delta = options.maxFrameSeconds;
        Runtime::Get().Frame(delta, real);
        ++frames;
        if (options.frameLimit > 0 && frames >= options.frameLimit) break;

        int fps = Application::TargetFrameRate();
        if (fps > 0) {
            auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            nextFrame += period;
            auto after = Clock::now();
            if (nextFrame > after) std::this_thread::sleep_until(nextFrame);
            else nextFrame = after;  // late: do not try to catch up by skipping sleeps
        }
    }
    return frames;
}

}  // namespace engine
