// Death, the party's revives and the removal of dead monsters.

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/net/Network.h"
#include "game/battle/ExtraLifeDisplay.h"
#include "game/battle/HeroAnimations.h"
#include "game/battle/HeroStateMachine.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerParty.h"
#include "game/battle/SimpleFillWarning.h"
#include "game/battle/Stats.h"
#include "game/net/PlayerController.h"
#include "game/net/screens/MatchDisplay.h"

void Stats::Dead() {
    // The hit may have left life below 0, so it is set to exactly 0 here.
    LifePoints = 0;
    IsDead = true;
    if (Player && Player->HeroStateMachine) Player->HeroStateMachine->ChangeState(HeroStateMachine::States::Dead);
    if (HeroAnimations) HeroAnimations->KillPlayerAnimation();
    // These flags are cleared by hand because Update stops its countdowns for a dead fighter,
    // which would otherwise stay stunned or feared on the ground.
    OnPolymorph = false;
    Stunned = false;
    Feared = false;
    if (!IsEnemyIa) {
        ::PlayerParty* party = Player ? Player->PlayerParty.get() : nullptr;
        if (!party) return;
        // The party pays for a revive at the moment of death, not when the fighter stands up: with
        // 2 left, this death leaves 1.
        if (party->ReviveCount > 0) {
            CanRevive = true;
            --party->ReviveCount;
        }
        party->CheckTeamState();
        return;
    }
    // The flag makes an enemy count once at the game manager. Summoned creatures are not counted.
    if (!reportedDead_ && !IsASummonIa && Player && Player->GameManager) {
        reportedDead_ = true;
        Player->GameManager->RemoveEnemy();
    }
    // Allows one removal sequence per enemy, so the object is not destroyed twice.
    if (!removing_) {
        removing_ = true;
        StartCoroutine(DestroyEnemy());
    }
}

engine::Routine Stats::DestroyEnemy() {
    co_await engine::WaitForSeconds(6.f);
    engine::NetworkServer::Destroy(gameObject());
}

// Called by Update each frame, and does nothing unless the fighter is dead and a revive was paid
// for.
void Stats::ReviveCount() {
    if (!IsDead || !CanRevive) return;
    _reviveTime -= engine::Time::DeltaTime();
    if (!reviveRing_) reviveRing_ = gameObject().GetComponentInChildren<SimpleFillWarning>(true);
    if (auto* ring = reviveRing_.get()) ring->StartFillByTime(6.f);
    if (_reviveTime > 0.f) {
        return;
    }
    CanRevive = false;
    if (Player && Player->HeroStateMachine) Player->HeroStateMachine->RevivePlayer();
    // Update runs this on the server only, so from there the block is reached just where the
    // server is also the owner's client.
    if (IsClient() && HasAuthority() && Player && Player->PlayerParty) {
        ::PlayerController* owner = Player->PlayerController.get();
        MatchDisplay* display = owner ? owner->UiInGame.get() : nullptr;
        MatchMenu* menu = display ? display->InGameMenuUi() : nullptr;
        if (auto* lives = dynamic_cast<ExtraLifeDisplay*>(menu)) lives->UpdateExtraLife(Player->PlayerParty->ReviveCount);
    }
    // Refills the wait for the next death.
    _reviveTime = 6.f;
}
