/*
 * Lays out and draws a label each time it is painted. DrawUi gets styled runs, Split cuts them
 * into measured words, blanks and newlines, and BreakLines gathers these into lines. With BestFit
 * the last two steps repeat at smaller sizes until the lines fit. Nothing is kept between draws,
 * so a change of text or size needs no invalidation.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Painter.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

namespace engine::ui {
namespace {

struct Piece {
    std::string text;
    Color color;
    FontStyle font;
    float width = 0.f;
    bool space = false;
    bool newline = false;
};

struct Line {
    std::vector<Piece> pieces;
    float width = 0.f;
    float height = 0.f;
};

std::vector<Piece> Split(const std::vector<TextRun>& runs, Color base, bool bold, float size, float scale,
                         const Painter& painter) {
    std::vector<Piece> out;
    for (const auto& run : runs) {
        // A size given by a tag does not depend on the size argument, so BestFit shrinks only the
        // runs without one.
        FontStyle font{(run.Size > 0.f ? run.Size * scale : size), bold || run.Bold};
        // The tag's alpha is multiplied by the base alpha so that coloured words fade with the
        // label.
        Color c = run.TextColor ? Color{run.TextColor->r, run.TextColor->g, run.TextColor->b, run.TextColor->a * base.a}
                                : base;
        std::size_t i = 0;
        const std::string& s = run.Text;
        while (i < s.size()) {
            Piece p;
            p.color = c;
            p.font = font;
            if (s[i] == '\n') {
                p.newline = true;
                ++i;
            } else {
                bool space = s[i] == ' ' || s[i] == '\t';
                std::size_t j = i;
                while (j < s.size() && s[j] != '\n' && ((s[j] == ' ' || s[j] == '\t') == space)) ++j;
                p.text = s.substr(i, j - i);
                p.space = space;
                p.width = painter.MeasureText(font, p.text).x;
                i = j;
            }
            out.push_back(std::move(p));
        }
    }
    return out;
}

std::vector<Line> BreakLines(const std::vector<Piece>& pieces, float maxWidth, bool wrap, float lineSpacing,
                       const Painter& painter, float baseSize) {
    std::vector<Line> lines(1);
    for (const auto& p : pieces) {
        Line& line = lines.back();
        if (p.newline) {
            lines.emplace_back();
            continue;
        }
        // The first word of a line is placed even when it is too wide, so no empty line comes
        // before it. Blanks before a break are removed and their width taken off, as they would
        // push centred and right-aligned lines to the left.
        if (wrap && !p.space && !line.pieces.empty() && line.width + p.width > maxWidth) {
            while (!line.pieces.empty() && line.pieces.back().space) {
                line.width -= line.pieces.back().width;
                line.pieces.pop_back();
            }
            lines.emplace_back();
        }
        // Fetched again because emplace_back may have moved the lines and left the earlier
        // reference dangling.
        Line& target = lines.back();
        // While wrapping, blanks at the start of a line are dropped, also after a newline; only
        // the first line keeps its indent.
        if (p.space && target.pieces.empty() && lines.size() > 1 && wrap) continue;
        target.pieces.push_back(p);
        target.width += p.width;
    }
    for (auto& line : lines) {
        // The base font sets the least height, which also gives blank lines their room.
        float h = painter.LineHeight({baseSize, false});
        for (const auto& p : line.pieces) h = std::max(h, painter.LineHeight(p.font));
        line.height = h * lineSpacing;
    }
    return lines;
}

float TotalHeight(const std::vector<Line>& lines) {
    float h = 0.f;
    for (const auto& l : lines) h += l.height;
    return h;
}

float WidestLine(const std::vector<Line>& lines) {
    float w = 0.f;
    for (const auto& l : lines) w = std::max(w, l.width);
    return w;
}

}  // namespace

std::string Text::PlainText() const { return RichText ? StripRichText(text_) : text_; }

void Text::DrawUi(Painter& painter, const Rect& r, float alpha) {
    Color base = DrawColor();
    base.a *= alpha;
    if (base.a <= 0.f || text_.empty()) return;
    float scale = RectOf(gameObject()).Frame().Scale.y;
    std::vector<TextRun> runs;
    if (RichText) runs = ParseRichText(text_);
    else {
        TextRun plain;
        plain.Text = text_;
        runs.push_back(std::move(plain));
    }

    float size = FontSize * scale;
    // Keeps the floor from lying above the starting size when FontSize is below MinFontSize.
    float minSize = std::min(MinFontSize * scale, size);
    std::vector<Line> lines;
    for (;;) {
        auto pieces = Split(runs, base, Bold, size, scale, painter);
        lines = BreakLines(pieces, r.width, Wrap, LineSpacing, painter, size);
        // With Wrap on only the height is tested, so a single word wider than the label does not
        // shrink the type. Half a pixel of slack absorbs rounding.
        bool fits = TotalHeight(lines) <= r.height + 0.5f && (Wrap || WidestLine(lines) <= r.width + 0.5f);
        if (!BestFit || fits || size <= minSize) break;
        // Each try is 8% smaller, 32 then 29.44, and the last lands exactly on the floor, where
        // the result is kept even if it does not fit.
        size = std::max(minSize, size * 0.92f);
    }

    int a = static_cast<int>(Alignment);
    // Relies on the order of TextAnchor, three columns to a row: MiddleRight is 5, so column 2,
    // row 1.
    int col = a % 3, row = a / 3;
    float total = TotalHeight(lines);
    // Lines are laid downwards from here. In the middle row, a height of 100 and a total of 40
    // start 70 above the bottom and end at 30.
    float top = row == 0 ? r.YMax() : row == 1 ? r.y + (r.height + total) * 0.5f : r.y + total;

    painter.PushClip(r);
    float y = top;
    for (const auto& line : lines) {
        float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - line.width) * 0.5f : r.XMax() - line.width;
        if (ShowEnd && line.width > r.width) x = r.XMax() - line.width;
        for (const auto& p : line.pieces) {
            if (!p.space) {
                // Dividing by LineSpacing gives back the tallest font's height; smaller pieces
                // drop by the difference so that their bottoms line up.
                float baselineShift = line.height / LineSpacing - painter.LineHeight(p.font);
                Vector2 at{x, y - baselineShift};
                if (Shadow) {
                    Color sc = ShadowColor;
                    sc.a *= p.color.a;
                    float o = std::max(1.f, p.font.Size * 0.06f);
                    // Drawn before the glyphs so that it lies under them, to the right and down.
                    painter.Text(at + Vector2(o, -o), p.font, sc, p.text);
                }
                painter.Text(at, p.font, p.color, p.text);
            }
            x += p.width;
        }
        y -= line.height;
    }
    painter.PopClip();
}

}  // namespace engine::ui
