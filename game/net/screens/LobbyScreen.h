#pragma once
// What the player object's replies use of the lobby screen.

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Nullable.h"
#include "game/net/screens/ScreenSlot.h"

class PlayerController;

class LobbyScreen : public Installed<LobbyScreen> {
public:
    virtual ~LobbyScreen() = default;

    // The banned-account panel over a click blocker.
    virtual void ActiveAccountBannedCanvas() = 0;
    // The connecting canvas.
    virtual void ActiveLoadingCanvas(bool active) = 0;
    // The version-mismatch panel and the click blocker with it.
    virtual void ActiveNotSameVersionCanvas(bool notSameVersion) = 0;
    virtual void HostSuccess(bool success, const engine::String& matchID) = 0;
    virtual void JoinSuccess(bool success, const engine::String& matchId) = 0;
    virtual void JoinSuccessLikeObserver(bool success, const engine::String& matchId) = 0;
    virtual void SearchGameSuccess(bool success, const engine::String& matchId) = 0;
    // A new lobby card for the player object; registered as its playerLobbyUI when it has none.
    virtual engine::GameObject* SpawnPlayerUiPrefab(PlayerController& playerController) = 0;
    // The slot button of a slot 0-3, or null.
    virtual engine::GameObject* SlotLobbyButton(int slot) = 0;
    // The scene-loading panel shown while the arena scene loads, and its fade-out.
    virtual void ShowLoadingScenePanel() = 0;
    virtual void FadeOutLoadingScenePanel() = 0;
    // The notice that the match could not be reached (its arena or the party never came); a
    // lobby without that panel shows nothing.
    virtual void ActiveCannotConnectCanvas() {}
    // The lobby's not-enough-energy panel; a lobby without that panel shows nothing.
    virtual void ShowDontEnoughMeatPanel() {}
    // The highest level of the heroes of the player's team.
    virtual std::uint16_t TeamMaxLevelPLayerLevel() = 0;
    virtual std::uint16_t GetPlayerLeague() = 0;
    virtual std::uint16_t GetPlayerMaxLeague() = 0;
};

// A player's card in the lobby, found on the card object.
class LobbyCard {
public:
    virtual ~LobbyCard() = default;
    // "Player " + index and the party leader's picture.
    virtual void UpdateUi() = 0;
    virtual void SetButtonReady(bool ready) = 0;
};
