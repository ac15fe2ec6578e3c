// The account document on the wire.

#include <gtest/gtest.h>

#include <memory>

#include "game/data/saveserver/AccountSnapshot.h"
#include "game/data/saveserver/SaveWire.h"
#include "tests/game/data/saveserver/FullRecord.h"

namespace {

using Doc = std::shared_ptr<UserOnServer>;

// Checks the byte form of an account by writing it with the engine's writer, reading it back and
// comparing. The types are registered before each test, and the helpers turn a shared account into
// bytes and back, where a null account is valid too.
class SaveWireTest : public ::testing::Test {
protected:
    SaveWireTest() { RegisterSaveWireTypes(); }

    static std::vector<std::uint8_t> Bytes(const Doc& d) {
        engine::Writer w;
        w.Write(d);
        return w.Data();
    }
    static Doc Back(const std::vector<std::uint8_t>& bytes) {
        engine::Reader r(bytes);
        Doc d = r.Read<Doc>();
        // Bytes left over after the account count as an error, so a round trip also proves that
        // the reader consumed exactly what was written.
        r.ExpectEnd();
        return d;
    }
    static Doc Full() {
        auto d = std::make_shared<UserOnServer>(GetDataToSaveOnDb(savetest::FullPlayerRecord(), savetest::FullItemRecord()));
        d->UserEmail = "kai@example.com";
        d->UserPassWord = "c2EsuoL9F1fjdFTraUS8tG==";
        d->LastSavedTime = "07/05/2024 09:10:11";
        return d;
    }
};

TEST_F(SaveWireTest, AFullAccountTravelsWholeWithoutItsKey) {
    Doc sent = Full();
    const auto withoutKey = Bytes(sent);
    sent->Id = engine::docdb::ObjectId::New();
    const auto withKey = Bytes(sent);
    // The database key is not sent: setting it changes no byte, and the account read back has an
    // empty one. It is copied over below so that the remaining fields can be compared at once.
    EXPECT_EQ(withKey, withoutKey);
    Doc got = Back(withKey);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->Id.IsEmpty());
    got->Id = sent->Id;
    EXPECT_EQ(*got, *sent);
    EXPECT_LT(withKey.size(), engine::WireLimits::Default().MaxMessageBytes);
}

TEST_F(SaveWireTest, TheAccountFieldsComeFirstAndNoneIsKeptApart) {
    auto d = std::make_shared<UserOnServer>();
    d->Nick = "K";
    d->UserPassWord = "";  // UserEmail and LastSavedTime stay none
    const auto bytes = Bytes(d);
    // A string is a four-byte length, low byte first, then its characters. A length of all ones
    // means none, which stays distinct from the empty string's zero.
    const std::vector<std::uint8_t> head = {1,                       // present
                                            1, 0, 0, 0, 'K',         // Nick
                                            0xFF, 0xFF, 0xFF, 0xFF,  // UserEmail: none
                                            0, 0, 0, 0,              // UserPassWord: empty
                                            0xFF, 0xFF, 0xFF, 0xFF,  // LastSavedTime: none
                                            1};                      // the snapshot is present
    ASSERT_GT(bytes.size(), head.size());
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(head.size())), head);
    Doc got = Back(bytes);
    EXPECT_TRUE(got->UserEmail.IsNull() && got->LastSavedTime.IsNull());
    EXPECT_TRUE(got->UserPassWord.HasValue() && got->UserPassWord.empty());
    EXPECT_EQ(Bytes(nullptr), std::vector<std::uint8_t>{0});
    EXPECT_FALSE(Back({0}));
}

TEST_F(SaveWireTest, AnAccountWithoutItsSnapshotOrCutShortIsMalformed) {
    auto bytes = Bytes(std::make_shared<UserOnServer>());
    // The first 17 bytes are the presence byte and four absent strings of 4 bytes each (1 + 4 x
    // 4). The next byte tells whether the snapshot is there, and the 0 added below says it is not.
    auto noSnapshot = std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 17);
    noSnapshot.push_back(0);
    EXPECT_THROW(Back(noSnapshot), engine::WireError);
    EXPECT_THROW(Back(std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 1)), engine::WireError);
}

}  // namespace
