// The owning client's match start: the arena scene loaded beside the lobby, the early-leave flag
// of a public ranked match, then the set-up of a player, of a guild-war attacker or of a
// spectator, each a timed sequence; on the server, the bots' set-up. A wait that could never
// end gives up after kLongestWait and leaves the match.

#include <exception>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/data/records/DataStore.h"
#include "game/net/Match.h"
#include "game/net/PlayerController.h"
#include "game/net/connect/GameNetworkManager.h"
#include "game/net/player/PartyRequest.h"
#include "game/net/referee/GameManager.h"
#include "game/net/screens/LobbyScreen.h"
#include "game/net/screens/MatchDisplay.h"
#include "game/net/server/MatchMaker.h"
#include "game/net/server/ServerServices.h"

namespace {

// Takes a client from the start call to a playable arena. The call starts LoadAsyncScene, which
// loads the scene beside the lobby, moves the player object into it and then awaits one set-up
// sequence: observer, guild-war or ordinary. PlayerSetUp serves the last two: it requests the
// party, waits for it through WaitForParty, then builds the interface. Scene and party waits share
// this limit in seconds; when it runs out a player leaves through LeaveMatchCannotConnect, and a
// bot is reported to the match registry.
constexpr float kLongestWait = 30.f;
constexpr const char* kLobbyInterface = "--- UI";
// Fights are numbered from 0. An ordinary match passes this value too, so it gets the closing
// steps of PlayerSetUp that later guild-war fights skip.
constexpr std::uint16_t kFirstFight = 0;

PartySpawns* Party(PlayerController& player) { return player.gameObject().GetComponent<PartySpawns>(); }

void FadeLoadingPanel() {
    if (LobbyScreen* lobby = LobbyScreen::Instance()) lobby->FadeOutLoadingScenePanel();
}
void StartMusic() {
    if (MusicPlayer* music = MusicPlayer::Instance()) music->StartMusicManually();
}

}  // namespace

// --- the start calls ---

void PlayerController::TargetBeginGame() {
    if (SendTarget(&PlayerController::TargetBeginGame)) return;
    const std::shared_ptr<Match> match = currentMatch.Get();
    if (!match) {
        engine::Log::Warning("PlayerController.TargetBeginGame: this player object knows no match");
        return;
    }
    StartCoroutine(LoadAsyncScene(match->MatchScene.str(), false));
    MarkEarlyLeave(*match);
}

// Sets the flag and saves it while the match is starting; the end sequences clear it. If the match
// is cut off before its end, the saved record still says the player left. Only public online
// Ranked1v1 matches outside a tournament are marked. A failed save, returned or thrown, is logged
// and does not stop the start.
void PlayerController::MarkEarlyLeave(const Match& match) {
    const bool tournament = MatchMaker::instance && MatchMaker::instance->Tournament;
    if (!match.publicMatch || !match.OnlineMatch || match.GameType != MatchGameType::Ranked1v1 || tournament) return;
    DataUser* user = DataStore::DataUser.get();
    if (!user) return;
    user->LeaveOnlineMatch = true;
    try {
        if (!DataStore::Save()) engine::Log::Error("PlayerController: the early-leave flag could not be saved");
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("PlayerController: the early-leave flag could not be saved: ") + e.what());
    }
}

void PlayerController::TargetBeginGameLikeObserver() {
    if (SendTarget(&PlayerController::TargetBeginGameLikeObserver)) return;
    const std::shared_ptr<Match> match = currentMatch.Get();
    if (match) StartCoroutine(LoadAsyncScene(match->MatchScene.str(), false));
    else engine::Log::Warning("PlayerController.TargetBeginGameLikeObserver: this player object knows no match");
}

// The server side of both guild-war starts allows that fight's one spawn request.
void PlayerController::TargetStartGuildWarGame() {
    // Must come before SendTarget, because the method returns there once the call has been
    // forwarded.
    if (IsServer()) GuildWarSpawnAllowed = true;
    if (SendTarget(&PlayerController::TargetStartGuildWarGame)) return;
    const std::shared_ptr<Match> match = currentMatch.Get();
    if (match) StartCoroutine(LoadAsyncScene(match->MatchScene.str(), true));
    else engine::Log::Warning("PlayerController.TargetStartGuildWarGame: this player object knows no match");
}

