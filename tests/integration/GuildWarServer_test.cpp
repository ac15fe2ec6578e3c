// A guild war from end to end: the built game run as the guild-war server over its own guild
// store, seeded with three guilds, and a player's device in a process of its own, pressed only
// through its screens. The device opens the board, prepares its teams, orders the attack (the
// guild's battles grow by one), leaves the server, hosts the war on its own port 7772 and fights
// it there; the defenders fall fight after fight and the end panel says "Absolute victory" with
// the chest. On its next visit the server records the win once; the same report sent again is
// refused and changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/docdb/Store.h"
#include "engine/docdb/TypedCollection.h"
#include "engine/io/Settings.h"
#include "engine/net/Transport.h"
#include "engine/ui/InputField.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerParty.h"
#include "game/battle/Stats.h"
#include "game/data/accounts/ManageUserDataOnBd.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"
#include "game/data/records/GuildData.h"
#include "game/frontend/GuildWarStart.h"
#include "game/frontend/MatchEndLooks.h"
#include "game/modes/GameManagerGuildWar.h"
#include "game/net/PlayerController.h"
#include "game/net/connect/ConnectionMenu.h"
#include "game/net/connect/ConnectionSettings.h"
#include "game/net/connect/GameNetworkManager.h"
#include "game/net/server/MatchMaker.h"
#include "tests/engine/io/TempDir.h"
#include "tests/integration/GameProcess.h"
#include "tests/integration/ScreenDevice.h"

namespace {

using screendevice::ActiveScene;
using screendevice::Shown;
using screendevice::TextOf;

// A holder that no device here plays. It must differ from Ann's id, because Guild() picks the
// nickname by comparing the holder with her.
const std::string kBob = "65f0000000000000000b0b0b";
// The guild under attack. The commands "attack 2" and "replay 3" and the expected "lastWin=3" and
// "guild 3" texts spell it out by hand, so a new value here has to be carried into them as well.
constexpr std::int16_t kTarget = 3;
// Compared with the port the device reports when it hosts; nothing in this test sets it.
constexpr std::uint16_t kWarPort = 7772;
const std::string kBoard = "GuildWarsBoard/GuildInfoPanel/";
const std::string kPrep = "GuildWarsBoard/GuildPreparationPanel/";

// --- the device, in its own process ---

class AttackerDevice : public screendevice::Screens {
public:
    // `port` is the guild-war server's; it is kept because every "connect" has to put it back on
    // the transport.
    AttackerDevice(std::uint16_t port, int commands, int reports) : Screens(commands, reports), port_(port) {}

private:
    // "boot", "replay" and "records" answer with a line of their own. "connect", "attack" and
    // "leave" start something that takes frames, and what comes of the first two is reported by
    // Watch().
    bool Obey(const std::string& verb, std::istringstream& in) override {
        if (verb == "boot") {
            std::string account, error;
            in >> account;
            // When the menu fails to open, the fixture player is never installed and `error` stays
            // empty, so the report is a bare "error boot ".
            if (!client_.OpenMenu() || !walk::InstallFixturePlayer(error)) {
                Say("error boot " + error);
                return true;
            }
            // Ties the device to the account SetUp() added on the server: the id comes with the
            // command, and the nickname and index are the "Ann" and -1 given to AddNewUser.
            DataUser& u = *DataStore::DataUser;
            u.NickName = engine::String("Ann");
            u.PlayerOnServerIndex = -1;
            u.ServerDbId = engine::String(account);
            DataStore::Save();
            Say("booted energy=" + std::to_string(u.Energy));
        } else if (verb == "connect") {
            // A typed address keeps the port of the transport, which hosting the war moved to
            // 7772: set as the player's first typed join had it, the guild-war server's.
            if (GameNetworkManager* m = GameNetworkManager::Find())
                if (auto* t = m->ActiveTransport ? m->ActiveTransport : m->gameObject().GetComponent<engine::Transport>())
                    t->Port = port_;
            if (engine::GameObject* field = Shown("ConnectionMenu/Menu/AddressField"))
                field->GetComponent<engine::ui::InputField>()->SetText("127.0.0.1");
            Press("ConnectionMenu/Menu/JoinAddressButton");
            // Lets Watch() report "dojo" again; without this the waits after the second and third
            // connect would run out.
            inDojo_ = false;
        } else if (verb == "attack") {
            // The number is the button's, not the guild's id: "attack 2" presses GuildButton2, and
            // the test then expects guild 3 to have gained a battle.
            int button = 0;
            in >> button;
            if (!Press(kBoard + "GuildButtons/GuildButton" + std::to_string(button))) return true;
            // Frames run between the presses so that the screen can act on one before the next
            // button is looked for. A press that fails ends the order, and the test sees it as a
            // missing "ordered".
            client_.w.Frames(2);
            if (!Press(kBoard + "GuildCombatPanel/PrepareButton")) return true;
            client_.w.Frames(2);
            Press(kPrep + "PlayButton");
        } else if (verb == "replay") {
            // The same win reported again, as a device restored from an old copy of its files would.
            std::int16_t guild = 0;
            in >> guild;
            // Puts back the mark that the server visit had cleared to 0, and saves it, so the next
            // connect finds a win to report.
            DataStore::AutomaticHeroConfigData->LasGuildWin = guild;
            DataStore::SaveHeroAutomaticData();
            Say("replayed");
        } else if (verb == "leave") {
            if (GameNetworkManager* m = GameNetworkManager::Find()) m->StopClient();
        } else if (verb == "records") {
            Say("records energy=" + std::to_string(DataStore::DataUser->Energy) +
                " epic=" + std::to_string(DataStore::DataUser->CurrentEpicChests) +
                " lastWin=" + std::to_string(DataStore::AutomaticHeroConfigData->LasGuildWin));
        } else {
            Say("error unknown " + verb);
        }
        return true;
    }

