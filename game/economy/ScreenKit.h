#pragma once
// The small builders the economy's screens share (the tavern's, with labels that let the pointer
// through), a pop-up with its Close button, and a click bound to a component.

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
#include "game/heroes/TavernKit.h"

namespace ScreenKit {

using TavernKit::OnClick;
using TavernKit::Picture;

// A label as the tavern's, which lets the pointer through.
inline engine::ui::Text& Label(engine::GameObject& parent, std::string name, std::string text, std::string_view role,
                               engine::ui::TextAnchor align = engine::ui::TextAnchor::MiddleCenter) {
    engine::ui::Text& t = TavernKit::Label(parent, std::move(name), std::move(text), role, align);
    t.RaycastTarget = false;
    return t;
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
