/*
 * The control keeps an option index and builds its open list as a separate root canvas that Show
 * creates and Hide destroys. A press on the blocker just hides the list, while an option's button
 * hides it and then sets the value through Set. The list_ handle is the sole record of the open
 * state. Disabling or destroying the control goes through Hide, so an open list goes with it.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::ui {

void Dropdown::SetValue(int value) { Set(value, true); }
void Dropdown::SetValueWithoutNotify(int value) { Set(value, false); }

void Dropdown::Set(int value, bool notify) {
    int last = static_cast<int>(Options.size()) - 1;
    // With no options last is -1; raising the upper bound to 0 keeps clamp's bounds in order and
    // makes the value 0.
    value = std::clamp(value, 0, std::max(0, last));
    bool changed = value != value_;
    value_ = value;
    RefreshShownValue();
    // The value and caption are already updated here, so a listener that reads Value() gets the
    // new one. Setting the current value again raises nothing.
    if (changed && notify) onValueChanged.Invoke(value_);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts) Options.push_back({t, {}});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    Options.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    if (!CaptionText) return;
    bool valid = value_ >= 0 && value_ < static_cast<int>(Options.size());
    CaptionText->SetText(valid ? Options[value_].Text : std::string());
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    if (IsExpanded()) Hide();
    else Show();
}

void Dropdown::Show() {
    if (IsExpanded() || !IsInteractable()) return;
    RectTransform& self = RectOf(gameObject());
    Canvas* owner = self.RootCanvas();
    Rect screen = self.ScreenRect();

    ConstructionScope scope;
    GameObject& root = Runtime::Get().CreateObject("Dropdown List");
    list_ = &root;
    RectOf(root);
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.SortingOrder = 30000;
    if (owner) {
        // With the owner's scaling settings, the list's units match those of a screen-space owner.
        canvas.ReferenceResolution = owner->ReferenceResolution;
        canvas.MatchWidthOrHeight = owner->MatchWidthOrHeight;
    }
    float s = canvas.ScaleFactor();

    GameObject& blocker = Runtime::Get().CreateObject("Blocker", &root);
    RectOf(blocker).Stretch();
    blocker.AddComponent<Image>().color = Color::Clear();
    blocker.AddComponent<Button>().onClick.AddListener([this] { Hide(); });

    float rowH = (ItemHeight > 0.f ? ItemHeight : screen.height / s);
    float listH = rowH * static_cast<float>(Options.size());
    // Pixels become canvas units. If the control spans 100 to 140 and three 40-unit rows need 120,
    // opening downwards would end at -20, so the list opens upwards with its top at 260, screen
    // height permitting.
    float left = screen.x / s, below = screen.y / s;
    float screenH = canvas.gameObject().GetComponent<RectTransform>()->LocalRect().height;
    // Opens downwards when there is room, else upwards.
    float top = below - listH >= 0.f ? below : std::min(screenH, screen.YMax() / s + listH);

    GameObject& content = Runtime::Get().CreateObject("Content", &root);
    RectTransform& crt = RectOf(content);
    // Anchored to the canvas's bottom-left corner with the pivot at its own top-left, the panel
    // hangs down from `top`.
    crt.AnchorMin = crt.AnchorMax = {0.f, 0.f};
    crt.Pivot = {0.f, 1.f};
    crt.AnchoredPosition = {left, top};
    crt.SizeDelta = {screen.width / s, listH};
    Image& panel = content.AddComponent<Image>();
    panel.color = ListColor;
    panel.CornerRadius = 8.f;

    for (std::size_t i = 0; i < Options.size(); ++i) {
        GameObject& item = Runtime::Get().CreateObject("Item " + std::to_string(i), &content);
        RectTransform& irt = RectOf(item);
        irt.AnchorMin = {0.f, 1.f};
        irt.AnchorMax = {1.f, 1.f};
        irt.Pivot = {0.5f, 1.f};
        // Rows stack downwards from the panel's top edge: with 40-unit rows, item 2 sits at -80.
        irt.AnchoredPosition = {0.f, -rowH * static_cast<float>(i)};
        irt.SizeDelta = {0.f, rowH};
        Image& back = item.AddComponent<Image>();
        back.color = static_cast<int>(i) == value_ ? SelectedItemColor : Color::Clear();
        back.CornerRadius = 6.f;
        Button& b = item.AddComponent<Button>();
        b.TargetGraphic = &back;
        int index = static_cast<int>(i);
        // The index is captured by value because the loop has ended by the time a click comes.
        // Hiding first means a listener of onValueChanged finds the list closed.
        b.onClick.AddListener([this, index] {
            Hide();
            SetValue(index);
        });
        GameObject& label = Runtime::Get().CreateObject("Label", &item);
        RectOf(label).Stretch(16.f, 0.f, 16.f, 0.f);
        Text& t = label.AddComponent<Text>();
        t.SetText(Options[i].Text);
        t.Alignment = TextAnchor::MiddleLeft;
        // A 40-unit row gives 22-unit text; rows above about 58 units stay at 32.
        t.FontSize = std::min(32.f, rowH * 0.55f);
        t.color = ItemTextColor;
        t.BestFit = true;
        t.Wrap = false;
        t.RaycastTarget = false;
    }
}

// Clearing list_ at once makes IsExpanded false on return, so a repeated Hide does nothing.
void Dropdown::Hide() {
    if (GameObject* list = list_.get()) Runtime::Get().Destroy(list);
    list_.reset();
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Hide();
}

void Dropdown::OnDestroy() { Hide(); }

}  // namespace engine::ui
