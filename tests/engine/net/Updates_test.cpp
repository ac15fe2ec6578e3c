/*
 * Checks how network updates are coded, how many bytes they take and what the receiving client
 * ends up with. The first tests drive Writer, Reader and Batch by hand; the TickState ones run a
 * server and clients in one Session. There a tick has a fixed order: SyncNow writes the changes,
 * Flush sends them, and Pump lets the client take them in. Many byte counts are exact, so a change
 * of wire format must be matched in these sums.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/net/Protocol.h"
#include "tests/engine/net/Fixtures.h"

namespace {

using engine::Reader;
using engine::WireError;
using engine::Writer;
using nettest::NetIdOf;
using nettest::Session;

TEST(VariableLengthIntegers, RoundTripAtTheByteBoundaries) {
    struct Case {
        std::uint64_t value;
        std::size_t bytes;
    };
    // A byte carries seven bits of the value, so 127 is the last that fits in one byte and 16383,
    // or 2^14 - 1, the last in two. Nine bytes hold 63 bits, so bit 63 spills into a tenth.
    const Case cases[] = {
        {0, 1}, {127, 1}, {128, 2}, {16383, 2}, {16384, 3}, {0xFFFFFFFFull, 5}, {1ull << 63, 10}, {~0ull, 10},
    };
    for (const auto& c : cases) {
        Writer w;
        w.WriteVarUInt(c.value);
        EXPECT_EQ(w.Size(), c.bytes) << c.value;
        EXPECT_EQ(Writer::VarUIntSize(c.value), c.bytes) << c.value;
        Reader r(w.Data());
        EXPECT_EQ(r.ReadVarUInt(), c.value);
        EXPECT_TRUE(r.AtEnd());
    }
    const std::int64_t signedCases[] = {0, -1, 1, -64, 63, 64, -65, std::numeric_limits<std::int64_t>::min(),
                                        std::numeric_limits<std::int64_t>::max()};
    for (std::int64_t v : signedCases) {
        Writer w;
        w.WriteVarInt(v);
        if (v >= -64 && v <= 63) {
            EXPECT_EQ(w.Size(), 1u) << v;
        }
        Reader r(w.Data());
        EXPECT_EQ(r.ReadVarInt(), v);
    }
}

TEST(VariableLengthIntegers, OnesThatRunPastTheirWidthOrTheMessageAreRefused) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool thirtyTwo;
    };
    // The first case is ten bytes with the top bit set in all of them, so the number still wants
    // an eleventh. Nine bytes hold 63 bits, which leaves the tenth room for one: 0x02 there would
    // be bit 64. In the last case the fifth byte starts at bit 28, so 0x10 sets bit 32 and the
    // value is 2^32.
    const Case cases[] = {
        {"eleven bytes", std::vector<std::uint8_t>(10, 0xFF), false},
        {"a tenth byte above one", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02}, false},
        {"cut off", {0x80, 0x80}, false},
        {"33 bits where 32 are allowed", {0x80, 0x80, 0x80, 0x80, 0x10}, true},
    };
    for (const auto& c : cases) {
        Reader r(c.bytes.data(), c.bytes.size());
        if (c.thirtyTwo) EXPECT_THROW(r.ReadVarUInt32(), WireError) << c.what;
        else EXPECT_THROW(r.ReadVarUInt(), WireError) << c.what;
    }
}

TEST(ObjectIds, EachIsItsDifferenceFromThePreviousEntry) {
    // The list ends with the step from 0xFFFFFFFF to 1, a difference of -4294967294, which does
    // not fit a signed 32-bit number.
    const std::vector<std::uint32_t> ids = {1, 127, 128, 129, 16383, 16384, 16385, 2, 0xFFFFFFFFu, 1};
    Writer w;
    std::uint32_t previous = 0;
    for (std::uint32_t id : ids) engine::net::WriteObjectId(w, id, previous);
    Reader r(w.Data());
    // Neither loop assigns previous itself; the calls carry it from entry to entry. Writer and
    // reader must therefore start from the same value.
    previous = 0;
    for (std::uint32_t id : ids) EXPECT_EQ(engine::net::ReadObjectId(r, previous), id);
    EXPECT_TRUE(r.AtEnd());

    Writer next;
    previous = 16384;
    engine::net::WriteObjectId(next, 16385, previous);
    EXPECT_EQ(next.Size(), 1u) << "neighbours cost one byte wherever they are";

    // Counted from 0 the difference is the id itself. Ids run from 1 to 0xFFFFFFFF, and anything
    // outside must throw, not wrap: cut to 32 bits, -1 would pass as 0xFFFFFFFF.
    for (std::int64_t bad : {std::int64_t{-1}, std::int64_t{0}, std::int64_t{1} << 32,
                             std::numeric_limits<std::int64_t>::min()}) {
        Writer b;
        b.WriteVarInt(bad);
        Reader br(b.Data());
        std::uint32_t from = 0;
        EXPECT_THROW(engine::net::ReadObjectId(br, from), WireError) << bad;
    }
}

// The tick's State message is written in place at the end of a connection's batch and its count
// filled in afterwards: the batch holds the bytes it would hold had the message been appended
// whole, after what was there before it, with a count of one byte or more.
TEST(Batches, AMessageWrittenInPlaceHasTheBytesOfTheSameMessageAppended) {
    // The sizes cross the steps of the count: one byte for 3 and 127, two for 128 and 300, three
    // for 16384.
    for (std::size_t size : {std::size_t{3}, std::size_t{127}, std::size_t{128}, std::size_t{300}, std::size_t{16384}}) {
        Writer message;
        for (std::size_t k = 0; k < size; ++k) message.WriteByte(static_cast<std::uint8_t>(k * 7 + 1));
        Writer before;
        before.WriteByte(20);
        before.WriteUInt32(0xA1B2C3D4u);
        engine::net::Batch appended, inPlace;
        appended.Append(before);
        appended.Append(message);
        inPlace.Append(before);
        // Open gives the position where the message begins, and Close needs it back once the body
        // has been written.
        const std::size_t at = inPlace.Open();
        inPlace.Out().WriteBytes(message.Bytes(), message.Size());
        Writer spare;
        inPlace.Close(at, spare);
        EXPECT_EQ(inPlace.Data().Data(), appended.Data().Data()) << size << " bytes";
    }
}

// A tick's state as one client receives it: the bytes of its next packet.
class TickState : public ::testing::Test {
protected:
    void SetUp() override {
        s.StartServer();
        client = &s.AddClient();
        ASSERT_TRUE(s.AllReady());
    }
    // Returns once the client has its copy, after three more pumps that keep late spawn traffic
    // out of what SyncedBytes counts. ASSERT is not possible here, as it needs a function
    // returning void.
    engine::GameObject& Spawn(const char* name) {
        engine::GameObject& g = s.SpawnOnServer(name);
        const std::uint32_t id = NetIdOf(g);
        EXPECT_TRUE(s.PumpUntil([&] { return client->Client()->Find(id) != nullptr; }));
        s.Pump(3);
        return g;
    }
    // Bytes the client receives from one synchronisation tick.
    std::uint64_t SyncedBytes() {
        auto* t = client->Client()->Transport();
        // The counter is a running total, so the tick's cost is the difference. Without the Flush
        // the state would still wait in the connection's batch.
        const std::uint64_t before = t->BytesReceived();
        s.server->Server()->SyncNow();
        s.server->Server()->Flush();
        s.Pump(1);
        return t->BytesReceived() - before;
    }

    Session s;
    engine::NetworkManager* client = nullptr;
};

TEST_F(TickState, TheMaskIsAsLongAsItsHighestSetBit) {
    struct Case {
        std::vector<int> fields;
        std::size_t maskBytes;
    };
    // The mask has seven bits a byte: bit 8 falls in the second and bit 63 in the tenth, however
    // few are set. With {0, 8} the changes are 2 + 2 * 4 = 10 bytes and the packet is 15.
    const Case cases[] = {{{0}, 1}, {{0, 8}, 2}, {{63}, 10}, {{5, 63}, 10}};
    engine::GameObject& g = Spawn("NetWide64");
    auto& server = *g.GetComponent<nettest::Wide64>();
    auto& copy = *s.On<nettest::Wide64>(*client, NetIdOf(g));
    int value = 0;
    for (const auto& c : cases) {
        for (int k : c.fields) server.Field(k) = ++value;
        // The tick below still has to send these changes, so serialising them by hand must leave
        // them pending.
        Writer changes;
        server.SerializeChanges(changes);
        EXPECT_EQ(changes.Size(), c.maskBytes + 4 * c.fields.size());
        // Kind, id, header and length around the changes, and the packet's message length.
        EXPECT_EQ(SyncedBytes(), 1 + 1 + 1 + 1 + 1 + changes.Size());
        for (int k : c.fields) EXPECT_EQ(copy.Field(k).Get(), server.Field(k).Get()) << "field " << k;
    }
}

TEST_F(TickState, SeveralComponentsOfOneObjectShareOneHeaderAndUnchangedObjectsCostNothing) {
    engine::GameObject& g = Spawn("NetDuo");
    Spawn("NetWide");  // changes nothing
    auto& probe = *g.GetComponent<nettest::Probe>();
    auto& wide = *g.GetComponent<nettest::Wide>();
    probe.Score = 7;
    // Bit 9 lies in the second mask byte. The sum below is 4 + 7 + 7 = 18 bytes.
    wide.F9 = 9;
    // Packet length, kind, id, one header; the probe: length, mask, int, list mask; the wide
    // component: length, a two-byte mask, int.
    EXPECT_EQ(SyncedBytes(), 1 + 1 + 1 + 1 + (1 + 1 + 4 + 1) + (1 + 2 + 4));
    EXPECT_EQ(s.On<nettest::Probe>(*client, NetIdOf(g))->Score.Get(), 7);
    EXPECT_EQ(s.On<nettest::Wide>(*client, NetIdOf(g))->F9.Get(), 9);
    EXPECT_EQ(SyncedBytes(), 0u);
}

// Two ticks before one send are two State messages, each whole: one longer than a one-byte
// count holds, and the next one after it.
TEST_F(TickState, TwoTicksSentTogetherArriveAsTwoWholeStates) {
    std::vector<nettest::Wide*> objects;
    for (int k = 0; k < 16; ++k) objects.push_back(Spawn("NetWide").GetComponent<nettest::Wide>());
    auto* t = client->Client()->Transport();
    const std::uint64_t before = t->BytesReceived();
    for (int tick = 1; tick <= 2; ++tick) {
        for (nettest::Wide* w : objects) w->F9 = tick * 100 + static_cast<int>(w->NetId());
        s.server->Server()->SyncNow();
    }
    s.server->Server()->Flush();
    s.Pump(1);
    // Per object: id, header, length, a two-byte mask, the int; per message a kind byte and a
    // two-byte count.
    EXPECT_EQ(t->BytesReceived() - before, 2u * (2 + 1 + 16 * (1 + 1 + 1 + 2 + 4)));
    for (nettest::Wide* w : objects)
        EXPECT_EQ(s.On<nettest::Wide>(*client, w->NetId())->F9.Get(), 200 + static_cast<int>(w->NetId()));
}

TEST_F(TickState, PositionsTravelOnTheGridOnceTheyMoveAStep) {
    using engine::Quaternion;
    using engine::Vector3;
    const float degree = 3.14159265f / 180.f;
    auto yaw = [&](float degrees) { return glm::angleAxis(degrees * degree, Vector3(0.f, 1.f, 0.f)); };
    struct Case {
        const char* what;
        Vector3 position;
        Quaternion rotation;
        bool sent;
        Vector3 seen;       // the position the client moves toward
        float seenDegrees;  // its heading, when the rotation is a turn
    };
    // The cases run in order, each starting from the pose last sent. Positions land on a grid of
    // 0.01 and headings on steps of 360 / 256 = 1.40625 degrees. Rounding alone does not cause a
    // send: 0.009 is nearest to 0.01 but is held back as less than a step. A heading of -2 degrees
    // is nearest to step -1, which is 358.59375 degrees.
    const Case cases[] = {
        {"less than a step", {0.009f, 0.f, 0.f}, yaw(0.f), false, {0.f, 0.f, 0.f}, 0.f},
        {"a step along x", {0.011f, 0.f, 0.f}, yaw(0.f), true, {0.01f, 0.f, 0.f}, 0.f},
        {"a little under a heading step", {0.011f, 0.f, 0.f}, yaw(1.3f), false, {0.01f, 0.f, 0.f}, 0.f},
        {"a heading step", {0.011f, 0.f, 0.f}, yaw(1.5f), true, {0.01f, 0.f, 0.f}, 1.40625f},
        {"up and back", {0.011f, 2.f, -3.456f}, yaw(1.5f), true, {0.01f, 2.f, -3.46f}, 1.40625f},
        {"half a turn", {0.011f, 2.f, -3.456f}, yaw(180.f), true, {0.01f, 2.f, -3.46f}, 180.f},
        {"across north", {0.011f, 2.f, -3.456f}, yaw(-2.f), true, {0.01f, 2.f, -3.46f}, 360.f - 1.40625f},
    };
    engine::GameObject& g = Spawn("NetCube");
    auto* copy = client->Client()->Find(NetIdOf(g))->gameObject().GetComponent<engine::NetworkTransform>();
    for (const auto& c : cases) {
        g.transform().SetPositionAndRotation(c.position, c.rotation);
        EXPECT_EQ(SyncedBytes() > 0, c.sent) << c.what;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(copy->TargetPosition()[k], c.seen[k], 1e-5f) << c.what << " axis " << k;
        const float expected = c.seenDegrees * degree;
        // A quaternion and its negative are the same rotation, hence the absolute value. One
        // heading step off would lower the product by about 0.000075, more than the tolerance
        // allows.
        EXPECT_NEAR(std::fabs(glm::dot(copy->TargetRotation(), glm::angleAxis(expected, Vector3(0.f, 1.f, 0.f)))), 1.f,
                    1e-5f)
            << c.what;
    }
    // The x and z parts are not zero, so a single heading can't hold this rotation. Four floats
    // alone take 16 bytes, the bound below.
    const Quaternion tilted = glm::normalize(Quaternion(0.9f, 0.3f, 0.1f, 0.2f));
    g.transform().SetPositionAndRotation(Vector3(0.011f, 2.f, -3.456f), tilted);
    EXPECT_GT(SyncedBytes(), 16u) << "a rotation that is not a turn travels whole";
    EXPECT_NEAR(std::fabs(glm::dot(copy->TargetRotation(), tilted)), 1.f, 1e-5f);
    g.transform().SetPositionAndRotation(Vector3(0.011f, 2.f, -3.456f), yaw(90.f));
    EXPECT_GT(SyncedBytes(), 0u) << "back to a turn";
    EXPECT_NEAR(std::fabs(glm::dot(copy->TargetRotation(), yaw(90.f))), 1.f, 1e-5f);
}

TEST_F(TickState, ALateObserverStartsFromTheGridPoseTheOthersHave) {
    engine::GameObject& g = Spawn("NetCube");
    g.transform().SetPosition(engine::Vector3(1.004f, 0.f, 0.f));
    SyncedBytes();
    g.transform().SetPosition(engine::Vector3(1.009f, 0.f, 0.f));  // not a step from 1.00 yet
    // The server's own pose is 1.009 now, while the first client holds 1.00. A change counted from
    // 1.00 would miss 1.5 on the late client had it started from 1.009, and the tolerance below
    // would show it.
    auto& late = s.AddClient();
    ASSERT_TRUE(s.AllReady());
    g.transform().SetPosition(engine::Vector3(1.5f, 0.f, 0.f));
    s.server->Server()->SyncNow();
    s.server->Server()->Flush();
    s.Pump(2);
    for (auto* c : {client, &late}) {
        auto* copy = c->Client()->Find(NetIdOf(g))->gameObject().GetComponent<engine::NetworkTransform>();
        EXPECT_NEAR(copy->TargetPosition().x, 1.5f, 1e-5f);
    }
}

TEST_F(TickState, MovingObjectsKeepTravellingWhenOthersAmongThemAreDestroyed) {
    std::vector<engine::GameObject*> cubes;
    for (int k = 0; k < 4; ++k) cubes.push_back(&Spawn("NetCube"));
    // The first (another takes its place in the walk) and the last (nothing moves).
    for (engine::GameObject* gone : {cubes.front(), cubes.back()}) {
        // The id is read before Destroy, while the object still exists. The vector keeps the stale
        // pointers, so the loops below use entries 1 and 2 alone.
        const std::uint32_t id = NetIdOf(*gone);
        s.server->Server()->Destroy(*gone);
        ASSERT_TRUE(s.PumpUntil([&] { return client->Client()->Find(id) == nullptr; }));
    }
    for (int round = 1; round <= 2; ++round)
        for (int k = 1; k <= 2; ++k) {
            const float x = static_cast<float>(round * 10 + k);
            cubes[static_cast<std::size_t>(k)]->transform().SetPosition(engine::Vector3(x, 0.f, 0.f));
            EXPECT_GT(SyncedBytes(), 0u);
            auto* copy = client->Client()->Find(NetIdOf(*cubes[static_cast<std::size_t>(k)]))
                             ->gameObject().GetComponent<engine::NetworkTransform>();
            EXPECT_NEAR(copy->TargetPosition().x, x, 1e-5f) << "cube " << k << " round " << round;
        }
}

// The tick passes over bodies nobody touched, but a body carried by a moving parent has moved
// all the same.
TEST_F(TickState, AnObjectCarriedByItsParentTravelsAndAnUntouchedOneCostsNothing) {
    engine::GameObject& cube = Spawn("NetCube");
    // The carrier is made in the world without being spawned over the network. The cube's own
    // transform is not set, yet its target must become 2, so its parent's movement has to be
    // worked into what is sent.
    engine::GameObject& carrier = s.world.Create("Carrier");
    cube.SetParent(&carrier);
    EXPECT_EQ(SyncedBytes(), 0u);
    carrier.transform().SetPosition(engine::Vector3(2.f, 0.f, 0.f));
    EXPECT_GT(SyncedBytes(), 0u);
    auto* copy = client->Client()->Find(NetIdOf(cube))->gameObject().GetComponent<engine::NetworkTransform>();
    EXPECT_NEAR(copy->TargetPosition().x, 2.f, 1e-5f);
    EXPECT_EQ(SyncedBytes(), 0u);
}

// Who sees a moving object changes while it moves and changes: from one observer to more than
// a few and back to a few, each one that sees it has every change of its last component and
// its pose, and one that left is sent nothing.
TEST_F(TickState, EveryObserverOfAMovingObjectFollowsItAsObserversComeAndGo) {
    engine::GameObject& g = Spawn("NetCrowd");
    const std::uint32_t id = NetIdOf(g);
    nettest::Wide& last = *g.GetComponents<nettest::Wide>().back();
    struct Step {
        const char* what;
        int joining, leaving;
    };
    // The number of observers goes 1, 6, 3, 4, 0. In the last step the fixture's own client leaves
    // too, and no field bytes may be sent.
    const Step steps[] = {{"one", 0, 0}, {"six", 5, 0}, {"three", 0, 3}, {"four", 1, 0}, {"none", 0, 4}};
    std::vector<engine::NetworkManager*> seeing = {client};
    std::vector<engine::NetworkManager*> gone;
    int value = 0;
    // Zero means not measured yet. The first round, with one observer, sets the cost of a copy.
    // Later rounds are held to multiples of it, which relies on changes of equal size: one int and
    // a move of 1 along x.
    std::uint64_t perCopy = 0;
    for (const auto& step : steps) {
        for (int k = 0; k < step.joining; ++k) seeing.push_back(&s.AddClient());
        ASSERT_TRUE(s.PumpUntil([&] {
            for (engine::NetworkManager* c : seeing)
                if (!c->Client() || !c->Client()->Find(id)) return false;
            return true;
        })) << step.what;
        for (int k = 0; k < step.leaving; ++k) {
            seeing.back()->StopClient();
            gone.push_back(seeing.back());
            seeing.pop_back();
        }
        // The server has to notice who left before the bytes are counted, or it would still send
        // them copies.
        s.Pump(2);
        for (int round = 0; round < 2; ++round) {
            last.F9 = ++value;
            g.transform().SetPosition(engine::Vector3(static_cast<float>(value), 0.f, 0.f));
            const std::uint64_t before = s.server->Server()->TrafficSent().FieldBytes;
            s.server->Server()->SyncNow();
            s.server->Server()->Flush();
            const std::uint64_t sent = s.server->Server()->TrafficSent().FieldBytes - before;
            if (!perCopy) perCopy = sent;
            EXPECT_EQ(sent, perCopy * seeing.size()) << step.what << ": one copy for each that sees it";
            s.Pump(2);
            for (engine::NetworkManager* c : seeing) {
                engine::NetworkIdentity* copy = c->Client()->Find(id);
                ASSERT_NE(copy, nullptr) << step.what;
                EXPECT_EQ(copy->gameObject().GetComponents<nettest::Wide>().back()->F9.Get(), value) << step.what;
                EXPECT_NEAR(copy->gameObject().GetComponent<engine::NetworkTransform>()->TargetPosition().x,
                            static_cast<float>(value), 1e-5f)
                    << step.what;
            }
        }
    }
    for (engine::NetworkManager* c : gone) EXPECT_EQ(c->Client() ? c->Client()->Find(id) : nullptr, nullptr);
    EXPECT_EQ(s.server->Server()->ConnectionCount(), 0);
}

TEST(ProtocolVersion, AClientOfTheFirstVersionIsRefusedWithBothVersionsNamed) {
    Session s;
    s.StartServer();
    engine::MemoryTransportClient old;
    old.Connect("localhost", s.server->ServerPort());
    // The first version's hello: a 32-bit length before it.
    const std::vector<std::uint8_t> hello = {7, 0, 0, 0, 1, 0x43, 0x4E, 0x56, 0x31, 1, 0};
    old.Send(engine::Channel::Reliable, hello.data(), hello.size());
    s.Pump(2);
    EXPECT_TRUE(s.world.Logged("refused: it speaks network protocol version 1, this server speaks version 2"));
    EXPECT_FALSE(old.IsConnected());
    EXPECT_EQ(s.server->ConnectionCount(), 0);
}

TEST(ProtocolVersion, AServerOfAnotherVersionIsLeftWithBothVersionsNamed) {
    Session s;
    engine::MemoryTransportServer other;
    std::string error;
    ASSERT_TRUE(other.Listen(0, error));
    auto& client = s.MakeManager("Client");
    client.gameObject().GetComponent<engine::Transport>()->Port = other.Port();
    client.StartClient();
    std::vector<engine::TransportEvent> events;
    ASSERT_TRUE(s.PumpUntil([&] {
        other.Poll(events);
        return !events.empty() && events.back().Type == engine::TransportEvent::Kind::Data;
    }));
    // The kind and the magic are the ones this client expects, so version 3 is what it must object
    // to, and it has to stop as well as log.
    Writer welcome;
    welcome.WriteByte(static_cast<std::uint8_t>(engine::net::Msg::Welcome));
    welcome.WriteUInt32(engine::net::kMagic);
    welcome.WriteUInt16(3);
    engine::net::Batch batch;
    batch.Append(welcome);
    other.Send(events.back().Connection, engine::Channel::Reliable, batch.Data().Bytes(), batch.Size());
    s.Pump(3);
    EXPECT_TRUE(s.world.Logged("the server speaks network protocol version 3, this client speaks version 2"));
    EXPECT_FALSE(client.IsClientActive());
}

}  // namespace
