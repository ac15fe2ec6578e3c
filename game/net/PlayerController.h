#pragma once
// The networked player object of one connection (or of a bot): the only channel between a
// client and its server. The client's screens call its senders, which send commands up; the
// server answers with client calls (every client that sees the object) and target calls (the
// owning client only); its 14 synchronised fields copy the player's lobby and match state to
// every client of its match.
//
// Every remote call is one method: on the sending side its first line hands it to the
// networking layer; on the receiving side the rest of its body runs, on the player object the
// call addresses. The server runs a command only when it comes from the connection that owns
// the object, and its handler acts on this object's own matchID, PlayerIndex and referee. The
// handlers live in player/, one file per group of calls.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Nullable.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/SyncVar.h"
#include "game/data/records/GuildData.h"
#include "game/data/records/HeroUnlocked.h"
#include "game/data/records/ServerUser.h"
#include "game/data/tables/Bot.h"
#include "game/net/Match.h"
#include "game/net/screens/ScreenSlot.h"

class GameNetworkManager;
class PlayerParty;
class GameManager;
class BotTeamController;
class MatchDisplay;
class LobbyCard;
class MatchMaker;
class MatchMenu;
class ManageUserDataOnBd;
struct Mission;

class PlayerController : public engine::NetworkBehaviour {
public:
    // The player index of a failed host, join or search.
    static constexpr std::uint16_t FailedPlayerIndex = 1000;

    // The local client's own player object, set when that object starts on its client.
    static inline engine::Ptr<PlayerController> localPlayerController;
    // The player object of another player that started last on this client.
    static inline engine::Ptr<PlayerController> ClientPlayerController;

    // --- fields, in declaration order; the synchronised ones own dirty bits 1, 2, 4, ... 8192 ---
    bool IsIaControllerBot = false;
    engine::SyncVar<engine::String> matchID{this};
    engine::SyncVar<std::uint16_t> PlayerIndex{this, &PlayerController::ChangePlayerIndexUi};
    engine::SyncVar<std::uint16_t> PlayerTeam{this};
    engine::SyncVar<std::uint16_t> TeamLeaderIndex{this};
    engine::SyncVar<engine::String> PlayerNickName{this};
    engine::SyncVar<bool> HeroSpawn{this};
    engine::SyncVar<bool> ReadyToStar{this};
    engine::Ptr<engine::NetworkMatch> networkMatchChecker;
    engine::SyncVar<std::shared_ptr<Match>> currentMatch{this};
    engine::SyncVar<std::uint16_t> PlayerSlot{this};
    engine::SyncVar<bool> Observer{this};
    engine::SyncVar<bool> InGame{this};
    // Sent only to the owning client; every other client receives it blank.
    engine::SyncVar<engine::String> PlayerOnServerIndex{this};
    engine::SyncVar<std::uint16_t> PlayerElo{this, &PlayerController::ChangePlayerElo};
    engine::SyncVar<std::uint16_t> PlayerMaxElo{this, &PlayerController::ChangePlayerMaxElo};
    engine::List<::GuildData> Guilds = engine::List<::GuildData>::Empty();
    std::shared_ptr<::GuildData> GuildData;
    engine::List<HeroUnlocked> CurrentHeroUnlocked;
    engine::Ptr<engine::GameObject> playerLobbyUI;
    engine::Ptr<::GameNetworkManager> GameNetworkManager;
    engine::Ptr<::PlayerParty> PlayerParty;
    engine::Ptr<::GameManager> GameManager;
    ComponentRef<MatchDisplay> UiInGame;
    engine::Ptr<::BotTeamController> BotTeamController;
    std::shared_ptr<Bot> BotData;
    std::vector<std::string> PvpScenes;
    bool EndGame = false;
    bool _levelComplete = false;
    int _checkNumber = 0;
    // Server: the account check found the account banned; it may host and join nothing.
    bool AccountBanned = false;
    // Server: the code of the automatic match this player's last failed search opened.
    std::string AutomaticMatchOpened;

    PlayerController();

    void Awake() override;
    void Start() override;

    // --- change hooks ---
    void ChangePlayerIndexUi(std::uint16_t oldValue, std::uint16_t newValue);
    void ChangePlayerElo(std::uint16_t oldValue, std::uint16_t newValue);
    void ChangePlayerMaxElo(std::uint16_t oldValue, std::uint16_t newValue);

