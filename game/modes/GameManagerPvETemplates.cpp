/*
 * Registers templates whose builder adds the network components and then the referee component to
 * a new object.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/net/NetworkIdentity.h"
#include "game/modes/GameManagerGuildWar.h"
#include "game/modes/GameManagerPveEndless.h"

namespace {

template <class Referee>
void RegisterReferee(const char* name) {
    // A name already registered keeps its builder, which makes repeated calls harmless.
    if (engine::Templates::Has(name)) return;
    engine::Templates::Register(name, [](engine::GameObject& g) {
        g.AddComponent<engine::NetworkIdentity>();
        g.AddComponent<engine::NetworkMatch>();
        g.AddComponent<Referee>();
    });
}

}  // namespace

void RegisterMissionRefereeTemplates() {
    RegisterReferee<GameManagerPvE>(GameManagerPvE::MissionTemplate);
    RegisterReferee<GameManagerPveEndless>(GameManagerPveEndless::EndlessTemplate);
    RegisterGuildWarRefereeTemplate();
}
