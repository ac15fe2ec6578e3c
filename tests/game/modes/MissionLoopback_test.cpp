// A mission played end to end over ENet on loopback: a client hosts a private mission on the
// match server, begins it and spawns its party; the server, which runs no dialogue, spawns the
// monsters on time; the client hears the win, then the last count, and nothing more.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/modes/MissionKit.h"

namespace {

using missiontest::Server;

TEST(MissionOverEnet, AHostedMissionIsSpawnedOnTimeWonAndToldInOrder) {
    Server s(nettest::Wire::Enet);
    Mission m = missiontest::Plain(2, 2, 4, 2);
    // The opening dialogue cannot hold a dedicated server, which has no player of its own.
    m.StartDialog = m.EndDialog = true;
    GameManagerPvE* referee = s.PlayAlone(m, "LOOP1");
    auto& c = *s.player;
    ASSERT_NE(referee, nullptr);
    ASSERT_GT(referee->SpawnTime, 9.f);
    s.world.Advance(referee->SpawnTime - 0.05f);
    EXPECT_EQ(referee->EnemiesAlive, 0);
    s.world.Advance(0.1f);
    EXPECT_EQ(referee->EnemiesAlive, 1);
    s.world.Advance(4.f);
    ASSERT_EQ(Server::Alive(*referee).size(), 2u);
    // The client sees the monsters of its match.
    EXPECT_TRUE(s.PumpUntil([&] {
        for (Player* monster : Server::Alive(*referee))
            if (!c.Client()->Find(monster->NetId())) return false;
        return true;
    }));

    s.KillAll(*referee, &c);
    EXPECT_TRUE(s.PumpUntil([&] { return s.Heard(c).size() >= 3; }));
    s.world.Advance(8.f);
    s.Pump(30);
    EXPECT_EQ(s.Heard(c), (std::vector<std::string>{"TargetUpdateEnemiesCount(1,2)", "TargetFinishPveGame(true)",
                                                     "TargetUpdateEnemiesCount(0,2)"}));
}

}  // namespace
