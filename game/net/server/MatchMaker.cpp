/*
 * Creates, fills, begins and drops the matches of a server process. AddMatch enters a match in
 * both synchronised lists, the code map and the search index together, and RemoveMatch takes it
 * out of all four, so they stay in step. The methods that let players in or out change the record
 * first and then call index_.Update, since searches would otherwise go on seeing the old state.
 * Once the needed players are all ready, BeginGame spawns the referee, marks the match begun,
 * sends players and spectators in, and starts the referee last.
 */
#include "game/net/server/MatchMaker.h"

#include <exception>
#include <functional>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/io/Clock.h"
#include "engine/nav/Arena.h"
#include "engine/net/Network.h"
#include "engine/net/NetworkIdentity.h"
#include "game/data/tables/GameData.h"
#include "engine/core/Templates.h"
#include "game/net/MatchExtensions.h"
#include "game/net/PlayerController.h"
#include "game/net/referee/GameManager.h"
#include "game/net/referee/RefereeTemplates.h"
#include "game/net/server/MatchHeroes.h"

namespace {

constexpr const char* kDashes =
    "-------------------------------------------------------------------------------------------------------------";

// Null for an empty entry as well as for an object without the component, so callers need only one
// test.
PlayerController* ControllerOf(engine::GameObject* g) { return g ? g->GetComponent<PlayerController>() : nullptr; }

// Lobby slots 0 and 3 play as team 1, slots 1 and 2 as team 2; a free for all goes by join
// order; missions and guild wars are one team.
std::uint16_t TeamOf(const Match& match, const PlayerController& player, int position) {
    switch (match.GameType) {
        case MatchGameType::Ranked1v1:
        case MatchGameType::TwoVsTwo: return player.PlayerSlot == 0 || player.PlayerSlot == 3 ? 1 : 2;
        // `position` counts from 0, so the third player in the list, at position 2, plays as team
        // 3.
        case MatchGameType::FreeForAll: return static_cast<std::uint16_t>(position + 1);
        default: return 1;
    }
}

void LogBeginning() {
    engine::Log::Info("[---------------------------------------------------------------]");
    engine::Log::Info("[-----------------------Game Beginning--------------------------]");
    engine::Log::Info("[---------------------------------------------------------------]");
}

// One step of a leave: a failure is logged with the match code and the next steps still run.
void Step(const char* failureLine, const std::string& code, const std::function<bool()>& step) {
    // A false result and a thrown std::exception count alike as a failure, so a step has to return
    // true to stay out of the log.
    bool done = false;
    try {
        done = step();
    } catch (const std::exception&) {
        done = false;
    }
    if (!done) engine::Log::Warning(failureLine + code);
}

}  // namespace

MatchMaker& MatchMaker::Build(const SceneValues& values) {
    engine::GameObject& g = engine::Runtime::Get().CreateObject("MatchMaker");
    g.AddComponent<engine::NetworkIdentity>();
    MatchMaker& mm = g.AddComponent<MatchMaker>();
    mm.Tournament = values.Tournament;
    mm.PveMatchMaker = values.PveMatchMaker;
    mm.OnlineMatchMaker = values.OnlineMatchMaker;
    mm.CallToArmsStartTime.SetWithoutSync(values.CallToArmsStartTime);
    mm.CallToArmsDurationTime.SetWithoutSync(values.CallToArmsDurationTime);
    mm.PvpScenes = values.PvpScenes;
    mm.GameManagerPrefab = values.GameManagerPrefab;
    mm.GameManagerPrefabEndless = values.GameManagerPrefabEndless;
    mm.GameManagerPrefabGuildWar = values.GameManagerPrefabGuildWar;
    mm.GameManagerPrefabPvE = values.GameManagerPrefabPvE;
    // Only the arena referee gets a default here. An empty GameManagerPrefabPvE stays empty, and
    // BeginGame then gives plain missions the GameManagerPrefab referee.
    if (mm.GameManagerPrefab.empty()) mm.GameManagerPrefab = GameManager::ArenaTemplate;
    mm.MatchListRows = values.MatchListRows;
    return mm;
}

