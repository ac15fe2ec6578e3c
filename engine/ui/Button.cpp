/*
 * A pointer click and a direct call to Press share one interactability check.
 */
#include "engine/ui/Button.h"

namespace engine::ui {

bool Button::Press() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

}  // namespace engine::ui
