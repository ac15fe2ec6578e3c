#pragma once
// The start of a guild war on the attacker's own device. Once the guild-war server confirms the
// attack, the attack order (`KeepGuildSelected`) covers the screen, ends the connection to that
// server and goes with the client to the connection menu, where `CheckForAutomaticStartGuildWar`
// finds it: the device hosts its own lobby, hosts the war's private match in "SandBox" and begins
// it, taking the war's energy. A start that fails lifts the cover, drops the order and leaves the
// player on the menu.

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class GameNetworkManager;
namespace engine::ui {
class CanvasGroup;
}

class KeepGuildSelected : public engine::Component {
public:
    static constexpr const char* OnlineScene = "DojoLobby";
    static constexpr std::uint16_t HostPort = 7772;
    static constexpr const char* MatchScene = "SandBox";
    static constexpr std::uint16_t MissionId = 9898;
    static constexpr float kHostedAfter = 0.5f, kBegunAfter = 1.f;
    // The longest wait for the device's own lobby and player object.
    static constexpr float kLongestWait = 30.f;

    // The current attack order; its presence also keeps the guild-war board idle.
    static inline engine::Ptr<KeepGuildSelected> Instance;

    // --- fields, in declaration order ---
    engine::Ptr<engine::ui::CanvasGroup> LoadingCanvas;
    engine::Ptr<GameNetworkManager> NetworkManager;

    // Makes the order with its cover shown, kept across scene loads.
    static KeepGuildSelected& Create();

    void Start() override;
    void OnDestroy() override;

    // Hosts the device's own guild-war lobby and starts the start sequence.
    void AutomaticStarGuildWarOffline();
    engine::Routine StartGuildWar();
    // Hosts the war's private match for the guild chosen on the board; false (logged) without a
    // player object or a chosen guild.
    bool PlayGuildWarSelectedOffline();

private:
    GameNetworkManager* Manager();
    void ShowCover(bool shown);
    // The start failed: logged, cover lifted, the device's host closed, the menu shown, the
    // order gone.
    void GiveUp(const std::string& why);
};

// In the connection menu: 1 s after it starts, a waiting attack order starts its war.
class CheckForAutomaticStartGuildWar : public engine::Component {
public:
    static constexpr float kWait = 1.f;
    void Start() override;

private:
    engine::Routine Check();
};
