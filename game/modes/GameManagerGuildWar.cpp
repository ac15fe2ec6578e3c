/*
 * Runs a guild war from the first fight to its result. The start reads the guild, spawns the
 * defending bot and sets ManageGuildWar repeating; that check surveys both parties and either
 * begins ChangeToNextTurn or, in the last fight, declares the win. A lost last fight arrives by
 * another path, RemoveFromAliveTeam and CheckEndGame, and FixedUpdate ends a fight that takes too
 * long. Two flags keep these paths apart: _changeTurn suspends decisions while teams are
 * exchanged, and EndGame stops them for good.
 */
#include "game/modes/GameManagerGuildWar.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/net/Network.h"
#include "engine/net/NetworkIdentity.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerParty.h"
#include "game/battle/Stats.h"
#include "game/data/records/DataStore.h"
#include "game/modes/BotTeamCommander.h"
#include "game/net/MatchExtensions.h"
#include "game/net/PlayerController.h"
#include "game/net/PlayerTemplate.h"
#include "game/net/screens/MatchDisplay.h"
#include "game/net/server/MatchMakerSettings.h"

namespace {

constexpr const char* kWho = "GameManagerGuildWar: ";
// Matches the three values of CurrentTurn; raising it needs a further state there and a further
// team index in ChangeToNextTurn.
constexpr int kMostFights = 3;

// Whether any hero of the party is dead, and whether every one is (an empty party counts as
// wholly dead). Walks the party in place: the check allocates nothing.
struct Survey {
    bool anyDead = false;
    bool allDead = true;
};

// One dead hero among three gives anyDead true and allDead false. A missing or empty party gives
// anyDead false and allDead true, so callers must test anyDead first: a side that has no heroes
// yet then decides nothing.
Survey SurveyParty(const PlayerController* side) {
    Survey s;
    const PlayerParty* party = side ? side->PlayerParty.get() : nullptr;
    if (!party) return s;
    for (const auto& entry : party->HeroesPlayerComponent) {
        const Player* hero = entry.get();
        if (!hero || !hero->Stats) continue;
        if (hero->Stats->IsDead) s.anyDead = true;
        else s.allDead = false;
    }
    return s;
}

}  // namespace

GameManagerGuildWar::GameManagerGuildWar() : PlayerControllerIaPrefab(kPlayerTemplate) {}

// Relies on the order of Players: SpawnDefender appends the bot behind the attacker, so index 0
// must stay the attacker's.
PlayerController* GameManagerGuildWar::Attacker() const { return Players.empty() ? nullptr : Players[0].get(); }

// --- the opening ---

void GameManagerGuildWar::StartGameGameManager() {
    CurrentState = CurrentTurn::FirstFight;
    PlayerController* attacker = Attacker();
    GuildData = attacker ? attacker->GuildData : nullptr;
    engine::Log::Info("Start Guild War");
    if (!GuildData) {
        engine::Log::Error(std::string(kWho) + "the attacker of " + MatchId.str() + " names no guild; the war ends in a draw");
        // EndGame is set before the draw is sent, because ForceToDrawGame does not set the
        // referee's own flag and FixedUpdate would otherwise send a second draw at the time limit.
        EndGame = true;
        ForceToDrawGame();
        return;
    }
    // A guild asking 0 fights gets 1, and one asking 5 gets 3, so LastFight is reached before
    // CurrentState leaves its range.
    TeamRequirements = std::clamp<int>(GuildData->GuildTeamRequirements, 1, kMostFights);
    if (TeamRequirements != GuildData->GuildTeamRequirements)
        engine::Log::Warning(std::string(kWho) + "guild " + std::to_string(GuildData->GuildId) + " asks " +
                             std::to_string(GuildData->GuildTeamRequirements) + " fights; " +
                             std::to_string(TeamRequirements) + " are fought");
    // Counts from 1 while CurrentState counts from 0. With two fights required, LastFight tests 1
    // >= 2 in the first and 2 >= 2 in the second.
    _currentTeam = 1;
    DiamondsRewards = GuildData->DiamondsRewards;
    CoinsRewards = GuildData->CoinsRewards;
    if (!SpawnDefender()) {
        EndGame = true;
        ForceToDrawGame();
        return;
    }
    InvokeRepeating("ManageGuildWar", kFirstCheck, kCheckPeriod, [this] { ManageGuildWar(); });
}

