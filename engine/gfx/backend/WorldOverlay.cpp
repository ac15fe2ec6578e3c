/*
 * Projects the registered world bars and texts to interface pixels and paints them on ImGui's
 * background draw list. Draw has Place turn each component into a Placed record or reject it,
 * sorts the records by depth, then hands each one to DrawBar or DrawText. Sizes in metres become
 * pixels through the scale that Place measures, while the lower limits on size follow the screen
 * height. Draw has to run inside an ImGui frame.
 */
#include "engine/gfx/backend/WorldOverlay.h"

#include <imgui.h>

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Fonts.h"
#include "engine/gfx/WorldBar.h"
#include "engine/gfx/WorldText.h"

namespace engine::gfx {
namespace {

// Draw sets exactly one of text and bar, and that choice picks the drawing function. Both pointers
// are borrowed from the registries for the length of one Draw call.
struct Placed {
    float depth;
    ImVec2 at;               // interface pixels, y down
    float pixelsPerMetre;
    const WorldText* text;
    const WorldBar* bar;
};

bool Place(const Camera& camera, const Component& c, Placed& out) {
    const Vector3 world = c.transform().Position();
    Vector3 s = camera.WorldToScreenPoint(world);
    // A point at or behind the near plane has no usable screen position; out stays untouched and
    // the caller skips the item.
    if (s.z <= camera.NearClip) return false;
    // One unit along the camera's own up axis stays at the same depth, so the screen distance
    // between both points is the size of a metre there.
    Vector3 above = camera.WorldToScreenPoint(world + camera.transform().Up());
    float screenHeight = camera.ScreenSize().y;
    out.depth = s.z;
    // Flips y: on a screen 720 high, 700 becomes 20.
    out.at = ImVec2(s.x, screenHeight - s.y);
    out.pixelsPerMetre = glm::length(Vector2(above) - Vector2(s));
    return true;
}

ImU32 U32(const Color& c) { return c.ToAbgr8(); }

void DrawBar(ImDrawList& dl, const Placed& p, float scale) {
    const WorldBar& bar = *p.bar;
    // On a screen 1440 high scale is 2, so a distant bar stops shrinking at 24 by 8 pixels.
    float w = std::max(bar.Width * p.pixelsPerMetre, 12.f * scale);
    float h = std::max(bar.Height * p.pixelsPerMetre, 4.f * scale);
    float border = std::max(1.f, 1.5f * scale);
    ImVec2 min(p.at.x - w * 0.5f, p.at.y - h * 0.5f), max(p.at.x + w * 0.5f, p.at.y + h * 0.5f);
    float round = h * 0.35f;
    dl.AddRectFilled(ImVec2(min.x - border, min.y - border), ImVec2(max.x + border, max.y + border), U32(bar.BorderColor),
                     round + border);
    dl.AddRectFilled(min, max, U32(bar.BackColor), round);
    float fill = std::clamp(bar.Fill, 0.f, 1.f);
    if (fill > 0.f) {
        ImVec2 end(min.x + w * fill, max.y);
        dl.AddRectFilled(min, end, U32(bar.FillColor), round);
        // A lighter upper half gives the bar a rounded, glassy look.
        dl.AddRectFilled(ImVec2(min.x + 1.f, min.y + 1.f), ImVec2(std::max(min.x + 1.f, end.x - 1.f), min.y + h * 0.45f),
                         U32(Shade(bar.FillColor, 0.35f).WithAlpha(0.55f * bar.FillColor.a)), round);
    }
    if (bar.Segments > 1) {
        for (int i = 1; i < bar.Segments; ++i) {
            // Four segments give three lines, at 1/4, 1/2 and 3/4 of the width.
            float x = min.x + w * static_cast<float>(i) / static_cast<float>(bar.Segments);
            dl.AddLine(ImVec2(x, min.y), ImVec2(x, max.y), U32(bar.BorderColor.WithAlpha(0.6f)), std::max(1.f, scale));
        }
    }
}

void DrawText(ImDrawList& dl, const Placed& p, float scale) {
    const WorldText& t = *p.text;
    if (t.Text.empty() || t.TextColor.a <= 0.f) return;
    // std::clamp requires MinPixels not to exceed MaxPixels.
    float size = std::clamp(t.Size * p.pixelsPerMetre, t.MinPixels * scale, t.MaxPixels * scale);
    ImFont* font = Fonts::Get(t.Bold ? FontStyle::Bold : FontStyle::Regular, size);
    const char* begin = t.Text.c_str();
    const char* end = begin + t.Text.size();
    ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0.f, begin, end);
    ImVec2 origin(p.at.x - extent.x * 0.5f, p.at.y - extent.y * 0.5f);
    float o = std::max(1.f, size / 16.f);
    // Multiplying the alphas makes the outline fade together with the text.
    ImU32 outline = U32(t.OutlineColor.WithAlpha(t.OutlineColor.a * t.TextColor.a));
    // Eight shifted copies form the outline; the text itself must come last to lie on top.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx || dy)
                dl.AddText(font, size, ImVec2(origin.x + static_cast<float>(dx) * o, origin.y + static_cast<float>(dy) * o),
                           outline, begin, end);
    dl.AddText(font, size, origin, U32(t.TextColor), begin, end);
}

}  // namespace

void WorldOverlay::Draw(const Camera& camera) {
    std::vector<Placed> items;
    for (const WorldBar* b : Registry<WorldBar>::Items()) {
        Placed p{};
        if (Place(camera, *b, p)) items.push_back({p.depth, p.at, p.pixelsPerMetre, nullptr, b});
    }
    for (const WorldText* t : Registry<WorldText>::Items()) {
        Placed p{};
        if (Place(camera, *t, p)) items.push_back({p.depth, p.at, p.pixelsPerMetre, t, nullptr});
    }
    // At equal depth the stable sort keeps bars before texts, so a text is drawn over its bar.
    std::stable_sort(items.begin(), items.end(), [](const Placed& a, const Placed& b) { return a.depth > b.depth; });
    ImDrawList& dl = *ImGui::GetBackgroundDrawList();
    const float scale = camera.ScreenSize().y / 720.f;
    for (const Placed& p : items) {
        if (p.bar) DrawBar(dl, p, scale);
        else DrawText(dl, p, scale);
    }
}

}  // namespace engine::gfx
