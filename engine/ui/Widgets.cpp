/*
 * Builds the interface's stock controls as small trees of objects. Each builder makes its root
 * under the given parent, sizes it, adds the graphic and the control component, then points the
 * control at the child objects it drives. Colours are copied from the one shared theme while
 * building, so a later theme change reaches only controls built afterwards, except where a sprite
 * painter reads the theme as it draws. CreateCanvas registers the painted sprites, so a tree
 * should start from a canvas made here, or RegisterBuiltinSprites be called first, for the sprite
 * names to resolve.
 */
#include "engine/ui/Widgets.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Painter.h"
#include "engine/ui/Sprites.h"

namespace engine::ui {
namespace {

// Scales the colour channels and keeps the alpha. A factor above 1 lightens and nothing is clamped
// here: 0.8 at 1.6 gives 1.28.
Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

GameObject& Child(GameObject& parent, std::string name) {
    GameObject& g = Runtime::Get().CreateObject(std::move(name), &parent);
    // The result is dropped; the call is made for its effect on the new object, before any
    // component is added.
    RectOf(g);
    return g;
}

Text& ChildLabel(GameObject& parent, std::string name, std::string text, float size, TextAnchor align) {
    GameObject& g = Child(parent, std::move(name));
    // Fills the parent less a small margin; callers with an icon beside the text stretch it again
    // with their own insets.
    RectOf(g).Stretch(16.f, 4.f, 16.f, 4.f);
    Text& t = g.AddComponent<Text>();
    t.SetText(std::move(text));
    t.FontSize = size;
    t.Alignment = align;
    t.color = CurrentTheme().Text;
    // The label lies over its control, so it gives up the pointer and leaves it to the control's
    // own graphic.
    t.RaycastTarget = false;
    return t;
}

}  // namespace

Theme& CurrentTheme() {
    // Created on the first call and shared from then on. Callers get a reference, so writing to it
    // restyles what is built next.
    static Theme t;
    return t;
}

void RegisterBuiltinSprites() {
    // "ui.button" is registered last, so finding it means the sprites above it are there too. Keep
    // it last when adding another, or key the test on the new last one.
    if (Sprites::Has("ui.button")) return;
    Sprites::RegisterPainted("ui.panel", [](Painter& p, const Rect& r, Color c) {
        // The radius is capped at a quarter of the shorter side, so small panels keep a straight
        // edge: 200 by 40 gets 10, not 18.
        float radius = std::min(18.f, std::min(r.width, r.height) * 0.25f);
        // The shadow is the same shape 4 units lower (y grows upward here), drawn first so that
        // the face covers all but its lower rim.
        p.FillRoundedRect({r.x, r.y - 4.f, r.width, r.height}, radius, Color{0.f, 0.f, 0.f, 0.25f * c.a});
        p.FillRoundedRect(r, radius, c);
        p.StrokeRoundedRect(r, radius, 2.f, Shade(c, 1.6f).WithAlpha(0.55f * c.a));
    });
    Sprites::RegisterPainted("ui.popup", [](Painter& p, const Rect& r, Color c) {
        // Only the alpha of the image's colour is used; face and border come from the theme at
        // each paint, so pop-ups follow a theme change.
        Color face = CurrentTheme().Panel.WithAlpha(c.a);
        p.FillRoundedRect(r, 18.f, face);
        p.StrokeRoundedRect(r, 18.f, 3.f, CurrentTheme().Accent.WithAlpha(c.a));
    });
    Sprites::RegisterPainted("ui.chevron", [](Painter& p, const Rect& r, Color c) {
        // The base runs along the upper edge and the tip sits at the lower middle, so the arrow
        // points down.
        p.FillPolygon({{r.x, r.YMax()}, {r.XMax(), r.YMax()}, {r.Center().x, r.y}}, c);
    });
    Sprites::RegisterPainted("ui.button", [](Painter& p, const Rect& r, Color c) {
        float radius = std::min(16.f, r.height * 0.3f);
        p.FillRoundedRect({r.x, r.y - 3.f, r.width, r.height}, radius, Shade(c, 0.45f));
        p.FillRoundedRect(r, radius, c);
        // The gloss covers the upper half, inset by 3. For a 320 by 96 button at the origin it
        // runs from y 48 to 93 and from x 3 to 317.
        Rect top{r.x + 3.f, r.Center().y, r.width - 6.f, r.height * 0.5f - 3.f};
        p.FillRoundedRect(top, radius * 0.8f, Color{1.f, 1.f, 1.f, 0.14f * c.a});
        p.StrokeRoundedRect(r, radius, 1.5f, Shade(c, 0.6f));
    });
}

GameObject& CreateCanvas(std::string name, Vector2 referenceResolution, int sortingOrder) {
    RegisterBuiltinSprites();
    ConstructionScope scope;
    GameObject& g = Runtime::Get().CreateObject(std::move(name));
    RectOf(g);
    Canvas& c = g.AddComponent<Canvas>();
    c.ReferenceResolution = referenceResolution;
    c.SortingOrder = sortingOrder;
    return g;
}

GameObject& CreateUiObject(GameObject& parent, std::string name) { return Child(parent, std::move(name)); }

Image& CreatePanel(GameObject& parent, std::string name) {
    GameObject& g = Child(parent, std::move(name));
    RectOf(g).SizeDelta = {800.f, 600.f};
    Image& img = g.AddComponent<Image>();
    img.SpriteName = "ui.panel";
    img.color = CurrentTheme().Panel;
    return img;
}

Image& CreateImage(GameObject& parent, std::string name, std::string sprite, Color color) {
    GameObject& g = Child(parent, std::move(name));
    Image& img = g.AddComponent<Image>();
    img.SpriteName = std::move(sprite);
    img.color = color;
    return img;
}

Text& CreateLabel(GameObject& parent, std::string name, std::string text, float fontSize) {
    GameObject& g = Child(parent, std::move(name));
    // The line box is 1.6 times the font size, so the default 32 gives a height of 51.2.
    RectOf(g).SizeDelta = {400.f, fontSize * 1.6f};
    Text& t = g.AddComponent<Text>();
    t.SetText(std::move(text));
    t.FontSize = fontSize;
    t.color = CurrentTheme().Text;
    t.RaycastTarget = false;
    return t;
}

Button& CreateButton(GameObject& parent, std::string name, std::string label) {
    GameObject& g = Child(parent, std::move(name));
    RectOf(g).SizeDelta = {320.f, 96.f};
    Image& img = g.AddComponent<Image>();
    img.SpriteName = "ui.button";
    img.color = CurrentTheme().Button;
    Button& b = g.AddComponent<Button>();
    b.TargetGraphic = &img;
    Text& t = ChildLabel(g, "Text", std::move(label), 36.f, TextAnchor::MiddleCenter);
    t.Bold = true;
    t.BestFit = true;
    t.Shadow = true;
    // Replaces the general text colour that ChildLabel has just set.
    t.color = CurrentTheme().ButtonText;
    return b;
}

Toggle& CreateToggle(GameObject& parent, std::string name, std::string label, bool isOn) {
    GameObject& g = Child(parent, std::move(name));
    RectOf(g).SizeDelta = {360.f, 64.f};
    Image& hit = g.AddComponent<Image>();
    // An invisible image over the whole 360 by 64 row. The box, checkmark and label all give up
    // the pointer, so a click anywhere on the row, label included, lands on this one.
    hit.color = Color::Clear();
    Toggle& t = g.AddComponent<Toggle>();

    GameObject& box = Child(g, "Background");
    RectOf(box).Place({0.f, 0.5f}, {56.f, 56.f}, {4.f, 0.f});
    Image& boxImg = box.AddComponent<Image>();
    boxImg.color = CurrentTheme().Field;
    boxImg.CornerRadius = 12.f;
    boxImg.RaycastTarget = false;
    // The box, not the clear image, is the target graphic, since a tint on the clear one would not
    // be seen.
    t.TargetGraphic = &boxImg;

    GameObject& check = Child(box, "Checkmark");
    RectOf(check).Stretch(10.f, 10.f, 10.f, 10.f);
    Image& checkImg = check.AddComponent<Image>();
    checkImg.color = CurrentTheme().Accent;
    checkImg.CornerRadius = 8.f;
    checkImg.RaycastTarget = false;
    t.Checkmark = &check;

    Text& text = ChildLabel(g, "Label", std::move(label), 30.f, TextAnchor::MiddleLeft);
    // The left inset of 76 clears the 56-wide box and its offset of 4, leaving 16 between box and
    // text.
    RectOf(text.gameObject()).Stretch(76.f, 0.f, 0.f, 0.f);
    // Set last, when Checkmark already points at its object, so the first state can reach the
    // mark.
    t.SetIsOnWithoutNotify(isOn);
    return t;
}

Slider& CreateSlider(GameObject& parent, std::string name, float min, float max, float value) {
    GameObject& g = Child(parent, std::move(name));
    RectOf(g).SizeDelta = {400.f, 44.f};
    Image& hit = g.AddComponent<Image>();
    hit.color = Color::Clear();
    Slider& s = g.AddComponent<Slider>();
    s.MinValue = min;
    s.MaxValue = max;
    s.FillColor = CurrentTheme().Accent;
    // The range goes in before the value, so the setter works against the caller's limits and not
    // the defaults.
    s.SetValueWithoutNotify(value);
    return s;
}

Dropdown& CreateDropdown(GameObject& parent, std::string name, const std::vector<std::string>& options) {
    GameObject& g = Child(parent, std::move(name));
    RectOf(g).SizeDelta = {380.f, 72.f};
    Image& img = g.AddComponent<Image>();
    img.color = CurrentTheme().Field;
    img.CornerRadius = 12.f;
    Dropdown& d = g.AddComponent<Dropdown>();
    d.TargetGraphic = &img;
    Text& caption = ChildLabel(g, "Label", "", 30.f, TextAnchor::MiddleLeft);
    // The right inset of 64 keeps a long caption from running under the arrow, which takes 28 plus
    // its offset of 22.
    RectOf(caption.gameObject()).Stretch(20.f, 0.f, 64.f, 0.f);
    d.CaptionText = &caption;
    Image& arrow = CreateImage(g, "Arrow", "ui.chevron", CurrentTheme().Accent);
    RectOf(arrow.gameObject()).Place({1.f, 0.5f}, {28.f, 18.f}, {-22.f, 0.f});
    arrow.RaycastTarget = false;
    // Options are added once CaptionText is wired, so the caption is already there for whatever
    // adding them shows.
    d.AddOptions(options);
    return d;
}

InputField& CreateInputField(GameObject& parent, std::string name, std::string placeholder, ContentType type) {
    GameObject& g = Child(parent, std::move(name));
    RectOf(g).SizeDelta = {520.f, 80.f};
    Image& img = g.AddComponent<Image>();
    img.color = CurrentTheme().Field;
    img.CornerRadius = 12.f;
    InputField& f = g.AddComponent<InputField>();
    f.TargetGraphic = &img;
    f.Type = type;
    f.CaretColor = CurrentTheme().Accent;

    Text& ph = ChildLabel(g, "Placeholder", std::move(placeholder), 30.f, TextAnchor::MiddleLeft);
    ph.color = CurrentTheme().MutedText;
    ph.Wrap = false;
    // Markup is off here and in the typed text, so tags show as plain characters.
    ph.RichText = false;
    f.Placeholder = &ph.gameObject();
    Text& text = ChildLabel(g, "Text", "", 30.f, TextAnchor::MiddleLeft);
    text.Wrap = false;
    text.RichText = false;
    // With wrapping off, a long entry outgrows the field; its end is kept in view because that is
    // where typing happens.
    text.ShowEnd = true;
    f.TextComponent = &text;
    // Runs after Placeholder and TextComponent are both set, so the empty state is applied to the
    // finished field.
    f.SetTextWithoutNotify("");
    return f;
}

ProgressBar& CreateProgressBar(GameObject& parent, std::string name, ProgressStyle style) {
    GameObject& g = Child(parent, std::move(name));
    RectOf(g).SizeDelta = style == ProgressStyle::Ring ? Vector2{120.f, 120.f} : Vector2{400.f, 32.f};
    ProgressBar& bar = g.AddComponent<ProgressBar>();
    bar.Style = style;
    bar.color = style == ProgressStyle::Ring ? CurrentTheme().Accent : CurrentTheme().Good;
    bar.RaycastTarget = false;
    return bar;
}

ScrollRect& CreateScrollView(GameObject& parent, std::string name, LayoutKind layout) {
    GameObject& g = Child(parent, std::move(name));
    RectOf(g).SizeDelta = {600.f, 700.f};
    Image& back = g.AddComponent<Image>();
    back.color = CurrentTheme().Field.WithAlpha(0.6f);
    back.CornerRadius = 12.f;
    ScrollRect& scroll = g.AddComponent<ScrollRect>();
    scroll.Horizontal = layout == LayoutKind::Horizontal;
    // A grid scrolls vertically like a list; only the horizontal layout turns the axes round.
    scroll.Vertical = layout != LayoutKind::Horizontal;

    GameObject& viewport = Child(g, "Viewport");
    RectOf(viewport).Stretch(8.f, 8.f, 8.f, 8.f);
    viewport.AddComponent<RectMask>();
    scroll.Viewport = &RectOf(viewport);

    GameObject& content = Child(viewport, "Content");
    RectTransform& crt = RectOf(content);
    // Anchored along the viewport's top edge with a top-left pivot: the width follows the
    // viewport, and added rows extend the content downward.
    crt.AnchorMin = {0.f, 1.f};
    crt.AnchorMax = {1.f, 1.f};
    crt.Pivot = {0.f, 1.f};
    crt.SizeDelta = {0.f, 0.f};
    if (layout == LayoutKind::Horizontal) {
        // The horizontal case is anchored along the left edge instead, so the height follows the
        // viewport and the content extends to the right.
        crt.AnchorMin = {0.f, 0.f};
        crt.AnchorMax = {0.f, 1.f};
    }
    LayoutGroup& lg = content.AddComponent<LayoutGroup>();
    lg.Kind = layout;
    lg.Spacing = 8.f;
    lg.GridSpacing = {8.f, 8.f};
    lg.FitContent = true;
    // Children are stretched only across the scroll direction; a grid controls neither side.
    lg.ControlChildWidth = layout == LayoutKind::Vertical;
    lg.ControlChildHeight = layout == LayoutKind::Horizontal;
    scroll.Content = &crt;
    return scroll;
}

Image& CreatePopup(std::string name, Vector2 size) {
    GameObject& canvas = CreateCanvas(std::move(name), {1920.f, 1080.f}, kPopupSortingOrder);
    ConstructionScope scope;
    // Created before the panel, so that the panel, as the later sibling, lies above it and still
    // gets its own clicks.
    Image& blocker = CreateImage(canvas, "Blocker", "", Color{0.02f, 0.015f, 0.04f, 0.8f});
    RectOf(blocker.gameObject()).Stretch();
    // The painter takes just the alpha from this colour, so white makes the panel opaque instead
    // of the theme panel's 0.94.
    Image& panel = CreateImage(canvas, "Panel", "ui.popup", Color::White());
    panel.CornerRadius = CurrentTheme().Corner;
    RectOf(panel.gameObject()).Place({0.5f, 0.5f}, size);
    return panel;
}

CanvasGroup& AddCanvasGroup(GameObject& g) {
    // Returns the group already there, so repeated calls do not stack several on one object.
    if (auto* c = g.GetComponent<CanvasGroup>()) return *c;
    return g.AddComponent<CanvasGroup>();
}

}  // namespace engine::ui
