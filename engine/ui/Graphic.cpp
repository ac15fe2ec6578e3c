#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

Color Graphic::DrawColor() const {
    // The control that tints this graphic sits on its object or on the parent (a toggle's box).
    const GameObject* owners[] = {&gameObject(), gameObject().Parent()};
    for (const GameObject* g : owners) {
        if (!g) continue;
        for (Selectable* s : g->GetComponents<Selectable>())
            if (s->TargetGraphic.get() == this) return color * s->CurrentTint();
    }
    return color;
}

}  // namespace engine::ui
