#pragma once
// The small builders the economy's screens share: a label in a role's font, a picture that lets
// the pointer through, a pop-up with its Close button, and a click bound to a component.

#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/frontend/MenuKit.h"
#include "game/frontend/Sounds.h"
#include "game/frontend/StylePack.h"

namespace ScreenKit {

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
    t.RaycastTarget = false;
    return t;
}

inline engine::ui::Image& Picture(engine::GameObject& parent, std::string name, std::string sprite) {
    engine::ui::Image& i = engine::ui::CreateImage(parent, std::move(name), std::move(sprite), engine::ui::Color::White());
    i.RaycastTarget = false;
    i.PreserveAspect = true;
    return i;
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

}  // namespace ScreenKit
