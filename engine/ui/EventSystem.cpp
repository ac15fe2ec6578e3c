/*
 * Turns touches, or the mouse when there are none, into pointer events for interface objects.
 * Process runs at the start of a frame and feeds PointerDown, PointerMove and PointerUp, which
 * raycast through the canvases and call handlers on the object hit or on one of its ancestors.
 * ClickAt, DragAt and ScrollAt drive the same functions under a synthetic pointer id. State for
 * each id lasts between frames in S(), so a press, its moves and its release must come in that
 * order under one id. The focused input field is kept there too.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {
namespace {

// The mouse shares the pointer map with the fingers, so no finger may use this id.
constexpr int kMouse = -1;

struct PointerState {
    bool down = false;
    PointerEventData data;
    // Remembers who took the press, so the release reaches the same object even when the pointer
    // has left it.
    Ptr<GameObject> downHandler;
    // Cleared when a drag begins, so one press does not end as both a drag and a click.
    bool eligibleForClick = false;
    std::vector<Ptr<GameObject>> hovered;  // the chain under the pointer, from the hit upwards
};

struct State {
    bool installed = false;
    std::map<int, PointerState> pointers;
    Ptr<InputField> focused;
    float dragThreshold = 10.f;
};

State& S() {
    static State s;
    return s;
}

bool Usable(const Component& c) { return c.Enabled() && c.gameObject().ActiveInHierarchy(); }

// Climbs from the start object to the nearest one with a usable component of type I, which is how
// a hit on a label reaches the button around it. Inactive or dying objects are passed over without
// ending the climb.
template <class I>
GameObject* HandlerObject(GameObject* start) {
    for (GameObject* g = start; g; g = g->Parent()) {
        if (g->IsDestroyQueued() || !g->ActiveInHierarchy()) continue;
        for (const auto& c : g->Components())
            if (Usable(*c) && dynamic_cast<I*>(c.get())) return g;
    }
    return nullptr;
}

template <class I, class F>
GameObject* Execute(GameObject* start, F&& f) {
    GameObject* target = HandlerObject<I>(start);
    if (!target) return nullptr;
    // A handler may add or remove components, which could upset a loop over the live list. Handles
    // are copied first, and each is checked again just before its call.
    std::vector<Ptr<Component>> comps;
    for (const auto& c : target->Components()) comps.emplace_back(c.get());
    for (auto& pc : comps) {
        Component* c = pc.get();
        if (!c || !Usable(*c)) continue;
        if (auto* h = dynamic_cast<I*>(c)) f(*h);
    }
    return target;
}

// Does not climb: the call goes to this object or nowhere. It serves targets that were settled
// earlier, such as the one being dragged.
template <class I, class F>
void ExecuteOn(GameObject* target, F&& f) {
    if (!target) return;
    std::vector<Ptr<Component>> comps;
    for (const auto& c : target->Components()) comps.emplace_back(c.get());
    for (auto& pc : comps) {
        Component* c = pc.get();
        if (!c || !Usable(*c)) continue;
        if (auto* h = dynamic_cast<I*>(c)) f(*h);
    }
}

// The point must lie in the rectangle of each mask from the object upwards, its own included.
bool InsideMasks(const GameObject& g, Vector2 p) {
    for (const GameObject* o = &g; o; o = o->Parent()) {
        if (o->GetComponent<RectMask>()) {
            auto* rt = o->GetComponent<RectTransform>();
            if (rt && !rt->ScreenRect().Contains(p)) return false;
        }
    }
    return true;
}

// Whether a control is interactable plays no part here, so a disabled one still covers what lies
// beneath it.
bool Hits(const GameObject& g, Vector2 p) {
    bool target = false;
    for (Graphic* gr : g.GetComponents<Graphic>())
        if (gr->Enabled() && gr->RaycastTarget) target = true;
    if (!target) return false;
    auto* rt = g.GetComponent<RectTransform>();
    if (!rt || !rt->ScreenRect().Contains(p)) return false;
    return InsideMasks(g, p) && GroupsBlockRaycasts(g);
}

// Depth-first in drawing order; `out` gets hits bottom first.
void Collect(GameObject& g, Vector2 p, std::vector<GameObject*>& out) {
    if (!g.ActiveInHierarchy() || g.IsDestroyQueued()) return;
    // A miss on the parent does not stop the search, so children that stick out of its rectangle
    // can still be hit.
    if (Hits(g, p)) out.push_back(&g);
    for (GameObject* c : g.Children()) Collect(*c, p, out);
}

std::vector<Ptr<GameObject>> ChainOf(GameObject* hit) {
    std::vector<Ptr<GameObject>> chain;
    for (GameObject* g = hit; g; g = g->Parent()) chain.emplace_back(g);
    return chain;
}

bool InChain(const std::vector<Ptr<GameObject>>& chain, GameObject* g) {
    for (const auto& p : chain)
        if (p.get() == g) return true;
    return false;
}

// Only differences between the two chains raise events: going from one button to its sibling sends
// an exit and an enter, while their shared panel hears nothing. Exits go out before enters. A null
// hit gives an empty chain, so everything still hovered gets its exit.
void UpdateHover(PointerState& ps, GameObject* hit) {
    auto next = ChainOf(hit);
    for (auto& old : ps.hovered) {
        GameObject* g = old.get();
        if (g && !InChain(next, g)) ExecuteOn<IPointerExitHandler>(g, [&](auto& h) { h.OnPointerExit(ps.data); });
    }
    for (auto& now : next) {
        GameObject* g = now.get();
        if (g && !InChain(ps.hovered, g)) ExecuteOn<IPointerEnterHandler>(g, [&](auto& h) { h.OnPointerEnter(ps.data); });
    }
    ps.hovered = std::move(next);
}

void PointerDown(PointerState& ps, Vector2 pos) {
    // Layout runs before the raycast, which reads the rectangles that layout sets.
    Canvas::ForceUpdateCanvases();
    ps.down = true;
    ps.data.Position = ps.data.PressPosition = pos;
    ps.data.Delta = {0.f, 0.f};
    ps.data.Dragging = false;
    GameObject* hit = EventSystem::RaycastTop(pos);
    ps.data.Hit = hit;
    UpdateHover(ps, hit);

    // A press outside the focused field ends its edit.
    if (InputField* f = S().focused.get()) {
        if (!hit || !(hit == &f->gameObject() || hit->IsChildOf(f->gameObject()))) f->DeactivateInputField();
    }
    // Press, click and drag targets are looked up separately and can be different objects: a
    // button in a scrolling list may take the press and the click while the list takes the drag.
    ps.downHandler = Execute<IPointerDownHandler>(hit, [&](auto& h) { h.OnPointerDown(ps.data); });
    ps.data.PointerPress = HandlerObject<IPointerClickHandler>(hit);
    ps.eligibleForClick = true;
    ps.data.PointerDrag = HandlerObject<IDragHandler>(hit);
}

void PointerMove(PointerState& ps, Vector2 pos) {
    // Delta needs the old position, so it is taken before Position is overwritten.
    ps.data.Delta = pos - ps.data.Position;
    ps.data.Position = pos;
    if (!ps.down) {
        GameObject* hit = EventSystem::RaycastTop(pos);
        ps.data.Hit = hit;
        UpdateHover(ps, hit);
        return;
    }
    GameObject* drag = ps.data.PointerDrag.get();
    // Hover stays frozen while the pointer is down. Without a drag target the click also stays
    // possible however far the pointer travels, provided it is released over the same handler.
    if (!drag) return;
    // Distance is measured from the press point, so slow movement adds up. With a threshold of 10,
    // a press at (100, 100) becomes a drag at (106, 108), exactly 10 away.
    if (!ps.data.Dragging && glm::length(pos - ps.data.PressPosition) >= S().dragThreshold) {
        ps.data.Dragging = true;
        ps.eligibleForClick = false;
        Vector2 delta = ps.data.Delta;
        // The first drag event carries the whole travel since the press, so the part below the
        // threshold is not lost. The delta of this one move is put back afterwards.
        ps.data.Delta = pos - ps.data.PressPosition;
        ExecuteOn<IBeginDragHandler>(drag, [&](auto& h) { h.OnBeginDrag(ps.data); });
        ExecuteOn<IDragHandler>(drag, [&](auto& h) { h.OnDrag(ps.data); });
        ps.data.Delta = delta;
        return;
    }
    if (ps.data.Dragging && ps.data.Delta != Vector2(0.f))
        ExecuteOn<IDragHandler>(drag, [&](auto& h) { h.OnDrag(ps.data); });
}

void PointerUp(PointerState& ps, Vector2 pos) {
    // This runs while `down` is still true, so a last jump counts as dragging and can still cancel
    // the click.
    if (pos != ps.data.Position) PointerMove(ps, pos);
    ps.down = false;
    ExecuteOn<IPointerUpHandler>(ps.downHandler.get(), [&](auto& h) { h.OnPointerUp(ps.data); });
    GameObject* hit = EventSystem::RaycastTop(pos);
    ps.data.Hit = hit;
    GameObject* clickTarget = HandlerObject<IPointerClickHandler>(hit);
    GameObject* pressed = ps.data.PointerPress.get();
    // Press and release must resolve to the same handler object, though they may hit different
    // children of it.
    if (ps.eligibleForClick && pressed && clickTarget == pressed)
        ExecuteOn<IPointerClickHandler>(pressed, [&](auto& h) { h.OnPointerClick(ps.data); });
    if (ps.data.Dragging)
        ExecuteOn<IEndDragHandler>(ps.data.PointerDrag.get(), [&](auto& h) { h.OnEndDrag(ps.data); });
    // These are cleared last because the handlers above receive ps.data and may read them.
    ps.data.Dragging = false;
    ps.data.PointerPress.reset();
    ps.data.PointerDrag.reset();
    ps.downHandler.reset();
}

// Creates the state on first use. References into a std::map survive insertions, so a caller's
// state stays valid when a handler brings in another pointer id.
PointerState& Pointer(int id) {
    PointerState& ps = S().pointers[id];
    ps.data.PointerId = id;
    return ps;
}

// The raycast uses the stored position, so callers move the pointer first. ScrollDelta goes back
// to zero so that later events do not carry an old wheel step.
void Scroll(PointerState& ps, Vector2 wheel) {
    GameObject* hit = EventSystem::RaycastTop(ps.data.Position);
    ps.data.ScrollDelta = wheel;
    Execute<IScrollHandler>(hit, [&](auto& h) { h.OnScroll(ps.data); });
    ps.data.ScrollDelta = {0.f, 0.f};
}

}  // namespace

const char* ToString(ClickResult r) {
    switch (r) {
        case ClickResult::Clicked: return "Clicked";
        case ClickResult::NotFound: return "NotFound";
        case ClickResult::Blocked: return "Blocked";
        case ClickResult::NotInteractable: return "NotInteractable";
        case ClickResult::NoHandler: return "NoHandler";
    }
    return "?";
}

void EventSystem::EnsureInstalled() {
    // Canvas::Awake calls this for each canvas; a second hook would process the same input twice
    // in a frame.
    if (S().installed) return;
    S().installed = true;
    Runtime::Get().AddHook(FramePhase::FrameStart, [] { Process(); }, 50);
}

// The installed flag stays set, since the hook is still in place, and the drag threshold is kept.
// Dropped pointers get no exit or release events.
void EventSystem::Reset() {
    S().pointers.clear();
    S().focused.reset();
}

void EventSystem::Process() {
    Canvas::ForceUpdateCanvases();
    bool touching = Input::TouchCount() > 0;
    if (touching) {
        for (int i = 0; i < Input::TouchCount(); ++i) {
            Touch t = Input::GetTouch(i);
            PointerState& ps = Pointer(t.FingerId);
            switch (t.Phase) {
                case TouchPhase::Began: PointerDown(ps, t.Position); break;
                case TouchPhase::Moved:
                case TouchPhase::Stationary: PointerMove(ps, t.Position); break;
                case TouchPhase::Ended:
                case TouchPhase::Canceled:
                    PointerUp(ps, t.Position);
                    // A lifted finger is nowhere, so its hover ends, whereas the mouse goes on
                    // hovering after a release.
                    UpdateHover(ps, nullptr);
                    break;
            }
        }
    } else {
        PointerState& ps = Pointer(kMouse);
        Vector2 pos = Input::MousePosition();
        if (Input::GetMouseButtonDown(0) && !ps.down) {
            if (pos != ps.data.Position) PointerMove(ps, pos);
            PointerDown(ps, pos);
        } else {
            PointerMove(ps, pos);
        }
        // Tested apart from the press, so a press and release reported in the same frame still
        // make a full click.
        if (Input::GetMouseButtonUp(0) && ps.down) PointerUp(ps, pos);
        Vector2 wheel = Input::MouseScrollDelta();
        if (wheel != Vector2(0.f)) Scroll(ps, wheel);
    }
    // Keys are read after the pointers, so a press that moves the focus decides which field gets
    // this frame's typing.
    if (InputField* f = S().focused.get()) f->ProcessKeyboard();
}

// Roots and the hits within each come bottom first, so both are walked backwards to put the
// topmost object at the front.
std::vector<GameObject*> EventSystem::RaycastAll(Vector2 screen) {
    std::vector<GameObject*> out;
    auto roots = Canvas::ActiveRoots();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        Canvas* c = *it;
        if (!c->ReceivesPointer()) continue;
        std::vector<GameObject*> hits;
        Collect(c->gameObject(), screen, hits);
        out.insert(out.end(), hits.rbegin(), hits.rend());
    }
    return out;
}

GameObject* EventSystem::RaycastTop(Vector2 screen) {
    auto all = RaycastAll(screen);
    return all.empty() ? nullptr : all.front();
}

bool EventSystem::IsPointOverUi(Vector2 screen) { return RaycastTop(screen) != nullptr; }

bool EventSystem::IsPointerOverUi() {
    // The mouse position is ignored while there are touches; then one finger over the interface is
    // enough.
    if (IsPointOverUi(Input::MousePosition()) && Input::TouchCount() == 0) return true;
    for (int i = 0; i < Input::TouchCount(); ++i)
        if (IsPointOverUi(Input::GetTouch(i).Position)) return true;
    return false;
}

bool EventSystem::IsPointerOverUi(int pointerId) {
    if (pointerId == kMouse) return IsPointOverUi(Input::MousePosition());
    for (int i = 0; i < Input::TouchCount(); ++i) {
        Touch t = Input::GetTouch(i);
        if (t.FingerId == pointerId) return IsPointOverUi(t.Position);
    }
    return false;
}

// The result is settled before any event is sent, because handlers may disable or destroy the
// target. The events go out whatever the result, and a point over nothing reports Blocked.
ClickResult EventSystem::ClickAt(Vector2 screen) {
    Canvas::ForceUpdateCanvases();
    GameObject* hit = RaycastTop(screen);
    GameObject* handler = HandlerObject<IPointerClickHandler>(hit);
    ClickResult result = ClickResult::Clicked;
    if (!hit) result = ClickResult::Blocked;
    else if (!handler) result = ClickResult::NoHandler;
    else if (auto* sel = handler->GetComponent<Selectable>(); sel && !sel->IsInteractable())
        result = ClickResult::NotInteractable;
    PointerState& ps = Pointer(kSyntheticPointer);
    PointerMove(ps, screen);
    PointerDown(ps, screen);
    PointerUp(ps, screen);
    UpdateHover(ps, nullptr);  // a code-driven pointer leaves no control highlighted
    return result;
}

ClickResult EventSystem::Click(GameObject& target) {
    if (!target.ActiveInHierarchy() || target.IsDestroyQueued()) return ClickResult::NotFound;
    auto* rt = target.GetComponent<RectTransform>();
    if (!rt) return ClickResult::Blocked;
    Canvas::ForceUpdateCanvases();
    // The raycast at the centre finds out whether something else covers the target there.
    Vector2 at = rt->ScreenRect().Center();
    GameObject* hit = RaycastTop(at);
    // The tap reaches the target, something inside it, or the object it lies on (a bare label).
    if (!hit || !(hit == &target || hit->IsChildOf(target) || target.IsChildOf(*hit))) return ClickResult::Blocked;
    // ClickAt raycasts again and picks the handler itself, so clicking a bare label can press the
    // button that holds it.
    return ClickAt(at);
}

ClickResult EventSystem::ClickByPath(std::string_view path) {
    GameObject* g = FindByPath(path);
    return g ? Click(*g) : ClickResult::NotFound;
}

void EventSystem::DragAt(Vector2 from, Vector2 to, int steps) {
    PointerState& ps = Pointer(kSyntheticPointer);
    PointerMove(ps, from);
    PointerDown(ps, from);
    // At least one step avoids a division by zero. Four steps from x = 0 to 100 visit 25, 50, 75
    // and 100.
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) PointerMove(ps, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    PointerUp(ps, to);
    UpdateHover(ps, nullptr);
}

void EventSystem::ScrollAt(Vector2 screen, Vector2 wheel) {
    PointerState& ps = Pointer(kSyntheticPointer);
    PointerMove(ps, screen);
    Scroll(ps, wheel);
    UpdateHover(ps, nullptr);
}

InputField* EventSystem::FocusedField() { return S().focused.get(); }

void EventSystem::SetFocusedField(InputField* field) {
    InputField* old = S().focused.get();
    if (old == field) return;
    // The new field is stored before the old one is deactivated. Should that call lead to
    // ReleaseFocus for the old field, the comparison there fails and the new focus survives.
    S().focused = field;
    if (old) old->DeactivateInputField();
}

void EventSystem::ReleaseFocus(InputField* field) {
    if (S().focused.get() == field) S().focused.reset();
}

float EventSystem::DragThreshold() { return S().dragThreshold; }
void EventSystem::SetDragThreshold(float pixels) { S().dragThreshold = pixels; }

// The first segment names an object without a parent, and FindChild gets the rest: "Dropdown
// List/Content/Item 2" asks the root "Dropdown List" for "Content/Item 2". A root that lacks the
// child does not end the search, as another may share its name.
GameObject* FindByPath(std::string_view path) {
    std::size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    // Active roots first: a screen being replaced may leave a hidden copy of the same name.
    for (int pass = 0; pass < 2; ++pass) {
        for (GameObject* g : Runtime::Get().AllObjects()) {
            if (g->Parent() || g->Name() != first || g->IsDestroyQueued()) continue;
            if (g->ActiveSelf() != (pass == 0)) continue;
            if (slash == std::string_view::npos) return g;
            if (GameObject* found = g->FindChild(path.substr(slash + 1))) return found;
        }
    }
    return nullptr;
}

}  // namespace engine::ui
