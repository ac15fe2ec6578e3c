/*
 * Turns the JSON style description into colours, fonts, shape recipes and naming rules, and
 * registers painters that draw them as sprites. Load runs Parse and then Install; a Fault or
 * library exception thrown on the way becomes its error text. Install fills the theme, registers
 * one painter per frame and one factory per name family, and makes the pack the one held by
 * Current(). Painting goes from those closures through PaintRecipe, which scales unit coordinates
 * to the target box and gets each colour from Resolve. The font, colour and picture-list lookups
 * read the same current pack and have fallbacks for when there is none.
 */
#include "game/frontend/StylePack.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/Widgets.h"
#include "game/data/tables/AssetsRoot.h"

namespace StylePack {
namespace {

using engine::ui::Painter;
using engine::ui::Rect;
using engine::Vector2;
using Json = nlohmann::json;
namespace ui = engine::ui;

// Where a shape takes its colour: a fixed one, the image's tint, or the picture's hue.
struct Paint {
    // Hue is the colour chosen for a family picture; for a plain frame, Install passes the tint as
    // the hue too. HueDark and HueLight are derived from it in Resolve.
    enum class Source { Fixed, Tint, Hue, HueDark, HueLight } From = Source::Fixed;
    ui::Color Fixed = ui::Color::White();
    float Scale = 1.f;  // "tint*0.4": channels times 0.4
    float Alpha = 1.f;  // "Frame@0.5": opacity times 0.5
};

// One drawing step of a recipe. A Gradient uses Bottom and Top in place of Color, and a Glyph uses
// none of the three, because the recipe it names brings its own paints.
struct Shape {
    enum class Kind { Rect, Stroke, Circle, Ring, Poly, Line, Arc, Star, Gradient, Glyph } Type = Kind::Rect;
    // A Rect holds x, y, width and height, a Circle its centre and radius, and a Star its centre,
    // outer and inner reach and number of points.
    std::vector<float> V;  // the kind's numbers, in unit coordinates of the picture's box
    std::vector<Vector2> Points;
    // Below 1 these are fractions of the box's shorter side; from 1 up they are taken as they
    // stand.
    float Radius = 0.f, Width = 0.f;
    Paint Color, Bottom, Top;
    std::string Glyph;
};
using Recipe = std::vector<Shape>;

// Hue and glyph choices of a family of names.
struct Choice {
    // Zero-based index of the slash-separated part that Map and Bands look at; with -1, or an
    // index past the end, that part is empty.
    int Segment = -1;
    std::map<std::string, std::string, std::less<>> Map;
    // Inclusive upper limits, tried in list order, so they must be listed in ascending order.
    std::vector<std::pair<int, std::string>> Bands;
    // Searched for in the lower-cased last part of the name, so a word has to be written in lower
    // case to match.
    std::vector<std::pair<std::string, std::string>> Keywords;
    std::vector<std::string> Hash;
    std::string Fixed, Default;
};

// A rule that makes pictures for names sharing a prefix, instead of one recipe per name. An empty
// Frame means the glyph fills the whole box.
struct Family {
    std::string Prefix, Frame;
    Choice Glyph, Hue, Label;
};

// Must not change once installed: the registered painters keep raw pointers to its recipes and to
// the elements of Families, and growing that vector would move them.
struct Pack {
    std::map<std::string, ui::Color, std::less<>> Palette;
    std::map<std::string, ui::FontStyle, std::less<>> Fonts;
    std::map<std::string, Recipe, std::less<>> Frames, Glyphs;
    std::vector<Family> Families;
    std::vector<std::string> ScreenPictures;
};

// Null until the first Install. Every lookup goes through this one pointer, so replacing it
// switches fonts and colours together.
std::shared_ptr<Pack>& Current() {
    static std::shared_ptr<Pack> pack;
    return pack;
}

// A parse error with the place in the JSON in front, such as "Frames.x[2].Color: no colour ...".
// It does not derive from std::exception, so Load catches it separately.
struct Fault {
    std::string What;
};

// Multiplies the channels and caps them at 1, so a factor above 1 brightens without overflowing;
// alpha stays as it is.
ui::Color Shade(ui::Color c, float k) { return {std::min(1.f, c.r * k), std::min(1.f, c.g * k), std::min(1.f, c.b * k), c.a}; }
// Moves each channel the fraction k of its way to white: 0.2 with k 0.45 gives 0.2 + 0.8 * 0.45 =
// 0.56.
ui::Color Lighten(ui::Color c, float k) { return {c.r + (1.f - c.r) * k, c.g + (1.f - c.g) * k, c.b + (1.f - c.b) * k, c.a}; }

// Palette names win over literals. A literal must start with '#', so a mistyped palette name is a
// fault even if ParseColor would accept the word.
ui::Color ColorValue(const Pack& pack, std::string_view text, const std::string& where) {
    if (auto it = pack.Palette.find(text); it != pack.Palette.end()) return it->second;
    if (auto c = ui::ParseColor(text); c && !text.empty() && text[0] == '#') return *c;
    throw Fault{where + ": no colour \"" + std::string(text) + "\""};
}

Paint ParsePaint(const Pack& pack, const Json& j, const std::string& where) {
    if (!j.is_string()) throw Fault{where + ": a colour must be text"};
    std::string text = j.get<std::string>();
    Paint p;
    if (auto at = text.find('@'); at != std::string::npos) {
        p.Alpha = std::stof(text.substr(at + 1));
        text.resize(at);
    }
    if (auto star = text.find('*'); star != std::string::npos) {
        p.Scale = std::stof(text.substr(star + 1));
        text.resize(star);
    }
    if (text == "tint") p.From = Paint::Source::Tint;
    else if (text == "hue") p.From = Paint::Source::Hue;
    else if (text == "hueDark") p.From = Paint::Source::HueDark;
    else if (text == "hueLight") p.From = Paint::Source::HueLight;
    else p.Fixed = ColorValue(pack, text, where);
    return p;
}

// Requires exactly `count` numbers, so PaintRecipe can index V without checking its size.
std::vector<float> Numbers(const Json& j, std::size_t count, const std::string& where) {
    if (!j.is_array() || j.size() != count) throw Fault{where + ": expects " + std::to_string(count) + " numbers"};
    std::vector<float> out;
    for (const Json& n : j) {
        if (!n.is_number()) throw Fault{where + ": expects numbers"};
        out.push_back(n.get<float>());
    }
    return out;
}

// The kind is given by which key the object has. If several are present, the later table entry
// wins, Poly overrides the table and Glyph overrides everything.
Shape ParseShape(const Pack& pack, const Json& j, const std::string& where) {
    static const std::vector<std::tuple<const char*, Shape::Kind, std::size_t>> kinds{
        {"Rect", Shape::Kind::Rect, 4},     {"Stroke", Shape::Kind::Stroke, 4}, {"Circle", Shape::Kind::Circle, 3},
        {"Ring", Shape::Kind::Ring, 4},     {"Line", Shape::Kind::Line, 4},     {"Arc", Shape::Kind::Arc, 6},
        {"Star", Shape::Kind::Star, 5},     {"Gradient", Shape::Kind::Gradient, 4}};
    if (!j.is_object()) throw Fault{where + ": a shape must be an object"};
    Shape s;
    bool known = false;
    for (const auto& [key, kind, count] : kinds) {
        if (!j.contains(key)) continue;
        s.Type = kind;
        s.V = Numbers(j[key], count, where + "." + key);
        known = true;
    }
    if (j.contains("Poly")) {
        s.Type = Shape::Kind::Poly;
        for (const Json& p : j["Poly"]) {
            auto xy = Numbers(p, 2, where + ".Poly");
            s.Points.push_back({xy[0], xy[1]});
        }
        if (s.Points.size() < 3) throw Fault{where + ".Poly: needs three points"};
        known = true;
    }
    if (j.contains("Glyph")) {
        s.Type = Shape::Kind::Glyph;
        s.Glyph = j["Glyph"].get<std::string>();
        // Without a Box the glyph covers the whole box of the recipe that uses it.
        s.V = j.contains("Box") ? Numbers(j["Box"], 4, where + ".Box") : std::vector<float>{0.f, 0.f, 1.f, 1.f};
        // Returns before the colour check, since a glyph reference needs no Color.
        return s;
    }
    if (!known) throw Fault{where + ": no shape kind"};
    s.Radius = j.value("Radius", 0.f);
    s.Width = j.value("Width", 0.f);
    if (s.Type == Shape::Kind::Gradient) {
        s.Bottom = ParsePaint(pack, j.at("Bottom"), where + ".Bottom");
        s.Top = ParsePaint(pack, j.at("Top"), where + ".Top");
    } else {
        if (!j.contains("Color")) throw Fault{where + ": no Color"};
        s.Color = ParsePaint(pack, j["Color"], where + ".Color");
    }
    return s;
}

Recipe ParseRecipe(const Pack& pack, const Json& j, const std::string& where) {
    if (!j.is_array()) throw Fault{where + ": a recipe is a list of shapes"};
    Recipe r;
    for (std::size_t i = 0; i < j.size(); ++i) r.push_back(ParseShape(pack, j[i], where + "[" + std::to_string(i) + "]"));
    return r;
}

// Reads the rules that Choose later applies to a name. With `colours` set each value must name a
// colour; glyph names are looked at by Parse instead.
Choice ParseChoice(const Pack& pack, const Json& j, bool colours, const std::string& where) {
    Choice c;
    auto value = [&](const Json& v) {
        std::string text = v.get<std::string>();
        if (colours) ColorValue(pack, text, where);  // a fault now, not at the first paint
        return text;
    };
    c.Segment = j.value("Segment", -1);
    if (j.contains("Map"))
        for (auto& [k, v] : j["Map"].items()) c.Map[k] = value(v);
    if (j.contains("Bands"))
        for (const Json& b : j["Bands"]) c.Bands.emplace_back(b.at(0).get<int>(), value(b.at(1)));
    if (j.contains("Keywords"))
        for (const Json& k : j["Keywords"]) c.Keywords.emplace_back(k.at(0).get<std::string>(), value(k.at(1)));
    if (j.contains("Hash"))
        for (const Json& h : j["Hash"]) c.Hash.push_back(value(h));
    if (j.contains("Fixed")) c.Fixed = value(j["Fixed"]);
    if (j.contains("Default")) c.Default = value(j["Default"]);
    return c;
}

// Splits at every slash and keeps empty parts: "a/b/" gives "a", "b" and "". There is at least one
// part even for an empty name, so back() is valid in Choose. The views point into `name` and must
// not outlive it.
std::vector<std::string_view> Segments(std::string_view name) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = name.find('/', start);
        out.push_back(name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return out;
}

// Tries the rules in a fixed order: Fixed, Map, Bands, Keywords, Hash, Default. A rule that finds
// nothing falls through to the next, and nullopt means none applied.
std::optional<std::string> Choose(const Choice& c, std::string_view name) {
    if (!c.Fixed.empty()) return c.Fixed;
    auto segments = Segments(name);
    std::string_view segment = c.Segment >= 0 && c.Segment < static_cast<int>(segments.size()) ? segments[c.Segment] : "";
    if (!c.Map.empty()) {
        if (auto it = c.Map.find(segment); it != c.Map.end()) return it->second;
    }
    // Only a part made wholly of digits is compared. With bands 10 and 20, "15" takes the second,
    // while "25" passes both and goes on to the rules below.
    if (!c.Bands.empty() && !segment.empty() && std::all_of(segment.begin(), segment.end(), ::isdigit)) {
        int n = std::stoi(std::string(segment));
        for (const auto& [upto, v] : c.Bands)
            if (n <= upto) return v;
    }
    if (!c.Keywords.empty()) {
        std::string lower(segments.back());
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        for (const auto& [word, v] : c.Keywords)
            if (lower.find(word) != std::string::npos) return v;
    }
    if (!c.Hash.empty()) {
        // FNV-1a over the whole name: the same name gets the same entry on every run, which
        // std::hash does not promise. Changing the length of the list reassigns names.
        std::uint32_t h = 2166136261u;
        for (char ch : name) h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
        return c.Hash[h % c.Hash.size()];
    }
    if (!c.Default.empty()) return c.Default;
    return std::nullopt;
}

struct Colours {
    ui::Color Tint = ui::Color::White();
    ui::Color Hue = ui::Color::White();
    // Pictures take the image's colour over all their shapes (a locked icon is dimmed); frames
    // take it as their face only and keep their trims.
    bool Modulate = true;
};

// Works out the final colour in steps: source, then scale, then alpha, then the image's tint. A
// white, opaque tint leaves the result as the recipe has it.
ui::Color Resolve(const Paint& p, const Colours& cs) {
    ui::Color c = p.Fixed;
    switch (p.From) {
        case Paint::Source::Fixed: c = p.Fixed; break;
        case Paint::Source::Tint: c = cs.Tint; break;
        case Paint::Source::Hue: c = cs.Hue; break;
        case Paint::Source::HueDark: c = Shade(cs.Hue, 0.5f); break;
        case Paint::Source::HueLight: c = Lighten(cs.Hue, 0.45f); break;
    }
    c = Shade(c, p.Scale);
    c.a *= p.Alpha;
    // The tint dims and fades the whole picture (a locked or half-faded icon), except where the
    // shape already is the tint.
    if (p.From == Paint::Source::Tint) return c;
    if (cs.Modulate) c = {c.r * cs.Tint.r, c.g * cs.Tint.g, c.b * cs.Tint.b, c.a * cs.Tint.a};
    else c.a *= cs.Tint.a;
    return c;
}

// Draws the shapes in list order, so later ones cover earlier ones. Positions and box sizes scale
// with width and height separately, while radii and stroke widths use the shorter side, which
// keeps circles round in a wide box.
void PaintRecipe(const Pack& pack, const Recipe& recipe, Painter& p, const Rect& r, const Colours& cs, int depth = 0) {
    float unit = std::min(r.width, r.height);
    auto X = [&](float u) { return r.x + u * r.width; };
    auto Y = [&](float v) { return r.y + v * r.height; };
    // In a 200 by 100 box, 0.1 becomes 10 while 6 stays 6.
    auto L = [&](float l) { return std::abs(l) < 1.f ? l * unit : l; };
    auto box = [&](const std::vector<float>& v) { return Rect{X(v[0]), Y(v[1]), v[2] * r.width, v[3] * r.height}; };
    for (const Shape& s : recipe) {
        ui::Color c = Resolve(s.Color, cs);
        switch (s.Type) {
            case Shape::Kind::Rect: p.FillRoundedRect(box(s.V), L(s.Radius), c); break;
            // Outlines are at least 1 wide, so a thin stroke, or one without a Width, still shows
            // in a small picture.
            case Shape::Kind::Stroke: p.StrokeRoundedRect(box(s.V), L(s.Radius), std::max(1.f, L(s.Width)), c); break;
            case Shape::Kind::Circle: p.FillCircle({X(s.V[0]), Y(s.V[1])}, L(s.V[2]), c); break;
            case Shape::Kind::Ring: p.StrokeCircle({X(s.V[0]), Y(s.V[1])}, L(s.V[2]), std::max(1.f, L(s.V[3])), c); break;
            case Shape::Kind::Line: p.Line({X(s.V[0]), Y(s.V[1])}, {X(s.V[2]), Y(s.V[3])}, std::max(1.f, L(s.Width)), c); break;
            // The last two numbers are passed on unscaled, unlike the two reaches before them.
            case Shape::Kind::Arc: p.FillArc({X(s.V[0]), Y(s.V[1])}, L(s.V[2]), L(s.V[3]), s.V[4], s.V[5], c); break;
            case Shape::Kind::Gradient: p.FillGradient(box(s.V), Resolve(s.Bottom, cs), Resolve(s.Top, cs)); break;
            case Shape::Kind::Poly: {
                std::vector<Vector2> pts;
                for (const Vector2& q : s.Points) pts.push_back({X(q.x), Y(q.y)});
                p.FillPolygon(pts, c);
                break;
            }
            // Painted as one triangle per tip plus the polygon between them, since a star's
            // outline is concave. With 5 points the tips lie 72 degrees apart, starting at 90, and
            // the inner corners 36 degrees to either side of each tip. The right corner of one tip
            // is the left corner of the next, so the right corners alone make up the core.
            case Shape::Kind::Star: {
                Vector2 center{X(s.V[0]), Y(s.V[1])};
                float outer = L(s.V[2]), inner = L(s.V[3]);
                int points = std::max(3, static_cast<int>(s.V[4]));
                std::vector<Vector2> core;
                for (int k = 0; k < points; ++k) {
                    float a = glm::radians(90.f + 360.f * k / points);
                    float a0 = a - glm::pi<float>() / points, a1 = a + glm::pi<float>() / points;
                    Vector2 tip = center + outer * Vector2(std::cos(a), std::sin(a));
                    Vector2 left = center + inner * Vector2(std::cos(a0), std::sin(a0));
                    Vector2 right = center + inner * Vector2(std::cos(a1), std::sin(a1));
                    p.FillPolygon({left, right, tip}, c);
                    core.push_back(right);
                }
                p.FillPolygon(core, c);
                break;
            }
            case Shape::Kind::Glyph: {
                auto it = pack.Glyphs.find(s.Glyph);
                // A nested glyph is drawn in its own box with the same colours. The depth limit
                // ends a glyph that refers back to itself after four nested levels.
                if (it != pack.Glyphs.end() && depth < 4) PaintRecipe(pack, it->second, p, box(s.V), cs, depth + 1);
                break;
            }
        }
    }
}

// Run after all recipes are read, so a glyph may use another that is parsed later.
void CheckGlyphNames(const Pack& pack, const Recipe& r, const std::string& where) {
    for (const Shape& s : r)
        if (s.Type == Shape::Kind::Glyph && !pack.Glyphs.count(s.Glyph))
            throw Fault{where + ": no glyph \"" + s.Glyph + "\""};
}

// The picture of a name of a family: the frame in the hue, the glyph inside it, and a short
// label when the family gives one.
bool MakeFamilyPicture(const std::shared_ptr<const Pack>& pack, const Family& f, std::string_view name, ui::Sprite& out) {
    auto glyphName = Choose(f.Glyph, name);
    auto hueName = Choose(f.Hue, name);
    if (!glyphName || !hueName || !pack->Glyphs.count(*glyphName)) return false;
    ui::Color hue = ColorValue(*pack, *hueName, f.Prefix);
    const Recipe* frame = nullptr;
    if (!f.Frame.empty()) frame = &pack->Frames.at(f.Frame);
    const Recipe* glyph = &pack->Glyphs.at(*glyphName);
    std::string label = Choose(f.Label, name).value_or("");
    out.Aspect = 1.f;
    // The captured pack keeps the frame and glyph pointers valid for as long as the sprite can be
    // painted.
    out.Paint = [pack, frame, glyph, hue, label](Painter& p, const Rect& r, ui::Color tint) {
        Colours cs{tint, hue};
        if (frame) PaintRecipe(*pack, *frame, p, r, cs);
        // Inside a frame the glyph leaves 14% free on each side: in a box 100 wide it starts at 14
        // and is 72 wide.
        float inset = frame ? 0.14f : 0.f;
        Rect inner{r.x + r.width * inset, r.y + r.height * inset, r.width * (1.f - 2 * inset), r.height * (1.f - 2 * inset)};
        PaintRecipe(*pack, *glyph, p, inner, cs);
        if (!label.empty()) {
            // The text is 26% of the picture's height but never below 8, and the tag is sized from
            // the measured text with 6 to spare at either end.
            ui::FontStyle font{std::max(8.f, r.height * 0.26f), true};
            Vector2 size = p.MeasureText(font, label);
            Rect tag{r.Center().x - size.x * 0.5f - 6.f, r.y + r.height * 0.04f, size.x + 12.f, size.y + 2.f};
            // Only the tint's alpha is used, so the label fades with the picture but keeps its own
            // colours.
            p.FillRoundedRect(tag, 6.f, ui::Color{0.05f, 0.04f, 0.08f, 0.85f * tint.a});
            p.Text({tag.x + 6.f, tag.YMax() - 1.f}, font, ui::Color{1.f, 0.96f, 0.9f, tint.a}, label);
        }
    };
    return true;
}

// Can be run again on the same pack to restore its sprites. Current() is set last, after all
// registrations.
void Install(const std::shared_ptr<Pack>& pack) {
    ui::RegisterBuiltinSprites();
    ui::Theme& t = ui::CurrentTheme();
    auto set = [&](const char* name, ui::Color& field) {
        // A palette without this name leaves the theme's present colour in place.
        if (auto it = pack->Palette.find(name); it != pack->Palette.end()) field = it->second;
    };
    set("Panel", t.Panel);
    set("Button", t.Button);
    set("ButtonText", t.ButtonText);
    set("Accent", t.Accent);
    set("Text", t.Text);
    set("MutedText", t.MutedText);
    set("Field", t.Field);
    set("Good", t.Good);
    set("Bad", t.Bad);
    // Each closure holds its own reference, so recipe and family pointers stay valid even after
    // Current() moves to another pack.
    std::shared_ptr<const Pack> shared = pack;
    for (const auto& [name, recipe] : pack->Frames) {
        const Recipe* r = &recipe;
        ui::Sprites::RegisterPainted(name, [shared, r](Painter& p, const Rect& rect, ui::Color tint) {
            // The tint serves as both tint and hue, and Modulate is off, so a button's colour
            // reaches its face without recolouring the fixed trims.
            PaintRecipe(*shared, *r, p, rect, Colours{tint, tint, false});
        });
    }
    for (const Family& f : pack->Families) {
        const Family* family = &f;
        ui::Sprites::RegisterFamily(f.Prefix, [shared, family](std::string_view name, ui::Sprite& out) {
            return MakeFamilyPicture(shared, *family, name, out);
        });
    }
    Current() = pack;
}

// The order is needed: recipes resolve palette colours while being read, and families are checked
// against finished glyphs and frames. A missing required key throws from at(), which Load reports.
std::shared_ptr<Pack> Parse(const Json& j) {
    auto pack = std::make_shared<Pack>();
    for (auto& [name, value] : j.at("Palette").items()) {
        auto c = ui::ParseColor(value.get<std::string>());
        if (!c) throw Fault{"Palette." + name + ": not a colour"};
        pack->Palette[name] = *c;
    }
    for (auto& [role, value] : j.at("Fonts").items())
        pack->Fonts[role] = ui::FontStyle{value.at("Size").get<float>(), value.value("Bold", false)};
    for (auto& [name, value] : j.at("Glyphs").items()) pack->Glyphs[name] = ParseRecipe(*pack, value, "Glyphs." + name);
    for (auto& [name, value] : j.at("Frames").items()) pack->Frames[name] = ParseRecipe(*pack, value, "Frames." + name);
    for (const auto& [name, r] : pack->Glyphs) CheckGlyphNames(*pack, r, "Glyphs." + name);
    for (const auto& [name, r] : pack->Frames) CheckGlyphNames(*pack, r, "Frames." + name);
    for (const Json& fj : j.at("Families")) {
        Family f;
        f.Prefix = fj.at("Prefix").get<std::string>();
        f.Frame = fj.value("Frame", "");
        // Checked here because MakeFamilyPicture looks the frame up with at(), which would
        // otherwise throw when a picture is made.
        if (!f.Frame.empty() && !pack->Frames.count(f.Frame)) throw Fault{f.Prefix + ": no frame \"" + f.Frame + "\""};
        f.Glyph = ParseChoice(*pack, fj.at("Glyph"), false, f.Prefix + ".Glyph");
        f.Hue = ParseChoice(*pack, fj.at("Hue"), true, f.Prefix + ".Hue");
        if (fj.contains("Label")) f.Label = ParseChoice(*pack, fj["Label"], false, f.Prefix + ".Label");
        for (const auto& [k, g] : f.Glyph.Map)
            if (!pack->Glyphs.count(g)) throw Fault{f.Prefix + ".Glyph: no glyph \"" + g + "\""};
        for (const auto& [k, g] : f.Glyph.Keywords)
            if (!pack->Glyphs.count(g)) throw Fault{f.Prefix + ".Glyph: no glyph \"" + g + "\""};
        for (const std::string& g : {f.Glyph.Fixed, f.Glyph.Default})
            if (!g.empty() && !pack->Glyphs.count(g)) throw Fault{f.Prefix + ".Glyph: no glyph \"" + g + "\""};
        pack->Families.push_back(std::move(f));
    }
    for (const Json& n : j.at("ScreenPictures")) pack->ScreenPictures.push_back(n.get<std::string>());
    return pack;
}

}  // namespace

std::string DefaultPath() { return AssetsRoot() + "/ui/style.json"; }

// The file is parsed completely before Install starts, so a malformed pack leaves the previous one
// in use. `error` is written only on failure.
bool Load(std::string& error, const std::string& path) {
    std::string file = path.empty() ? DefaultPath() : path;
    std::ifstream in(file);
    if (!in) {
        error = "the style pack " + file + " cannot be read";
        return false;
    }
    try {
        Install(Parse(Json::parse(in)));
        return true;
    } catch (const Fault& f) {
        error = file + ": " + f.What;
    } catch (const std::exception& e) {
        error = file + ": " + e.what();
    }
    return false;
}

bool EnsureLoaded() {
    // The "ui.popup" sprite serves as the sign that the registry is still filled; when it is gone,
    // the pack in memory is installed again without reading the file. After a failed load there is
    // no current pack, so the next call tries the file again.
    if (Current() && engine::ui::Sprites::Has("ui.popup")) return true;
    if (Current()) {
        Install(Current());  // the sprites were cleared since
        return true;
    }
    std::string error;
    if (Load(error)) return true;
    engine::Log::Error(error);
    return false;
}

bool Loaded() { return Current() != nullptr; }

// Falls back from the role to "Body", and then to a plain font of size 32 when the pack has no
// "Body" or none is loaded.
engine::ui::FontStyle Font(std::string_view role) {
    if (auto& p = Current()) {
        if (auto it = p->Fonts.find(role); it != p->Fonts.end()) return it->second;
        if (auto it = p->Fonts.find("Body"); it != p->Fonts.end()) return it->second;
    }
    return {32.f, false};
}

engine::ui::Color Color(std::string_view name) {
    if (auto& p = Current())
        if (auto it = p->Palette.find(name); it != p->Palette.end()) return it->second;
    return engine::ui::Color::White();
}

// The reference points into the current pack, so do not keep it across a Load that replaces the
// pack. The static empty list gives callers something to refer to before loading.
const std::vector<std::string>& ScreenPictures() {
    static const std::vector<std::string> none;
    return Current() ? Current()->ScreenPictures : none;
}

}  // namespace StylePack