    // --- the connect-time opening and leaving ---
    // Client: asks the server to check the account the records name, then clears the records'
    // early-leave flag and last guild win.
    void CheckUser();
    // Server: the ranking store's account of that id is banned (its legacy id is -100).
    bool CheckBanAccount(const std::string& dbId);
    // This copy leaves: not ready, its lobby card gone, and the local player's own client
    // closes its connection.
    void ClientDisconnect();
    // Server: out of its match, back to the group of no match, and on a dedicated server every
    // client of the object told to leave.
    void ServerDisconnect();

    // --- hosting and joining: client senders, and the bot's join on the server ---
    void HostGame(bool publicMatch, std::int16_t gameType);
    void HostGameSinglePlayer(const engine::String& matchId, bool publicMatch, std::int16_t gameType,
                              const engine::String& matchScene, std::uint16_t matchMissionId,
                              std::uint16_t playerLevel);
    void JoinGame(const engine::String& inputId);
    void JoinGameLikeObserver(const engine::String& inputId);
    void JoinGamePveOnline(const engine::String& inputId);
    void JoinGameLikeIaPlayerController(const engine::String& matchId);
    // The lobby's search loop: a mission search for game type 100, an arena search otherwise.
    void SearchGame(std::int16_t gameType, std::uint16_t playerLeague, std::uint16_t maxPlayerOnTeamLevel,
                    const engine::String& playerId);

    // --- lobby slots and readiness ---
    // Server: the first slot 0-3 the match has not given; 0 when all four are taken.
    std::uint16_t GetAvailableSlot() const;
    // Server: takes the first free slot now and shows it on every client half a second later.
    void InitialTeam();
    // Server: a spectator's slot number, for display only.
    void InitialTeamObserver();
    // Server: moves to a free slot 0-3; a taken one changes nothing.
    void SelectTeam(std::uint16_t teamSlot);
    // Places this player's card on the slot button of its slot.
    void SelectTeamSlot();
    // Server: shows the slot again on every client.
    void CheckTeamPosition();
    // Client: the ready button of the player's own card.
    void ReadyToPlay();
    // Server: not ready, and every client told.
    void NotReady();

    // --- beginning and leaving ---
    // Client senders: the lobby's begin buttons, the guild-war launcher, the leave button.
    void BeginGame();
    void BeginGameGuildWar();
    void DisconnectGame();
    // Server: tells the player its match begins (a bot sets itself up instead).
    void StartGame();
    // Server: sends a spectator into the running match, once.
    void StartGameLikeObserver();
    // Server: a bot's set-up of its party in a begun match, and the guild-war defender's at each fight.
    void StartInitializeGameSettingsLikeIaPlayer();
    void StartGameGuildWarIa();

    // --- the party description and spawn request ---
    // The tag every player object carries, by which allies are found.
    static constexpr const char* kPartyTag = "PlayerPartyController";
    // Client: the gems of the hero's equipped weapon copy, then ring, necklace, belt and back.
    std::vector<std::uint16_t> HeroGemsEquipped(const HeroUnlocked& heroUnlocked) const;
    // Client: five upgrade levels per hero (weapon, ring, necklace, belt, back), 0 for none.
    std::vector<std::uint16_t> GetItemsEquippedUpgradeLevel(const std::vector<HeroUnlocked>& heroOnParty) const;
    void InitializeGamePlayerSettings();
    // False (logged, nothing sent) for a turn past the third fight or a plan too short for it.
    bool InitializeGamePlayerSettingsGuildWar(std::uint16_t currentTurn);
    void InitializeGamePlayerSettingsLikeObserver();
    // Server: a bot's party, fifteen levels of 3.
    void InitializeGamePlayerBotSettings();
    void InitializeGamePlayerBotSettingsGuildWar();
    // Server: one guild-war spawn is allowed after each fight start sent to this player.
    bool GuildWarSpawnAllowed = false;

    // --- the match start on the owning client ---
    // Gives the allies' colours to the heroes of every other player of this team.
    void SetAlliesColor();
    // Client: a public online ranked one against one away from the tournament server marks the
    // records as in a match until its end, and saves them.
    void MarkEarlyLeave(const Match& match);
    // Leaves the match as the end panel does, with the cannot-connect notice.
    void LeaveMatchCannotConnect(std::string_view why);
    // Server: the end of a match for a bot (the result does not matter to it).
    void PlayerBotFinishGame(std::uint16_t winnerTeamIndex, std::uint16_t winnerElo, std::uint16_t loserElo);
    void PlayerBotFinishGameInDraw();

