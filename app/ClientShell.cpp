/*
 * Starts and stops what surrounds the scenes: graphics, the interface pass, pointer clicks and
 * audio. Two functions connect the engine's parts through the camera, one turning a world point
 * into a screen position for the canvases, the other turning a pointer position into a ray for
 * clicks. Both return nothing when there is no camera.
 */
#include "app/ClientShell.h"

#include <optional>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/audio/SoundBank.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Graphics.h"
#include "engine/gfx/Renderer.h"
#include "engine/physics/PointerClicks.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiDraw.h"

namespace {

// Where a world point (a life bar above a hero) lands on the screen through the canvas's camera
// or the main one, and how many pixels a metre covers there.
std::optional<engine::ui::WorldProjection> ProjectThroughCamera(const engine::Vector3& world,
                                                                engine::gfx::Camera* seenBy) {
    engine::gfx::Camera* camera = seenBy ? seenBy : engine::gfx::Camera::Main();
    if (!camera) return std::nullopt;
    engine::Vector3 p = camera->WorldToScreenPoint(world);
    // A depth of zero or less is not in front of the camera, so the point gets no place on the
    // screen.
    if (p.z <= 0.f) return std::nullopt;
    // The scale is measured by projecting a second point one metre along the camera's up axis. If
    // the point lands at (400, 300) and the second at (400, 348), a metre covers 48 pixels there.
    engine::Vector3 up = camera->WorldToScreenPoint(world + camera->transform().Up());
    engine::ui::WorldProjection out;
    out.Screen = {p.x, p.y};
    out.PixelsPerMetre = glm::length(engine::Vector2(up.x - p.x, up.y - p.y));
    return out;
}

}  // namespace

bool StartClientShell(const std::string& title) {
    engine::gfx::GraphicsSettings settings;
    settings.Title = title;
    // Graphics start first, so a failure returns before anything else is set up and the caller has
    // no shell to stop.
    if (!engine::gfx::Graphics::Start(settings)) return false;
    engine::gfx::Renderer::AddImGuiPass([] { engine::ui::DrawAllCanvases(); });
    engine::ui::Canvas::SetWorldProjector(ProjectThroughCamera);
    engine::PointerClicks::Enable([](const engine::Vector2& p) -> std::optional<engine::Ray> {
        // The main camera is looked up at each call, so clicks follow a change of camera or scene.
        engine::gfx::Camera* camera = engine::gfx::Camera::Main();
        if (!camera) return std::nullopt;
        return camera->ScreenPointToRay(p);
    });
    engine::audio::Audio::OpenDevice();
    engine::audio::SoundBank::Generate();
    return true;
}

void StopClientShell() {
    // Graphics were started first and are shut down last.
    engine::PointerClicks::Disable();
    engine::audio::Audio::Close();
    engine::gfx::Graphics::Shutdown();
}
