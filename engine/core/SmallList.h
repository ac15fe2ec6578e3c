#pragma once
// A list of trivially copyable values that keeps its first `Inline` entries in place and goes to
// the heap only beyond them, in the room of a std::vector when `Inline` values fit in eight
// bytes. For the short lists every object or component carries (its running routines and
// invokes), so that making one allocates nothing for them.

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

namespace engine {

template <class T, std::uint32_t Inline>
class SmallList {
    static_assert(std::is_trivially_copyable_v<T> && Inline > 0);

public:
    SmallList() = default;
    SmallList(const SmallList& o) { Assign(o); }
    SmallList& operator=(const SmallList& o) {
        if (this != &o) {
            size_ = 0;
            Assign(o);
        }
        return *this;
    }
    ~SmallList() {
        if (data_ != inline_) ::operator delete(data_);
    }

    std::uint32_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T& back() { return data_[size_ - 1]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    void pop_back() { --size_; }
    void clear() { size_ = 0; }
    void push_back(const T& v) {
        if (size_ == capacity_) Grow(capacity_ * 2);
        data_[size_++] = v;
    }

private:
    void Assign(const SmallList& o) {
        if (o.size_ > capacity_) Grow(o.size_);
        std::memcpy(static_cast<void*>(data_), o.data_, sizeof(T) * o.size_);
        size_ = o.size_;
    }
    void Grow(std::uint32_t capacity) {
        T* grown = static_cast<T*>(::operator new(sizeof(T) * capacity));
        std::memcpy(static_cast<void*>(grown), data_, sizeof(T) * size_);
        if (data_ != inline_) ::operator delete(data_);
        data_ = grown;
        capacity_ = capacity;
    }

    T* data_ = inline_;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = Inline;
    T inline_[Inline];
};

}  // namespace engine