    // --- the end of a match: rating, bookings and rewards ---
    // The Elo rule: floats, the power in double narrowed to float.
    static float EloRating(float ratingPlayer1, float ratingPlayer2, int constant, bool player1Win, bool returnPlayer1);
    // The expected score of the side rated rating2.
    static float EloWinProbability(float rating1, float rating2);
    // The rating after a ranked match: K 32, a win at least 1, a loss below 1000 takes 2, 3 or 4,
    // never below 0, the fraction dropped. The device and the server reckon alike.
    static std::uint16_t RatingAfter(bool won, std::uint16_t own, std::uint16_t enemy);
    // The same with the loss below 1000 given (2, 3 or 4), for a thread that must not draw it.
    static std::uint16_t RatingAfter(bool won, std::uint16_t own, std::uint16_t enemy, int lowLoss);
    // The loss below 1000, drawn.
    static int DrawLowLoss();
    // Server: rates a human player still connected at the end of a public online
    // one-against-one, stores it under the connection's account, then sets PlayerElo and sends
    // the rank; once per match.
    void RateRankedEnd(std::uint16_t winnerTeamIndex, std::uint16_t winnerElo, std::uint16_t loserElo);
    // Client: the ranking board's page (0 first).
    void UpdateRanking(int page);
    // Client: the guild-war board asks for the guilds of a rank and orders an attack.
    void GetCurrentGuildsByRank(int rank);
    void SetGuildWarAttempt(int guildId);
    engine::Routine StartEndGame(std::uint16_t winnerTeamIndex, std::uint16_t enemyPlayerElo);
    engine::Routine StartPveEndGame(bool win);
    engine::Routine StartPveEndGameEndless(std::uint16_t waveCount);
    engine::Routine StartPveEndGameBossRush(std::uint16_t waveCount, bool win);
    engine::Routine StartGuildWarEndGame(std::int16_t winnerCount, std::int16_t lostCount, std::int16_t diamondsReward,
                                         std::int16_t coinsRewards, bool fullReward);
    engine::Routine DrawMatch();
    void DrawGame();
    // Books the end of a mission or arena match once per player object; the caller saves.
    void CompleteLevel(bool completeMission, bool isPvp, bool callToArms);
    static bool CheckMissionAvailability(const Mission& mission);
    static int LeaguePlusReward();
    // Pays, shows and saves the reward of one cleared wave.
    void GetWaveReward(int waveCount);
    void CompleteEndlessLevel(std::uint16_t waveCount);
    void CompleteBossRushLevel(std::uint16_t waveCount, bool winner);

    // --- network lifetime ---
    // A player object starts in the group of no match, apart from every match's clients.
    void OnStartServer() override;
    void OnStartClient() override;
    void OnStopClient() override;
    void OnStopServer() override;

    // --- synchronised state: currentMatch in the match record's own form, the account id only
    // for its owner ---
    bool OnSerialize(engine::Writer& w, bool initialState) override;
    void OnDeserialize(engine::Reader& r, bool initialState) override;
    bool StatePerReceiver() const override { return true; }

