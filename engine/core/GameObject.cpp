/*
 * Moves scene objects about the tree, switches them on and off, and tells the Runtime when a tag,
 * an active state or the set of components changes. Each object caches whether it is active in the
 * hierarchy: its own flag combined with its parent's cached value. SetActive and SetParent
 * therefore both finish in RefreshActiveInHierarchy, which carries a change down through the
 * children.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), transform_(*this), scene_(scene) {}

GameObject::~GameObject() = default;

void GameObject::SetTag(std::string tag) {
    if (tag == tag_) return;
    // Moved out before the overwrite, because the runtime is told after the switch and still needs
    // the old tag.
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    Runtime::Get().OnTagChanged(*this, old);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // The walk over the hierarchy holds on to its objects: what the callbacks destroy goes after it.
    Runtime::CallbackScope scope(Runtime::Get());
    RefreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // An unchanged result ends the walk: when a parent wakes, a child whose own flag is off
    // computes true && false, matches its cached false, and its whole subtree is left alone.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now) {
        // Activation is reported parent first, deactivation children first. Both loops run over a
        // copy of the list, since a callback may add, remove or reorder children.
        Runtime::Get().OnActivated(*this);
        for (GameObject* c : PooledVector<GameObject*>(children_)) c->RefreshActiveInHierarchy(true);
    } else {
        for (GameObject* c : PooledVector<GameObject*>(children_)) c->RefreshActiveInHierarchy(false);
        Runtime::Get().OnDeactivated(*this);
    }
}

bool GameObject::IsChildOf(const GameObject& ancestor) const {
    for (const GameObject* g = parent_; g; g = g->parent_)
        if (g == &ancestor) return true;
    return false;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A cycle would make the parent walk in IsChildOf endless.
    if (parent == this || (parent && parent->IsChildOf(*this))) {
        Log::Error("SetParent: '" + Name() + "' cannot be placed under its own descendant");
        return;
    }
    // Read while the old parent is still linked, so the pose can be restored under the new one.
    Vector3 worldPos = transform_.Position();
    Quaternion worldRot = transform_.Rotation();
    Vector3 worldScale = transform_.LossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) {
        // Sized once for the few children an object usually has, not grown one by one.
        if (parent_->children_.capacity() == 0) parent_->children_.reserve(4);
        parent_->children_.push_back(this);
        scene_ = parent_->scene_;
    }
    if (worldPositionStays) {
        transform_.SetPosition(worldPos);
        transform_.SetRotation(worldRot);
        Vector3 ps = parent_ ? parent_->transform().LossyScale() : Vector3(1.f);
        // Local scale is world scale over the parent's: world 2 under a parent of 4 gives 0.5. An
        // axis where the parent has 0 takes the world value as it is, which avoids the division.
        transform_.SetLocalScale(Vector3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                                         ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                                         ps.z != 0 ? worldScale.z / ps.z : worldScale.z));
    }
    Runtime::CallbackScope scope(Runtime::Get());
    RefreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

GameObject* GameObject::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
    return children_[index];
}

GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* node = this;
    while (!path.empty() && node) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        // The first match is final: with two children named A, the path "A/B" gives null if only
        // the second has a B.
        for (GameObject* c : node->children_) {
            if (c->Name() == part && !c->destroyQueued_) {
                next = c;
                break;
            }
        }
        node = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // An empty path never leaves this object and gives null, not the object itself.
    return node == this ? nullptr : const_cast<GameObject*>(node);
}

void GameObject::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // The object is already out of the list, so the index counts only its siblings: with A, B, C,
    // moving A to 9 clamps to 2 and gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void GameObject::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

int GameObject::SiblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void GameObject::AttachComponent(std::unique_ptr<Component> c, std::uint8_t callbacks) {
    Component& ref = *c;
    ref.owner_ = this;
    ref.callbacks_ = callbacks;
    // Sized once for the few components an object usually has, not grown one by one.
    if (components_.capacity() == 0) components_.reserve(8);
    components_.push_back(std::move(c));
    Runtime::Get().OnComponentAttached(ref, callbacks);
}

bool GameObject::SendMessage(std::string_view method) {
    bool any = false;
    // Indexing with a fresh size each turn keeps the loop valid when a called method adds a
    // component and the vector reallocates; the newcomer is called too.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->destroyQueued_ && c->CallMethod(method)) any = true;
    }
    return any;
}

bool GameObject::SendMessage(std::string_view method, int argument) {
    bool any = false;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->destroyQueued_ && c->CallMethod(method, argument)) any = true;
    }
    return any;
}

}  // namespace engine
