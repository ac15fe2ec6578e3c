// Requests a device should never send to the guild-war server: forged guilds, selections past
// the list, claims without the wins, repeated or naming another account. Each is refused with a
// log line, the store and the other connections keep what they had, and the server still answers.
#include <gtest/gtest.h>

#include <functional>

#include "tests/game/net/GuildWarKit.h"

namespace {

using namespace guildwartest;

TEST_F(GuildWarServer, SelectionsPastTheListAreLoggedAndKeepTheSelectionOfEveryConnection) {
    // This is the server's object for Ann, where the selection is kept; s.Local(*ann) is her
    // device's side, which sends the requests.
    PlayerController& annOnServer = s.OnServer(*ann);
    // Index 0 is refused here although it is valid once a list has arrived: the limit is the
    // length of the list sent to this connection, which is still 0.
    s.Local(*ann).CmdSetCurrentGuild(0);
    Travel();
    EXPECT_FALSE(annOnServer.GuildData) << "nothing is listed yet";
    EXPECT_TRUE(s.world.Logged("PlayerController.CmdSetCurrentGuild: no guild listed at 0 of 0"));

    // Rank 0 holds guilds 10, 11 and 12 in store order, since guild 20 has rank 2. Index 1 is
    // therefore guild 11 and index 2 guild 12, the two ids expected below.
    s.Local(*ann).GetCurrentGuildsByRank(0);
    s.Local(*bob).GetCurrentGuildsByRank(0);
    Travel();
    s.Local(*bob).CmdSetCurrentGuild(2);
    s.Local(*ann).CmdSetCurrentGuild(1);
    Travel();
    // With three guilds listed, 3 is the first index past the end. The negative values and both
    // limits of the 16-bit type show that the lower bound is checked too.
    for (std::int16_t index : {3, -1, 32767, -32768}) {
        SCOPED_TRACE(index);
        s.Local(*ann).CmdSetCurrentGuild(index);
        Travel();
        EXPECT_TRUE(s.world.Logged("PlayerController.CmdSetCurrentGuild: no guild listed at " +
                                   std::to_string(index) + " of 3"));
        ASSERT_TRUE(annOnServer.GuildData);
        EXPECT_EQ(annOnServer.GuildData->GuildId, 11);
    }
    // Bob chose another guild than Ann, so a refused request of hers that touched a shared
    // selection would show here.
    ASSERT_TRUE(s.OnServer(*bob).GuildData);
    EXPECT_EQ(s.OnServer(*bob).GuildData->GuildId, 12);
}

TEST_F(GuildWarServer, ClaimsWithoutTheSendersOwnTwentyWinsAreRefusedAndStoreNothing) {
    // A default hero is acceptable as a defender, so the refusals below come from the listing, the
    // rank or the wins.
    const HeroUnlocked sound;
    struct Case {
        const char* name;
        std::function<void(GuildWarServer&)> before;  // what happened before the claim
        std::int16_t guild;
        const char* logged;
    };
    // The cases share one server and run in order. The first needs a connection that has been sent
    // no list, and the last moves guild 10 out of rank 0, so neither can change places freely.
    const Case cases[] = {
        {"nothing listed to the connection", [](GuildWarServer&) {}, 10, "guild 10 was not listed to this connection"},
        {"a forged guild id",
         [](GuildWarServer& t) { t.s.Local(*t.ann).GetCurrentGuildsByRank(0); }, 99,
         "guild 99 was not listed to this connection"},
        {"19 own wins",
         [](GuildWarServer& t) {
             // The wins go into the store before the list is requested, so that the list Ann
             // receives already shows 19.
             t.store->Find(10)->PlayersWinnerList = engine::List<std::string>(Times(19, kAnn));
             t.s.Local(*t.ann).GetCurrentGuildsByRank(0);
         },
         10, "guild 10 refused: 19 of the 20 wins it needs"},
        {"another account's twenty wins",
         [](GuildWarServer& t) {
             // Guild 12 has its twenty wins, but they are Bob's. Ann sends the claim and none of
             // the entries carry her account, hence 0 of 20.
             t.store->Find(12)->PlayersWinnerList = engine::List<std::string>(Times(20, kBob));
             t.s.Local(*t.ann).GetCurrentGuildsByRank(0);
         },
         12, "guild 12 refused: 0 of the 20 wins it needs"},
        {"the guild left the listed rank",
         [](GuildWarServer& t) {
             t.store->Find(10)->PlayersWinnerList = engine::List<std::string>(Times(20, kAnn));
             t.s.Local(*t.ann).GetCurrentGuildsByRank(0);
             // The list has to be answered while the guild is still in rank 0. Without this wait
             // the rank would change first, guild 10 would not be listed and another refusal would
             // be logged.
             t.Travel();
             t.store->Find(10)->GuildRank = 1;
         },
         10, "guild 10 is no longer in its rank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before(*this);
        Travel();
        // The copy is taken after the case's own changes to the store have been made, so the
        // comparison below sees only what the claim did.
        const std::vector<GuildData> before = store->guilds;
        board->claims.clear();
        s.Local(*ann).CmdSetClaimThisGuild(c.guild, engine::String("Ann"), engine::String(kAnn),
                                           engine::List<HeroUnlocked>{sound});
        Travel();
        EXPECT_EQ(board->claims, std::vector<bool>{false});
        EXPECT_EQ(store->guilds, before);
        EXPECT_TRUE(s.world.Logged(std::string("PlayerController.CmdSetClaimThisGuild: ") + c.logged));
    }
    // The server is still up and answering.
    const std::size_t answers = board->ranks.size();
    // Guild 20 is the only one of rank 2, so one further answer that starts with it shows that
    // this request was served.
    s.Local(*bob).GetCurrentGuildsByRank(2);
    Travel();
    ASSERT_EQ(board->ranks.size(), answers + 1);
    EXPECT_EQ(board->ranks.back().at(0).GuildId, 20);
}

TEST_F(GuildWarServer, AClaimRepeatedFromTheSameListIsRefusedOnceTheFirstResetTheWins) {
    store->Find(10)->PlayersWinnerList = engine::List<std::string>(Times(20, kAnn));
    s.Local(*ann).GetCurrentGuildsByRank(0);
    Travel();
    const engine::List<HeroUnlocked> defenders{HeroUnlocked{}};
    s.Local(*ann).CmdSetClaimThisGuild(10, engine::String("Ann"), engine::String(kAnn), defenders);
    Travel();
    ASSERT_EQ(board->claims, std::vector<bool>{true});
    // A copy, not a reference: the second claim is compared with the guild as the first one left
    // it.
    const GuildData claimed = *store->Find(10);
    EXPECT_EQ(claimed.CurrentPlayerDbId.str(), kAnn);

    // The connection's list still shows twenty wins; the store no longer does.
    s.Local(*ann).CmdSetClaimThisGuild(10, engine::String("Ann"), engine::String(kAnn), defenders);
    Travel();
    // The repeated claim is answered with a failure rather than dropped, so the device is not left
    // waiting.
    EXPECT_EQ(board->claims, (std::vector<bool>{true, false}));
    EXPECT_EQ(*store->Find(10), claimed);
    EXPECT_TRUE(s.world.Logged("PlayerController.CmdSetClaimThisGuild: guild 10 refused: 0 of the 20 wins it needs"));
}

TEST_F(GuildWarServer, AttacksOnForgedGuildsAreNeitherCountedNorRecorded) {
    const std::vector<GuildData> before = store->guilds;
    // None of these ids is in the store, which holds 10, 11, 12 and 20. Zero and -1 are included
    // because an id is looked up, not used as an index.
    for (std::int16_t id : {-1, 0, 99, 32767}) {
        SCOPED_TRACE(id);
        s.Local(*ann).SetGuildWarAttempt(id);
        Travel();
        EXPECT_TRUE(s.world.Logged("PlayerController.CmdSetGuildWarAttempt: no guild " + std::to_string(id)));
    }
    EXPECT_EQ(board->attacksConfirmed, 0);
    EXPECT_TRUE(store->attacks.empty());
    EXPECT_EQ(store->guilds, before);
}

}  // namespace
