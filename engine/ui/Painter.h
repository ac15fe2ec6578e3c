#pragma once
// Drawing of the interface: filled shapes, rings, pictures and text in screen pixels (origin at
// the bottom left), with clipping and an opacity that multiplies every colour. A painter exists
// only while the interface is drawn, inside the frame of the immediate-mode drawing library.

#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Color.h"
#include "engine/ui/Geometry.h"

namespace engine::ui {

struct FontStyle {
    float Size = 24.f;  // pixels
    bool Bold = false;
};

class Painter {
public:
    // `drawList` is the library's draw list; `screenHeight` flips y to its top-left frame.
    Painter(void* drawList, float screenHeight);

    void SetOpacity(float opacity) { opacity_ = opacity; }
    float Opacity() const { return opacity_; }

    void FillRect(const Rect& r, Color c);
    void FillRoundedRect(const Rect& r, float radius, Color c);
    void StrokeRoundedRect(const Rect& r, float radius, float thickness, Color c);
    void FillGradient(const Rect& r, Color bottom, Color top);
    void FillCircle(Vector2 center, float radius, Color c);
    void StrokeCircle(Vector2 center, float radius, float thickness, Color c);
    // Part of a ring between two radii; angles in degrees, counter-clockwise from +x.
    void FillArc(Vector2 center, float outerRadius, float innerRadius, float startDegrees, float sweepDegrees,
                 Color c);
    // A convex polygon. Pieces of one shape drawn side by side go without smoothed edges, which
    // would show as seams between them.
    void FillPolygon(const std::vector<Vector2>& points, Color c, bool smoothEdges = true);
    void Line(Vector2 a, Vector2 b, float thickness, Color c);
    void Texture(void* texture, const Rect& r, Vector2 uvMin, Vector2 uvMax, Color c);

    // Text whose first line's top-left corner is at `topLeft`.
    void Text(Vector2 topLeft, const FontStyle& font, Color c, std::string_view text);
    Vector2 MeasureText(const FontStyle& font, std::string_view text) const;
    float LineHeight(const FontStyle& font) const;

    void PushClip(const Rect& r);
    void PopClip();
    const Rect& Clip() const { return clips_.back(); }

private:
    std::uint32_t Col(Color c) const;
    Vector2 P(Vector2 p) const { return {p.x, screenHeight_ - p.y}; }

    void* list_;
    float screenHeight_;
    float opacity_ = 1.f;
    std::vector<Rect> clips_;
};

}  // namespace engine::ui