void MatchMaker::Awake() { Install(*this); }

void MatchMaker::Start() {
    instance = this;
    Install(*this);
}

void MatchMaker::OnDestroy() {
    Uninstall(*this);
    // Cleared only while it still names this object, so a registry that started later keeps its
    // place when an older one is destroyed.
    if (instance.get() == this) instance.reset();
}

void MatchMaker::OnStartServer() {
    // Both timers are set here and not in Start, which also runs on clients: the reports and the
    // removals belong to the server alone.
    InvokeRepeating("CheckMatches", 5.f, 10.f, [this] { CheckMatches(); });
    InvokeRepeating("RemoveExpiredMatches", ExpirySweepSeconds, ExpirySweepSeconds, [this] { RemoveExpiredMatches(); });
}

// --- codes and the call-to-arms window ---

engine::String MatchMaker::GetRandomMatchID() {
    // The code is not compared with those in use; HostGame refuses one that is already listed.
    std::string code;
    for (int i = 0; i < MatchCode::Length; ++i) code += MatchCode::Symbol(engine::Random::Range(0, MatchCode::Symbols));
    return engine::String(code);
}

bool MatchMaker::InCallToArmsWindow(int hour, std::uint16_t start, std::uint16_t duration) {
    // Start 18 with duration 3 accepts hours 18 to 21, four clock hours in all. Start 22 with
    // duration 4 reaches up to 26, so only 22 and 23 pass and hour 0 does not.
    return hour >= start && hour <= start + duration;
}

bool MatchMaker::CallToArms() const {
    return InCallToArmsWindow(engine::Clock::LocalNow().Hour(), CallToArmsStartTime, CallToArmsDurationTime);
}

// --- lookups ---

std::shared_ptr<Match> MatchMaker::GetMatchById(std::string_view matchId) const {
    // The shared pointer returned keeps the record alive for the caller even if the match is
    // unlisted meanwhile.
    auto it = byCode_.find(std::string(matchId));
    return it == byCode_.end() ? nullptr : it->second;
}

// An unknown code gives null silently, a code without a record gives null with an error line;
// callers treat both as a refusal.
std::shared_ptr<Match> MatchMaker::ListedMatch(const engine::String& matchID) const {
    auto it = byCode_.find(matchID.str());
    if (it == byCode_.end()) return nullptr;
    if (!it->second) engine::Log::Error("MatchMaker: the code " + matchID.str() + " is listed without its match");
    return it->second;
}

std::shared_ptr<Match> MatchMaker::MatchOfMember(const PlayerController& player) const {
    const std::shared_ptr<Match>& match = player.currentMatch.Get();
    // A player can still point at a match that is no longer listed. Comparing the records and not
    // just the codes also rejects a new match that was given the same code.
    if (!match || GetMatchById(match->matchID.str()) != match) return nullptr;
    engine::GameObject* self = &player.gameObject();
    // PlayerDisconnected takes the player out of these lists but leaves currentMatch set, so the
    // pointer alone does not prove membership.
    return match->players.Contains(self) || match->ObserversPlayers.Contains(self) ? match : nullptr;
}

const ::LevelsDb& MatchMaker::Levels() const { return LevelsDb ? *LevelsDb : GameData::Current().LevelsDb(); }

// --- the two lists and their index ---

void MatchMaker::AddMatch(const std::shared_ptr<Match>& match) {
    // The code must be free, which HostGame checks first: a second match under it would replace
    // the first in byCode_ while the lists kept both.
    MatchIDs.Add(match->matchID);
    // Stamped before index_.Add, which copies the time into the entry's sort key; a later change
    // would not move the match in its pools.
    match->CreatedTime = engine::Clock::LocalNow();
    Matches.Add(match);
    byCode_[match->matchID.str()] = match;
    index_.Add(match);
}

