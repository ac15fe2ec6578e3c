#pragma once
// Builders of ready-made controls in the game's look, so a screen reads as a list of its parts:
//
//   GameObject& canvas = ui::CreateCanvas("Canvas");
//   Image& panel = ui::CreatePanel(canvas, "Panel");
//   ui::CreateLabel(panel.gameObject(), "Title", "Settings", 48);
//   ui::CreateButton(panel.gameObject(), "OkButton", "OK").onClick.AddListener([] { ... });
//
// Each builder returns the control; RectOf(control.gameObject()) places it. Child objects carry
// fixed names ("Text", "Label", "Checkmark", "Placeholder", "Viewport/Content") so tests and
// screens can reach them by path.

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine::ui {

struct Theme {
    Color Panel = Color::Hex(0x1b2233, 0.94f);
    Color Button = Color::Hex(0x2f6fd0);
    Color ButtonText = Color::White();
    Color Accent = Color::Hex(0xf2b632);
    Color Text = Color::Hex(0xeef1f7);
    Color MutedText = Color::Hex(0x8a93a8);
    Color Field = Color::Hex(0x0f1420, 0.95f);
    Color Good = Color::Hex(0x3cc46a);
    Color Bad = Color::Hex(0xe04848);
    float Corner = 14.f;
};

Theme& CurrentTheme();

// The painted pictures the builders use ("ui.panel", "ui.button", "ui.chevron"); registered on first use.
void RegisterBuiltinSprites();

GameObject& CreateCanvas(std::string name, Vector2 referenceResolution = {1920.f, 1080.f}, int sortingOrder = 0);
GameObject& CreateUiObject(GameObject& parent, std::string name);
Image& CreatePanel(GameObject& parent, std::string name);
Image& CreateImage(GameObject& parent, std::string name, std::string sprite = {}, Color color = Color::White());
Text& CreateLabel(GameObject& parent, std::string name, std::string text, float fontSize = 32.f);
Button& CreateButton(GameObject& parent, std::string name, std::string label);
Toggle& CreateToggle(GameObject& parent, std::string name, std::string label, bool isOn = false);
Slider& CreateSlider(GameObject& parent, std::string name, float min = 0.f, float max = 1.f, float value = 0.f);
Dropdown& CreateDropdown(GameObject& parent, std::string name, const std::vector<std::string>& options);
InputField& CreateInputField(GameObject& parent, std::string name, std::string placeholder,
                             ContentType type = ContentType::Standard);
ProgressBar& CreateProgressBar(GameObject& parent, std::string name, ProgressStyle style = ProgressStyle::Straight);
// A scroll view with "Viewport" (clipping) and "Viewport/Content" (laid out, sized to its rows).
ScrollRect& CreateScrollView(GameObject& parent, std::string name, LayoutKind layout = LayoutKind::Vertical);
CanvasGroup& AddCanvasGroup(GameObject& g);

// The canvas sorting order of pop-ups: above every screen and overlay canvas.
inline constexpr int kPopupSortingOrder = 1000;
// A pop-up on a canvas of its own, named `name`, above every other canvas: a full-screen
// "Blocker" that takes every click behind it and an opaque "Panel" (the "ui.popup" picture) of
// `size`. Returns the panel; the canvas is its parent. Shown as it is built.
Image& CreatePopup(std::string name, Vector2 size);

}  // namespace engine::ui
