#pragma once
// The connection menu's button that joins a game hosted on the local network: a press starts a
// discovery refresh; the first host the discovery hands over is joined at once. While a refresh
// runs the rest of the menu is hidden behind the connecting notice, for at least 4 s.

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/net/Discovery.h"

class NetworkDiscoveryCustom;

namespace engine {
class GameObject;
namespace ui {
class Button;
class CanvasGroup;
class Image;
}  // namespace ui
}  // namespace engine

class JoinLanButton : public engine::Component {
public:
    // --- fields, in declaration order ---
    bool ServerFound = false;
    engine::Ptr<engine::ui::Image> ButtonImage;
    // The picture shown once a host is found.
    std::string JoinSprite;
    engine::Ptr<engine::ui::CanvasGroup> PanelCanvas;
    engine::Ptr<engine::GameObject> ConnectingAlert;
    engine::Ptr<engine::GameObject> BackButton;
    engine::Ptr<::NetworkDiscoveryCustom> NetworkDiscoveryCustom;
    engine::Ptr<engine::ui::Button> Button;
    // The answer of the host to join.
    std::optional<engine::DiscoveryAnswer> Info;

    void PressButton();
    void FindLandGame();
    void SetupButton(bool active, const std::optional<engine::DiscoveryAnswer>& info);
    void ConnectToLanGame();

    bool Refreshing() const { return _refreshing; }

public:
    void FixedUpdate() override;

private:
    bool _refreshing = false;
    // Seconds left of the searching display's hold.
    float _plusTime = 0.f;
};
