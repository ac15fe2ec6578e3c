#pragma once
// What a spectator sees over the arena: an avatar button per watched hero with its status icons,
// the team names, how many others watch, the camera controls, a leave panel and a game-over
// panel; and the holder on the player object that builds it and shows the watched match's result.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Color.h"
#include "game/battle/HeroPresentation.h"
#include "game/net/screens/MatchDisplay.h"
#include "game/net/screens/ScreenSlot.h"

class GameNetworkManager;
class InGameMenuUi;
class Player;
class PlayerController;
class PlayerParty;

namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class ProgressBar;
class Text;
}  // namespace engine::ui

// What the spectator display needs of the fight's presentation (the party's match camera and
// the heroes' bodies), which the arena's camera installs. Until then the camera controls do
// nothing and the heroes keep the bodies they have.
class WatchedFight : public Installed<WatchedFight> {
public:
    virtual ~WatchedFight() = default;
    // Builds the hero's body, weapons and animator links when it has none yet.
    virtual void SetBodyOnObserver(Player& hero) = 0;
    virtual void SetCameraTarget(PlayerParty& party, Player& hero) = 0;
    // 0 stands still.
    virtual void RotateCamera(PlayerParty& party, int value) = 0;
    virtual void SetCameraView(PlayerParty& party, bool topDownView) = 0;
};

class StatusEffectAvatarIcons : public engine::Component, public StatusEffectAvatarUi {
public:
    engine::Ptr<engine::GameObject> PoisonImage, Bleeding, StunImage, FearImage, DeadImage;
    // A signed icon: its picture and its arrow.
    struct Signed {
        engine::Ptr<engine::ui::Image> Icon, Arrow;
    };
    Signed AttackBuff, AttackMagicBuff, DefBuff, DefMagicBuff, SpeedChange, AttackSpeedBuff;
    engine::Ptr<engine::GameObject> DontMove, HealReductionNegativeBuff;
    std::string PositiveBuffSprite = "status/attack-up", NegativeBuffSprite = "status/attack-down";
    std::string PositiveArrowSprite = "status/attack-up", NegativeArrowSprite = "status/attack-down";
    engine::ui::Color PositiveColor{0.3f, 0.75f, 0.42f, 1.f}, NegativeColor{0.85f, 0.28f, 0.23f, 1.f};

    void ActivateDeadImage(bool active) override;
    void ActivateStunImage(bool active) override;
    void ActivatePoisonImage(bool active) override;
    void ActivateBleedingImage(bool active) override;
    void ActiveDontMoveNegativeBuff(bool active) override;
    void ActivateFearImage(bool active) override;
    void ActiveSpeedChange(bool active, bool isPositive) override;
    void ActiveDamageBuff(bool active, bool isPositive) override;
    void ActiveMagicDamageBuff(bool active, bool isPositive) override;
    void ActiveDefenceBuff(bool active, bool isPositive) override;
    void ActiveMagicDefenceBuff(bool active, bool isPositive) override;
    void ActiveAttackSpeedBuff(bool active, bool isPositive) override;
    void ActiveHealReductionNegativeBuf(bool active) override;

private:
    void Sign(Signed& icon, bool active, bool isPositive);
};

// One hero's avatar button, on the owner's match display or on the spectator display.
class SelectHeroUi : public engine::Component {
public:
    int ButtonId = 0;
    engine::Ptr<engine::ui::Text> HeroName;
    engine::Ptr<engine::ui::Image> HeroAvatar;
    engine::Ptr<engine::GameObject> Mark;
    engine::Ptr<engine::ui::Text> Level;
    engine::Ptr<engine::ui::Text> LifeValue;
    engine::Ptr<engine::ui::ProgressBar> ProgressBarProAvatar;
    engine::Ptr<::PlayerParty> PlayerParty;
    engine::Ptr<::Player> Player;
    engine::Ptr<StatusEffectAvatarIcons> StatusEffectAvatarUi;
    // The owner's display, told which button is selected; none on the spectator display.
    std::function<void(int buttonId)> InGameMenuUi;
    // On the spectator display: marks the buttons of the selected hero.
    std::function<void(::Player&)> MarkObserved;
    bool _observerUi = false;

    void SetupButton(::PlayerParty& party, ::Player& player, std::function<void(int)> display, int buttonId);
    // The party may be missing: a spectator whose camera party is not there yet.
    void SetupButtonObserver(::PlayerParty* party, ::Player& player);
    void SelectHero();
    void ActiveMark(bool active);

private:
    void Fill(::PlayerParty* party, ::Player& player);
};

