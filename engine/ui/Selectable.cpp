/*
 * Tracks the pointer over a control and derives its tint on request. The handlers only set flags,
 * even on a control that cannot be used; CurrentTint checks usability first, then pressed before
 * hovered.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

bool Selectable::IsInteractable() const {
    return interactable_ && IsActiveAndEnabled() && GroupsAllowInteraction(gameObject());
}

Color Selectable::CurrentTint() const {
    if (!IsInteractable()) return Colors.Disabled;
    if (pressed_) return Colors.Pressed;
    if (hovered_) return Colors.Highlighted;
    return Colors.Normal;
}

void Selectable::OnPointerEnter(PointerEventData&) { hovered_ = true; }
void Selectable::OnPointerExit(PointerEventData&) { hovered_ = false; }
void Selectable::OnPointerDown(PointerEventData&) { pressed_ = true; }
void Selectable::OnPointerUp(PointerEventData&) { pressed_ = false; }
// Without this, a control disabled in mid-press would still count as pressed when enabled again.
void Selectable::OnDisable() { pressed_ = hovered_ = false; }

}  // namespace engine::ui
