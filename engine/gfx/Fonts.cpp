/*
 * Bakes two faces at four sizes into the interface's font atlas and picks among them by pixel
 * size. Get runs Ensure first, so the atlas is built on first use. The outcome is kept in one
 * shared state, so a failed load is not tried again until Reset clears it.
 */
#include "engine/gfx/Fonts.h"

#include <imgui.h>

#include <array>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"

namespace engine::gfx {
namespace {

constexpr std::array<float, 4> kSizes{18.f, 28.f, 42.f, 64.f};
// Latin with its accents, general punctuation and the euro sign.
constexpr ImWchar kRanges[] = {0x0020, 0x017F, 0x2010, 0x2027, 0x20AC, 0x20AC, 0};
constexpr const char* kFolder = "/usr/share/fonts/truetype/dejavu/";

struct State {
    bool tried = false;
    bool loaded = false;
    std::array<ImFont*, kSizes.size()> regular{};
    std::array<ImFont*, kSizes.size()> bold{};
};

State& St() {
    static State s;
    return s;
}

bool LoadFace(const std::string& file, std::array<ImFont*, kSizes.size()>& out) {
    if (!std::filesystem::exists(file)) return false;
    ImGuiIO& io = ImGui::GetIO();
    for (std::size_t i = 0; i < kSizes.size(); ++i) {
        ImFontConfig config;
        // Large glyphs do without horizontal oversampling, which saves atlas space where it would
        // show least.
        config.OversampleH = kSizes[i] >= 40.f ? 1 : 2;
        config.OversampleV = 1;
        // The atlas keeps the pointer to the ranges until it is built, so they must not be a local
        // array.
        out[i] = io.Fonts->AddFontFromFileTTF(file.c_str(), kSizes[i], &config, kRanges);
        if (!out[i]) return false;
    }
    return true;
}

}  // namespace

bool Fonts::Ensure() {
    auto& s = St();
    if (s.tried) return s.loaded;
    s.tried = true;
    if (!ImGui::GetCurrentContext()) ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the debug panel's layout is not kept between runs
    s.loaded = LoadFace(std::string(kFolder) + "DejaVuSans.ttf", s.regular) &&
               LoadFace(std::string(kFolder) + "DejaVuSans-Bold.ttf", s.bold);
    if (!s.loaded) {
        Log::Warning(std::string("Fonts: DejaVu Sans not found in ") + kFolder + ", using the built-in face");
        // The regular face may have loaded before the bold one failed. Clearing drops those fonts,
        // and both tables are then refilled so that no stale pointer stays.
        io.Fonts->Clear();
        ImFont* fallback = io.Fonts->AddFontDefault();
        s.regular.fill(fallback);
        s.bold.fill(fallback);
    }
    io.FontDefault = s.regular[0];
    io.Fonts->Build();
    return s.loaded;
}

bool Fonts::Loaded() { return St().tried && St().loaded; }

void Fonts::Reset() { St() = State{}; }

ImFont* Fonts::Get(FontStyle style, float pixels) {
    Ensure();
    const auto& faces = style == FontStyle::Bold ? St().bold : St().regular;
    for (std::size_t i = 0; i < kSizes.size(); ++i)
        if (kSizes[i] >= pixels * 0.9f) return faces[i];
    return faces.back();
}

}  // namespace engine::gfx
