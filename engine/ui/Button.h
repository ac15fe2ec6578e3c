#pragma once
// A pressable control: a click (press and release over it) raises onClick when it is usable.

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Button : public Selectable, public IPointerClickHandler {
public:
    UiEvent<> onClick;

    // What a click does; false when the button is not usable.
    bool Press();
    void OnPointerClick(PointerEventData& e) override;
};

}  // namespace engine::ui
