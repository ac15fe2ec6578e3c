#pragma once
// Base of the controls the player presses: a switch that makes it usable or not, the colours it
// tints its graphic with by state, and its state under the pointer. A control is usable when it
// is interactable, active and enabled, and every canvas group above it allows interaction.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Color.h"
#include "engine/ui/PointerEvents.h"

namespace engine::ui {

class Graphic;

struct ColorBlock {
    Color Normal = Color::White();
    Color Highlighted{0.96f, 0.96f, 0.96f, 1.f};
    Color Pressed{0.78f, 0.78f, 0.78f, 1.f};
    Color Disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
public:
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    bool IsInteractable() const;

    ColorBlock Colors;
    // The graphic tinted by state; usually the control's own background image.
    Ptr<Graphic> TargetGraphic;

    bool IsPressed() const { return pressed_; }
    bool IsHovered() const { return hovered_; }
    Color CurrentTint() const;

    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnDisable() override;

private:
    bool interactable_ = true;
    bool pressed_ = false;
    bool hovered_ = false;
};

}  // namespace engine::ui
