#pragma once
// The check of a screen test's picture: the window's size, and the rectangle of the state's
// panel (left, top, width, height in pixels, as the drivers write it beside the picture) lies in
// the window and is drawn there, showing more than a flat fill.

#include <stb_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace screentest {

// Empty when the picture passes; otherwise what is wrong with it.
inline std::string PanelDrawn(const std::filesystem::path& png, const std::filesystem::path& rect) {
    int width = 0, height = 0, channels = 0;
    unsigned char* px = stbi_load(png.string().c_str(), &width, &height, &channels, 4);
    if (!px) return "no picture " + png.string();
    std::string wrong;
    if (width != 1280 || height != 720) wrong = "the picture is " + std::to_string(width) + "x" + std::to_string(height);
    float x = 0, y = 0, w = 0, h = 0;
    std::ifstream(rect) >> x >> y >> w >> h;
    if (wrong.empty() && (w <= 40.f || h <= 40.f)) wrong = "the panel is too small or has no rectangle";
    if (wrong.empty() && (x < 0.f || y < 0.f || x + w > 1281.f || y + h > 721.f)) wrong = "the panel leaves the window";
    if (wrong.empty()) {
        std::set<int> colours;
        for (int row = static_cast<int>(y); row < std::min<int>(height, static_cast<int>(y + h)); row += 2)
            for (int col = static_cast<int>(x); col < std::min<int>(width, static_cast<int>(x + w)); col += 2) {
                const unsigned char* p = px + (static_cast<std::size_t>(row) * width + col) * 4;
                colours.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
            }
        if (colours.size() < 8u) wrong = "a blank or flat panel";
    }
    stbi_image_free(px);
    return wrong;
}

}  // namespace screentest
