/*
 * Checks the synchronised fields of PlayerController, the hooks that run when they change, and who
 * receives its remote calls. The PlayerState tests use a lone object and compare dirty bits and
 * written bytes directly. The later fixtures run a server and its clients in one process: a test
 * writes to the server's object, pumps the session, then looks at the owner's object through Local
 * or at another client's through Copy. Since all sides share one process, the log, the stored user
 * and the static player pointers are shared too. That is why tests clear the log, plant marker
 * values or give each copy its own card to tell the sides apart.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/TestWorld.h"
#include "engine/net/Protocol.h"
#include "game/net/MatchExtensions.h"
#include "tests/game/net/ConnectKit.h"
#include "tests/game/net/PlayerKit.h"

namespace {

using playertest::Session;

// Makes a ranked record with no creator object, so its player list starts empty. The creator's
// account id is separate text, which the blanking test relies on.
std::shared_ptr<Match> NewMatch(const char* code, const char* creator = "acc-host") {
    return std::make_shared<Match>(engine::String(code), MatchGameType::Ranked1v1, engine::String("Arena"), nullptr,
                                   true, 0, true, 1, 10, false, engine::String(creator));
}

std::string HookLine(const char* hook, int oldValue, int newValue) {
    return std::string("PlayerController.") + hook + "(" + std::to_string(oldValue) + ", " + std::to_string(newValue) +
           ") is not handled yet.";
}

// A lobby card of its own for the player object, counting what it is asked.
connecttest::FakeCard& CardOf(PlayerController& p) {
    engine::GameObject& card = engine::Runtime::Get().CreateObject("Card");
    // The hooks find the card through this field, so a card must be attached before the change
    // whose refreshes are to be counted.
    p.playerLobbyUI = &card;
    return card.AddComponent<connecttest::FakeCard>();
}

// --- the synchronised state, on a player object of its own ---

class PlayerState : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so the world has to stand before the player
    // spawned in it.
    engine::test::World world;
    PlayerController& p = world.Spawn<PlayerController>();
};

// The n-th declared field owns bit n, counted from 0: PlayerSlot is the ninth, so its mask is 1 <<
// 8, or 256. Inserting a field in the middle shifts the bits of those after it and changes the
// wire format.
TEST_F(PlayerState, FourteenFieldsEachWithItsDirtyBit) {
    struct Case {
        const char* field;
        std::function<void(PlayerController&)> change;
        std::uint64_t mask;
    };
    const auto match = NewMatch("AB12Z");
    // The last two rows are edge cases. Going from no text to an empty text is a change, while
    // writing back the values a new object already holds marks nothing.
    const Case cases[] = {
        {"matchID", [](PlayerController& p) { p.matchID = engine::String("AB12Z"); }, 1},
        {"PlayerIndex", [](PlayerController& p) { p.PlayerIndex = 1; }, 2},
        {"PlayerTeam", [](PlayerController& p) { p.PlayerTeam = 2; }, 4},
        {"TeamLeaderIndex", [](PlayerController& p) { p.TeamLeaderIndex = 3; }, 8},
        {"PlayerNickName", [](PlayerController& p) { p.PlayerNickName = engine::String("Ann"); }, 16},
        {"HeroSpawn", [](PlayerController& p) { p.HeroSpawn = true; }, 32},
        {"ReadyToStar", [](PlayerController& p) { p.ReadyToStar = true; }, 64},
        {"currentMatch", [match](PlayerController& p) { p.currentMatch = match; }, 128},
        {"PlayerSlot", [](PlayerController& p) { p.PlayerSlot = 3; }, 256},
        {"Observer", [](PlayerController& p) { p.Observer = true; }, 512},
        {"InGame", [](PlayerController& p) { p.InGame = true; }, 1024},
        {"PlayerOnServerIndex", [](PlayerController& p) { p.PlayerOnServerIndex = engine::String("acc"); }, 2048},
        {"PlayerElo", [](PlayerController& p) { p.PlayerElo = 1200; }, 4096},
        {"PlayerMaxElo", [](PlayerController& p) { p.PlayerMaxElo = 1500; }, 8192},
        {"a text set to empty from none", [](PlayerController& p) { p.matchID = engine::String(""); }, 1},
        {"the values it holds", [](PlayerController& p) { p.PlayerIndex = 0, p.matchID = engine::String(); }, 0},
    };
    ASSERT_EQ(p.SyncVars().size(), 14u);
    std::uint64_t all = 0;
    for (const auto& c : cases) {
        // A new object for each row shows that the change sets its own bit and no other; p gathers
        // the bits of all the rows.
        PlayerController& fresh = world.Spawn<PlayerController>();
        c.change(fresh);
        EXPECT_EQ(fresh.SyncVarDirtyBits(), c.mask) << c.field;
        // On p the last row resets two fields changed earlier, yet their bits stay set: a mark
        // records that a write changed something, not that the value still differs from what was
        // sent.
        c.change(p);
        all |= c.mask;
    }
    EXPECT_EQ(p.SyncVarDirtyBits(), all);
    // Fourteen bits set give 2^14 - 1 = 16383.
    EXPECT_EQ(all, 16383u);
}

TEST_F(PlayerState, AnUpdateCarriesTheMaskThenTheChangedFieldsInOrder) {
    // The later field is written first on purpose, to show that the bytes follow declaration order
    // and not the order of the writes.
    p.PlayerSlot = 2;
    p.ReadyToStar = true;
    engine::Writer changes;
    EXPECT_TRUE(p.SerializeChanges(changes));
    engine::Writer expected;
    // ReadyToStar has bit 64 and PlayerSlot bit 256, which add up to 320; the flag then goes
    // before the slot.
    expected.WriteUInt64(320);
    expected.WriteBool(true);
    expected.WriteUInt16(2);
    EXPECT_EQ(changes.Data(), expected.Data());
}

TEST_F(PlayerState, TheFullStateIsTheFourteenFieldsInDeclarationOrder) {
    auto match = NewMatch("AB12Z");
    p.matchID = engine::String("AB12Z");
    p.PlayerIndex = 2;
    p.PlayerTeam = 1;
    p.TeamLeaderIndex = 14;
    p.PlayerNickName = engine::String("Ann");
    p.ReadyToStar = true;
    p.currentMatch = match;
    p.PlayerSlot = 3;
    p.InGame = true;
    p.PlayerOnServerIndex = engine::String("acc-ann");
    p.PlayerElo = 1200;
    p.PlayerMaxElo = 1500;
    engine::Writer full;
    // The full state has no mask in front, so writer and reader must agree on all fourteen fields
    // and their order.
    p.SerializeFull(full);

    engine::Writer e;
    e.WriteString(std::string_view("AB12Z"));
    e.WriteUInt16(2), e.WriteUInt16(1), e.WriteUInt16(14);
    e.WriteString(std::string_view("Ann"));
    // HeroSpawn was left alone and goes out as false; unchanged fields are part of a full state
    // too.
    e.WriteBool(false), e.WriteBool(true);
    gamewire::Write(e, match);
    e.WriteUInt16(3);
    e.WriteBool(false), e.WriteBool(true);
    e.WriteString(std::string_view("acc-ann"));
    e.WriteUInt16(1200), e.WriteUInt16(1500);
    EXPECT_EQ(full.Data(), e.Data());

    // A new player object: numbers 0, texts and the record none, flags false.
    engine::Writer fresh;
    world.Spawn<PlayerController>().SerializeFull(fresh);
    engine::Writer zero;
    // A text that is none is written as -1, which keeps it distinct from an empty text.
    zero.WriteInt32(-1);
    for (int i = 0; i < 3; ++i) zero.WriteUInt16(0);
    zero.WriteInt32(-1);
    // These are HeroSpawn, ReadyToStar and the match record: a missing record takes a single
    // false.
    zero.WriteBool(false), zero.WriteBool(false), zero.WriteBool(false);
    zero.WriteUInt16(0);
    zero.WriteBool(false), zero.WriteBool(false);
    zero.WriteInt32(-1);
    zero.WriteUInt16(0), zero.WriteUInt16(0);
    EXPECT_EQ(fresh.Data(), zero.Data());
}

// Only the pointer is compared. Changing the record in place marks nothing, and a new record with
// equal contents does, so a change has to be published by assigning another record.
TEST_F(PlayerState, TheMatchRecordComparesByIdentity) {
    auto match = NewMatch("AB12Z");
    p.currentMatch = match;
    p.ClearDirty();
    p.currentMatch = match;
    EXPECT_EQ(p.SyncVarDirtyBits(), 0u);
    match->inMatch = true;
    EXPECT_EQ(p.SyncVarDirtyBits(), 0u);
    p.currentMatch = NewMatch("AB12Z");
    EXPECT_EQ(p.SyncVarDirtyBits(), 128u);
}

TEST_F(PlayerState, AnUpdateNamingNoFieldIsMalformed) {
    engine::Writer w;
    // Fields use bits 0 to 13, so bit 14 is the first that names none.
    w.WriteUInt64(1ull << 14);
    engine::Reader r(w.Data());
    EXPECT_THROW(p.DeserializeChanges(r), engine::WireError);
}

// --- over a session ---

// A dedicated server and one client, a.
class OneClient : public ::testing::Test {
protected:
    // Started() runs inside the initialiser so that the server is up before the client is added.
    // The session must also be declared before the reference that is bound to its client.
    OneClient() : a(Started().AddClient()) {}
    // ASSERT macros return from the function they stand in, which a constructor does not allow, so
    // readiness is checked here.
    void SetUp() override { ASSERT_TRUE(s.AllReady()); }

    Session s;
    engine::NetworkManager& a;

private:
    Session& Started() {
        s.StartServer();
        return s;
    }
};

TEST_F(OneClient, AClientSeeingAPlayerFirstRunsTheHooksOfEveryNonZeroValueOnce) {
    connecttest::Device device;
    // The stored user has to be in place before the ratings change, because the own copy's hook
    // writes into it.
    connecttest::Device::Install({});
    PlayerController& ann = s.OnServer(a);
    ann.PlayerElo = 1200;
    ann.PlayerMaxElo = 1500;
    ASSERT_TRUE(s.PumpUntil([&] { return s.Local(a).PlayerMaxElo.Get() == 1500; }));
    s.Pump(2);
    s.world.Log().Clear();

    // This client joins after the ratings were set, so it learns them from the full state and not
    // from an update.
    auto& b = s.AddClient();
    ASSERT_TRUE(s.AllReady());
    ASSERT_TRUE(s.PumpUntil([&] { return s.Copy(b, ann) != nullptr; }));
    s.Pump(2);
    EXPECT_EQ(s.Copy(b, ann)->PlayerElo.Get(), 1200);
    // The own copy booked the rating when it arrived; another player's copy books nothing.
    EXPECT_EQ(DataStore::DataUser->HonorPoints, 1200);
    EXPECT_EQ(DataStore::DataUser->MaxHonorPoint, 1500);
    EXPECT_EQ(connecttest::Device::SavedUser()->HonorPoints, 1200);
    // A marker value: if 1300 is found here later, a hook must have written it after this point.
    DataStore::DataUser->HonorPoints = 7;
    ann.PlayerElo = 1300;
    ASSERT_TRUE(s.PumpUntil([&] { return s.Copy(b, ann)->PlayerElo.Get() == 1300; }));
    EXPECT_EQ(s.Local(a).PlayerElo.Get(), 1300);
    EXPECT_EQ(DataStore::DataUser->HonorPoints, 1300) << "the own copy's hook, not the other's";
    EXPECT_FALSE(s.world.Logged("ChangePlayerIndexUi"));
}

TEST_F(OneClient, ADedicatedServerRunsNoHookAndItsClientRunsItOnArrival) {
    auto& serverCard = CardOf(s.OnServer(a));
    auto& clientCard = CardOf(s.Local(a));
    // The index changes on the server only. Separate cards on the two objects show which side ran
    // the hook.
    s.OnServer(a).PlayerIndex = 4;
    EXPECT_EQ(serverCard.refreshed, 0);
    ASSERT_TRUE(s.PumpUntil([&] { return s.Local(a).PlayerIndex.Get() == 4; }));
    EXPECT_EQ(clientCard.refreshed, 1);
    EXPECT_EQ(serverCard.refreshed, 0);
}

// On a host the server's object is also the local client's object, so nothing has to arrive: the
// hook has run by the time the setter returns, and no pump is needed before the checks.
TEST(PlayerHooks, AHostRunsTheHookAtOnceFromTheServersSetter) {
    Session s;
    s.StartHost();
    ASSERT_TRUE(s.AllReady());
    PlayerController& own = s.Local(*s.server);
    auto& card = CardOf(own);
    own.PlayerIndex = 3;
    EXPECT_EQ(card.refreshed, 1);
    // Writing the value already held must not refresh the card a second time.
    own.PlayerIndex = 3;
    EXPECT_EQ(card.refreshed, 1);
    connecttest::Device device;
    connecttest::Device::Install({.leftMatch = true});
    // The rating hook does more than store the number: it also clears the left-match flag that was
    // installed as true, and it saves the user.
    own.PlayerElo = 900;
    EXPECT_EQ(DataStore::DataUser->HonorPoints, 900);
    EXPECT_FALSE(DataStore::DataUser->LeaveOnlineMatch);
    EXPECT_EQ(connecttest::Device::SavedUser()->HonorPoints, 900);
}

TEST_F(OneClient, AClientsOwnSetterRunsNoHookAndAnEqualValueArrivingRunsNone) {
    PlayerController& local = s.Local(a);
    auto& card = CardOf(local);
    // A write on a client changes just its own copy, without a hook. When the server later sends
    // 5, the copy already holds 5, so that arrival is no change either.
    local.PlayerIndex = 5;
    s.Pump(4);
    EXPECT_EQ(local.PlayerIndex.Get(), 5);
    EXPECT_EQ(s.OnServer(a).PlayerIndex.Get(), 0);  // nothing goes up
    s.OnServer(a).PlayerIndex = 5;
    s.Pump(4);
    EXPECT_EQ(card.refreshed, 0);
    // A differing value follows to prove that the card is wired up and the zero above was not an
    // accident.
    s.OnServer(a).PlayerIndex = 6;
    ASSERT_TRUE(s.PumpUntil([&] { return local.PlayerIndex.Get() == 6; }));
    EXPECT_EQ(card.refreshed, 1);
}

TEST_F(OneClient, AWriteWithoutSyncMarksNothingAndArrivesWithTheNextFullState) {
    PlayerController& ann = s.OnServer(a);
    // The value is stored without its dirty bit, so clients already connected keep 0 until
    // something else sends the field. A newcomer gets 7, because a full state reads the values and
    // not the bits.
    ann.PlayerIndex.SetWithoutSync(7);
    ann.matchID.SetWithoutSync(engine::String("AB12Z"));
    EXPECT_EQ(ann.SyncVarDirtyBits(), 0u);
    s.Pump(4);
    EXPECT_EQ(s.Local(a).PlayerIndex.Get(), 0);

    auto& b = s.AddClient();
    ASSERT_TRUE(s.AllReady());
    ASSERT_TRUE(s.PumpUntil([&] { return s.Copy(b, ann) != nullptr; }));
    EXPECT_EQ(s.Copy(b, ann)->PlayerIndex.Get(), 7);
    EXPECT_EQ(s.Copy(b, ann)->matchID.Get(), "AB12Z");
}

class PlayerSession : public ::testing::Test {
protected:
    // The server is started before either client is added, which is why the clients are pointers
    // filled in here and not references.
    PlayerSession() {
        s.StartServer();
        a = &s.AddClient();
        b = &s.AddClient();
    }
    void SetUp() override { ASSERT_TRUE(s.AllReady()); }
    // Waits until both players' dirty bits are sent, then pumps twice more so that the messages
    // can arrive. The result of the wait is ignored, so a timeout shows up only in the checks that
    // follow.
    void Settle() {
        s.PumpUntil([&] { return s.OnServer(*a).SyncVarDirtyBits() == 0 && s.OnServer(*b).SyncVarDirtyBits() == 0; });
        s.Pump(2);
    }

    Session s;
    engine::NetworkManager* a = nullptr;
    engine::NetworkManager* b = nullptr;
};

TEST_F(PlayerSession, AChangedFieldReachesEveryClientThatSeesThePlayer) {
    PlayerController& ann = s.OnServer(*a);
    ann.ReadyToStar = true;
    ann.PlayerSlot = 2;
    Settle();
    for (auto* side : {a, b}) {
        PlayerController* copy = s.Copy(*side, ann);
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->ReadyToStar.Get());
        EXPECT_EQ(copy->PlayerSlot.Get(), 2);
    }
}

TEST_F(PlayerSession, TheMatchRecordArrivesAsARecordOfItsOwnWithoutMembersAndIsSentOnlyWhenReplaced) {
    PlayerController& ann = s.OnServer(*a);
    auto match = NewMatch("AB12Z");
    // Members, used slots and the creation time are filled in on the server just to show that they
    // do not travel.
    match->players.Add(&ann.gameObject());
    match->SlotInUseIndex.Add(0);
    match->CreatedTime = engine::DateTime(2024, 7, 3);
    ann.currentMatch = match;
    Settle();
    std::shared_ptr<Match> seen = s.Local(*a).currentMatch.Get();
    ASSERT_NE(seen, nullptr);
    // Both sides live in one process, so a shared pointer would be possible; the client must hold
    // an object of its own.
    EXPECT_NE(seen, match);
    EXPECT_EQ(seen->matchID, "AB12Z");
    EXPECT_TRUE(seen->players.Empty());
    EXPECT_TRUE(seen->SlotInUseIndex.Empty());
    EXPECT_EQ(seen->CreatedTime, engine::DateTime());

    // The flag is changed in place and the same pointer assigned again, which marks nothing. The
    // client keeps the very object it had, with the flag still false.
    match->inMatch = true;
    ann.currentMatch = match;
    Settle();
    EXPECT_EQ(s.Local(*a).currentMatch.Get(), seen);
    EXPECT_FALSE(seen->inMatch);

    auto next = NewMatch("QQQQQ");
    ann.currentMatch = next;
    Settle();
    EXPECT_EQ(s.Local(*a).currentMatch->matchID, "QQQQQ");
}

TEST_F(PlayerSession, AnAccountIdReachesOnlyItsOwnerOtherClientsGetItBlank) {
    PlayerController& ann = s.OnServer(*a);
    PlayerController& bob = s.OnServer(*b);
    ann.PlayerOnServerIndex = engine::String("acc-ann");
    bob.PlayerOnServerIndex = engine::String("acc-bob");
    // Both players hold one record whose creator is ann. The creator's id must reach her client
    // alone, even though bob's object carries the same record.
    ann.currentMatch = NewMatch("AB12Z", "acc-ann");
    bob.currentMatch = ann.currentMatch.Get();
    Settle();
    EXPECT_EQ(s.Local(*a).PlayerOnServerIndex.Get(), "acc-ann");
    EXPECT_EQ(s.Local(*a).currentMatch->CreatePlayerId, "acc-ann");
    EXPECT_EQ(s.Copy(*b, ann)->PlayerOnServerIndex.Get(), "");
    EXPECT_EQ(s.Copy(*b, ann)->currentMatch->CreatePlayerId, "");
    EXPECT_EQ(s.Local(*b).PlayerOnServerIndex.Get(), "acc-bob");
    // Owning the player object is not enough: the record sits on bob's own player, but the id in
    // it belongs to ann, so it arrives blank.
    EXPECT_EQ(s.Local(*b).currentMatch->CreatePlayerId, "");
    EXPECT_EQ(s.Copy(*a, bob)->PlayerOnServerIndex.Get(), "");

    // A client that first sees them gets the full state blanked the same way.
    auto& c = s.AddClient();
    ASSERT_TRUE(s.AllReady());
    // The wait includes the record as well as the copy, since the checks below dereference it.
    ASSERT_TRUE(s.PumpUntil([&] { return s.Copy(c, ann) != nullptr && s.Copy(c, ann)->currentMatch.Get(); }));
    EXPECT_EQ(s.Copy(c, ann)->PlayerOnServerIndex.Get(), "");
    EXPECT_EQ(s.Copy(c, ann)->currentMatch->CreatePlayerId, "");
    EXPECT_EQ(s.Copy(c, ann)->currentMatch->matchID, "AB12Z");
}

TEST_F(PlayerSession, TargetCallsReachTheOwnerClientCallsEveryClientOfTheMatchOnly) {
    PlayerController& ann = s.OnServer(*a);
    PlayerController& bob = s.OnServer(*b);
    // Both players must be in one group before the calls, because a client call goes only to
    // clients that see the player.
    ann.networkMatchChecker->SetMatchId(MatchExtensions::ToGuid("AB12Z"));
    bob.networkMatchChecker->SetMatchId(MatchExtensions::ToGuid("AB12Z"));
    ASSERT_TRUE(s.PumpUntil([&] { return s.Copy(*b, ann) && s.Copy(*a, bob); }));
    s.Pump(6);  // the copies made while the groups changed have been replaced
    // The cards are attached only now; a card hung on a copy that was later replaced would count
    // nothing.
    auto& onA = CardOf(s.Local(*a));
    auto& onB = CardOf(*s.Copy(*b, ann));
    ann.RpcReadyToPlay();
    ann.TargetHostGame(true, engine::String("AB12Z"), 1);
    s.Pump(3);
    EXPECT_EQ(onA.readyStates, std::vector<bool>{true});
    EXPECT_EQ(onB.readyStates, std::vector<bool>{true});
    // The server's matchID was not written in this test, so the code on the owner's side can only
    // come from the target call. The other client's copy stays without one.
    EXPECT_EQ(s.Local(*a).matchID.Get(), "AB12Z");
    EXPECT_TRUE(s.Copy(*b, ann)->matchID.Get().empty());

    // Moving bob to another group takes ann's object away from his client, so the next call and
    // the nickname reach her client alone.
    bob.networkMatchChecker->SetMatchId(MatchExtensions::ToGuid("ZZZZZ"));
    ASSERT_TRUE(s.PumpUntil([&] { return s.Copy(*b, ann) == nullptr; }));
    ann.RpcNotReadyToPlay();
    ann.PlayerNickName = engine::String("Ann");
    Settle();
    EXPECT_EQ(onA.readyStates, (std::vector<bool>{true, false}));
    EXPECT_EQ(s.Copy(*b, ann), nullptr);
    EXPECT_EQ(s.Local(*a).PlayerNickName.Get(), "Ann");
}

// The empty code has a group like any other: players without a match see each other there, while
// those in a match neither see them nor are seen by them.
TEST_F(PlayerSession, APlayerOfNoMatchIsSeenOnlyByThePlayersOfNoMatch) {
    PlayerController& ann = s.OnServer(*a);
    PlayerController& bob = s.OnServer(*b);
    EXPECT_EQ(ann.networkMatchChecker->MatchId(), MatchExtensions::ToGuid(""));
    ann.networkMatchChecker->SetMatchId(MatchExtensions::ToGuid("AB12Z"));
    bob.networkMatchChecker->SetMatchId(MatchExtensions::ToGuid("AB12Z"));
    auto& c = s.AddClient();
    auto& d = s.AddClient();
    ASSERT_TRUE(s.AllReady());
    PlayerController& cid = s.OnServer(c);
    PlayerController& dan = s.OnServer(d);
    ASSERT_TRUE(s.PumpUntil([&] { return s.Copy(d, cid) && s.Copy(c, dan); }));
    Settle();
    EXPECT_EQ(cid.networkMatchChecker->MatchId(), MatchExtensions::ToGuid(""));
    for (auto* inMatch : {a, b}) {
        EXPECT_EQ(s.Copy(*inMatch, cid), nullptr);
        EXPECT_EQ(s.Copy(*inMatch, dan), nullptr);
    }
    EXPECT_EQ(s.Copy(c, ann), nullptr);
    EXPECT_EQ(s.Copy(d, bob), nullptr);
    // The two in the match still see each other, so the nulls above come from the grouping and not
    // from a lost connection.
    EXPECT_NE(s.Copy(*a, bob), nullptr);
}

TEST_F(PlayerSession, OnlyTheOwnersCommandsRunOnTheServer) {
    PlayerController& ann = s.OnServer(*a);
    s.Local(*a).CmdReadyToPlay();
    // The second client calls the command on a player object it does not own.
    s.Copy(*b, ann)->CmdReadyToPlay();
    s.Pump(3);
    // The handler's own message serves as proof that it ran. One line for two calls means that
    // just the owner's call got through.
    EXPECT_EQ(s.world.Log().Count("PlayerController.CmdReadyToPlay: the player is in no match"), 1);
    EXPECT_TRUE(s.world.Logged("Command CmdReadyToPlay refused"));
}

// Each case puts a call of one kind into a message of the wrong direction. Such a message must be
// logged as an error, must not reach the handler and must not cost the client its connection.
TEST_F(PlayerSession, ACallArrivingOnTheWrongSideIsRefusedWithItsLogLine) {
    struct Case {
        engine::net::Msg kind;
        const char* call;
        bool toServer;
        const char* line;
    };
    const Case cases[] = {
        {engine::net::Msg::Call, "CmdSearchGame", false, "Command CmdSearchGame called on client."},
        {engine::net::Msg::Command, "RpcReadyToPlay", true, "RPC RpcReadyToPlay called on server."},
        {engine::net::Msg::Command, "TargetSearchGame", true, "TargetRPC TargetSearchGame called on server."},
    };
    PlayerController& ann = s.OnServer(*a);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        // The message is laid out by hand so that message kind and call can disagree. The call id
        // comes last and no arguments follow it.
        engine::Writer m;
        m.WriteByte(static_cast<std::uint8_t>(c.kind));
        m.WriteUInt32(ann.NetId());
        m.WriteByte(0);
        m.WriteUInt32(engine::CallRegistry::IdOf("PlayerController", c.call));
        engine::net::Batch batch;
        batch.Append(m);
        const auto& packet = batch.Data().Data();
        s.world.Log().Clear();
        if (c.toServer) a->Client()->Transport()->Send(engine::Channel::Reliable, packet.data(), packet.size());
        else
            s.server->Server()->Transport().Send(ann.ConnectionToClient()->ConnectionId(), engine::Channel::Reliable,
                                                 packet.data(), packet.size());
        s.Pump(3);
        EXPECT_TRUE(s.world.Log().Has(engine::LogLevel::Error, c.line));
        EXPECT_FALSE(s.world.Logged("is not handled yet"));
        EXPECT_TRUE(a->IsClientConnected());
    }
}

TEST_F(PlayerSession, EachClientKnowsItsOwnPlayerObject) {
    PlayerController* local = PlayerController::localPlayerController.get();
    ASSERT_NE(local, nullptr);
    EXPECT_TRUE(local->IsLocalPlayer());
    // The static pointer is shared by both clients in this process, so either one's own player may
    // be in it; a test cannot count on a particular one.
    EXPECT_TRUE(local == &s.Local(*a) || local == &s.Local(*b));
    PlayerController* other = PlayerController::ClientPlayerController.get();
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->IsLocalPlayer());
    EXPECT_FALSE(other->IsServer());
}

// --- conventions shared by the handlers ---

struct Handlers : PlayerController {
    using PlayerController::NoServer;
    using PlayerController::SetMatchGroup;
};

// The result is true when no server runs, so an operation can test it first and return early; the
// warning carries the name passed in. With a server started, the same call gives false.
TEST(PlayerConventions, AServerOperationWithoutAServerWarnsNamingIt) {
    engine::test::World world;
    EXPECT_TRUE(Handlers::NoServer("JoinGameLikeIaPlayerController"));
    EXPECT_TRUE(world.Log().Has(engine::LogLevel::Warning,
                                "PlayerController.JoinGameLikeIaPlayerController called where no server runs."));
    Session s;
    s.StartServer();
    EXPECT_FALSE(Handlers::NoServer("JoinGameLikeIaPlayerController"));
}

TEST(PlayerConventions, APlayerObjectJoinsTheInterestGroupOfItsMatchCode) {
    engine::test::World world;
    engine::GameObject& g = world.Create("Player");
    g.AddComponent<engine::NetworkIdentity>();
    g.AddComponent<engine::NetworkMatch>();
    auto& p = g.AddComponent<Handlers>();
    p.SetMatchGroup("AB12Z");
    EXPECT_EQ(g.GetComponent<engine::NetworkIdentity>()->Group(), MatchExtensions::ToGuid("AB12Z"));
    // Clearing the code puts the object in the group of the empty code, which is an id in its own
    // right, and does not leave it without a group.
    p.SetMatchGroup("");
    EXPECT_EQ(g.GetComponent<engine::NetworkIdentity>()->Group(), MatchExtensions::ToGuid(""));
    EXPECT_EQ(PlayerController::FailedPlayerIndex, 1000);
}

}  // namespace
