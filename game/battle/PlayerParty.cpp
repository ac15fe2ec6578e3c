/*
 * Spawns a player's or bot's heroes on the match server and runs the party's state from there to
 * its defeat. The three party set-ups go through Spawn, which places, lists and networks each hero
 * before initialising it. A player's party is then reported ready to its owner once the hero list
 * has been synchronised, while a bot's is marked ready at once. Heroes is the shared, synchronised
 * list, and HeroesPlayerComponent mirrors it by position. The last part serves the client: the
 * camera, and selecting or observing a hero.
 */
#include "game/battle/PlayerParty.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/nav/Navigation.h"
#include "engine/net/Network.h"
#include "engine/net/NetworkIdentity.h"
#include "game/battle/Player.h"
#include "game/battle/ServerOnly.h"
#include "game/battle/Stats.h"
#include "game/battle/TopDownCamera.h"
#include "game/battle/UiHeroController.h"
#include "game/data/tables/GameData.h"
#include "game/data/tables/HeroRecordCheck.h"
#include "game/data/tables/TournamentKit.h"
#include "game/net/BotTeamController.h"
#include "game/net/MatchExtensions.h"
#include "game/net/PlayerController.h"
#include "game/net/screens/MatchDisplay.h"
#include "game/net/server/ServerServices.h"

namespace {

// The party's level list: five values per hero, each above 3 taken as 0 (or every one 0).
std::vector<std::uint16_t> LevelList(const std::vector<std::uint16_t>& upgradeItems, bool allZero) {
    std::vector<std::uint16_t> levels(upgradeItems.size(), 0);
    if (allZero) return levels;
    // An out-of-range level becomes 0, not 3: 1, 3, 4 turns into 1, 3, 0. The length is kept, so
    // each hero's five values stay at their positions.
    std::transform(upgradeItems.begin(), upgradeItems.end(), levels.begin(),
                   [](std::uint16_t v) { return v > 3 ? std::uint16_t{0} : v; });
    return levels;
}

// Hero i owns the values from 5 * i on, so hero 1 reads positions 5 to 9. A list that ends early
// is filled up with zeros: with 8 values, hero 1 gets three of them and two zeros.
std::vector<std::uint16_t> LevelsOfHero(const std::vector<std::uint16_t>& levels, std::size_t i) {
    std::vector<std::uint16_t> five(5, 0);
    for (std::size_t k = 0; k < 5 && 5 * i + k < levels.size(); ++k) five[k] = levels[5 * i + k];
    return five;
}

}  // namespace

void PlayerParty::RegisterCalls(engine::CallTable<PlayerParty>& t) {
    t.Target("TargetPartyIsReady", &PlayerParty::TargetPartyIsReady);
}

// Links party and controller in both directions, keeping a link that is already set.
void PlayerParty::Awake() {
    if (!PlayerController) PlayerController = gameObject().GetComponent<::PlayerController>();
    if (PlayerController && !PlayerController->PlayerParty) PlayerController->PlayerParty = this;
}

// Clients link their heroes here each time synchronised state arrives. An entry whose object is
// absent is passed over. The server needs none of this, as InitializePartyHero sets the same links
// there.
void PlayerParty::OnStateApplied() {
    if (IsServer()) return;
    for (int i = 0; i < Heroes.Count(); ++i) {
        engine::GameObject* hero = Heroes.At(i);
        Player* p = hero ? hero->GetComponent<Player>() : nullptr;
        if (!p) continue;
        p->PlayerParty = this;
        p->PlayerController = PlayerController;
    }
}

// The party's own catalogue wins over the game's current one. Request check, tournament kit and
// spawned heroes all go through here, so an index means the same hero in each.
const ::HeroDB& PlayerParty::Catalogue() const { return HeroDb ? *HeroDb : GameData::Current().HeroDB(); }

