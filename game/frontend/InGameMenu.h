#pragma once
// What the owner of a party sees over the arena: an avatar button per party hero, the skill and
// potion bar of the selected hero, the extra lives, the enemy or wave counter, the number of
// spectators, the pause and leave panel, the two party orders, the camera controls and the end
// panels. The hot keys select heroes and open the panel; a match hosted alone stands still while
// the panel is open.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/battle/ExtraLifeDisplay.h"
#include "game/net/screens/MatchDisplay.h"

class EndlessRewards;
class InGameSkillUi;
class ManageGameOverPanel;
class Player;
class PlayerController;
class PlayerParty;
class SelectHeroUi;
class InGameMenuUi;

namespace engine {
class GameObject;
class NetworkManager;
}  // namespace engine
namespace engine::ui {
class Button;
class CanvasGroup;
class Text;
}  // namespace engine::ui

// The two party orders: the other heroes strike the selected hero's target, or gather at its
// follower points.
class PartyOrders : public engine::Component {
public:
    static constexpr std::uint32_t kNoTarget = 10000;

    engine::Ptr<::InGameMenuUi> InGameMenuUi;
    std::vector<engine::Ptr<engine::ui::Button>> CommandsButtons;
    engine::Ptr<::Player> _currentPlayerSelected;
    std::uint32_t _targetNetId = kNoTarget;

    void GetCurrentPlayerSelected();
    void AttackToCurrentSelectedTarget();
    void MoveToPlayerSelectedPosition();
    void ActiveCommandButtons(bool active);
    // The selected hero's position; the origin while none is selected.
    engine::Vector3 GetCurrentSelectedPositionOnMap() const;
};

class InGameMenuUi : public engine::Component, public MatchMenu, public ExtraLifeDisplay {
public:
    static constexpr float kObserversFirst = 8.f, kObserversPeriod = 8.f;
    // The end panel stays this long before the display leaves the match.
    static constexpr float kLeaveAfterEnd = 10.f;

    int CurrentSelected = 0;
    engine::Ptr<engine::ui::CanvasGroup> PLayerUiCanvasGroup;
    engine::Ptr<engine::GameObject> CancelSkillActivationButton;
    engine::Ptr<engine::GameObject> EnemiesCountComponent;
    engine::Ptr<engine::ui::Text> EnemyCount;
    engine::Ptr<engine::GameObject> EndGamePanel;
    engine::Ptr<engine::ui::Text> PlayerWinnerPrice;
    engine::Ptr<engine::GameObject> EnergyLossImage;
    engine::Ptr<engine::GameObject> PanelLeaveGame;
    std::vector<engine::Ptr<SelectHeroUi>> AvatarHeroButtons;
    engine::Ptr<engine::GameObject> HeroAvatarTransform;
    // Makes one avatar button under its parent; the display's template.
    std::function<engine::GameObject&(engine::GameObject& parent)> HeroAvatar;
    engine::Ptr<engine::GameObject> ExtraLifePanel;
    std::vector<engine::Ptr<engine::GameObject>> ExtraLife;
    engine::Ptr<::EndlessRewards> EndlessRewards;
    engine::Ptr<engine::ui::Text> ObserversCount;
    engine::Ptr<::PlayerController> PlayerController;
    engine::Ptr<::ManageGameOverPanel> GameOverFiller;
    engine::Ptr<::InGameSkillUi> InGameSkillUi;
    engine::Ptr<::PartyOrders> PartyOrders;
    // Where the in-match automatic-skill settings stand on the pause panel.
    engine::Ptr<engine::GameObject> AutomaticSkillsPlace;
    engine::Ptr<engine::NetworkManager> _gameNetworkManager;
    bool _active = false;
    int _id = 0;
    int _extraLifeCount = 0;

    // --- built and fed by the match start and end ---
    void SetHeroAvatars(::PlayerController& pc);
    void UpdateExtraLife(int extraLifeCount) override;
    void UpdateEnemyCount(int currentEnemy, int enemyTotal) override;
    void UpdateWaveCount(std::uint16_t currentWave) override;
    void SetWaveReward(int gold, int diamond, int chest) override;
    void YouWin(bool onlineMatch, std::int16_t currentHonor, float plusHonor, bool publicMatch, int matchType) override;
    void YouLose(bool onlineMatch, std::int16_t currentHonor, float plusHonor, bool publicMatch, bool pveMatch,
                 int matchType) override;
    void YouDraw(bool isOnline) override;
    void EndEndlessGame(std::uint16_t waveCount) override;
    void GuildWarEnd(bool winner, std::int16_t winnerCount, std::int16_t lostCount, int diamonds, int coins,
                     bool fullReward) override;
    GameOverPanel* ManageGameOverPanel() override;
    void ActiveCanvasGroup(bool active) override;
    void HidePlayerUi() override;

    // --- the controls ---
    void Pause();
    void Continue();
    void Surrender();
    void LeaveGame();
    void ChangeCameraView();
    void RotateCamera(int value);
    void SetInitialCameraView();
    void ResetAutomaticSkills();
    void CheckObservers();
    // An avatar button was picked.
    void ButtonSelected(int buttonId) { CurrentSelected = buttonId; }
    // The match is paused: the panel is open on a host playing alone.
    bool PausesTheMatch() const;
    ::PlayerParty* Party() const;

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The one leave of the match after an end panel; a second end changes nothing.
    bool BeginEnd(const char* operation);
    engine::Routine GetOutArena();
    void Keys();
    void SelectButton(int index);
    bool ended_ = false;
};

// The owner's display on a canvas of its own: controls, cancel button, pause panel, end panel
// and wave pop-up, every panel hidden.
InGameMenuUi& BuildMatchDisplay();

// Logs a line once per key for the process: a bad index met every frame is reported once.
void LogOnce(const std::string& key, const std::string& line);
