// A fresh client (its own data folder, its boot scene run, nothing pressed before) joining a
// game that another process serves: by a typed address to the built game run as a match
// server, and through the local-network button to a client of another process that hosts. In
// both the client ends in the server's lobby with its player object ready.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TestWorld.h"
#include "engine/io/Settings.h"
#include "engine/net/Discovery.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "game/net/PlayerController.h"
#include "game/net/connect/ConnectionMenu.h"
#include "game/net/connect/ConnectionSettings.h"
#include "game/net/connect/GameNetworkManager.h"
#include "game/net/connect/NetworkDiscoveryCustom.h"
#include "game/net/server/MatchMaker.h"
#include "tests/engine/io/TempDir.h"
#include "tests/integration/ForkedProcess.h"
#include "tests/integration/FreshClient.h"
#include "tests/integration/GameProcess.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::ui::ClickResult;
using engine::ui::EventSystem;

using processtest::FreshClient;

TEST(Join, ATypedAddressReachesTheMatchServersLobby) {
    engine::test::TempDir serverFolder;
    const std::uint16_t port = processtest::FreeUdpPort();
    ASSERT_NE(port, 0);
    processtest::GameProcess server(serverFolder.Path() + "/server.log");
    ASSERT_TRUE(server.Launch(CV_CINDERVAULT_EXE, {"--server", "--data-dir", serverFolder.Path(),
                                                   "--match-server-port", std::to_string(port)}));
    ASSERT_TRUE(server.WaitForText("The match server listens on port " + std::to_string(port))) << server.Output();

    FreshClient client;
    // The operator's port for a typed address, as the settings file would give it.
    engine::Settings::Set(ConnectionSettings::LanPort, std::to_string(port));
    ASSERT_TRUE(client.OpenMenu());
    const std::string sceneBefore = GameNetworkManager::Find()->OnlineScene;
    engine::FindObject("AddressField")->GetComponent<engine::ui::InputField>()->SetText("127.0.0.1");
    ASSERT_EQ(client.Click("Menu/JoinAddressButton"), ClickResult::Clicked);
    EXPECT_TRUE(client.Until([] { return FreshClient::InLobby("RegionLobby"); }, 20)) << FreshClient::Where();
    EXPECT_EQ(GameNetworkManager::Find()->OnlineScene, sceneBefore) << "the join leaves the scene setting as it was";
    EXPECT_EQ(server.Stop(SIGTERM), 0) << server.Output();
}

// The host's player hosts a private one-against-one, reports its code, presses ready once a
// second player is in and reports "begun" when the match begins.
void HostAMatch(FreshClient& host, int report) {
    auto say = [report](const std::string& line) {
        const std::string text = line + "\n";
        if (::write(report, text.data(), text.size()) < 0) ::_exit(7);
    };
    if (!host.Until([] { return FreshClient::InLobby("LanLobby"); }, 20)) ::_exit(5);
    PlayerController& me = *PlayerController::localPlayerController;
    me.HostGame(false, MatchGameType::Ranked1v1);
    if (!host.Until([&] { return !me.matchID.Get().str().empty(); }, 10)) ::_exit(6);
    const std::string code = me.matchID.Get().str();
    me.CmdSetInitialTeam();
    say(code);
    auto match = [&code] { return MatchMaker::instance ? MatchMaker::instance->GetMatchById(code) : nullptr; };
    if (!host.Until([&] { return match() && match()->players.Count() == 2; }, 60)) say("nobody joined");
    me.ReadyToPlay();
    say(host.Until([&] { return match() && match()->inMatch; }, 60) ? "begun" : "not begun");
}