    // The war this device is fighting, found through its own player's match. Null while there is
    // no player, no match maker or no match id, and also when the match is of another mode, as the
    // cast then fails.
    static GameManagerGuildWar* War() {
        PlayerController* own = PlayerController::localPlayerController.get();
        MatchMaker* mm = MatchMaker::instance.get();
        return own && mm && !own->matchID.Get().empty()
                   ? dynamic_cast<GameManagerGuildWar*>(mm->RefereeOf(own->matchID.Get().str()))
                   : nullptr;
    }
    // Heroes of `side` still alive. A missing player, party, hero or stats counts as nobody, so 0
    // can mean "not spawned yet" as well as "all fallen".
    static int Standing(PlayerController* side) {
        int n = 0;
        if (side && side->PlayerParty)
            for (const auto& hero : side->PlayerParty->HeroesPlayerComponent)
                if (hero && hero->Stats && !hero->Stats->IsDead.Get()) ++n;
        return n;
    }

    // Turns what the device shows into report lines, and has to run over and over while frames
    // pass. The flags keep a lasting state from being reported again: "connect" clears inDojo_,
    // the end of a fight clears struck_, and the others stay set for the life of the device.
    void Watch() override {
        if (!inDojo_ && processtest::FreshClient::InLobby("DojoLobby") && Shown("GuildWarsBoard")) {
            GameNetworkManager* m = GameNetworkManager::Find();
            // A device that is hosting has not arrived at the server's dojo. `m` needs no null
            // check, since InLobby() is true only when there is a manager.
            if (!m->IsServerActive()) {
                inDojo_ = true;
                Say("dojo");
            }
        }
        // The board can be up before its guilds are, so a name on the third button is taken as the
        // sign that the list has come.
        if (!boardFilled_ && Shown(kBoard + "GuildButtons/GuildButton2") && !TextOf(Shown(kBoard + "GuildButtons/GuildButton2/Name")).empty()) {
            boardFilled_ = true;
            Say("board");
        }
        if (!ordered_ && KeepGuildSelected::Instance) {
            ordered_ = true;
            Say("ordered");
        }
        GameNetworkManager* m = GameNetworkManager::Find();
        engine::Transport* transport =
            !m ? nullptr : m->ActiveTransport ? m->ActiveTransport : m->gameObject().GetComponent<engine::Transport>();
        if (!hosted_ && m && m->IsServerActive() && transport) {
            hosted_ = true;
            Say("hosted on " + std::to_string(transport->Port));
        }
        // The defenders of each fight fall once the fight stands, the attackers untouched.
        if (GameManagerGuildWar* war = War()) {
            PlayerController* bot = war->CurrentPlayerController.get();
            // Between fights the strike is armed again, so the next fight gets its own blow and
            // its own number.
            if (war->_changeTurn || war->EndGame) {
                // Both sides must have someone standing and the fight's clock must be past 1, so a
                // blow can't land on a party that is still being set up.
                struck_ = false;
            } else if (!struck_ && Standing(bot) > 0 && Standing(PlayerController::localPlayerController.get()) > 0 &&
                       war->_currentTime > 1.f) {
                struck_ = true;
                ++fights_;
                // A million of each damage is meant to fell a hero in one call, whatever its
                // level.
                for (const auto& hero : bot->PlayerParty->HeroesPlayerComponent)
                    if (hero && hero->Stats) hero->Stats->SimpleDamage(1.e6f, 1.e6f, nullptr);
                Say("struck fight " + std::to_string(fights_) + " in " + ActiveScene());
            }
        }
        if (!ended_)
            for (GuildInGamePanel* panel : engine::Runtime::Get().FindObjectsOfType<GuildInGamePanel>()) {
                // The end counts once the rewards are really on screen, not when the panel merely
                // exists.
                engine::GameObject* rewards = panel->RewardsPanel.get();
                if (!rewards || !rewards->ActiveInHierarchy()) continue;
                ended_ = true;
                engine::GameObject* chest = panel->ChestReward.get();
                // Title, wins and losses make one line, such as "end Absolute victory 3-0 with the
                // chest", which the test compares whole.
                Say("end " + TextOf(panel->TitleText ? &panel->TitleText->gameObject() : nullptr) + " " +
                    TextOf(panel->WinnerCount ? &panel->WinnerCount->gameObject() : nullptr) + "-" +
                    TextOf(panel->LostCount ? &panel->LostCount->gameObject() : nullptr) +
                    (chest && chest->ActiveInHierarchy() ? " with the chest" : " without the chest"));
            }
        // The device also starts out in this scene, so the menu counts only after the end panel,
        // and only when both the hosted server and the client connection are gone.
        if (ended_ && !menu_ && ActiveScene() == ConnectionMenu::SceneName && m && !m->IsServerActive() &&
            !m->IsClientConnected()) {
            menu_ = true;
            Say("menu");
        }
    }

