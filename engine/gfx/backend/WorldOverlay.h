#pragma once
// Floating texts and bars of the world, laid over the scene through the interface's background
// draw list: the farthest first, each scaled by its distance from the camera.

namespace engine::gfx {

class Camera;

class WorldOverlay {
public:
    static void Draw(const Camera& camera);
};

}  // namespace engine::gfx
