#pragma once
// Texts and lists of the game's records keep "none" apart from "empty": a record made by a
// reader starts with its texts and lists absent, the local file, the wire and the documents
// carry the difference, and code that only reads treats an absent list as an empty one. Adding
// to an absent list makes it present.

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// A text that may be absent (null).
class String {
public:
    String() = default;  // absent
    String(const char* s) : present_(s != nullptr), value_(s ? s : "") {}
    String(std::string s) : present_(true), value_(std::move(s)) {}
    String(std::string_view s) : present_(true), value_(s) {}
    static String Null() { return String(); }

    bool IsNull() const { return !present_; }
    bool HasValue() const { return present_; }
    // Absent or empty.
    bool IsNullOrEmpty() const { return value_.empty(); }
    // The text; an absent text reads as empty.
    const std::string& str() const { return value_; }
    operator const std::string&() const { return value_; }
    operator std::string_view() const { return value_; }
    const char* c_str() const { return value_.c_str(); }
    std::size_t size() const { return value_.size(); }
    bool empty() const { return value_.empty(); }

    String& operator=(std::string s) {
        present_ = true;
        value_ = std::move(s);
        return *this;
    }
    String& operator=(const char* s) {
        present_ = s != nullptr;
        value_ = s ? s : "";
        return *this;
    }
    void SetNull() {
        present_ = false;
        value_.clear();
    }

    // Content comparison; absent equals only absent.
    friend bool operator==(const String& a, const String& b) {
        return a.present_ == b.present_ && a.value_ == b.value_;
    }
    friend bool operator==(const String& a, std::string_view b) { return a.present_ && a.value_ == b; }
    friend bool operator==(const String& a, const char* b) { return a.present_ && b && a.value_ == b; }
    friend std::string operator+(const String& a, std::string_view b) { return a.value_ + std::string(b); }
    friend std::string operator+(std::string_view a, const String& b) { return std::string(a) + b.value_; }

private:
    bool present_ = false;
    std::string value_;
};

// A list that may be absent (null). Reads of an absent list see it empty.
template <class T>
class List {
public:
    using value_type = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    List() = default;  // absent
    List(std::initializer_list<T> items) : present_(true), items_(items) {}
    explicit List(std::vector<T> items) : present_(true), items_(std::move(items)) {}
    static List Empty() {
        List l;
        l.present_ = true;
        return l;
    }
    static List Null() { return List(); }

    bool IsNull() const { return !present_; }
    bool HasValue() const { return present_; }
    void SetNull() {
        present_ = false;
        items_.clear();
    }
    // Makes the list present (and empty when it was absent).
    List& Ensure() {
        present_ = true;
        return *this;
    }

    std::size_t size() const { return items_.size(); }
    int Count() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }
    using reference = typename std::vector<T>::reference;
    using const_reference = typename std::vector<T>::const_reference;
    reference operator[](std::size_t i) { return items_[i]; }
    const_reference operator[](std::size_t i) const { return items_[i]; }
    reference front() { return items_.front(); }
    const_reference front() const { return items_.front(); }
    reference back() { return items_.back(); }
    const_reference back() const { return items_.back(); }
    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

    void Add(T v) {
        present_ = true;
        items_.push_back(std::move(v));
    }
    void push_back(T v) { Add(std::move(v)); }
    template <class... A>
    decltype(auto) emplace_back(A&&... a) {
        present_ = true;
        return items_.emplace_back(std::forward<A>(a)...);
    }
    void Insert(std::size_t index, T v) {
        present_ = true;
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(index, items_.size())), std::move(v));
    }
    // Removes the first equal element; false when there is none.
    bool Remove(const T& v) {
        auto it = std::find(items_.begin(), items_.end(), v);
        if (it == items_.end()) return false;
        items_.erase(it);
        return true;
    }
    void RemoveAt(std::size_t index) {
        if (index < items_.size()) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    }
    template <class P>
    int RemoveAll(P pred) {
        auto it = std::remove_if(items_.begin(), items_.end(), pred);
        int n = static_cast<int>(items_.end() - it);
        items_.erase(it, items_.end());
        return n;
    }
    iterator erase(iterator it) { return items_.erase(it); }
    iterator erase(iterator first, iterator last) { return items_.erase(first, last); }
    void Clear() { items_.clear(); }
    void clear() { items_.clear(); }
    bool Contains(const T& v) const { return std::find(items_.begin(), items_.end(), v) != items_.end(); }
    int IndexOf(const T& v) const {
        auto it = std::find(items_.begin(), items_.end(), v);
        return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
    }
    void reserve(std::size_t n) { items_.reserve(n); }
    void resize(std::size_t n) {
        present_ = true;
        items_.resize(n);
    }

    std::vector<T>& Items() { return items_; }
    const std::vector<T>& Items() const { return items_; }

    friend bool operator==(const List& a, const List& b) { return a.present_ == b.present_ && a.items_ == b.items_; }

private:
    bool present_ = false;
    std::vector<T> items_;
};

}  // namespace engine
