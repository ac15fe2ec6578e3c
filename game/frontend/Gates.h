#pragma once
// Level gates in front of the multiplayer menu, the online missions and the online bazaar: below
// the required level a press opens the gate's pop-up and nothing else happens.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class GameNetworkManager;
class LoadScene;
class ManageConnections;

namespace engine {
class GameObject;
namespace ui {
class Button;
}
}  // namespace engine

// The gate every gate shares: its level, its pop-up and the lock drawn over its button.
class LevelGate : public engine::Component {
public:
    int LevelRequirement = 5;
    engine::Ptr<engine::GameObject> PopPupPanel;
    engine::Ptr<engine::GameObject> BlockComponent;

    static bool CheckGlobalLevelRequirement(int level);

public:
    void Start() override;

protected:
    // True when the player may pass; otherwise the pop-up is shown.
    bool Pass();
};

class ActivateMultiPlayerButton : public LevelGate {
public:
    std::string SceneToLoad = "Offline";
    engine::Ptr<::LoadScene> LoadScene;
    void ActiveButtonByLevel();
};

class ActivateOnlinePveRequirement : public LevelGate {
public:
    engine::Ptr<::ManageConnections> ManageConnections;
    void ActiveButtonByLevel();
};

class GoToOnlineBazaar : public LevelGate {
public:
    std::string SceneToLoad = "BazaarOnline";
    engine::Ptr<::GameNetworkManager> GameNetworkManager;
    void GoToBazaar();

public:
    void OnEnable() override;
};

class MultiPlayerLevelRequirement : public engine::Component {
public:
    static constexpr int kLevel = 5;
    engine::Ptr<engine::ui::Button> MultiPlayerButton;
    std::vector<engine::Ptr<engine::GameObject>> HideComponents;

public:
    void Start() override;
};
