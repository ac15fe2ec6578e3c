#pragma once
// Small helpers for OpenGL calls that the back end makes in several places.

#include <epoxy/gl.h>

#include <cstddef>

namespace engine::gfx {

// Points vertex attribute `index` at `size` floats, `offset` bytes into each vertex of `stride`
// bytes of the bound buffer.
inline void FloatAttribute(GLuint index, GLint size, GLsizei stride, std::size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
}

// Linear filtering and clamped edges for the bound 2D texture.
inline void SmoothClampedTexture() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace engine::gfx
