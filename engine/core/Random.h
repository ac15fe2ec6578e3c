#pragma once
// Seedable random numbers. Integer ranges exclude the upper bound; float ranges include both.
// The process-wide source is seeded from the system's entropy unless a test seeds it.

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }
    void Seed(std::uint64_t seed);

    std::uint64_t NextU64();
    std::uint32_t NextU32() { return static_cast<std::uint32_t>(NextU64() >> 32); }
    // Uniform in [min, maxExclusive); returns min when the range is empty.
    int Range(int min, int maxExclusive);
    // Uniform in [min, max].
    float Range(float min, float max);
    // Uniform in [0, 1].
    float Value();
    Vector3 InsideUnitSphere();
    Vector2 InsideUnitCircle();

private:
    std::uint64_t s_[4]{};
};

class Random {
public:
    static RandomSource& Source();
    static void SetSeed(std::uint64_t seed) { Source().Seed(seed); }
    static int Range(int min, int maxExclusive) { return Source().Range(min, maxExclusive); }
    static float Range(float min, float max) { return Source().Range(min, max); }
    static float Value() { return Source().Value(); }
    static Vector3 InsideUnitSphere() { return Source().InsideUnitSphere(); }
    static Vector2 InsideUnitCircle() { return Source().InsideUnitCircle(); }
};

}  // namespace engine