    // --- commands (client to server) ---
    void CmdCheckUser(const engine::String& userName, std::int16_t oldId, const engine::String& dbId,
                      bool leaveOnlineMatch, std::int16_t lastGuildWin);
    void CmdSetGuildWarAttempt(std::int16_t guildId);
    void CmdSpawnHero(std::int32_t playerIndex, const engine::List<HeroUnlocked>& unlockedHeroes,
                      const engine::List<std::uint16_t>& upgradeItems);
    void CmdSpawnHeroGuildWar(std::int32_t playerIndex, const engine::List<HeroUnlocked>& unlockedHeroes,
                              const engine::List<std::uint16_t>& upgradeItems);
    void CmdSpawnPlayerLikeObserver();
    void CmdGetServerVersion();
    void CmdHostGameSinglePlayer(const engine::String& matchId, bool publicMatch, std::int16_t gameType,
                                 const engine::String& matchScene, std::uint16_t matchMissionId,
                                 std::uint16_t playerLevel, const engine::String& playerId);
    void CmdHostGame(const engine::String& matchId, bool publicMatch, std::int16_t gameType,
                     const engine::String& playerId);
    void CmdSetHeroPartyLeader(std::uint16_t heroPartyLeaderIndex, const engine::String& playerName,
                               std::int16_t playerOnServerIdIndex, const engine::String& dbId);
    void CmdJoinGame(const engine::String& matchId);
    void CmdJoinGameLikeObserver(const engine::String& matchId);
    void CmdJoinGamePveOnline(const engine::String& matchId, std::uint16_t playerLevel,
                              const engine::String& serverDbId);
    void CmdUpdateRanking(const engine::String& userId, std::uint16_t page);
    void CmdSavePlayerEloOnServer(const engine::String& userId, const engine::String& nickName, std::uint16_t newElo);
    void CmdDisconnectGame();
    void CmdSearchGame(std::int16_t gameType, std::uint16_t playerLeague, std::uint16_t maxPlayerOnTeamLevel,
                       const engine::String& playerId);
    void CmdSearchGamePve(std::int16_t gameType, std::uint16_t playerLeague, std::uint16_t maxPlayerOnTeamLevel,
                          const engine::String& playerId);
    void CmdGetMatchesByType(std::uint16_t type);
    void CmdGetPublicPveMatches(std::uint16_t playerLevel);
    void CmdReadyToPlay();
    void CmdSetInitialTeam();
    void CmdSetObserverOnMatch();
    void CmdSelectTeam(std::uint16_t teamSlot);
    void CmdBeginGame();
    void CmdBeginGameGuildWar();
    void CmdGetCurrentGuild(std::int16_t guildRank);
    void CmdSetCurrentGuild(std::int16_t index);
    void CmdSetClaimThisGuild(std::int16_t id, const engine::String& playerNick,
                              const engine::String& currentPlayerDbId,
                              const engine::List<HeroUnlocked>& heroesToDefend);
    void CmdLeaveMatch();

    // --- client calls (server to every client that sees the object) ---
    void RpcDisconnectGame();
    void RpcReadyToPlay();
    void RpcNotReadyToPlay();
    void RpcSelectTeamSlot(std::uint16_t teamSlot);
    void RpcSelectTeamSlotObserver(std::uint16_t teamSlot);

    // --- target calls (server to the owning client) ---
    void TargetConfirmGuildWarStartOrder();
    void TargetReturnServerVersion(const engine::String& serverVersion);
    void TargetAccountBaned();
    void TargetHostGame(bool success, const engine::String& matchId, std::uint16_t playerIndex);
    void TargetSetUserDbId(const engine::String& userDbId);
    void TargetJoinGame(bool success, const engine::String& matchId, std::uint16_t playerIndex);
    void TargetJoinGameLikeObserver(bool success, const engine::String& matchId, std::uint16_t playerIndex);
    void TargetUpdateRanking(const engine::List<ServerUser>& bestUsers, std::uint16_t playerRank);
    void TargetUpdateRank(const engine::List<ServerUser>& bestUsers, std::uint16_t playerRank);
    void TargetSetNewServerId(std::int16_t serverId);
    void TargetSearchGame(bool success, const engine::String& matchId, std::uint16_t playerIndex);
    void TargetUpdateCurrentMatchToWatch(const engine::List<std::shared_ptr<Match>>& matches);
    void TargetUpdateCurrentPveMatchesList(const engine::List<std::shared_ptr<Match>>& matches);
    void TargetStartGameGuildWarPlayer(std::uint16_t currentTurn);
    void TargetBeginGame();
    void TargetStartGuildWarGame();
    void TargetBeginGameLikeObserver();
    void TargetSetCurrentGuild(const engine::List<::GuildData>& guildsData);
    void TargetGuildSetupComplete(bool completed);
    void TargetFinishGame(std::uint16_t winnerTeamIndex, std::uint16_t winnerElo, std::uint16_t loserElo);
    void TargetFinishPveGame(bool winner);
    void TargetFinishPveEndlessGame(std::uint16_t waveCount);
    void TargetFinishPveRushGame(std::uint16_t waveCount, bool win);
    void TargetFinishGuildWar(std::int16_t winnerCount, std::int16_t lostCount, std::int16_t diamondsReward,
                              std::int16_t coinsRewards, bool fullReward);
    void TargetDrawGame();
    void TargetUpdateEnemiesCount(std::uint16_t currentEnemies, std::uint16_t totalEnemies);
    void TargetUpdateWaveCount(std::uint16_t currentWave);