void MatchMaker::RemoveMatch(const std::string& code) {
    auto it = byCode_.find(code);
    if (it == byCode_.end()) return;
    // The two lists are in step, so the code sits where its record does.
    const int at = Matches.IndexOf(it->second);
    if (at >= 0 && at < MatchIDs.Count() && MatchIDs[at].str() == code) {
        MatchIDs.RemoveAt(at);
        Matches.RemoveAt(at);
    } else {
        // Reached when the lists do not line up at that position; each then loses its own entry by
        // value, so no other match's code is removed.
        MatchIDs.Remove(engine::String(code));
        Matches.Remove(it->second);
    }
    // The index is cleared while byCode_ still holds the record, because Remove reads the match's
    // type and league to find its pools.
    if (it->second) index_.Remove(*it->second);
    byCode_.erase(it);
    // With the referee entry gone too, a later match under the same code does not read as already
    // over.
    referees_.erase(code);
    ForgetAutomatic(code);
}

// --- creating and entering ---

bool MatchMaker::HostGame(const engine::String& matchID, std::int16_t gameType, const engine::String& matchScene,
                          PlayerController& player, bool publicMatch, std::uint16_t& playerIndex,
                          std::uint16_t matchMissionId, std::uint16_t matchLevel, const engine::String& playerId) {
    // The refusal value is written first, so each early return leaves the caller with it; the
    // joins below do the same.
    playerIndex = PlayerController::FailedPlayerIndex;
    if (byCode_.count(matchID.str())) return false;
    // The call-to-arms window is read once, at creation; the match is built with that answer even
    // if the window closes before it begins.
    auto match = std::make_shared<Match>(matchID, gameType, matchScene, &player.gameObject(), publicMatch,
                                         matchMissionId, OnlineMatchMaker, 100, matchLevel, CallToArms(), playerId);
    AddMatch(match);
    player.currentMatch = match;
    playerIndex = 1;
    return true;
}

void MatchMaker::AddPlayer(Match& match, PlayerController& player) {
    match.players.Add(&player.gameObject());
    // Looked up by code to get the shared pointer, since only a reference is passed in; the match
    // must therefore be listed already.
    player.currentMatch = GetMatchById(match.matchID.str());
    // Everyone is renumbered by list position, which closes the gap a leave has made: if 2 of
    // players 1, 2 and 3 has gone, 3 becomes 2 and the newcomer 3. Each has a try of its own, so
    // one failure does not leave the others with old numbers.
    for (int i = 0; i < match.players.Count(); ++i) {
        try {
            if (PlayerController* p = ControllerOf(match.players[i])) p->PlayerIndex = static_cast<std::uint16_t>(i + 1);
        } catch (const std::exception& e) {
            engine::Log::Warning("MatchMaker: player " + std::to_string(i + 1) + " of " + match.matchID.str() +
                                 " was not renumbered: " + e.what());
        }
    }
}

bool MatchMaker::JoinGame(const engine::String& matchID, PlayerController& player, std::uint16_t& playerIndex,
                          const engine::String& playerId) {
    playerIndex = PlayerController::FailedPlayerIndex;
    std::shared_ptr<Match> match = ListedMatch(matchID);
    if (!match || match->inMatch || match->matchFull) return false;
    AddPlayer(*match, player);
    player.Observer = false;
    // The newcomer was added at the end, so the count is also the number AddPlayer gave them.
    playerIndex = static_cast<std::uint16_t>(match->players.Count());
    // An automatic match has no owner; the first player to join with an id becomes its creator.
    if (match->CreatePlayerId.IsNullOrEmpty()) match->CreatePlayerId = playerId;
    // Must come before index_.Update, which takes a full match out of the waiting pools.
    match->matchFull = match->players.Count() == Match::FullAt(match->GameType);
    index_.Update(*match);
    // A joined match is no longer up for removal by age; from here it goes when its last player
    // leaves.
    ForgetAutomatic(matchID.str());
    return true;
}

