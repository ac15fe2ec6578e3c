#pragma once
// Pictures that arrive as bytes (a downloaded news picture): their stated size read from the
// header before anything is decoded, the decoding itself, and a texture the interface can draw.

#include <memory>
#include <string>
#include <string_view>

#include "engine/gfx/Screenshot.h"

namespace engine::gfx {

// The width and height a PNG, JPEG, GIF or BMP header states; false when the bytes are no picture.
bool StatedPictureSize(std::string_view bytes, int& width, int& height);
// The picture, four bytes a pixel; empty when the bytes do not decode or state more than
// `maxSide` pixels on a side (checked before decoding).
Image DecodePicture(std::string_view bytes, int maxSide);

// A picture held by the renderer while the object lives. Without graphics (a headless run)
// nothing is uploaded and Handle() is null; the size is kept either way.
class PictureTexture {
public:
    explicit PictureTexture(const Image& image);
    ~PictureTexture();
    PictureTexture(const PictureTexture&) = delete;
    PictureTexture& operator=(const PictureTexture&) = delete;

    void* Handle() const;
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    unsigned texture_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace engine::gfx
