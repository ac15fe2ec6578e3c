#include "engine/docdb/ObjectId.h"

#include <gtest/gtest.h>

#include <set>

namespace engine::docdb {
namespace {

TEST(ObjectId, PrintsAndParsesAsTwentyFourHexDigits) {
    ObjectId::Bytes bytes{0x65, 0x0f, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e, 0x6f, 0x70, 0x81, 0x92, 0xa3};
    ObjectId id(bytes);
    EXPECT_EQ(id.ToHex(), "650f1a2b3c4d5e6f708192a3");
    EXPECT_EQ(ObjectId::Parse("650f1a2b3c4d5e6f708192a3").Value(), id);
    EXPECT_EQ(ObjectId::Parse("650F1A2B3C4D5E6F708192A3").Value(), id);
    EXPECT_TRUE(ObjectId().IsEmpty());
    EXPECT_EQ(ObjectId().ToHex(), std::string(24, '0'));
}

TEST(ObjectId, MalformedTextIsAFormatError) {
    for (const char* text : {"", "abc", "650f1a2b3c4d5e6f708192a", "650f1a2b3c4d5e6f708192a3f",
                             "650f1a2b3c4d5e6f708192g3", " 650f1a2b3c4d5e6f708192a", "650f1a2b3c4d5e6f-08192a3"}) {
        auto r = ObjectId::Parse(text);
        ASSERT_FALSE(r.Ok()) << text;
        EXPECT_EQ(r.Err().Code, ErrorCode::InvalidId) << text;
        EXPECT_FALSE(ObjectId::TryParse(text).has_value()) << text;
    }
}

TEST(ObjectId, NewIdsAreRandomInEveryByte) {
    std::set<ObjectId> seen;
    std::array<std::set<std::uint8_t>, 12> valuesAt;
    for (int i = 0; i < 200; ++i) {
        ObjectId id = ObjectId::New();
        EXPECT_TRUE(seen.insert(id).second);
        for (std::size_t b = 0; b < 12; ++b) valuesAt[b].insert(id.Data()[b]);
    }
    // A time stamp or counter would leave some positions nearly constant across 200 ids.
    for (std::size_t b = 0; b < 12; ++b) EXPECT_GT(valuesAt[b].size(), 100u) << "byte " << b;
}

}  // namespace
}  // namespace engine::docdb
