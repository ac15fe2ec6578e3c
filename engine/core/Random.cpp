/*
 * Produces random numbers from a 256-bit state: Seed spreads one number over it, NextU64 steps it,
 * and the other draws are built on NextU64, so one seed repeats one sequence of calls.
 */
#include "engine/core/Random.h"

#include <random>

namespace engine {
namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void RandomSource::Seed(std::uint64_t seed) {
    // SplitMix advances seed by reference, so the four words differ and cannot all be zero, a
    // state xoshiro would never leave.
    for (auto& s : s_) s = SplitMix(seed);
}

std::uint64_t RandomSource::NextU64() {
    // xoshiro256**
    const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

int RandomSource::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened first, since the distance can exceed an int. The limit is a multiple of span: for
    // span 6 it drops the top four values, which would favour small results.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Rejection sampling keeps the draw uniform.
    std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    std::uint64_t r;
    do {
        r = NextU64();
    } while (r >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

float RandomSource::Value() {
    // 24 random bits over [0, 1], both ends reachable.
    return static_cast<float>(NextU64() >> 40) / static_cast<float>((1u << 24) - 1);
}

float RandomSource::Range(float min, float max) { return min + (max - min) * Value(); }

Vector3 RandomSource::InsideUnitSphere() {
    for (;;) {
        // Points of the cube outside the sphere are drawn again; about 52% are kept.
        Vector3 p{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

Vector2 RandomSource::InsideUnitCircle() {
    for (;;) {
        Vector2 p{Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

RandomSource& Random::Source() {
    static RandomSource source{std::random_device{}() ^ (static_cast<std::uint64_t>(std::random_device{}()) << 32)};
    return source;
}

}  // namespace engine