// Spawns the heroes in list order, hero i at point i. The kind decides three things: tournament
// parties get zero levels, bots get no owner, and bots use the set-up that arms automatic skills
// on the server.
void PlayerParty::Spawn(Kind kind, int playerIndex, const std::vector<HeroUnlocked>& heroes,
                        const std::vector<std::uint16_t>& upgradeItems, const engine::String& matchId) {
    const std::vector<std::uint16_t> levels = LevelList(upgradeItems, kind == Kind::Tournament);
    const engine::List<SpawnPoint>* points =
        PartyRegistry::Current ? PartyRegistry::Current->SpawnPoints(matchId.str(), playerIndex) : nullptr;
    // Tested before any hero is made, so an arena short of points yields no heroes instead of part
    // of a party.
    if (!points || points->size() < heroes.size()) {
        engine::Log::Warning("PlayerParty: the arena of match " + matchId.str() + " has too few spawn points");
        return;
    }
    if (kind == Kind::Bot && PlayerController)
        engine::Log::Info("Spawn bot heroes of " + PlayerController->PlayerNickName.Get().str());
    _positions.assign(points->begin(), points->end());
    const engine::Guid group = MatchExtensions::ToGuid(matchId.str());
    // A bot's heroes belong to no connection, which leaves them under the server's control.
    engine::NetworkConnection* owner = kind == Kind::Bot ? nullptr : ConnectionToClient();
    for (std::size_t i = 0; i < heroes.size(); ++i) {
        const SpawnPoint& at = _positions[i];
        engine::GameObject* object = engine::Templates::Instantiate(HeroPrefab, at.Position(), at.Rotation());
        Player* hero = object ? object->GetComponent<Player>() : nullptr;
        if (!hero) {
            // Ends the loop at this hero; those already spawned stay listed.
            engine::Log::Error("PlayerParty: the hero template \"" + HeroPrefab + "\" makes no hero");
            return;
        }
        // Must precede the set-up below, which looks the hero up in this catalogue.
        hero->HeroDb = &Catalogue();
        Heroes.Add(object);
        HeroesPlayerComponent.emplace_back(hero);
        // The match group is set before the spawn, so the object already belongs to its match when
        // the network first decides who may see it.
        if (auto* match = object->GetComponent<engine::NetworkMatch>()) match->SetMatchId(group);
        // Before the spawn: else the hero walks in no match's crowd and every match's hits meet it.
        engine::Navigation::AssignGroup(*object, group);
        // The spawn comes before the set-up because the set-up ends with a client call, which
        // needs an object the network already knows.
        engine::NetworkServer::Spawn(*object, owner);
        if (kind == Kind::Bot) hero->InitializePlayerLikeIa(heroes[i], *this, LevelsOfHero(levels, i), matchId);
        else hero->InitializePlayer(heroes[i], *this, LevelsOfHero(levels, i), matchId);
    }
}

// Spawns the records just as they are handed in; CheckSpawnRequest is where a client's request is
// tested. The trailing connection is unused, since Spawn asks the party for its own.
void PlayerParty::InitializeParty(int playerIndex, const std::vector<HeroUnlocked>& unlockedHeroes,
                                  const std::vector<std::uint16_t>& upgradeItems, const engine::String& matchId,
                                  engine::NetworkConnection*) {
    if (battle::NoServer(*this, "void PlayerParty::InitializeParty(int, HeroUnlocked[], List<ushort>, string, connection)"))
        return;
    Spawn(Kind::AsSent, playerIndex, unlockedHeroes, upgradeItems, matchId);
    PartyIsAlive = true;
    StartCoroutine(ReadyOnceListed());
    // A dedicated match server gives no revives; a device hosting its own mission gives two.
    const engine::NetworkIdentity* id = Identity();
    // A host is a server that also has a local client, as on a device running its own mission.
    const bool host = id && id->IsServer() && id->Server()->HasLocalClient();
    // CheckTeamState reads this count, so with 0 the party falls as soon as its last hero does. A
    // host with the PvE match maker and no online one gets 2; any other host keeps the count it
    // had.
    if (!host) ReviveCount = 0;
    else if (PartyRegistry::Current && PartyRegistry::Current->PveMatchMaker() &&
             !PartyRegistry::Current->OnlineMatchMaker())
        ReviveCount = 2;
}