bool GameManagerGuildWar::SpawnDefender() {
    engine::GameObject* object = engine::Templates::Instantiate(PlayerControllerIaPrefab);
    auto* bot = object ? object->GetComponent<PlayerController>() : nullptr;
    if (!bot) {
        engine::Log::Error(std::string(kWho) + "no defender can be made from \"" + PlayerControllerIaPrefab + "\"");
        // An object without a PlayerController is of no use as a defender, so it is removed before
        // the failure is reported.
        if (object) engine::Destroy(object);
        return false;
    }
    bot->IsIaControllerBot = true;
    BotTeamCommander& commander = AddBotTeamCommander(*bot);
    commander.NotAllowToDisconnect = true;
    BotTeamController = &commander;
    bot->BotData = GetDefendersBot();
    if (bot->BotData) {
        bot->PlayerNickName = bot->BotData->BotName;
        bot->PlayerElo = bot->BotData->BotElo;
        // The count is tested first because a guild may have no defenders for this fight; the
        // leader index is then 0.
        bot->TeamLeaderIndex = bot->BotData->HeroUnlocks.Count() > 0 ? bot->BotData->HeroUnlocks[0].Index : 0;
    }
    bot->matchID = MatchId;
    // The defender takes the second side of the arena, whatever index the attacker has.
    const PlayerController* attacker = Attacker();
    bot->PlayerIndex = static_cast<std::uint16_t>(attacker && attacker->PlayerIndex.Get() == 1 ? 0 : 1);
    bot->PlayerTeam = kDefenderTeam;
    if (auto* group = object->GetComponent<engine::NetworkMatch>()) group->SetMatchId(MatchExtensions::ToGuid(MatchId.str()));
    bot->GameManager = this;
    CurrentPlayerController = bot;
    // Being listed in Players is what lets the draw and the end of the game reach the bot as well.
    // Its record, match, side and referee link are all set before it is spawned and its game
    // started.
    Players.emplace_back(bot);
    engine::NetworkServer::Spawn(*object);
    bot->StartGameGuildWarIa();
    return true;
}

// Picks the team by CurrentState, so a change of turn must advance the state before calling this.
// Without a guild the record comes back with empty hero lists rather than as null.
std::shared_ptr<Bot> GameManagerGuildWar::GetDefendersBot() const {
    const int fight = static_cast<int>(CurrentState);
    if (fight < 0 || fight >= kMostFights) {
        engine::Log::Error(std::string(kWho) + "fight " + std::to_string(fight) + " is out of range");
        return nullptr;
    }
    auto bot = std::make_shared<Bot>();
    bot->DifficultLevel = IaDifficultLevel::Master;
    bot->HeroesOnParty = engine::List<std::uint16_t>::Empty();
    bot->HeroUnlocks = engine::List<HeroUnlocked>::Empty();
    if (!GuildData) return bot;
    bot->BotName = GuildData->CurrentPlayerNick;
    // Fight t's defenders are the block t * n .. t * n + n - 1 of the guild's list; a short
    // block is a short team.
    const int n = GuildData->GuildPlayersByTeamRequirements;
    const int defenders = GuildData->CurrentHeroDefenders.Count();
    // With n = 3 and fight = 1, i starts at 3 and would run to 5; a guild with five defenders
    // stops it after 4, giving a team of two. An n of zero or less adds nobody.
    for (int i = fight * std::max(n, 0); n > 0 && i < (fight + 1) * n && i < defenders; ++i) {
        const HeroUnlocked& hero = GuildData->CurrentHeroDefenders[static_cast<std::size_t>(i)];
        bot->HeroesOnParty.Add(hero.Index);
        bot->HeroUnlocks.Add(hero);
    }
    if (bot->HeroUnlocks.Count() == 0)
        engine::Log::Warning(std::string(kWho) + "guild " + std::to_string(GuildData->GuildId) + " has no defenders for fight " +
                             std::to_string(fight + 1) + "; it runs to its time limit");
    return bot;
}

// --- the fight check ---

