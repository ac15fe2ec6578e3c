/*
 * Canvases are found, ordered, scaled and laid out here. ActiveRoots filters and sorts the live
 * root canvases on each call, and ForceUpdateCanvases lays out each of their hierarchies in that
 * order. The serial counter and the projector are function-local statics, ready from their first
 * use.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {

std::uint64_t& NextSerial() {
    static std::uint64_t n = 0;
    return n;
}

WorldProjector& Projector() {
    static WorldProjector p;
    return p;
}

// Children go first, so an object's own groups run once those below have been applied. An inactive
// object cuts off its whole subtree.
void LayoutPostOrder(GameObject& g) {
    if (!g.ActiveInHierarchy() || g.IsDestroyQueued()) return;
    for (GameObject* c : g.Children()) LayoutPostOrder(*c);
    for (LayoutGroup* l : g.GetComponents<LayoutGroup>())
        if (l->Enabled()) l->Apply();
}

}  // namespace

Canvas::Canvas() : serial_(++NextSerial()) {}

void Canvas::Awake() {
    RectOf(gameObject());
    EventSystem::EnsureInstalled();
}

// A parent without a RectTransform does not count, so a canvas under a plain scene object is still
// a root.
bool Canvas::IsRoot() const {
    const GameObject* parent = gameObject().Parent();
    return !parent || !parent->GetComponent<RectTransform>();
}

float Canvas::ScaleFactor() const {
    if (Mode == RenderMode::WorldSpace) return 1.f;
    Vector2 screen = Input::ScreenSize();
    // Zero or negative sizes have no usable logarithm, so the scale falls back to 1.
    if (ReferenceResolution.x <= 0.f || ReferenceResolution.y <= 0.f || screen.x <= 0.f || screen.y <= 0.f) return 1.f;
    float w = std::log2(screen.x / ReferenceResolution.x);
    float h = std::log2(screen.y / ReferenceResolution.y);
    float m = std::clamp(MatchWidthOrHeight, 0.f, 1.f);
    // With a 1920x1080 reference, a 3840x1080 screen and a blend of 0.5, w is 1 and h is 0, giving
    // exp2(0.5), about 1.41.
    return std::exp2(w + (h - w) * m);
}

std::vector<Canvas*> Canvas::ActiveRoots() {
    std::vector<Canvas*> out;
    for (Canvas* c : Runtime::Get().FindObjectsOfType<Canvas>())
        if (c->Enabled() && c->IsRoot() && !c->gameObject().IsDestroyQueued()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->SortingOrder != b->SortingOrder) return a->SortingOrder < b->SortingOrder;
        return a->Serial() < b->Serial();
    });
    return out;
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : ActiveRoots()) LayoutPostOrder(c->gameObject());
}

void Canvas::SetWorldProjector(WorldProjector projector) { Projector() = std::move(projector); }
const WorldProjector& Canvas::GetWorldProjector() { return Projector(); }

}  // namespace engine::ui
