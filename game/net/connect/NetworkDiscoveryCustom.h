#pragma once
// The client side of local-network discovery, on the first child of the network manager
// object beside the layer's discovery: it keeps the hosts that answered a refresh (or a lookup
// of one address), hands the connection menu's join button the first of them every 5 s, joins a
// host at the game port it announces, and draws a small developer panel.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/net/Discovery.h"
#include "engine/ui/ImmediateGui.h"

class JoinLanButton;

namespace engine {
class GameObject;
class NetworkManager;
}

// An IP address and a port.
struct DiscoveryEndPoint {
    std::string Address;
    std::uint16_t Port = 0;
    bool operator==(const DiscoveryEndPoint&) const = default;
};

class NetworkDiscoveryCustom : public engine::Component {
public:
    using Answer = engine::DiscoveryAnswer;

    // --- fields, in declaration order ---
    engine::Ptr<::JoinLanButton> JoinLanButton;
    // One entry per answering end point, in the order of their first answer.
    std::vector<Answer> m_discoveredServers;
    std::array<std::string, 4> m_headerNames{"IP", "Map", "Players", "MaxNumPlayers"};
    engine::Vector2 m_scrollViewPos{0.f, 0.f};
    float m_timeWhenRefreshed = 0.f;
    bool m_displayBroadcastAddresses = false;
    std::optional<DiscoveryEndPoint> m_lookupServer;
    std::string m_lookupServerIP;
    std::string m_lookupServerPort = "18418";
    float m_timeWhenLookedUpServer = 0.f;
    bool drawGUI = false;
    // Wide enough that every column header shows whole.
    int offsetX = 5, offsetY = 150, width = 720, height = 400;
    // A notice of the menu that the panel must never cover: while it is shown the panel is not drawn.
    engine::Ptr<engine::GameObject> CoveringNotice;
    // Seconds of real time during which a refresh or a lookup takes answers.
    float refreshInterval = 3.f;
    // What joining a listed host does; Connect unless replaced.
    std::function<void(const Answer&)> connectAction;

    // The layer's discovery; the one on this object unless another is given.
    engine::Ptr<engine::NetworkDiscovery> Discovery;

    NetworkDiscoveryCustom();

    void Refresh();
    // Sends a request to m_lookupServerIP:m_lookupServerPort alone; nothing when either does not
    // parse.
    void LookupServer();
    void Connect(const Answer& answer);
    void OnDiscoveredServer(const Answer& answer);
    void DisplayServer();
    void AddButton(::JoinLanButton& joinLanButton);

    bool IsRefreshing() const;
    bool IsLookingUpAnyServer() const;
    bool IsLookingUpServer(const DiscoveryEndPoint& endPoint) const;

    // The width of one column of the panel's host table.
    int ColumnWidth() const { return width / 4 - 5; }
    // The panel's drawing pass.
    void OnGUI();

public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::NetworkManager* Manager() const;

    float _searchTime = 0.f;
    int answerHandler_ = 0;
    engine::ui::ImmediateGui::Id panel_ = 0;
};
