// The ranking board's pages and the rating of a ranked match, decided and stored by the server,
// between a dedicated server with its ranking store and registry and clients of this process.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "game/data/accounts/ManageUserDataOnBd.h"
#include "game/net/referee/GameManager.h"
#include "game/net/screens/LobbyBoards.h"
#include "game/net/server/MatchMaker.h"
#include "tests/engine/io/TempDir.h"
#include "tests/game/net/ConnectKit.h"
#include "tests/game/net/PlayerKit.h"

namespace {

using connecttest::Device;

// Plays matches and asks for ranking pages through connected player objects, then compares the
// account store, the replicated PlayerElo and the one DataStore::DataUser record that the clients
// of this process share. The fixture puts the store, a fake lobby, a fake board and a matchmaker
// into the session's world; a test then creates accounts, connects clients under their ids and
// lets them play. The store answers over later frames, so a rating is waited for with Settle
// before it is compared. The fake board takes the ranking screen's place and counts its refills,
// which shows whether a page request was answered.
struct FakeBoard : engine::Component, RankingScreen {
    int refills = 0;
    void Awake() override { Install(*this); }
    void OnDestroy() override { Uninstall(*this); }
    void ReFillRankingBoard() override { ++refills; }
};

// Members are destroyed in reverse order, so storeFolder, declared before s, outlives the
// session's world and the store component that works in that folder.
class Ranking : public ::testing::Test {
protected:
    // The store gets its folder before the first frame runs, and the tests go on only if it has
    // become the process-wide Instance by the end of that frame.
    void SetUp() override {
        ranking = &s.world.Spawn<ManageUserDataOnBd>();
        ranking->Endpoint = storeFolder.Path();
        lobby = &s.world.Spawn<connecttest::FakeLobby>();
        board = &s.world.Spawn<FakeBoard>();
        s.StartServer();
        mm = &s.world.Spawn<MatchMaker>();
        mm->PvpScenes = {"SandBox"};
        mm->OnlineMatchMaker = true;
        s.world.Frame();
        ASSERT_EQ(ManageUserDataOnBd::Instance, ranking);
    }
    // Creates the account and then overwrites its rating, because AddNewUser is not told one.
    // Returns the id in hex, the form in which clients and the store's lookups take it.
    std::string Account(const std::string& nick, std::uint16_t honor) {
        auto added = ranking->AddNewUser(engine::String(nick), -1);
        EXPECT_TRUE(added.Ok());
        const std::string id = added->Id.ToHex();
        EXPECT_TRUE(ranking->UpdateHonorPointsById(id, honor).Ok());
        return id;
    }
    // Reads the store itself, not the replicated value. A failed read gives -1, which no 16-bit
    // rating can equal.
    int Stored(const std::string& id) {
        auto honor = ranking->GetHonorPointById(id);
        EXPECT_TRUE(honor.Ok());
        return honor.Ok() ? *honor : -1;
    }
    // The device's nick and id are installed before the client starts, so that it connects under
    // them. The client counts as connected once its own player object shows the account id; the
    // ten further pumps let remaining traffic arrive.
    engine::NetworkManager& Connect(const std::string& nick, const std::string& id) {
        Device::Install({.nick = nick, .dbId = id});
        engine::NetworkManager& c = s.AddClient();
        EXPECT_TRUE(s.AllReady());
        EXPECT_TRUE(s.PumpUntil([&] { return s.Local(c).PlayerOnServerIndex.Get().str() == id; }));
        s.Pump(10);
        return c;
    }
    // Frames a millisecond of real time apart until `done` holds: the ranking store's worker
    // writes to the disk meanwhile, and its answers come in the frames.
    bool Settle(const std::function<bool()>& done) {
        // At most 5000 rounds with a sleep of 1 ms in each, so a condition that stays false costs
        // at least five seconds before the test fails.
        for (int i = 0; i < 5000 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            s.world.Frame();
        }
        // Asked once more, because the last permitted frame may be the one that fulfilled it.
        return done();
    }
    // Counts log entries that contain the text; an entry with two occurrences still counts once.
    int Lines(const std::string& text) {
        int n = 0;
        for (const auto& t : s.world.Log().Texts()) n += t.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    // Both join an open match of that kind, take their slots and (public online) ready by themselves.
    std::string Play(engine::NetworkManager& a, engine::NetworkManager& b, bool isPublic) {
        const std::string code = isPublic ? "PUB01" : "PRV01";
        if (isPublic) {
            EXPECT_TRUE(mm->AutoHostPublicGame(0, 0, 10, engine::String("")));
            // The id of a public match is chosen by the matchmaker, so it is read from the newest
            // entry of its list; the code above serves the private branch alone.
            const std::string opened = mm->Matches[mm->Matches.Count() - 1]->matchID.str();
            for (auto* side : {&a, &b}) {
                s.Local(*side).CmdJoinGame(engine::String(opened));
                EXPECT_TRUE(s.PumpUntil([&] { return s.Local(*side).matchID.Get().str() == opened; }));
            }
            for (auto* side : {&a, &b}) s.Local(*side).CmdSetInitialTeam();
            EXPECT_TRUE(s.PumpUntil([&] { return mm->GetMatchById(opened)->inMatch; }, 200));
            return opened;
        }
        // The scenes are set on the server's copies of both players before the host command
        // reaches it.
        s.OnServer(a).PvpScenes = s.OnServer(b).PvpScenes = {"SandBox"};
        s.Local(a).CmdHostGame(engine::String(code), false, 0, engine::String(""));
        EXPECT_TRUE(s.PumpUntil([&] { return mm->GetMatchById(code) != nullptr; }));
        // The join waits until the server knows the match, since the two commands come from
        // different clients.
        s.Local(b).CmdJoinGame(engine::String(code));
        EXPECT_TRUE(s.PumpUntil([&] { return mm->GetMatchById(code)->matchFull; }));
        for (auto* side : {&a, &b}) s.Local(*side).CmdSetInitialTeam();
        s.world.Advance(0.6f);
        for (auto* side : {&a, &b}) s.Local(*side).CmdReadyToPlay();
        EXPECT_TRUE(s.PumpUntil([&] { return mm->GetMatchById(code)->inMatch; }));
        return code;
    }

    Device device;
    engine::test::TempDir storeFolder;
    playertest::Session s;
    ManageUserDataOnBd* ranking = nullptr;
    MatchMaker* mm = nullptr;
    connecttest::FakeLobby* lobby = nullptr;
    FakeBoard* board = nullptr;
};

// 47 accounts: P0 to P44 rated 1100 to 1144, Low at 900 and Twin at 1144 like P44. A rank is the
// number of accounts ahead, so Low has 46.
TEST_F(Ranking, PagesOfTwentyFromTheOffsetWithTheRankAndHostileIdsUnanswered) {
    std::vector<std::string> ids;
    for (int i = 0; i < 45; ++i) ids.push_back(Account("P" + std::to_string(i), static_cast<std::uint16_t>(1100 + i)));
    const std::string low = Account("Low", 900), twin = Account("Twin", 1144);
    auto& c = Connect("Low", low);
    struct Case {
        const char* name;
        std::string id;
        std::uint16_t offset;
        bool answered;
        std::size_t rows;
        std::string first;
        std::uint16_t rank;
    };
    // P44 and Twin hold positions 0 and 1, and below them Pk stands at 45 - k, which puts P5 at
    // offset 40. An id of valid form that names no account still gets the page, with rank 65535;
    // an empty or malformed one gets no answer.
    const Case cases[] = {
        {"page 0", low, 0, true, 20, "P44", 46},
        {"page 2 holds the last six", low, 40, true, 6, "P5", 46},
        {"past the end", low, 60, true, 0, "", 46},
        {"equal ratings keep the store's order", ids[44], 0, true, 20, "P44", 0},
        {"the second of the equal pair", twin, 0, true, 20, "P44", 1},
        {"an id naming no account", "0123456789abcdef01234567", 0, true, 20, "P44", 65535},
        {"an empty id", "", 0, false, 0, "", 0},
        {"a malformed id", "not-an-id", 0, false, 0, "", 0},
    };
    for (const auto& c2 : cases) {
        SCOPED_TRACE(c2.name);
        DataStore::DataUser->ServerUsers = engine::List<ServerUser>::Empty();
        // 777 is a rank no case expects, so finding it afterwards proves that no answer wrote to
        // the record.
        DataStore::DataUser->Rank = 777;
        const int refills = board->refills;
        s.world.Log().Clear();
        s.Local(c).CmdUpdateRanking(engine::String(c2.id), c2.offset);
        s.Pump(6);
        EXPECT_EQ(board->refills - refills, c2.answered ? 1 : 0);
        if (!c2.answered) {
            EXPECT_EQ(DataStore::DataUser->Rank, 777);
            EXPECT_TRUE(s.world.Logged("the id is no account id"));
            continue;
        }
        EXPECT_EQ(DataStore::DataUser->Rank, c2.rank);
        ASSERT_EQ(static_cast<std::size_t>(DataStore::DataUser->ServerUsers.Count()), c2.rows);
        if (c2.rows) {
            EXPECT_EQ(DataStore::DataUser->ServerUsers[0].UserName.str(), c2.first);
        }
    }
    // Nothing of a page is saved.
    EXPECT_EQ(Device::SavedUser()->Rank, 0);
    // The board's page numbers become row offsets.
    s.Local(c).UpdateRanking(1);
    s.Pump(6);
    // Page 1 begins at offset 20, and 45 - 20 gives P25.
    EXPECT_EQ(DataStore::DataUser->ServerUsers[0].UserName.str(), "P25");
}

// Bob leaves, so Ann wins. Between equal ratings of 1000 the result moves 16 points each way: 1016
// and 984.
TEST_F(Ranking, TheServerRatesARankedMatchOnceAndTheDevicesSaveAndARepeatedFinishChangeNothing) {
    const std::string annId = Account("Ann", 1000), bobId = Account("Bob", 1000);
    auto& a = Connect("Ann", annId);
    auto& b = Connect("Bob", bobId);
    const std::string code = Play(a, b, true);
    GameManager* referee = mm->RefereeOf(code);
    ASSERT_NE(referee, nullptr);
    s.Local(b).CmdLeaveMatch();
    // Waits for both accounts to change, so the comparisons below cannot fall between the two
    // writes.
    ASSERT_TRUE(Settle([&] { return Stored(annId) != 1000 && Stored(bobId) != 1000; }));
    EXPECT_EQ(Stored(annId), 1016);
    EXPECT_EQ(Stored(bobId), 984);
    EXPECT_TRUE(Settle([&] { return s.Local(a).PlayerElo.Get() == 1016 && s.Local(b).PlayerElo.Get() == 984; }));
    EXPECT_EQ(s.Local(a).PlayerMaxElo.Get(), 1016);

    // Tampered saves: another value, twice, for another id: the store keeps the server's rating,
    // and each is answered with what it holds.
    s.world.Log().Clear();
    // Both calls come from Bob's client, the first with Ann's id. Both answers name 984, Bob's
    // rating: the server goes by the sender's account and not by the id passed.
    s.Local(b).CmdSavePlayerEloOnServer(engine::String(annId), engine::String("Ann"), 65535);
    s.Local(b).CmdSavePlayerEloOnServer(engine::String(bobId), engine::String("Bob"), 65535);
    EXPECT_TRUE(Settle([&] { return Lines("the device reckons 65535, the server holds 984") == 2; }));
    EXPECT_EQ(Stored(annId), 1016);
    EXPECT_EQ(Stored(bobId), 984);
    EXPECT_EQ(Lines("the device reckons 65535, the server holds 984"), 2);

    // Both end sequences book on the one record of this process, 2 s after the finish. Then the
    // server's finish and a draw reach Ann's device again, and the referee's rating is asked for
    // again: nothing more is booked, saved or stored.
    ASSERT_TRUE(s.PumpUntil([&] { return DataStore::DataUser->OnlineGames == 2; }, 400));
    // A copy by value, since the record behind the pointer stays live while the repeated finish
    // runs.
    const DataUser booked = *DataStore::DataUser;
    s.world.Log().Clear();
    PlayerController& annOnServer = s.OnServer(a);
    annOnServer.TargetFinishGame(annOnServer.PlayerTeam, 1016, 984);
    annOnServer.TargetDrawGame();
    annOnServer.RateRankedEnd(annOnServer.PlayerTeam, 1016, 984);
    // Longer than the 2 s after which an end sequence books, so a second booking would show in the
    // checks below.
    s.world.Advance(3.f);
    s.Pump(10);
    EXPECT_EQ(Lines("this match has ended already"), 2);
    EXPECT_EQ(DataStore::DataUser->OnlineGames, booked.OnlineGames);
    EXPECT_EQ(DataStore::DataUser->OnlineGamesWon, booked.OnlineGamesWon);
    EXPECT_EQ(DataStore::DataUser->RewardStep, booked.RewardStep);
    EXPECT_EQ(Device::SavedUser()->OnlineGames, booked.OnlineGames);
    EXPECT_EQ(Stored(annId), 1016);
    EXPECT_EQ(s.Local(a).PlayerElo.Get(), 1016);
}

// Ann wins here too, but the finish leaves 1200 and 1100 as they were, and her device's claim of
// 1300 is answered with the stored 1200.
TEST_F(Ranking, APrivateMatchIsNotRated) {
    const std::string annId = Account("Ann", 1200), bobId = Account("Bob", 1100);
    auto& a = Connect("Ann", annId);
    auto& b = Connect("Bob", bobId);
    Play(a, b, false);
    s.Local(b).CmdLeaveMatch();
    s.Pump(20);
    s.Local(a).CmdSavePlayerEloOnServer(engine::String(annId), engine::String("Ann"), 1300);
    EXPECT_TRUE(Settle([&] { return s.world.Logged("the device reckons 1300, the server holds 1200"); }));
    EXPECT_EQ(Stored(annId), 1200);
    EXPECT_EQ(Stored(bobId), 1100);
}

}  // namespace
