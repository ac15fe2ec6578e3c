// The built game started as a headless match server in a process of its own, on a loopback
// port with a fresh data folder, and two clients of this process connecting to it over the
// real transport: the start-up lines, the connect-time opening and every branch of the
// account check against its embedded ranking store, and a clean stop.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/TestWorld.h"
#include "engine/docdb/ObjectId.h"
#include "engine/net/EnetTransport.h"
#include "game/data/accounts/ManageUserDataOnBd.h"
#include "game/battle/BattleSetup.h"
#include "game/battle/Stats.h"
#include "game/net/Match.h"
#include "game/net/PlayerController.h"
#include "game/net/PlayerTemplate.h"
#include "game/net/referee/GameManager.h"
#include "game/net/referee/RefereeTemplates.h"
#include "game/net/connect/ArenaScenes.h"
#include "game/net/connect/GameNetworkManager.h"
#include "tests/engine/io/TempDir.h"
#include "tests/game/net/ConnectKit.h"
#include "tests/integration/GameProcess.h"

namespace {

using connecttest::Device;
using Clock = std::chrono::steady_clock;

using processtest::FreeUdpPort;

// The game's executable as a headless match server on a loopback port with its own data folder.
std::unique_ptr<processtest::GameProcess> StartMatchServer(const std::string& dataDir, std::uint16_t port,
                                                           std::vector<std::string> extra = {}) {
    auto p = std::make_unique<processtest::GameProcess>(dataDir + "/server.log");
    std::vector<std::string> args = {"--server", "--data-dir", dataDir, "--match-server-port", std::to_string(port)};
    args.insert(args.end(), extra.begin(), extra.end());
    if (!p->Launch(CV_CINDERVAULT_EXE, args)) return nullptr;
    return p;
}

std::string Listening(std::uint16_t port) {
    return "The match server listens on port " + std::to_string(port) + " with its ranking store open";
}

class MatchServerProcess : public ::testing::Test {
protected:
    // Settings flags the server starts with.
    virtual std::vector<std::string> ServerArgs() const { return {}; }

    void SetUp() override {
        // The clients' player objects carry the party their server's do.
        BattleSetup::Install();
        RegisterPlayerTemplate();
        RegisterRefereeTemplates();
        // The clients know the arenas they are sent to.
        RegisterArenaScenes();
        port = FreeUdpPort();
        ASSERT_NE(port, 0);
        server = StartMatchServer(serverFolder.Path(), port, ServerArgs());
        ASSERT_TRUE(server);
        ASSERT_TRUE(server->WaitForText(Listening(port)) && server->Running()) << server->Output();
        // The test reads and prepares accounts in the server's own store, beside it.
        ranking = &w.Spawn<ManageUserDataOnBd>();
        ranking->Endpoint = serverFolder.Path();
        ASSERT_TRUE(ranking->Open(serverFolder.Path()).Ok());
        lobby = &w.Spawn<connecttest::FakeLobby>();
    }

    // Frames of the clients, in real time, until `done` holds or `seconds` have passed.
    bool Until(const std::function<bool()>& done, double seconds = 10.0) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (Clock::now() > deadline) return false;
            w.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // A client of this process with the given records, once its player object exists and its
    // opening has been answered (`answered`).
    GameNetworkManager& Connect(const Device::Player& player, const std::function<bool()>& answered) {
        Device::Install(player);
        engine::GameObject& g = w.Create("Client " + player.nick);
        g.AddComponent<engine::EnetTransport>().Port = port;
        auto& client = g.AddComponent<GameNetworkManager>();
        client.NetworkAddress = "127.0.0.1";
        client.PlayerTemplate = kPlayerTemplate;
        client.SpawnTemplates = RefereeTemplateNames();
        for (const std::string& name : PlayerObjectParts::ClientTemplates()) client.SpawnTemplates.push_back(name);
        client.StartClient();
        EXPECT_TRUE(Until([&] { return client.Client() && client.Client()->LocalPlayer(); })) << server->Output();
        EXPECT_TRUE(Until(answered)) << server->Output();
        return client;
    }
    void Disconnect(GameNetworkManager& client) {
        client.StopClient();
        engine::Destroy(&client.gameObject());
        w.Frame();
    }
    static PlayerController& Local(GameNetworkManager& client) {
        return *client.Client()->LocalPlayer()->gameObject().GetComponent<PlayerController>();
    }
    UserData Stored(const std::string& id) {
        auto user = ranking->GetUserById(id);
        EXPECT_TRUE(user.Ok() && user->has_value()) << id;
        return user.Ok() && user->has_value() ? **user : UserData{};
    }
    static bool HasAccountId() {
        return engine::docdb::ObjectId::TryParse(DataStore::DataUser->ServerDbId.str()).has_value();
    }

