#pragma once
// The save scene: its network manager on the ENet transport (the save server's address and
// port, SavePlayer as the player object of every connection), its start component and, on the
// save server, the account store.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/net/NetworkManager.h"
#include "game/data/saveserver/AutoConnect.h"
#include "game/data/saveserver/ManageSaveData.h"
#include "game/data/saveserver/SavePlayer.h"

inline constexpr std::string_view SavePlayerTemplate = "SavePlayer";

// Registers the player object of the save connection: a network identity and SavePlayer.
// `dressScreen`, when given, builds the account screen under the object and sets the
// SavePlayer's screen fields (a client's interface does; the server's objects have no screen).
void RegisterSavePlayerTemplate(std::function<void(engine::GameObject&, SavePlayer&)> dressScreen = {});

// A headless account screen: one plain object per panel and button under `root` (panels
// hidden, buttons shown), for tests and load runs, and as the list of what an interface sets.
void BuildPlainAccountScreen(engine::GameObject& root, SavePlayer& player);

struct SaveSceneSettings {
    std::string Address = "localhost";
    std::uint16_t Port = 7780;
    // The account save server: the scene also holds the store and its settings.
    bool WithStore = false;
    std::string DatabaseUri;
    PasswordHashParameters HashParameters;
    PasswordLimits Limits;
};

struct SaveScene {
    engine::NetworkManager* Manager = nullptr;
    AutoConnect* Starter = nullptr;
    ManageSaveData* Store = nullptr;  // null on a device
};

// Fills `root` with the save scene's components. The template must be registered.
SaveScene BuildSaveScene(engine::GameObject& root, const SaveSceneSettings& settings);
