// The guild-war board's requests to the guild-war server, over ENet on this machine: two
// players' devices, a server whose guild store holds guilds of three ranks, and what each
// request answers and stores.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "game/data/tables/GameData.h"
#include "tests/game/net/ConnectKit.h"
#include "tests/game/net/PlayerKit.h"

namespace {

using connecttest::Device;
using connecttest::MemoryGuildStore;

// Two ids that differ in every character, so an account mixed up with the other shows in a
// comparison.
const std::string kAnn = "aaaaaaaaaaaaaaaaaaaaaaaa";
const std::string kBob = "bbbbbbbbbbbbbbbbbbbbbbbb";

// What the board of a device was told, one entry per reply.
struct FakeGuildBoard : engine::Component, GuildBoard {
    // An empty answer still adds an entry, so a test can tell a rank without guilds from a request
    // that got no reply.
    std::vector<std::vector<GuildData>> ranks;
    int attacksConfirmed = 0;
    std::vector<bool> claims;

    // Paired with the call in OnDestroy, so that a destroyed board does not stay installed.
    void Awake() override { Install(*this); }
    void OnDestroy() override { Uninstall(*this); }
    // Copies the guilds out, so that each entry keeps what its own reply held.
    void SetupGuildRankData(const engine::List<GuildData>& guildsData) override {
        ranks.emplace_back(guildsData.begin(), guildsData.end());
    }
    void InstantiateGuildSelectedPrefabs() override { ++attacksConfirmed; }
    void GuildSetupComplete(bool success) override { claims.push_back(success); }
};

// Bob holds every guild made here, so a claim by Ann visibly changes the owner, and Ann's listings
// have an id to blank.
GuildData Guild(std::int16_t id, std::int16_t rank, std::vector<std::string> winners = {}) {
    GuildData g;
    g.GuildId = id;
    g.GuildRank = rank;
    g.CurrentPlayerNick = "Bob";
    g.CurrentPlayerDbId = kBob;
    g.PlayersWinnerList = engine::List<std::string>(std::move(winners));
    return g;
}

// The winners list holds one entry per win, so three wins by Ann are her id three times.
std::vector<std::string> Times(int n, const std::string& account) { return std::vector<std::string>(n, account); }

// One server and two clients run in this process, and both players' replies reach the one fake
// board. A test sends through s.Local, pumps with Travel, then reads the board for the answer and
// the store or s.OnServer for the effect. SetUp loads the tables and makes the store and the board
// before the server starts, and the clients join last.
class GuildWarServer : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(GameData::LoadAtStartUp(error)) << error;
        store = &s.world.Spawn<MemoryGuildStore>();
        std::vector<std::string> mixed = Times(3, kAnn);
        // Bob goes in at position 1, giving Ann, Bob, Ann, Ann: a foreign id between her own shows
        // that blanking keeps the positions.
        mixed.insert(mixed.begin() + 1, kBob);
        // The ranks are mixed on purpose. Rank 0 must come out as 10, 11, 12 with guild 20 left
        // out, and rank 1 has no guild at all.
        store->guilds = {Guild(10, 0, mixed), Guild(20, 2), Guild(11, 0), Guild(12, 0, Times(2, kBob))};
        board = &s.world.Spawn<FakeGuildBoard>();
        s.OnlineScene = "DojoLobby";
        s.StartServer();
        ann = &Connect("Ann", kAnn);
        bob = &Connect("Bob", kBob);
    }

    // The device's identity is installed before the client is added, so each new client connects
    // under the name and account just set. A lastWin of 0 reports no win.
    engine::NetworkManager& Connect(const std::string& nick, const std::string& account, std::int16_t lastWin = 0) {
        Device::Install({.nick = nick, .dbId = account, .lastGuildWin = lastWin});
        engine::NetworkManager& c = s.AddClient();
        // A fatal assertion cannot be used in a function that returns a value, so a client that
        // fails to become ready is recorded and the code goes on.
        EXPECT_TRUE(s.AllReady());
        s.Pump(10);
        return c;
    }
    // Lets a request and its answer travel.
    void Travel() { s.Pump(20); }

    Device device;
    playertest::Session s{nettest::Wire::Enet};
    // These pointers own nothing: they lead to objects that live in the session s, and SetUp fills
    // them anew for each test.
    MemoryGuildStore* store = nullptr;
    FakeGuildBoard* board = nullptr;
    engine::NetworkManager* ann = nullptr;
    engine::NetworkManager* bob = nullptr;
};

