/*
 * Keeps one process-wide clock that moves only through Driver. BeginFrame adds a frame to the
 * scaled, unscaled and real totals; fixed steps then advance fixedTime towards the scaled time.
 * Between BeginFixedStep and EndFixedStep, DeltaTime and TimeSinceStart answer with fixed-step
 * values, so the two calls must be paired.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct Clock {
    double time = 0;          // scaled
    double fixedTime = 0;     // scaled, advanced by fixed steps
    double unscaledTime = 0;
    double realtime = 0;
    float delta = 0;
    float unscaledDelta = 0;
    float fixedDelta = 0.02f;
    float scale = 1.f;
    std::int64_t frames = 0;
    bool inFixed = false;
};

Clock& C() {
    static Clock c;
    return c;
}

}  // namespace

float Time::DeltaTime() { return C().inFixed ? C().fixedDelta : C().delta; }
float Time::UnscaledDeltaTime() { return C().unscaledDelta; }
float Time::FixedDeltaTime() { return C().fixedDelta; }
// The floor keeps the step above zero; DropFixedBacklog divides by it.
void Time::SetFixedDeltaTime(float seconds) { C().fixedDelta = std::max(seconds, 0.0001f); }
float Time::TimeScale() { return C().scale; }
void Time::SetTimeScale(float scale) { C().scale = std::max(scale, 0.f); }
float Time::TimeSinceStart() { return static_cast<float>(TimeSinceStartPrecise()); }
double Time::TimeSinceStartPrecise() { return C().inFixed ? C().fixedTime : C().time; }
float Time::FixedTime() { return static_cast<float>(C().fixedTime); }
float Time::UnscaledTime() { return static_cast<float>(C().unscaledTime); }
float Time::RealtimeSinceStartup() { return static_cast<float>(C().realtime); }
double Time::RealtimeSinceStartupPrecise() { return C().realtime; }
std::int64_t Time::FrameCount() { return C().frames; }
bool Time::InFixedStep() { return C().inFixed; }

void Time::Driver::Reset() {
    // The step length is a setting and survives the reset, while the time scale goes back to 1.
    float fixed = C().fixedDelta;
    C() = Clock{};
    C().fixedDelta = fixed;
}

void Time::Driver::BeginFrame(float unscaledDelta, double realDelta) {
    auto& c = C();
    unscaledDelta = std::max(unscaledDelta, 0.f);
    // The default of -1 lands here too. A caller that shortens a 0.5 s hitch to a 0.1 s frame can
    // still pass 0.5, which then reaches only realtime.
    if (realDelta < unscaledDelta) realDelta = unscaledDelta;
    c.frames += 1;
    c.unscaledDelta = unscaledDelta;
    c.delta = unscaledDelta * c.scale;
    c.unscaledTime += unscaledDelta;
    c.realtime += realDelta;
    c.time += c.delta;
}

void Time::Driver::BeginFixedStep() {
    auto& c = C();
    c.fixedTime += c.fixedDelta;
    c.inFixed = true;
}

void Time::Driver::EndFixedStep() { C().inFixed = false; }

double Time::Driver::FixedBacklog() {
    auto& c = C();
    return c.time - c.fixedTime;
}

void Time::Driver::DropFixedBacklog() {
    auto& c = C();
    double whole = static_cast<double>(c.fixedDelta);
    double backlog = c.time - c.fixedTime;
    // Drops whole steps and keeps the remainder, so the step rhythm holds: a backlog of 0.15 with
    // a step of 0.02 becomes about 0.01.
    if (backlog > whole) c.fixedTime = c.time - std::fmod(backlog, whole);
}

double Time::Driver::FrameTime() { return C().time; }

}  // namespace engine
