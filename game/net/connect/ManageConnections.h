#pragma once
// The connection menu and the match server's start, one per scene. On a process without a
// graphics device it starts the server of its network manager at once; on a client it stays
// offline until the player connects to a region server, the tournament server or the guild-war
// server, hosts a game on the local network or joins a typed address.

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/net/connect/ChangeRegions.h"

namespace engine {
class GameObject;
class Transport;
namespace ui {
class CanvasGroup;
class InputField;
}  // namespace ui
}  // namespace engine

class GameNetworkManager;

class ManageConnections : public engine::Component {
public:
    static constexpr std::uint16_t GuildWarServerPort = 7767;
    static constexpr const char* GuildWarServerScene = "DojoLobby";
    static constexpr const char* LocalAddress = "localhost";

    // --- fields, in declaration order ---
    // When set, starting does nothing at all.
    bool SkipStartUp = false;
    std::string LanSceneLobby;
    std::string OnlineSceneLobby;
    ChangeRegions::Region CurrentRegion = ChangeRegions::Region::Europe;
    engine::Ptr<engine::ui::CanvasGroup> MenuConnectionCanvasGroup;
    engine::Ptr<engine::GameObject> ConnectingAlert;
    engine::Ptr<engine::GameObject> BackButton;
    std::string MasterServerAddressEu;
    std::string MasterServerAddressAmerica;
    std::uint16_t MasterServerPort = 7777;
    engine::Ptr<engine::ui::InputField> InputField;
    // Found by the tag "NetworkManager" while missing.
    engine::Ptr<GameNetworkManager> NetworkManager;
    // The manager's transport unless another is given; its port is set before each connection.
    engine::Ptr<engine::Transport> KcpManager;
    std::string TournamentSceneOnline;
    std::string TournamentServerAddress;
    std::uint16_t TournamentPort = 7778;
    engine::Ptr<engine::GameObject> NetWorkErrorMessage;
    // The port a local-network host listens on (and announces to the discovery).
    std::uint16_t LanPort = 7777;

    // Takes the addresses, ports and scenes from the operator's settings.
    void ApplySettings();

    void HostLocalServer();
    void ReConnectToServer();
    void ReConnectToTournamentServer();
    void ReConnectToGuildWarServer();
    void JoinToLocalServer();
    void JoinLocal();
    void DisableCanvas();
    void DisconnectedFromServer();
    static bool IsHeadless();

    // A connection attempt from this menu is under way.
    bool TryingConnection() const { return _tryConnection; }

public:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    enum class Target { Region, Tournament, GuildWar, TypedAddress };
    void ConnectTo(Target target);
    // Connects as a client; any failure to start is handled as a failed connection.
    void StartClient(GameNetworkManager& manager);
    void FindNetworkManager();
    engine::Transport* ActiveTransport() const;
    void ShowMenu();
    static void LogServerBuild();

    bool _tryConnection = false;
};
