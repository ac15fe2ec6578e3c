#include "engine/docdb/Document.h"

#include <bson/bson.h>
#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace engine::docdb {
namespace {

TEST(Document, KeepsTypedElementsInOrder) {
    ObjectId id = ObjectId::New();
    Document inner;
    inner.AppendInt32("Level", 3);
    Array list;
    list.Add(1).Add("two").Add(nullptr);
    Document d;
    d.AppendObjectId("_id", id)
        .AppendInt32("I32", -7)
        .AppendInt64("I64", 1ll << 40)
        .AppendDouble("D", 90.5)
        .AppendBool("B", true)
        .AppendString("S", "N\xC3\xA9o")
        .AppendDate("T", UtcMillis{1720015509000})
        .AppendNull("N")
        .AppendDocument("Doc", inner)
        .AppendArray("Arr", list);

    EXPECT_EQ(d.Keys(), (std::vector<std::string>{"_id", "I32", "I64", "D", "B", "S", "T", "N", "Doc", "Arr"}));
    EXPECT_EQ(*d.Id(), id);
    EXPECT_EQ(*d.Get("I32")->Int32(), -7);
    EXPECT_EQ(*d.Get("I64")->Int64(), 1ll << 40);
    EXPECT_EQ(*d.Get("D")->Double(), 90.5);
    EXPECT_EQ(*d.Get("B")->Bool(), true);
    EXPECT_EQ(*d.Get("S")->String(), "N\xC3\xA9o");
    EXPECT_EQ(d.Get("T")->Date()->Ms, 1720015509000);
    EXPECT_TRUE(d.Get("N")->IsNull());
    EXPECT_EQ(*d.Get("Doc")->Document()->Get("Level")->Int32(), 3);
    auto values = d.Get("Arr")->Array()->Values();
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(*values[1].String(), "two");
    EXPECT_FALSE(d.Get("i32").has_value()) << "names are case-sensitive";
    EXPECT_FALSE(d.Has("Missing"));

    auto copy = Document::FromBytes(d.Data(), d.Size());
    ASSERT_TRUE(copy.Ok());
    EXPECT_EQ(*copy, d);
}

TEST(Document, DamagedBytesAreADecodeError) {
    Document d;
    d.AppendString("Nick", "someone");
    std::vector<std::uint8_t> bytes(d.Data(), d.Data() + d.Size());
    bytes[4] = 0x7E;  // an element type that does not exist
    auto r = Document::FromBytes(bytes.data(), bytes.size());
    ASSERT_FALSE(r.Ok());
    EXPECT_EQ(r.Err().Code, ErrorCode::Decode);
    EXPECT_FALSE(Document::FromBytes(bytes.data(), 3).Ok());
}

// Bytes made with libbson, then damaged in place.
std::vector<std::uint8_t> BytesOf(const bson_t* b) { return std::vector<std::uint8_t>(bson_get_data(b), bson_get_data(b) + b->len); }

bool LibbsonAccepts(const std::vector<std::uint8_t>& bytes) {
    bson_t view;
    bson_error_t error;
    return bson_init_static(&view, bytes.data(), bytes.size()) && bson_validate_with_error(&view, BSON_VALIDATE_NONE, &error);
}

// A document with every kind of element the stores hold, nested, and two kinds the game never
// writes.
std::vector<std::uint8_t> Sample() {
    bson_t* b = bson_new();
    bson_t child, list;
    BSON_APPEND_UTF8(b, "Nick", "N\xC3\xA9o");
    BSON_APPEND_INT32(b, "Level", 3);
    BSON_APPEND_DOCUMENT_BEGIN(b, "Guild", &child);
    BSON_APPEND_BOOL(&child, "Leader", true);
    BSON_APPEND_ARRAY_BEGIN(&child, "Ranks", &list);
    for (int i = 0; i < 5; ++i) BSON_APPEND_INT64(&list, std::to_string(i).c_str(), i * 1000);
    bson_append_array_end(&child, &list);
    bson_append_document_end(b, &child);
    BSON_APPEND_DATE_TIME(b, "Seen", 1720015509000);
    const std::uint8_t blob[] = {1, 2, 3};
    BSON_APPEND_BINARY(b, "Blob", BSON_SUBTYPE_BINARY, blob, 3);
    BSON_APPEND_REGEX(b, "Pattern", "^K", "i");
    auto bytes = BytesOf(b);
    bson_destroy(b);
    return bytes;
}

std::size_t Find(const std::vector<std::uint8_t>& bytes, std::string_view what) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()).find(what);
}