TEST_F(GuildWarServer, ARankIsListedInTheStoresOrderWithOnlyTheAskersOwnAccountIds) {
    EXPECT_EQ(ann->Client()->ServerOnlineScene(), "DojoLobby");
    s.Local(*ann).GetCurrentGuildsByRank(0);
    Travel();
    ASSERT_EQ(board->ranks.size(), 1u);
    const std::vector<GuildData>& listed = board->ranks[0];
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].GuildId, 10);
    EXPECT_EQ(listed[1].GuildId, 11);
    EXPECT_EQ(listed[2].GuildId, 12);
    // Bob's id is blanked where it stands; Ann's own wins still count three.
    EXPECT_EQ(listed[0].CurrentPlayerDbId.str(), "");
    EXPECT_EQ(listed[0].CurrentPlayerNick.str(), "Bob");
    // The whole list is compared, because its length and order matter: Bob's entry becomes an
    // empty string and is not removed.
    EXPECT_EQ(std::vector<std::string>(listed[0].PlayersWinnerList.begin(), listed[0].PlayersWinnerList.end()),
              (std::vector<std::string>{kAnn, "", kAnn, kAnn}));
    EXPECT_EQ(std::count(listed[2].PlayersWinnerList.begin(), listed[2].PlayersWinnerList.end(), kAnn), 0);
    // The server remembers per connection which guilds it listed. Selections and claims are
    // checked against this list.
    EXPECT_EQ(s.OnServer(*ann).Guilds.size(), 3u);

    // The owner sees its own id; a rank without guilds answers an empty list and empties the
    // connection's list.
    s.Local(*bob).GetCurrentGuildsByRank(0);
    Travel();
    ASSERT_EQ(board->ranks.size(), 2u);
    EXPECT_EQ(board->ranks[1][0].CurrentPlayerDbId.str(), kBob);
    s.Local(*ann).GetCurrentGuildsByRank(1);
    Travel();
    ASSERT_EQ(board->ranks.size(), 3u);
    EXPECT_TRUE(board->ranks[2].empty());
    EXPECT_TRUE(s.OnServer(*ann).Guilds.empty());
}

// Indexes 0 to 2 are valid for the listed guilds 10, 11 and 12. Index 1 selects 11; then 5, -1 and
// 3 must keep it, and 2 moves on to 12. The valid selection comes first so that the bad ones have
// something to leave unchanged.
TEST_F(GuildWarServer, ASelectionOutsideTheListedGuildsChangesNothing) {
    s.Local(*ann).GetCurrentGuildsByRank(0);
    Travel();
    // A selection sends no reply, so its effect is read from the server's copy of Ann's player.
    PlayerController& onServer = s.OnServer(*ann);
    for (auto [index, expected] : {std::pair<std::int16_t, std::int16_t>{1, 11}, {5, 11}, {-1, 11}, {3, 11}, {2, 12}}) {
        SCOPED_TRACE(index);
        s.Local(*ann).CmdSetCurrentGuild(index);
        Travel();
        ASSERT_TRUE(onServer.GuildData);
        EXPECT_EQ(onServer.GuildData->GuildId, expected);
    }
    EXPECT_EQ(board->ranks.size(), 1u) << "a selection is not answered";
}

