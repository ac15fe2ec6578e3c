/*
 * Ties a node of the scene tree to its components and provides the typed lookups over both.
 * AddComponent builds a component and hands it to AttachComponent, which links it to its owner and
 * reports it to the runtime. The GetComponent family then finds it by dynamic_cast, so T may also
 * be a base class or an interface. These lookups pass over components queued for destruction, and
 * the ones that go down the tree stop at inactive objects unless told to include them.
 */
#pragma once
// A scene object: name, tag, layer, active flag, transform, parent and children, components.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
class Runtime;

// Components are owned here; parent, children and scene are plain pointers that own nothing. The
// constructor is private, so creation is left to the class and its friends.
class GameObject : public Object {
public:
    ~GameObject() override;

    // A lasting name hides name_ while it is set, so SetName has to clear the pointer for the new
    // name to show.
    const std::string& Name() const { return lastingName_ ? *lastingName_ : name_; }
    void SetName(std::string name) {
        name_ = std::move(name);
        lastingName_ = nullptr;
    }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* Parent() const { return parent_; }
    // Keeps the world position, rotation and scale unless told otherwise.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    const PooledVector<GameObject*>& Children() const { return children_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    GameObject* GetChild(int index) const;
    GameObject* FirstChild() const { return children_.empty() ? nullptr : children_.front(); }
    // A direct or deeper child by slash-separated path of names ("Panel/Buttons/Ok").
    GameObject* FindChild(std::string_view path) const;
    bool IsChildOf(const GameObject& ancestor) const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    int SiblingIndex() const;

    Scene* GetScene() const { return scene_; }
    bool IsDestroyQueued() const { return destroyQueued_; }

    template <class T, class... A>
    T& AddComponent(A&&... args);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    // Calls `f(T&)` for each component like GetComponentsInChildren finds, without a list.
    template <class T, class F>
    void ForEachComponentInChildren(bool includeInactive, F&& f) const;

    const PooledVector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Calls the named method on every component of this object that has it.
    bool SendMessage(std::string_view method);
    bool SendMessage(std::string_view method, int argument);

private:
    friend class Runtime;
    friend class Component;
    friend class SceneManager;
    friend class Templates;
    GameObject(std::string name, Scene* scene);
    // A name kept elsewhere for the life of the process (a template's), so a spawn copies none.
    void UseLastingName(const std::string& name) {
        name_.clear();
        // Only the address is kept, so the string must stay in place until this object is gone or
        // renamed.
        lastingName_ = &name;
    }

    void AttachComponent(std::unique_ptr<Component> c, std::uint8_t callbacks);
    void RefreshActiveInHierarchy(bool parentActive);

    std::string name_;
    const std::string* lastingName_ = nullptr;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    // Both flags start true, so SetActive(true) on a new object returns at once and reports
    // nothing.
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    // FindChild skips an object with this flag, while GetChild and Children() still return it.
    bool destroyQueued_ = false;
    std::size_t registryIndex_ = 0;
    std::size_t tagAt_ = 0;  // its place in the runtime's list of its tag
    // Built from *this before the members declared below it are initialised, so the Transform
    // constructor must not read those.
    Transform transform_;
    GameObject* parent_ = nullptr;
    PooledVector<GameObject*> children_;
    // Members are destroyed in reverse order of declaration, so transform_, parent_ and children_
    // still exist while the components are being destroyed.
    PooledVector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;
};

// --- templates ---

template <class T, class... A>
T& GameObject::AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    // Taken before the move empties c; the component itself stays where it is on the heap.
    T& ref = *c;
    AttachComponent(std::move(c), detail::CallbacksOf<T>());
    return ref;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (c->destroyQueued_) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (c->destroyQueued_) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    // A child is active in the hierarchy only if its parent is, so an inactive object rules out
    // its whole branch.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (GameObject* child : children_) {
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

// Lists an object's own matches first, then each child's whole branch in sibling order.
template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (GameObject* child : children_) {
        for (T* t : child->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    }
    return out;
}

template <class T, class F>
void GameObject::ForEachComponentInChildren(bool includeInactive, F&& f) const {
    if (!includeInactive && !activeInHierarchy_) return;
    // f runs inside loops over the real lists, so it must not add or remove components or children
    // of the objects being walked.
    for (const auto& c : components_) {
        if (c->destroyQueued_) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) f(*t);
    }
    // f is passed on as an lvalue, not forwarded, because each child in turn needs it.
    for (GameObject* child : children_) child->ForEachComponentInChildren<T>(includeInactive, f);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    // The search starts at this object itself and takes no notice of active state.
    for (const GameObject* g = this; g; g = g->parent_) {
        if (T* t = g->GetComponent<T>()) return t;
    }
    return nullptr;
}

// Component lookups through the component's own object.
template <class T>
T* GetComponent(const Component& c) {
    return c.gameObject().GetComponent<T>();
}

}  // namespace engine
