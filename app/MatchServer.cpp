/*
 * Runs the headless match server: it loads the tables, builds the configuration, registers scenes
 * and templates, and then lets the main loop run with a callback that decides each frame whether
 * to go on. The callback first waits for CheckReady to find the server listening and its store
 * answering, then drives the optional bot match soak. Readiness, failure text and soak state are
 * locals that the callback changes and the code after the loop turns into the exit code: 2 for a
 * start refused over its settings or data, 1 for a failure while running, 0 otherwise.
 */
#include <cstdio>
#include <optional>
#include <string>

#include "app/Launch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainLoop.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/io/Settings.h"
#include "game/battle/BattleSetup.h"
#include "game/modes/OpponentsSetup.h"
#include "game/battle/skills/SkillObjects.h"
#include "game/data/accounts/ManageUserDataOnBd.h"
#include "game/data/tables/GameData.h"
#include "game/modes/GameManagerPvE.h"
#include "game/net/connect/ConnectionSettings.h"
#include "game/net/connect/GameNetworkManager.h"
#include "game/modes/BotMatchSoak.h"
#include "game/modes/ServerModes.h"
#include "game/net/server/MatchMakerSettings.h"
#include "game/net/server/MatchServerScenes.h"

namespace {

// Frames the start scene and the online scene take to load and start, and the most to wait.
constexpr int kStartFrames = 3;
constexpr int kMostStartFrames = 600;
// Seconds a soak's last matches have beyond their time limit to end and leave (their bots go 4 s
// after the end, the referee 6 s).
constexpr double kSoakEndMargin = 30.;

// The server is ready once it listens and its ranking store answers.
enum class Readiness { Starting, Ready, Failed };

// A server that is not listening is a failure at once, while a store object that does not exist
// yet only means Starting, so the caller asks again on the next frame.
Readiness CheckReady(std::string& failure) {
    GameNetworkManager* manager = GameNetworkManager::Find();
    if (!manager || !manager->IsServerActive()) {
        failure = "the server is not listening";
        return Readiness::Failed;
    }
    ManageUserDataOnBd* store = ManageUserDataOnBd::Instance;
    if (!store) return Readiness::Starting;
    // The lookup is a probe: its answer about the player is ignored, and only an error counts, as
    // a sign that the store does not work.
    if (auto probe = store->ExistPlayerWhitOldId(engine::String(""), -1); !probe) {
        failure = "the ranking store does not answer: " + probe.Err().ToString();
        return Readiness::Failed;
    }
    engine::Log::Info("The match server listens on port " + std::to_string(manager->ServerPort()) +
                      " with its ranking store open");
    return Readiness::Ready;
}

}  // namespace

int RunMatchServer(const LaunchOptions&) {
    if (std::string error; !ApplyServerGuardSettings(error)) {
        engine::Log::Error("The match server cannot start: " + error);
        return 2;
    }
    // The registry checks hosted missions against the mission table.
    if (std::string error; !GameData::LoadAtStartUp(error)) {
        engine::Log::Error("The match server cannot start: " + error);
        return 2;
    }
    MatchServerScenes::Config config;
    config.Port = ConnectionSettings::Port(ConnectionSettings::MatchServerPort);
    config.OnlineScene = ConnectionSettings::Text(ConnectionSettings::MatchServerOnlineScene);
    config.DatabaseUri = engine::Settings::GetString("DatabaseUri");
    config.AddModeComponents = ServerModes::AddComponents;
    // The server begins in the start scene and moves to the online scene, so the two names must
    // differ.
    if (config.OnlineScene.empty() || config.OnlineScene == MatchServerScenes::StartScene) {
        std::fprintf(stderr, "cindervault: the match server needs an online scene other than \"%s\"\n",
                     MatchServerScenes::StartScene);
        return 2;
    }
    std::optional<BotMatchSoak> soak;
    if (const double minutes = std::stod(engine::Settings::GetString(ServerModes::SoakMinutes)); minutes > 0.) {
        if (engine::Settings::GetInt(ServerModes::BotMatches) <= 0) {
            std::fprintf(stderr, "cindervault: a soak (--soak-minutes) needs bot matches (--bot-matches)\n");
            return 2;
        }
        // The second value is how long the last matches may take to finish: with a match limit of
        // 600 seconds it is 600 + 30 = 630.
        soak.emplace(minutes, static_cast<double>(MatchMakerSettings::TimeToEnd()) + kSoakEndMargin);
    }
    // Scenes, battle parts and templates are all registered before the start scene is loaded, so
    // they are in place when the server begins to listen.
    MatchServerScenes::Register(config);
    BattleSetup::Install();
    OpponentsSetup::Install();
    RegisterMissionRefereeTemplates();
    // The objects skills leave in the arena, made from the tables loaded above.
    RegisterSkillObjectTemplates();
    engine::SceneManager::LoadScene(MatchServerScenes::StartScene);

    int frames = 0;
    Readiness state = Readiness::Starting;
    std::string failure;
    double readyAt = 0.;
    BotMatchSoak::State soakState = BotMatchSoak::State::Running;
    // Returning false ends the loop. Once the server is ready and no soak was asked for, the
    // callback returns true on each frame, and the loop ends only by its own means.
    engine::MainLoop::Run({}, [&] {
        if (state == Readiness::Ready && soak) {
            // The soak's clock starts at readiness, so the time spent starting up does not count
            // towards its minutes.
            soakState = soak->Tick(engine::Time::RealtimeSinceStartupPrecise() - readyAt);
            return soakState == BotMatchSoak::State::Running;
        }
        // The first 3 frames pass without a check, because a server still loading its scene would
        // be taken for one that does not listen. The first check comes on frame 4.
        if (state != Readiness::Starting || ++frames <= kStartFrames) return true;
        state = CheckReady(failure);
        // Written again at each check, and last at the one that leaves Starting, so it ends up
        // holding the moment the server became ready.
        readyAt = engine::Time::RealtimeSinceStartupPrecise();
        // A store still missing on frame 601 ends the wait as a failure.
        if (state == Readiness::Starting && frames > kMostStartFrames) {
            failure = "its online scene did not start";
            state = Readiness::Failed;
        }
        return state != Readiness::Failed;
    });
    // Every store closes with its scene object, so no write-ahead file is left to replay.
    if (GameNetworkManager* manager = GameNetworkManager::Find()) manager->StopServer();
    // Results are reported only after this, so the scene objects are torn down on failed runs too.
    engine::Runtime::Get().Reset();
    if (state == Readiness::Failed) {
        engine::Log::Error("The match server stops: " + failure);
        return 1;
    }
    // Without a soak this state stays at Running, so the soak is read here only when there is one.
    if (soakState == BotMatchSoak::State::Failed) {
        engine::Log::Error("The soak failed: " + soak->Failure());
        return 1;
    }
    engine::Log::Info("The match server stopped");
    return 0;
}
