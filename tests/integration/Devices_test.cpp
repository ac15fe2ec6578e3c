// The end of ranked and private matches seen from separate devices: the built game as a match
// server with its ranking store, and each player's and spectator's device a process of its own
// with its own data folder, told what to press by the test and reporting what its records hold
// in memory and on disk. The server rates a ranked match from what its store held, a device that
// never sends its save included; each device books its own counters; tampered saves, a save after
// a private match and a spectator's save change nothing; a reconnect brings the stored rating
// back into the records.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TestWorld.h"
#include "engine/io/Paths.h"
#include "engine/net/EnetTransport.h"
#include "game/battle/BattleSetup.h"
#include "game/battle/Player.h"
#include "game/battle/Stats.h"
#include "game/data/accounts/ManageUserDataOnBd.h"
#include "game/data/records/ItemData.h"
#include "game/data/tables/GameData.h"
#include "game/net/PlayerController.h"
#include "game/net/PlayerTemplate.h"
#include "game/net/connect/ArenaScenes.h"
#include "game/net/connect/GameNetworkManager.h"
#include "game/net/referee/RefereeTemplates.h"
#include "tests/engine/io/TempDir.h"
#include "tests/game/net/ConnectKit.h"
#include "tests/integration/ForkedProcess.h"
#include "tests/integration/GameProcess.h"
#include "tests/integration/RegionServerFixture.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// What a device's records hold, as one report line: "honor=1016 maxHonor=1016 ...".
std::string Fields(const DataUser& u) {
    std::ostringstream out;
    out << "honor=" << u.HonorPoints << " maxHonor=" << u.MaxHonorPoint << " rank=" << u.Rank
        << " rows=" << u.ServerUsers.Count() << " games=" << u.OnlineGames << " won=" << u.OnlineGamesWon
        << " step=" << u.RewardStep << " left=" << (u.LeaveOnlineMatch ? 1 : 0);
    return out.str();
}

// --- the device, in its own process ---

class DeviceProcess {
public:
    DeviceProcess(std::uint16_t port, const std::string& folder, int commands, int reports)
        : port_(port), reports_(reports), commands_(commands) {
        engine::Paths::SetPersistentDataPath(folder);
        BattleSetup::Install();
        RegisterPlayerTemplate();
        RegisterRefereeTemplates();
        RegisterArenaScenes();
        lobby_ = &w_.Spawn<connecttest::FakeLobby>();
    }

