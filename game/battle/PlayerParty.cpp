#include "game/battle/PlayerParty.h"

#include "engine/core/GameObject.h"
#include "game/battle/Player.h"
#include "game/battle/Stats.h"
#include "game/net/PlayerController.h"
#include "game/net/server/ServerServices.h"

void PlayerParty::Awake() {
    if (!PlayerController) PlayerController = gameObject().GetComponent<::PlayerController>();
    if (PlayerController && !PlayerController->PlayerParty) PlayerController->PlayerParty = this;
}

void PlayerParty::CheckTeamState() {
    if (ReviveCount > 0) return;
    for (int i = 0; i < Heroes.Count(); ++i) {
        engine::GameObject* hero = Heroes.At(i);
        if (!hero) continue;
        const Stats* stats = hero->GetComponent<Stats>();
        if (!stats) continue;
        if (!stats->IsDead || stats->CanRevive) return;
    }
    if (PlayerController) {
        ::GameManager* referee = PlayerController->GameManager.get();
        MatchRegistry* registry = MatchRegistry::Instance();
        if (referee && registry) registry->RemoveFromAliveTeam(*referee, PlayerController->PlayerIndex);
    }
    PartyIsAlive = false;
}
