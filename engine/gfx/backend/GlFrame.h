#pragma once
// One frame on the graphics card: every camera draws its view off screen, in rising depth, and
// is laid onto the frame picture through its colour grade; the interface is drawn on top; the
// picture is then shown in the window. The picture stays readable until the next frame, which
// is what screen captures read.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/gfx/backend/GlFramebuffer.h"
#include "engine/gfx/backend/GlProgram.h"
#include "engine/gfx/backend/GlScene.h"

namespace engine::gfx {

class GlFrame {
public:
    bool Init();
    // `drawInterface` runs with the frame picture bound.
    void Render(int width, int height, const std::function<void()>& drawInterface);
    // Shows the frame picture in the window's own framebuffer.
    void Present(int width, int height);
    // Rows from the top, four bytes a pixel; empty before the first frame.
    std::vector<std::uint8_t> ReadPixels(int& width, int& height);

private:
    void Composite(const Camera& camera, GLuint texture);

    GlScene scene_;
    GlProgram grade_;
    GlFramebuffer view_, resolved_, picture_;
    GLuint emptyVao_ = 0;
    bool drawn_ = false;
};

}  // namespace engine::gfx
