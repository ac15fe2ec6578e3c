#pragma once
// A 128-bit identifier: the interest group of networked objects. All zeros means "no group".

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace engine {

struct Guid {
    std::array<std::uint8_t, 16> Bytes{};

    static Guid FromBytes(const std::uint8_t* bytes) {
        Guid g;
        std::memcpy(g.Bytes.data(), bytes, 16);
        return g;
    }
    bool IsEmpty() const {
        for (auto b : Bytes)
            if (b) return false;
        return true;
    }
    std::string ToString() const;

    friend bool operator==(const Guid& a, const Guid& b) { return a.Bytes == b.Bytes; }
    friend bool operator!=(const Guid& a, const Guid& b) { return !(a == b); }
};

struct GuidHash {
    std::size_t operator()(const Guid& g) const noexcept {
        std::uint64_t a, b;
        std::memcpy(&a, g.Bytes.data(), 8);
        std::memcpy(&b, g.Bytes.data() + 8, 8);
        return static_cast<std::size_t>(a ^ (b * 0x9E3779B97F4A7C15ull));
    }
};

}  // namespace engine
