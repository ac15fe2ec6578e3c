// Parties spawned in a match begun by the registry, on the game's own player object template
// and tables: host, join, ready, begin, then each player's spawn request, over the in-memory
// transport and over ENet on loopback.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/nav/NavMeshAgent.h"
#include "game/battle/BattleSetup.h"
#include "game/battle/HeroTemplates.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerParty.h"
#include "game/battle/Stats.h"
#include "game/data/tables/GameData.h"
#include "game/net/MatchExtensions.h"
#include "game/net/PlayerTemplate.h"
#include "game/net/referee/GameManager.h"
#include "game/net/referee/RefereeTemplates.h"
#include "game/net/server/MatchMaker.h"
#include "tests/engine/net/NetKit.h"
#include "tests/game/net/ConnectKit.h"

namespace {

class Arena : public nettest::Session {
public:
    explicit Arena(nettest::Wire wire) : nettest::Session(wire) {
        std::string error;
        EXPECT_TRUE(GameData::LoadAtStartUp(error)) << error;
        BattleSetup::Install();
        RegisterPlayerTemplate();
        RegisterRefereeTemplates();
        server = &Game(MakeManager("Server"));
        server->StartServer();
        mm = &world.Spawn<MatchMaker>();
        lobby = &world.Spawn<connecttest::FakeLobby>();
        Pump(1);
    }
    engine::NetworkManager& Join() {
        auto& c = Game(MakeManager("Client" + std::to_string(clients.size())));
        c.gameObject().GetComponent<engine::Transport>()->Port = server->ServerPort();
        c.StartClient();
        clients.push_back(&c);
        EXPECT_TRUE(AllReady());
        return c;
    }
    PlayerController& Local(engine::NetworkManager& side) {
        return *side.Client()->LocalPlayer()->gameObject().GetComponent<PlayerController>();
    }
    PlayerController& Served(engine::NetworkManager& side) {
        return *OnServer<PlayerController>(side.Client()->LocalPlayer()->NetId());
    }
    // Two players host and join a one-against-one by its code and ready up; it begins.
    void Begin(engine::NetworkManager& a, engine::NetworkManager& b, const std::string& code) {
        const auto hosted = lobby->replies.size();
        Local(a).CmdHostGame(engine::String(code), false, MatchGameType::Ranked1v1, engine::String(""));
        ASSERT_TRUE(PumpUntil([&] { return lobby->replies.size() > hosted; }));
        Local(a).CmdSetInitialTeam();
        Local(b).CmdJoinGame(engine::String(code));
        ASSERT_TRUE(PumpUntil([&] { return lobby->replies.size() > hosted + 1; }));
        Local(b).CmdSetInitialTeam();
        world.Advance(0.6f);
        const auto begun = mm->MatchesBegun;
        Local(a).CmdReadyToPlay();
        Local(b).CmdReadyToPlay();
        ASSERT_TRUE(PumpUntil([&] { return mm->MatchesBegun > begun; }));
    }
    // The player's party of the first three catalogue heroes, each with its first weapon.
    void Spawn(engine::NetworkManager& side) {
        engine::List<HeroUnlocked> heroes;
        for (std::uint16_t i = 0; i < 3; ++i) {
            HeroUnlocked h;
            h.Index = i;
            h.Level = 5;
            h.CurrentEquipWeapon = i;
            h.PotionEquipped = i == 1 ? -1 : 0;
            heroes.Add(h);
        }
        Local(side).CmdSpawnHero(Local(side).PlayerIndex, heroes, engine::List<std::uint16_t>(std::vector<std::uint16_t>(15, 1)));
    }

