#pragma once
// A client of its own in a process of the tests: a fresh data folder, the client's scenes and
// its boot scene run, then the connection menu; frames are run in real time by the test.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "app/ClientScenes.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TestWorld.h"
#include "engine/io/Paths.h"
#include "engine/io/Settings.h"
#include "engine/net/Discovery.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/ui/EventSystem.h"
#include "game/net/PlayerController.h"
#include "game/net/connect/ConnectionMenu.h"
#include "game/net/connect/ConnectionSettings.h"
#include "game/net/connect/GameNetworkManager.h"
#include "game/net/connect/GraphicsDevice.h"
#include "tests/engine/io/TempDir.h"

namespace processtest {

// A client process of its own: a fresh data folder, the client's scenes, the connection menu.
class FreshClient {
public:
    FreshClient() {
        // A client with a window: its menu starts no server of its own.
        engine::Application::SetBatchMode(false);
        GraphicsDevice::PretendForTesting(false);
        engine::Paths::SetPersistentDataPath(folder.Path());
        engine::Settings::ResetForTesting();
        ConnectionSettings::Declare();
    }
    ~FreshClient() {
        if (GameNetworkManager* m = GameNetworkManager::Find()) m->StopHost();
        engine::SceneManager::ResetForTests();
        engine::Settings::ResetForTesting();
        engine::Paths::SetPersistentDataPath("");
        GraphicsDevice::PretendForTesting(std::nullopt);
    }

    // Boots as the client does (records made for a new player), then opens the connection menu.
    bool OpenMenu() {
        std::string error;
        if (!RegisterClientScenes(error)) {
            ADD_FAILURE() << error;
            return false;
        }
        engine::SceneManager::LoadScene("Boot");
        w.Frames(3);
        engine::SceneManager::LoadScene(ConnectionMenu::SceneName);
        w.Frames(2);
        return GameNetworkManager::Find() != nullptr;
    }
    engine::NetworkDiscovery& Discovery() {
        return *GameNetworkManager::Find()->gameObject().FirstChild()->GetComponent<engine::NetworkDiscovery>();
    }
    engine::ui::ClickResult Click(const std::string& path) {
        return engine::ui::EventSystem::ClickByPath("ConnectionMenu/" + path);
    }

    // Frames in real time until `done` or `seconds` have passed.
    bool Until(const std::function<bool()>& done, double seconds) { return w.FramesUntil(done, seconds); }
    // In the lobby scene `scene`, with the player object spawned, owned and started here.
    static bool InLobby(const std::string& scene) {
        engine::Scene* active = engine::SceneManager::GetActiveScene();
        GameNetworkManager* m = GameNetworkManager::Find();
        engine::NetworkIdentity* player = m && m->Client() ? m->Client()->LocalPlayer() : nullptr;
        return active && active->Name() == scene && player &&
               PlayerController::localPlayerController.get() ==
                   player->gameObject().GetComponent<PlayerController>();
    }
    static std::string Where() {
        engine::Scene* active = engine::SceneManager::GetActiveScene();
        GameNetworkManager* m = GameNetworkManager::Find();
        return std::string("scene ") + (active ? active->Name() : "none") + ", connected " +
               (m && m->IsClientConnected() ? "yes" : "no") + ", player " +
               (m && m->Client() && m->Client()->LocalPlayer() ? "yes" : "no");
    }

    engine::test::TempDir folder;
    engine::test::World w;
};

}  // namespace processtest
