/*
 * Turns the bytes of a picture into RGBA pixels with stb_image and holds such pixels as an OpenGL
 * texture. The header is read first, so the size limit is applied before the decoder allocates
 * room for the pixels.
 */
#include "engine/gfx/Picture.h"

#include <stb_image.h>

#include <climits>
#include <cstdint>
#include <cstring>

#include "engine/gfx/Graphics.h"
#include "engine/gfx/backend/Gl.h"

namespace engine::gfx {
namespace {

// stb_image takes the length as an int, so longer input could not be passed on whole.
bool Fits(std::string_view bytes) { return !bytes.empty() && bytes.size() <= static_cast<std::size_t>(INT_MAX); }
const stbi_uc* Data(std::string_view bytes) { return reinterpret_cast<const stbi_uc*>(bytes.data()); }

}  // namespace

bool StatedPictureSize(std::string_view bytes, int& width, int& height) {
    width = height = 0;
    int channels = 0;
    if (!Fits(bytes)) return false;
    if (!stbi_info_from_memory(Data(bytes), static_cast<int>(bytes.size()), &width, &height, &channels)) return false;
    return width > 0 && height > 0;
}

Image DecodePicture(std::string_view bytes, int maxSide) {
    Image image;
    int w = 0, h = 0, channels = 0;
    if (!StatedPictureSize(bytes, w, h) || w > maxSide || h > maxSide) return image;
    // The final 4 asks for RGBA whatever the file holds, so the buffer is w * h * 4 bytes and
    // channels is not needed.
    stbi_uc* pixels = stbi_load_from_memory(Data(bytes), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) return image;
    // The decoder has written w and h again, so the limit is tested on the values that size the
    // copy.
    if (w > 0 && h > 0 && w <= maxSide && h <= maxSide) {
        image.Width = w;
        image.Height = h;
        image.Rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    }
    stbi_image_free(pixels);
    return image;
}

PictureTexture::PictureTexture(const Image& image) : width_(image.Width), height_(image.Height) {
    const std::size_t expected = static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height) * 4;
    // glTexImage2D takes a bare pointer and reads width * height * 4 bytes, so the buffer must
    // match exactly: 24 bytes for 2 by 3.
    if (!Graphics::IsStarted() || image.Width <= 0 || image.Height <= 0 || image.Rgba.size() != expected) return;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    SmoothClampedTexture();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.Width, image.Height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.Rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    texture_ = texture;
}

PictureTexture::~PictureTexture() {
    // Deleting is an OpenGL call, so it is left out once graphics has stopped.
    if (texture_ && Graphics::IsStarted()) {
        GLuint texture = texture_;
        glDeleteTextures(1, &texture);
    }
}

void* PictureTexture::Handle() const {
    return texture_ ? reinterpret_cast<void*>(static_cast<std::uintptr_t>(texture_)) : nullptr;
}

}  // namespace engine::gfx
