/*
 * Checks the player's global level before a button may act. A gate's Start sets the lock once,
 * from the level at that moment, while Pass reads DataStore::DataUser again at each press, so the
 * press decides and not the lock.
 */
#include "game/frontend/Gates.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/data/records/DataStore.h"
#include "game/frontend/SceneSwitching.h"
#include "game/net/connect/GameNetworkManager.h"
#include "game/net/connect/ManageConnections.h"

bool LevelGate::CheckGlobalLevelRequirement(int level) {
    // Without a loaded user the answer is false and the gate stays closed. The required level
    // itself passes: 5 meets a requirement of 5, 4 does not.
    return DataStore::DataUser && DataStore::DataUser->PlayerGlobalLevel >= level;
}

void LevelGate::Start() {
    if (auto* block = BlockComponent.get()) block->SetActive(!CheckGlobalLevelRequirement(LevelRequirement));
}

bool LevelGate::Pass() {
    if (CheckGlobalLevelRequirement(LevelRequirement)) return true;
    if (auto* popup = PopPupPanel.get()) popup->SetActive(true);
    return false;
}

void ActivateMultiPlayerButton::ActiveButtonByLevel() {
    if (!Pass()) return;
    if (auto* loader = LoadScene.get()) loader->LoadNewScene(SceneToLoad);
}

void ActivateOnlinePveRequirement::ActiveButtonByLevel() {
    if (!Pass()) return;
    if (auto* menu = ManageConnections.get()) menu->ReConnectToServer();
}

void GoToOnlineBazaar::OnEnable() { GameNetworkManager = engine::Ptr<::GameNetworkManager>(::GameNetworkManager::Find()); }

void GoToOnlineBazaar::GoToBazaar() {
    if (!Pass()) return;
    if (!GameNetworkManager.get()) GameNetworkManager = engine::Ptr<::GameNetworkManager>(::GameNetworkManager::Find());
    ::GameNetworkManager* manager = GameNetworkManager.get();
    if (!manager) return;
    // Set before the stop, since the manager takes this scene as the place to go once the
    // connection has ended.
    manager->OfflineScene = SceneToLoad;
    if (manager->IsServerActive()) manager->StopHost();
    else manager->StopClient();
}

void MultiPlayerLevelRequirement::Start() {
    // Checked once at Start, so a level gained later does not bring the button back until the
    // component starts again.
    if (DataStore::DataUser && DataStore::DataUser->PlayerGlobalLevel >= kLevel) return;
    if (auto* b = MultiPlayerButton.get()) b->SetInteractable(false);
    for (auto& o : HideComponents)
        if (auto* g = o.get()) g->SetActive(false);
}
