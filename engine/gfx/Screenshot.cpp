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

bool WritePng(const std::string& path, const Image& image) {
    const std::size_t expected = static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height) * 4;
    if (image.Width <= 0 || image.Height <= 0 || image.Rgba.size() != expected) {
        Log::Error("Screenshot: no picture to write to " + path);
        return false;
    }
    const std::string temporary = path + ".part";
    if (!stbi_write_png(temporary.c_str(), image.Width, image.Height, 4, image.Rgba.data(), image.Width * 4)) {
        Log::Error("Screenshot: cannot write " + path);
        std::remove(temporary.c_str());
        return false;
    }
    std::error_code ec;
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