bool MatchMaker::JoinGameLikeObserver(const engine::String& matchID, PlayerController& player,
                                      std::uint16_t& playerIndex, const engine::String&) {
    playerIndex = PlayerController::FailedPlayerIndex;
    std::shared_ptr<Match> match = ListedMatch(matchID);
    if (!match) return false;
    // A match whose fight is over (its referee ended it or has gone) has nothing left to watch;
    // it stays listed only until its players leave.
    if (FightOver(matchID.str())) return false;
    // Spectators are kept in a list of their own: they take no player place, cannot fill the match
    // and leave the index unchanged. The index written back counts spectators only.
    player.currentMatch = match;
    player.Observer = true;
    match->ObserversPlayers.Add(&player.gameObject());
    playerIndex = static_cast<std::uint16_t>(match->ObserversPlayers.Count());
    return true;
}

bool MatchMaker::JoinGamePveOnline(const engine::String& matchID, PlayerController& player,
                                   std::uint16_t& playerIndex, std::uint16_t playerLevel,
                                   const engine::String& playerId) {
    playerIndex = PlayerController::FailedPlayerIndex;
    std::shared_ptr<Match> match = ListedMatch(matchID);
    if (!match || match->inMatch || match->matchFull) return false;
    const int level = playerLevel, matchLevel = match->MatchLevel;
    // Levels up to 7 apart may play together: a match of level 20 takes 13 to 27 and refuses 12
    // and 28.
    if (level >= matchLevel + 8 || matchLevel - 8 >= level) return false;
    // The creator cannot join their own match a second time.
    if (match->CreatePlayerId.str() == playerId.str()) return false;
    AddPlayer(*match, player);
    playerIndex = static_cast<std::uint16_t>(match->players.Count());
    if (match->players.Count() == Match::FullAtOnlineCoopJoin(match->GameType)) match->matchFull = true;
    index_.Update(*match);
    ForgetAutomatic(matchID.str());
    return true;
}

// --- leaving ---

void MatchMaker::PlayerDisconnected(PlayerController& playerController, const engine::String& matchID) {
    std::shared_ptr<Match> match = ListedMatch(matchID);
    if (!match) return;
    engine::GameObject* self = &playerController.gameObject();
    // A copy, so the code stays readable through RemoveMatch, which still uses it after the record
    // is out of the map.
    const std::string code = matchID.str();
    if (playerController.Observer) {
        // A leaving spectator never ends the match; only the number of players decides that.
        match->ObserversPlayers.Remove(self);
        return;
    }
    // Someone who is not one of its players (a refused joiner, a bot removed twice) changes nothing.
    if (!match->players.Contains(self)) return;
    Step("Error setting  playerToRemove: ", code, [&] { return match->players.Remove(self); });
    // In a match not marked online, those who remain have to get ready again before it can begin.
    if (!match->OnlineMatch) {
        Step("Error setting  player not ready: ", code, [&] {
            for (int i = 0; i < match->players.Count(); ++i)
                if (PlayerController* p = ControllerOf(match->players[i])) p->NotReady();
            return true;
        });
    }
    bool terminate = false;
    if (match->players.Count() < maxMatchPlayers) {
        engine::Log::Info("Match slot empty now. In match: " + code);
        // Cleared before the index update, so a public match that has not begun can be found by
        // searches again. A begun one stays out of the waiting pools because Place tests inMatch
        // too.
        match->matchFull = false;
        index_.Update(*match);
    }
    if (match->players.Count() == 0) {
        engine::Log::Info("No more players in Match. Terminating " + code);
        terminate = true;
    }
    Step("Bug on remove slot from match: ", code + " ",
         [&] { return match->SlotInUseIndex.Remove(playerController.PlayerSlot.Get()); });
    // Kept for last, so the steps above work on a match that is still listed.
    if (terminate) RemoveMatch(code);
}

void MatchMaker::RemoveFromAliveTeam(GameManager& referee, std::uint16_t teamIndex) {
    referee.RemoveFromAliveTeam(teamIndex);
}

void MatchMaker::CheckMatches() {
    engine::Log::Info(kDashes);
    engine::Log::Info("-----------------Number of player connected: " +
                      std::to_string(engine::NetworkServer::ConnectionCount()) + " ------------------------------");
    engine::Log::Info("-----------------Number of matches connected: " + std::to_string(Matches.Count()) +
                      "------------------------------------------------");
    engine::Log::Info("-----------------Number of matches ID connected: " + std::to_string(MatchIDs.Count()) +
                      "------------------------------------------------");
    engine::Log::Info(kDashes);
}

