#pragma once
// What the rest of the module reads from the running back end.

#include <cstdint>
#include <vector>

namespace engine::gfx::backend {

// The last drawn frame, rows from the top, four bytes a pixel; empty without a window.
std::vector<std::uint8_t> ReadFramePixels(int& width, int& height);

}  // namespace engine::gfx::backend
