#include "engine/ui/Fonts.h"

#include <imgui.h>

#include <array>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine::ui {
namespace {

constexpr std::array<float, 4> kSizes = {18.f, 28.f, 42.f, 64.f};

struct FontState {
    bool loaded = false;
    std::string regularPath;
    std::array<ImFont*, kSizes.size()> regular{};
    std::array<ImFont*, kSizes.size()> bold{};
};

FontState& F() {
    static FontState f;
    return f;
}

std::string FirstExisting(std::initializer_list<const char*> paths) {
    std::error_code ec;
    for (const char* p : paths)
        if (std::filesystem::exists(p, ec)) return p;
    return {};
}

}  // namespace

bool Fonts::Load() {
    FontState& f = F();
    if (f.loaded) return true;
    std::string regular = FirstExisting({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                         "/usr/share/fonts/dejavu/DejaVuSans.ttf"});
    std::string bold = FirstExisting({"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                      "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf"});
    if (regular.empty()) {
        Log::Warning("Interface font not found; using the built-in face");
        return false;
    }
    if (bold.empty()) bold = regular;
    // Latin with its accents, general punctuation and the euro sign.
    static const ImWchar kRanges[] = {0x0020, 0x017F, 0x2010, 0x2027, 0x20AC, 0x20AC, 0};
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    for (std::size_t i = 0; i < kSizes.size(); ++i) {
        ImFontConfig cfg;
        cfg.OversampleH = kSizes[i] >= 40.f ? 1 : 2;
        cfg.OversampleV = 1;
        f.regular[i] = atlas->AddFontFromFileTTF(regular.c_str(), kSizes[i], &cfg, kRanges);
        f.bold[i] = atlas->AddFontFromFileTTF(bold.c_str(), kSizes[i], &cfg, kRanges);
    }
    f.loaded = f.regular[0] != nullptr;
    f.regularPath = regular;
    return f.loaded;
}

bool Fonts::Loaded() { return F().loaded; }

void Fonts::Unload() { F() = FontState{}; }

void* Fonts::Pick(bool bold, float pixels) {
    FontState& f = F();
    if (!f.loaded) return nullptr;
    const auto& set = bold ? f.bold : f.regular;
    for (std::size_t i = 0; i < kSizes.size(); ++i)
        if (kSizes[i] >= pixels * 0.95f && set[i]) return set[i];
    return set.back();
}

const std::string& Fonts::RegularPath() { return F().regularPath; }

}  // namespace engine::ui
