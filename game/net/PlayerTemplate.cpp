#include "game/net/PlayerTemplate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/net/NetworkIdentity.h"
#include "game/net/PlayerController.h"
#include "game/net/server/MatchMakerSettings.h"

void RegisterPlayerTemplate() {
    if (engine::Templates::Has(kPlayerTemplate)) return;
    engine::Templates::Register(kPlayerTemplate, [](engine::GameObject& g) {
        g.AddComponent<engine::NetworkIdentity>();
        g.AddComponent<engine::NetworkMatch>();
        g.AddComponent<PlayerController>().PvpScenes = MatchMakerSettings::ArenaScenes();
    });
}
