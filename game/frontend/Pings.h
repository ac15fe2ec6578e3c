#pragma once
// The ping overlay: on the network manager's object, it reads the transport's round trip about
// once a second and shows it in milliseconds, in the bad colour and size from 190 ms; below 30 ms
// it shows nothing. `HidePing` keeps it empty in the scenes that must not show it.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Color.h"

class GameNetworkManager;

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

class ShowPings : public engine::Component {
public:
    bool HidePings = false;
    engine::Ptr<engine::GameObject> PingPanel;
    engine::Ptr<engine::ui::Text> PingText;
    engine::ui::Color NormalColor{0.93f, 0.93f, 0.9f, 1.f};
    int FontSizeNormal = 28;
    engine::ui::Color BadColor{0.95f, 0.32f, 0.25f, 1.f};
    int FontSizeBad = 36;

    void ShowPing();
    int Ping() const { return _ping; }

    // Puts the overlay (its own canvas, kept across scenes) and this component on the manager's
    // object, once.
    static ShowPings& AttachTo(GameNetworkManager& manager);
    // Every network manager object made on this client from now on carries the overlay.
    static void Install();

public:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    int _ping = 0;
    float _pingRefresh = 0.f;
};

class HidePing : public engine::Component {
public:
    bool Hide = true;
    static void HidePings(bool hide);

public:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool firstFrame_ = true;
};