TEST(Document, FromBytesRefusesDamageAnywhereAndKeepsEveryTextAStoreHolds) {
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        bool accepted;
    };
    const auto sample = Sample();
    const Case cases[] = {
        {"as written", [](auto&) {}, true},
        {"a text that is not UTF-8", [](auto& b) { b[Find(b, "N\xC3\xA9o") + 1] = 0xFF; }, true},
        {"a name that is not UTF-8", [](auto& b) { b[Find(b, "Level")] = 0xFF; }, false},
        {"a bool that is neither", [](auto& b) { b[Find(b, "Leader") + 7] = 2; }, false},
        {"an embedded document without its end", [](auto& b) { b[Find(b, "Seen") - 2] = 7; }, false},
        {"an embedded length past its parent", [](auto& b) { b[Find(b, "Ranks") + 6] = 0x7F; }, false},
        {"an end before the end", [](auto& b) { b[Find(b, "Level") - 1] = 0; }, false},
        {"an unknown element type", [](auto& b) { b[Find(b, "Level") - 1] = 0x7E; }, false},
        {"a regular expression without its end", [](auto& b) { b[b.size() - 2] = 'x'; }, false},
        {"cut short", [](auto& b) { b.resize(b.size() - 3); }, false},
    };
    for (const auto& c : cases) {
        auto bytes = sample;
        c.damage(bytes);
        auto r = Document::FromBytes(bytes.data(), bytes.size());
        EXPECT_EQ(r.Ok(), c.accepted) << c.name;
        if (r.Ok()) {
            EXPECT_TRUE(LibbsonAccepts(bytes)) << c.name;
        } else {
            EXPECT_EQ(r.Err().Code, ErrorCode::Decode) << c.name;
        }
    }
}

TEST(Document, FromBytesNeverAcceptsWhatLibbsonsOwnCheckRefuses) {
    const auto sample = Sample();
    std::mt19937 rng(2024);
    int accepted = 0;
    for (int i = 0; i < 5000; ++i) {
        auto bytes = sample;
        for (int flips = 1 + static_cast<int>(rng() % 3); flips > 0; --flips)
            bytes[4 + rng() % (bytes.size() - 5)] = static_cast<std::uint8_t>(rng());
        if (!Document::FromBytes(bytes.data(), bytes.size()).Ok()) continue;
        ++accepted;
        ASSERT_TRUE(LibbsonAccepts(bytes)) << "damage number " << i;
    }
    EXPECT_GT(accepted, 0) << "damage to values alone still reads";
}

TEST(Document, AnElementNameWithANulByteIsRefusedNotDropped) {
    Document d;
    d.AppendInt32(std::string_view("a\0b", 3), 1);
    EXPECT_FALSE(d.Intact());
}

TEST(Value, WholeNumbersAcrossWidths) {
    EXPECT_EQ(Value(5).ToWhole(), 5);
    EXPECT_EQ(Value(std::int64_t{5}).ToWhole(), 5);
    EXPECT_EQ(Value(5.0).ToWhole(), 5);
    EXPECT_FALSE(Value(5.5).ToWhole().has_value());
    EXPECT_FALSE(Value(9.3e18).ToWhole().has_value());
    EXPECT_FALSE(Value("5").ToWhole().has_value());
    EXPECT_EQ(Value(short{-3}).Type(), ElementType::Int32);
    EXPECT_EQ(Value(std::uint16_t{65535}).Type(), ElementType::Int32);
    EXPECT_EQ(Value(std::uint32_t{4000000000u}).Type(), ElementType::Int64);
    enum class Kind : short { A = 7 };
    EXPECT_EQ(*Value(Kind::A).Int32(), 7);
    EXPECT_TRUE(Value(engine::String()).IsNull());
    EXPECT_EQ(*Value(engine::String("Kaz")).String(), "Kaz");
}

TEST(DateConversion, KeepsTheReadingAndLabelsItUtc) {
    DateTime local(2024, 7, 3, 14, 5, 9, DateTimeKind::Local);
    UtcMillis ms = ToUtcMillis(local);
    EXPECT_EQ(ms.Ms, 1720015509000);  // 2024-07-03T14:05:09Z
    DateTime back = FromUtcMillis(ms);
    EXPECT_EQ(back.Ticks(), local.Ticks());
    EXPECT_EQ(back.Kind(), DateTimeKind::Utc);

    EXPECT_EQ(FromUtcMillis(ToUtcMillis(DateTime::MinValue())).Ticks(), 0);
    // Below a millisecond is dropped, rounding down also before 1970.
    EXPECT_EQ(ToUtcMillis(DateTime(local.Ticks() + 9999)).Ms, ms.Ms);
    EXPECT_EQ(ToUtcMillis(DateTime(1)).Ms, ToUtcMillis(DateTime(0)).Ms);
    // Dates past the calendar's ends clamp instead of wrapping.
    EXPECT_EQ(FromUtcMillis(UtcMillis{INT64_MAX}).Ticks(), DateTime::MaxTicks);
    EXPECT_EQ(FromUtcMillis(UtcMillis{INT64_MIN}).Ticks(), 0);
}

}  // namespace
}  // namespace engine::docdb
