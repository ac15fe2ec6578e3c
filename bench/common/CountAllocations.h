#pragma once
// Counts the program's allocations: include it in one source file of a benchmark program, and
// read `bench::Allocations()` before and after the work measured.
//
// On request it also keeps the call stacks of a sample of them (`RecordStacks(every)`, paused
// around work that is not measured) and prints the most frequent ones (`PrintStacks`), to find
// where a steady state still allocates.
//
// It replaces the global allocation functions, every form of them; they pair malloc and free
// themselves, which the compiler's matching check cannot see through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace bench {
inline std::atomic<long long> allocationCount{0};
inline long long Allocations() { return allocationCount.load(std::memory_order_relaxed); }

// --- sampled call stacks ---
namespace stacks {
constexpr int kDepth = 28;
constexpr int kSkip = 2;  // the counting function and the allocation function itself
constexpr int kCapacity = 1 << 14;
struct Sample {
    void* frames[kDepth];
    int depth;
};
inline Sample samples[kCapacity];
inline int count = 0;
inline int every = 0;
inline int countdown = 0;
inline bool paused = false;
inline thread_local bool inside = false;

inline void Take() {
    if (every <= 0 || paused || inside || count >= kCapacity || --countdown > 0) return;
    countdown = every;
    inside = true;
    Sample& s = samples[count++];
    s.depth = backtrace(s.frames, kDepth);
    inside = false;
}
}  // namespace stacks

// Keeps the stack of one allocation in `every` from now on (0 stops); the earlier samples go.
inline void RecordStacks(int every) {
    void* warm[4];
    stacks::inside = true;
    backtrace(warm, 4);  // its first call loads the unwinder, which allocates
    stacks::inside = false;
    stacks::count = 0;
    stacks::countdown = every;
    stacks::every = every;
}
inline void PauseStacks(bool paused) { stacks::paused = paused; }
inline int StacksKept() { return stacks::count; }

namespace stacks {
inline void PrintFrame(std::FILE* out, const char* lead, void* frame) {
    Dl_info info{};
    const bool found = dladdr(frame, &info) != 0;
    const char* name = found ? info.dli_sname : nullptr;
    int status = 0;
    char* plain = name ? abi::__cxa_demangle(name, nullptr, nullptr, &status) : nullptr;
    const char* shown = plain ? plain : name;
    // The offset in its file goes with every frame, for addr2line to name the line.
    const auto offset = static_cast<std::size_t>(static_cast<char*>(frame) -
                                                 static_cast<char*>(found ? info.dli_fbase : nullptr));
    if (shown)
        std::fprintf(out, "%s%.200s  [+0x%zx]\n", lead, shown, offset);
    else
        std::fprintf(out, "%s%s +0x%zx\n", lead, found && info.dli_fname ? info.dli_fname : "?", offset);
    std::free(plain);
}
// The function a frame's address lies in, so that calls from different places of it count once.
inline void* FunctionOf(void* frame) {
    Dl_info info{};
    return dladdr(frame, &info) && info.dli_saddr ? info.dli_saddr : frame;
}
}  // namespace stacks

// Prints the `top` most frequent stacks (their first `depth` frames decide what is the same),
// then the functions under which the most samples were taken (each counted once a sample).
// A frame is its function's name or, for one the program does not export, the file and the
// offset that addr2line reads.
inline void PrintStacks(std::FILE* out, int top, int depth = 10) {
    using stacks::Sample;
    const int n = stacks::count;
    stacks::every = 0;
    auto key = [depth](const Sample& s) { return std::min(s.depth, stacks::kSkip + depth); };
    auto less = [&](const Sample* a, const Sample* b) {
        const int ka = key(*a), kb = key(*b);
        if (ka != kb) return ka < kb;
        return std::memcmp(a->frames, b->frames, sizeof(void*) * static_cast<std::size_t>(ka)) < 0;
    };
    auto same = [&](const Sample* a, const Sample* b) { return !less(a, b) && !less(b, a); };
    static const Sample* order[stacks::kCapacity];
    for (int i = 0; i < n; ++i) order[i] = &stacks::samples[i];
    std::sort(order, order + n, less);
    struct Group {
        const Sample* first;
        int size;
    };
    static Group groups[stacks::kCapacity];
    int g = 0;
    for (int i = 0; i < n;) {
        int j = i + 1;
        while (j < n && same(order[i], order[j])) ++j;
        groups[g++] = {order[i], j - i};
        i = j;
    }
    std::sort(groups, groups + g, [](const Group& a, const Group& b) { return a.size > b.size; });
    std::fprintf(out, "allocation stacks: %d sampled, %d different (first %d frames)\n", n, g, depth);
    for (int k = 0; k < g && k < top; ++k) {
        const Sample& s = *groups[k].first;
        std::fprintf(out, "#%d  %d samples (%.1f %%)\n", k + 1, groups[k].size, 100.0 * groups[k].size / n);
        for (int f = stacks::kSkip; f < key(s); ++f) stacks::PrintFrame(out, "    ", s.frames[f]);
    }
    // Inclusive counts by function.
    struct Under {
        void* function;
        int samples;
    };
    static Under under[stacks::kCapacity];
    int u = 0;
    for (int i = 0; i < n; ++i) {
        const Sample& s = stacks::samples[i];
        void* seen[stacks::kDepth];
        int m = 0;
        for (int f = stacks::kSkip; f < s.depth; ++f) {
            void* fn = stacks::FunctionOf(s.frames[f]);
            if (std::find(seen, seen + m, fn) != seen + m) continue;
            seen[m++] = fn;
            int k = 0;
            while (k < u && under[k].function != fn) ++k;
            if (k == u) {
                if (u == stacks::kCapacity) continue;
                under[u++] = {fn, 0};
            }
            ++under[k].samples;
        }
    }
    std::sort(under, under + u, [](const Under& a, const Under& b) { return a.samples > b.samples; });
    std::fprintf(out, "functions under which the sampled allocations were made:\n");
    for (int k = 0; k < u && k < 3 * top; ++k) {
        char lead[32];
        std::snprintf(lead, sizeof lead, "  %5.1f %%  ", 100.0 * under[k].samples / n);
        stacks::PrintFrame(out, lead, under[k].function);
    }
}
}  // namespace bench

namespace bench {
inline void* CountedAllocation(std::size_t size) noexcept {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    stacks::Take();
    return std::malloc(size ? size : 1);
}
inline void* CountedAlignedAllocation(std::size_t size, std::align_val_t align) noexcept {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    stacks::Take();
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
