#pragma once
// Layers are the scene object's layer number, 0 to 31; a mask selects layers by bit.

#include <cstdint>
#include <initializer_list>

namespace engine {

using LayerMask = std::uint32_t;

inline constexpr LayerMask kAllLayers = 0xffffffffu;

constexpr LayerMask LayerBit(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }

constexpr LayerMask LayersOf(std::initializer_list<int> layers) {
    LayerMask m = 0;
    for (int l : layers) m |= LayerBit(l);
    return m;
}

}  // namespace engine
