#pragma once
// What the front end shows of a match's end beyond the end panels: the defeat look on the arena
// camera of a lost match, and the guild-war panel with its score, result and rewards.

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/frontend/ObserverDisplay.h"
#include "game/net/screens/MatchDisplay.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
namespace gfx {
class ColorGrading;
}
}  // namespace engine

// Greys out what the arena camera draws once the player's match is lost. The look belongs to
// that match: it comes off again when the player object that lost is gone.
class DefeatGrade : public engine::Component, public DefeatFilter {
public:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void SetLoserFilter(PlayerController& player) override;

private:
    void Lift();
    engine::Ptr<engine::gfx::ColorGrading> grading_;
    engine::Ptr<PlayerController> loser_;
    bool shown_ = false;
};

// The guild-war panel of the match display: the score between fights and, at the end, the
// result, the rewards, the perfect-win mark and the chest of the full reward. Hidden until a
// fight is decided; a new fight's display starts without it.
class GuildInGamePanel : public engine::Component, public GuildWarPanel {
public:
    // The animator trigger of the panel's entry, and its identifier.
    static constexpr const char* InTrigger = "In";
    static inline const int In = engine::anim::Animator::StringToHash(InTrigger);

    // --- fields, in declaration order ---
    engine::Ptr<engine::ui::Text> TitleText;
    engine::Ptr<engine::GameObject> CounterPanel;
    engine::Ptr<engine::ui::Text> WinnerCount, LostCount;
    engine::Ptr<engine::anim::Animator> CounterAnimator;
    engine::Ptr<engine::GameObject> RewardsPanel;
    engine::Ptr<engine::ui::Text> DiamondRewards, CoinsRewards;
    engine::Ptr<engine::GameObject> PerfectWinMark;
    engine::Ptr<engine::GameObject> ChestReward;
    // The panel's own object, shown by the counter and the end.
    engine::Ptr<engine::GameObject> Panel;

    void Awake() override;
    void OnDestroy() override;
    void PerfectWin() override;
    void ActiveCounterPanel(bool active, bool win) override;
    void SetCounter(int winner, int lost) override;
    void ActiveEndPanel(bool win, int diamonds, int coins, bool fullReward, std::int16_t winner,
                        std::int16_t lost) override;
    void SetRewards(int diamonds, int coins);
    void ActiveRewardsPanel(bool active);
    void HidePanel() override;

private:
    void Enter(const char* titleKey);
};

// The spectator display's hold on the fight: bodies built on demand and the party's match camera
// pointed, turned and posed.
class WatchedMatchCamera : public engine::Component, public WatchedFight {
public:
    void Awake() override { WatchedFight::Install(*this); }
    void OnDestroy() override { WatchedFight::Uninstall(*this); }
    void SetBodyOnObserver(Player& hero) override;
    void SetCameraTarget(PlayerParty& party, Player& hero) override;
    void RotateCamera(PlayerParty& party, int value) override;
    void SetCameraView(PlayerParty& party, bool topDownView) override;
};

namespace MatchEndLooks {
// Adds the defeat look and the guild-war panel to the scene being built, one where matches are
// played.
void AddToArena();
// The guild-war panel alone, on a canvas of its own.
void BuildGuildInGamePanel();
}  // namespace MatchEndLooks