void GameManagerGuildWar::ManageGuildWar() {
    // Once the war has ended (won, lost or drawn) no fight is decided any more.
    if (_changeTurn || EndGame) return;
    const Survey defender = SurveyParty(CurrentPlayerController.get());
    const Survey attacker = SurveyParty(Attacker());
    DefenderFullTeamAlive = !defender.anyDead;
    _fullTeamDied = defender.allDead;
    AttackerFullTeamAlive = !attacker.anyDead;
    if (attacker.anyDead) {
        engine::Log::Info("One Attacker dead");
        // In the last fight a single dead attacker decides nothing here; the loss comes through
        // RemoveFromAliveTeam.
        if (!LastFight()) {
            ++CurrentLost;
            StartNextTurn(false);
        }
    }
    // When both sides have a dead hero before the last fight, StartNextTurn has just set
    // _changeTurn, so the return here keeps the same fight from also being counted as a win.
    if (_changeTurn || !defender.anyDead) return;
    engine::Log::Info("One defender dead");
    if (!LastFight()) {
        ++CurrentWins;
        StartNextTurn(true);
    } else if (_fullTeamDied) {
        // Both flags go up before the delayed result, so neither the next check, the time limit
        // nor a late wipe of the attacker can decide the war again.
        _changeTurn = true;
        EndGame = true;
        ++CurrentWins;
        StartCoroutine(EndGuildWarDefenderLost());
        engine::Log::Info("All defender guild is dead");
    }
}

void GameManagerGuildWar::StartNextTurn(bool win) {
    // Set at once, so that nothing else is decided before the sequence's first step.
    _changeTurn = true;
    StartCoroutine(ChangeToNextTurn(win));
}

void GameManagerGuildWar::RemoveHeroes(PlayerController& player) {
    PlayerParty* party = player.PlayerParty.get();
    if (!party) return;
    // The heroes are gathered first and destroyed afterwards, so the loop over the party does not
    // depend on what destruction does to its list. The party's own lists are not cleared here.
    std::vector<engine::GameObject*> heroes;
    for (int i = 0; i < party->Heroes.Count(); ++i)
        if (engine::GameObject* hero = party->Heroes.At(i)) heroes.push_back(hero);
    for (engine::GameObject* hero : heroes) engine::NetworkServer::Destroy(*hero);
}

void GameManagerGuildWar::HideAttackerDisplay() const {
    PlayerController* attacker = Attacker();
    MatchDisplay* display = attacker ? attacker->UiInGame.get() : nullptr;
    if (MatchMenu* menu = display ? display->InGameMenuUi() : nullptr) menu->HidePlayerUi();
}

// Counted from the call, the score appears at 1.5 s, the defenders leave at 2 s, the next teams
// are started at 3 s and decisions resume at 13 s. Called only when LastFight is false, which
// keeps the advanced state within the enum.
engine::Routine GameManagerGuildWar::ChangeToNextTurn(bool win) {
    // Gives the next fight a fresh limit. FixedUpdate keeps counting during the exchange, so those
    // 13 s are part of it.
    _currentTime = 0.f;
    _changeTurn = true;
    CurrentState = static_cast<CurrentTurn>(static_cast<int>(CurrentState) + 1);
    ++_currentTeam;
    HideAttackerDisplay();
    co_await engine::WaitForSeconds(1.5f);
    if (GuildWarPanel* panel = GuildWarPanel::Instance()) {
        panel->SetCounter(CurrentWins, CurrentLost);
        panel->ActiveCounterPanel(true, win);
    }
    co_await engine::WaitForSeconds(0.5f);
    if (auto* commander = dynamic_cast<BotTeamCommander*>(BotTeamController.get())) commander->Active = false;
    if (PlayerController* defender = CurrentPlayerController.get()) RemoveHeroes(*defender);
    co_await engine::WaitForSeconds(1.f);
    // The pointer is fetched again after each wait, since the player may have gone in the
    // meantime.
    if (PlayerController* defender = CurrentPlayerController.get()) {
        defender->BotData = GetDefendersBot();
        defender->StartGameGuildWarIa();
    }
    if (PlayerController* attacker = Attacker()) {
        RemoveHeroes(*attacker);
        if (PlayerParty* party = attacker->PlayerParty.get()) {
            // RemoveHeroes destroys the objects only, so both lists are emptied here before the
            // next team is asked for.
            party->HeroesPlayerComponent.clear();
            party->Heroes.Clear();
        }
        // The argument equals CurrentState as a number: 1 for the second fight, 2 for the third.
        attacker->TargetStartGameGuildWarPlayer(CurrentState == CurrentTurn::SecondFight ? 1 : 2);
    }
    // Time for the new parties to come in; until it is over, deaths seen by the check and reported
    // wipes are ignored.
    co_await engine::WaitForSeconds(10.f);
    _changeTurn = false;
}

