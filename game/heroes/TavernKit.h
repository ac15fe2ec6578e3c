#pragma once
// The tavern screens' small builders in the style pack's look: a label in a text role, a picture
// that takes no clicks, the rarity palette, and a click bound to a component that may be gone.

#include <array>
#include <string>
#include <string_view>

#include "engine/ui/Widgets.h"
#include "game/frontend/StylePack.h"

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

}  // namespace TavernKit
