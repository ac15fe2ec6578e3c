/*
 * Turns the last drawn frame, or an image handed in, into a PNG file. RunFramesAndCapture steps
 * the runtime and calls CaptureScreenshot, which fetches the pixels through the back end and
 * passes them to WritePng.
 */
#include "engine/gfx/Screenshot.h"

#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/gfx/backend/Backend.h"

namespace engine::gfx {

bool WritePng(const std::string& path, const Image& image, PngPixels pixels) {
    // Four bytes a pixel, so a 2 by 2 picture needs exactly 16; any other buffer size is refused
    // before the encoder reads from it.
    const std::size_t expected = static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height) * 4;
    if (image.Width <= 0 || image.Height <= 0 || image.Rgba.size() != expected) {
        Log::Error("Screenshot: no picture to write to " + path);
        return false;
    }
    const std::string temporary = path + ".part";
    const std::uint8_t* data = image.Rgba.data();
    int channels = 4;
    std::vector<std::uint8_t> rgb;
    if (pixels == PngPixels::Rgb) {
        rgb.reserve(expected / 4 * 3);
        // Copies three bytes of each four, dropping alpha: 16 bytes of RGBA become 12.
        for (std::size_t i = 0; i < expected; i += 4) rgb.insert(rgb.end(), data + i, data + i + 3);
        data = rgb.data();
        channels = 3;
    }
    // The last argument is the length of a row in bytes; rows are tightly packed.
    if (!stbi_write_png(temporary.c_str(), image.Width, image.Height, channels, data, image.Width * channels)) {
        Log::Error("Screenshot: cannot write " + path);
        std::remove(temporary.c_str());
        return false;
    }
    std::error_code ec;
    // The temporary file sits beside the target, so the rename stays within one folder and swaps
    // in a finished file.
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        Log::Error("Screenshot: cannot write " + path + ": " + ec.message());
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

Image ReadLastFrame() {
    Image image;
    image.Rgba = backend::ReadFramePixels(image.Width, image.Height);
    return image;
}

bool CaptureScreenshot(const std::string& path) {
    Image image = ReadLastFrame();
    if (image.Rgba.empty()) {
        Log::Error("Screenshot: nothing has been drawn, so " + path + " is not written");
        return false;
    }
    return WritePng(path, image);
}

bool RunFramesAndCapture(int frames, const std::string& path) {
    for (int i = 0; i < frames && !Application::IsQuitRequested(); ++i) Runtime::Get().Frame(1.f / 60.f);
    return CaptureScreenshot(path);
}

}  // namespace engine::gfx