// Two orders sent before any travel must both arrive and both count, so equal requests are not
// merged into one.
TEST_F(GuildWarServer, EveryOrderedAttackIsCountedAndConfirmedAndAnUnknownGuildIsNot) {
    s.Local(*ann).SetGuildWarAttempt(10);
    s.Local(*ann).SetGuildWarAttempt(10);
    Travel();
    EXPECT_EQ(store->Find(10)->Battles, 2);
    EXPECT_EQ(board->attacksConfirmed, 2);
    // Attacks are kept per guild and account, which is what a reported win is later matched with.
    EXPECT_EQ((store->attacks[{10, kAnn}]), 2);

    s.Local(*ann).SetGuildWarAttempt(99);
    Travel();
    EXPECT_EQ(board->attacksConfirmed, 2);
    EXPECT_TRUE(s.world.Logged("PlayerController.CmdSetGuildWarAttempt: no guild 99"));
}

// Ann orders one attack on guild 11, then connects again with 11 as the device's last win. The
// server finds the attack and records the win in the store, the guild's WinTimes and its winners
// list.
TEST_F(GuildWarServer, APerfectWinCountsOnlyAgainstAnAttackOrderedOnThatGuild) {
    s.Local(*ann).SetGuildWarAttempt(11);
    Travel();
    // The fight is hosted on the device; the win is reported at the next connections.
    Connect("Ann", kAnn, 11);
    ASSERT_EQ(store->wins.size(), 1u);
    EXPECT_EQ(store->wins[0], (std::pair<std::int16_t, std::string>{11, kAnn}));
    EXPECT_EQ(store->Find(11)->WinTimes, 1);
    EXPECT_EQ(std::vector<std::string>(store->Find(11)->PlayersWinnerList.begin(),
                                       store->Find(11)->PlayersWinnerList.end()),
              std::vector<std::string>{kAnn});

    // The first report used up Ann's single attack on guild 11, so the same win reported again
    // finds none. Bob never ordered an attack on guild 12, so his is ignored too.
    Connect("Ann", kAnn, 11);
    Connect("Bob", kBob, 12);
    EXPECT_EQ(store->wins.size(), 1u) << "no attack left to count them against";
    EXPECT_TRUE(s.world.Logged("a win against guild 11 with no attack ordered on it is ignored"));
    EXPECT_TRUE(s.world.Logged("a win against guild 12 with no attack ordered on it is ignored"));
}

// Each case rewrites guild 10, lists its rank to Ann and sends one claim. A refused claim must
// leave the guild exactly as it was. An accepted one takes the sender's name and account from the
// connection, replaces the defenders and clears the winners, WinTimes and Battles.
TEST_F(GuildWarServer, AClaimNeedsTwentyOwnWinsSoundDefendersAndIsAlwaysTheSendersOwn) {
    // A default hero passes the defender checks; the other two each have one value that is in no
    // table, 9999 as the hero and 5000 as the ring.
    HeroUnlocked sound;
    HeroUnlocked unknown;
    unknown.Index = 9999;
    HeroUnlocked badRing;
    badRing.RingEquipped = 5000;
    struct Case {
        const char* name;
        int annWins;
        std::vector<HeroUnlocked> defenders;
        bool claimed;
    };
    for (const Case& k : {Case{"19 wins", 19, {sound}, false}, Case{"no defenders", 20, {}, false},
                          Case{"a defender of no hero", 20, {sound, unknown}, false},
                          Case{"a defender with a ring of no table", 20, {badRing}, false},
                          Case{"ten defenders", 20, std::vector<HeroUnlocked>(10, sound), false},
                          Case{"20 wins", 20, {sound, sound}, true}}) {
        SCOPED_TRACE(k.name);
        std::vector<std::string> winners = Times(k.annWins, kAnn);
        // Bob's win must not help: the 19-win case has 20 entries in its list and is still
        // refused, because only 19 are Ann's.
        winners.push_back(kBob);
        *store->Find(10) = Guild(10, 0, winners);
        // Set to something other than 0, so that the reset after an accepted claim can be seen.
        store->Find(10)->Battles = 4;
        const GuildData before = *store->Find(10);
        board->claims.clear();
        // A claim is refused for a guild that was not listed to the connection, so the listing
        // comes first and leaves the case's own fault as the reason for a refusal.
        s.Local(*ann).GetCurrentGuildsByRank(0);
        Travel();
        // The payload names Bob: the claim is still Ann's.
        s.Local(*ann).CmdSetClaimThisGuild(10, engine::String("Mallory"), engine::String(kBob),
                                           engine::List<HeroUnlocked>(k.defenders));
        Travel();
        ASSERT_EQ(board->claims, std::vector<bool>{k.claimed});
        const GuildData& after = *store->Find(10);
        if (!k.claimed) {
            EXPECT_EQ(after, before) << "a refused claim stores nothing";
            continue;
        }
        EXPECT_EQ(after.CurrentPlayerNick.str(), "Ann");
        EXPECT_EQ(after.CurrentPlayerDbId.str(), kAnn);
        EXPECT_EQ(after.CurrentHeroDefenders.size(), 2u);
        EXPECT_TRUE(after.PlayersWinnerList.empty());
        EXPECT_EQ(after.WinTimes, 0);
        EXPECT_EQ(after.Battles, 0);
        EXPECT_TRUE(after.ConquestTime().has_value()) << after.ConquestTimeDate.str();
    }
    // Positions count from 0, so the bad hero in {sound, unknown} is reported as entry 1.
    EXPECT_TRUE(s.world.Logged("refused: bad heroesToDefend[1].Index"));
}

