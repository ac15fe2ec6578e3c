/*
 * Wires the battle code into the process: it registers the fighter templates and the camera, adds
 * the party to player objects, lists what clients must be able to spawn, and publishes the match
 * registry.
 */
#include "game/battle/BattleSetup.h"

#include "engine/core/GameObject.h"
#include "game/battle/AttackTemplates.h"
#include "game/battle/HeroTemplates.h"
#include "game/battle/MatchHeroesService.h"
#include "game/battle/MatchMakerParties.h"
#include "game/battle/PlayerParty.h"
#include "game/battle/TopDownCamera.h"
#include "game/net/PlayerTemplate.h"

void BattleSetup::Install() {
    RegisterHeroTemplates();
    TopDownCamera::RegisterTemplate();
    PlayerObjectParts::Add("PlayerParty", [](engine::GameObject& g) { g.AddComponent<PlayerParty>(); });
    PlayerObjectParts::AddClientTemplate(kHeroTemplate);
    PlayerObjectParts::AddClientTemplate(kMonsterTemplate);
    // The heroes' shots: the server spawns them, every client shows them.
    for (const std::string& name : ProjectileTemplateNames()) PlayerObjectParts::AddClientTemplate(name);
    // Static, so the pointer in PartyRegistry::Current outlives this call and a repeated call
    // stores the same address.
    static MatchMakerParties registry;
    PartyRegistry::Current = &registry;
    MatchHeroesService::InstallPersistent();
}
