/*
 * Pins down the building blocks of a match without running a session: the group id made from a
 * match code, the starting fields of a match record, the head counts for each game type and the
 * form of a code. The group id is the MD5 digest of the code, so equal codes land in one group on
 * any machine without a lookup table. Only the record test needs a world, because a game object
 * has to act as the creator.
 */
#include <gtest/gtest.h>

#include "engine/core/TestWorld.h"
#include "game/net/Match.h"
#include "game/net/MatchExtensions.h"

namespace {

// The id's text must equal the digest's hex byte for byte. A GUID layout that swaps the leading
// bytes would turn 2ecdde39 into 39decd2e for ABCDE and fail here.
TEST(MatchGroup, IsTheMd5DigestOfTheCodeInDigestOrder) {
    struct Case {
        const char* code;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"ABCDE", "2ecdde3959051d913f61b14579ea136d"},
        {"AB12Z", "f26458351031f2d9569800071dd38bd6"},
        {"00000", "dcddb75469b4b4875094e14561e573d8"},
    };
    for (const auto& c : cases) EXPECT_EQ(MatchExtensions::ToGuid(c.code).ToString(), c.digest) << c.code;
}

TEST(MatchGroup, EqualCodesShareAGroupAndNoMatchSharesTheEmptyCodesGroup) {
    EXPECT_EQ(MatchExtensions::ToGuid("AB12Z"), MatchExtensions::ToGuid(std::string("AB12Z")));
    EXPECT_NE(MatchExtensions::ToGuid("AB12Z"), MatchExtensions::ToGuid("AB12Y"));
    // Case is not folded before hashing, so a code typed in lower case leads to another group.
    EXPECT_NE(MatchExtensions::ToGuid("ABCDE"), MatchExtensions::ToGuid("abcde"));
    EXPECT_NE(MatchExtensions::ToGuid(""), MatchExtensions::ToGuid("ABCDE"));
    EXPECT_FALSE(MatchExtensions::ToGuid("").IsEmpty());  // a real group, not "no group"
}

TEST(MatchRecord, IsMadeWithItsCreatorAsOnlyPlayerOrWithNoPlayer) {
    engine::test::World world;
    engine::GameObject& host = world.Create("Host");
    const Match withHost(engine::String("QW3RT"), MatchGameType::Mission, engine::String("Forest"), &host, false, 12,
                         true, 100, 20, true, engine::String("acc-1"));
    EXPECT_EQ(withHost.players.Count(), 1);
    EXPECT_EQ(withHost.players[0], &host);
    EXPECT_TRUE(withHost.ObserversPlayers.Empty());
    EXPECT_TRUE(withHost.SlotInUseIndex.Empty());
    EXPECT_EQ(withHost.matchID, "QW3RT");
    EXPECT_EQ(withHost.GameType, MatchGameType::Mission);
    EXPECT_EQ(withHost.MatchScene, "Forest");
    EXPECT_FALSE(withHost.publicMatch);
    EXPECT_EQ(withHost.MatchMissionId, 12);
    EXPECT_TRUE(withHost.OnlineMatch);
    EXPECT_EQ(withHost.MatchLeague, 100);
    EXPECT_EQ(withHost.MatchLevel, 20);
    EXPECT_TRUE(withHost.CallToArms);
    EXPECT_EQ(withHost.CreatePlayerId, "acc-1");
    EXPECT_FALSE(withHost.inMatch || withHost.matchFull);
    EXPECT_TRUE(withHost.MatchName.IsNull());
    EXPECT_EQ(withHost.CreatedTime, engine::DateTime());

    // A null creator must leave the player list empty rather than add a null entry to it.
    const Match open(engine::String("ZZZZ9"), MatchGameType::Ranked1v1, engine::String("Arena"), nullptr, true, 0, true,
                     2, 30, false, engine::String(""));
    EXPECT_TRUE(open.players.Empty() && open.ObserversPlayers.Empty() && open.SlotInUseIndex.Empty());
}

TEST(MatchRecord, SizesFollowTheGameType) {
    struct Case {
        std::int16_t type;
        int fullAt, fullAtCoop, begins;
    };
    // The three limits are separate: FreeForAll is full at 4 but at 2 on an online co-op join, and
    // Mission is full at 2 while its begin count is 4.
    const Case cases[] = {
        {MatchGameType::Ranked1v1, 2, 2, 2}, {MatchGameType::TwoVsTwo, 4, 4, 4}, {MatchGameType::FreeForAll, 4, 2, 4},
        {MatchGameType::GuildWar, 2, 2, 4},  {MatchGameType::Mission, 2, 2, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Match::FullAt(c.type), c.fullAt) << c.type;
        EXPECT_EQ(Match::FullAtOnlineCoopJoin(c.type), c.fullAtCoop) << c.type;
        EXPECT_EQ(Match::ReadyPlayersToBegin(c.type), c.begins) << c.type;
    }
}

TEST(MatchCodes, AreFiveCapitalLettersOrDigits) {
    // Indexes 0 to 25 give letters and 26 to 35 digits; both ends of each range are probed.
    EXPECT_EQ(MatchCode::Symbol(0), 'A');
    EXPECT_EQ(MatchCode::Symbol(25), 'Z');
    EXPECT_EQ(MatchCode::Symbol(26), '0');
    EXPECT_EQ(MatchCode::Symbol(35), '9');
    for (const char* good : {"AB12Z", "00000", "ZZZZZ"}) EXPECT_TRUE(MatchCode::IsWellFormed(good)) << good;
    for (const char* bad : {"", "AB12", "AB12ZZ", "ab12z", "AB 2Z", "AB-2Z"})
        EXPECT_FALSE(MatchCode::IsWellFormed(bad)) << bad;
}

}  // namespace