class InGameObserverUi : public engine::Component {
public:
    static constexpr float kPlayersFirst = 5.f, kPlayersPeriod = 2.f;
    static constexpr float kObserversFirst = 8.f, kObserversPeriod = 6.f;
    // The watched match's result stays this long before the spectator leaves.
    static constexpr float kResultShown = 10.f;

    engine::Ptr<engine::ui::CanvasGroup> PLayerUiCanvasGroup;
    engine::Ptr<engine::GameObject> LeaveGamePanel;
    std::vector<engine::Ptr<::Player>> Players;
    engine::Ptr<engine::GameObject> HeroAvatarTransformTeam1, HeroAvatarTransformTeam2;
    std::function<engine::GameObject&(engine::GameObject& parent)> HeroAvatar;
    std::vector<engine::Ptr<SelectHeroUi>> AvatarHeroButtons;
    engine::Ptr<::PlayerController> PlayerController;
    engine::Ptr<engine::ui::Text> Team1Name, Team2Name;
    engine::Ptr<engine::ui::Text> ObserversCount;
    engine::Ptr<engine::GameObject> GameOverPanel;
    engine::Ptr<engine::ui::Text> ResultText;
    engine::Ptr<::GameNetworkManager> _gameNetworkManager;
    bool _active = false;
    bool _endGame = false;
    bool _cameraAirView = false;

    void InitObserverUi(::PlayerController& playerController);
    void LeaveGame();
    void Continue();
    void Pause();
    void RotateCamera(int value);
    void ChangeCamera();
    void GameOver();
    void ActiveCanvasGroup(bool active);
    void CheckPlayers();
    void CheckObservers();
    // The result the server sends a spectator: the winning team, 0 for a draw; the display
    // leaves 10 s later and books nothing.
    void ShowResult(std::uint16_t winnerTeam);
    void SetHeroMarkedObserver(::Player& hero);

public:
    void Start() override;
    void Update() override;

private:
    engine::Routine LeaveAfterResult();
    ::PlayerParty* Party() const;
    bool resultShown_ = false;
};

// The spectator display on a canvas of its own, hidden panels and empty columns.
InGameObserverUi& BuildObserverDisplay();
// One avatar button of either display: portrait, name, level, life bar and value, status icons
// and the selection mark.
engine::GameObject& BuildAvatarButton(engine::GameObject& parent);
// The camera buttons of either display: turn left (1), turn right (-1) and the view switch,
// each `size` and placed by `place` (slots 0, 1, 2).
void CameraButtons(engine::GameObject& parent, engine::Vector2 size,
                   const std::function<void(engine::ui::Button&, int slot)>& place, std::function<void(int)> rotate,
                   std::function<void()> view);

// The player object's display holder: on the client that owns the player object it makes the
// owner's match display (a fresh one for every guild-war fight, the previous one switched off)
// or the spectator display, hands the party's selection to the display and the status hooks
// their avatar buttons.
class PlayerUiInGame : public engine::Component, public MatchDisplay, public HeroAvatarDisplays {
public:
    // The shortcut skills are filled this long after the display is made.
    static constexpr float kShortcutsAfter = 2.f;
    // The scene's templates: each builds a display on a canvas of its own.
    static std::function<::InGameMenuUi&()> InGameMenuUiPrefab;
    static std::function<InGameObserverUi&()> InGameMenuUiObserverPrefab;
    engine::Ptr<::InGameMenuUi> Menu;
    engine::Ptr<InGameObserverUi> Observer;

    void InstantiateGameUi() override;
    void InstantiateGameUiGuildWar() override;
    void InstantiateGameUiObserver() override;
    MatchMenu* InGameMenuUi() override;
    void ShowResult(std::uint16_t winnerTeam) override;
    void SetHeroMarked(::Player& hero) override;
    void SetCurrentHeroSkills(::Player& hero) override;
    void SetCurrentHeroPotion(::Player& hero) override;
    void SetHeroMarkedObserver(::Player& hero) override;

    std::span<const AvatarHeroButton> InGameMenuAvatarHeroButtons() const override;
    std::span<const AvatarHeroButton> InGameObserverAvatarHeroButtons() const override;

private:
    ::InGameMenuUi* Build();
    engine::Routine ShortcutsLater(engine::Ptr<::InGameMenuUi> display);
    mutable std::vector<AvatarHeroButton> menuButtons_, observerButtons_;
};

// Puts the display holder on every player object this client makes and registers the aiming
// markers' templates (once).
void InstallMatchDisplays();
