// Parties spawned in a match begun by the registry, on the game's own player object template
// and tables: host, join, ready, begin, then each player's spawn request, over the in-memory
// transport and over ENet on loopback.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/nav/NavMeshAgent.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerParty.h"
#include "game/battle/Stats.h"
#include "game/net/MatchExtensions.h"
#include "game/net/referee/GameManager.h"
#include "game/net/server/MatchMaker.h"
#include "tests/game/battle/ArenaKit.h"

namespace {

using arenatest::Arena;

// The heroes a client holds copies of.
std::vector<Player*> SeenBy(engine::NetworkManager& client) {
    std::vector<Player*> seen;
    // Both clients and the server live in one process, so the search returns every copy of every
    // hero. The identity's client tells whose copy it is; a hero without an identity is skipped.
    for (Player* p : engine::FindObjectsOfType<Player>())
        if (p->Identity() && p->Identity()->Client() == client.Client()) seen.push_back(p);
    return seen;
}

// The same match is played over either transport. The order matters: both players join, the match
// begins, and only then do they ask for their heroes.
void ExpectSpawnedOneVsOne(nettest::Wire wire) {
    Arena s(wire);
    engine::NetworkManager& a = s.Join();
    engine::NetworkManager& b = s.Join();
    s.Begin(a, b, "ONE11");
    s.Spawn(a);
    s.Spawn(b);
    // Local gives the player object as that client holds it, Served the server's copy of the same
    // player. The checks below compare both sides.
    PlayerParty& ownA = *s.Local(a).gameObject().GetComponent<PlayerParty>();
    PlayerParty& ownB = *s.Local(b).gameObject().GetComponent<PlayerParty>();
    ASSERT_TRUE(s.PumpUntil([&] { return ownA.PlayerIsReady && ownB.PlayerIsReady; }, 2000));
    // Being ready concerns a player's own party only. The opponent's heroes arrive separately, so
    // this waits until each client holds six: three of its own and three of the other's.
    ASSERT_TRUE(s.PumpUntil([&] { return SeenBy(a).size() == 6 && SeenBy(b).size() == 6; }, 2000));

    const engine::Guid group = MatchExtensions::ToGuid("ONE11");
    for (auto* side : {&a, &b}) {
        PlayerParty& own = *s.Local(*side).gameObject().GetComponent<PlayerParty>();
        ASSERT_EQ(own.HeroesPlayerComponent.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            Player* hero = own.HeroesPlayerComponent[i].get();
            ASSERT_TRUE(hero) << i;
            EXPECT_EQ(hero->HeroIndex, i);
            EXPECT_EQ(hero->CurrentWeapon, i);
            // The middle hero carries no potion, which reads as -1, while its neighbours carry
            // potion 0; a mix-up in the order of the heroes would show here.
            EXPECT_EQ(hero->CurrentPotion, i == 1 ? -1 : 0);
            EXPECT_TRUE(hero->HasAuthority());
        }
        int owned = 0;
        for (Player* p : SeenBy(*side)) {
            owned += p->HasAuthority() ? 1 : 0;
            // Each hero is linked to the party that lists it, whoever owns it.
            ASSERT_TRUE(p->PlayerParty);
            EXPECT_TRUE(p->PlayerParty->Heroes.Contains(&p->gameObject()));
        }
        // Six heroes are visible but only three may be commanded, so authority must not spread to
        // the opponent's copies.
        EXPECT_EQ(owned, 3);

        PlayerParty& served = *s.Served(*side).gameObject().GetComponent<PlayerParty>();
        ASSERT_EQ(served.Heroes.Count(), 3);
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* hero = served.Heroes[i];
            // The group is derived from the match's ID. Identity and navigation agent must both
            // carry it, since several matches can run on one server and each hero belongs to just
            // one.
            EXPECT_EQ(hero->GetComponent<engine::NetworkIdentity>()->Group(), group);
            EXPECT_EQ(hero->GetComponent<engine::NavMeshAgent>()->Group(), group);
            EXPECT_EQ(hero->GetComponent<Stats>()->HeroTeam, s.Served(*side).PlayerTeam.Get());
        }
    }
    // The match's rolls come from a source its referee holds.
    GameManager* referee = s.mm->RefereeOf("ONE11");
    ASSERT_TRUE(referee);
    // The referee is looked up by the match's ID, and its state must be set once both parties
    // stand.
    EXPECT_TRUE(referee->MatchState);
}

TEST(MatchSpawn, ABegunOneVsOneSpawnsThreeASideOverTheMemoryTransport) {
    ExpectSpawnedOneVsOne(nettest::Wire::Memory);
}

// Here the messages cross a real socket on loopback, so delays and packet order come into play
// that the in-memory run does not have.
TEST(MatchSpawn, ABegunOneVsOneSpawnsThreeASideOverEnet) { ExpectSpawnedOneVsOne(nettest::Wire::Enet); }

TEST(MatchSpawn, OnTheTournamentServerEveryHeroFightsWithTheShippedKit) {
    Arena s(nettest::Wire::Memory);
    // The flag is set before anyone joins, so the whole course from hosting to spawning runs under
    // it.
    s.mm->Tournament = true;
    engine::NetworkManager& a = s.Join();
    engine::NetworkManager& b = s.Join();
    s.Begin(a, b, "CUP33");
    // The second player is needed only for the match to begin; one party is enough to see the kit.
    s.Spawn(a);
    PlayerParty& own = *s.Local(a).gameObject().GetComponent<PlayerParty>();
    ASSERT_TRUE(s.PumpUntil([&] { return own.PlayerIsReady; }, 2000)) << "the kit is in the shipped tables";
    PlayerParty& served = *s.Served(a).gameObject().GetComponent<PlayerParty>();
    ASSERT_EQ(served.Heroes.Count(), 3);
    // All three heroes carry the same weapon index, unlike the ordinary match above, where hero i
    // came with weapon i.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(served.Heroes[i]->GetComponent<Player>()->CurrentWeapon, 22) << i;
    EXPECT_FALSE(s.world.Logged("is not spawned"));
}

TEST(MatchSpawn, ARequestBeforeTheMatchBeginsOrFromASpectatorSpawnsNothing) {
    Arena s(nettest::Wire::Memory);
    engine::NetworkManager& a = s.Join();
    engine::NetworkManager& b = s.Join();
    s.Local(a).CmdHostGame(engine::String("TWO22"), false, MatchGameType::Ranked1v1, engine::String(""));
    // The reply is awaited before the spectator asks to watch, because the match has to exist by
    // then.
    ASSERT_TRUE(s.PumpUntil([&] { return s.lobby->replies.size() == 1; }));
    s.Local(b).CmdJoinGameLikeObserver(engine::String("TWO22"));
    ASSERT_TRUE(s.PumpUntil([&] { return s.lobby->replies.size() == 2; }));
    s.Spawn(a);
    s.Spawn(b);
    // Nothing is expected to happen, so there is no condition to wait for; a fixed number of
    // passes lets both requests reach the server and be refused.
    s.Pump(10);
    for (auto* side : {&a, &b}) {
        EXPECT_EQ(s.Served(*side).gameObject().GetComponent<PlayerParty>()->Heroes.Count(), 0);
        // A refused request must leave the spawn flag down as well as the party empty.
        EXPECT_FALSE(s.Served(*side).HeroSpawn);
    }
    EXPECT_TRUE(s.world.Logged("refused: bad matchID"));
}

}  // namespace
