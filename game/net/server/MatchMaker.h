#pragma once
// The registry of every match of a process that accepts players: a networked component of the
// lobby scene (the match server's online scenes, the guild-war lobby, the local-network lobby,
// the lobby of a device hosting its own missions and guild-war fights). It owns every match
// record and every match code, creates matches for hosts, finds them for joins and drops a
// match once its last player leaves. Its two lists and two fields are copied to every client;
// every decision is taken on the server.
//
// A code is found through an index kept in step with the two lists, and searches and lists read
// the waiting and begun matches through a second one (MatchIndex), so no request walks the
// matches of the process. Automatic matches that nobody joins go once older than their search
// age limit.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Nullable.h"
#include "engine/core/Object.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/SyncList.h"
#include "engine/net/SyncVar.h"
#include "game/net/Match.h"
#include "game/net/server/MatchIndex.h"
#include "game/net/server/ServerServices.h"

class PlayerController;
class GameManager;
struct LevelsDb;
struct PlayerPositions;

using SyncListMatch = engine::SyncList<std::shared_ptr<Match>>;

class MatchMaker : public engine::NetworkBehaviour, public MatchRegistry {
public:
    // Set when the registry starts, on the server and on every client.
    static inline engine::Ptr<MatchMaker> instance;

    // What each lobby scene sets on its registry.
    struct SceneValues {
        bool Tournament = false;
        bool PveMatchMaker = false;
        bool OnlineMatchMaker = false;
        std::uint16_t CallToArmsStartTime = 0;
        std::uint16_t CallToArmsDurationTime = 0;
        std::vector<std::string> PvpScenes;
        std::string GameManagerPrefab, GameManagerPrefabEndless, GameManagerPrefabGuildWar;
        // The referee of plain missions (game type 100); the arena's template when empty.
        std::string GameManagerPrefabPvE;
        int MatchListRows = 10;
    };
    // The registry's object in the scene being built, named alike in every process so that
    // clients find the server's.
    static MatchMaker& Build(const SceneValues& values);

    // --- synchronised: the lists, then the two fields (dirty bits 1 and 2) ---
    SyncListMatch Matches{this};
    engine::SyncList<engine::String> MatchIDs{this};
    engine::SyncVar<std::uint16_t> CallToArmsStartTime{this};
    engine::SyncVar<std::uint16_t> CallToArmsDurationTime{this};

    // --- scene settings ---
    bool Tournament = false;
    bool PveMatchMaker = false;
    bool OnlineMatchMaker = false;
    std::string GameManagerPrefab;
    std::string GameManagerPrefabEndless;
    std::string GameManagerPrefabGuildWar;
    std::string GameManagerPrefabPvE;
    std::vector<std::string> PvpScenes;
    // The mission tables and arena spawn points; the loaded game data when not set.
    const ::LevelsDb* LevelsDb = nullptr;
    const ::PlayerPositions* PlayerPositionsHandle = nullptr;
    // The most players a match may hold.
    int maxMatchPlayers = 12;
    // The most rows a spectate or mission list answer holds.
    int MatchListRows = 10;
    // Seconds between two looks for empty automatic matches past their age limit.
    static constexpr float ExpirySweepSeconds = 10.f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnStartServer() override;

    // --- codes and the call-to-arms window ---
    // Five symbols drawn from the process's seedable random source; also used on clients.
    static engine::String GetRandomMatchID();
    // Whether an hour 0-23 lies in the window: both ends whole hours included, no wrap past
    // midnight.
    static bool InCallToArmsWindow(int hour, std::uint16_t start, std::uint16_t duration);
    // The window read on the server's local clock.
    bool CallToArms() const;

    // --- lookups ---
    std::shared_ptr<Match> GetMatchById(std::string_view matchId) const;
    // The listed match the player object is still a player or spectator of, or null.
    std::shared_ptr<Match> MatchOfMember(const PlayerController& player) const;
    const ::LevelsDb& Levels() const;

    // --- creating and entering; playerIndex is written back, 1000 on a refusal ---
    bool HostGame(const engine::String& matchID, std::int16_t gameType, const engine::String& matchScene,
                  PlayerController& player, bool publicMatch, std::uint16_t& playerIndex, std::uint16_t matchMissionId,
                  std::uint16_t matchLevel, const engine::String& playerId);
    bool JoinGame(const engine::String& matchID, PlayerController& player, std::uint16_t& playerIndex,
                  const engine::String& playerId);
    bool JoinGameLikeObserver(const engine::String& matchID, PlayerController& player, std::uint16_t& playerIndex,
                              const engine::String& playerId);
    bool JoinGamePveOnline(const engine::String& matchID, PlayerController& player, std::uint16_t& playerIndex,
                           std::uint16_t playerLevel, const engine::String& playerId);

    // --- searching; playerIndex (1000 until a join) and matchID ("" until a join) are written back ---
    // Joins the first waiting public match of the searcher's kind, league, level and age.
    bool SearchGame(PlayerController& player, std::int16_t gameType, std::uint16_t& playerIndex,
                    engine::String& matchID, std::uint16_t playerLeague, std::uint16_t maxPlayerOnTeamLevel,
                    const engine::String& playerId);
    // Joins the first waiting public mission within the level window; opens nothing.
    bool SearchGamePve(PlayerController& player, std::int16_t gameType, std::uint16_t& playerIndex,
                       engine::String& matchID, std::uint16_t playerLeague, std::uint16_t maxPlayerOnTeamLevel,
                       const engine::String& playerId);
    // How old (minutes) a match may be to be found by a search of that type on this server.
    int SearchAgeLimitMinutes(std::int16_t gameType) const;

