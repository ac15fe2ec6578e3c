// The connect-time opening and account check against the embedded ranking store, and what
// leaving does, with a server and its clients in one process.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Application.h"
#include "engine/docdb/ObjectId.h"
#include "game/data/accounts/ManageUserDataOnBd.h"
#include "game/net/MatchExtensions.h"
#include "tests/game/net/ConnectKit.h"
#include "tests/game/net/PlayerKit.h"

namespace {

using connecttest::Device;
using connecttest::MemoryGuildStore;
using connecttest::FakeLobby;
using connecttest::FakeRegistry;

class AccountCheck : public ::testing::Test {
protected:
    void SetUp() override {
        ranking = &s.world.Spawn<ManageUserDataOnBd>();
        ranking->Endpoint = storeFolder.Path();
        lobby = &s.world.Spawn<FakeLobby>();
    }

    // A dedicated server (or a host) with the ranking store, once it has started.
    void Start(bool host = false) {
        // As a host the process also gets a client of its own, which announces the installed
        // records at once, so a test must call Device::Install before Start(true).
        if (host) s.StartHost();
        else s.StartServer();
        s.world.Frame();
        // A fatal check leaves just this helper, not the test that called it. It also needs a
        // function returning void, which is why Connect and Account use EXPECT instead.
        ASSERT_EQ(ManageUserDataOnBd::Instance, ranking);
    }

    // Connects a client with these records and lets the opening play out.
    engine::NetworkManager& Connect(const Device::Player& player) {
        Device::Install(player);
        engine::NetworkManager& c = s.AddClient();
        EXPECT_TRUE(s.AllReady());
        s.Pump(20);
        return c;
    }

    // An account made beforehand, with a rating and a best rating.
    std::string Account(const std::string& nick, std::int32_t oldId, std::uint16_t best, std::uint16_t honor) {
        // The store has to be open by now, so call this after Start or after a frame of the world.
        // The order of the two rating writes matters: the first raises the best rating and the
        // second sets the current one below it. Account("Bea", -1, 1500, 1200) ends with rating
        // 1200 and best 1500. Pass a best rating no lower than the current one.
        auto added = ranking->AddNewUser(engine::String(nick), oldId);
        EXPECT_TRUE(added.Ok());
        const std::string id = added->Id.ToHex();
        EXPECT_TRUE(ranking->UpdateHonorPointsById(id, best).Ok());
        EXPECT_TRUE(ranking->UpdateHonorPointsById(id, honor).Ok());
        return id;
    }
    // The lookup can fail in two ways, as a store error or as an empty answer for an unknown id.
    // Both are reported with the id, and a default UserData comes back so that the caller's
    // comparisons still run.
    UserData Stored(const std::string& id) {
        auto user = ranking->GetUserById(id);
        EXPECT_TRUE(user.Ok() && user->has_value()) << id;
        return user.Ok() && user->has_value() ? **user : UserData{};
    }