void PlayerController::TargetStartGameGuildWarPlayer(std::uint16_t currentTurn) {
    if (IsServer()) GuildWarSpawnAllowed = true;
    if (SendTarget(&PlayerController::TargetStartGameGuildWarPlayer, currentTurn)) return;
    // Goes straight to the set-up without loading a scene, unlike TargetStartGuildWarGame, which
    // loads the arena and then begins with fight 0.
    StartCoroutine(StartInitializeGameSettingsGuildWar(currentTurn));
}

// --- leaving when the match cannot be reached ---

void PlayerController::LeaveNetwork() {
    ::GameNetworkManager* manager = GameNetworkManager.get();
    if (!manager) return;
    // A process that is also the server has to stop as host; a plain client only drops its own
    // connection.
    if (manager->IsServerActive()) manager->StopHost();
    else manager->StopClient();
}

void PlayerController::LeaveMatchCannotConnect(std::string_view why) {
    engine::Log::Warning("PlayerController: leaving the match: " + std::string(why));
    if (LobbyScreen* lobby = LobbyScreen::Instance()) lobby->ActiveCannotConnectCanvas();
    LeaveNetwork();
}

// --- the scene load and the set-up sequences ---

engine::Routine PlayerController::LoadAsyncScene(std::string sceneName, bool guildWar) {
    // The scene name is taken by value because the routine outlives the call that started it; a
    // reference to the caller's temporary string would dangle after the first wait.
    if (LobbyScreen* lobby = LobbyScreen::Instance()) lobby->ShowLoadingScenePanel();
    if (MusicPlayer* music = MusicPlayer::Instance()) music->SoundStop();
    if (!engine::SceneManager::IsRegistered(sceneName)) {
        LeaveMatchCannotConnect("this client has no arena scene \"" + sceneName + "\"");
        co_return;
    }
    const auto load = engine::SceneManager::LoadSceneAsync(sceneName, engine::LoadSceneMode::Additive);
    // A null load enters the loop and gives up at once. Otherwise frame times are added up until
    // the load is done or 30 seconds have passed.
    for (float waited = 0.f; !load || !load->IsDone(); waited += engine::Time::DeltaTime()) {
        if (!load || waited >= kLongestWait) {
            LeaveMatchCannotConnect("the arena scene \"" + sceneName + "\" did not load");
            co_return;
        }
        co_await engine::NextFrame();
    }
    co_await engine::EndOfFrame();
    if (engine::GameObject* ui = engine::Runtime::Get().Find(kLobbyInterface)) ui->SetActive(false);
    if (engine::Scene* arena = engine::SceneManager::GetSceneByName(sceneName)) {
        engine::SceneManager::SetActiveScene(arena);
        engine::SceneManager::MoveGameObjectToScene(gameObject(), *arena);
    }
    // Observer is tested first, so a spectator gets the observer set-up even when guildWar is
    // true.
    if (Observer) co_await StartInitializeGameSettingsLikeObserver();
    else if (guildWar) co_await StartInitializeGameSettingsGuildWar(kFirstFight);
    else co_await StartInitializeGameSettings();
}

// Reports through ready because the routine itself returns no value. The caller's variable must
// live until the wait is over, which holds while the caller awaits it in its own coroutine. An
// object without PartySpawns can never become ready and runs into the time limit.
engine::Routine PlayerController::WaitForParty(bool& ready) {
    const PartySpawns* party = Party(*this);
    for (float waited = 0.f; !(party && party->PartyIsReady()); waited += engine::Time::DeltaTime()) {
        if (waited >= kLongestWait) {
            ready = false;
            co_return;
        }
        co_await engine::NextFrame();
    }
    ready = true;
}

engine::Routine PlayerController::StartInitializeGameSettings() { return PlayerSetUp(false, kFirstFight); }

