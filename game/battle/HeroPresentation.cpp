#include "game/battle/HeroPresentation.h"

#include "engine/net/ClientWorld.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkIdentity.h"
#include "game/net/PlayerController.h"

PlayerController* battle::LocalPlayerController(const engine::NetworkBehaviour& copy) {
    if (engine::NetworkIdentity* id = copy.Identity(); id && id->Client()) {
        engine::NetworkIdentity* local = id->Client()->LocalPlayer();
        if (PlayerController* p = local ? local->gameObject().GetComponent<PlayerController>() : nullptr) return p;
    }
    return PlayerController::localPlayerController.get();
}
