// A player's device at a match start: the party it describes (gems in socket order, five
// upgrade levels a hero, the guild-war plan fight by fight), the early-leave flag, and the
// set-up sequences in stepped time on a match begun by the registry.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/io/Paths.h"
#include "engine/core/TestWorld.h"
#include "game/battle/Stats.h"
#include "game/battle/UiHeroController.h"
#include "game/data/records/DataStore.h"
#include "game/net/screens/MatchDisplay.h"
#include "tests/engine/io/TempDir.h"
#include "tests/game/battle/ArenaKit.h"

namespace {

using arenatest::Arena;

// The device's records: heroes 0 to 8 owned, 0, 1 and 2 in the party; hero 0's weapon copy
// carries gems 3 and 5 at upgrade 2, its ring 1 gem 7 at upgrade 3. The others' weapons are
// copies without a record.
struct Device {
    // Members are destroyed after the destructor's body has run, so the directory still exists
    // while the records are cleared and the path is taken back.
    engine::test::TempDir dir;
    Device() {
        engine::Paths::SetPersistentDataPath(dir.Path());
        // The store is static and may hold another test's records, so it is emptied before the new
        // ones go in.
        DataStore::Clear();
        DataStore::DataUser = std::make_shared<DataUser>();
        DataStore::ItemData = std::make_shared<ItemData>();
        DataStore::AutomaticHeroConfigData = std::make_shared<AutomaticHeroConfigData>();
        // Nine heroes are enough for three guild-war fights of three. Tests use index 40 when they
        // need a hero that is not owned.
        for (std::uint16_t i = 0; i < 9; ++i) {
            HeroUnlocked h;
            h.Index = i;
            h.Level = 5;
            // Copy 0 gets a record with gems and an upgrade further down. Copy 1 has none, so
            // heroes 1 to 8 stand for equipment without extra properties.
            h.CurrentEquipWeaponNumberInStock = i == 0 ? 0 : 1;
            DataStore::DataUser->GetHeroesUnlocked().Add(h);
        }
        DataStore::DataUser->HeroesOnTeams = engine::List<std::uint16_t>({0, 1, 2});
        // The reference is taken only after the loop has finished adding, so no later addition can
        // move the record away from under it.
        HeroUnlocked& first = DataStore::DataUser->GetHeroesUnlocked()[0];
        first.RingEquipped = 1;
        // The type is read from the game's own hero table so that the record matches the weapon
        // hero 0 really uses. The game data must therefore be available when a Device is built.
        const Weapon::WeaponType type = GameData::Current().HeroDB().Heroes[0].WeaponDb->BdWeaponType;
        WeaponsExtraProperties weapon(0, type, 0);
        weapon.WeaponUpgradeLevel = 2;
        weapon.GemsIndex = engine::List<int>({3, 5});
        DataStore::ItemData->WeaponsExtraProperties.Add(weapon);
        ItemExtraProperties ring(1, Item::ItemType::Ring, 0);
        ring.ItemUpgradeLevel = 3;
        ring.GemsIndex = engine::List<int>({7});
        DataStore::ItemData->ItemExtraProperties.Add(ring);
    }
    ~Device() {
        // Later tests in the process would otherwise find this device's records and save path.
        DataStore::Clear();
        engine::Paths::SetPersistentDataPath("");
    }
};

std::vector<HeroUnlocked> PartyRecords() {
    // The store hands out pointers to its records; copies are returned, so a test's list stays as
    // it was if the store changes.
    std::vector<HeroUnlocked> party;
    for (HeroUnlocked* h : DataStore::DataUser->GetHeroOnParty()) party.push_back(*h);
    return party;
}

TEST(PartyDescription, GemsGoWeaponFirstThenEachAccessoryAndEveryHeroSendsFiveLevels) {
    Arena s(nettest::Wire::Memory);
    Device device;
    PlayerController& p = s.world.Spawn<PlayerController>();
    const std::vector<HeroUnlocked> party = PartyRecords();
    ASSERT_EQ(party.size(), 3u);
    // Gems 3 and 5 come from the weapon and 7 from the ring. Empty sockets and items without a
    // record add nothing, so the list's length varies from hero to hero.
    EXPECT_EQ(p.HeroGemsEquipped(party[0]), (std::vector<std::uint16_t>{3, 5, 7}));
    EXPECT_TRUE(p.HeroGemsEquipped(party[1]).empty());
    const auto levels = p.GetItemsEquippedUpgradeLevel(party);
    // Hero i starts at position 5 * i. Hero 0 has weapon level 2 and ring level 3, then three
    // zeros; the ten zeros after them belong to heroes 1 and 2. Unlike the gems, an absent item
    // still takes its place, or the later heroes would shift.
    EXPECT_EQ(levels, (std::vector<std::uint16_t>{2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Even a hero without any upgrade record sends its five levels.
    EXPECT_EQ(p.GetItemsEquippedUpgradeLevel({party[1]}).size(), 5u);
}

TEST(PartyDescription, TheGuildWarPlanGivesEachFightItsHeroes) {
    // A fight starts at turn * perFight: the second fight of three begins at entry 3 and takes 3,
    // 4 and 5. The third would need nine entries, so a plan of eight is refused. In the last row
    // entries 6 and 7 do exist, so it is the turn number that is refused and not the length.
    struct Case {
        const char* name;
        int perFight;
        std::vector<int> plan;
        std::uint16_t turn;
        std::vector<std::uint16_t> sent;  // hero indices; empty: refused, nothing sent
    } const cases[] = {
        {"two a fight, first", 2, {0, 1, 2, 3, 4, 5}, 0, {0, 1}},
        {"two a fight, second", 2, {0, 1, 2, 3, 4, 5}, 1, {2, 3}},
        {"two a fight, third", 2, {0, 1, 2, 3, 4, 5}, 2, {4, 5}},
        {"three a fight, second", 3, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 1, {3, 4, 5}},
        {"three a fight, third", 3, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 2, {6, 7, 8}},
        {"a hero not owned is left out", 3, {0, 1, 2, 40, 4, 5}, 1, {4, 5}},
        {"a plan too short", 3, {0, 1, 2, 3, 4, 5, 6, 7}, 2, {}},
        {"a fourth fight", 2, {0, 1, 2, 3, 4, 5, 6, 7}, 3, {}},
    };
    for (const auto& c : cases) {
        // Each row gets a new arena and device, so neither heroes chosen earlier nor earlier log
        // lines can satisfy its checks.
        Arena s(nettest::Wire::Memory);
        Device device;
        HeroesOnGuildWar plan;
        plan.GuildWarHeroSlot = c.perFight;
        plan.HeroIndex = engine::List<int>(c.plan);
        DataStore::AutomaticHeroConfigData->HeroesOnGuildWars = plan;
        PlayerController& p = s.world.Spawn<PlayerController>();
        // An empty expectation doubles as the sign of refusal: the call must return false and
        // leave no heroes chosen. Leaving out a hero that is not owned is no refusal, so that row
        // still returns true with heroes 4 and 5.
        EXPECT_EQ(p.InitializeGamePlayerSettingsGuildWar(c.turn), !c.sent.empty()) << c.name;
        std::vector<std::uint16_t> indices;
        for (const HeroUnlocked& h : p.CurrentHeroUnlocked) indices.push_back(h.Index);
        EXPECT_EQ(indices, c.sent) << c.name;
        // Only the fourth-fight row has a turn above 2, which is why the number in the message can
        // be written out.
        if (c.turn > 2) EXPECT_TRUE(s.world.Logged("currentTurn 3 is out of range")) << c.name;
    }
}

// The first row meets every condition. The next four each change a single one, so a forgotten
// condition shows up under its own name; the mission differs both in type and in being offline.
TEST(EarlyLeave, OnlyAPublicOnlineRankedOneVsOneAwayFromTheTournamentSetsAndSavesIt) {
    struct Case {
        const char* name;
        bool publicMatch, online;
        std::int16_t type;
        bool tournament, set;
    } const cases[] = {
        {"public online one against one", true, true, MatchGameType::Ranked1v1, false, true},
        {"on the tournament server", true, true, MatchGameType::Ranked1v1, true, false},
        {"private", false, true, MatchGameType::Ranked1v1, false, false},
        {"two against two", true, true, MatchGameType::TwoVsTwo, false, false},
        {"free for all", true, true, MatchGameType::FreeForAll, false, false},
        {"a mission", true, false, MatchGameType::Mission, false, false},
    };
    for (const auto& c : cases) {
        Arena s(nettest::Wire::Memory);
        Device device;
        // Being a tournament is a property of the registry and not of the match, so it cannot be
        // set along with the fields of m.
        s.mm->Tournament = c.tournament;
        PlayerController& p = s.world.Spawn<PlayerController>();
        Match m;
        m.publicMatch = c.publicMatch;
        m.OnlineMatch = c.online;
        m.GameType = c.type;
        p.MarkEarlyLeave(m);
        EXPECT_EQ(DataStore::DataUser->LeaveOnlineMatch, c.set) << c.name;
        // The flag has to reach the disk as well as memory, and nothing may be written when it
        // stays down. The row's own empty directory keeps an earlier row's save from counting.
        EXPECT_EQ(DataStore::ExistSaved(), c.set) << c.name;
    }
}

// A match display that notes when it is built.
struct FakeDisplay : engine::Component, MatchDisplay {
    // Each entry pairs the kind of display with the moment it was asked for. The size of the list
    // also shows whether a display was built twice.
    std::vector<std::pair<std::string, double>> built;
    void InstantiateGameUi() override { built.emplace_back("player", engine::Time::TimeSinceStartPrecise()); }
    void InstantiateGameUiGuildWar() override { built.emplace_back("guild war", engine::Time::TimeSinceStartPrecise()); }
    void InstantiateGameUiObserver() override { built.emplace_back("spectator", engine::Time::TimeSinceStartPrecise()); }
    // There is no menu to give, so the set-up has to cope with a null one.
    MatchMenu* InGameMenuUi() override { return nullptr; }
};

TEST(MatchStart, APlayerAndASpectatorSetUpAtTheirTimes) {
    Arena s(nettest::Wire::Memory);
    Device device;
    engine::NetworkManager& a = s.Join();
    engine::NetworkManager& b = s.Join();
    engine::NetworkManager& watcher = s.Join();
    FakeDisplay* displays[3];
    engine::NetworkManager* sides[] = {&a, &b, &watcher};
    for (int i = 0; i < 3; ++i) {
        // The fakes are attached before the match is hosted, so the set-up sequence finds them
        // when it asks for a display.
        displays[i] = &s.Local(*sides[i]).gameObject().AddComponent<FakeDisplay>();
        s.Local(*sides[i]).UiInGame = *displays[i];
    }
    s.Host(a, "ONE11");
    s.Enter(b, "ONE11");
    // The spectator enters and takes its place before the players report ready, because that is
    // what begins the match.
    s.Local(watcher).CmdJoinGameLikeObserver(engine::String("ONE11"));
    ASSERT_TRUE(s.PumpUntil([&] { return s.lobby->Replies("observer", true) == 1; }));
    s.Local(watcher).CmdSetObserverOnMatch();
    s.Ready(a, b);
    // All three clients report to the same lobby recorder, so three entries mean that each
    // client's panel is up. The first of them serves as the moment of loading for all the times
    // below.
    ASSERT_TRUE(s.PumpUntil([&] { return s.lobby->panelShown.size() >= 3; }));
    const double loaded = s.lobby->panelShown.front();
    // The fade is the last step of each sequence; once three are noted, everything checked below
    // has already happened.
    ASSERT_TRUE(s.PumpUntil([&] { return s.lobby->panelFaded.size() >= 3; }, 1200));

    // The spectator: its display 4 s after the load, the fade 0.3 s later, never a party.
    ASSERT_EQ(displays[2]->built.size(), 1u);
    EXPECT_EQ(displays[2]->built[0].first, "spectator");
    const double watching = displays[2]->built[0].second;
    EXPECT_NEAR(watching - loaded, 4.0, 0.1);
    EXPECT_TRUE(s.lobby->FadedNear(watching + 0.3));
    // A spectator's spawn flag is raised although its party stays empty, so the flag alone does
    // not prove that heroes exist.
    EXPECT_TRUE(s.Served(watcher).HeroSpawn.Get());
    EXPECT_EQ(s.PartyOf(s.Served(watcher)).Heroes.Count(), 0);

    // Each player: asked 2 s after the load, its display 2 s after its party is ready, its first
    // hero selected a second later and the panel faded two more after that.
    for (int i = 0; i < 2; ++i) {
        PlayerController& local = s.Local(*sides[i]);
        ASSERT_EQ(displays[i]->built.size(), 1u) << i;
        EXPECT_EQ(displays[i]->built[0].first, "player");
        // Two seconds before asking and two after the party is ready make at least 4.0. Only a
        // lower bound is checked, because the time for the server's answer and the spawning comes
        // between the two waits.
        EXPECT_GE(displays[i]->built[0].second - loaded, 4.0);
        // One second to select the first hero and two more to the fade add up to 3.0 after the
        // display.
        EXPECT_TRUE(s.lobby->FadedNear(displays[i]->built[0].second + 3.0)) << i;
        PlayerParty& own = s.PartyOf(local);
        ASSERT_EQ(own.HeroesPlayerComponent.size(), 3u) << i;
        EXPECT_TRUE(own.HeroesPlayerComponent[0]->Selected) << i;
        // Selection must be exclusive: only the first hero starts selected.
        EXPECT_FALSE(own.HeroesPlayerComponent[1]->Selected) << i;
        // What it sent: its records with the gems of its equipment and fifteen levels.
        ASSERT_EQ(local.CurrentHeroUnlocked.size(), 3u);
        // These are the gems the PartyDescription test expects, in the same weapon-then-ring
        // order, now filled in by the real start sequence.
        EXPECT_EQ(local.CurrentHeroUnlocked[0].GemsEquipped, engine::List<std::uint16_t>({3, 5, 7}));
        PlayerParty& served = s.PartyOf(s.Served(*sides[i]));
        ASSERT_EQ(served.Heroes.Count(), 3) << i;
        // The server built its party in the order the client sent, so the first hero is still hero
        // 0.
        EXPECT_EQ(served.Heroes[0]->GetComponent<Player>()->HeroIndex, 0) << i;
    }
    // The arena is the active scene and holds the player objects; the lobby's interface is hidden.
    ASSERT_TRUE(engine::SceneManager::GetActiveScene());
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), s.Local(a).currentMatch.Get()->MatchScene.str());
    EXPECT_EQ(s.lobby->cannotConnect, 0);
    // No step of the whole sequence, on any of the three clients, may have been turned down.
    EXPECT_FALSE(s.world.Logged("refused"));
}

TEST(MatchStart, AnArenaTheClientDoesNotKnowLeavesTheMatchWithTheNotice) {
    // The false leaves the clients without the arena scene, so the match begins on the server but
    // cannot be loaded.
    Arena s(nettest::Wire::Memory, false);
    Device device;
    engine::NetworkManager& a = s.Join();
    engine::NetworkManager& b = s.Join();
    s.Begin(a, b, "ONE11");
    // The notice is counted in the shared lobby, so 2 means that both clients left, one notice
    // each.
    ASSERT_TRUE(s.PumpUntil([&] { return s.lobby->cannotConnect == 2; }));
    // The expected text is put together from the match the client still holds after leaving, so it
    // names whichever scene was chosen.
    EXPECT_TRUE(s.world.Logged("leaving the match: this client has no arena scene \"" +
                               s.Local(a).currentMatch.Get()->MatchScene.str() + "\""));
}

TEST(MatchStart, APartyThatNeverComesLeavesTheMatchAfterThirtySeconds) {
    Arena s(nettest::Wire::Memory);
    Device device;
    // The device owns heroes 0 to 8 only, so the party comes out empty and the server refuses it.
    // Both clients read the same store, so both are refused.
    DataStore::DataUser->HeroesOnTeams = engine::List<std::uint16_t>({40});  // owns no such hero
    engine::NetworkManager& a = s.Join();
    engine::NetworkManager& b = s.Join();
    s.Begin(a, b, "ONE11");
    ASSERT_TRUE(s.PumpUntil([&] { return s.world.Logged("refused: bad unlockedHeroes"); }));
    // The clock starts at the first refusal, which comes right after the request. A refused client
    // gets no party and keeps waiting, so the limit of thirty seconds is what ends it.
    const double asked = engine::Time::TimeSinceStartPrecise();
    ASSERT_TRUE(s.PumpUntil([&] { return s.lobby->cannotConnect == 2; }, 3000));
    // Half a second of slack covers the request's way to the server, the steps of the pump and the
    // difference between the two clients.
    EXPECT_NEAR(engine::Time::TimeSinceStartPrecise() - asked, 30.0, 0.5);
    EXPECT_TRUE(s.world.Logged("leaving the match: the party was not spawned"));
}

TEST(SpawnRequests, GuildWarSpawnsOnlyInABegunGuildWarAndASecondRequestIsLogged) {
    Arena s(nettest::Wire::Memory);
    engine::NetworkManager& a = s.Join();
    engine::NetworkManager& b = s.Join();
    s.Begin(a, b, "ONE11");
    s.Spawn(a);
    // The first party must stand before the second request goes out; otherwise the two could
    // overlap and the refusal would not be about a party already spawned.
    ASSERT_TRUE(s.PumpUntil([&] { return s.PartyOf(s.Served(a)).Heroes.Count() == 3; }));
    s.Spawn(a);
    ASSERT_TRUE(s.PumpUntil([&] { return s.world.Logged("refused: the party is spawned already"); }));
    // The request carries one hero and the five levels that go with one hero, so it is the kind of
    // match that gets it refused and not its shape.
    s.Local(b).CmdSpawnHeroGuildWar(s.Local(b).PlayerIndex, engine::List<HeroUnlocked>({HeroUnlocked{}}),
                                    engine::List<std::uint16_t>(std::vector<std::uint16_t>(5, 0)));
    ASSERT_TRUE(s.PumpUntil([&] { return s.world.Logged("refused: not in a begun guild war"); }));
    // The repeated request must not have added a second set: three heroes, not six.
    EXPECT_EQ(s.PartyOf(s.Served(a)).Heroes.Count(), 3);
    EXPECT_EQ(s.PartyOf(s.Served(b)).Heroes.Count(), 0);
}

// The allies' colours at the match start go to the heroes of this team's other players only: a
// team-mate's in two against two, nobody's in one against one, never the player's own or the
// other team's.
TEST(MatchStart, AlliesColoursGoToTheTeamMatesHeroesOnly) {
    struct Case {
        const char* name;
        // In the first case players 0 and 2 share team 1, so only player 2's bars are expected to
        // change. Player 0's own stay as they were although the team is the same.
        std::vector<std::uint16_t> teams;  // the first is this device's player
        std::vector<bool> allied;
    };
    const Case cases[] = {
        {"two against two", {1, 2, 1, 2}, {false, false, true, false}},
        {"one against one", {1, 2}, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::test::World w;
        std::vector<PlayerController*> players;
        std::vector<std::vector<UiHeroController*>> bars;
        for (std::size_t p = 0; p < c.teams.size(); ++p) {
            engine::GameObject& g = w.Create("Player" + std::to_string(p));
            g.SetTag(PlayerController::kPartyTag);
            auto& pc = g.AddComponent<PlayerController>();
            // There is no server in this test, so the team is written directly without being sent
            // anywhere.
            pc.PlayerTeam.SetWithoutSync(c.teams[p]);
            auto& party = g.AddComponent<PlayerParty>();
            bars.emplace_back();
            // Two heroes for each player, so that colouring just the first of a party would be
            // noticed.
            for (int h = 0; h < 2; ++h) {
                engine::GameObject& hero = w.Create("Hero" + std::to_string(p) + std::to_string(h));
                hero.AddComponent<Player>();
                hero.AddComponent<Stats>();
                bars.back().push_back(&hero.AddComponent<UiHeroController>());
                party.Heroes.Add(&hero);
            }
            players.push_back(&pc);
        }
        // A frame is run between building the objects and the call, so the colours are set on
        // components that have been through one.
        w.Frame();
        // Only this device's player makes the call, and then every player's bars are checked, so a
        // colour that went to the wrong party is caught too.
        players[0]->SetAlliesColor();
        for (std::size_t p = 0; p < players.size(); ++p)
            for (const UiHeroController* bar : bars[p]) EXPECT_EQ(bar->_colorSetup, c.allied[p]) << "player " << p;
    }
}

}  // namespace