    // Members are destroyed in reverse order, so the session with its server, clients and store
    // goes first, while the store's folder and the device's data folder still exist.
    Device device;
    engine::test::TempDir storeFolder;
    playertest::Session s;
    // Both pointers refer to components that live in s.world; the fixture doesn't own them.
    ManageUserDataOnBd* ranking = nullptr;
    FakeLobby* lobby = nullptr;
};

TEST_F(AccountCheck, AFirstLoginCreatesTheAccountAndTheConnectionGoesOnWithIt) {
    Start();
    auto& c = Connect({.nick = "Ann", .dbId = "Ann-placeholder-123", .leader = 7});
    PlayerController& onServer = s.OnServer(c);

    // The device put hero 7 at the head of its party, and the number has travelled to the server's
    // copy with the opening.
    EXPECT_EQ(onServer.TeamLeaderIndex.Get(), 7);
    EXPECT_EQ(onServer.PlayerNickName.Get(), "Ann");
    // Exactly one entry means that the version was answered once, and false that it did not block
    // the lobby.
    EXPECT_EQ(lobby->versionPanels, std::vector<bool>{false});

    const std::string id = DataStore::DataUser->ServerDbId.str();
    ASSERT_TRUE(engine::docdb::ObjectId::TryParse(id)) << id;
    // SavedUser reads the files again, so this proves that the new id was written to disk and not
    // merely kept in memory.
    EXPECT_EQ(Device::SavedUser()->ServerDbId.str(), id);
    UserData account = Stored(id);
    EXPECT_EQ(account.Nick, "Ann");
    // Ann announced the default old id of -1, and the new account stores it as it came.
    EXPECT_EQ(account.OldId, -1);
    EXPECT_EQ(account.HonorPoints, 0);
    EXPECT_EQ(s.Local(c).PlayerElo.Get(), 0);
    // Every later write of this connection goes to the new account, which the owner sees too.
    EXPECT_EQ(onServer.PlayerOnServerIndex.Get().str(), id);
    EXPECT_EQ(s.Local(c).PlayerOnServerIndex.Get().str(), id);
    // The log masks the first 20 characters of the id and shows the rest; the check after it makes
    // sure that the full id appears nowhere in the log.
    EXPECT_TRUE(s.world.Log().Has("Account id from the server: " + std::string(20, '*') + id.substr(20)));
    EXPECT_FALSE(s.world.Logged(id));
}

// Both players announce the same nickname and the same old id of -1. A legacy account is found by
// that very pair, so this also proves that -1 does not count as a legacy id; otherwise the second
// Twin would take over the first one's account.
TEST_F(AccountCheck, TwoNewPlayersWithOneNicknameGetTwoAccounts) {
    Start();
    Connect({.nick = "Twin", .dbId = "Twin-1"});
    // Copied before the second Connect, which replaces the installed records.
    const std::string first = DataStore::DataUser->ServerDbId.str();
    Connect({.nick = "Twin", .dbId = "Twin-2"});
    const std::string second = DataStore::DataUser->ServerDbId.str();
    EXPECT_NE(first, second);
    EXPECT_EQ(Stored(first).Nick, "Twin");
    EXPECT_EQ(Stored(second).Nick, "Twin");
}

// A take-over needs both the old id and the nickname to match. Old with 42 matches and gets the
// existing account; Fresh with 42 has the right number but another name, so a new account is made
// that carries 42 along.
TEST_F(AccountCheck, ALegacyIdTakesOverItsAccountOrKeepsItInANewOne) {
    Start();
    const std::string legacy = Account("Old", 42, 1300, 1250);
    auto& c = Connect({.nick = "Old", .oldId = 42, .dbId = "Old-placeholder"});
    EXPECT_EQ(DataStore::DataUser->ServerDbId.str(), legacy);
    EXPECT_EQ(s.Local(c).PlayerElo.Get(), 1250);
    EXPECT_EQ(s.Local(c).PlayerMaxElo.Get(), 0) << "the best rating is not restored on a take-over";
    EXPECT_EQ(s.OnServer(c).PlayerOnServerIndex.Get().str(), legacy);

    Connect({.nick = "Fresh", .oldId = 42, .dbId = "Fresh-placeholder"});
    const std::string made = DataStore::DataUser->ServerDbId.str();
    EXPECT_NE(made, legacy);
    EXPECT_EQ(Stored(made).OldId, 42);
    EXPECT_EQ(Stored(made).Nick, "Fresh");
}

// Here the device announces the account's own id, so no search by nickname is needed, and unlike a
// take-over this path brings back the best rating too.
TEST_F(AccountCheck, AKnownAccountHasItsRatingRestored) {
    Start();
    const std::string id = Account("Bea", -1, 1500, 1200);
    auto& c = Connect({.nick = "Bea", .dbId = id});
    EXPECT_EQ(s.Local(c).PlayerElo.Get(), 1200);
    EXPECT_EQ(s.Local(c).PlayerMaxElo.Get(), 1500);
    EXPECT_EQ(DataStore::DataUser->ServerDbId.str(), id);
    EXPECT_EQ(lobby->banned, 0);
}

// Ratings are unsigned 16-bit numbers, so the penalty has to stop at zero: 16 - 15 gives 1 and 15
// - 15 gives 0, but 10 - 15 would wrap round to 65531 without the limit.
TEST_F(AccountCheck, LeavingAnOnlineMatchEarlyCostsFifteenHonorPointsDownToZero) {
    Start();
    struct Case {
        std::uint16_t honor, expected;
    };
    for (Case k : {Case{100, 85}, Case{16, 1}, Case{15, 0}, Case{10, 0}}) {
        SCOPED_TRACE(k.honor);
        // Each case gets an account under its own nickname, while the device announces plain
        // "Cid": the account is found by its id, and the differing name does no harm.
        const std::string id = Account("Cid" + std::to_string(k.honor), -1, k.honor, k.honor);
        auto& c = Connect({.nick = "Cid", .dbId = id, .leftMatch = true});
        EXPECT_EQ(s.Local(c).PlayerElo.Get(), k.expected);
        EXPECT_EQ(Stored(id).HonorPoints, k.expected);
        // The mark must go from memory and from the file, or the next connection would announce it
        // again and pay a second time.
        EXPECT_FALSE(DataStore::DataUser->LeaveOnlineMatch);
        EXPECT_FALSE(Device::SavedUser()->LeaveOnlineMatch);
    }
}

// The announced id belongs to no account, so one is made with a rating of 0 and there is nothing
// to take. The mark on the device is cleared all the same.
TEST_F(AccountCheck, AnEarlyLeaveWithoutAnAccountCostsNothing) {
    Start();
    auto& c = Connect({.nick = "Dan", .dbId = "Dan-placeholder", .leftMatch = true});
    EXPECT_EQ(s.Local(c).PlayerElo.Get(), 0);
    EXPECT_EQ(Stored(DataStore::DataUser->ServerDbId.str()).HonorPoints, 0);
    EXPECT_FALSE(Device::SavedUser()->LeaveOnlineMatch);
}

TEST_F(AccountCheck, ABannedAccountIsToldAndStillServedWithItsRatingAndPenalty) {
    Start();
    // Nothing but this call, with its old id of -100, makes Eve a banned player; the rest of the
    // connection is like that of the other tests.
    ASSERT_TRUE(ranking->AddNewUserFromOldDb(engine::String("Eve"), -100, 1300).Ok());
    auto found = ranking->GetUserIdByOldIdAndName(engine::String("Eve"), -100);
    ASSERT_TRUE(found.Ok());
    const std::string id = found->ToHex();
    auto& c = Connect({.nick = "Eve", .dbId = id, .leftMatch = true});
    EXPECT_EQ(lobby->banned, 1);
    // The ban does not cut the check short: the stored 1300 is restored less the 15 points for the
    // early leave, and the connection stays open.
    EXPECT_EQ(s.Local(c).PlayerElo.Get(), 1285);
    EXPECT_EQ(Stored(id).HonorPoints, 1285);
    EXPECT_TRUE(c.IsClientConnected());
    EXPECT_TRUE(ranking->GetOldIdByServerId(id).Ok());
}

// One kind of server and whether it has a guild store. The name becomes the end of the test's
// name, so it must be unique and made of letters and digits.
struct GuildCase {
    const char* name;
    bool host;
    bool guildStore;
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class GuildWin : public AccountCheck, public ::testing::WithParamInterface<GuildCase> {};

TEST_P(GuildWin, IsRecordedWhereTheGuildStoreIsAndClearedOnTheDeviceEitherWay) {
    const GuildCase k = GetParam();
    MemoryGuildStore* guilds = k.guildStore ? &s.world.Spawn<MemoryGuildStore>() : nullptr;
    s.world.Frame();  // the stores open when they start
    // A host gives no account: its connections go by the id they announce.
    const std::string account = k.host ? "Hal-placeholder" : Account("Hal", -1, 0, 0);
    // Orders an attack on guild 12 for this account. The in-memory store's UseGuildAttack answers
    // true just for an attack recorded under the same guild and player, and uses it up.
    if (guilds) ASSERT_TRUE(guilds->RecordGuildAttack(12, engine::String(account)).Ok());
    const Device::Player hal{.nick = "Hal", .dbId = account, .lastGuildWin = 12};
    if (k.host) {
        // The host's own client is the one that reports.
        Device::Install(hal);
        Start(true);
        ASSERT_TRUE(s.AllReady());
        s.Pump(5);
    } else {
        Start();
        Connect(hal);
    }
    EXPECT_EQ(DataStore::DataUser->ServerDbId.str(), account);
    if (guilds) {
        // One entry and no more: a single reported win must not be counted twice.
        ASSERT_EQ(guilds->wins.size(), 1u);
        EXPECT_EQ(guilds->wins[0].first, 12);
        EXPECT_EQ(guilds->wins[0].second, account);
    }
    // Cleared in memory and on disk even where no guild store took the win, so the device does not
    // report it again later.
    EXPECT_EQ(DataStore::AutomaticHeroConfigData->LasGuildWin, 0);
    EXPECT_EQ(Device::SavedSettings()->LasGuildWin, 0);
}

INSTANTIATE_TEST_SUITE_P(Servers, GuildWin,
                         ::testing::Values(GuildCase{"DedicatedWithGuildStore", false, true},
                                           GuildCase{"DedicatedWithout", false, false},
                                           GuildCase{"HostWithGuildStore", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountCheck, AHostRestoresNoRatingTakesNoPenaltyAndMakesNoAccount) {
    s.world.Frame();  // the ranking store opens when it starts
    // The account is made before the server starts, since the device must already hold its id when
    // the host's own client connects.
    const std::string id = Account("Gus", -1, 1500, 1200);
    Device::Install({.nick = "Gus", .dbId = id, .leftMatch = true});
    Start(true);
    ASSERT_TRUE(s.AllReady());
    s.Pump(5);
    // The host's manager is its own client too, so it is passed to Local in place of a joined
    // client.
    EXPECT_EQ(s.Local(*s.server).PlayerElo.Get(), 0);
    EXPECT_EQ(s.Local(*s.server).PlayerMaxElo.Get(), 0);
    // Neither restored nor charged: with the penalty the store would hold 1185.
    EXPECT_EQ(Stored(id).HonorPoints, 1200);

    auto& guest = Connect({.nick = "Guest", .dbId = "Guest-placeholder"});
    EXPECT_EQ(DataStore::DataUser->ServerDbId.str(), "Guest-placeholder");
    EXPECT_EQ(s.Local(guest).PlayerElo.Get(), 0);
    EXPECT_FALSE(s.world.Logged("Account id from the server"));
}

// The client compares the texts exactly, so a trailing space, another letter case, a suffix or an
// empty version each block the lobby.
TEST_F(AccountCheck, ADifferentServerVersionBlocksTheLobby) {
    Start();
    auto& c = Connect({.nick = "Ivy", .dbId = "Ivy-1"});
    ASSERT_EQ(lobby->versionPanels, std::vector<bool>{false}) << "the same build is not blocked";
    // The version belongs to the process, shared by the server and the client. A differing answer
    // is therefore sent by hand below, and the old value is put back at the end. Keep the checks
    // in between non-fatal, or that last step would be skipped.
    const std::string build = engine::Application::Version();
    const std::string own = "3.1.0-beta";
    engine::Application::SetVersion(own);
    struct Case {
        std::string serverVersion;
        bool blocked;
    };
    for (const Case& k : {Case{own, false}, Case{own + " ", true}, Case{"3.1.0-BETA", true}, Case{"3.1.0-Beta", true},
                          Case{own + "-RC", true}, Case{"", true}}) {
        SCOPED_TRACE("\"" + k.serverVersion + "\"");
        s.OnServer(c).TargetReturnServerVersion(engine::String(k.serverVersion));
        s.Pump(5);
        EXPECT_EQ(lobby->versionPanels.back(), k.blocked);
    }
    engine::Application::SetVersion(build);
}

TEST_F(AccountCheck, AFailingStoreEndsTheCheckUnansweredAndTheServerGoesOn) {
    // Points the store at a plain file where it expects a folder, which makes it fail. This has to
    // happen before Start, because the store opens when it starts.
    ranking->Endpoint = storeFolder.File("not-a-folder");
    ASSERT_TRUE(std::ofstream(storeFolder.File("not-a-folder")) << "x");
    auto& guilds = s.world.Spawn<MemoryGuildStore>();
    Start();
    // Jo also reports an early leave and a guild win, to show that the steps after the failed
    // account creation are not reached.
    auto& first = Connect({.nick = "Jo", .dbId = "Jo-placeholder", .leftMatch = true, .lastGuildWin = 3});
    EXPECT_EQ(DataStore::DataUser->ServerDbId.str(), "Jo-placeholder") << "no account id was answered";
    EXPECT_TRUE(s.world.Logged("PlayerController.CmdCheckUser: AddNewUser failed: "));
    EXPECT_TRUE(guilds.wins.empty()) << "the check ended at the failure";
    EXPECT_EQ(lobby->versionPanels, std::vector<bool>{false}) << "the version was still answered";
    EXPECT_TRUE(s.server->IsServerActive());
    EXPECT_TRUE(first.IsClientConnected());
    auto& second = Connect({.nick = "Kay", .dbId = "Kay-placeholder"});
    EXPECT_TRUE(second.IsClientConnected());
}

class Leaving : public AccountCheck {};

TEST_F(Leaving, APlayerLeavingTheServerLeavesItsMatchAndItsCardGoesFromTheOthers) {
    auto& registry = s.world.Spawn<FakeRegistry>();
    Start();
    auto& a = Connect({.nick = "Lou", .dbId = "Lou-1"});
    auto& b = Connect({.nick = "Max", .dbId = "Max-1"});
    // The static pointer holds one player for the whole process, here that of the client that
    // connected last.
    ASSERT_EQ(PlayerController::localPlayerController.get(), &s.Local(b));
    // Each client made a card for the other's player object.
    ASSERT_EQ(lobby->LiveCards(), 2);
    s.OnServer(b).matchID = engine::String("AB12Z");

    // LiveCards counts the cards whose objects still exist, so it drops from 2 to 0 once both
    // clients have cleaned up.
    b.StopClient();
    s.Pump(20);
    EXPECT_EQ(registry.left, std::vector<std::string>{"AB12Z"});
    // The others' card of the player who left goes, and the cards its own client held.
    EXPECT_EQ(lobby->LiveCards(), 0);
    EXPECT_TRUE(a.IsClientConnected());
}

TEST_F(Leaving, AServerThatStopsStillTakesItsPlayersOutOfTheirMatches) {
    auto& registry = s.world.Spawn<FakeRegistry>();
    Start();
    auto& a = Connect({.nick = "Pia", .dbId = "Pia-1"});
    s.OnServer(a).matchID = engine::String("QW3RT");
    s.server->StopServer();
    // Checked without pumping, so the players must leave their matches within StopServer itself.
    // They must do so while the server still counts as running, or the warning looked for next
    // would be logged.
    EXPECT_EQ(registry.left, std::vector<std::string>{"QW3RT"});
    EXPECT_FALSE(s.world.Logged("called where no server runs"));
}

TEST_F(Leaving, ASpectatorLeavingTellsNoRegistry) {
    auto& registry = s.world.Spawn<FakeRegistry>();
    Start();
    auto& a = Connect({.nick = "Ned", .dbId = "Ned-1"});
    // The mark is set on the server's object before the client goes, since the server decides
    // there whether the registry is told.
    s.OnServer(a).Observer = true;
    s.Pump(5);
    a.StopClient();
    s.Pump(20);
    EXPECT_TRUE(registry.left.empty());
}

// The parameter is true for a host and false for a dedicated server.
class LeavingAMatch : public AccountCheck, public ::testing::WithParamInterface<bool> {};

TEST_P(LeavingAMatch, EndsTheConnectionOnADedicatedServerButNotOnAHost) {
    const bool host = GetParam();
    if (host) {
        Device::Install({.nick = "Host", .dbId = "Host-1"});
        Start(true);
        ASSERT_TRUE(s.AllReady());
    } else {
        Start();
    }
    auto& c = Connect({.nick = "Oli", .dbId = "Oli-1"});
    PlayerController& onServer = s.OnServer(c);
    // Set on the server and then read on the client, which proves that the two copies are in step
    // before the disconnect.
    onServer.ReadyToStar = true;
    s.Pump(5);
    ASSERT_TRUE(s.Local(c).ReadyToStar.Get());

    onServer.ServerDisconnect();
    // Read before any pumping: the match id has to fall back to that of an empty code within the
    // call, on both kinds of server.
    EXPECT_EQ(onServer.networkMatchChecker->MatchId(), MatchExtensions::ToGuid(""));
    s.Pump(20);
    EXPECT_EQ(c.IsClientConnected(), host);
}

INSTANTIATE_TEST_SUITE_P(Servers, LeavingAMatch, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Host" : "Dedicated"); });

}  // namespace
