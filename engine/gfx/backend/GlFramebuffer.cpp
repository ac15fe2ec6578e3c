/*
 * Owns the OpenGL objects of one off-screen target. Ensure keeps them while size, sample count and
 * depth choice are unchanged, and otherwise frees and rebuilds them, losing the old contents.
 */
#include "engine/gfx/backend/GlFramebuffer.h"

#include "engine/core/Log.h"
#include "engine/gfx/backend/Gl.h"

namespace engine::gfx {

// An unchanged request returns without binding anything, so callers must not count on this target
// being bound afterwards.
bool GlFramebuffer::Ensure(int width, int height, int samples, bool depth) {
    // Counts of 1 or less become 0, so asking for 1 and then 0 does not cause a rebuild.
    samples = samples > 1 ? samples : 0;
    if (fbo_ && width == width_ && height == height_ && samples == samples_ && depth == hasDepth_) return true;
    Free();
    width_ = width;
    height_ = height;
    samples_ = samples;
    hasDepth_ = depth;
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // In this branch texture_ stays 0, so Texture() has nothing to offer and the colour must be
    // blitted out.
    if (samples_) {
        glGenRenderbuffers(1, &colorBuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    } else {
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        SmoothClampedTexture();
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    }
    if (depth) {
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        // Depth must have the same sample count as colour, or the framebuffer is incomplete.
        if (samples_) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, width, height);
        else glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!ok) Log::Error("Renderer: an off-screen target could not be made");
    return ok;
}

void GlFramebuffer::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
}

void GlFramebuffer::Free() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
    if (colorBuffer_) glDeleteRenderbuffers(1, &colorBuffer_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    // Zeroed names make a second Free harmless and let Ensure see that nothing exists.
    fbo_ = texture_ = colorBuffer_ = depth_ = 0;
}

}  // namespace engine::gfx
