#pragma once
// The hero component at the centre of every fighter (a player's hero, a bot's hero, a monster,
// a summoned fighter): its synchronised identity in the match and the links to its siblings.

#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Nullable.h"
#include "engine/core/Object.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/SyncVar.h"
#include "game/battle/EnemyCounter.h"
#include "game/data/tables/HeroSkills.h"
#include "game/net/screens/ScreenSlot.h"

class Stats;
class SkillController;
class PlayerParty;
class PlayerController;
class AttackSystem;
class EquippedItems;
class HeroStateMachine;
class HeroAnimations;
class ManageAutomaticSkills;
class AdvanceAutomaticSkills;
struct Hero;
struct HeroDB;
struct HeroUnlocked;
struct PotionsDb;
namespace engine {
class Collider;
}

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
    engine::Ptr<::SkillController> SkillController;
    // The hero catalogue of this fighter's kind (the heroes' or the monsters'); the template
    // sets it, the game's current tables when it does not.
    const ::HeroDB* HeroDb = nullptr;
    const ::PotionsDb* PotionsDb = nullptr;
    engine::Ptr<::AttackSystem> AttackSystem;
    engine::Ptr<::EquippedItems> EquippedItems;
    std::vector<std::uint16_t> UpgradeItems;
    ::HeroSkills HeroSkills;
    engine::Ptr<::ManageAutomaticSkills> ManageAutomaticSkills;
    engine::Ptr<::AdvanceAutomaticSkills> AdvanceAutomaticSkills;
    engine::Ptr<engine::Collider> HeroCollider;
    engine::Ptr<::HeroStateMachine> HeroStateMachine;
    engine::Ptr<::HeroAnimations> HeroAnimations;
    std::vector<std::uint16_t> HeroGems;
    // The mission referee of a monster or summon; none for party heroes.
    ComponentRef<EnemyCounter> GameManager;
    engine::Ptr<engine::GameObject> HeroBody;
    engine::Ptr<engine::GameObject> HeroWeapon;
    engine::Ptr<engine::GameObject> HeroWeapon2;

    // How many body calls reached this copy of the fighter.
    int BodiesBuilt = 0;

    // --- server set-up: the fighter's team, values, equipment and passives, then its body on
    // every client ---
    void InitializePlayer(const HeroUnlocked& hero, ::PlayerParty& playerParty,
                          const std::vector<std::uint16_t>& upgradedItems, const engine::String& matchId);
    void InitializePlayerLikeIa(const HeroUnlocked& hero, ::PlayerParty& playerParty,
                                const std::vector<std::uint16_t>& upgradedItems, const engine::String& matchId);
    // A monster or summon of that team in that match, counted by that mission referee.
    void InitializeEnemy(const HeroUnlocked& hero, std::uint16_t enemyTeam, const engine::String& matchId,
                         ComponentRef<EnemyCounter> gameManager);

    // --- client calls ---
    void RpcSetHeroBody(const HeroUnlocked& heroUnlocked);
    void RpcSetEnemyBody(const HeroUnlocked& heroUnlocked);
    static void RegisterCalls(engine::CallTable<Player>& t);

    // Client: marks the owner's selected hero.
    void SelectHero(bool selected);
    void SetEnemySize() {}

    // Finds the sibling components the hero template put beside this one; a sibling added
    // after it links itself (LinkSibling).
    void Awake() override;

    template <class T>
    static void LinkSibling(T& sibling, engine::Ptr<T> Player::*field) {
        if (Player* p = sibling.gameObject().template GetComponent<Player>(); p && !(p->*field)) p->*field = &sibling;
    }

private:
    const Hero* CatalogueHero(std::uint16_t index) const;
    bool SetUpFighter(const HeroUnlocked& hero, const std::vector<std::uint16_t>& upgradedItems);
    void InitializePartyHero(const HeroUnlocked& hero, ::PlayerParty& playerParty,
                             const std::vector<std::uint16_t>& upgradedItems, const engine::String& matchId);
    void NameFromRecord(const HeroUnlocked& heroUnlocked);
    void LinkToListingParty();
};
