#pragma once
// Counts the program's allocations: include it in one source file of a benchmark program, and
// read `bench::Allocations()` before and after the work measured.
//
// It replaces the global allocation functions, every form of them; they pair malloc and free
// themselves, which the compiler's matching check cannot see through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<long long> allocationCount{0};
inline long long Allocations() { return allocationCount.load(std::memory_order_relaxed); }
}  // namespace bench

namespace bench {
inline void* CountedAllocation(std::size_t size) noexcept {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
inline void* CountedAlignedAllocation(std::size_t size, std::align_val_t align) noexcept {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(align);
    // aligned_alloc asks for a size that is a whole number of alignments.
    return std::aligned_alloc(a, ((size ? size : 1) + a - 1) / a * a);
}
}  // namespace bench

// Every form is replaced, so each block is freed by the family that made it (a sanitizer
// checks that pairing).
void* operator new(std::size_t size) {
    if (void* p = bench::CountedAllocation(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = bench::CountedAllocation(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return bench::CountedAllocation(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return bench::CountedAllocation(size); }
void* operator new(std::size_t size, std::align_val_t align) {
    if (void* p = bench::CountedAlignedAllocation(size, align)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    if (void* p = bench::CountedAlignedAllocation(size, align)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return bench::CountedAlignedAllocation(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return bench::CountedAlignedAllocation(size, align);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
