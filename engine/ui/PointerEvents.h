#pragma once
// What the event system tells interface components about the pointer. A component takes an
// event by deriving from its handler interface; the event goes to the first object, from the
// one under the pointer up through its parents, that has a component taking it.

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/UiEvent.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

struct PointerEventData {
    int PointerId = -1;  // -1 the mouse, 0.. the touches, kSyntheticPointer for code-driven input
    Vector2 Position{0.f, 0.f};
    Vector2 Delta{0.f, 0.f};
    Vector2 PressPosition{0.f, 0.f};
    Vector2 ScrollDelta{0.f, 0.f};
    bool Dragging = false;
    Ptr<GameObject> PointerPress;  // the object that took the press
    Ptr<GameObject> PointerDrag;   // the object being dragged
    Ptr<GameObject> Hit;           // the topmost object under the pointer
};

inline constexpr int kSyntheticPointer = -100;

struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};

// Pointer events bound to listeners in code, for objects whose reaction is not a control of its
// own (a cancel button that changes its look while pressed, a drag area).
class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
public:
    UiEvent<PointerEventData&> PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick, BeginDrag, Drag,
        EndDrag;

    void OnPointerEnter(PointerEventData& e) override { PointerEnter.Invoke(e); }
    void OnPointerExit(PointerEventData& e) override { PointerExit.Invoke(e); }
    void OnPointerDown(PointerEventData& e) override { PointerDown.Invoke(e); }
    void OnPointerUp(PointerEventData& e) override { PointerUp.Invoke(e); }
    void OnPointerClick(PointerEventData& e) override { PointerClick.Invoke(e); }
    void OnBeginDrag(PointerEventData& e) override { BeginDrag.Invoke(e); }
    void OnDrag(PointerEventData& e) override { Drag.Invoke(e); }
    void OnEndDrag(PointerEventData& e) override { EndDrag.Invoke(e); }
};

}  // namespace engine::ui
