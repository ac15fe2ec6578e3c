/*
 * Hands out the slots that tell whether an object still lives, reusing freed ones before the table
 * grows.
 */
#include "engine/core/Object.h"

#include <cstdlib>
#include <new>

namespace engine::detail {

namespace {

std::uint32_t* Grow(std::uint32_t* data, std::uint32_t& capacity) {
    const std::uint32_t next = capacity ? capacity * 2 : 4096;
    void* grown = std::realloc(data, static_cast<std::size_t>(next) * sizeof(std::uint32_t));
    // Thrown before capacity changes; the old block is still valid then.
    if (!grown) throw std::bad_alloc();
    capacity = next;
    return static_cast<std::uint32_t*>(grown);
}

}  // namespace

std::uint32_t AcquireLifeSlot() {
    LifeTable& t = lifeTable;
    if (t.freeCount > 0) return t.free[--t.freeCount];
    if (t.size == t.capacity) t.generation = Grow(t.generation, t.capacity);
    // realloc leaves new room uninitialised, so a slot's generation is written at its first use.
    t.generation[t.size] = 1;
    return t.size++;
}

void ReleaseLifeSlot(std::uint32_t slot) {
    LifeTable& t = lifeTable;
    // Generation 0 is never an object's, so a watch that was never set reads as dead.
    if (t.generation[slot] == 0) t.generation[slot] = 1;
    // The destructor has already moved the generation on through MarkDead.
    if (t.freeCount == t.freeCapacity) t.free = Grow(t.free, t.freeCapacity);
    t.free[t.freeCount++] = slot;
}

}  // namespace engine::detail