// Ann first makes a good claim, and the state after it is the one that all later commands must
// leave alone. The claim emptied the winners list, which is why both repeated claims on guild 10
// are told 0 of 20 wins.
TEST_F(GuildWarServer, RepeatedForgedAndOutOfRangeBoardCommandsAreRefusedWithNothingChanged) {
    *store->Find(10) = Guild(10, 0, Times(20, kAnn));
    HeroUnlocked sound;
    const auto defenders = engine::List<HeroUnlocked>{sound, sound};
    s.Local(*ann).GetCurrentGuildsByRank(0);
    s.Local(*bob).GetCurrentGuildsByRank(0);
    Travel();
    s.Local(*ann).CmdSetClaimThisGuild(10, engine::String("Ann"), engine::String(kAnn), defenders);
    Travel();
    ASSERT_EQ(board->claims, std::vector<bool>{true});
    // Full copies taken after the accepted claim; comparing with them catches a change to any
    // guild, not just to the one named in a command.
    const std::vector<GuildData> held = store->guilds;
    const auto attacks = store->attacks;

    struct Case {
        const char* name;
        std::function<void()> send;
        const char* logged;
    } const cases[] = {
        {"the same claim again", [&] { s.Local(*ann).CmdSetClaimThisGuild(10, engine::String("Ann"), engine::String(kAnn), defenders); },
         "guild 10 refused: 0 of the 20 wins it needs"},
        {"another player's guild, under the holder's name and account",
         [&] { s.Local(*bob).CmdSetClaimThisGuild(10, engine::String("Ann"), engine::String(kAnn), defenders); },
         "guild 10 refused: 0 of the 20 wins it needs"},
        {"a guild of a rank not listed", [&] { s.Local(*bob).CmdSetClaimThisGuild(20, engine::String("Bob"), engine::String(kBob), defenders); },
         "guild 20 was not listed to this connection"},
        {"a guild that does not exist", [&] { s.Local(*bob).CmdSetClaimThisGuild(-7, engine::String("Bob"), engine::String(kBob), defenders); },
         "guild -7 was not listed to this connection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        board->claims.clear();
        c.send();
        Travel();
        EXPECT_EQ(board->claims, std::vector<bool>{false});
        EXPECT_TRUE(s.world.Logged(c.logged));
        EXPECT_EQ(store->guilds, held);
    }

    // Selections past either end keep the one made; a rank past the board's lists nothing and
    // attacks on guilds that do not exist are neither counted nor confirmed.
    s.Local(*bob).CmdSetCurrentGuild(1);
    Travel();
    ASSERT_TRUE(s.OnServer(*bob).GuildData);
    // With three guilds listed, 3 is the first index past the end, and 32767 is the largest that
    // the 16-bit type can hold.
    for (std::int16_t index : {-1, 3, 32767}) s.Local(*bob).CmdSetCurrentGuild(index);
    s.Local(*bob).SetGuildWarAttempt(-1);
    s.Local(*bob).SetGuildWarAttempt(32767);
    Travel();
    EXPECT_EQ(s.OnServer(*bob).GuildData->GuildId, 11);
    EXPECT_EQ(board->attacksConfirmed, 0);
    EXPECT_EQ(store->attacks, attacks);
    EXPECT_EQ(store->guilds, held);
    // Earlier listings have already added entries, so the count is taken here and exactly two more
    // are expected, both empty.
    const std::size_t answered = board->ranks.size();
    s.Local(*bob).GetCurrentGuildsByRank(-1);
    s.Local(*bob).GetCurrentGuildsByRank(99);
    Travel();
    ASSERT_EQ(board->ranks.size(), answered + 2);
    EXPECT_TRUE(board->ranks[answered].empty());
    EXPECT_TRUE(board->ranks[answered + 1].empty());

    // The server goes on answering: the holder's own guild at the head of its rank.
    s.Local(*ann).GetCurrentGuildsByRank(0);
    Travel();
    ASSERT_FALSE(board->ranks.back().empty());
    // Ann now holds guild 10, so her own id is shown to her and not blanked as Bob's was.
    EXPECT_EQ(board->ranks.back()[0].CurrentPlayerDbId.str(), kAnn);
    EXPECT_EQ(board->ranks.back()[0].CurrentPlayerNick.str(), "Ann");
}

// Guild 20 has all 20 of Ann's wins, so a shortage of wins cannot be the reason for the refusal.
// Just rank 0 was listed to her, and guild 20 is of rank 2.
TEST_F(GuildWarServer, AClaimOfAGuildNotListedToTheConnectionIsRefused) {
    *store->Find(20) = Guild(20, 2, Times(20, kAnn));
    s.Local(*ann).GetCurrentGuildsByRank(0);
    Travel();
    s.Local(*ann).CmdSetClaimThisGuild(20, engine::String("Ann"), engine::String(kAnn),
                                       engine::List<HeroUnlocked>{HeroUnlocked{}});
    Travel();
    EXPECT_EQ(board->claims, std::vector<bool>{false});
    EXPECT_EQ(store->Find(20)->CurrentPlayerDbId.str(), kBob);
}

// Two faults are tried in turn: a store that fails its calls, and then no store at all. In both,
// the rank and attack requests get no reply, while a claim is still answered with false.
TEST_F(GuildWarServer, WithoutAWorkingStoreRequestsGoUnansweredAndAClaimFails) {
    // Listed while the store still works, so that guild 10 is known to the connection when the
    // first failing claim arrives. This is the one ranks entry that the later checks count.
    s.Local(*ann).GetCurrentGuildsByRank(0);
    Travel();
    // A rank, an attack and a claim, asked at once.
    auto askAll = [&] {
        s.Local(*ann).GetCurrentGuildsByRank(0);
        s.Local(*ann).SetGuildWarAttempt(10);
        s.Local(*ann).CmdSetClaimThisGuild(10, engine::String("Ann"), engine::String(kAnn),
                                           engine::List<HeroUnlocked>{HeroUnlocked{}});
        Travel();
    };
    store->failing = true;
    askAll();
    EXPECT_EQ(board->ranks.size(), 1u);
    EXPECT_EQ(board->attacksConfirmed, 0);
    EXPECT_EQ(board->claims, std::vector<bool>{false});
    EXPECT_TRUE(s.world.Logged("PlayerController.CmdGetCurrentGuild: GetCurrentGuildsData failed: "));

    engine::Destroy(store);
    // Lets the destruction take effect before the requests are sent again.
    s.Pump(2);
    askAll();
    EXPECT_EQ(board->ranks.size(), 1u);
    EXPECT_EQ(board->attacksConfirmed, 0);
    // The claims are not cleared between the rounds, so there is one false from each.
    EXPECT_EQ(board->claims, (std::vector<bool>{false, false}));
    EXPECT_TRUE(s.world.Logged("PlayerController.CmdSetGuildWarAttempt: this server has no guild store"));
    EXPECT_TRUE(s.OnServer(*ann).Guilds.empty());
}

}  // namespace
