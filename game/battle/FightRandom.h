#pragma once
// The random source of one match. Every fighting roll (damage spread, critical hits, poison,
// stun and stop chances) draws from the source of its fighter's match, so a match can be seeded
// when it begins and a recorded list of draws replays a hit exactly.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Random.h"

class FightRandom {
public:
    explicit FightRandom(std::uint64_t seed) : source_(seed) {}
    virtual ~FightRandom() = default;

    void Seed(std::uint64_t seed) { source_.Seed(seed); }
    // Uniform in [min, max], both ends included.
    virtual float Range(float min, float max) { return source_.Range(min, max); }
    // Uniform in [0, 1].
    float Value() { return Range(0.f, 1.f); }
    // A uniform position of a list of `count` entries (0 for an empty one).
    int Index(int count);
    // A whole number from `min` to `max`, both ends included.
    int Whole(int min, int max) { return min + Index(max - min + 1); }
    // A uniform point of the unit ball; the centre for a source that never lands inside.
    engine::Vector3 InsideUnitSphere();

    // The source of the match with that code, made on first use and seeded from the process's
    // source; it lives as long as someone holds it (the match's fighters, its referee).
    static std::shared_ptr<FightRandom> ForMatch(std::string_view matchId);
    // The source of that match, seeded now: what the match start or a test calls.
    static std::shared_ptr<FightRandom> BeginMatch(std::string_view matchId, std::uint64_t seed);

private:
    engine::RandomSource source_;
};