    // The 61 calls: the commands first, then the client calls and the target calls.
    static void RegisterCalls(engine::CallTable<PlayerController>& t);

protected:
    // A server-only operation outside a server: logs a warning naming it and returns true.
    static bool NoServer(std::string_view operation);
    // Puts this player object into the interest group of a match code ("" for none).
    void SetMatchGroup(std::string_view matchId);
    // This object's server is a dedicated one: it runs here without a client of its own.
    bool IsDedicatedServer() const;
    // The log line of a call or hook whose handling comes later.
    static void NotHandledYet(std::string_view what);

private:
    void SendPartyRequest(std::vector<HeroUnlocked> party, bool guildWar);
    // As the end panel leaves: a host stops hosting, a client closes its connection.
    void LeaveNetwork();
    engine::Routine LoadAsyncScene(std::string sceneName, bool guildWar);
    // Until the party is ready; false after the longest wait.
    engine::Routine WaitForParty(bool& ready);
    engine::Routine StartInitializeGameSettings();
    engine::Routine StartInitializeGameSettingsGuildWar(std::uint16_t currentTurn);
    // The player's and the guild-war attacker's set-up, which differ in their request and display.
    engine::Routine PlayerSetUp(bool guildWar, std::uint16_t currentTurn);
    engine::Routine StartInitializeGameSettingsLikeObserver();
    engine::Routine BotSetUp(bool guildWar);
    // The match a begin command may begin, or null (logged).
    std::shared_ptr<Match> MatchToBegin(std::string_view call, std::int16_t gameType) const;
    engine::Routine StartEndGameBot();
    engine::Routine SelectTeamByDelay(std::uint16_t teamSlot, float delay);
    engine::Routine SelectTeamByDelayObserver(std::uint16_t teamSlot, float delay);
    // Why a host or join request is refused before the registry is asked, or empty.
    std::string MatchRequestRefusal(const engine::String& code);
    // Asks the registry to let the player in; on success the player carries the code and joins
    // the match's interest group. The index the registry writes is stored without a send.
    // A request refused here (or by `refusal`, when it gives a reason) is logged and asks nothing.
    bool EnterMatch(std::string_view call, const engine::String& matchId, const std::function<std::string()>& refusal,
                    const std::function<bool(MatchMaker&, std::uint16_t&)>& ask);
    // Why a search is refused before the registry is asked (a banned account is told again), or empty.
    std::string SearchRefusal(std::int16_t gameType, bool mission);
    // Runs a search of the registry; an exception is logged as a failure. The index and code it
    // writes are stored without a send, and a found match's group is joined.
    bool RunSearch(std::string_view call, const std::function<bool(MatchMaker&, std::uint16_t&, engine::String&)>& search);
    // --- the end of a match ---
    // A spectator's device: the result shown, the arena left 10 s later.
    engine::Routine WatchEnd(std::uint16_t winnerTeam);
    MatchMenu* EndMenu() const;
    void LoserFilter();
    // True the first time a finish call arrives for this player object (one booking).
    bool FirstEnd(std::string_view call);
    template <class Panel>
    void OpenEndPanel(std::string_view sequence, Panel&& open);
    // The mission of the match from the registry's table, or null (logged).
    const Mission* MatchMission(std::string_view operation) const;
    int DeadHeroes() const;
    // Server: the claim of a guild this connection was listed, for its own account; false
    // (logged where it is a fault) when refused.
    // Server: a perfect win the device reports against a guild, counted against one ordered attack.
    void RecordGuildWin(std::int16_t guildId);
    bool ClaimGuild(std::int16_t id, const engine::List<HeroUnlocked>& heroesToDefend);
    bool endStarted_ = false;
    std::string ratedMatch_;
    // The index a host or join answer carries.
    std::uint16_t AnsweredIndex(bool success) const;
    // The match a slot or ready command acts on, or null (logged).
    std::shared_ptr<Match> SlotCommandMatch(std::string_view command) const;
    // This player's card in the lobby of this process, or null.
    LobbyCard* Card() const;
    // Puts the card on a slot button; false (logged) when there is no card or no lobby.
    bool PlaceCard(std::uint16_t slot, std::string_view call);

    void WriteSyncField(engine::Writer& w, const engine::SyncVarBase& field) const;
    void ReadSyncField(engine::Reader& r, engine::SyncVarBase& field);
};