// --- the ends ---

bool GameManagerGuildWar::FullRewardGuildWar() const {
    const DataUser* user = DataStore::DataUser.get();
    if (!GuildData || !user) return false;
    const std::string& own = user->ServerDbId.str();
    const auto wins = std::count(GuildData->PlayersWinnerList.begin(), GuildData->PlayersWinnerList.end(), own);
    return wins > kFullRewardAfter;
}

engine::Routine GameManagerGuildWar::EndGuildWarDefenderLost() {
    co_await engine::WaitForSeconds(1.f);
    PlayerController* attacker = Attacker();
    if (!attacker) co_return;
    attacker->EndGame = true;
    // The full reward also needs a war without a lost fight: 3 to 0 can earn it, 2 to 1 cannot.
    attacker->TargetFinishGuildWar(static_cast<std::int16_t>(CurrentWins), static_cast<std::int16_t>(CurrentLost),
                                   static_cast<std::int16_t>(DiamondsRewards), static_cast<std::int16_t>(CoinsRewards),
                                   FullRewardGuildWar() && CurrentLost == 0);
}

void GameManagerGuildWar::RemoveFromAliveTeam(std::uint16_t teamIndex) {
    // Before the last fight a wiped team stays listed as alive, because ManageGuildWar decides
    // those fights and the same player goes on with the next team.
    if (EndGame || !LastFight() || _changeTurn) return;
    if (DropAliveTeam(teamIndex)) CheckEndGame();
}

void GameManagerGuildWar::CheckEndGame() {
    // Nothing happens while any team is still listed as alive.
    if (!PlayerAliveIndex.empty()) return;
    for (const auto& p : Players) {
        PlayerController* player = p.get();
        if (!player) continue;
        player->EndGame = true;
        if (player->IsIaControllerBot) {
            player->PlayerBotFinishGame(0, 0, 0);
            continue;
        }
        // The lost last fight is counted here, just before the score is sent: 1 win and 1 loss
        // become 1 to 2. The bot's branch continues earlier, so it adds no loss.
        ++CurrentLost;
        player->TargetFinishGuildWar(static_cast<std::int16_t>(CurrentWins), static_cast<std::int16_t>(CurrentLost),
                                     static_cast<std::int16_t>(DiamondsRewards),
                                     static_cast<std::int16_t>(CoinsRewards), false);
    }
    for (const auto& p : Observer) {
        if (PlayerController* watcher = p.get()) {
            watcher->EndGame = true;
            watcher->TargetFinishGame(0, 0, 0);
        }
    }
    EndGame = true;
    // Comes last, after every player and observer has been given a result.
    DestroyGameManager();
}

void GameManagerGuildWar::FixedUpdate() {
    // A pure client keeps no clock; a host, being client and server at once, does.
    if (EndGame || (IsClient() && !IsServer())) return;
    _currentTime += engine::Time::FixedDeltaTime();
    if (TimeToEnd > _currentTime) return;
    EndGame = true;
    engine::Log::Info(std::string(kWho) + MatchId.str() + " reached the time limit of a fight: a draw");
    ForceToDrawGame();
}

// Ends the war for the listed players only; each caller sets the referee's EndGame first.
void GameManagerGuildWar::ForceToDrawGame() {
    for (const auto& p : Players) {
        PlayerController* player = p.get();
        if (!player) continue;
        player->EndGame = true;
        if (player->IsIaControllerBot) player->PlayerBotFinishGameInDraw();
        else player->TargetDrawGame();
    }
}

void RegisterGuildWarRefereeTemplate() {
    // A repeated call leaves the registered template as it is.
    if (engine::Templates::Has(GameManagerGuildWar::GuildWarTemplate)) return;
    engine::Templates::Register(GameManagerGuildWar::GuildWarTemplate, [](engine::GameObject& g) {
        g.AddComponent<engine::NetworkIdentity>();
        g.AddComponent<engine::NetworkMatch>();
        // One fight lasts as long as an arena match.
        g.AddComponent<GameManagerGuildWar>().TimeToEnd = MatchMakerSettings::TimeToEnd();
    });
}
