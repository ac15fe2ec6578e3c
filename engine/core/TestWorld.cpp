/*
 * Gives a test a known engine state and drives it one frame at a time. Construction resets
 * process-wide state before the test creates objects, and destruction empties the runtime and the
 * tween list again. The stepping methods end in Runtime::Frame, so simulated time moves only on
 * request.
 */
#include "engine/core/TestWorld.h"

#include <chrono>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/core/Tween.h"

namespace engine::test {

World::World(std::uint64_t seed, bool quiet) : quiet_(quiet) {
    Runtime::Get().Reset();
    Tweens::KillAll();
    // Set explicitly because the clock's Reset keeps whatever fixed step it finds.
    Time::SetFixedDeltaTime(0.02f);
    Time::Driver::Reset();
    Time::SetTimeScale(1.f);
    Random::SetSeed(seed);
    Input::Reset();
    Application::ClearQuitRequest();
    Runtime::Get().SetMaxFixedStepsPerFrame(64);
    if (quiet_) Log::SetConsoleEnabled(false);
}

World::~World() {
    Runtime::Get().Reset();
    Tweens::KillAll();
    Time::SetTimeScale(1.f);
    if (quiet_) Log::SetConsoleEnabled(true);
}

GameObject& World::Create(std::string name, GameObject* parent) {
    return Runtime::Get().CreateObject(std::move(name), parent);
}

void World::Frame(float dt) { Runtime::Get().Frame(dt); }

void World::Advance(float seconds, float dt) {
    double left = seconds;
    // The tolerance absorbs rounding left by the subtractions: 0.05 s at a dt of 0.02 runs frames
    // of 0.02, 0.02 and 0.01.
    while (left > 1e-9) {
        double step = left < dt + 1e-9 ? left : dt;
        Runtime::Get().Frame(static_cast<float>(step));
        left -= step;
    }
}

void World::Frames(int count, float dt) {
    for (int i = 0; i < count; ++i) Runtime::Get().Frame(dt);
}

bool World::FramesUntil(const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Tested before the deadline, so a condition that already holds succeeds without a frame.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace engine::test
