#pragma once
// The hero screens' small builders in the style pack's look: a label in a text role, a picture
// that takes no clicks, the rarity palette, a click bound to a component that may be gone, a
// pop-up with its Close button, showing an object that may be gone and refreshing the header.

#include <array>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/frontend/MenuKit.h"
#include "game/frontend/Sounds.h"
#include "game/frontend/StylePack.h"
#include "game/frontend/Wealth.h"

namespace TavernKit {

template <class C, class F>
void OnClick(engine::ui::Button& button, C& target, F operation) {
    button.onClick.AddListener([ref = engine::Ptr<C>(&target), operation] {
        if (C* t = ref.get()) (t->*operation)();
    });
}

inline engine::ui::Text& Label(engine::GameObject& parent, std::string name, std::string text, std::string_view role,
                               engine::ui::TextAnchor align = engine::ui::TextAnchor::MiddleCenter) {
    engine::ui::FontStyle font = StylePack::Font(role);
    engine::ui::Text& t = engine::ui::CreateLabel(parent, std::move(name), std::move(text), font.Size);
    t.Bold = font.Bold;
    t.Alignment = align;
    return t;
}

inline engine::ui::Image& Picture(engine::GameObject& parent, std::string name, std::string sprite,
                                  engine::ui::Color color = engine::ui::Color::White()) {
    engine::ui::Image& i = engine::ui::CreateImage(parent, std::move(name), std::move(sprite), color);
    i.RaycastTarget = false;
    i.PreserveAspect = true;
    return i;
}

inline std::array<engine::ui::Color, 4> RarityPalette() {
    return {StylePack::Color("Common"), StylePack::Color("Rare"), StylePack::Color("Epic"), StylePack::Color("Legendary")};
}

// Shows or hides an object that may be absent or gone.
inline void Show(engine::GameObject* g, bool shown) {
    if (g) g->SetActive(shown);
}
template <class T>
void Show(const engine::Ptr<T>& g, bool shown) {
    Show(g.get(), shown);
}

// The currency header of the scene shows the records again, when the scene has one.
inline void RefreshHeader() {
    if (auto* header = ShowEconomyStats::ShowEconomyStatsInstance()) header->UpdateEconomy();
}

// A pop-up whose Close button hides it, unless the caller takes the button to bind it itself.
inline engine::GameObject& ClosablePopup(const char* name, const char* title, const char* message,
                                         engine::Vector2 size = {900.f, 460.f}, engine::ui::Button** closeOut = nullptr) {
    engine::GameObject& popup = MenuKit::Popup(name, title, message, size);
    engine::ui::Button& close = MenuKit::SmallButton(*popup.FindChild("Panel"), "CloseButton", "Close", InterfaceSounds::Back);
    engine::ui::RectOf(close.gameObject()).Place({0.5f, 0.f}, {260.f, 84.f}, {0.f, 36.f});
    if (closeOut) {
        *closeOut = &close;
    } else {
        close.onClick.AddListener([ref = engine::Ptr<engine::GameObject>(&popup)] {
            if (auto* p = ref.get()) p->SetActive(false);
        });
    }
    return popup;
}

}  // namespace TavernKit
