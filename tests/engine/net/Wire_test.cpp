/*
 * Checks the byte form of single values and records, and that malformed input ends in a WireError.
 * Values go through Writer and come back through Reader, with AtEnd showing that the read used up
 * exactly what was written. The later tests hand Reader and ForEachMessage bytes made by hand
 * under small limits. Codecs registered with WireTypes are shared by the whole program, so a test
 * that adds one must take it out again.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/net/Protocol.h"
#include "engine/net/Wire.h"
#include "tests/engine/net/NetKit.h"

namespace {

using engine::Reader;
using engine::WireError;
using engine::Writer;

// T is named in both calls, so writing and reading choose the same form. Bytes left over fail the
// test even when the value matches.
template <class T>
T RoundTrip(const T& v) {
    Writer w;
    w.Write<T>(v);
    Reader r(w.Data());
    T out = r.Read<T>();
    EXPECT_TRUE(r.AtEnd());
    return out;
}

TEST(Wire, PrimitivesRoundTripWithTheirSizes) {
    struct Case {
        std::function<void(Writer&)> write;
        std::size_t size;
        std::function<void(Reader&)> check;
    };
    // The floating-point cases compare exactly because the bits travel unchanged. A null string
    // and an empty one both take four bytes, so the length field itself must tell them apart. The
    // accented letter is two bytes in UTF-8, which makes the text six bytes after its length.
    const Case cases[] = {
        {[](Writer& w) { w.Write(true); }, 1, [](Reader& r) { EXPECT_TRUE(r.Read<bool>()); }},
        {[](Writer& w) { w.Write<std::int16_t>(-12345); }, 2,
         [](Reader& r) { EXPECT_EQ(r.Read<std::int16_t>(), -12345); }},
        {[](Writer& w) { w.Write<std::uint16_t>(65535); }, 2,
         [](Reader& r) { EXPECT_EQ(r.Read<std::uint16_t>(), 65535); }},
        {[](Writer& w) { w.Write<std::int32_t>(std::numeric_limits<std::int32_t>::min()); }, 4,
         [](Reader& r) { EXPECT_EQ(r.Read<std::int32_t>(), std::numeric_limits<std::int32_t>::min()); }},
        {[](Writer& w) { w.Write<std::uint32_t>(0xDEADBEEF); }, 4,
         [](Reader& r) { EXPECT_EQ(r.Read<std::uint32_t>(), 0xDEADBEEFu); }},
        {[](Writer& w) { w.Write<std::int64_t>(-1234567890123LL); }, 8,
         [](Reader& r) { EXPECT_EQ(r.Read<std::int64_t>(), -1234567890123LL); }},
        {[](Writer& w) { w.Write<std::uint64_t>(0xFFFFFFFFFFFFFFFFull); }, 8,
         [](Reader& r) { EXPECT_EQ(r.Read<std::uint64_t>(), 0xFFFFFFFFFFFFFFFFull); }},
        {[](Writer& w) { w.Write(0.1f); }, 4, [](Reader& r) { EXPECT_EQ(r.Read<float>(), 0.1f); }},
        {[](Writer& w) { w.Write(-2.5e300); }, 8, [](Reader& r) { EXPECT_EQ(r.Read<double>(), -2.5e300); }},
        {[](Writer& w) { w.Write(engine::String()); }, 4, [](Reader& r) { EXPECT_TRUE(r.Read<engine::String>().IsNull()); }},
        {[](Writer& w) { w.Write(engine::String("")); }, 4,
         [](Reader& r) {
             auto s = r.Read<engine::String>();
             EXPECT_FALSE(s.IsNull());
             EXPECT_TRUE(s.empty());
         }},
        {[](Writer& w) { w.Write(std::string("héllo")); }, 4 + 6,
         [](Reader& r) { EXPECT_EQ(r.Read<std::string>(), "héllo"); }},
        {[](Writer& w) { w.Write(engine::Vector3(1.f, -2.f, 3.5f)); }, 12,
         [](Reader& r) { EXPECT_EQ(r.Read<engine::Vector3>(), engine::Vector3(1.f, -2.f, 3.5f)); }},
        {[](Writer& w) { w.Write(engine::Quaternion(0.5f, 0.1f, 0.2f, 0.3f)); }, 16,
         [](Reader& r) { EXPECT_EQ(r.Read<engine::Quaternion>(), engine::Quaternion(0.5f, 0.1f, 0.2f, 0.3f)); }},
        {[](Writer& w) { w.Write(nettest::GroupOf(7)); }, 16,
         [](Reader& r) { EXPECT_EQ(r.Read<engine::Guid>(), nettest::GroupOf(7)); }},
    };
    for (const auto& c : cases) {
        Writer w;
        c.write(w);
        EXPECT_EQ(w.Size(), c.size);
        Reader r(w.Data());
        c.check(r);
        EXPECT_TRUE(r.AtEnd());
    }
}

TEST(Wire, IntegersAreLittleEndian) {
    Writer w;
    w.WriteUInt32(0x04030201u);
    w.WriteInt16(-2);
    // As 16 bits -2 is 0xFFFE, so its low byte 0xFE comes first.
    EXPECT_EQ(w.Data(), (std::vector<std::uint8_t>{1, 2, 3, 4, 0xFE, 0xFF}));
}

// Has one member of each kind that needs care: an enum whose values have a gap, a list of records
// that may be null, a list of plain numbers and a lone record.
struct Outer {
    enum class Kind { A = 0, B = 7 };
    Kind Type = Kind::A;
    engine::List<std::shared_ptr<nettest::Rec>> Items;
    engine::List<std::uint16_t> Levels;
    std::shared_ptr<nettest::Rec> Single;
    // One member list serves writing and reading, with V deciding which is done. Both directions
    // therefore meet the fields in the same order.
    template <class V>
    void Fields(V& v) {
        v("Type", Type);
        v("Items", Items);
        v("Levels", Levels);
        v("Single", Single);
    }
};

TEST(Wire, RecordsKeepNoneEntriesAndTellNoneListsFromEmptyOnes) {
    Outer o;
    o.Type = Outer::Kind::B;
    o.Items.Add(std::make_shared<nettest::Rec>(nettest::Rec{3, "a"}));
    o.Items.Add(nullptr);
    o.Items.Add(std::make_shared<nettest::Rec>());
    // Empty() gives a list that exists with no entries, unlike the null list a default List is.
    // Single stays null.
    o.Levels = engine::List<std::uint16_t>::Empty();
    auto back = RoundTrip(std::make_shared<Outer>(o));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Type, Outer::Kind::B);
    ASSERT_EQ(back->Items.size(), 3u);
    EXPECT_EQ(back->Items[0]->Level, 3);
    EXPECT_EQ(back->Items[0]->Name, "a");
    EXPECT_EQ(back->Items[1], nullptr);
    EXPECT_TRUE(back->Items[2]->Name.IsNull());
    EXPECT_FALSE(back->Levels.IsNull());
    EXPECT_TRUE(back->Levels.empty());
    EXPECT_EQ(back->Single, nullptr);

    // A null record is the single byte 0. One that exists has a byte in front of its fields too,
    // so entries of a list can be null one by one.
    Writer none;
    none.Write(std::shared_ptr<Outer>());
    EXPECT_EQ(none.Data(), std::vector<std::uint8_t>{0});
    // The count of a null list is -1 as a signed 32-bit number, a value no real list can have.
    Writer nullList;
    nullList.Write(engine::List<int>());
    EXPECT_EQ(nullList.Data(), (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(Wire, ARegisteredCodecReplacesTheBuiltInForm) {
    // The codec drops the name and multiplies the level by ten on reading, so 4 comes back as 40
    // only if both registered functions ran.
    engine::WireTypes::Register<nettest::Rec>([](Writer& w, const nettest::Rec& r) { w.WriteInt16(static_cast<std::int16_t>(r.Level)); },
                                              [](Reader& r) { return nettest::Rec{r.ReadInt16() * 10, "read"}; });
    Writer w;
    w.Write(nettest::Rec{4, "x"});
    w.Write(std::make_shared<nettest::Rec>(nettest::Rec{5, "y"}));
    // The bare record is the codec's two bytes; the one behind a pointer adds its presence byte, 5
    // in all.
    EXPECT_EQ(w.Size(), 2u + 1u + 2u);
    Reader r(w.Data());
    EXPECT_EQ(r.Read<nettest::Rec>().Level, 40);
    EXPECT_EQ(r.Read<std::shared_ptr<nettest::Rec>>()->Level, 50);
    // Left in place, the codec would change how Rec is written in tests that run later.
    engine::WireTypes::Unregister<nettest::Rec>();
}

TEST(Wire, AHostileReaderThrowsBeforeItAllocates) {
    engine::WireLimits limits;
    limits.MaxStringBytes = 16;
    limits.MaxListCount = 100;
    auto bytes = [](std::initializer_list<std::uint8_t> b) { return std::vector<std::uint8_t>(b); };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> data;
        std::function<void(Reader&)> read;
    };
    // Lengths and counts are little-endian: 17 is one over the text limit, 0xFE 0xFF 0xFF 0xFF is
    // -2, and the huge ones are 2147483647. The exception must be a WireError, so an attempt that
    // ended in a failed allocation would not pass.
    const Case cases[] = {
        {"truncated integer", bytes({1, 2, 3}), [](Reader& r) { r.ReadInt32(); }},
        {"text longer than what is left", bytes({10, 0, 0, 0, 'a', 'b'}), [](Reader& r) { r.ReadString(); }},
        {"text over the limit", bytes({17, 0, 0, 0}), [](Reader& r) { r.ReadString(); }},
        {"negative text length", bytes({0xFE, 0xFF, 0xFF, 0xFF}), [](Reader& r) { r.ReadString(); }},
        {"huge text length", bytes({0xFF, 0xFF, 0xFF, 0x7F}), [](Reader& r) { r.ReadString(); }},
        {"count over what is left", bytes({50, 0, 0, 0, 1, 2}), [](Reader& r) { r.Read<std::vector<bool>>(); }},
        {"count over the limit", [] {
             // Four count bytes and 200 more follow, enough for 150 bools. That leaves the limit
             // of 100 as the reason to refuse.
             std::vector<std::uint8_t> d(204, 0);
             d[0] = 150;
             return d;
         }(), [](Reader& r) { r.Read<engine::List<bool>>(); }},
        {"huge count", bytes({0xFF, 0xFF, 0xFF, 0x7F}), [](Reader& r) { r.Read<engine::List<std::int64_t>>(); }},
        {"bool other than 0 or 1", bytes({2}), [](Reader& r) { r.ReadBool(); }},
        {"trailing bytes", bytes({1, 0}), [](Reader& r) {
             r.ReadBool();
             r.ExpectEnd();
         }},
    };
    for (const auto& c : cases) {
        Reader r(c.data.data(), c.data.size(), limits);
        EXPECT_THROW(c.read(r), WireError) << c.what;
    }
}

TEST(Wire, PacketFramingRejectsEmptyAndOversizedMessages) {
    engine::WireLimits limits;
    limits.MaxMessageBytes = 8;
    limits.MaxPacketBytes = 64;
    // The stated length and the real body are given apart, so a frame can claim more than it
    // holds.
    auto frame = [](std::uint32_t length, std::size_t body) {
        Writer w;
        w.WriteVarUInt(length);
        std::vector<std::uint8_t> b(body, 1);
        w.WriteBytes(b.data(), b.size());
        return w.Data();
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> packet;
        bool ok;
    };
    // The fifth byte of a 32-bit length has room for four bits, and 0x7F sets seven. In the last
    // case 0x83 announces another byte and none follows. A length of 8 is within the limit, but
    // just 2 bytes are there.
    const Case cases[] = {
        {"one message", frame(3, 3), true},
        {"empty message", frame(0, 0), false},
        {"length over the limit", frame(9, 9), false},
        {"length over the packet", frame(8, 2), false},
        {"packet over the limit", std::vector<std::uint8_t>(65, 0), false},
        {"length of more than 32 bits", {0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 1}, false},
        {"length cut off", {0x83}, false},
    };
    for (const auto& c : cases) {
        int seen = 0;
        auto run = [&] {
            engine::net::ForEachMessage(c.packet.data(), c.packet.size(), limits, [&](Reader&) {
                ++seen;
                return true;
            });
        };
        if (c.ok) {
            EXPECT_NO_THROW(run()) << c.what;
            EXPECT_EQ(seen, 1) << c.what;
        } else {
            EXPECT_THROW(run(), WireError) << c.what;
        }
    }
}

}  // namespace
