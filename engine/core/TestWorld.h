#pragma once
// A fresh engine for one test: it resets the runtime and the clock, seeds the random source,
// captures the log, and steps frames instead of sleeping.
//
//   engine::test::World w;
//   auto& mm = w.Spawn<MatchMaker>();
//   w.Advance(4.9f);
//   EXPECT_FALSE(w.Logged("Number of player connected"));

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine::test {

class World {
public:
    explicit World(std::uint64_t seed = 12345, bool quiet = true);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    GameObject& Create(std::string name = "Object", GameObject* parent = nullptr);
    template <class T, class... A>
    T& Spawn(A&&... args) {
        GameObject& g = Create(std::string("Spawned"));
        return g.AddComponent<T>(std::forward<A>(args)...);
    }

    // One frame of `dt` seconds (real; scaled by the time scale).
    void Frame(float dt = kFrame);
    // Frames of `dt` until `seconds` of real time have passed; the last frame is shortened so the
    // total is exact.
    void Advance(float seconds, float dt = kFrame);
    void Frames(int count, float dt = kFrame);
    // Frames, a millisecond of real time apart, until `done` holds: false when `seconds` of real
    // time pass first (for tests that wait on another thread or process).
    bool FramesUntil(const std::function<bool()>& done, double seconds);

    bool Logged(std::string_view text) const { return log_.Contains(text); }
    bool LoggedExactly(std::string_view text) const { return log_.Has(text); }
    LogCapture& Log() { return log_; }

    static constexpr float kFrame = 1.f / 60.f;

private:
    LogCapture log_;
    bool quiet_;
};

}  // namespace engine::test
