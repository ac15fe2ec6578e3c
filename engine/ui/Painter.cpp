/*
 * Translates shapes given in y-up screen pixels into Dear ImGui draw list calls. Positions pass
 * through P, which flips y, and colours through Col, which applies the current opacity. Most
 * shapes return early when they would be fully transparent. The clip stack here mirrors the draw
 * list's own, so pushes and pops must be paired within a drawing pass.
 */
#include "engine/ui/Painter.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/ui/Fonts.h"

namespace engine::ui {
namespace {

ImDrawList* DL(void* p) { return static_cast<ImDrawList*>(p); }
ImVec2 V(Vector2 p) { return {p.x, p.y}; }

ImFont* FontFor(const FontStyle& f) {
    // Falls back to ImGui's current font when Pick returns null.
    if (auto* font = static_cast<ImFont*>(Fonts::Pick(f.Bold, f.Size))) return font;
    return ImGui::GetFont();
}

// Scales the segment count with radius and sweep: a full circle of radius 100 gets 90 segments, a
// quarter of it 23. Small circles use at least 12 per turn, and short arcs at least 4.
int Segments(float radius, float sweepDegrees) {
    return std::clamp(static_cast<int>(std::ceil(std::abs(sweepDegrees) / 360.f * std::max(12.f, radius * 0.9f))), 4, 256);
}

}  // namespace

Painter::Painter(void* drawList, float screenHeight) : list_(drawList), screenHeight_(screenHeight) {
    // A huge base rectangle keeps clips_ from ever being empty, so Clip() and the intersection in
    // PushClip always have an entry to read.
    clips_.push_back({-1e7f, -1e7f, 2e7f, 2e7f});
}

std::uint32_t Painter::Col(Color c) const {
    c.a *= opacity_;
    return c.ToAbgr8();
}

void Painter::FillRect(const Rect& r, Color c) { FillRoundedRect(r, 0.f, c); }

void Painter::FillRoundedRect(const Rect& r, float radius, Color c) {
    if (c.a * opacity_ <= 0.f || r.width <= 0.f || r.height <= 0.f) return;
    // Caps the radius at half the shorter side: a 100 by 20 bar asked for 50 gets 10, which makes
    // fully round ends.
    radius = std::min(radius, std::min(r.width, r.height) * 0.5f);
    // The library wants the upper-left corner first, which is (x, YMax) before the flip. On a
    // screen 1080 high, a rectangle from y 100 to 150 becomes 930 to 980.
    DL(list_)->AddRectFilled(V(P({r.x, r.YMax()})), V(P({r.XMax(), r.y})), Col(c), radius,
                             radius > 0.f ? ImDrawFlags_RoundCornersAll : ImDrawFlags_RoundCornersNone);
}

void Painter::StrokeRoundedRect(const Rect& r, float radius, float thickness, Color c) {
    if (c.a * opacity_ <= 0.f) return;
    radius = std::min(radius, std::min(r.width, r.height) * 0.5f);
    DL(list_)->AddRect(V(P({r.x, r.YMax()})), V(P({r.XMax(), r.y})), Col(c), radius,
                       radius > 0.f ? ImDrawFlags_RoundCornersAll : ImDrawFlags_RoundCornersNone, thickness);
}

void Painter::FillGradient(const Rect& r, Color bottom, Color top) {
    std::uint32_t t = Col(top), b = Col(bottom);
    // The colours go clockwise from the upper left, hence top twice and then bottom twice.
    DL(list_)->AddRectFilledMultiColor(V(P({r.x, r.YMax()})), V(P({r.XMax(), r.y})), t, t, b, b);
}

void Painter::FillCircle(Vector2 center, float radius, Color c) {
    if (c.a * opacity_ <= 0.f || radius <= 0.f) return;
    DL(list_)->AddCircleFilled(V(P(center)), radius, Col(c), Segments(radius, 360.f));
}

void Painter::StrokeCircle(Vector2 center, float radius, float thickness, Color c) {
    if (c.a * opacity_ <= 0.f || radius <= 0.f) return;
    DL(list_)->AddCircle(V(P(center)), radius, Col(c), Segments(radius, 360.f), thickness);
}

void Painter::FillArc(Vector2 center, float outer, float inner, float startDeg, float sweepDeg, Color c) {
    if (c.a * opacity_ <= 0.f || outer <= 0.f || sweepDeg == 0.f) return;
    ImDrawList* dl = DL(list_);
    // Angles turn the other way in the library's y-down frame.
    float a0 = -glm::radians(startDeg), a1 = -glm::radians(startDeg + sweepDeg);
    int segs = Segments(outer, sweepDeg);
    if (inner > 0.5f) {
        // A ring is a thick stroke along its middle radius: outer 50 and inner 40 give a stroke 10
        // wide at radius 45.
        float mid = (outer + inner) * 0.5f;
        // A full turn uses a closed circle, since an arc path stroked without the closed flag
        // would have two loose ends meeting at the start angle.
        if (std::abs(sweepDeg) >= 360.f) {
            dl->AddCircle(V(P(center)), mid, Col(c), segs, outer - inner);
            return;
        }
        dl->PathArcTo(V(P(center)), mid, a0, a1, segs);
        dl->PathStroke(Col(c), ImDrawFlags_None, outer - inner);
        return;
    }
    // A pie is filled in pieces of at most a half turn, each convex.
    int pieces = static_cast<int>(std::ceil(std::abs(sweepDeg) / 180.f));
    // Neighbouring pieces share their boundary angle: a sweep of 270 degrees becomes two pieces of
    // 135.
    for (int i = 0; i < pieces; ++i) {
        float b0 = a0 + (a1 - a0) * static_cast<float>(i) / pieces;
        float b1 = a0 + (a1 - a0) * static_cast<float>(i + 1) / pieces;
        dl->PathLineTo(V(P(center)));
        dl->PathArcTo(V(P(center)), outer, b0, b1, std::max(2, segs / pieces));
        dl->PathFillConvex(Col(c));
    }
}

void Painter::FillPolygon(const std::vector<Vector2>& points, Color c, bool smoothEdges) {
    if (points.size() < 3 || c.a * opacity_ <= 0.f) return;
    std::vector<ImVec2> pts;
    pts.reserve(points.size());
    for (auto p : points) pts.push_back(V(P(p)));
    ImDrawList* dl = DL(list_);
    ImDrawListFlags flags = dl->Flags;
    // The flags belong to the whole draw list, so they are put back after this polygon; otherwise
    // later shapes would lose their smooth edges too.
    if (!smoothEdges) dl->Flags &= ~ImDrawListFlags_AntiAliasedFill;
    dl->AddConvexPolyFilled(pts.data(), static_cast<int>(pts.size()), Col(c));
    dl->Flags = flags;
}

void Painter::Line(Vector2 a, Vector2 b, float thickness, Color c) {
    if (c.a * opacity_ <= 0.f) return;
    DL(list_)->AddLine(V(P(a)), V(P(b)), Col(c), thickness);
}

void Painter::Texture(void* texture, const Rect& r, Vector2 uvMin, Vector2 uvMax, Color c) {
    if (!texture || c.a * opacity_ <= 0.f) return;
    DL(list_)->AddImage(static_cast<ImTextureID>(texture), V(P({r.x, r.YMax()})), V(P({r.XMax(), r.y})), V(uvMin), V(uvMax),
                        Col(c));
}

void Painter::Text(Vector2 topLeft, const FontStyle& font, Color c, std::string_view text) {
    if (text.empty() || c.a * opacity_ <= 0.f) return;
    // Passing the end pointer lets the view be drawn without a terminating zero.
    DL(list_)->AddText(FontFor(font), font.Size, V(P(topLeft)), Col(c), text.data(), text.data() + text.size());
}

Vector2 Painter::MeasureText(const FontStyle& font, std::string_view text) const {
    // Empty text keeps the height of one line, the same value LineHeight returns.
    if (text.empty()) return {0.f, font.Size};
    ImVec2 s = FontFor(font)->CalcTextSizeA(font.Size, FLT_MAX, 0.f, text.data(), text.data() + text.size());
    return {s.x, s.y};
}

float Painter::LineHeight(const FontStyle& font) const { return font.Size; }

void Painter::PushClip(const Rect& r) {
    // Intersecting with the current clip means a nested clip can only narrow the area, never widen
    // it.
    Rect c = clips_.back().Intersect(r);
    clips_.push_back(c);
    DL(list_)->PushClipRect(V(P({c.x, c.YMax()})), V(P({c.XMax(), c.y})), true);
}

void Painter::PopClip() {
    // The base entry has no matching clip in the draw list, so it stays and a surplus pop does
    // nothing.
    if (clips_.size() <= 1) return;
    clips_.pop_back();
    DL(list_)->PopClipRect();
}

}  // namespace engine::ui
