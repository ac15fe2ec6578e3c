/*
 * Tests how synchronised fields and lists travel from a server object to its copies on clients. A
 * typical test spawns a template on the server, changes its fields or lists, steps frames so that
 * the changes are sent and read, then compares the client's copy found by the same net id. Nothing
 * reaches a client between two frames, so changes made without a pump between them are still
 * pending together, and several tests rely on that.
 */
#include <gtest/gtest.h>

#include "tests/engine/net/Fixtures.h"

namespace {

class SyncLists : public nettest::ServerAndTwoClients {};

using nettest::Probe;
using nettest::Session;
using nettest::Wide;
using engine::Writer;

// Reads the mask from the front of a serialised change block; the writer itself is left as it was.
std::uint64_t MaskOf(const engine::Writer& w) {
    engine::Reader r(w.Data());
    return r.ReadVarUInt();
}

TEST(SyncFields, TheMaskHasBitKForTheKthChangedFieldAndTheChangesFollowInOrder) {
    struct Case {
        std::vector<int> fields;  // fields given a new value
        std::vector<int> same;    // fields set to the value they hold
        // Sum of 1 << k over the changed fields: fields 6 and 8 give 64 + 256 = 320, and fields 1,
        // 2 and 3 give 2 + 4 + 8 = 14. Fields in the second list add nothing, so {7} with {0}
        // stays at 128.
        std::uint64_t mask;
    };
    const Case cases[] = {
        {{6, 8}, {}, 320},
        {{0}, {}, 1},
        {{9}, {}, 512},
        {{1, 2, 3}, {}, 14},
        {{}, {4, 5}, 0},
        {{7}, {0}, 128},
    };
    for (const auto& c : cases) {
        Session s;
        s.StartServer();
        auto& client = s.AddClient();
        ASSERT_TRUE(s.AllReady());
        auto& g = s.SpawnOnServer("NetWide");
        const std::uint32_t id = g.GetComponent<engine::NetworkIdentity>()->NetId();
        ASSERT_TRUE(s.PumpUntil([&] { return s.On<Wide>(client, id) != nullptr; }));
        Wide& w = *g.GetComponent<Wide>();
        // The fields start at 0, so 100 + k is a real change for each k.
        for (int k : c.fields) *w.Field(k) = 100 + k;
        for (int k : c.same) *w.Field(k) = w.Field(k)->Get();
        // Has to be read before the next frame, since sending clears the bits.
        EXPECT_EQ(w.SyncVarDirtyBits(), c.mask);

        if (c.mask) {
            engine::Writer changes;
            w.SerializeChanges(changes);
            EXPECT_EQ(MaskOf(changes), c.mask);
            // The mask takes a variable number of bytes and each int four, so three changed fields
            // need the mask's size plus 12. Unchanged fields take no space.
            EXPECT_EQ(changes.Size(), Writer::VarUIntSize(c.mask) + 4 * c.fields.size());
            engine::Reader r(changes.Data());
            r.ReadVarUInt();
            // The values carry no field numbers. A reader matches them to the mask's set bits from
            // the lowest up, which is why each case lists its fields in ascending order.
            for (int k : c.fields) EXPECT_EQ(r.ReadInt32(), 100 + k);
        }
        ASSERT_TRUE(s.PumpUntil([&] { return w.SyncVarDirtyBits() == 0; }));
        // Cleared bits show that the server has taken the changes, not that the client has read
        // them, so a few more frames are stepped.
        s.Pump(2);
        Wide& copy = *s.On<Wide>(client, id);
        for (int k = 0; k < 10; ++k) EXPECT_EQ(copy.Field(k)->Get(), w.Field(k)->Get()) << "field " << k;
    }
}

TEST(SyncFields, TextsCompareByContentAndRecordsByIdentity) {
    Session s;
    s.StartServer();
    auto& client = s.AddClient();
    ASSERT_TRUE(s.AllReady());
    auto& g = s.SpawnOnServer("NetCube");
    Probe& p = *g.GetComponent<Probe>();
    const std::uint32_t id = p.NetId();
    auto rec = std::make_shared<nettest::Rec>(nettest::Rec{1, "first"});
    p.Text = engine::String("abc");
    p.Record = rec;
    // Sends the starting values, so that a dirty bit seen in a case below can only come from that
    // case's own change.
    s.Pump(4);
    ASSERT_EQ(p.SyncVarDirtyBits(), 0u);

    struct Case {
        const char* what;
        std::function<void()> change;
        bool dirty;
    };
    // The cases run in order on one object and build on each other: the record's level set to 99
    // marks nothing by itself, and travels when the equal copy is assigned in the next case.
    const Case cases[] = {
        {"the same text again", [&] { p.Text = engine::String(std::string("ab") + "c"); }, false},
        {"another text", [&] { p.Text = engine::String("abd"); }, true},
        {"the same record again", [&] { p.Record = rec; }, false},
        {"a change inside the record", [&] { rec->Level = 99; }, false},
        {"another record with equal fields", [&] { p.Record = std::make_shared<nettest::Rec>(*rec); }, true},
        {"no text after an empty one", [&] {
             // The empty text is sent within the step, so the bit tested afterwards comes from the
             // null text alone. This keeps null and empty distinct values.
             p.Text = engine::String("");
             s.Pump(4);
             p.Text = engine::String();
         }, true},
    };
    for (const auto& c : cases) {
        c.change();
        EXPECT_EQ(p.SyncVarDirtyBits() != 0, c.dirty) << c.what;
        s.Pump(4);
    }
    Probe& copy = *s.On(client, id);
    EXPECT_TRUE(copy.Text.Get().IsNull());
    EXPECT_EQ(copy.Record->Level, 99);  // sent with the last new record
}

// Who runs a change hook: never a dedicated server; a host at once from its setter; a client
// when a received value differs from its copy, the first full state included.
TEST(SyncFields, ChangeHooksRunByTheRule) {
    enum Start { AtZero, AtSeven };
    struct Case {
        const char* what;
        Start start;
        std::function<void(Probe& server, Probe& client)> act;
        // Expected number of hook runs: on the server's object without and with a host, and on the
        // remote client's copy in both modes.
        int dedicatedServer, host, client;
    };
    // The client counts include the first state. In the fourth case the single run comes from 0
    // becoming 7 at spawn, and setting 7 again adds none.
    const Case cases[] = {
        {"first full state with a value", AtSeven, [](Probe&, Probe&) {}, 0, 0, 1},
        {"first full state at the zero value", AtZero, [](Probe&, Probe&) {}, 0, 0, 0},
        {"the server changes the value", AtZero, [](Probe& sv, Probe&) { sv.Index = 5; }, 0, 1, 1},
        {"the server sets the value it holds", AtSeven, [](Probe& sv, Probe&) { sv.Index = 7; }, 0, 0, 1},
        {"a received value equal to the client's copy", AtZero,
         [](Probe& sv, Probe& cl) {
             cl.Index = 9;  // a client's setter changes only its copy, without a hook
             sv.Index = 9;
         },
         0, 1, 0},
    };
    for (const auto& c : cases) {
        for (bool hostMode : {false, true}) {
            Session s;
            hostMode ? s.StartHost() : s.StartServer();
            auto& remote = s.AddClient();
            ASSERT_TRUE(s.AllReady());
            engine::GameObject* g = engine::Templates::Instantiate("NetCube");
            Probe& sv = *g->GetComponent<Probe>();
            // Set before Spawn, so the value is part of the first full state. The host counts of 0
            // show that its setter runs no hook at this point.
            if (c.start == AtSeven) sv.Index = 7;
            s.server->Server()->Spawn(*g);
            const std::uint32_t id = sv.NetId();
            ASSERT_TRUE(s.PumpUntil([&] { return s.On(remote, id) != nullptr; }));
            // By now the copy has its first state, and any hook run for it is already recorded
            // before the case acts.
            Probe& cl = *s.On(remote, id);
            c.act(sv, cl);
            s.Pump(6);
            EXPECT_EQ(static_cast<int>(sv.indexHooks.size()), hostMode ? c.host : c.dedicatedServer)
                << c.what << (hostMode ? " (host)" : " (dedicated server)");
            EXPECT_EQ(static_cast<int>(cl.indexHooks.size()), c.client) << c.what;
            EXPECT_EQ(cl.Index.Get(), sv.Index.Get()) << c.what;
        }
    }
}

TEST(SyncFields, HookArgumentsAreTheOldAndTheNewValue) {
    Session s;
    s.StartHost();
    auto& remote = s.AddClient();
    ASSERT_TRUE(s.AllReady());
    Probe& sv = *s.ServerPlayerOf(remote);
    // No frame passes between the two sets. The host's setter runs the hook for each, 0 to 3 and 3
    // to 8, while the remote copy goes straight from 0 to 8.
    sv.Index = 3;
    sv.Index = 8;
    s.Pump(6);
    using Hooks = std::vector<std::pair<std::uint16_t, std::uint16_t>>;
    EXPECT_EQ(sv.indexHooks, (Hooks{{0, 3}, {3, 8}}));
    EXPECT_EQ(s.LocalPlayer(remote)->indexHooks, (Hooks{{0, 8}}));  // one state per interval
}

// The hooks of a base class and of the class built on it each get their own field's values; a
// hook that sets its own field is not run again by that; a failing hook is logged, the value
// stays, and the hook runs again at the next change.
TEST(SyncFields, HooksOfEveryLevelOfAComponentRunWithTheirOwnValues) {
    using nettest::Hooked;
    // Collects the log, where the exception thrown by a hook further down is expected to appear as
    // an error.
    engine::LogCapture log;
    Session s;
    s.StartHost();
    auto& remote = s.AddClient();
    ASSERT_TRUE(s.AllReady());
    Hooked& sv = *s.SpawnOnServer("NetHooked").GetComponent<Hooked>();
    const std::uint32_t id = sv.NetId();
    ASSERT_TRUE(s.PumpUntil([&] { return s.On<Hooked>(remote, id) != nullptr; }));
    sv.A = 1;
    sv.B = 2.5f;
    // The hook records (0, 3) and then sets the field to 4, which adds no second record. The
    // remote copy receives just 4, and as that is even its own hook leaves the field alone.
    sv.C = 3;
    sv.Plain = 9;
    s.Pump(6);
    Hooked& cl = *s.On<Hooked>(remote, id);
    using Ints = std::vector<std::pair<int, int>>;
    using Floats = std::vector<std::pair<float, float>>;
    EXPECT_EQ(sv.a, (Ints{{0, 1}}));
    EXPECT_EQ(sv.b, (Floats{{0.f, 2.5f}}));
    EXPECT_EQ(sv.c, (Ints{{0, 3}}));
    EXPECT_EQ(sv.C.Get(), 4);
    EXPECT_EQ(cl.a, (Ints{{0, 1}}));
    EXPECT_EQ(cl.b, (Floats{{0.f, 2.5f}}));
    EXPECT_EQ(cl.c, (Ints{{0, 4}}));
    EXPECT_EQ(cl.Plain.Get(), 9);

    // OnB records its arguments before it throws, so the failed run still shows in both lists
    // below.
    sv.B = -1.f;
    s.Pump(6);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Change hook failed: below zero"));
    EXPECT_EQ(cl.B.Get(), -1.f);
    sv.B = 7.f;
    s.Pump(6);
    // The last pair starts at -1, which shows that the value was kept although its hook failed.
    EXPECT_EQ(sv.b, (Floats{{0.f, 2.5f}, {2.5f, -1.f}, {-1.f, 7.f}}));
    EXPECT_EQ(cl.b, (Floats{{0.f, 2.5f}, {2.5f, -1.f}, {-1.f, 7.f}}));
}

TEST_F(SyncLists, OperationsReachClientsInOrderAndLateObserversGetTheWholeList) {
    auto& g = s.SpawnOnServer("NetCube");
    Probe& p = *g.GetComponent<Probe>();
    const std::uint32_t id = p.NetId();
    // Waits for the copy to exist first, so that what follows reaches this client as single
    // operations and not inside the first full list.
    ASSERT_TRUE(s.PumpUntil([&] { return s.On(a, id) != nullptr; }));

    p.Numbers.Add(1);
    p.Numbers.Add(2);
    p.Numbers.Insert(0, 5);
    // Order matters: 1, 2 becomes 5, 1, 2 after the insert, and index 1 then holds the 1 that
    // turns into 9. Applied before the insert, the same call would have replaced the 2.
    p.Numbers.Set(1, 9);
    s.Pump(4);
    EXPECT_EQ(s.On(a, id)->Numbers.Items(), (std::vector<int>{5, 9, 2}));
    p.Numbers.RemoveAt(2);
    EXPECT_TRUE(p.Numbers.Remove(5));
    EXPECT_FALSE(p.Numbers.Remove(42));
    p.Numbers.Add(4);
    s.Pump(4);
    EXPECT_EQ(s.On(a, id)->Numbers.Items(), (std::vector<int>{9, 4}));
    // Left pending while another client joins: the one already watching gets the operations, the
    // new one the whole list, and both must end with a single 6.
    p.Numbers.Clear();
    p.Numbers.Add(6);

    auto& late = s.AddClient();
    ASSERT_TRUE(s.PumpUntil([&] { return s.On(late, id) != nullptr; }));
    s.Pump(4);
    EXPECT_EQ(s.On(late, id)->Numbers.Items(), (std::vector<int>{6}));
    EXPECT_EQ(s.On(a, id)->Numbers.Items(), (std::vector<int>{6}));
}

TEST_F(SyncLists, RecordsArriveAsCopiesAndAreRemovedByIdentity) {
    auto& g = s.SpawnOnServer("NetCube");
    Probe& p = *g.GetComponent<Probe>();
    auto first = std::make_shared<nettest::Rec>(nettest::Rec{1, "one"});
    // Equal to the first record in its fields but a separate object, so removal by content and by
    // identity give different results.
    auto twin = std::make_shared<nettest::Rec>(*first);
    p.Records.Add(first);
    p.Records.Add(nullptr);
    p.Records.Add(twin);
    s.Pump(4);
    // A reference to the client's live list, so the checks after the removal see its new state
    // without another lookup.
    const auto& copy = s.On(a, p.NetId())->Records;
    ASSERT_EQ(copy.Count(), 3);
    EXPECT_NE(copy[0], first);
    EXPECT_EQ(copy[0]->Name, "one");
    EXPECT_EQ(copy[1], nullptr);
    EXPECT_TRUE(p.Records.Remove(twin));
    s.Pump(4);
    ASSERT_EQ(copy.Count(), 2);
    // Removal by content would have taken index 0 and left null in front, both here and on the
    // client. By identity the last entry goes and the first stays.
    EXPECT_EQ(p.Records[0], first);
    EXPECT_NE(copy[0], nullptr);
}

TEST_F(SyncLists, ANewObserverDoesNotGetPendingOperationsTwice) {
    const engine::Guid group = nettest::GroupOf(1);
    s.ServerPlayerOf(a)->Identity()->SetGroup(group);
    auto& g = s.SpawnOnServer("NetCube", group);
    Probe& p = *g.GetComponent<Probe>();
    const std::uint32_t id = p.NetId();
    ASSERT_TRUE(s.PumpUntil([&] { return s.On(a, id) != nullptr; }));
    // The object shares a group with the first client's player only, so the second client has no
    // copy yet.
    EXPECT_EQ(s.On(b, id), nullptr);

    p.Numbers.Add(1);                                 // pending for a
    s.ServerPlayerOf(b)->Identity()->SetGroup(group);  // b sees the object from now on
    // The second client's first state already holds the 1. If the pending Add were sent to it as
    // well, its list would read 1, 1.
    ASSERT_TRUE(s.PumpUntil([&] { return s.On(b, id) != nullptr; }));
    s.Pump(4);
    EXPECT_EQ(s.On(a, id)->Numbers.Items(), (std::vector<int>{1}));
    EXPECT_EQ(s.On(b, id)->Numbers.Items(), (std::vector<int>{1}));
}

TEST_F(SyncLists, OperationsMadeWhileNobodyObservedAreNotSentAfterTheFullList) {
    const engine::Guid group = nettest::GroupOf(9);
    auto& g = s.SpawnOnServer("NetCube", group);  // in a group no player is in yet
    Probe& p = *g.GetComponent<Probe>();
    const std::uint32_t id = p.NetId();
    // Made while no client sees the object. The operation must not wait for the first observer,
    // who would then get the 1 in the full list and once more as an Add.
    p.Numbers.Add(1);
    s.ServerPlayerOf(a)->Identity()->SetGroup(group);  // a's first view holds the whole list
    ASSERT_TRUE(s.PumpUntil([&] { return s.On(a, id) != nullptr; }));
    s.Pump(4);
    EXPECT_EQ(s.On(a, id)->Numbers.Items(), (std::vector<int>{1}));
}

TEST_F(SyncLists, ObjectReferencesReadAsMissingWhereTheObjectIsAbsent) {
    Probe& playerA = *s.ServerPlayerOf(a);
    Probe& playerB = *s.ServerPlayerOf(b);
    // Different groups hide each player's object from the other client, while both still see the
    // cube that refers to them.
    playerA.Identity()->SetGroup(nettest::GroupOf(1));
    playerB.Identity()->SetGroup(nettest::GroupOf(2));
    auto& g = s.SpawnOnServer("NetCube");  // no group: seen by both
    Probe& p = *g.GetComponent<Probe>();
    p.Objects.Add(&playerA.gameObject());
    p.Objects.Add(&playerB.gameObject());
    p.Objects.Add(nullptr);
    const std::uint32_t id = p.NetId();
    s.Pump(6);

    Probe& onA = *s.On(a, id);
    ASSERT_EQ(onA.Objects.Count(), 3);
    EXPECT_EQ(onA.Objects[0], &s.LocalPlayer(a)->gameObject());
    EXPECT_EQ(onA.Objects[1], nullptr);
    // An absent object reads as null but its net id is kept in the list, which tells it apart from
    // the entry added as null.
    EXPECT_EQ(onA.Objects.NetIdAt(1), playerB.NetId());
    EXPECT_EQ(onA.Objects[2], nullptr);
    EXPECT_EQ(p.Objects[1], &playerB.gameObject());

    playerB.Identity()->SetGroup(nettest::GroupOf(1));  // a sees b's player now
    s.Pump(4);
    // The list itself was not changed. The stored net id finds its object once that object has
    // been spawned on this client, so references are looked up at reading time.
    ASSERT_NE(onA.Objects[1], nullptr);
    EXPECT_EQ(onA.Objects[1]->GetComponent<engine::NetworkIdentity>()->NetId(), playerB.NetId());
    // The server removes by its own object pointer, and the client's list must shrink too,
    // although its matching entry points to a different object.
    EXPECT_TRUE(p.Objects.Remove(&playerA.gameObject()));
    s.Pump(4);
    EXPECT_EQ(onA.Objects.Count(), 2);
}

}  // namespace
