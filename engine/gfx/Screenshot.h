#pragma once
// Pictures of the screen as PNG files: what the share button sends and what
// `--screenshot FILE --frames N` writes.

#include <cstdint>
#include <string>
#include <vector>

namespace engine::gfx {

struct Image {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Rgba;  // rows from the top, four bytes a pixel
};

enum class PngPixels { Rgba, Rgb };

// Writes the picture through a temporary file, so a reader never sees half a file, with or
// without its alpha channel. Logs and returns false when the folder cannot be written or the
// picture is empty.
bool WritePng(const std::string& path, const Image& image, PngPixels pixels = PngPixels::Rgba);
// The last frame drawn (with its interface), or an empty picture without a window.
Image ReadLastFrame();
// Writes the last frame drawn. Called in an end-of-frame step it holds that frame itself.
bool CaptureScreenshot(const std::string& path);
// Runs `frames` frames of 1/60 s each (the picture does not depend on the machine's speed),
// then writes the last one. Stops early when the application is asked to quit.
bool RunFramesAndCapture(int frames, const std::string& path);

}  // namespace engine::gfx
