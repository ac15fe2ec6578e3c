// A fighter's set-up on the server (a party's hero, a bot's hero, a monster or summon) and the
// client calls that link and name it on every client.

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/battle/EquippedItems.h"
#include "game/battle/AdvanceAutomaticSkills.h"
#include "game/battle/ManageAutomaticSkills.h"
#include "game/battle/MonsterBehaviours.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerParty.h"
#include "game/battle/ServerOnly.h"
#include "game/battle/SkillController.h"
#include "game/battle/Stats.h"
#include "game/data/tables/Hero.h"
#include "game/battle/UiHeroController.h"
#include "game/net/PlayerController.h"

// These are the two calls that finish a fighter on the clients. The server makes one of them as
// the last step of a successful set-up.
void Player::RegisterCalls(engine::CallTable<Player>& t) {
    t.ClientRpc("RpcSetHeroBody", &Player::RpcSetHeroBody);
    t.ClientRpc("RpcSetEnemyBody", &Player::RpcSetEnemyBody);
}

// Null, with a warning, when there is no catalogue or the index is past its end: with 10 heroes, 9
// is the last one accepted. Callers must test the result. A non-null result also proves that
// HeroDb is set.
const Hero* Player::CatalogueHero(std::uint16_t index) const {
    if (!HeroDb || index >= HeroDb->Heroes.size()) {
        engine::Log::Warning("Player: hero " + std::to_string(index) + " is not in the catalogue");
        return nullptr;
    }
    return &HeroDb->Heroes[index];
}

// The set-up shared by party heroes and monsters. It needs MatchId and the team set by the caller,
// and returns false before changing anything when the hero is not in the catalogue or the object
// has no Stats.
bool Player::SetUpFighter(const HeroUnlocked& hero, const std::vector<std::uint16_t>& upgradedItems) {
    const Hero* h = CatalogueHero(hero.Index);
    if (!h || !Stats) return false;
    gameObject().SetName(h->HeroName.str());
    // The random source is chosen by match id, which is why both callers write MatchId before they
    // come here.
    Stats->Random = FightRandom::ForMatch(MatchId.Get().str());
    Stats->SetupStats(h->HeroInitialStats, h->HeroName, hero);
    HeroSkills = h->HeroSkills;
    // HeroDb can be dereferenced here because CatalogueHero has just found the hero in it.
    if (EquippedItems) EquippedItems->AddItemsEquippedStats(hero, *HeroDb, upgradedItems);
    // The values are refreshed twice: once after the equipment has gone in, and again after the
    // passive buffs, so that neither addition is left without an update behind it.
    Stats->UpdateStats();
    Stats->AddPassiveBuffToStats(hero);
    Stats->UpdateStats();
    if (SkillController) SkillController->AddPlayerSkills();
    return true;
}

void Player::InitializePlayer(const HeroUnlocked& hero, ::PlayerParty& playerParty,
                              const std::vector<std::uint16_t>& upgradedItems, const engine::String& matchId) {
    if (battle::NoServer(*this, "void Player::InitializePlayer(HeroUnlocked, PlayerParty, List<ushort>, string)")) return;
    InitializePartyHero(hero, playerParty, upgradedItems, matchId);
}

// Differs from InitializePlayer in its last step. A bot has no owning client, so the server sets
// up the automatic skills itself; for a player's hero the owner's copy does that in
// RpcSetHeroBody.
void Player::InitializePlayerLikeIa(const HeroUnlocked& hero, ::PlayerParty& playerParty,
                                    const std::vector<std::uint16_t>& upgradedItems, const engine::String& matchId) {
    if (battle::NoServer(*this, "void Player::InitializePlayerLikeIa(HeroUnlocked, PlayerParty, List<ushort>, string)"))
        return;
    InitializePartyHero(hero, playerParty, upgradedItems, matchId);
    if (AdvanceAutomaticSkills) AdvanceAutomaticSkills->SetupAutomaticSkillsForIa(hero);
}

// Writes identity, links and team first, because SetUpFighter reads the match id and the body call
// must go out last, once the values are ready.
void Player::InitializePartyHero(const HeroUnlocked& hero, ::PlayerParty& playerParty,
                                 const std::vector<std::uint16_t>& upgradedItems, const engine::String& matchId) {
    HeroIndex = hero.Index;
    CurrentWeapon = hero.CurrentEquipWeapon;
    CurrentPotion = hero.PotionEquipped;
    PlayerParty = &playerParty;
    UpgradeItems = upgradedItems;
    // Taken from the party before the team is read, since HeroTeam comes from this controller.
    PlayerController = playerParty.PlayerController;
    MatchId = matchId;
    HeroGems.assign(hero.GemsEquipped.begin(), hero.GemsEquipped.end());
    if (Stats && PlayerController) Stats->HeroTeam = PlayerController->PlayerTeam.Get();
    // The owner's commands may cast only what the hero was spawned with.
    if (SkillController)
        SkillController->SetSpawnedEquippedSkills({hero.EquippedSkillsIndex.begin(), hero.EquippedSkillsIndex.end()});
    // A failed set-up sends no body call, so no client builds a body for this hero.
    if (!SetUpFighter(hero, upgradedItems)) return;
    RpcSetHeroBody(hero);
}

