/*
 * Lets presentation code find the local player object, the root of a fighter's body, and whether
 * an object's looks belong on this copy, through stateless lookups that fall back or give null
 * when a link is absent.
 */
#include "game/battle/HeroPresentation.h"

#include "engine/core/GameObject.h"
#include "engine/net/ClientWorld.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkIdentity.h"
#include "game/battle/Player.h"
#include "game/net/PlayerController.h"

PlayerController* battle::LocalPlayerController(const engine::NetworkBehaviour& copy) {
    if (engine::NetworkIdentity* id = copy.Identity(); id && id->Client()) {
        engine::NetworkIdentity* local = id->Client()->LocalPlayer();
        if (PlayerController* p = local ? local->gameObject().GetComponent<PlayerController>() : nullptr) return p;
    }
    return PlayerController::localPlayerController.get();
}

bool battle::SeenByAClient(const engine::GameObject& object) {
    const auto* id = object.GetComponentInParent<engine::NetworkIdentity>();
    // Only a copy that is server and not client is refused; an object without an identity on
    // itself or a parent counts as seen.
    return !id || id->IsClient() || !id->IsServer();
}

engine::GameObject* battle::BodyRootOf(const engine::GameObject& fighter) {
    const Player* player = fighter.GetComponent<Player>();
    engine::GameObject* body = player ? player->HeroBody.get() : nullptr;
    return body ? body->Parent() : nullptr;
}
