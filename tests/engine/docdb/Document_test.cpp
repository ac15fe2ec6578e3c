#include "engine/docdb/Document.h"

#include <gtest/gtest.h>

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
