#pragma once
// The 128-bit interest group of a networked object: the id of the match it belongs to. Objects of
// different groups never see each other in spatial queries or contacts; the empty group marks
// shared scene geometry (arena ground and walls), which every group sees.

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

struct InterestGroup {
    std::uint64_t High = 0;
    std::uint64_t Low = 0;

    static constexpr InterestGroup None() { return {}; }
    constexpr bool IsNone() const { return High == 0 && Low == 0; }

    // Big-endian: byte 0 is the most significant byte of High.
    static constexpr InterestGroup FromBytes(const std::array<std::uint8_t, 16>& bytes) {
        InterestGroup g;
        for (int i = 0; i < 8; ++i) g.High = (g.High << 8) | bytes[static_cast<std::size_t>(i)];
        for (int i = 8; i < 16; ++i) g.Low = (g.Low << 8) | bytes[static_cast<std::size_t>(i)];
        return g;
    }
    constexpr std::array<std::uint8_t, 16> Bytes() const {
        std::array<std::uint8_t, 16> out{};
        for (int i = 0; i < 8; ++i) out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(High >> (56 - 8 * i));
        for (int i = 0; i < 8; ++i) out[static_cast<std::size_t>(8 + i)] = static_cast<std::uint8_t>(Low >> (56 - 8 * i));
        return out;
    }
    // 32 lower-case hexadecimal digits.
    std::string ToString() const {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string s(32, '0');
        for (int i = 0; i < 16; ++i) {
            const std::uint64_t word = i < 8 ? High : Low;
            const int shift = 60 - 4 * (i % 8) * 2;
            s[static_cast<std::size_t>(2 * i)] = kDigits[(word >> shift) & 0xf];
            s[static_cast<std::size_t>(2 * i + 1)] = kDigits[(word >> (shift - 4)) & 0xf];
        }
        return s;
    }

    friend constexpr bool operator==(const InterestGroup&, const InterestGroup&) = default;
    friend constexpr auto operator<=>(const InterestGroup&, const InterestGroup&) = default;
};

}  // namespace engine

template <>
struct std::hash<engine::InterestGroup> {
    std::size_t operator()(const engine::InterestGroup& g) const noexcept {
        std::uint64_t h = g.High * 0x9E3779B97F4A7C15ull;
        h ^= g.Low + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
        return static_cast<std::size_t>(h);
    }
};
