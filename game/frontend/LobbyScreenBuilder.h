#pragma once
// Builds the lobby screen on a lobby scene's canvas: the host, join and search panel, the match
// lobby with its four slots, the searching overlay, the blocking panels, the loading panel with
// its versus display, the two match lists and the ranking board.

#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

class CallToArms;
class MatchMaker;
class UILobby;

namespace LobbyScreenBuilder {

// The rows of the lists and the board.
inline constexpr int kSpectateRows = 5;
inline constexpr int kMissionRows = 4;

UILobby& Build(engine::GameObject& canvas, bool lanLobby);
// The call-to-arms strip at the right end of the search row's title: the countdown of the
// registry's daily window, in which public matches pay more; hidden outside it.
CallToArms& AddCallToArms(engine::GameObject& canvas, MatchMaker& registry);

// --- the lobby's look, for the screens that stand beside it ---
// A label in the font of `role`, showing `text` as it is; it takes no clicks.
engine::ui::Text& Label(engine::GameObject& parent, std::string name, std::string text, std::string_view role = "Body");
// A pop-up's title in the band at its top, as MenuKit's pop-ups have it.
engine::ui::Text& Title(engine::GameObject& panel, std::string key, engine::Vector2 panelSize);
// A button label that shrinks to stay on one line.
void OneLine(engine::ui::Button& b);
// A pop-up with a close button that hides it.
engine::GameObject& Notice(std::string name, std::string titleKey, std::string messageKey, bool closable = true);
// A panel on a canvas of its own, shown or hidden with its canvas.
engine::ui::Image& Layer(std::string name, int order, engine::Vector2 size);

}  // namespace LobbyScreenBuilder
