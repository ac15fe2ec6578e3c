/*
 * Turns label text with inline tags into runs of equally styled text. ParseRichText scans from
 * left to right; at each '<' ReadTag classifies what stands before the next '>', and Apply tries
 * it on a copy of the State. A tag that fits ends the current run and starts one in the new style;
 * otherwise the '<' stays as an ordinary character. StripRichText joins the text of the same runs,
 * so both agree on what counts as a tag.
 */
#include "engine/ui/RichText.h"

#include <charconv>

namespace engine::ui {
namespace {

// Colours and sizes are stacks because a close brings back the value outside it; bold and italic
// need only a depth. Each kind is tracked apart, so closes of different kinds may cross.
struct State {
    std::vector<Color> colors;
    int bold = 0, italic = 0;
    std::vector<float> sizes;
};

enum class TagKind { None, ColorOpen, ColorClose, BoldOpen, BoldClose, ItalicOpen, ItalicClose, SizeOpen, SizeClose };

struct Tag {
    TagKind kind = TagKind::None;
    Color color;
    float size = 0.f;
};

Tag ReadTag(std::string_view body) {
    Tag t;
    if (body == "b") t.kind = TagKind::BoldOpen;
    else if (body == "/b") t.kind = TagKind::BoldClose;
    else if (body == "i") t.kind = TagKind::ItalicOpen;
    else if (body == "/i") t.kind = TagKind::ItalicClose;
    else if (body == "/color") t.kind = TagKind::ColorClose;
    else if (body == "/size") t.kind = TagKind::SizeClose;
    else if (body.starts_with("color=")) {
        if (auto c = ParseColor(body.substr(6))) {
            t.kind = TagKind::ColorOpen;
            t.color = *c;
        }
    } else if (body.starts_with("size=")) {
        std::string_view n = body.substr(5);
        float v = 0.f;
        auto [ptr, ec] = std::from_chars(n.data(), n.data() + n.size(), v);
        // The number must fill the rest of the body and be positive: "24" passes, while "24px"
        // stops at the 'p' and the tag stays None.
        if (ec == std::errc() && ptr == n.data() + n.size() && v > 0.f) {
            t.kind = TagKind::SizeOpen;
            t.size = v;
        }
    }
    return t;
}

// Applies a tag to the state; false when it does not fit (a close without its open).
bool Apply(State& s, const Tag& t) {
    switch (t.kind) {
        case TagKind::ColorOpen: s.colors.push_back(t.color); return true;
        case TagKind::ColorClose:
            if (s.colors.empty()) return false;
            s.colors.pop_back();
            return true;
        case TagKind::BoldOpen: ++s.bold; return true;
        case TagKind::BoldClose:
            if (s.bold == 0) return false;
            --s.bold;
            return true;
        case TagKind::ItalicOpen: ++s.italic; return true;
        case TagKind::ItalicClose:
            if (s.italic == 0) return false;
            --s.italic;
            return true;
        case TagKind::SizeOpen: s.sizes.push_back(t.size); return true;
        case TagKind::SizeClose:
            if (s.sizes.empty()) return false;
            s.sizes.pop_back();
            return true;
        case TagKind::None: return false;
    }
    return false;
}

TextRun RunOf(const State& s) {
    TextRun r;
    if (!s.colors.empty()) r.TextColor = s.colors.back();
    r.Bold = s.bold > 0;
    r.Italic = s.italic > 0;
    r.Size = s.sizes.empty() ? 0.f : s.sizes.back();
    return r;
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text) {
    std::vector<TextRun> runs;
    State state;
    TextRun current = RunOf(state);
    std::size_t i = 0;
    // Skips empty runs, so tags that stand side by side add nothing to the result.
    auto flush = [&] {
        if (!current.Text.empty()) runs.push_back(current);
        current = RunOf(state);
    };
    while (i < text.size()) {
        if (text[i] == '<') {
            std::size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                Tag tag = ReadTag(text.substr(i + 1, close - i - 1));
                State next = state;
                if (Apply(next, tag)) {
                    // The text gathered so far belongs to the old style, so it goes out before the
                    // state changes.
                    flush();
                    state = next;
                    current = RunOf(state);
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only one character is consumed, so a real tag can still begin inside a refused one:
        // after the body "x<b" is refused, the scan reaches the second '<' and reads "b".
        current.Text.push_back(text[i]);
        ++i;
    }
    flush();
    return runs;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    for (const auto& r : ParseRichText(text)) out += r.Text;
    return out;
}

}  // namespace engine::ui
