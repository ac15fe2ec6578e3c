#pragma once
// A canvas is the root of one screen of interface objects. A screen-space canvas covers the
// whole screen and scales its units so that its reference resolution fits the screen (matching
// width, height or a blend). A world-space canvas floats at its object's 3D position (life bars,
// floating numbers) through the projection the renderer installs; it takes no pointer input.

#include <functional>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine::gfx {
class Camera;
}

namespace engine::ui {

enum class RenderMode { ScreenSpace, WorldSpace };

// Screen pixel of a world point (bottom-left origin) and the pixels a metre covers there, seen
// through a world-space canvas's camera (the main camera when it names none); none behind it.
struct WorldProjection {
    Vector2 Screen{0.f, 0.f};
    float PixelsPerMetre = 1.f;
};
using WorldProjector = std::function<std::optional<WorldProjection>(const Vector3& world, gfx::Camera* camera)>;

class Canvas : public Component {
public:
    RenderMode Mode = RenderMode::ScreenSpace;
    Vector2 ReferenceResolution{1920.f, 1080.f};
    // 0 matches the width, 1 the height; between the two blends them logarithmically.
    float MatchWidthOrHeight = 0.5f;
    // Higher orders draw on top and take the pointer first.
    int SortingOrder = 0;
    // World-space canvases: metres one canvas unit covers.
    float WorldUnitsPerCanvasUnit = 0.01f;
    // World-space canvases: the camera they are seen through; the main camera when none.
    Ptr<gfx::Camera> WorldCamera;

    // Screen pixels per canvas unit.
    float ScaleFactor() const;
    bool IsRoot() const;
    bool ReceivesPointer() const { return Mode == RenderMode::ScreenSpace; }
    // Creation order among canvases; breaks ties of SortingOrder.
    std::uint64_t Serial() const { return serial_; }

    // Every active root canvas, in drawing order (bottom first).
    static std::vector<Canvas*> ActiveRoots();
    // Lays out every layout group of every canvas now.
    static void ForceUpdateCanvases();

    static void SetWorldProjector(WorldProjector projector);
    static const WorldProjector& GetWorldProjector();

    Canvas();
    void Awake() override;

private:
    std::uint64_t serial_ = 0;
};

}  // namespace engine::ui