// Replaces the equipment with the tournament kit, then spawns with every upgrade level at 0,
// whatever the request held.
void PlayerParty::InitializePartyTournamentRules(int playerIndex, const std::vector<HeroUnlocked>& unlockedHeroes,
                                                 const std::vector<std::uint16_t>& upgradeItems,
                                                 const engine::String& matchId, engine::NetworkConnection*) {
    if (battle::NoServer(*this, "void PlayerParty::InitializePartyTournamentRules(int, HeroUnlocked[], List<ushort>, string, "
                         "connection)"))
        return;
    const std::vector<HeroUnlocked> kit = ReEquipHeroes(unlockedHeroes);
    const PotionsDb& potions = GameData::Current().PotionsDb();
    // All records are tested before the first spawn, so a bad kit on the third hero does not leave
    // two heroes standing in the arena.
    for (std::size_t i = 0; i < kit.size(); ++i) {
        if (const std::string fault = HeroRecordFault(kit[i], Catalogue(), potions); !fault.empty()) {
            engine::Log::Error("PlayerParty: the tournament kit of hero " + std::to_string(i) + " has a bad " + fault +
                               "; the party of match " + matchId.str() + " is not spawned");
            return;
        }
    }
    Spawn(Kind::Tournament, playerIndex, kit, upgradeItems, matchId);
    PartyIsAlive = true;
    StartCoroutine(ReadyOnceListed());
}

// Starts from empty lists, so a repeated call does not append to an earlier party. There is no
// owner to notify, hence the ready flag is set directly, without waiting for synchronisation.
void PlayerParty::InitializePartyLikeIa(int playerIndex, const std::vector<HeroUnlocked>& unlockedHeroes,
                                        const std::vector<std::uint16_t>& upgradeItems, const engine::String& matchId) {
    if (battle::NoServer(*this, "void PlayerParty::InitializePartyLikeIa(int, HeroUnlocked[], List<ushort>, string)")) return;
    Heroes.Clear();
    HeroesPlayerComponent.clear();
    Spawn(Kind::Bot, playerIndex, unlockedHeroes, upgradeItems, matchId);
    PlayerIsReady = true;
    PartyIsAlive = true;
    // Comes last, so the bot's controller starts with its heroes already listed and set up.
    if (PlayerController && PlayerController->BotTeamController) PlayerController->BotTeamController->StartBotController();
}

// An observer brings no heroes, so there is no list to wait for and the call goes out at once.
void PlayerParty::InitializeObserver() {
    if (battle::NoServer(*this, "void PlayerParty::InitializeObserver()")) return;
    TargetPartyIsReady();
}

// Works on its own copy of the records and returns it, so the caller's list is unchanged. Gems and
// back item are removed and everyone gets the same weapon; belt, necklace and ring depend on the
// class.
std::vector<HeroUnlocked> PlayerParty::ReEquipHeroes(std::vector<HeroUnlocked> unlockedHeroes) const {
    const ::HeroDB& db = Catalogue();
    for (HeroUnlocked& hero : unlockedHeroes) {
        hero.GemsEquipped = engine::List<std::uint16_t>::Empty();
        hero.BackEquipped = -1;
        hero.CurrentEquipWeapon = TournamentKit::Weapon;
        // An index outside the catalogue is treated as the Boss class, which avoids reading past
        // the end. The caller's record check still sees that index afterwards.
        const Hero::ClassType type = hero.Index < db.Heroes.size() ? db.Heroes[hero.Index].ClassHeroType
                                                                   : Hero::ClassType::Boss;
        // A class without a set keeps the belt, necklace and ring it came with.
        if (const TournamentKit::Set* kit = TournamentKit::ForClass(type)) {
            hero.BeltEquipped = kit->Belt;
            hero.NecklaceEquipped = kit->Necklace;
            hero.RingEquipped = kit->Ring;
        }
    }
    return unlockedHeroes;
}

// Declares the party defeated when no revives are left and no hero stands or can still be revived.
// With two heroes dead for good and a third dead but with CanRevive set, it returns early and the
// party lives on. Missing heroes, or ones without Stats, do not keep it alive.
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
        // Referee and registry are both optional; without either, only the party's own flag
        // changes.
        MatchRegistry* registry = MatchRegistry::Instance();
        if (referee && registry) registry->RemoveFromAliveTeam(*referee, PlayerController->PlayerIndex);
    }
    PartyIsAlive = false;
}

// Waits frame by frame until the list has no unsent changes. The limit of 600 frames, about 10 s
// at 60 frames per second, makes sure the call still goes out if the list never settles.
engine::Routine PlayerParty::ReadyOnceListed() {
    // The list of heroes reaches the owner at the next synchronisation while the call would go
    // at once: the owner must find its heroes listed when it is told the party is ready.
    for (int frame = 0; frame < 600 && SyncListDirtyBits() != 0; ++frame) co_await engine::NextFrame();
    TargetPartyIsReady();
}

