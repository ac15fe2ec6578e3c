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

using TavernKit::ClosablePopup;
using TavernKit::OnClick;
using TavernKit::Picture;

// A label as the tavern's, which lets the pointer through.
inline engine::ui::Text& Label(engine::GameObject& parent, std::string name, std::string text, std::string_view role,
                               engine::ui::TextAnchor align = engine::ui::TextAnchor::MiddleCenter) {
    engine::ui::Text& t = TavernKit::Label(parent, std::move(name), std::move(text), role, align);
    t.RaycastTarget = false;
    return t;
}

}  // namespace ScreenKit