    // --- automatic matches: public, ownerless, in a drawn arena ---
    // One code drawn; a code already in use opens nothing. The code opened is written to
    // `opened` when given.
    bool AutoHostPublicGame(std::int16_t matchType, std::uint16_t league, std::uint16_t matchLevel,
                            const engine::String& playerId, std::string* opened = nullptr);
    void AutoCreateMatchesCustomMatch(std::int16_t gameType, std::uint16_t matchLevel, const engine::String& playerId,
                                      std::uint16_t playerLeague);
    // Keeps one open public one-against-one match of league 100.
    void AutoCreateMatches1V1League100();
    // The automatic match a failed search opens: the empty one the searcher's previous failure
    // opened goes first, so a connection holds at most one.
    bool AutoHostPublicGameFor(PlayerController& searcher, std::int16_t matchType, std::uint16_t league,
                               std::uint16_t matchLevel);
    // The same, once every request of this frame is answered: searchers of the same moment all
    // fail and each opens its own. A searcher has one such request at a time.
    void QueueAutomaticMatch(PlayerController& searcher, std::int16_t matchType, std::uint16_t league,
                             std::uint16_t matchLevel);
    void LateUpdate() override;
    // Removes every automatic match past its age limit that holds no player and no spectator.
    void RemoveExpiredMatches();
    int AutomaticMatchesTracked() const { return static_cast<int>(automatic_.size()); }

    // --- lists, in creation order, at most MatchListRows rows ---
    // Begun matches of that type created less than 15 minutes ago, public and private.
    engine::List<std::shared_ptr<Match>> GetCurrentsMatchByType(std::uint16_t matchType) const;
    // Waiting public missions, not full, less than 10 minutes old, within 8 levels.
    engine::List<std::shared_ptr<Match>> GetCurrentPveMatchesToJoin(std::uint16_t playerLevel) const;
    const MatchIndex& Index() const { return index_; }
    // Places a match in the search and list index again after code outside the registry changed
    // its state (the bot filler marks a match full).
    void MatchStateChanged(const Match& match) { index_.Update(match); }

    // --- leaving and upkeep ---
    void PlayerDisconnected(PlayerController& playerController, const engine::String& matchID) override;
    void RemoveFromAliveTeam(GameManager& referee, std::uint16_t teamIndex) override;
    // The five report lines: connections, matches and codes.
    void CheckMatches();
    // Drops null entries of the match list (the registry stores none).
    void RemoveEmptyMatch();

    // --- beginning ---
    // Begins the match when it holds the players its type needs and all are ready.
    void CheckReadyPlayerToStartMach(const engine::String& matchId);
    // Begins an arena or mission match: one referee in the match's group, teams given, every
    // player and spectator told. A running match only takes its late spectators in.
    void BeginGame(const engine::String& matchId);
    void BeginGameGuildWar(const engine::String& matchId);
    // The referee running a match, or null.
    GameManager* RefereeOf(std::string_view matchId) const;

    // --- counters ---
    int MatchesLive() const { return Matches.Count(); }
    std::uint64_t MatchesBegun = 0;

private:
    // The record listed under a code, logging a code listed without one.
    std::shared_ptr<Match> ListedMatch(const engine::String& matchID) const;
    void AddMatch(const std::shared_ptr<Match>& match);
    void RemoveMatch(const std::string& code);
    // Adds the player to the match's players and numbers them all 1..n.
    void AddPlayer(Match& match, PlayerController& player);
    // A referee was spawned for the match and has ended its fight or gone.
    bool FightOver(const std::string& matchId) const;
    // The referee from the template named, or from the arena referee's when it is not there.
    GameManager* SpawnReferee(Match& match, const std::string& templateName);
    void PlaceArena(const Match& match);
    // Every spectator not yet sent in is registered with the referee and sent in.
    void SendInSpectators(Match& match, GameManager& referee, bool registerAll);

    // Opens an automatic match; its code, or empty when nothing was opened.
    std::string OpenAutomaticMatch(std::int16_t matchType, std::uint16_t league, std::uint16_t matchLevel,
                                   const engine::String& playerId);
    // The match is no longer an empty automatic one to remove (a player joined, or it is gone).
    void ForgetAutomatic(const std::string& code);


    std::unordered_map<std::string, std::shared_ptr<Match>> byCode_;
    std::unordered_map<std::string, engine::Ptr<GameManager>> referees_;
    MatchIndex index_;
    struct PendingAutomatic {
        engine::Ptr<PlayerController> searcher;
        std::int16_t type = 0;
        std::uint16_t league = 0, level = 0;
    };
    std::vector<PendingAutomatic> pendingAutomatic_;
    // The automatic matches nobody joined yet: when each is next looked at (ticks of the local
    // clock), by code and in that order.
    std::unordered_map<std::string, std::int64_t> automatic_;
    std::set<std::pair<std::int64_t, std::string>> automaticByExpiry_;
};
