#include "game/battle/BattleSetup.h"

#include "engine/core/GameObject.h"
#include "game/battle/HeroTemplates.h"
#include "game/battle/MatchHeroesService.h"
#include "game/battle/MatchMakerParties.h"
#include "game/battle/PlayerParty.h"
#include "game/net/PlayerTemplate.h"

void BattleSetup::Install() {
    RegisterHeroTemplates();
    PlayerObjectParts::Add("PlayerParty", [](engine::GameObject& g) { g.AddComponent<PlayerParty>(); });
    PlayerObjectParts::AddClientTemplate(kHeroTemplate);
    PlayerObjectParts::AddClientTemplate(kMonsterTemplate);
    static MatchMakerParties registry;
    PartyRegistry::Current = &registry;
    MatchHeroesService::InstallPersistent();
}
