#pragma once
// The live (active and enabled) components of one kind, in the order they were enabled, so the
// renderer walks what it draws without searching the scene.

#include <algorithm>
#include <vector>

namespace engine::gfx {

template <class T>
class Registry {
public:
    static const std::vector<T*>& Items() { return List(); }
    static void Add(T* item) {
        auto& l = List();
        if (std::find(l.begin(), l.end(), item) == l.end()) l.push_back(item);
    }
    static void Remove(T* item) {
        auto& l = List();
        l.erase(std::remove(l.begin(), l.end(), item), l.end());
    }

private:
    // Never destroyed: components still leave it while the runtime shuts down at exit.
    static std::vector<T*>& List() {
        static auto* items = new std::vector<T*>();
        return *items;
    }
};

// Base of components that the renderer draws: they join the registry while active and enabled.
// A class that overrides OnEnable or OnDisable calls these first.
template <class T, class Base>
class Registered : public Base {
public:
    ~Registered() override {
        if (self_) Registry<T>::Remove(self_);
    }
    void OnEnable() override {
        self_ = static_cast<T*>(this);
        Registry<T>::Add(self_);
    }
    void OnDisable() override {
        if (self_) Registry<T>::Remove(self_);
        self_ = nullptr;
    }

private:
    T* self_ = nullptr;
};

}  // namespace engine::gfx
