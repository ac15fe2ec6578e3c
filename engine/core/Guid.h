#pragma once
// A 128-bit identifier: the interest group of networked objects (the match they belong to).
// All zeros means "no group": shared scene geometry and objects every connection sees.

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "engine/core/Hex.h"

namespace engine {

struct Guid {
    std::array<std::uint8_t, 16> Bytes{};

    static Guid FromBytes(const std::uint8_t* bytes) {
        Guid g;
        std::memcpy(g.Bytes.data(), bytes, 16);
        return g;
    }
    static Guid FromBytes(const std::array<std::uint8_t, 16>& bytes) { return Guid{bytes}; }
    // Two words, most significant byte first (for tests and tools).
    static Guid FromWords(std::uint64_t high, std::uint64_t low) {
        Guid g;
        for (int i = 0; i < 8; ++i) {
            g.Bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(high >> (56 - 8 * i));
            g.Bytes[static_cast<std::size_t>(8 + i)] = static_cast<std::uint8_t>(low >> (56 - 8 * i));
        }
        return g;
    }
    static Guid None() { return {}; }

    bool IsEmpty() const {
        for (auto b : Bytes)
            if (b) return false;
        return true;
    }
    bool IsNone() const { return IsEmpty(); }
    // 32 lower-case hexadecimal digits.
    std::string ToString() const {
        return ToHex(Bytes.data(), Bytes.size());
    }

    friend bool operator==(const Guid& a, const Guid& b) { return a.Bytes == b.Bytes; }
    friend auto operator<=>(const Guid& a, const Guid& b) { return a.Bytes <=> b.Bytes; }
};

struct GuidHash {
    std::size_t operator()(const Guid& g) const noexcept {
        std::uint64_t a, b;
        std::memcpy(&a, g.Bytes.data(), 8);
        std::memcpy(&b, g.Bytes.data() + 8, 8);
        std::uint64_t h = a * 0x9E3779B97F4A7C15ull;
        h ^= b + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
        return static_cast<std::size_t>(h);
    }
};

// The interest group of a scene object's collider, agent or networked object.
using InterestGroup = Guid;

}  // namespace engine

template <>
struct std::hash<engine::Guid> {
    std::size_t operator()(const engine::Guid& g) const noexcept { return engine::GuidHash{}(g); }
};