    std::uint16_t port_;
    bool inDojo_ = false, boardFilled_ = false, ordered_ = false, hosted_ = false, struck_ = false, ended_ = false,
         menu_ = false;
    // Never reset, so the reports run "struck fight 1", "2", "3" and a skipped fight shows up as a
    // wait that fails.
    int fights_ = 0;
};

using Device = screendevice::Device<AttackerDevice>;

// --- the test's side ---

GuildData Guild(std::int16_t id, const std::string& holder, const std::string& ann, int annWins) {
    // A guild record held by `holder`, in which Ann already has `annWins` wins.
    GuildData g;
    g.GuildId = id;
    g.GuildRank = 0;
    g.GuildTeamRequirements = 3;
    g.GuildPlayersByTeamRequirements = 1;
    g.CoinsRewards = 100;
    g.DiamondsRewards = 5;
    g.CurrentPlayerNick = engine::String(holder == ann ? "Ann" : "Bob");
    g.CurrentPlayerDbId = engine::String(holder);
    g.WinTimes = static_cast<std::int16_t>(annWins);
    g.Battles = 40;
    g.CurrentHeroDefenders = engine::List<HeroUnlocked>::Empty();
    // Three defenders, indexes 3, 4 and 5, fill the three teams of one asked for above; the test
    // accordingly waits for three fights.
    for (std::uint16_t i = 0; i < 3; ++i) {
        HeroUnlocked h;
        h.Index = static_cast<std::uint16_t>(3 + i);
        h.Level = 2;
        g.CurrentHeroDefenders.Add(h);
    }
    g.PlayersWinnerList = engine::List<std::string>::Empty();
    // One entry per win, so the list agrees with WinTimes: 19 wins give 19 copies of Ann's id, and
    // the test expects both to reach 20.
    for (int i = 0; i < annWins; ++i) g.PlayersWinnerList.Add(ann);
    g.SetConquestTime(engine::DateTime(2026, 3, 14, 9, 26, 53, engine::DateTimeKind::Local));
    return g;
}

class GuildWarServer : public ::testing::Test {
protected:
    void SetUp() override {
        port = processtest::FreeUdpPort();
        ASSERT_NE(port, 0);
        // The device's process is started before the store is opened and the server launched, so
        // it begins without a copy of either.
        ann = std::make_unique<Device>(port);
        ASSERT_TRUE(ann->Started());
        // The test opens the same folder that the server gets as its data folder, which is how it
        // can check what the server has written.
        auto opened = engine::docdb::OpenStore(serverFolder.Path(), GuildData::DatabaseName);
        ASSERT_TRUE(opened.Ok()) << opened.Err().ToString();
        store = std::shared_ptr<engine::docdb::Store>(std::move(opened).Value());
        auto collection = store->GetCollection(GuildData::CollectionName);
        ASSERT_TRUE(collection.Ok());
        guilds.emplace(*collection);
        // Ann's account on the server, and three guilds of rank 0: Bob's, Ann's own, and Bob's
        // with 19 perfect wins of Ann's.
        ASSERT_TRUE(ranking.Open(serverFolder.Path()).Ok());
        auto added = ranking.AddNewUser(engine::String("Ann"), -1);
        ASSERT_TRUE(added.Ok());
        // The id exists only once the account is added, so the guilds that name Ann are built
        // after this, and "boot" passes it on to the device.
        annId = added->Id.ToHex();
        for (GuildData g : {Guild(1, kBob, annId, 0), Guild(2, annId, annId, 0), Guild(kTarget, kBob, annId, 19)})
            ASSERT_TRUE(guilds->InsertOne(g).Ok());
        server = std::make_unique<processtest::GameProcess>(serverFolder.Path() + "/server.log");
        ASSERT_TRUE(server->Launch(CV_CINDERVAULT_EXE, {"--server", "--data-dir", serverFolder.Path(),
                                                        "--match-server-port", std::to_string(port),
                                                        "--match-server-online-scene", "DojoLobby"}));
        // Connecting earlier could reach a port that nobody listens on yet.
        ASSERT_TRUE(server->WaitForText("The match server listens on port " + std::to_string(port))) << server->Output();
    }
    // Reads the store afresh on every call. A failed or empty read marks the test as failed but
    // hands back a blank record, so the caller can go on.
    GuildData Stored(std::int16_t id) {
        auto g = guilds->FindOne(engine::docdb::Filter().Eq("GuildId", static_cast<std::int32_t>(id)));
        EXPECT_TRUE(g.Ok() && g->has_value());
        return g.Ok() && g->has_value() ? **g : GuildData{};
    }
    int AnnWins(std::int16_t id) {
        const GuildData g = Stored(id);
        return static_cast<int>(std::count(g.PlayersWinnerList.begin(), g.PlayersWinnerList.end(), annId));
    }
    std::string Logs() { return server->Output() + "\n-- Ann\n" + ann->Log(); }