    MatchMaker* mm = nullptr;
    connecttest::FakeLobby* lobby = nullptr;

private:
    engine::NetworkManager& Game(engine::NetworkManager& m) {
        m.PlayerTemplate = kPlayerTemplate;
        m.SpawnTemplates = RefereeTemplateNames();
        for (const auto& name : PlayerObjectParts::ClientTemplates()) m.SpawnTemplates.push_back(name);
        return m;
    }
};

// The heroes a client holds copies of.
std::vector<Player*> SeenBy(engine::NetworkManager& client) {
    std::vector<Player*> seen;
    for (Player* p : engine::FindObjectsOfType<Player>())
        if (p->Identity() && p->Identity()->Client() == client.Client()) seen.push_back(p);
    return seen;
}

void ExpectSpawnedOneVsOne(nettest::Wire wire) {
    Arena s(wire);
    engine::NetworkManager& a = s.Join();
    engine::NetworkManager& b = s.Join();
    s.Begin(a, b, "ONE11");
    s.Spawn(a);
    s.Spawn(b);
    PlayerParty& ownA = *s.Local(a).gameObject().GetComponent<PlayerParty>();
    PlayerParty& ownB = *s.Local(b).gameObject().GetComponent<PlayerParty>();
    ASSERT_TRUE(s.PumpUntil([&] { return ownA.PlayerIsReady && ownB.PlayerIsReady; }, 2000));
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
        EXPECT_EQ(owned, 3);

        PlayerParty& served = *s.Served(*side).gameObject().GetComponent<PlayerParty>();
        ASSERT_EQ(served.Heroes.Count(), 3);
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* hero = served.Heroes[i];
            EXPECT_EQ(hero->GetComponent<engine::NetworkIdentity>()->Group(), group);
            EXPECT_EQ(hero->GetComponent<engine::NavMeshAgent>()->Group(), group);
            EXPECT_EQ(hero->GetComponent<Stats>()->HeroTeam, s.Served(*side).PlayerTeam.Get());
        }
    }
    // The match's rolls come from a source its referee holds.
    GameManager* referee = s.mm->RefereeOf("ONE11");
    ASSERT_TRUE(referee);
    EXPECT_TRUE(referee->MatchState);
}

TEST(MatchSpawn, ABegunOneVsOneSpawnsThreeASideOverTheMemoryTransport) {
    ExpectSpawnedOneVsOne(nettest::Wire::Memory);
}

TEST(MatchSpawn, ABegunOneVsOneSpawnsThreeASideOverEnet) { ExpectSpawnedOneVsOne(nettest::Wire::Enet); }

TEST(MatchSpawn, OnTheTournamentServerEveryHeroFightsWithTheShippedKit) {
    Arena s(nettest::Wire::Memory);
    s.mm->Tournament = true;
    engine::NetworkManager& a = s.Join();
    engine::NetworkManager& b = s.Join();
    s.Begin(a, b, "CUP33");
    s.Spawn(a);
    PlayerParty& own = *s.Local(a).gameObject().GetComponent<PlayerParty>();
    ASSERT_TRUE(s.PumpUntil([&] { return own.PlayerIsReady; }, 2000)) << "the kit is in the shipped tables";
    PlayerParty& served = *s.Served(a).gameObject().GetComponent<PlayerParty>();
    ASSERT_EQ(served.Heroes.Count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(served.Heroes[i]->GetComponent<Player>()->CurrentWeapon, 22) << i;
    EXPECT_FALSE(s.world.Logged("is not spawned"));
}

TEST(MatchSpawn, ARequestBeforeTheMatchBeginsOrFromASpectatorSpawnsNothing) {
    Arena s(nettest::Wire::Memory);
    engine::NetworkManager& a = s.Join();
    engine::NetworkManager& b = s.Join();
    s.Local(a).CmdHostGame(engine::String("TWO22"), false, MatchGameType::Ranked1v1, engine::String(""));
    ASSERT_TRUE(s.PumpUntil([&] { return s.lobby->replies.size() == 1; }));
    s.Local(b).CmdJoinGameLikeObserver(engine::String("TWO22"));
    ASSERT_TRUE(s.PumpUntil([&] { return s.lobby->replies.size() == 2; }));
    s.Spawn(a);
    s.Spawn(b);
    s.Pump(10);
    for (auto* side : {&a, &b}) {
        EXPECT_EQ(s.Served(*side).gameObject().GetComponent<PlayerParty>()->Heroes.Count(), 0);
        EXPECT_FALSE(s.Served(*side).HeroSpawn);
    }
    EXPECT_TRUE(s.world.Logged("refused: bad matchID"));
}

}  // namespace