    engine::test::TempDir serverFolder;
    Device device;
    engine::test::World w;
    std::uint16_t port = 0;
    std::unique_ptr<processtest::GameProcess> server;
    ManageUserDataOnBd* ranking = nullptr;
    connecttest::FakeLobby* lobby = nullptr;
};

TEST_F(MatchServerProcess, StartsHeadlessChecksEveryAccountKindAndStopsCleanly) {
    const std::string version = "=== Server version: " + engine::Application::Version() + " ===";
    const std::vector<std::string> lines = server->Texts();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
              (std::vector<std::string>{"=== Server Build ===", version, "=== Server Build ===", version}));

    // A first login: the account is made and the connection goes on with it.
    auto& ann = Connect({.nick = "Ann", .dbId = "Ann-placeholder-512", .leftMatch = true}, HasAccountId);
    const std::string annId = DataStore::DataUser->ServerDbId.str();
    EXPECT_EQ(Stored(annId).Nick, "Ann");
    EXPECT_EQ(Stored(annId).OldId, -1);
    EXPECT_EQ(Stored(annId).HonorPoints, 0) << "no penalty without an account";
    EXPECT_TRUE(Until([&] { return Local(ann).PlayerOnServerIndex.Get().str() == annId; }));
    EXPECT_EQ(Local(ann).PlayerElo.Get(), 0);
    EXPECT_EQ(lobby->versionPanels, std::vector<bool>{false});
    EXPECT_FALSE(Device::SavedUser()->LeaveOnlineMatch);
    EXPECT_EQ(Device::SavedUser()->ServerDbId.str(), annId);

    // A legacy player takes over its account, beside the first one.
    auto bobAccount = ranking->AddNewUser(engine::String("Bob"), 42);
    ASSERT_TRUE(bobAccount.Ok());
    const std::string bobId = bobAccount->Id.ToHex();
    ASSERT_TRUE(ranking->UpdateHonorPointsById(bobId, 1250).Ok());
    auto& bob = Connect({.nick = "Bob", .oldId = 42, .dbId = "Bob-placeholder-77"}, HasAccountId);
    EXPECT_EQ(DataStore::DataUser->ServerDbId.str(), bobId);
    EXPECT_TRUE(Until([&] { return Local(bob).PlayerElo.Get() == 1250; }));
    // Each sees the other's player object, with the other's account id kept from it.
    ASSERT_TRUE(Until([&] { return lobby->LiveCards() == 2; }));
    PlayerController* bobOnAnn = PlayerController::ClientPlayerController.get();
    ASSERT_NE(bobOnAnn, nullptr);
    EXPECT_TRUE(bobOnAnn->PlayerOnServerIndex.Get().empty());

    // Leaving: the others' card of the leaver goes.
    Disconnect(bob);
    EXPECT_TRUE(Until([&] { return lobby->LiveCards() == 0; }));
    EXPECT_TRUE(ann.IsClientConnected());
    Disconnect(ann);

