#pragma once
// How code below the front end reaches a front-end screen: the screen's component implements
// a small service interface and installs itself when it starts. Until then, and again once its
// object is destroyed, the service reads as absent, and a reply that would act on it does
// nothing.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

// A service with one current instance (the lobby screen, its lists, the music player, ...).
template <class Service>
class Installed {
public:
    static Service* Instance() { return owner_ ? current_ : nullptr; }
    // A component that implements the service installs itself.
    template <class C>
    static void Install(C& screen) {
        current_ = &static_cast<Service&>(screen);
        owner_ = engine::Ptr<engine::Component>(&static_cast<engine::Component&>(screen));
    }
    static void Uninstall(const Service& service) {
        if (current_ != &service) return;
        current_ = nullptr;
        owner_.reset();
    }

private:
    static inline Service* current_ = nullptr;
    static inline engine::Ptr<engine::Component> owner_;
};

// A reference to a component by one of its service interfaces; null once it is destroyed.
template <class Service>
class ComponentRef {
public:
    ComponentRef() = default;
    template <class C>
    ComponentRef(C& component)
        : component_(&static_cast<engine::Component&>(component)), service_(&static_cast<Service&>(component)) {}

    Service* get() const { return component_ ? service_ : nullptr; }
    Service* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        component_.reset();
        service_ = nullptr;
    }

private:
    engine::Ptr<engine::Component> component_;
    Service* service_ = nullptr;
};