// On the server this sends the call to the owner and stops; the receiving copy runs the rest. A
// host skips the fill because Spawn has already put its heroes in the component list.
void PlayerParty::TargetPartyIsReady() {
    if (SendTarget(&PlayerParty::TargetPartyIsReady)) return;
    PlayerIsReady = true;
    if (!IsServer()) FillHeroesPlayerComponent();
}

// Equal lengths count as already filled. Otherwise the list is rebuilt whole, with a null for a
// hero that is absent, so that position i means the same hero in both lists.
void PlayerParty::FillHeroesPlayerComponent() {
    if (static_cast<int>(HeroesPlayerComponent.size()) == Heroes.Count()) return;
    HeroesPlayerComponent.clear();
    for (int i = 0; i < Heroes.Count(); ++i) {
        engine::GameObject* hero = Heroes.At(i);
        HeroesPlayerComponent.emplace_back(hero ? hero->GetComponent<Player>() : nullptr);
    }
}

// Without `fresh` it adopts the rig already in the scene, found by its name, and the controller
// becomes null when there is none.
void PlayerParty::CreatePartyCamera(bool fresh) {
    if (!fresh) {
        engine::GameObject* rig = engine::Runtime::Get().Find(Camera);
        CameraController = engine::Ptr<TopDownCamera>(rig ? rig->GetComponent<TopDownCamera>() : nullptr);
        return;
    }
    // Without a match camera template the scene's own camera stays the one that draws.
    if (!engine::Templates::Has(Camera)) return;
    // The old main cameras go before the new rig is made; the other way round, the search would
    // also catch the new camera if it carries the same tag.
    for (engine::GameObject* main : engine::FindGameObjectsWithTag("MainCamera")) engine::Runtime::Get().Destroy(main);
    engine::GameObject* rig = engine::Templates::Instantiate(Camera);
    CameraController = engine::Ptr<TopDownCamera>(rig ? rig->GetComponent<TopDownCamera>() : nullptr);
}

// Does nothing for an empty party or while the first entry has no object or no hero component.
void PlayerParty::SelectFirstHero() {
    engine::GameObject* first = Heroes.Count() > 0 ? Heroes.At(0) : nullptr;
    if (Player* hero = first ? first->GetComponent<Player>() : nullptr) SelectHero(*hero);
}

void PlayerParty::SetAlliedPlayerColors() {
    for (int i = 0; i < Heroes.Count(); ++i)
        if (engine::GameObject* hero = Heroes.At(i))
            if (auto* ui = hero->GetComponent<UiHeroController>()) ui->SetAlliedPlayerColors();
}

// Every hero of the party is told, so choosing one also clears the mark of the one before. Camera
// and match display are optional, and each is updated only if present.
void PlayerParty::SelectHero(Player& heroSelected) {
    for (int i = 0; i < Heroes.Count(); ++i)
        if (engine::GameObject* hero = Heroes.At(i))
            if (Player* p = hero->GetComponent<Player>()) p->SelectHero(p == &heroSelected);
    // The name is kept as well as the mark, and stays at its previous value for a hero without
    // Stats.
    if (heroSelected.Stats) CurrentSelectedHeroName = heroSelected.Stats->HeroName.Get();
    if (TopDownCamera* camera = CameraController.get()) camera->ChangeCameraTarget(heroSelected);
    if (MatchDisplay* display = PlayerController ? PlayerController->UiInGame.get() : nullptr) {
        display->SetHeroMarked(heroSelected);
        display->SetCurrentHeroSkills(heroSelected);
        display->SetCurrentHeroPotion(heroSelected);
    }
}

// Watching only moves the camera and the observer's mark. The heroes' Selected flags, the
// remembered name and the skill and potion displays are left alone.
void PlayerParty::SelectHeroObserver(Player& heroSelected) {
    if (TopDownCamera* camera = CameraController.get()) camera->ChangeCameraTarget(heroSelected);
    if (MatchDisplay* display = PlayerController ? PlayerController->UiInGame.get() : nullptr)
        display->SetHeroMarkedObserver(heroSelected);
}