    // A known account is restored; leaving the last match early costs 15 points; a guild win
    // reported to a server without the guild store is lost, and cleared on the device.
    ASSERT_TRUE(ranking->UpdateHonorPointsById(annId, 1500).Ok());
    ASSERT_TRUE(ranking->UpdateHonorPointsById(annId, 1200).Ok());
    auto& again = Connect({.nick = "Ann", .dbId = annId, .leftMatch = true, .lastGuildWin = 9},
                          [&] { return DataStore::DataUser && Stored(annId).HonorPoints == 1185; });
    EXPECT_TRUE(Until([&] { return Local(again).PlayerElo.Get() == 1185 && Local(again).PlayerMaxElo.Get() == 1500; }));
    EXPECT_EQ(Stored(annId).HigherHonorPoints, 1500);
    EXPECT_EQ(Device::SavedSettings()->LasGuildWin, 0);
    Disconnect(again);

    // A banned account is told, keeps its rating and stays connected; this client's build
    // differs from the server's, so its lobby is blocked too.
    ASSERT_TRUE(ranking->AddNewUserFromOldDb(engine::String("Cat"), -100, 1300).Ok());
    auto catId = ranking->GetUserIdByOldIdAndName(engine::String("Cat"), -100);
    ASSERT_TRUE(catId.Ok());
    lobby->versionPanels.clear();
    const std::string ownVersion = engine::Application::Version();
    engine::Application::SetVersion(ownVersion + "-other");
    auto& cat = Connect({.nick = "Cat", .dbId = catId->ToHex()}, [&] { return lobby->banned == 1; });
    engine::Application::SetVersion(ownVersion);
    EXPECT_EQ(lobby->versionPanels, std::vector<bool>{true});
    EXPECT_TRUE(Until([&] { return Local(cat).PlayerElo.Get() == 1300; }));
    Until([] { return false; }, 0.3);
    EXPECT_TRUE(cat.IsClientConnected());
    Disconnect(cat);

    EXPECT_EQ(server->Stop(SIGTERM), 0) << server->Output();
}

}  // namespace