void MatchMaker::RemoveEmptyMatch() {
    // Counting down keeps the positions still to be visited valid after a removal.
    for (int i = Matches.Count() - 1; i >= 0; --i)
        if (!Matches[i]) Matches.RemoveAt(i);
}

// --- beginning ---

void MatchMaker::CheckReadyPlayerToStartMach(const engine::String& matchId) {
    std::shared_ptr<Match> match = GetMatchById(matchId.str());
    if (!match) return;
    // The count has to match exactly; one player too many holds the match back just as one too few
    // does.
    if (match->players.Count() != Match::ReadyPlayersToBegin(match->GameType)) return;
    for (int i = 0; i < match->players.Count(); ++i) {
        PlayerController* p = ControllerOf(match->players[i]);
        // An entry without a controller counts as not ready.
        if (!p || !p->ReadyToStar) return;
    }
    BeginGame(matchId);
}

bool MatchMaker::FightOver(const std::string& matchId) const {
    auto it = referees_.find(matchId);
    // No entry means that no referee was spawned, so the fight is not over. An entry whose referee
    // has been destroyed reads as null and counts as over, as does one with EndGame set.
    return it != referees_.end() && (!it->second || it->second->EndGame);
}

GameManager* MatchMaker::RefereeOf(std::string_view matchId) const {
    auto it = referees_.find(std::string(matchId));
    return it == referees_.end() ? nullptr : it->second.get();
}

GameManager* MatchMaker::SpawnReferee(Match& match, const std::string& templateName) {
    RegisterRefereeTemplates();
    std::string chosen = templateName;
    // An unknown template name does not stop the match: it falls back to the arena referee. Null
    // is returned only if the chosen template yields no GameManager, and the object made from it
    // is destroyed first.
    if (!engine::Templates::Has(chosen)) {
        engine::Log::Warning("MatchMaker: no referee template \"" + chosen + "\"; " + match.matchID.str() +
                             " is refereed by the arena referee");
        chosen = GameManager::ArenaTemplate;
    }
    engine::GameObject* g = engine::Templates::Instantiate(chosen);
    GameManager* referee = g ? g->GetComponent<GameManager>() : nullptr;
    if (!referee) {
        engine::Log::Error("MatchMaker: the template \"" + chosen + "\" carries no referee; " + match.matchID.str() +
                           " does not begin");
        if (g) engine::Destroy(g);
        return nullptr;
    }
    // In the match's group before it is shown, so no other client ever sees it.
    if (engine::NetworkMatch* group = g->GetComponent<engine::NetworkMatch>())
        group->SetMatchId(MatchExtensions::ToGuid(match.matchID.str()));
    // The match code and the battle state are set before Spawn, so the referee has both by the
    // time it is on the network.
    referee->MatchId = match.matchID;
    if (MatchHeroes* heroes = MatchHeroes::Instance()) referee->MatchState = heroes->MatchBegins(match.matchID.str());
    engine::NetworkServer::Spawn(*g);
    referees_[match.matchID.str()] = referee;
    return referee;
}

void MatchMaker::SendInSpectators(Match& match, GameManager& referee, bool registerAll) {
    for (int i = 0; i < match.ObserversPlayers.Count(); ++i) {
        PlayerController* watcher = ControllerOf(match.ObserversPlayers[i]);
        // At the beginning everyone is registered, whatever their InGame says. For a running match
        // those already in the game are passed over, so a repeated call does not register them
        // twice.
        if (!watcher || (!registerAll && watcher->InGame)) continue;
        referee.AddObserver(*watcher);
        watcher->StartGameLikeObserver();
    }
}

// The match's arena joins this process's world when the first match in it begins; it stands at
// its scene's own place, apart from every other arena.
void MatchMaker::PlaceArena(const Match& match) {
    const engine::ArenaLoad load = engine::Arena::Present(match.MatchScene.str());
    // A missing arena is only logged; the match begins all the same.
    if (!load) engine::Log::Warning("MatchMaker: " + match.matchID.str() + " has no arena: " + load.error);
}

