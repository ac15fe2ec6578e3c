#pragma once
// What the shop's and the forge's screens share above their card lists: the title line with the
// currency header, the way back, and the tab strip: one small button per tab across the strip, each
// with its focus bar. A tap sets the strip's tab, then runs the tab's operation on the controller.

#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/frontend/FrontendScenes.h"
#include "game/frontend/LobbyPanels.h"
#include "game/frontend/MenuKit.h"
#include "game/frontend/Sounds.h"
#include "game/frontend/StylePack.h"

namespace TavernKit {

template <class C>
struct TabEntry {
    const char* Name;
    const char* Key;
    void (C::*Operation)();
};

// A button's caption keeps to one line, smaller where a language needs it.
inline void OneLine(engine::ui::Button& b) {
    if (auto* t = b.gameObject().FirstChild()->GetComponent<engine::ui::Text>()) {
        t->BestFit = true;
        t->Wrap = false;
    }
}

// The screen's title on the left, the currency header on the right.
inline engine::ui::Text& TitleLine(engine::GameObject& canvas, const char* key) {
    namespace ui = engine::ui;
    ui::Text& title = MenuKit::Caption(canvas, "CurrentZoneText", key, "Title");
    title.color = StylePack::Color("Accent");
    title.Shadow = true;
    title.Alignment = ui::TextAnchor::MiddleLeft;
    title.BestFit = true;
    title.Wrap = false;
    ui::RectOf(title.gameObject()).Place({0.f, 1.f}, {520.f, 100.f}, {40.f, -30.f});
    FrontendScenes::CurrencyHeader(canvas);
    return title;
}

inline engine::ui::Button& BackButton(engine::GameObject& canvas, const char* key) {
    engine::ui::Button& back = MenuKit::SmallButton(canvas, "BackButton", key, InterfaceSounds::Back);
    engine::ui::RectOf(back.gameObject()).Place({0.f, 1.f}, {240.f, 80.f}, {580.f, -40.f});
    OneLine(back);
    return back;
}

template <class C>
engine::GameObject& TabStrip(engine::GameObject& parent, C& owner, ManageHeroesTabs& tabs,
                             const std::vector<TabEntry<C>>& entries) {
    namespace ui = engine::ui;
    constexpr float kWidth = 700.f, kHeight = 80.f, kGap = 12.f;
    engine::GameObject& bar = ui::CreateUiObject(parent, "Tabs");
    ui::RectOf(bar).Place({0.f, 1.f}, {kWidth, kHeight}, {40.f, -160.f});
    auto& layout = bar.AddComponent<ui::LayoutGroup>();
    layout.Kind = ui::LayoutKind::Horizontal;
    layout.Spacing = kGap;
    const float count = static_cast<float>(entries.size());
    const float width = (kWidth - kGap * (count - 1.f)) / count;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        ui::Button& b = MenuKit::SmallButton(bar, entries[i].Name, entries[i].Key);
        ui::RectOf(b.gameObject()).SizeDelta = {width, kHeight};
        OneLine(b);
        ui::Image& focus = ui::CreateImage(b.gameObject(), "Focus", "ui.tile", StylePack::Color("Accent"));
        focus.RaycastTarget = false;
        ui::RectOf(focus.gameObject()).Place({0.5f, 0.f}, {width - 24.f, 6.f}, {0.f, 4.f});
        focus.gameObject().SetActive(false);
        Tab tab;
        tab.TabIndex = static_cast<int>(i);
        tab.TapButton = &b;
        tab.FocusTab = &focus.gameObject();
        tabs.Tabs.push_back(tab);
        b.onClick.AddListener([tabsRef = engine::Ptr<ManageHeroesTabs>(&tabs), ownerRef = engine::Ptr<C>(&owner),
                               index = static_cast<int>(i), op = entries[i].Operation] {
            if (auto* t = tabsRef.get()) t->ActiveTabSection(index);
            if (auto* o = ownerRef.get()) (o->*op)();
        });
    }
    return bar;
}

}  // namespace TavernKit
