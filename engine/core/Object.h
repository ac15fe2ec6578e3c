#pragma once
// Base of everything that lives in a scene, and the weak pointer that game code holds to it.
// A destroyed object is gone at the end of its frame; a Ptr to it then reads as null, the way
// the game tests its references ("if (target)") instead of crashing on a freed hero.

#include <cstddef>
#include <memory>

namespace engine {

namespace detail {
struct LifeToken {
    bool alive = true;
};
}  // namespace detail

class Object {
public:
    Object() : life_(std::make_shared<detail::LifeToken>()) {}
    virtual ~Object() { life_->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    bool IsAlive() const { return life_->alive; }
    const std::shared_ptr<detail::LifeToken>& LifeToken() const { return life_; }

protected:
    void MarkDead() { life_->alive = false; }

private:
    std::shared_ptr<detail::LifeToken> life_;
};

// Weak reference to a scene object or component: null once its target is destroyed.
template <class T>
class Ptr {
public:
    Ptr() = default;
    Ptr(std::nullptr_t) {}
    Ptr(T* p) : p_(p) {
        if (p) life_ = p->LifeToken();
    }
    Ptr(T& p) : Ptr(&p) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ptr(const Ptr<U>& other) : Ptr(static_cast<T*>(other.get())) {}

    T* get() const {
        if (!p_) return nullptr;
        auto l = life_.lock();
        return (l && l->alive) ? p_ : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        p_ = nullptr;
        life_.reset();
    }

    friend bool operator==(const Ptr& a, const Ptr& b) { return a.get() == b.get(); }
    friend bool operator==(const Ptr& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ptr& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T* p_ = nullptr;
    std::weak_ptr<detail::LifeToken> life_;
};

}  // namespace engine