// Can be called again for a running match: the inMatch branch then only sends late spectators in
// and spawns no second referee.
void MatchMaker::BeginGame(const engine::String& matchId) {
    std::shared_ptr<Match> match = GetMatchById(matchId.str());
    if (!match) return;
    if (match->inMatch) {
        GameManager* running = RefereeOf(matchId.str());
        if (running) SendInSpectators(*match, *running, false);
        else engine::Log::Warning("MatchMaker: no referee runs " + matchId.str() + "; its spectators stay in the lobby");
        return;
    }
    // Null when the match's mission id is not in the tables; the match then counts as not endless,
    // and SetEnemiesList is given the null.
    const Mission* mission = Levels().GetMissionById(match->MatchMissionId);
    const bool endless = mission && (mission->EndlessMission || mission->BossRush);
    // One registry hosts arenas and missions side by side: a plain mission has a referee of its own.
    const bool plainMission = match->GameType == MatchGameType::Mission && !GameManagerPrefabPvE.empty();
    // An endless or boss-rush mission takes precedence over the game type, so it never gets the
    // plain mission referee.
    GameManager* referee = SpawnReferee(*match, endless        ? GameManagerPrefabEndless
                                                : plainMission ? GameManagerPrefabPvE
                                                               : GameManagerPrefab);
    // Nothing has been changed on the match yet, so it stays unbegun and can be tried again.
    if (!referee) return;
    PlaceArena(*match);
    // Set before the index update, which moves the match from the waiting pools to the begun one
    // in a single step.
    match->inMatch = true;
    index_.Update(*match);
    ++MatchesBegun;
    referee->SetEnemiesList(mission);
    engine::String team1(""), team2("");
    for (int i = 0; i < match->players.Count(); ++i) {
        PlayerController* player = ControllerOf(match->players[i]);
        if (!player) continue;
        referee->AddPlayer(*player);
        if (match->GameType != MatchGameType::GuildWar) {
            // The team is given before StartGame, so the player enters the game with it already
            // set.
            player->PlayerTeam = TeamOf(*match, *player, i);
            if (match->GameType == MatchGameType::Ranked1v1 || match->GameType == MatchGameType::TwoVsTwo)
                (player->PlayerTeam == 1 ? team1 : team2) = player->PlayerNickName.Get();
        }
        player->StartGame();
    }
    SendInSpectators(*match, *referee, true);
    match->MatchName = team1.str() + " vs " + team2.str();
    LogBeginning();
    engine::Log::Info("MatchMaker: " + matchId.str() + " begins: " + match->MatchName.str());
    // Started last, when every player and spectator is registered and the teams are known.
    referee->StartGameGameManager();
}

// Follows the same order as BeginGame, with a referee template of its own, everyone on team 1 and
// a separate start call for the players.
void MatchMaker::BeginGameGuildWar(const engine::String& matchId) {
    std::shared_ptr<Match> match = GetMatchById(matchId.str());
    if (!match) return;
    if (match->inMatch) {
        if (GameManager* running = RefereeOf(matchId.str())) SendInSpectators(*match, *running, false);
        else engine::Log::Warning("MatchMaker: no referee runs " + matchId.str() + "; its spectators stay in the lobby");
        return;
    }
    GameManager* referee = SpawnReferee(*match, GameManagerPrefabGuildWar);
    if (!referee) return;
    PlaceArena(*match);
    match->inMatch = true;
    index_.Update(*match);
    // From here PlayerDisconnected makes the remaining players not ready whenever one of them
    // leaves.
    match->OnlineMatch = false;
    ++MatchesBegun;
    for (int i = 0; i < match->players.Count(); ++i) {
        PlayerController* player = ControllerOf(match->players[i]);
        if (!player) continue;
        referee->AddPlayer(*player);
        player->PlayerTeam = 1;
        player->TargetStartGuildWarGame();
    }
    SendInSpectators(*match, *referee, true);
    match->MatchName = " Guild war";
    LogBeginning();
    referee->StartGameGameManager();
}