namespace {

// Every line of a process's output is a record or an indented continuation of one.
bool EveryLineIsARecord(const processtest::GameProcess& p) {
    for (const auto& line : p.Lines())
        if (!line.starts_with("    ") && engine::Log::TextOf(line) == line) return false;
    return true;
}

TEST_F(MatchServerProcess, LogsEachConnectionAcceptedAndClosedAndNoAccountId) {
    auto& ann = Connect({.nick = "Ann", .dbId = "Ann-placeholder-1"}, HasAccountId);
    const std::string annId = DataStore::DataUser->ServerDbId.str();
    auto& bob = Connect({.nick = "Bob", .dbId = "Bob-placeholder-2"}, HasAccountId);
    const std::string bobId = DataStore::DataUser->ServerDbId.str();
    Disconnect(ann);
    Disconnect(bob);
    auto closedCount = [&] {
        int n = 0;
        for (const auto& t : server->Texts()) n += t.starts_with("Connection ") && t.find(" closed: ") != std::string::npos;
        return n;
    };
    EXPECT_TRUE(Until([&] { return closedCount() == 2; })) << server->Output();
    EXPECT_EQ(server->Stop(SIGINT), 0) << server->Output();

    std::vector<std::string> accepted, closed;
    for (const auto& t : server->Texts()) {
        if (!t.starts_with("Connection ")) continue;
        if (t.ends_with(" accepted")) accepted.push_back(t);
        if (t.find(" closed: ") != std::string::npos) closed.push_back(t);
    }
    ASSERT_EQ(accepted.size(), 2u) << server->Output();
    ASSERT_EQ(closed.size(), 2u) << server->Output();
    for (const auto& t : accepted) EXPECT_NE(t.find(" from 127.0.0.1:"), std::string::npos) << t;
    const std::string log = server->Output();
    for (const std::string& id : {annId, bobId}) EXPECT_EQ(log.find(id), std::string::npos) << id;
    EXPECT_TRUE(EveryLineIsARecord(*server)) << log;
    EXPECT_TRUE(server->HasText("The match server stopped"));
}

// Players of the server's lobby: A hosts a private one-against-one, B joins it by its code, C is
// refused and watches instead, D stays in the lobby. The lobby stand-in answers as the lobby
// does: the reply's card for the player, then the player's first slot. The two ready players
// begin the match; B gives up and A's team wins.
TEST_F(MatchServerProcess, HostingJoiningByCodeSlotsReadinessBeginAndEnd) {
    auto account = [&](const char* nick, std::uint16_t honor) {
        auto added = ranking->AddNewUser(engine::String(nick), -1);
        EXPECT_TRUE(added.Ok());
        const std::string id = added.Ok() ? added->Id.ToHex() : std::string();
        EXPECT_TRUE(ranking->UpdateHonorPointsById(id, honor).Ok());
        return id;
    };
    const std::string annId = account("Ann", 1200), bobId = account("Bob", 1100);
    auto opened = [] { return true; };
    auto& a = Connect({.nick = "Ann", .dbId = annId}, opened);
    auto& b = Connect({.nick = "Bob", .dbId = bobId}, opened);
    auto& c = Connect({.nick = "Cat", .dbId = "Cat-placeholder-3"}, HasAccountId);
    auto& d = Connect({.nick = "Dan", .dbId = "Dan-placeholder-4"}, HasAccountId);
    ASSERT_TRUE(Until([&] { return Local(a).PlayerElo.Get() == 1200 && Local(b).PlayerElo.Get() == 1100; }));
    auto answered = [&](const std::string& kind) {
        return Until([&] { return lobby->Replies(kind, true) + lobby->Replies(kind, false) > 0; });
    };

    Local(a).HostGame(false, 0);
    ASSERT_TRUE(answered("host")) << server->Output();
    ASSERT_TRUE(lobby->replies.back().success);
    const std::string code = lobby->replies.back().code;
    EXPECT_TRUE(MatchCode::IsWellFormed(code));
    EXPECT_EQ(Local(a).PlayerIndex.Get(), 1);
    EXPECT_EQ(Local(a).matchID.Get().str(), code);
    connecttest::FakeCard& annCard = lobby->GiveCard(Local(a));
    Local(a).CmdSetInitialTeam();
    lobby->replies.clear();

    Local(b).JoinGame(engine::String(code));
    ASSERT_TRUE(answered("join")) << server->Output();
    ASSERT_TRUE(lobby->replies.back().success);
    EXPECT_EQ(Local(b).PlayerIndex.Get(), 2);
    lobby->GiveCard(Local(b));
    Local(b).CmdSetInitialTeam();
    lobby->replies.clear();

    // The match is full: C is refused and stays where it was.
    Local(c).JoinGame(engine::String(code));
    ASSERT_TRUE(answered("join"));
    EXPECT_FALSE(lobby->replies.back().success);
    EXPECT_TRUE(Local(c).matchID.Get().empty());
    lobby->replies.clear();

    // Each slot is shown on both players' clients: A's card on slot 0, B's on slot 1.
    auto copyOn = [](GameNetworkManager& side, const PlayerController& of) -> PlayerController* {
        engine::NetworkIdentity* id = side.Client()->Find(of.NetId());
        return id ? id->gameObject().GetComponent<PlayerController>() : nullptr;
    };
    auto slotOf = [&](PlayerController* p) { return p ? lobby->SlotOf(p->playerLobbyUI.get()) : -1; };
    EXPECT_TRUE(Until([&] {
        return slotOf(&Local(a)) == 0 && slotOf(copyOn(b, Local(a))) == 0 && slotOf(&Local(b)) == 1 &&
               slotOf(copyOn(a, Local(b))) == 1;
    })) << server->Output();
    // C, in the lobby's group, holds no copy of A or B.
    EXPECT_EQ(copyOn(c, Local(a)), nullptr);
    EXPECT_EQ(copyOn(c, Local(b)), nullptr);

    // C watches instead; its client readies it once its slot number arrives.
    Local(c).JoinGameLikeObserver(engine::String(code));
    ASSERT_TRUE(answered("observer"));
    ASSERT_TRUE(lobby->replies.back().success);
    Local(c).CmdSetObserverOnMatch();
    ASSERT_TRUE(Until([&] { return Local(c).ReadyToStar.Get(); })) << server->Output();

    auto count = [&](const std::string& line) {
        int n = 0;
        for (const auto& t : w.Log().Texts()) n += t == line ? 1 : 0;
        return n;
    };
    auto refereeOn = [](GameNetworkManager& side) {
        for (engine::GameObject* g : engine::Runtime::Get().AllObjects()) {
            auto* referee = g->GetComponent<GameManager>();
            if (referee && referee->Identity() && referee->Identity()->Client() == side.Client()) return true;
        }
        return false;
    };
    Local(a).ReadyToPlay();
    Local(b).ReadyToPlay();
    const std::string beginning = "[-----------------------Game Beginning--------------------------]";
    EXPECT_TRUE(Until([&] { return server->HasText(beginning); })) << server->Output();
    EXPECT_TRUE(Until([&] { return !annCard.readyStates.empty() && annCard.readyStates.back(); }));
    EXPECT_TRUE(Until([&] { return Local(a).PlayerTeam.Get() == 1 && Local(b).PlayerTeam.Get() == 2; }));
    EXPECT_TRUE(Until([&] { return refereeOn(a) && refereeOn(b) && refereeOn(c); })) << server->Output();
    EXPECT_TRUE(server->HasText("MatchMaker: " + code + " begins: Ann vs Bob")) << server->Output();
    // Both players' clients and the spectator's load the arena beside the lobby.
    EXPECT_TRUE(Until([&] { return lobby->panelShown.size() == 3; }));
    EXPECT_EQ(lobby->cannotConnect, 0);
    EXPECT_FALSE(refereeOn(d));

    // B gives up: A's team wins, with both ratings; the spectator is told the same.
    Local(b).CmdLeaveMatch();
    // Each player's device picks the other's rating; the spectator's only shows the winner.
    ASSERT_TRUE(Until([&] {
        return count("Enemy rating: 1100") == 1 && count("Enemy rating: 1200") == 1 &&
               count("The match watched ends: team 1 wins") == 1;
    })) << server->Output();
    const auto ended = Clock::now();
    EXPECT_TRUE(Until([&] { return !refereeOn(a) && !refereeOn(b); }, 10.0));
    const double gone = std::chrono::duration<double>(Clock::now() - ended).count();
    EXPECT_GT(gone, 5.0);
    EXPECT_LT(gone, 7.5);

    const std::string connections = "-----------------Number of player connected: 4 ------------------------------";
    const std::string matches = "-----------------Number of matches connected: 1------------------------------------------------";
    EXPECT_TRUE(Until([&] { return server->HasText(connections) && server->HasText(matches); }, 20.0)) << server->Output();
    int beginnings = 0;
    for (const auto& line : server->Texts()) beginnings += line == beginning ? 1 : 0;
    EXPECT_EQ(beginnings, 1);
    for (auto* side : {&a, &b, &c, &d}) Disconnect(*side);
    EXPECT_EQ(server->Stop(SIGTERM), 0) << server->Output();
}

}  // namespace

