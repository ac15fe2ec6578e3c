#pragma once
// Sparks, puffs and glows: a particle system emits over time and in bursts, moves its particles
// under gravity and drag, and fades and shrinks them over their life. It simulates in every
// process that runs frames (its state is testable headless); only drawing needs a window.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/gfx/Color.h"
#include "engine/gfx/Registry.h"

namespace engine::gfx {

enum class EmitShape { Sphere, Hemisphere, Cone, Ring };
enum class ParticleBlend { Additive, Alpha };
enum class StopAction { None, Disable, Destroy };

struct ParticleBurst {
    float Time = 0.f;  // seconds into each cycle
    int Count = 10;
};

struct ParticleSettings {
    float Duration = 1.f;  // one cycle
    bool Looping = false;
    bool PlayOnAwake = false;
    float RateOverTime = 0.f;  // particles per second while playing
    std::vector<ParticleBurst> Bursts;
    float LifetimeMin = 0.6f, LifetimeMax = 1.f;
    float SpeedMin = 1.f, SpeedMax = 3.f;
    float SizeMin = 0.15f, SizeMax = 0.3f;
    float EndSize = 0.2f;  // share of the start size at the end of a life
    Color StartColor = palette::White;
    Color EndColor = palette::White.WithAlpha(0.f);
    Vector3 Gravity{0.f, -4.f, 0.f};
    float Drag = 1.f;  // share of the speed lost per second
    EmitShape Shape = EmitShape::Sphere;
    float ShapeRadius = 0.2f;
    float ConeAngle = 25.f;  // degrees from the object's up axis
    // World-space particles stay where they were born when the object moves on.
    bool WorldSpace = true;
    int MaxParticles = 300;
    ParticleBlend Blend = ParticleBlend::Additive;
    StopAction WhenFinished = StopAction::None;
};

struct Particle {
    Vector3 Position{0.f, 0.f, 0.f};  // world or local, as the system simulates
    Vector3 Velocity{0.f, 0.f, 0.f};
    float Age = 0.f;
    float Lifetime = 1.f;
    float Size = 0.2f;
};

class ParticleSystem : public Registered<ParticleSystem, Component> {
public:
    ParticleSettings Settings;

    void OnEnable() override;

    // Starts a cycle (again from its beginning); with children, every system below this one too.
    void Play(bool withChildren = true);
    // Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    // Emits this many particles at once, playing or not.
    void Emit(int count);

    bool IsPlaying() const { return playing_; }
    // Playing, or particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }
    // Seconds into the current cycle.
    float PlaybackTime() const { return time_; }

    // Advances every live system by the frame's scaled time; the runtime runs it after
    // LateUpdate, before drawing.
    static void SimulateAll();
    void Simulate(float dt);

private:
    void EmitOne();
    void Finish();
    Vector3 Origin() const;

    std::vector<Particle> particles_;
    bool playing_ = false;
    float time_ = 0.f;
    float rateCarry_ = 0.f;
    std::size_t nextBurst_ = 0;
    RandomSource random_{Random::Source().NextU64()};
};

}  // namespace engine::gfx
