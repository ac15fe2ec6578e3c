#pragma once
// Memory blocks of a few sizes kept for reuse once freed, for what a running match makes and
// drops many times a second: the frames of timed sequences, scene objects and their components,
// the nodes of the network layer's indexes. Each thread keeps its own blocks; they go back to
// the system when the thread ends. Under AddressSanitizer every block is a plain allocation, so
// a use after release is still caught.

#include <cstddef>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class BlockPool {
public:
    // A block of at least `size` bytes, aligned for any object.
    static void* Take(std::size_t size);
    // Gives back a block taken with the same `size`.
    static void Give(void* block, std::size_t size) noexcept;
};

// A class deriving from this (or from a class that does) takes the memory of each object made
// with `new` from the pool. The class's destructor must be virtual where objects are deleted
// through a base, so that the object's own size is given back.
struct PooledBlocks {
    static void* operator new(std::size_t size) { return BlockPool::Take(size); }
    static void operator delete(void* block, std::size_t size) noexcept { BlockPool::Give(block, size); }
    // Over-aligned classes and arrays go to the system as before.
    static void* operator new(std::size_t size, std::align_val_t a) { return ::operator new(size, a); }
    static void operator delete(void* block, std::size_t size, std::align_val_t a) noexcept {
        ::operator delete(block, size, a);
    }
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void*, void*) noexcept {}
};

// Container memory from the pool: the nodes of sets and maps and the storage of short lists,
// so that entries coming and going all through a match reuse freed blocks.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() noexcept = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (alignof(T) > alignof(std::max_align_t)) return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(alignof(T))));
        return static_cast<T*>(BlockPool::Take(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (alignof(T) > alignof(std::max_align_t)) ::operator delete(p, n * sizeof(T), std::align_val_t(alignof(T)));
        else BlockPool::Give(p, n * sizeof(T));
    }
    template <class U>
    friend bool operator==(const PoolAllocator&, const PoolAllocator<U>&) noexcept { return true; }
};

template <class T>
using PooledVector = std::vector<T, PoolAllocator<T>>;
template <class T, class Hash = std::hash<T>>
using PooledSet = std::unordered_set<T, Hash, std::equal_to<T>, PoolAllocator<T>>;
template <class K, class V, class Hash = std::hash<K>>
using PooledMap = std::unordered_map<K, V, Hash, std::equal_to<K>, PoolAllocator<std::pair<const K, V>>>;

}  // namespace engine