namespace {

// The ranked server's matchmaking as its lobbies use it: A and B search for a one-against-one
// with the lobby's loop (a first request 2.5 s after the start, then every 3 s); their first
// answers fail and open two automatic matches; both end in the first as players 1 and 2, ready by
// themselves, and it begins. C finds it in the spectate list, watches it and is told its end; D's
// mission list holds only the mission that fits its team.
TEST_F(MatchServerProcess, SearchersMeetASpectatorWatchesAndTheMissionListFits) {
    auto& spectateList = w.Spawn<connecttest::FakeSpectateList>();
    auto& missionList = w.Spawn<connecttest::FakeMissionList>();
    auto& a = Connect({.nick = "Ann", .dbId = "Ann-placeholder-5"}, HasAccountId);
    auto& b = Connect({.nick = "Bob", .dbId = "Bob-placeholder-6"}, HasAccountId);
    auto count = [&](const std::string& line) {
        int n = 0;
        for (const auto& t : w.Log().Texts()) n += t.find(line) != std::string::npos ? 1 : 0;
        return n;
    };

    // The lobby's loop for both; on a success the lobby makes the card and asks for a slot.
    std::vector<GameNetworkManager*> searching{&a, &b};
    const auto start = Clock::now();
    for (int request = 0; request < 6 && !searching.empty(); ++request) {
        const double at = 2.5 + 3.0 * request;
        Until([&] { return std::chrono::duration<double>(Clock::now() - start).count() >= at; }, at + 1);
        std::vector<int> checks;
        for (auto* side : searching) {
            checks.push_back(Local(*side)._checkNumber);
            Local(*side).SearchGame(0, 0, 10, Local(*side).PlayerOnServerIndex.Get());
        }
        ASSERT_TRUE(Until([&] {
            for (std::size_t i = 0; i < searching.size(); ++i)
                if (Local(*searching[i])._checkNumber == checks[i] && Local(*searching[i]).matchID.Get().empty())
                    return false;
            return true;
        })) << server->Output();
        std::vector<GameNetworkManager*> still;
        for (auto* side : searching) {
            if (Local(*side).matchID.Get().empty()) {
                still.push_back(side);
                continue;
            }
            lobby->GiveCard(Local(*side));
            Local(*side).CmdSetInitialTeam();
        }
        searching = still;
    }
    ASSERT_TRUE(searching.empty()) << server->Output();
    const std::string code = Local(a).matchID.Get().str();
    EXPECT_EQ(Local(b).matchID.Get().str(), code);
    EXPECT_EQ(Local(a).PlayerIndex.Get() + Local(b).PlayerIndex.Get(), 3);
    int opened = 0;
    for (const auto& t : server->Texts()) opened += t == "Automatic Match type 0 | league 0 generated" ? 1 : 0;
    EXPECT_EQ(opened, 2) << server->Output();
    const std::string beginning = "MatchMaker: " + code + " begins: ";
    ASSERT_TRUE(Until([&] {
        for (const auto& t : server->Texts())
            if (t.starts_with(beginning)) return true;
        return false;
    })) << server->Output();

    // C asks the spectate list and watches the match from it.
    auto& c = Connect({.nick = "Cat", .dbId = "Cat-placeholder-7"}, HasAccountId);
    Local(c).CmdGetMatchesByType(0);
    ASSERT_TRUE(Until([&] { return spectateList.answers.size() == 1; })) << server->Output();
    ASSERT_EQ(spectateList.answers[0].size(), 1u);
    const Match& row = *spectateList.answers[0][0];
    EXPECT_EQ(row.matchID.str(), code);
    EXPECT_TRUE(row.MatchName.str() == "Ann vs Bob" || row.MatchName.str() == "Bob vs Ann") << row.MatchName.str();
    EXPECT_EQ(row.MatchLeague, 0);
    EXPECT_TRUE(row.players.Count() == 0) << "the list travels in the match's wire form";
    // The spectator's client shows the loading panel as it loads the arena it is sent into.
    const std::size_t toldBefore = lobby->panelShown.size();
    Local(c).JoinGameLikeObserver(row.matchID);
    ASSERT_TRUE(Until([&] { return lobby->Replies("observer", true) == 1; }));
    const auto asked = Clock::now();
    Local(c).CmdSetObserverOnMatch();
    ASSERT_TRUE(Until([&] { return Local(c).ReadyToStar.Get(); })) << server->Output();
    EXPECT_GT(std::chrono::duration<double>(Clock::now() - asked).count(), 0.45);
    ASSERT_TRUE(Until([&] { return lobby->panelShown.size() == toldBefore + 1; })) << server->Output();
    Local(c).CmdReadyToPlay();
    Until([] { return false; }, 0.5);
    EXPECT_EQ(lobby->panelShown.size(), toldBefore + 1) << "a second ready sends nothing";

    // D's mission list: E's mission fits D's team, F's does not.
    auto& e = Connect({.nick = "Eve", .dbId = "Eve-placeholder-8"}, HasAccountId);
    auto& f = Connect({.nick = "Fay", .dbId = "Fay-placeholder-9"}, HasAccountId);
    Local(e).HostGameSinglePlayer(engine::String("MISEE"), true, 100, engine::String("Entrance"), 1, 20);
    Local(f).HostGameSinglePlayer(engine::String("MISFF"), true, 100, engine::String("Entrance"), 1, 40);
    ASSERT_TRUE(Until([&] { return lobby->Replies("host", true) == 2; })) << server->Output();
    auto& d = Connect({.nick = "Dan", .dbId = "Dan-placeholder-10"}, HasAccountId);
    Local(d).CmdGetPublicPveMatches(25);
    ASSERT_TRUE(Until([&] { return missionList.answers.size() == 1; })) << server->Output();
    ASSERT_EQ(missionList.answers[0].size(), 1u);
    EXPECT_EQ(missionList.answers[0][0]->matchID.str(), "MISEE");
    EXPECT_EQ(missionList.answers[0][0]->MatchMissionId, 1);

    // A gives up: both players and the spectator are told the same end.
    Local(a).CmdLeaveMatch();
    ASSERT_TRUE(Until([&] {
        return count("Enemy rating: ") == 2 && count("The match watched ends: team ") == 1;
    })) << server->Output();
    // The server rates the ranked match itself: B's win from 0 gives 16, A's loss stays at 0.
    const std::string annId = Local(a).PlayerOnServerIndex.Get().str(), bobId = Local(b).PlayerOnServerIndex.Get().str();
    EXPECT_TRUE(Until([&] { return Local(b).PlayerElo.Get() == 16; })) << server->Output();
    EXPECT_EQ(Stored(bobId).HonorPoints, 16);
    EXPECT_EQ(Stored(annId).HonorPoints, 0);
    for (auto* side : {&a, &b, &c, &d, &e, &f}) Disconnect(*side);
    EXPECT_EQ(server->Stop(SIGTERM), 0) << server->Output();
}

// A server whose lonely ranked matches wait only a second for a bot, with a time limit the fights
// below end well before.
class BotFilledServer : public MatchServerProcess {
protected:
    static constexpr double kTimeLimit = 120.;
    std::vector<std::string> ServerArgs() const override {
        return {"--bot-first-wait-seconds", "1", "--time-to-end", std::to_string(static_cast<int>(kTimeLimit))};
    }
    bool ServerLogged(const std::string& start) const {
        for (const auto& t : server->Texts())
            if (t.starts_with(start)) return true;
        return false;
    }
    // The lobby's loop: the first search opens a match, a later one joins it; the player takes
    // its slot, a bot joins it, the match begins and the bot's party spawns. The match's code.
    std::string SearchUntilABotFights(GameNetworkManager& a) {
        const auto start = Clock::now();
        for (int request = 0; request < 4 && Local(a).matchID.Get().empty(); ++request) {
            const double at = 2.5 + 3.0 * request;
            Until([&] { return std::chrono::duration<double>(Clock::now() - start).count() >= at; }, at + 1);
            const int check = Local(a)._checkNumber;
            Local(a).SearchGame(0, 0, 10, Local(a).PlayerOnServerIndex.Get());
            EXPECT_TRUE(Until([&] { return Local(a)._checkNumber != check || !Local(a).matchID.Get().empty(); }))
                << server->Output();
        }
        EXPECT_FALSE(Local(a).matchID.Get().empty()) << server->Output();
        lobby->GiveCard(Local(a));
        Local(a).CmdSetInitialTeam();
        const std::string code = Local(a).matchID.Get().str();
        // The filler's passes come 10 s after the server starts and every 4 s.
        EXPECT_TRUE(Until([&] { return ServerLogged("MatchMaker: " + code + " begins: "); }, 25.0)) << server->Output();
        EXPECT_TRUE(Until([&] { return ServerLogged("Spawn bot heroes of "); }, 5.0)) << server->Output();
        return code;
    }
};

TEST_F(BotFilledServer, ALonelySearcherGetsABotTheMatchBeginsAndEndsCleanlyWhenThePlayerLeaves) {
    auto& a = Connect({.nick = "Ann", .dbId = "Ann-placeholder-11"}, HasAccountId);
    const std::string code = SearchUntilABotFights(a);
    ASSERT_FALSE(HasFailure());

    // Ann gives up mid-fight: the bot leaves 4 s after the end, and the match goes with Ann.
    Local(a).CmdLeaveMatch();
    ASSERT_TRUE(Until([&] { return ServerLogged("Match slot empty now. In match: " + code); }, 8.0))
        << server->Output();
    Disconnect(a);
    ASSERT_TRUE(Until([&] { return ServerLogged("No more players in Match. Terminating " + code); }, 5.0))
        << server->Output();
    EXPECT_EQ(server->Stop(SIGTERM), 0) << server->Output();
}

// The fight to the end: Ann's lone hero, which she never orders, against the bot's party of
// three. The bot's heroes find her hero, kill it well before the time limit and the referee ends
// the match by the wipe; Ann's device is told the result, and what it sees of the arena agrees:
// only the bot's heroes stand, hers lies dead.
TEST_F(BotFilledServer, ALonelySearchersHeroAndTheBotsPartyFightUntilOneSideIsWiped) {
    auto& a = Connect({.nick = "Ann", .dbId = "Ann-placeholder-12"}, HasAccountId);
    const std::string code = SearchUntilABotFights(a);
    ASSERT_FALSE(HasFailure());
    const std::uint16_t annTeam = Local(a).PlayerTeam;
    const std::string annDead = "<color=Red>Server:Player team " + std::to_string(annTeam) + " is dead in " + code;
    ASSERT_TRUE(Until([&] { return ServerLogged(annDead) || ServerLogged("<color=Red>Server:Player team "); },
                      kTimeLimit - 20.))
        << server->Output();
    EXPECT_TRUE(ServerLogged(annDead)) << server->Output();
    EXPECT_FALSE(ServerLogged("Player team " + std::to_string(annTeam) + " alive: ")) << "not the time limit";
    // The finish call reaches Ann's device.
    ASSERT_TRUE(Until([&] { return w.Logged("Enemy rating: "); }, 5.0)) << server->Output();
    // The last synchronised state of the fighters Ann's device holds, before the bot goes.
    Until([] { return false; }, 0.5);
    int annStanding = 0, annFallen = 0, botStanding = 0;
    for (Stats* fighter : engine::FindObjectsOfType<Stats>()) {
        if (!fighter->Player) continue;
        const bool mine = fighter->HeroTeam.Get() == annTeam;
        if (fighter->IsDead.Get()) annFallen += mine ? 1 : 0;
        else (mine ? annStanding : botStanding) += 1;
    }
    EXPECT_EQ(annStanding, 0);
    EXPECT_EQ(annFallen, 1);
    EXPECT_GE(botStanding, 1);
    Disconnect(a);
    EXPECT_EQ(server->Stop(SIGTERM), 0) << server->Output();
}

}  // namespace
