#pragma once
// The lobby screen: hosting, joining and searching matches, the match lobby with its four slots
// and player cards, the panels that block the screen, the loading panel with its versus display,
// and the team level and leagues the rest of the client reads. Every request goes through the
// local player object; its answers come back through LobbyScreen.

#include <array>
#include <functional>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/net/screens/LobbyScreen.h"

class ActiveComponentByTime;
class ShowPlayerOnLoading;
class SlotLobbyButton;
class SmoothFade;
struct Mission;

namespace engine::ui {
class CanvasGroup;
class InputField;
class Selectable;
class Text;
}  // namespace engine::ui

class UILobby : public engine::Component, public LobbyScreen {
public:
    // Waits that could never end: the own card that never reaches a slot.
    static constexpr float kConnectingLimit = 30.f;
    static constexpr float kFirstSearch = 2.5f, kSearchPeriod = 3.f;

    static inline engine::Ptr<UILobby> instance;

    bool LanLobby = false;
    engine::Ptr<engine::ui::InputField> joinMatchInput;
    std::vector<engine::Ptr<engine::ui::Selectable>> lobbySelectables;
    engine::Ptr<engine::GameObject> lobbyCanvas;
    engine::Ptr<engine::GameObject> searchCanvas;
    engine::Ptr<engine::GameObject> ConnectingCanvas;
    engine::Ptr<engine::GameObject> NotSameVersionCanvas;
    engine::Ptr<engine::GameObject> BannedAccount;
    engine::Ptr<engine::ui::CanvasGroup> AvoidClicksInputs;
    bool searching = false;
    engine::Ptr<engine::GameObject> UIPlayerParent;
    // Makes one player card under the parent; the scene gives it.
    std::function<engine::GameObject&(engine::GameObject& parent)> UIPlayerPrefab;
    engine::Ptr<engine::ui::Text> matchIDText;
    engine::Ptr<engine::GameObject> beginGameButton;
    std::array<engine::Ptr<engine::GameObject>, 2> TeamTexts;
    std::array<engine::Ptr<::SlotLobbyButton>, 4> SlotLobbyButtons;
    engine::Ptr<engine::GameObject> DontEnoughMeatPanel;
    engine::Ptr<engine::GameObject> DontEnoughMeatPanelPrivate;
    engine::Ptr<engine::GameObject> CantConnectPopUp;
    engine::Ptr<engine::ui::CanvasGroup> LoadingScenePanel;
    engine::Ptr<::ActiveComponentByTime> ActiveBossRushTimer;
    engine::Ptr<engine::GameObject> localPlayerLobbyUI;
    engine::Ptr<::ShowPlayerOnLoading> VersusDisplay;

    // --- buttons ---
    void HostPublic(int gameType);
    void HostPrivate(int gameType);
    void HostPrivateFreeCost(int gameType);
    void Join();
    void JoinLikeObserver();
    void JoinGamePrivateOnlinePvE();
    void SearchGame(int gameType);
    void SearchGameOnline(int gameType);
    void CancelSearchGame();
    void BeginGame();
    void BeginGameOnline();
    void BeginGameGuildWar();
    void DisconnectGame();

    // --- the lists' and the guild war's ---
    void JoinLikeObserverByMatchId(const std::string& matchId);
    void JoinGamePrivateOnlinePveByIdMatch(const std::string& matchId);
    void ActiveLoadingSceneCanvas(bool active);
    void FadeOutLoadingSceneCanvas();

    // --- the player object's answers ---
    void HostSuccess(bool success, const engine::String& matchID) override;
    void JoinSuccess(bool success, const engine::String& matchId) override;
    void JoinSuccessLikeObserver(bool success, const engine::String& matchId) override;
    void SearchGameSuccess(bool success, const engine::String& matchId) override;
    void ActiveNotSameVersionCanvas(bool notSameVersion) override;
    void ActiveAccountBannedCanvas() override;
    engine::GameObject* SpawnPlayerUiPrefab(PlayerController& playerController) override;
    engine::GameObject* SpawnPlayerUiPrefabLikeObserver(PlayerController& playerController) {
        return SpawnPlayerUiPrefab(playerController);
    }
    engine::GameObject* SlotLobbyButton(int slot) override;
    void ActiveLoadingCanvas(bool active) override;
    void ShowLoadingScenePanel() override;
    void FadeOutLoadingScenePanel() override { FadeOutLoadingSceneCanvas(); }
    void ShowDontEnoughMeatPanel() override;
    // A match that could not be reached is left for the connection menu: the notice goes along,
    // drawn above it, and is gone once closed.
    void ActiveCannotConnectCanvas() override;

    // --- team level and leagues (Wealth.h holds the rules) ---
    std::uint16_t TeamMaxLevelPLayerLevel() override;
    std::uint16_t GetPlayerLeague() override;
    std::uint16_t GetPlayerMaxLeague() override;

public:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Locks or unlocks every control of lobbySelectables.
    void Lock(bool locked);
    // False, with the panel opened, when the energy is at or below `atMost`.
    bool EnoughEnergy(int atMost, engine::GameObject* panel) const;
    enum class Layout { OneVsOne, TwoVsTwo, FreeForAll };
    void SetLayout(Layout layout);
    // The layout of private hosting and mission searches: slots 2 and 3 for two against two only.
    void SetHostLayout(int gameType);
    void ShowSlot(int slot, bool shown, bool enabled);
    engine::Routine SearchLoop(std::int16_t gameType, bool mission);
    void StartSearch(std::int16_t gameType, bool mission);
    void EnterMatchLobby(const engine::String& matchId, bool withOwnCard);
    void Refused(bool cantConnect);
    // The mission of the own match in the client's match list, or null (logged when the match is
    // listed but its mission is not in the table).
    const Mission* OwnMatchMission() const;
    void Spend(int energy);
    void ShowCantConnect();

    bool refundPrivateHost_ = false;
    float connectingFor_ = -1.f;
    engine::RoutineHandle search_;
};
