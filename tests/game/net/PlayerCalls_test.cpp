/*
 * Holds the remote calls of PlayerController to a hand-written table of names, kinds and sample
 * payloads. The first test compares the registered calls with the table position by position. The
 * second builds each row's payload, looks the call up by its id and invokes it three times: with
 * the exact bytes, with one byte too many and with one too few. HandledAlready decides whether the
 * exact run should log a "not handled yet" line. A call that is added, moved or given other
 * arguments therefore needs its row, and possibly the counts and the set, changed along with it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "engine/core/TestWorld.h"
#include "game/net/PlayerController.h"
#include "game/net/wire/GameWireTypes.h"

namespace {

using Payload = std::function<void(engine::Writer&)>;

// One row of the protocol table. The payload is a function rather than stored bytes, so it is
// written into a new writer each time the row is used.
struct Call {
    const char* name;
    engine::CallKind kind;
    Payload payload;  // sample arguments in the documented types, in wire order
};

// The sample writers below are the pieces from which payloads are put together. The tests check
// that a reader consumes the bytes exactly, not which values the handler receives.
void Str(engine::Writer& w) { w.WriteString(std::string_view("AB12Z")); }
// The samples -3 and 40000 each lie outside the range of the other 16-bit type, and 70000 lies
// outside both.
void I16(engine::Writer& w) { w.WriteInt16(-3); }
void U16(engine::Writer& w) { w.WriteUInt16(40000); }
void I32(engine::Writer& w) { w.WriteInt32(70000); }
void Flag(engine::Writer& w) { w.WriteBool(true); }
// Two elements make the reader go round its list loop more than once, and default ones cover
// heroes with nothing filled in.
void Heroes(engine::Writer& w) { gamewire::Write(w, engine::List<HeroUnlocked>{HeroUnlocked(), HeroUnlocked()}); }
void U16s(engine::Writer& w) { gamewire::Write(w, engine::List<std::uint16_t>{1, 2, 3}); }
void Rows(engine::Writer& w) { gamewire::Write(w, engine::List<ServerUser>{ServerUser(0, engine::String("A"), 9)}); }
void Matches(engine::Writer& w) {
    // The null entry checks that a list with a missing record can still be written and read back
    // to its exact end.
    gamewire::Write(w, engine::List<std::shared_ptr<Match>>{std::make_shared<Match>(), nullptr});
}
void Guilds(engine::Writer& w) { gamewire::Write(w, engine::List<GuildData>{GuildData()}); }

// Joins writers into one payload that runs them in the order given, so Of({Str, I16}) writes the
// text and then the number. Of({}) gives a payload that writes nothing, for calls without
// arguments.
Payload Of(std::initializer_list<void (*)(engine::Writer&)> parts) {
    // The parts are copied into a vector because the array behind an initializer_list ends with
    // the calling expression; a lambda that captured the list itself would read dead memory later.
    std::vector<void (*)(engine::Writer&)> list(parts);
    return [list](engine::Writer& w) {
        for (auto part : list) part(w);
    };
}

const engine::CallKind Cmd = engine::CallKind::Command;
const engine::CallKind Rpc = engine::CallKind::ClientRpc;
const engine::CallKind Tgt = engine::CallKind::TargetRpc;

// The expected protocol, built on first use and shared by both tests.
const std::vector<Call>& Protocol() {
    // Row order matters, as row i is compared with the i-th registered call: commands fill rows 0
    // to 28, client calls 29 to 33 and target calls 34 to 60. A new command belongs before the
    // first client call, at the place where it is registered.
    static const std::vector<Call> calls = {
        {"CmdCheckUser", Cmd, Of({Str, I16, Str, Flag, I16})},
        {"CmdSetGuildWarAttempt", Cmd, Of({I16})},
        {"CmdSpawnHero", Cmd, Of({I32, Heroes, U16s})},
        {"CmdSpawnHeroGuildWar", Cmd, Of({I32, Heroes, U16s})},
        {"CmdSpawnPlayerLikeObserver", Cmd, Of({})},
        {"CmdGetServerVersion", Cmd, Of({})},
        {"CmdHostGameSinglePlayer", Cmd, Of({Str, Flag, I16, Str, U16, U16, Str})},
        {"CmdHostGame", Cmd, Of({Str, Flag, I16, Str})},
        {"CmdSetHeroPartyLeader", Cmd, Of({U16, Str, I16, Str})},
        {"CmdJoinGame", Cmd, Of({Str})},
        {"CmdJoinGameLikeObserver", Cmd, Of({Str})},
        {"CmdJoinGamePveOnline", Cmd, Of({Str, U16, Str})},
        {"CmdUpdateRanking", Cmd, Of({Str, U16})},
        {"CmdSavePlayerEloOnServer", Cmd, Of({Str, Str, U16})},
        {"CmdDisconnectGame", Cmd, Of({})},
        {"CmdSearchGame", Cmd, Of({I16, U16, U16, Str})},
        {"CmdSearchGamePve", Cmd, Of({I16, U16, U16, Str})},
        {"CmdGetMatchesByType", Cmd, Of({U16})},
        {"CmdGetPublicPveMatches", Cmd, Of({U16})},
        {"CmdReadyToPlay", Cmd, Of({})},
        {"CmdSetInitialTeam", Cmd, Of({})},
        {"CmdSetObserverOnMatch", Cmd, Of({})},
        {"CmdSelectTeam", Cmd, Of({U16})},
        {"CmdBeginGame", Cmd, Of({})},
        {"CmdBeginGameGuildWar", Cmd, Of({})},
        {"CmdGetCurrentGuild", Cmd, Of({I16})},
        {"CmdSetCurrentGuild", Cmd, Of({I16})},
        {"CmdSetClaimThisGuild", Cmd, Of({I16, Str, Str, Heroes})},
        {"CmdLeaveMatch", Cmd, Of({})},

        {"RpcDisconnectGame", Rpc, Of({})},
        {"RpcReadyToPlay", Rpc, Of({})},
        {"RpcNotReadyToPlay", Rpc, Of({})},
        {"RpcSelectTeamSlot", Rpc, Of({U16})},
        {"RpcSelectTeamSlotObserver", Rpc, Of({U16})},

        {"TargetConfirmGuildWarStartOrder", Tgt, Of({})},
        {"TargetReturnServerVersion", Tgt, Of({Str})},
        {"TargetAccountBaned", Tgt, Of({})},
        {"TargetHostGame", Tgt, Of({Flag, Str, U16})},
        {"TargetSetUserDbId", Tgt, Of({Str})},
        {"TargetJoinGame", Tgt, Of({Flag, Str, U16})},
        {"TargetJoinGameLikeObserver", Tgt, Of({Flag, Str, U16})},
        {"TargetUpdateRanking", Tgt, Of({Rows, U16})},
        {"TargetUpdateRank", Tgt, Of({Rows, U16})},
        {"TargetSetNewServerId", Tgt, Of({I16})},
        {"TargetSearchGame", Tgt, Of({Flag, Str, U16})},
        {"TargetUpdateCurrentMatchToWatch", Tgt, Of({Matches})},
        {"TargetUpdateCurrentPveMatchesList", Tgt, Of({Matches})},
        {"TargetStartGameGuildWarPlayer", Tgt, Of({U16})},
        {"TargetBeginGame", Tgt, Of({})},
        {"TargetStartGuildWarGame", Tgt, Of({})},
        {"TargetBeginGameLikeObserver", Tgt, Of({})},
        {"TargetSetCurrentGuild", Tgt, Of({Guilds})},
        {"TargetGuildSetupComplete", Tgt, Of({Flag})},
        {"TargetFinishGame", Tgt, Of({U16, U16, U16})},
        {"TargetFinishPveGame", Tgt, Of({Flag})},
        {"TargetFinishPveEndlessGame", Tgt, Of({U16})},
        {"TargetFinishPveRushGame", Tgt, Of({U16, Flag})},
        {"TargetFinishGuildWar", Tgt, Of({I16, I16, I16, I16, Flag})},
        {"TargetDrawGame", Tgt, Of({})},
        {"TargetUpdateEnemiesCount", Tgt, Of({U16, U16})},
        {"TargetUpdateWaveCount", Tgt, Of({U16})},
    };
    return calls;
}

// The calls of the connect-time opening and of leaving, handled already.
const std::set<std::string>& HandledAlready() {
    // The set names all 61 calls of the table, so the payload test expects no "not handled yet"
    // line from any of them. Taking a name out makes that test demand exactly one such line for
    // the call.
    static const std::set<std::string> calls = {"CmdCheckUser",      "CmdGetServerVersion",       "CmdSetHeroPartyLeader",
                                                "RpcDisconnectGame", "TargetReturnServerVersion", "TargetAccountBaned",
                                                "TargetSetUserDbId", "CmdHostGameSinglePlayer", "CmdHostGame",
                                                "CmdJoinGame", "CmdJoinGameLikeObserver", "CmdJoinGamePveOnline",
                                                "CmdReadyToPlay", "CmdSetInitialTeam", "CmdSetObserverOnMatch",
                                                "CmdSelectTeam", "RpcReadyToPlay", "RpcNotReadyToPlay",
                                                "RpcSelectTeamSlot", "RpcSelectTeamSlotObserver", "TargetHostGame",
                                                "TargetJoinGame", "TargetJoinGameLikeObserver", "CmdBeginGame",
                                                "CmdBeginGameGuildWar", "CmdDisconnectGame", "CmdLeaveMatch", "CmdSpawnHero",
                                                "CmdSpawnHeroGuildWar", "CmdSpawnPlayerLikeObserver",
                                                "TargetBeginGame", "TargetStartGuildWarGame",
                                                "TargetBeginGameLikeObserver", "TargetStartGameGuildWarPlayer",
                                                "CmdSearchGame", "CmdSearchGamePve", "TargetSearchGame",
                                                "CmdGetMatchesByType", "TargetUpdateCurrentMatchToWatch",
                                                "CmdGetPublicPveMatches", "TargetUpdateCurrentPveMatchesList",
                                                "TargetFinishGame", "TargetDrawGame", "TargetFinishPveGame",
                                                "TargetFinishPveEndlessGame", "TargetFinishPveRushGame",
                                                "TargetFinishGuildWar", "TargetUpdateEnemiesCount",
                                                "TargetUpdateWaveCount", "CmdUpdateRanking", "TargetUpdateRanking",
                                                "CmdSavePlayerEloOnServer", "TargetUpdateRank", "TargetSetNewServerId",
                                                "CmdGetCurrentGuild", "TargetSetCurrentGuild", "CmdSetCurrentGuild",
                                                "CmdSetGuildWarAttempt", "TargetConfirmGuildWarStartOrder",
                                                "CmdSetClaimThisGuild", "TargetGuildSetupComplete"};
    return calls;
}

TEST(PlayerCalls, All61AreRegisteredCommandsFirstThenClientCallsThenTargetCalls) {
    const auto& table = engine::CallTable<PlayerController>::Get();
    EXPECT_EQ(table.ClassName(), "PlayerController");
    const auto& registered = table.Calls();
    // Both sizes are asserted rather than expected, because the loop below indexes the two lists
    // with the same i and would run past the shorter one.
    ASSERT_EQ(registered.size(), 61u);
    ASSERT_EQ(Protocol().size(), 61u);
    int commands = 0, clientCalls = 0, targetCalls = 0;
    for (std::size_t i = 0; i < registered.size(); ++i) {
        EXPECT_EQ(registered[i]->Name, Protocol()[i].name) << "position " << i;
        EXPECT_EQ(registered[i]->Kind, Protocol()[i].kind) << Protocol()[i].name;
        // Each comparison adds 1 or 0, so the three sums count the calls of each kind.
        commands += registered[i]->Kind == Cmd;
        clientCalls += registered[i]->Kind == Rpc;
        targetCalls += registered[i]->Kind == Tgt;
    }
    EXPECT_EQ(commands, 29);
    EXPECT_EQ(clientCalls, 5);
    EXPECT_EQ(targetCalls, 27);
}

// Each call's reader takes exactly its documented payload and reaches its handler.
TEST(PlayerCalls, EachReadsExactlyItsPayloadAndReachesItsHandler) {
    RegisterGameWireTypes();
    engine::test::World world;
    // One player serves all the rows, so state left by one call is still there for the next. No
    // session is started, which means the handlers must also cope with nothing being connected.
    auto& player = world.Spawn<PlayerController>();
    for (const auto& call : Protocol()) {
        SCOPED_TRACE(call.name);
        // The lookup goes through the id made from class and call name, the same id that a message
        // carries on the wire.
        const engine::CallInfo* info = engine::CallRegistry::Find(engine::CallRegistry::IdOf("PlayerController", call.name));
        ASSERT_NE(info, nullptr);
        engine::Writer payload;
        call.payload(payload);

        // Without clearing, lines logged by earlier rows, or by the rejected runs below, would
        // still be there to be counted.
        world.Log().Clear();
        engine::Reader exact(payload.Data());
        EXPECT_NO_THROW(info->Invoke(player, exact));
        int stubbed = 0;
        for (const std::string& line : world.Log().Texts()) {
            const std::string name = std::string("PlayerController.") + call.name;
            // The name must be followed by a space or a bracket. Otherwise a line about
            // CmdHostGameSinglePlayer would also count for CmdHostGame, whose name is its
            // beginning.
            stubbed += line.rfind(name, 0) == 0 && (line[name.size()] == ' ' || line[name.size()] == '(') &&
                       line.ends_with(" is not handled yet.");
        }
        EXPECT_EQ(stubbed, HandledAlready().count(call.name) ? 0 : 1);

        engine::Writer longer = payload;
        // One byte left over must be an error: a sender whose argument list is longer than the
        // reader's is refused instead of having its tail ignored.
        longer.WriteByte(0);
        engine::Reader tooLong(longer.Data());
        EXPECT_THROW(info->Invoke(player, tooLong), engine::WireError);
        // Calls without arguments have no byte to drop, and for them the size less one would wrap
        // round to a huge length.
        if (payload.Size() > 0) {
            engine::Reader tooShort(payload.Bytes(), payload.Size() - 1);
            EXPECT_THROW(info->Invoke(player, tooShort), engine::WireError);
        }
    }
}

}  // namespace
