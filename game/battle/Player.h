#pragma once
// The hero component at the centre of every fighter (a player's hero, a bot's hero, a monster,
// a summoned fighter): its synchronised identity in the match and the links to its siblings.

#include <cstdint>
#include <vector>

#include "engine/core/Nullable.h"
#include "engine/core/Object.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/SyncVar.h"

class Stats;
class PlayerParty;
class PlayerController;

class Player : public engine::NetworkBehaviour {
public:
    // --- fields, in declaration order; the synchronised ones own dirty bits 1, 2, 4, 8 ---
    engine::SyncVar<engine::String> MatchId{this};
    bool Selected = false;
    engine::SyncVar<std::uint16_t> HeroIndex{this};
    engine::SyncVar<std::uint16_t> CurrentWeapon{this};
    engine::SyncVar<std::int16_t> CurrentPotion{this};
    engine::Ptr<::PlayerParty> PlayerParty;
    engine::Ptr<::PlayerController> PlayerController;
    engine::Ptr<::Stats> Stats;
    std::vector<std::uint16_t> UpgradeItems;
    std::vector<std::uint16_t> HeroGems;

    // Finds the sibling components the hero template put beside this one.
    void Awake() override;
};