// Looks the hero up before touching anything, so an unknown index leaves the object as it was. The
// team comes from the caller because a monster has no party or controller to ask.
void Player::InitializeEnemy(const HeroUnlocked& hero, std::uint16_t enemyTeam, const engine::String& matchId,
                             ComponentRef<EnemyCounter> gameManager) {
    if (battle::NoServer(*this, "void Player::InitializeEnemy(HeroUnlocked, ushort, string, GameManagerPvE)")) return;
    const Hero* h = CatalogueHero(hero.Index);
    if (!h || !Stats) return;
    Stats->HeroTeam = enemyTeam;
    MatchId = matchId;
    HeroGems.assign(hero.GemsEquipped.begin(), hero.GemsEquipped.end());
    // Five zeros fill the place of a hero's five upgrade levels, as a monster has no upgrades.
    if (!SetUpFighter(hero, std::vector<std::uint16_t>(5, 0))) return;
    if (ManageAutomaticSkills) {
        std::vector<AutomaticSkills> rules;
        // Keeps the catalogue's rules whose skill this monster has unlocked, in catalogue order.
        // With rules for skills 4, 7 and 9 and unlocked skills 9 and 4, the list becomes 4, 9.
        for (const AutomaticSkills& rule : h->AutomaticSkills)
            for (std::uint16_t unlocked : hero.UnlockedSkillsIndex)
                if (unlocked == rule.SkillIndex) rules.push_back(rule);
        ManageAutomaticSkills->AutomaticSkillsToLaunch = std::move(rules);
    }
    // Set before the behaviours are added: each is set up at once, and their target draws go
    // through this referee.
    GameManager = gameManager;
    for (Hero::IaControllerType kind : h->IaControllerTypes) {
        // A kind outside the list adds nothing; the others still apply.
        if (!AddMonsterBehaviour(gameObject(), kind))
            engine::Log::Error("Player.InitializeEnemy: behaviour " + std::to_string(static_cast<int>(kind)) +
                               " of " + h->HeroName.str() + " is out of range");
    }
    // Unlike an unknown behaviour, which is logged and passed over, an unknown boss controller
    // ends the set-up before the body call.
    if (!AddBossController(gameObject(), h->EspecialController)) {
        engine::Log::Error("Player.InitializeEnemy: boss controller " +
                           std::to_string(static_cast<int>(h->EspecialController)) + " of " + h->HeroName.str() +
                           " is out of range");
        return;
    }
    RpcSetEnemyBody(hero);
}

// Brings a copy in line with the record it was sent. The index is written even when the catalogue
// does not hold it; the name and skills then stay as they were.
void Player::NameFromRecord(const HeroUnlocked& heroUnlocked) {
    HeroIndex.SetWithoutSync(heroUnlocked.Index);
    if (const Hero* h = CatalogueHero(heroUnlocked.Index)) {
        gameObject().SetName(h->HeroName.str());
        HeroSkills = h->HeroSkills;
    }
}

// Takes the first party whose list holds this object. If none lists it yet, the links stay
// unchanged, and PlayerParty::OnStateApplied makes them from the party's side once the list
// arrives.
void Player::LinkToListingParty() {
    for (::PlayerParty* party : engine::FindObjectsOfType<::PlayerParty>()) {
        if (!party->Heroes.Contains(&gameObject())) continue;
        PlayerParty = party;
        PlayerController = party->PlayerController;
        return;
    }
}

// On the server the first line sends the call; the rest is for the copies that receive it. The
// owner links to its local controller's party and sets up its automatic skills, while other
// clients search for the listing party.
void Player::RpcSetHeroBody(const HeroUnlocked& heroUnlocked) {
    if (SendClientRpc(&Player::RpcSetHeroBody, heroUnlocked)) return;
    NameFromRecord(heroUnlocked);
    if (SkillController) SkillController->EquipFromLocalRecords(heroUnlocked.Index);
    // A host keeps the server's record only.
    if (HasAuthority() && !IsServer() && SkillController) SkillController->AddPlayerSkills();
    if (HasAuthority()) {
        if (::PlayerController* local = ::PlayerController::localPlayerController.get()) {
            // The controller is read through the party just linked, so it is cleared when the
            // local player has no party.
            PlayerParty = local->PlayerParty;
            PlayerController = PlayerParty ? PlayerParty->PlayerController : engine::Ptr<::PlayerController>();
        }
        if (AdvanceAutomaticSkills) AdvanceAutomaticSkills->SetupAutomaticSkills(heroUnlocked);
    } else if (!IsServer()) {
        // The party that lists this hero, not merely the last other player seen.
        LinkToListingParty();
    }
    BuildBody(heroUnlocked.CurrentEquipWeapon, false);
    ++BodiesBuilt;
}

// The monster's counterpart of RpcSetHeroBody: there is no owner or party to link, and the true
// flag tells BuildBody that this is an enemy.
void Player::RpcSetEnemyBody(const HeroUnlocked& heroUnlocked) {
    if (SendClientRpc(&Player::RpcSetEnemyBody, heroUnlocked)) return;
    NameFromRecord(heroUnlocked);
    if (SkillController) SkillController->EquipFromLocalRecords(heroUnlocked.Index);
    BuildBody(heroUnlocked.CurrentEquipWeapon, true);
    ++BodiesBuilt;
}

// The flag is stored even on a copy without a hero display; only the marks need one.
void Player::SelectHero(bool selected) {
    Selected = selected;
    auto* ui = gameObject().GetComponent<UiHeroController>();
    if (!ui) return;
    ui->ActivateSelectedMark(selected);
    // A living healer shows its range while selected.
    if (Stats && Stats->IsHealer && !Stats->IsDead) {
        // Runs on deselection too, when the false flag goes to the limit lines. A dead healer
        // skips both steps.
        ui->SetAttackRangeArea(Stats->AttackDistance);
        ui->ActiveLimitLines(selected, true);
    }
}