// The host: a client of a process of its own that pressed "Host a local game", answering
// discovery requests on `discoveryPort`, until it is killed. Given a `report` pipe, its player
// also hosts a private one-against-one, writes the match code, presses ready once the other
// player is in, and writes "begun" when the match begins.
[[noreturn]] void RunHost(std::uint16_t gamePort, std::uint16_t discoveryPort, int report = -1) {
    {
        FreshClient host;
        engine::Settings::Set(ConnectionSettings::LanPort, std::to_string(gamePort));
        if (!host.OpenMenu()) ::_exit(3);
        host.Discovery().DiscoveryPort = discoveryPort;
        if (host.Click("Menu/HostLanButton") != ClickResult::Clicked) ::_exit(4);
        if (report >= 0) HostAMatch(host, report);
        for (;;) {
            host.w.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
}

// A host in a forked process of this test, killed with the test.
class HostProcess : public processtest::ForkedProcess {
public:
    HostProcess(std::uint16_t gamePort, std::uint16_t discoveryPort, bool hostsAMatch)
        : ForkedProcess([=](int, int reports) { RunHost(gamePort, discoveryPort, hostsAMatch ? reports : -1); }) {}
};

TEST(Join, TheLocalNetworkButtonFindsAHostOfAnotherProcessAndReachesItsLobby) {
    const std::uint16_t gamePort = processtest::FreeUdpPort();
    const std::uint16_t discoveryPort = processtest::FreeUdpPort();
    ASSERT_TRUE(gamePort != 0 && discoveryPort != 0 && gamePort != discoveryPort);
    HostProcess host(gamePort, discoveryPort, false);
    ASSERT_TRUE(host.Started());

    FreshClient client;
    ASSERT_TRUE(client.OpenMenu());
    // The request goes to the host on this machine only, at its discovery port.
    client.Discovery().BroadcastTargets = {"127.0.0.1"};
    client.Discovery().DiscoveryPort = discoveryPort;
    // Pressed again until the host (still starting in its process) answers.
    EXPECT_TRUE(client.Until(
        [&] {
            if (FreshClient::InLobby("LanLobby")) return true;
            auto* button = engine::FindObject("JoinLanButton");
            if (button && button->GetComponent<engine::ui::Button>()->IsInteractable())
                client.Click("Menu/JoinLanButton");
            return false;
        },
        30))
        << FreshClient::Where();
    EXPECT_EQ(GameNetworkManager::Find()->gameObject().GetComponent<engine::Transport>()->Port, gamePort);
}

// A whole local-network game: the host found by a lookup of this machine's address in the
// developer panel, handed to the join button, joined at the game port it announces; then a
// private one-against-one hosted by the host's player and joined by code, which begins on the
// host once both players pressed ready, and not before.
TEST(Join, ALocalNetworkGameGoesFromTheLookupToABegunMatch) {
    const std::uint16_t gamePort = processtest::FreeUdpPort();
    const std::uint16_t discoveryPort = processtest::FreeUdpPort();
    // Where the join button's own broadcast goes: a port nothing answers on.
    const std::uint16_t silentPort = processtest::FreeUdpPort();
    ASSERT_TRUE(gamePort != 0 && discoveryPort != 0 && silentPort != 0 && gamePort != discoveryPort &&
                silentPort != discoveryPort);
    HostProcess host(gamePort, discoveryPort, true);
    ASSERT_TRUE(host.Started());

    FreshClient client;
    ASSERT_TRUE(client.OpenMenu());
    client.Discovery().BroadcastTargets = {"127.0.0.1"};
    client.Discovery().DiscoveryPort = silentPort;
    NetworkDiscoveryCustom& panel =
        *GameNetworkManager::Find()->gameObject().FirstChild()->GetComponent<NetworkDiscoveryCustom>();
    EXPECT_TRUE(client.Until(
        [&] {
            if (FreshClient::InLobby("LanLobby")) return true;
            auto* button = engine::FindObject("JoinLanButton");
            if (button && button->GetComponent<engine::ui::Button>()->IsInteractable()) {
                client.Click("Menu/JoinLanButton");
                panel.m_lookupServerIP = "127.0.0.1";
                panel.m_lookupServerPort = std::to_string(discoveryPort);
                panel.LookupServer();
            }
            return false;
        },
        30))
        << FreshClient::Where();
    ASSERT_EQ(GameNetworkManager::Find()->gameObject().GetComponent<engine::Transport>()->Port, gamePort);

    std::string code;
    ASSERT_TRUE(client.Until([&] { return !(code = host.Line()).empty(); }, 30)) << "the host hosted no match";
    PlayerController& me = *PlayerController::localPlayerController;
    me.JoinGame(engine::String(code));
    ASSERT_TRUE(client.Until([&] { return me.matchID.Get().str() == code; }, 10)) << "not joined to " << code;
    // As the lobby does on a join: a slot, shown a moment later, and no readiness of its own.
    me.CmdSetInitialTeam();
    EXPECT_FALSE(client.Until([&] { return host.Line() == "begun"; }, 2)) << "begun before this player was ready";
    me.ReadyToPlay();
    EXPECT_TRUE(client.Until([&] { return host.Line() == "begun"; }, 15)) << FreshClient::Where();
}

}  // namespace
