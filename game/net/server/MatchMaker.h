#pragma once
// The registry of every match of a process that accepts players: a networked component of the
// lobby scene (the match server's online scenes, the guild-war lobby, the local-network lobby,
// the lobby of a device hosting its own missions and guild-war fights). It owns every match
// record and every match code, creates matches for hosts, finds them for joins and drops a
// match once its last player leaves. Its two lists and two fields are copied to every client;
// every decision is taken on the server.
//
// A code is found through an index kept in step with the two lists, so no request walks the
// matches of the process.

#include <cstdint>
#include <memory>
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
    std::vector<std::string> PvpScenes;
    // The mission tables and arena spawn points; the loaded game data when not set.
    const ::LevelsDb* LevelsDb = nullptr;
    const ::PlayerPositions* PlayerPositionsHandle = nullptr;
    // The most players a match may hold.
    int maxMatchPlayers = 12;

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
    // The referee from the template named, or from the arena referee's when it is not there.
    GameManager* SpawnReferee(Match& match, const std::string& templateName);
    void PlaceArena(const Match& match);
    // Every spectator not yet sent in is registered with the referee and sent in.
    void SendInSpectators(Match& match, GameManager& referee, bool registerAll);

    std::unordered_map<std::string, std::shared_ptr<Match>> byCode_;
    std::unordered_map<std::string, engine::Ptr<GameManager>> referees_;
};
