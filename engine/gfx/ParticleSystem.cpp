/*
 * Simulates particle systems on the CPU. One frame hook steps each enabled system: it ages and
 * moves the living particles, drops the expired ones, then emits new ones from timed bursts and a
 * steady rate. Play resets the cycle's clock, carry and burst index, which Simulate then moves
 * forward together. When the last particle of a stopped system is gone, the chosen finish action
 * runs.
 */
#include "engine/gfx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine::gfx {
namespace {

constexpr float kPi = 3.14159265358979f;

void EnsureSimulationHook() {
    static bool added = false;
    // OnEnable and Play both come here for every system, but a second hook would step all of them
    // twice a frame.
    if (added) return;
    added = true;
    // Order -10: before the renderer, which draws in the same phase.
    Runtime::Get().AddHook(FramePhase::Render, [] { ParticleSystem::SimulateAll(); }, -10);
}

}  // namespace

void ParticleSystem::OnEnable() {
    Registered::OnEnable();
    EnsureSimulationHook();
    if (Settings.PlayOnAwake) Play(false);
}

void ParticleSystem::Play(bool withChildren) {
    if (withChildren) {
        for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>()) p->Play(false);
        return;
    }
    EnsureSimulationHook();
    // Simulate walks the bursts with one index and stops at the first that is not yet due, so they
    // must be in time order. Bursts added later are sorted only by the next Play.
    std::sort(Settings.Bursts.begin(), Settings.Bursts.end(),
              [](const ParticleBurst& a, const ParticleBurst& b) { return a.Time < b.Time; });
    playing_ = true;
    time_ = 0.f;
    rateCarry_ = 0.f;
    nextBurst_ = 0;
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    if (withChildren) {
        for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>(true)) p->Stop(false, clear);
        return;
    }
    // Without clear, the system counts as alive until its last particle expires, and Simulate then
    // runs the finish action. With clear, nothing is alive when the next step begins, so that
    // action does not run.
    playing_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Clear(bool withChildren) {
    if (withChildren) {
        for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>(true)) p->Clear(false);
        return;
    }
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::SimulateAll() {
    float dt = Time::DeltaTime();
    // A system may destroy or disable its object when it finishes: walk a copy.
    std::vector<Ptr<ParticleSystem>> live(Registry<ParticleSystem>::Items().begin(),
                                          Registry<ParticleSystem>::Items().end());
    for (auto& p : live)
        if (p) p->Simulate(dt);
}

void ParticleSystem::Simulate(float dt) {
    // Read before the step, so that Finish runs only on the step in which the system goes from
    // alive to done, and not on every frame of an idle one.
    bool wasAlive = IsAlive();
    for (Particle& p : particles_) {
        p.Age += dt;
        p.Velocity += Settings.Gravity * dt;
        // Drag 1 over a step of 0.1 keeps 0.9 of the velocity. The floor at 0 stops a long step
        // from reversing it.
        p.Velocity *= std::max(0.f, 1.f - Settings.Drag * dt);
        p.Position += p.Velocity * dt;
    }
    // Runs before emission, so new particles start at age 0 and first move on the next step.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.Age >= p.Lifetime; }),
                     particles_.end());

    if (playing_) {
        float end = time_ + dt;
        // Keeps the fmod below from dividing by zero.
        float duration = std::max(Settings.Duration, 1e-3f);
        // Loops that a long frame skipped over are not emitted again.
        for (int cycle = 0; playing_ && cycle < 2; ++cycle) {
            // The first pass finishes the current cycle, the second starts the next. With duration
            // 1, time 0.9 and a step of 0.3, end is 1.2: the first emits up to 1, the second from
            // 0 to 0.2.
            float until = std::min(end, duration);
            // The limit never passes the cycle's end, so a burst timed after it does not fire.
            while (nextBurst_ < Settings.Bursts.size() && Settings.Bursts[nextBurst_].Time <= until)
                Emit(Settings.Bursts[nextBurst_++].Count);
            // Carries the fraction of a particle between steps, as a low rate would otherwise emit
            // nothing. At 10 per second and steps of 0.016, each adds 0.16; the seventh reaches
            // 1.12, emits one and keeps 0.12.
            rateCarry_ += Settings.RateOverTime * (until - time_);
            int n = static_cast<int>(rateCarry_);
            rateCarry_ -= static_cast<float>(n);
            Emit(n);
            if (end < duration) {
                time_ = end;
                break;
            }
            if (!Settings.Looping) {
                playing_ = false;
                time_ = duration;
                break;
            }
            end = std::fmod(end - duration, duration);
            time_ = 0.f;
            nextBurst_ = 0;
        }
    }
    if (wasAlive && !IsAlive()) Finish();
}

void ParticleSystem::Finish() {
    switch (Settings.WhenFinished) {
        case StopAction::None: break;
        case StopAction::Disable: gameObject().SetActive(false); break;
        case StopAction::Destroy: engine::Destroy(&gameObject()); break;
    }
}

Vector3 ParticleSystem::Origin() const { return Settings.WorldSpace ? transform().Position() : Vector3(0.f); }

void ParticleSystem::EmitOne() {
    // At the limit new particles are dropped, and the old ones live on.
    if (static_cast<int>(particles_.size()) >= Settings.MaxParticles) return;
    auto& rnd = random_;
    Vector3 dir, offset;
    switch (Settings.Shape) {
        case EmitShape::Sphere:
        case EmitShape::Hemisphere: {
            Vector3 v = rnd.InsideUnitSphere();
            dir = glm::length(v) > 1e-4f ? glm::normalize(v) : kUp;
            if (Settings.Shape == EmitShape::Hemisphere) dir.y = std::abs(dir.y);
            // The distance is drawn evenly along the radius, so particles are denser towards the
            // centre.
            offset = dir * (Settings.ShapeRadius * rnd.Value());
            break;
        }
        case EmitShape::Cone: {
            // The square root spreads directions about evenly over the cone's opening; without it
            // they would crowd round the axis. A draw of 0.25 gives half the cone angle.
            float angle = glm::radians(Settings.ConeAngle) * std::sqrt(rnd.Value());
            float around = 2.f * kPi * rnd.Value();
            dir = Vector3(std::sin(angle) * std::cos(around), std::cos(angle), std::sin(angle) * std::sin(around));
            Vector2 disc = rnd.InsideUnitCircle() * Settings.ShapeRadius;
            offset = Vector3(disc.x, 0.f, disc.y);
            break;
        }
        case EmitShape::Ring: {
            float around = 2.f * kPi * rnd.Value();
            dir = Vector3(std::cos(around), 0.f, std::sin(around));
            offset = dir * Settings.ShapeRadius;
            break;
        }
    }
    // Shapes are built round the local y axis. World-space particles take on the object's rotation
    // at birth, while local ones stay in its axes.
    if (Settings.WorldSpace) {
        Quaternion q = transform().Rotation();
        dir = q * dir;
        offset = q * offset;
    }
    Particle p;
    p.Position = Origin() + offset;
    p.Velocity = dir * rnd.Range(Settings.SpeedMin, Settings.SpeedMax);
    p.Lifetime = std::max(rnd.Range(Settings.LifetimeMin, Settings.LifetimeMax), 1e-3f);
    p.Size = rnd.Range(Settings.SizeMin, Settings.SizeMax);
    particles_.push_back(p);
}

}  // namespace engine::gfx
