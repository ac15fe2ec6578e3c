#pragma once
// What the front end shows of a match's end beyond the end panels: the defeat look on the arena
// camera of a lost match, and the perfect-win mark of a guild war won without a lost fight.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/frontend/ObserverDisplay.h"
#include "game/net/screens/MatchDisplay.h"

namespace engine {
class GameObject;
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

// The guild-war panel of the match display: its perfect-win mark stays hidden until a war is
// won without a lost fight.
class GuildInGamePanel : public engine::Component, public GuildWarPanel {
public:
    void Awake() override;
    void OnDestroy() override;
    void PerfectWin() override;
    engine::Ptr<engine::GameObject> PerfectWinMark;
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
}  // namespace MatchEndLooks
