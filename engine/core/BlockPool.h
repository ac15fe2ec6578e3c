#pragma once
// Memory blocks of a few sizes kept for reuse once freed, for what a running match makes and
// drops many times a second (the frames of timed sequences). Each thread keeps its own blocks;
// they go back to the system when the thread ends. Under AddressSanitizer every block is a
// plain allocation, so a use after release is still caught.

#include <cstddef>

namespace engine {

class BlockPool {
public:
    // A block of at least `size` bytes, aligned for any object.
    static void* Take(std::size_t size);
    // Gives back a block taken with the same `size`.
    static void Give(void* block, std::size_t size) noexcept;
};

}  // namespace engine
