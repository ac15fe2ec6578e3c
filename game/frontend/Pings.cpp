/*
 * Shows the connection's round trip in a corner of the screen. Install registers a part that
 * attaches the overlay to a network manager object; from then on Update runs a countdown and
 * FixedUpdate takes a new reading when it has run out. The component sits on the manager while its
 * text lives on a separate canvas, so the component removes that canvas when it is destroyed.
 * HidePing reaches the overlay through the manager and only sets a flag, which the next reading
 * obeys.
 */
#include "game/frontend/Pings.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/net/Network.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/data/records/DataStore.h"
#include "game/frontend/StylePack.h"
#include "game/net/connect/GameNetworkManager.h"
#include "game/net/connect/NetworkManagerObject.h"

namespace ui = engine::ui;

void ShowPings::Start() {
    // The user's setting is read once here, so a later change does not reach a running overlay.
    if (auto* panel = PingPanel.get()) panel->SetActive(DataStore::DataUser && DataStore::DataUser->ShowPings);
}

void ShowPings::Update() { _pingRefresh -= engine::Time::DeltaTime(); }

void ShowPings::FixedUpdate() {
    if (_pingRefresh > 0.f) return;
    ShowPing();
    _pingRefresh = 1.f;
}

void ShowPings::ShowPing() {
    ui::Text* text = PingText.get();
    if (!text) return;
    // While hidden, no reading is taken and Ping() keeps the last value.
    if (HidePings) {
        text->SetText("");
        return;
    }
    // The cast drops the fraction, so 189.9 ms counts as 189 and stays in the normal colour.
    _ping = static_cast<int>(engine::NetworkClient::RoundTripSeconds() * 1000.0);
    if (_ping < 30) {
        text->SetText("");
        return;
    }
    const bool bad = _ping >= 190;
    text->color = bad ? BadColor : NormalColor;
    text->FontSize = static_cast<float>(bad ? FontSizeBad : FontSizeNormal);
    // Only the text is capped: at 1500 ms it shows "999 ms", while Ping() returns 1500.
    text->SetText(std::to_string(std::min(_ping, 999)) + " ms");
}

void ShowPings::OnDestroy() {
    // The overlay's canvas goes with the manager it reports on.
    if (auto* panel = PingPanel.get()) {
        // Climbs from the panel to the canvas, since destroying the panel alone would leave an
        // empty canvas that survives scene changes.
        engine::GameObject* root = panel;
        while (root->Parent()) root = root->Parent();
        engine::Destroy(root);
    }
}

ShowPings& ShowPings::AttachTo(GameNetworkManager& manager) {
    if (auto* existing = manager.gameObject().GetComponent<ShowPings>()) return *existing;
    engine::GameObject& canvas = ui::CreateCanvas("PingOverlay", {1920.f, 1080.f}, 900);
    engine::DontDestroyOnLoad(canvas);
    // No frame of its own: an empty reading leaves nothing on screen.
    engine::GameObject& panel = ui::CreateUiObject(canvas, "PingPanel");
    // Top right, under the menus' currency header and the match's menu button.
    ui::RectOf(panel).Place({1.f, 1.f}, {200.f, 56.f}, {-40.f, -150.f});
    ui::Text& text = ui::CreateLabel(panel, "PingText", "", 28.f);
    text.Bold = true;
    text.Shadow = true;
    text.Alignment = ui::TextAnchor::MiddleRight;
    text.RaycastTarget = false;
    ui::RectOf(text.gameObject()).Stretch();
    auto& pings = manager.gameObject().AddComponent<ShowPings>();
    pings.PingPanel = engine::Ptr<engine::GameObject>(&panel);
    pings.PingText = engine::Ptr<ui::Text>(&text);
    pings.FontSizeNormal = static_cast<int>(StylePack::Font("Caption").Size);
    pings.FontSizeBad = static_cast<int>(StylePack::Font("Body").Size);
    return pings;
}

void ShowPings::Install() {
    NetworkManagerObject::AddPart("ShowPings", [](GameNetworkManager& manager) { AttachTo(manager); });
}

void HidePing::HidePings(bool hide) {
    if (GameNetworkManager* manager = GameNetworkManager::Find())
        if (auto* pings = manager->gameObject().GetComponent<ShowPings>()) pings->HidePings = hide;
}

void HidePing::Start() { HidePings(Hide); }

// Repeats the request once on the first frame, because the call in Start has no effect if the
// manager or its overlay is not there yet.
void HidePing::Update() {
    if (!firstFrame_) return;
    firstFrame_ = false;
    HidePings(Hide);
}

void HidePing::OnDestroy() { HidePings(false); }
