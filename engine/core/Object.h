#pragma once
// Base of everything that lives in a scene, and the weak pointer that game code holds to it.
// A destroyed object is gone at the end of its frame; a Ptr to it then reads as null, the way
// the game tests its references ("if (target)") instead of crashing on a freed hero.
//
// Every object holds a slot in one table of generations; the slot's generation moves on when the
// object dies, so a Ptr (the object's address, its slot and the generation it was born with)
// checks that its object lives with one load from a small table, no locking or shared counts.
// A slot is reused only after its object is freed, with a new generation. Scene objects live on
// the game's one thread.
//
// Objects and components are made and dropped all through a match (every shot and skill object
// is one with a few components): their memory comes from the block pool.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/core/BlockPool.h"

namespace engine {

namespace detail {
struct LifeTable {
    std::uint32_t* generation = nullptr;  // per slot; constant-initialised, grown by Acquire
    std::uint32_t size = 0;
    std::uint32_t capacity = 0;
    std::uint32_t* free = nullptr;  // the slots of freed objects
    std::uint32_t freeCount = 0;
    std::uint32_t freeCapacity = 0;
};
inline LifeTable lifeTable;

std::uint32_t AcquireLifeSlot();
void ReleaseLifeSlot(std::uint32_t slot);
inline bool LifeCurrent(std::uint32_t slot, std::uint32_t generation) {
    return lifeTable.generation[slot] == generation;
}
}  // namespace detail

// What outlives an object to tell whether it still lives (for holders that are not a Ptr).
struct LifeWatch {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    bool Alive() const { return generation != 0 && detail::LifeCurrent(slot, generation); }
};

class Object : public PooledBlocks {
public:
    Object() : slot_(detail::AcquireLifeSlot()), generation_(detail::lifeTable.generation[slot_]) {}
    virtual ~Object() {
        MarkDead();
        detail::ReleaseLifeSlot(slot_);
    }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    bool IsAlive() const { return detail::LifeCurrent(slot_, generation_); }
    LifeWatch Watch() const { return LifeWatch{slot_, generation_}; }

protected:
    void MarkDead() {
        if (IsAlive()) ++detail::lifeTable.generation[slot_];
    }

private:
    template <class T>
    friend class Ptr;
    std::uint32_t slot_;
    std::uint32_t generation_;
};

// Weak reference to a scene object or component: null once its target is destroyed.
template <class T>
class Ptr {
public:
    Ptr() = default;
    Ptr(std::nullptr_t) {}
    Ptr(T* p) : p_(p) {
        if (p) {
            const Object& o = *p;
            slot_ = o.slot_;
            generation_ = o.generation_;
        }
    }
    Ptr(T& p) : Ptr(&p) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ptr(const Ptr<U>& other) : Ptr(static_cast<T*>(other.get())) {}

    T* get() const { return p_ && detail::LifeCurrent(slot_, generation_) ? p_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { p_ = nullptr; }

    friend bool operator==(const Ptr& a, const Ptr& b) { return a.get() == b.get(); }
    friend bool operator==(const Ptr& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ptr& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T* p_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace engine
