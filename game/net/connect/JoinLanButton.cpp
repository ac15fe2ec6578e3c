/*
 * Drives the search for a local-network host and the display that goes with it. A press refreshes
 * the discovery and registers this button with it; the discovery later calls SetupButton, which
 * joins through the discovery's own connectAction. Meanwhile FixedUpdate polls the discovery and
 * switches between the menu and the connecting notice.
 */
#include "game/net/connect/JoinLanButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/net/connect/GameNetworkManager.h"
#include "game/net/connect/NetworkDiscoveryCustom.h"

void JoinLanButton::PressButton() {
    if (engine::ui::Button* b = Button.get()) b->SetInteractable(false);
    if (!ServerFound) FindLandGame();
}

void JoinLanButton::FindLandGame() {
    engine::GameObject* manager = engine::FindWithTag(GameNetworkManager::Tag);
    engine::GameObject* child = manager ? manager->FirstChild() : nullptr;
    ::NetworkDiscoveryCustom* discovery = child ? child->GetComponent<::NetworkDiscoveryCustom>() : nullptr;
    // PressButton has already disabled the button, and FixedUpdate does not enable it while no
    // discovery is stored, so it is enabled again here.
    if (!discovery) {
        engine::Log::Warning("No local-network discovery next to the network manager: nothing to search with");
        if (engine::ui::Button* b = Button.get()) b->SetInteractable(true);
        return;
    }
    NetworkDiscoveryCustom = discovery;
    // Refreshing empties the list of known hosts, so this button is handed a host that answered
    // the new search, not an old one.
    discovery->Refresh();
    discovery->AddButton(*this);
}

void JoinLanButton::SetupButton(bool active, const std::optional<engine::DiscoveryAnswer>& info) {
    // Set before connecting, because the discovery stops handing hosts to a button whose
    // ServerFound is true.
    ServerFound = active;
    Info = info;
    if (!active) return;
    if (engine::ui::Button* b = Button.get()) b->SetInteractable(false);
    if (engine::ui::Image* image = ButtonImage.get()) image->SpriteName = JoinSprite;
    ConnectToLanGame();
}

void JoinLanButton::ConnectToLanGame() {
    ::NetworkDiscoveryCustom* discovery = NetworkDiscoveryCustom.get();
    if (!discovery || !Info || !discovery->connectAction) return;
    // A copy, so the answer stays intact for the whole call even if Info changes meanwhile.
    const engine::DiscoveryAnswer host = *Info;
    discovery->connectAction(host);
}

void JoinLanButton::FixedUpdate() {
    _plusTime -= engine::Time::FixedDeltaTime();
    ::NetworkDiscoveryCustom* discovery = NetworkDiscoveryCustom.get();
    if (!discovery) return;
    _refreshing = discovery->IsRefreshing();
    // The display is left alone until the hold runs out. A refresh that ends after 1 s therefore
    // stays on show for the full 4 s, and one still running at that point is held for another 4 s.
    if (_plusTime > 0.f) return;
    if (engine::ui::Button* b = Button.get()) b->SetInteractable(!_refreshing);
    if (engine::ui::CanvasGroup* panel = PanelCanvas.get()) {
        panel->Interactable = !_refreshing;
        panel->SetAlpha(_refreshing ? 0.f : 1.f);
    }
    if (engine::GameObject* back = BackButton.get()) back->SetActive(!_refreshing);
    if (engine::GameObject* alert = ConnectingAlert.get()) alert->SetActive(_refreshing);
    if (_refreshing) _plusTime = 4.f;
}
