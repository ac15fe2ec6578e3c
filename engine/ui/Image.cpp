/*
 * Draws a picture or a plain panel, whole or partly filled. DrawUi settles the tinted colour, then
 * the rectangle, then takes one of three ways: the whole image, a radial fan in flat colour, or
 * the whole image under a clip. SetFillAmount supplies the amount that decides.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Painter.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprites.h"

namespace engine::ui {
namespace {

// The rectangle's outline point at angle `deg` (counter-clockwise from +x) seen from its centre.
Vector2 EdgePoint(const Rect& r, float deg) {
    float rad = glm::radians(deg);
    Vector2 d(std::cos(rad), std::sin(rad));
    Vector2 half = r.Size() * 0.5f;
    // Distances along the ray to the vertical and horizontal sides; the nearer is where it leaves
    // the rectangle. For 200 by 100 at 45 degrees they are about 141 and 71, giving a point 50
    // right and 50 up of the centre.
    float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
    float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
    return r.Center() + d * std::min(tx, ty);
}

void RadialFan(Painter& p, const Rect& r, float startDeg, float sweepDeg, Color c) {
    // Pieces of at most a quarter turn are convex; each follows the outline in small steps.
    int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(sweepDeg) / 90.f)));
    Vector2 center = r.Center();
    for (int k = 0; k < pieces; ++k) {
        float a0 = startDeg + sweepDeg * static_cast<float>(k) / static_cast<float>(pieces);
        float a1 = startDeg + sweepDeg * static_cast<float>(k + 1) / static_cast<float>(pieces);
        // Steps span at most 3 degrees: a sweep of 270 gives three pieces of 90 with 30 steps
        // each.
        int steps = std::max(2, static_cast<int>(std::ceil(std::abs(a1 - a0) / 3.f)));
        std::vector<Vector2> poly{center};
        for (int i = 0; i <= steps; ++i)
            poly.push_back(EdgePoint(r, a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps)));
        p.FillPolygon(poly, c, false);
    }
}

}  // namespace

void Image::SetFillAmount(float amount) { fill_ = std::clamp(amount, 0.f, 1.f); }

void Image::DrawUi(Painter& painter, const Rect& screenRect, float alpha) {
    Color c = DrawColor();
    c.a *= alpha;
    if (c.a <= 0.f) return;
    Rect r = screenRect;
    const Sprite* sprite = SpriteName.empty() ? nullptr : Sprites::Find(SpriteName);
    if (PreserveAspect && sprite && sprite->Aspect > 0.f) {
        float w = r.width, h = r.height;
        // Shrinks one side about the centre: with aspect 1, 200 by 100 becomes 100 by 100.
        if (w / std::max(h, 1e-3f) > sprite->Aspect) w = h * sprite->Aspect;
        else h = w / sprite->Aspect;
        r = {r.Center().x - w * 0.5f, r.Center().y - h * 0.5f, w, h};
    }

    float pixelScale = RectOf(gameObject()).Frame().Scale.y;
    auto drawWhole = [&](const Rect& area) {
        if (sprite && sprite->Paint) sprite->Paint(painter, area, c);
        else if (sprite && sprite->Texture) painter.Texture(sprite->Texture, area, sprite->UvMin, sprite->UvMax, c);
        else painter.FillRoundedRect(area, CornerRadius * pixelScale, c);
    };

    if (Type == ImageType::Simple || fill_ >= 1.f) {
        drawWhole(r);
        return;
    }
    if (fill_ <= 0.f) return;
    if (Fill == FillMethod::Radial360) {
        static constexpr float kOriginDeg[4] = {270.f, 0.f, 90.f, 180.f};
        float start = kOriginDeg[std::clamp(FillOrigin, 0, 3)];
        // Angles grow counter-clockwise, so a clockwise sweep is negative: origin 2 at a quarter
        // runs from 90 to 0 degrees.
        RadialFan(painter, r, start, (FillClockwise ? -360.f : 360.f) * fill_, c);
        return;
    }
    Rect part = r;
    if (Fill == FillMethod::Horizontal) {
        part.width = r.width * fill_;
        if (FillOrigin == 1) part.x = r.XMax() - part.width;
    } else {
        part.height = r.height * fill_;
        if (FillOrigin == 1) part.y = r.YMax() - part.height;
    }
    // Clipping uncovers the picture without squeezing it, as a narrower rectangle would.
    painter.PushClip(part);
    drawWhole(r);
    painter.PopClip();
}

}  // namespace engine::ui