engine::Routine PlayerController::StartInitializeGameSettingsGuildWar(std::uint16_t currentTurn) {
    return PlayerSetUp(true, currentTurn);
}

// The order matters: the party is requested first, and the interface, hero selection and ally
// colours follow only once it is ready. The fixed pauses add up to 7 seconds, plus the wait for
// the party.
engine::Routine PlayerController::PlayerSetUp(bool guildWar, std::uint16_t currentTurn) {
    if (guildWar) engine::Log::Info("StartInitializeGameSettingsGuildWar");
    co_await engine::WaitForSeconds(2.f);
    // The guild-war request returns false when the turn is above 2 or the plan has no heroes for
    // it. No party was requested then, so the sequence stops instead of waiting for one.
    if (!guildWar) InitializeGamePlayerSettings();
    else if (!InitializeGamePlayerSettingsGuildWar(currentTurn)) co_return;
    bool ready = false;
    co_await WaitForParty(ready);
    if (!ready) {
        LeaveMatchCannotConnect(guildWar ? "the party of the guild-war fight was not spawned" : "the party was not spawned");
        co_return;
    }
    co_await engine::WaitForSeconds(2.f);
    if (MatchDisplay* display = UiInGame.get()) {
        if (guildWar) display->InstantiateGameUiGuildWar();
        else display->InstantiateGameUi();
    }
    co_await engine::WaitForSeconds(1.f);
    if (PartySpawns* party = Party(*this)) party->SelectFirstHero();
    co_await engine::WaitForSeconds(2.f);
    SetAlliesColor();
    // Later guild-war fights keep the panel, music and dialog as the first fight left them.
    if (currentTurn != kFirstFight) co_return;
    FadeLoadingPanel();
    if (::GameManager* referee = GameManager.get()) referee->StartGameGameManagerDialog();
    StartMusic();
}

// A spectator has no party to wait for, so this sequence uses fixed pauses only.
engine::Routine PlayerController::StartInitializeGameSettingsLikeObserver() {
    co_await engine::WaitForSeconds(2.f);
    InitializeGamePlayerSettingsLikeObserver();
    co_await engine::WaitForSeconds(2.f);
    if (MatchDisplay* display = UiInGame.get()) display->InstantiateGameUiObserver();
    co_await engine::WaitForSeconds(0.3f);
    FadeLoadingPanel();
    StartMusic();
}

void PlayerController::StartInitializeGameSettingsLikeIaPlayer() { StartCoroutine(BotSetUp(false)); }
void PlayerController::StartGameGuildWarIa() { StartCoroutine(BotSetUp(true)); }

engine::Routine PlayerController::BotSetUp(bool guildWar) {
    co_await engine::WaitForSeconds(3.f);
    if (guildWar) InitializeGamePlayerBotSettingsGuildWar();
    else InitializeGamePlayerBotSettings();
    bool ready = false;
    // A bot whose party never comes is taken out through the registry, passing its player object
    // and match id. LeaveNetwork would be wrong here, since it stops the connection of the whole
    // process.
    co_await WaitForParty(ready);
    if (!ready) {
        engine::Log::Warning("PlayerController: the party of bot " + PlayerNickName.Get().str() +
                             " never came; it leaves match " + matchID.Get().str());
        if (MatchRegistry* registry = MatchRegistry::Instance()) registry->PlayerDisconnected(*this, matchID);
        co_return;
    }
    co_await engine::WaitForSeconds(2.f);
}

// Recolours the parties of teammates, skipping this player and other teams. The try block sits
// inside the loop, so one ally's failure is logged and the rest are still coloured.
void PlayerController::SetAlliesColor() {
    for (engine::GameObject* other : engine::FindGameObjectsWithTag(kPartyTag)) {
        PlayerController* ally = other ? other->GetComponent<PlayerController>() : nullptr;
        if (!ally || ally == this || ally->PlayerTeam.Get() != PlayerTeam.Get()) continue;
        try {
            if (PartySpawns* party = Party(*ally)) party->SetAlliedPlayerColors();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("PlayerController.SetAlliesColor: ") + e.what());
        }
    }
}