    // Members are destroyed from the last to the first: the collection goes before its store, the
    // device and the server before the folder they work with.
    engine::test::TempDir serverFolder;
    std::uint16_t port = 0;
    std::unique_ptr<processtest::GameProcess> server;
    std::unique_ptr<Device> ann;
    std::shared_ptr<engine::docdb::Store> store;
    std::optional<engine::docdb::TypedCollection<GuildData>> guilds;
    ManageUserDataOnBd ranking;
    std::string annId;
};

TEST_F(GuildWarServer, ADeviceOrdersAnAttackFightsItAtHomeAndItsPerfectWinIsRecordedOnce) {
    ann->Send("boot " + annId);
    ASSERT_EQ(ann->Await("booted", 40), "booted energy=15") << Logs();
    ann->Send("connect");
    ASSERT_EQ(ann->Await("dojo", 30), "dojo") << Logs();
    ASSERT_EQ(ann->Await("board", 15), "board") << Logs();

    // The order: the guild's battles grow by one; the device leaves and hosts the war itself.
    ann->Send("attack 2");
    ASSERT_EQ(ann->Await("ordered"), "ordered") << Logs();
    // Read once, without polling: the server must have stored the order, 40 to 41, by the time the
    // device reports it.
    EXPECT_EQ(Stored(kTarget).Battles, 41);
    EXPECT_EQ(ann->Await("hosted on ", 20), "hosted on " + std::to_string(kWarPort)) << Logs();
    for (int fight = 1; fight <= 3; ++fight)
        ASSERT_EQ(ann->Await("struck fight " + std::to_string(fight), 60), "struck fight " + std::to_string(fight) + " in SandBox")
            << Logs();
    EXPECT_EQ(ann->Await("end ", 40), "end Absolute victory 3-0 with the chest") << Logs();
    ASSERT_EQ(ann->Await("menu", 30), "menu") << Logs();
    ann->Send("records");
    // Energy is down by 3 from the 15 at boot, and lastWin holds the id of the beaten guild until
    // a visit reports it.
    EXPECT_EQ(ann->Await("records "), "records energy=12 epic=2 lastWin=3") << Logs();
    EXPECT_EQ(AnnWins(kTarget), 19) << "the win is reported on the next visit";

    // The next visit reports the win: recorded once.
    ann->Send("connect");
    ASSERT_EQ(ann->Await("dojo", 30), "dojo") << Logs();
    const auto recorded = [&] { return AnnWins(kTarget) == 20; };
    // "dojo" can arrive before the server has written the win, so the store is polled for up to
    // 200 x 25 ms, or 5 seconds.
    for (int i = 0; i < 200 && !recorded(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    EXPECT_EQ(AnnWins(kTarget), 20) << Logs();
    EXPECT_EQ(Stored(kTarget).WinTimes, 20);
    ann->Send("records");
    // The mark is back to 0, while energy and chests are as they were before the visit.
    EXPECT_EQ(ann->Await("records "), "records energy=12 epic=2 lastWin=0") << Logs();

    // The same report once more: no attack is left to pay for it.
    ann->Send("leave");
    ann->Send("replay 3");
    ASSERT_EQ(ann->Await("replayed"), "replayed");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ann->Send("connect");
    ASSERT_EQ(ann->Await("dojo", 30), "dojo") << Logs();
    // The refusal is awaited first, because an unchanged count proves nothing until the server has
    // handled the report.
    EXPECT_TRUE(server->WaitForText("a win against guild 3 with no attack ordered on it is ignored")) << Logs();
    EXPECT_EQ(AnnWins(kTarget), 20);
    EXPECT_EQ(Stored(kTarget).WinTimes, 20);
    EXPECT_EQ(Stored(kTarget).Battles, 41);
    // Stop() gives 0 only for an orderly exit; a server ended by the signal itself would give 128
    // + 15 = 143, and one killed after the 10 second wait 137.
    EXPECT_EQ(server->Stop(SIGTERM), 0) << server->Output();
}

}  // namespace