    // Frames of the time that really passed, as a device runs.
    void Run() {
        for (auto last = Clock::now();;) {
            for (std::string line; !(line = commands_.Line()).empty();)
                if (!Obey(line)) return;
            const auto now = Clock::now();
            w_.Frame(static_cast<float>(std::min(0.05, std::chrono::duration<double>(now - last).count())));
            last = now;
            Watch();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    void Say(const std::string& line) { processtest::WriteLine(reports_, line); }
    PlayerController* Me() const {
        engine::NetworkIdentity* id = client_ && client_->Client() ? client_->Client()->LocalPlayer() : nullptr;
        return id ? id->gameObject().GetComponent<PlayerController>() : nullptr;
    }

    bool Obey(const std::string& line) {
        std::istringstream in(line);
        std::string verb, arg;
        in >> verb >> arg;
        PlayerController* me = Me();
        if (verb == "quit") return false;
        if (verb == "connect") {
            std::string id;
            in >> id;
            if (!DataStore::DataUser) {
                connecttest::Device::Install({.nick = arg, .dbId = id});
                DataStore::Save();
            }
            nick_ = arg;
            Connect();
        } else if (verb == "disconnect" && client_) {
            client_->StopClient();
            engine::Destroy(&client_->gameObject());
            client_ = nullptr;
            w_.Frame();
            Say("disconnected");
        } else if (verb == "stale") {
            // The records forget the rating, as on a device that played elsewhere meanwhile.
            DataStore::DataUser->HonorPoints = 0;
            DataStore::DataUser->MaxHonorPoint = 0;
            DataStore::Save();
            Say("stale");
        } else if (verb == "records") {
            const std::shared_ptr<DataUser> live = DataStore::DataUser;
            DataStore::LoadData();
            const std::shared_ptr<DataUser> saved = DataStore::DataUser;
            DataStore::DataUser = live;
            Say("records " + Fields(*live) + " | " + (saved ? Fields(*saved) : std::string("none")));
        } else if (verb == "party") {
            Party(arg == "gems");
        } else if (verb == "lives") {
            Say("lives " + Lives());
        } else if (!me) {
            Say("error no player object for " + line);
        } else if (verb == "team") {
            Say("team " + std::to_string(me->PlayerTeam.Get()));
        } else if (verb == "search") {
            searchStart_ = Clock::now();
            searchRequests_ = 0;
            searching_ = true;
        } else if (verb == "host") {
            me->HostGame(false, 0);
            awaiting_ = "host";
        } else if (verb == "join") {
            me->JoinGame(engine::String(arg));
            awaiting_ = "join";
        } else if (verb == "watch") {
            me->JoinGameLikeObserver(engine::String(arg));
            awaiting_ = "observer";
        } else if (verb == "ready") {
            me->ReadyToPlay();
        } else if (verb == "surrender") {
            me->CmdLeaveMatch();
        } else if (verb == "save") {
            me->CmdSavePlayerEloOnServer(me->PlayerOnServerIndex, engine::String(nick_),
                                         static_cast<std::uint16_t>(std::stoi(arg)));
            Say("sent " + arg);
        } else {
            Say("error unknown " + line);
        }
        return true;
    }

    // A team of heroes 0, 1 and 2 at level 5; hero 0's weapon is a copy with a record, the
    // others' copies without one. With gems, that record carries the first two gems of the table
    // that add life points alone. Reports the gems and the life they add, as the equipment rule
    // counts it.
    void Party(bool gems) {
        DataUser& u = *DataStore::DataUser;
        u.UnlockedHeroes = engine::List<HeroUnlocked>::Empty();
        for (std::uint16_t i = 0; i < 3; ++i) {
            HeroUnlocked h;
            h.Index = i;
            h.Level = 5;
            h.CurrentEquipWeaponNumberInStock = i == 0 ? 0 : 1;
            u.UnlockedHeroes.Add(h);
        }
        u.HeroesOnTeams = engine::List<std::uint16_t>({0, 1, 2});
        DataStore::ItemData = std::make_shared<ItemData>();
        std::string report = "party";
        if (std::string error; !GameData::IsLoaded() && !GameData::LoadAtStartUp(error)) return Say("error " + error);
        WeaponsExtraProperties weapon(0, GameData::Current().HeroDB().Heroes[0].WeaponDb->BdWeaponType, 0);
        if (gems) {
            const auto& table = GameData::Current().GemsDb().Gems;
            auto chosen = engine::List<int>::Empty();
            int life = 0;
            for (std::size_t g = 0; g < table.size() && chosen.size() < 2; ++g)
                if (table[g].MaxLifePoints > 0 && table[g].BuffLife == 0.f) {
                    chosen.Add(static_cast<int>(g));
                    life += 10 * table[g].MaxLifePoints;
                }
            weapon.GemsIndex = chosen;
            report += " gems=" + std::to_string(chosen.size()) + " life+" + std::to_string(life);
        }
        DataStore::ItemData->WeaponsExtraProperties.Add(weapon);
        DataStore::Save();
        DataStore::ItemDataSave();
        Say(report);
    }

    // The fighters this device sees, as the server set them up: "team:hero=max life" in order.
    std::string Lives() {
        std::vector<std::tuple<int, int, int>> seen;
        for (Player* hero : engine::Runtime::Get().FindObjectsOfType<Player>())
            if (hero->Stats)
                seen.emplace_back(hero->Stats->HeroTeam.Get(), hero->HeroIndex.Get(), hero->Stats->MaxLifePoints.Get());
        std::sort(seen.begin(), seen.end());
        std::string all;
        for (const auto& [team, index, life] : seen)
            all += (all.empty() ? "" : " ") + std::to_string(team) + ":" + std::to_string(index) + "=" + std::to_string(life);
        return all;
    }

    void Connect() {
        engine::GameObject& g = w_.Create("Client " + nick_);
        g.AddComponent<engine::EnetTransport>().Port = port_;
        client_ = &g.AddComponent<GameNetworkManager>();
        client_->NetworkAddress = "127.0.0.1";
        client_->PlayerTemplate = kPlayerTemplate;
        client_->SpawnTemplates = RefereeTemplateNames();
        for (const std::string& name : PlayerObjectParts::ClientTemplates()) client_->SpawnTemplates.push_back(name);
        client_->StartClient();
        connecting_ = true;
        connectedFrames_ = 0;
    }

    // What the device sees happen, reported once each.
    void Watch() {
        PlayerController* me = Me();
        // Connected once the account check has restored a rating (or a while later, for none).
        if (connecting_ && me && ++connectedFrames_ > 30 && (me->PlayerElo.Get() != 0 || connectedFrames_ > 600)) {
            connecting_ = false;
            Say("connected elo=" + std::to_string(me->PlayerElo.Get()));
        }
        if (!me) return;
        if (searching_ && searchRequests_ < 6 && Since(searchStart_) >= 2.5 + 3.0 * searchRequests_) {
            ++searchRequests_;
            me->SearchGame(0, 0, 10, me->PlayerOnServerIndex.Get());
        }
        if (searching_ && !me->matchID.Get().empty()) {
            searching_ = false;
            lobby_->GiveCard(*me);
            me->CmdSetInitialTeam();
            Say("matched " + me->matchID.Get().str());
        }
        if (!awaiting_.empty() && lobby_->Replies(awaiting_, true) + lobby_->Replies(awaiting_, false) > 0) {
            const auto reply = lobby_->replies.back();
            lobby_->replies.clear();
            const std::string kind = awaiting_;
            awaiting_.clear();
            if (!reply.success) return Say("refused " + kind);
            if (kind == "observer") {
                me->CmdSetObserverOnMatch();
            } else {
                lobby_->GiveCard(*me);
                me->CmdSetInitialTeam();
            }
            Say(kind + " " + reply.code);
        }
        // Begun once the match is on its way and the player's team has arrived.
        if (lobby_->panelShown.size() > begun_ && (me->Observer || me->PlayerTeam.Get() != 0)) {
            begun_ = lobby_->panelShown.size();
            Say("begun");
        }
        const auto& texts = w_.Log().Texts();
        for (; seenLines_ < texts.size(); ++seenLines_) {
            const std::string& t = texts[seenLines_];
            if (t.starts_with("Enemy rating: ") || t.starts_with("The match watched ends")) {
                finishedAt_ = Clock::now();
                gamesAtFinish_ = DataStore::DataUser->OnlineGames;
                finished_ = true;
                Say("finished " + t);
            } else if (t.find("has ended already") != std::string::npos) {
                Say("refused-end " + t);
            }
        }
        if (finished_ && DataStore::DataUser->OnlineGames != gamesAtFinish_) {
            finished_ = false;
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.2f", Since(finishedAt_));
            Say(std::string("booked ") + seconds);
        }
    }

    engine::test::World w_;
    std::uint16_t port_;
    int reports_;
    processtest::LineReader commands_;
    connecttest::FakeLobby* lobby_ = nullptr;
    GameNetworkManager* client_ = nullptr;
    std::string nick_;
    bool connecting_ = false;
    int connectedFrames_ = 0;
    bool searching_ = false;
    int searchRequests_ = 0;
    Clock::time_point searchStart_;
    std::string awaiting_;
    std::size_t begun_ = 0;
    std::size_t seenLines_ = 0;
    bool finished_ = false;
    std::uint16_t gamesAtFinish_ = 0;
    Clock::time_point finishedAt_;
};

// --- the test's side ---

class Device {
public:
    Device(std::uint16_t port)
        : process_([port, path = folder_.Path()](int commands, int reports) {
              DeviceProcess(port, path, commands, reports).Run();
          }) {}
    ~Device() { process_.Send("quit"); }

    bool Started() const { return process_.Started(); }
    void Send(const std::string& line) { process_.Send(line); }
    void Signal(int signal) { process_.Signal(signal); }
    // The next report starting with `start` within `seconds` (others are kept in the log); "" when none.
    std::string Await(const std::string& start, double seconds = 15.0) { return process_.Await(start, seconds, log_); }
    // The records in memory and on disk.
    std::map<std::string, int> Memory() { return Records(0); }
    std::map<std::string, int> Saved() { return Records(1); }
    const std::string& Log() const { return log_; }
    std::string Folder() const { return folder_.Path(); }

private:
    std::map<std::string, int> Records(int half) {
        Send("records");
        const std::string line = Await("records ");
        const auto bar = line.find(" | ");
        if (bar == std::string::npos) return {};
        std::istringstream in(half == 0 ? line.substr(8, bar - 8) : line.substr(bar + 3));
        std::map<std::string, int> fields;
        for (std::string pair; in >> pair;) {
            const auto eq = pair.find('=');
            if (eq != std::string::npos) fields[pair.substr(0, eq)] = std::stoi(pair.substr(eq + 1));
        }
        return fields;
    }

    engine::test::TempDir folder_;
    processtest::ForkedProcess process_;
    std::string log_;
};

class Devices : public processtest::RegionServerWithDevices<Device> {
protected:
    std::pair<int, int> Stored(const std::string& id) {
        auto user = ranking.GetUserById(id);
        if (!user.Ok() || !user->has_value()) return {-1, -1};
        return {(*user)->HonorPoints, (*user)->HigherHonorPoints};
    }
    bool Until(const std::function<bool()>& done, double seconds = 10.0) {
        const auto from = Clock::now();
        while (!done()) {
            if (Since(from) > seconds) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
};

TEST_F(Devices, EachDeviceBooksItsOwnEndAndTheServerAloneDecidesTheRatings) {
    const std::string zedId = Account("Zed", 1500), annId = Account("Ann", 1000), bobId = Account("Bob", 1000),
                      catId = Account("Cat", 500);
    ann->Send("connect Ann " + annId);
    bob->Send("connect Bob " + bobId);
    cat->Send("connect Cat " + catId);
    // Both players bring the same three heroes; only Ann's first carries gems on its weapon.
    ann->Send("party gems");
    bob->Send("party plain");
    const std::string gems = ann->Await("party ");
    ASSERT_EQ(gems.substr(0, 13), "party gems=2 ") << Logs();
    const int gemLife = std::stoi(gems.substr(gems.find("life+") + 5));
    ASSERT_EQ(bob->Await("party"), "party");
    ASSERT_EQ(ann->Await("connected"), "connected elo=1000") << Logs();
    ASSERT_EQ(bob->Await("connected"), "connected elo=1000") << Logs();
    ASSERT_EQ(cat->Await("connected"), "connected elo=500") << Logs();

    // A public one-against-one found by both devices' search loops; Cat watches it.
    ann->Send("search");
    bob->Send("search");
    const std::string found = ann->Await("matched ", 25.0);
    ASSERT_FALSE(found.empty()) << Logs();
    const std::string code = found.substr(8);
    ASSERT_EQ(bob->Await("matched ", 10.0), "matched " + code) << Logs();
    ASSERT_EQ(ann->Await("begun"), "begun") << Logs();
    ASSERT_EQ(bob->Await("begun"), "begun") << Logs();
    cat->Send("watch " + code);
    ASSERT_EQ(cat->Await("observer "), "observer " + code) << Logs();
    ASSERT_EQ(cat->Await("begun"), "begun") << Logs();
    // The gems reached the server: Ann's first hero has the life they add over Bob's, and the
    // other heroes are alike.
    ann->Send("team");
    const int annTeam = std::stoi(ann->Await("team ").substr(5)), bobTeam = 3 - annTeam;
    std::map<std::string, int> lives;
    const auto life = [&](int team, int hero) { return lives[std::to_string(team) + ":" + std::to_string(hero)]; };
    // Until every fighter's team and life have arrived.
    EXPECT_TRUE(Until([&] {
        cat->Send("lives");
        std::istringstream in(cat->Await("lives ").substr(6));
        lives.clear();
        for (std::string pair; in >> pair;) lives[pair.substr(0, pair.find('='))] = std::stoi(pair.substr(pair.find('=') + 1));
        for (int hero = 0; hero < 3; ++hero)
            if (life(annTeam, hero) == 0 || life(bobTeam, hero) == 0) return false;
        return lives.size() == 6;
    })) << Logs();
    EXPECT_EQ(life(annTeam, 0), life(bobTeam, 0) + gemLife);
    EXPECT_EQ(life(annTeam, 1), life(bobTeam, 1));
    EXPECT_EQ(life(annTeam, 2), life(bobTeam, 2));
    // The begun public match is marked in each player's file as left early until it ends.
    EXPECT_TRUE(Until([&] { return ann->Saved()["left"] == 1 && bob->Saved()["left"] == 1; })) << Logs();
    EXPECT_EQ(cat->Saved()["left"], 0) << "a spectator leaves nothing early";

    // Ann's device stands still: it can send nothing, and is rated all the same when Bob gives up.
    ann->Signal(SIGSTOP);
    bob->Send("surrender");
    const bool rated = Until([&] { return Stored(annId).first == 1016 && Stored(bobId).first == 984; });
    ann->Signal(SIGCONT);
    ASSERT_TRUE(rated) << Logs();
    EXPECT_EQ(Stored(annId), std::make_pair(1016, 1016));
    EXPECT_EQ(Stored(bobId), std::make_pair(984, 1000)) << "the best rating stays";

    // Each device runs its end: the booking 2 s after the finish call, then the rank.
    for (auto* d : {ann.get(), bob.get()}) {
        EXPECT_FALSE(d->Await("finished Enemy rating: 1000").empty()) << Logs();
        const std::string booked = d->Await("booked ");
        ASSERT_FALSE(booked.empty()) << Logs();
        EXPECT_GE(std::stod(booked.substr(7)), 1.9);
    }
    EXPECT_FALSE(cat->Await("finished The match watched ends: team ").empty()) << Logs();

    // Each device's records, in memory and on disk alike: its own counters, the server's rating
    // through the hook, and the rank and page the server answered.
    using Records = std::map<std::string, int>;
    const Records annEnd = {{"honor", 1016}, {"maxHonor", 1016}, {"rank", 1}, {"rows", 2},
                            {"games", 1},    {"won", 1},         {"step", 1}, {"left", 0}};
    const Records bobEnd = {{"honor", 984}, {"maxHonor", 1000}, {"rank", 2}, {"rows", 2},
                            {"games", 1},   {"won", 0},         {"step", 0}, {"left", 0}};
    const Records catEnd = {{"honor", 500}, {"maxHonor", 500}, {"rank", 0}, {"rows", 0},
                            {"games", 0},   {"won", 0},        {"step", 0}, {"left", 0}};
    EXPECT_TRUE(Until([&] { return ann->Saved() == annEnd; })) << Logs();
    EXPECT_EQ(ann->Memory(), annEnd);
    EXPECT_TRUE(Until([&] { return bob->Saved() == bobEnd; })) << Logs();
    EXPECT_EQ(bob->Memory(), bobEnd);
    EXPECT_EQ(cat->Memory(), catEnd) << "a spectator books nothing";

    // The devices reckoned as the server did: their own saves were answered without a quarrel.
    EXPECT_FALSE(server->HasText("the device reckons")) << Logs();

    // Tampered saves: Bob claims the top rating twice, the spectator claims one too; the store
    // keeps what the server decided.
    bob->Send("save 65535");
    bob->Send("save 65535");
    cat->Send("save 2000");
    EXPECT_FALSE(cat->Await("sent 2000").empty());
    EXPECT_TRUE(server->WaitForText("the device reckons 2000, the server holds 500")) << Logs();
    EXPECT_EQ(Stored(annId).first, 1016);
    EXPECT_EQ(Stored(bobId).first, 984);
    EXPECT_EQ(Stored(catId).first, 500);
    EXPECT_EQ(Stored(zedId).first, 1500);
    EXPECT_EQ(bob->Memory()["honor"], 984);

    // Both devices leave the server as the end panel does. Ann's come back with records that
    // forgot the rating: the account check brings the stored one through the hook.
    for (auto* d : {ann.get(), bob.get()}) {
        d->Send("disconnect");
        ASSERT_EQ(d->Await("disconnected"), "disconnected");
    }
    ann->Send("stale");
    ASSERT_EQ(ann->Await("stale"), "stale");
    ASSERT_EQ(ann->Saved()["honor"], 0);
    ann->Send("connect Ann " + annId);
    bob->Send("connect Bob " + bobId);
    ASSERT_EQ(ann->Await("connected"), "connected elo=1016") << Logs();
    ASSERT_EQ(bob->Await("connected"), "connected elo=984") << Logs();
    EXPECT_TRUE(Until([&] {
        Records saved = ann->Saved();
        return saved["honor"] == 1016 && saved["maxHonor"] == 1016;
    })) << Logs();
    EXPECT_EQ(ann->Memory()["honor"], 1016);

    // A private one-against-one: no rating, no counter, and a save sent after it changes nothing.
    ann->Send("host");
    const std::string hosted = ann->Await("host ");
    ASSERT_FALSE(hosted.empty()) << Logs();
    const std::string privateCode = hosted.substr(5);
    bob->Send("join " + privateCode);
    ASSERT_EQ(bob->Await("join "), "join " + privateCode) << Logs();
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ann->Send("ready");
    bob->Send("ready");
    ASSERT_EQ(ann->Await("begun"), "begun") << Logs();
    ASSERT_EQ(bob->Await("begun"), "begun") << Logs();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(ann->Saved()["left"], 0) << "a private match is never marked";
    EXPECT_EQ(bob->Saved()["left"], 0) << "a private match is never marked";
    bob->Send("surrender");
    ASSERT_FALSE(ann->Await("finished Enemy rating: 984").empty()) << Logs();
    ASSERT_FALSE(bob->Await("finished Enemy rating: 1016").empty()) << Logs();
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    bob->Send("save 3000");
    EXPECT_TRUE(server->WaitForText("the device reckons 3000, the server holds 984")) << Logs();
    EXPECT_EQ(Stored(annId).first, 1016);
    EXPECT_EQ(Stored(bobId).first, 984);
    EXPECT_EQ(ann->Saved()["games"], 1);
    EXPECT_EQ(bob->Saved()["games"], 1);
    for (auto* d : {ann.get(), bob.get(), cat.get()}) d->Send("disconnect");
    EXPECT_EQ(server->Stop(SIGTERM), 0) << server->Output();
}

}  // namespace
