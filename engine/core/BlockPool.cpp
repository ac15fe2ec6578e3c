#include "engine/core/BlockPool.h"

#include <cstdlib>
#include <new>

namespace engine {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 64;  // blocks up to 4 KB; larger ones are not kept

struct FreeBlock {
    FreeBlock* next;
};

// Set once the thread's lists are gone (at its end): what is freed later, by the destructors of
// the thread's or the program's last objects, goes straight back to the system.
thread_local bool listsGone = false;

struct Lists {
    FreeBlock* head[kClasses] = {};
    ~Lists() {
        listsGone = true;
        for (FreeBlock*& h : head)
            while (h) {
                FreeBlock* b = h;
                h = b->next;
                ::operator delete(b);
            }
    }
};

Lists& Mine() {
    thread_local Lists lists;
    return lists;
}

std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }

}  // namespace

void* BlockPool::Take(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (!kPooled || c >= kClasses || listsGone) return ::operator new(size);
    FreeBlock*& head = Mine().head[c];
    if (FreeBlock* b = head) {
        head = b->next;
        return b;
    }
    return ::operator new((c + 1) * kGrain);
}

void BlockPool::Give(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t c = ClassOf(size);
    if (!kPooled || c >= kClasses || listsGone) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    FreeBlock*& head = Mine().head[c];
    b->next = head;
    head = b;
}

}  // namespace engine
