#pragma once
// Taps on scene objects: when the primary pointer is released over the collider on which it was
// pressed, that collider's object receives the message "OnPointerClick" (a method a component
// registers with RegisterMethod). The rays come from the client's main camera, which the
// presentation layer hands over as a ray source; without one nothing is reported.

#include <functional>
#include <optional>

#include "engine/core/Math.h"
#include "engine/core/Ray.h"

namespace engine {

class PointerClicks {
public:
    using RaySource = std::function<std::optional<Ray>(const Vector2& screenPoint)>;

    static constexpr const char* kMessage = "OnPointerClick";

    // Installs the per-frame check (once) with its ray source; an empty source stops it.
    static void Enable(RaySource source, float maxDistance = 100.f);
    static void Disable();

    // One check of this frame's pointer: the frame hook calls it; tests may too.
    static void Poll();
};

}  // namespace engine
