#pragma once
// An off-screen picture to draw into: a colour texture (or multisampled colour storage) with an
// optional depth buffer, remade when the window's size or the sample count changes.

#include <epoxy/gl.h>

namespace engine::gfx {

class GlFramebuffer {
public:
    GlFramebuffer() = default;
    GlFramebuffer(const GlFramebuffer&) = delete;
    GlFramebuffer& operator=(const GlFramebuffer&) = delete;
    ~GlFramebuffer() { Free(); }

    // samples > 1 gives multisampled storage that must be resolved before it is read.
    bool Ensure(int width, int height, int samples, bool depth);
    void Bind() const;
    GLuint Id() const { return fbo_; }
    // The colour texture (single-sampled targets only).
    GLuint Texture() const { return texture_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Samples() const { return samples_; }
    GLuint DepthBuffer() const { return depth_; }

private:
    void Free();

    GLuint fbo_ = 0, texture_ = 0, colorBuffer_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
    bool hasDepth_ = false;
};

}  // namespace engine::gfx
