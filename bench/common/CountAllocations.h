#pragma once
// Counts the program's allocations: include it in one source file of a benchmark program, and
// read `bench::Allocations()` before and after the work measured.
//
// It replaces the global allocation functions; they pair malloc and free themselves, which the
// compiler's matching check cannot see through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<long long> allocationCount{0};
inline long long Allocations() { return allocationCount.load(std::memory_order_relaxed); }
}  // namespace bench

void* operator new(std::size_t size) {
    bench::allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
