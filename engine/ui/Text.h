#pragma once
// A label. Its text keeps any rich-text colour tags as written (what the game reads back) and
// honours them when drawn. Sizes are in canvas units; long texts wrap at words, and a label set
// to best fit shrinks its type until the text fits its rectangle.

#include <string>

#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
public:
    float FontSize = 32.f;
    bool Bold = false;
    TextAnchor Alignment = TextAnchor::MiddleCenter;
    bool RichText = true;
    bool Wrap = true;
    bool BestFit = false;
    float MinFontSize = 10.f;
    float LineSpacing = 1.f;
    // A soft drop shadow under the glyphs, for type over busy pictures.
    bool Shadow = false;
    Color ShadowColor{0.f, 0.f, 0.f, 0.6f};
    // A line wider than the label shows its end (an input field's text while typing).
    bool ShowEnd = false;

    const std::string& GetText() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    // The text without its rich-text tags.
    std::string PlainText() const;

    void RaycastOff() { RaycastTarget = false; }

    void DrawUi(Painter& painter, const Rect& screenRect, float alpha) override;

private:
    std::string text_;
};

using Label = Text;

}  // namespace engine::ui
