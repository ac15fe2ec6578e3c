// The endless and boss-rush referee on a match server, in stepped time: waves come only into an
// empty arena, their level rises, every fifth after the first five is a boss, each cleared wave
// is announced once, and the run ends with the waves reached.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/modes/MissionKit.h"

namespace {

using missiontest::Server;
using Heard = std::vector<std::string>;

// Waves of seven random monsters, 5 s apart. `minLevel` is the base from which each wave's level
// is worked out: base 10 puts the first wave at level 7.
Mission Endless(std::uint16_t id, int minLevel) {
    Mission m = missiontest::Plain(id, 8, 5, 7);
    m.EndlessMission = m.IsWaveLevel = m.RandomEnemies = true;
    m.EventQuestMinLevel = minLevel;
    return m;
}

// The bosses get the kinds 16, 17, 18 and so on, so that a test can tell their order. The mission
// names no arena of its own; the match supplies it.
Mission Rush(std::uint16_t id, int bosses) {
    Mission m = missiontest::Plain(id, 0, 5, 1);
    m.BossRush = true;
    m.SceneName = engine::String("None");
    for (int i = 0; i < bosses; ++i) m.Enemies.Add(missiontest::Monster(static_cast<std::uint16_t>(16 + i), 3));
    return m;
}

TEST(EndlessReferee, WavesComeIntoAnEmptyArenaAtRisingLevelsAndEachIsAnnouncedAtItsLastDeath) {
    Server s;
    auto* referee = s.PlayAlone<GameManagerPveEndless>(Endless(5001, 10));
    auto& c = *s.player;
    ASSERT_NE(referee, nullptr);
    EXPECT_TRUE(referee->Active);
    ASSERT_GT(referee->SpawnTime, 10.f);
    s.world.Advance(referee->SpawnTime - 0.05f);
    EXPECT_EQ(referee->EnemiesAlive, 0);
    s.world.Advance(0.1f);
    ASSERT_EQ(referee->EnemiesAlive, 7);
    // The number goes up when a wave comes, not when it is cleared, so it already reads 1 while
    // the first wave stands.
    EXPECT_EQ(referee->WavesComplete, 1);
    const auto first = Server::Alive(*referee);
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(Server::KindOf(*first[i]), i < 5 ? missiontest::kGoblin : missiontest::kSlinger);
        // Base level 10 less 3; each later wave adds one.
        EXPECT_EQ(first[i]->Stats->HeroLevel, 7);
    }
    EXPECT_EQ(referee->_newEnemy, &first.back()->gameObject());
    // The last one came where the draw put it (its patrol may have taken its first step).
    EXPECT_LT(engine::Distance(referee->_randomPointCloseToPosition, first.back()->transform().Position()), 0.5f);

    // A kill that leaves one alive sends nothing, and the countdown waits.
    for (std::size_t i = 0; i + 1 < first.size(); ++i) s.Kill(*first[i], &c);
    s.world.Advance(8.f);
    EXPECT_TRUE(s.Heard(c).empty());
    EXPECT_EQ(referee->WavesComplete, 1);
    s.Kill(*first.back(), &c);
    EXPECT_EQ(s.Heard(c), (Heard{"TargetUpdateWaveCount(1)"}));
    // The countdown starts at the wave's last death: nothing at 4.9 s, the next seven at 5.1 s.
    s.world.Advance(4.9f);
    EXPECT_EQ(referee->EnemiesAlive, 0);
    s.world.Advance(0.2f);
    ASSERT_EQ(referee->EnemiesAlive, 7);
    EXPECT_EQ(referee->Enemies()->size(), 7u) << "the list holds the current wave only";
    EXPECT_EQ(Server::Alive(*referee)[0]->Stats->HeroLevel, 8);

    // Waves 2 to 5 cleared; wave 6 is one boss.
    for (int wave = 2; wave <= 5; ++wave) {
        s.KillAll(*referee, &c);
        s.world.Advance(5.1f);
    }
    ASSERT_EQ(referee->WavesComplete, 6);
    const auto boss = Server::Alive(*referee);
    ASSERT_EQ(boss.size(), 1u);
    EXPECT_EQ(Server::KindOf(*boss[0]), missiontest::kBoss);
    // Boss waves follow the same count of levels: 7 for the first wave plus 5.
    EXPECT_EQ(boss[0]->Stats->HeroLevel, 12);
    s.KillAll(*referee, &c);
    EXPECT_EQ(s.Heard(c).back(), "TargetUpdateWaveCount(6)");
    s.world.Advance(5.1f);
    EXPECT_EQ(referee->EnemiesAlive, 7) << "a boss wave opens the next with its one kill";
}

// Checks the make-up of single waves without fighting up to them. The level is the base less 3
// plus the waves already come: 31 - 3 + 5 = 33. For base 1 the sum would be -2, which an unsigned
// level cannot hold, and the monsters get level 1.
TEST(EndlessReferee, WaveMonstersFollowTheirLevelAndBossRules) {
    struct Case {
        const char* name;
        int minLevel, wavesComplete;
        std::vector<std::uint16_t> kinds;
        std::uint16_t level, weapon;
    };
    using missiontest::kBoss, missiontest::kGoblin, missiontest::kSlinger;
    const std::vector<std::uint16_t> normal{kGoblin, kGoblin, kGoblin, kGoblin, kGoblin, kSlinger, kSlinger};
    const Case cases[] = {
        {"the first wave", 10, 0, normal, 7, 0},
        {"wave 5 is normal", 10, 4, normal, 11, 0},
        {"wave 6: a boss with weapon 1", 10, 5, {kBoss}, 12, 1},
        {"wave 6 at base level 31: weapon 3", 31, 5, {kBoss}, 33, 3},
        {"wave 11: a boss", 10, 10, {kBoss}, 17, 1},
        {"a base level below 3 does not wrap", 1, 0, normal, 1, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        engine::test::World w;
        Mission m = Endless(1, k.minLevel);
        auto& referee = w.Spawn<GameManagerPveEndless>();
        referee.Mission = &m;
        referee.NormalEnemiesIndexType1 = &m.NormalEnemyIndex;
        referee.NormalEnemiesIndexType2 = &m.RangeEnemyIndex;
        referee.BossEnemiesIndex = &m.BossEnemyIndex;
        // Stands for the waves that have already come, so 5 asks for wave 6.
        referee.WavesComplete = k.wavesComplete;
        referee.AddNextEnemiesByWaves();
        std::vector<std::uint16_t> kinds;
        for (const HeroUnlocked& h : referee.NextEnemies) {
            kinds.push_back(h.Index);
            EXPECT_EQ(h.Level, k.level);
            EXPECT_EQ(h.CurrentEquipWeapon, k.weapon);
        }
        EXPECT_EQ(kinds, k.kinds);
        // The cases with a single monster are the boss waves. There WaveCountTemp starts at 1
        // instead of 0, which goes with one kill being enough to open the next wave.
        EXPECT_EQ(referee.WaveCountTemp, k.kinds.size() == 1 ? 1.f : 0.f);
    }
}

// Three waves are cleared and the fourth is standing at the wipe. The final message says 4, the
// wave reached, although only 1 to 3 were announced as cleared.
TEST(EndlessReferee, AWipeEndsTheRunWithTheWaveBeingFought) {
    Server s;
    auto* referee = s.PlayAlone<GameManagerPveEndless>(Endless(5001, 10));
    auto& c = *s.player;
    ASSERT_NE(referee, nullptr);
    s.world.Advance(referee->SpawnTime + 0.1f);
    for (int wave = 1; wave < 4; ++wave) {
        s.KillAll(*referee, &c);
        s.world.Advance(5.1f);
    }
    ASSERT_EQ(referee->WavesComplete, 4);
    s.Wipe(c);
    s.world.Advance(6.1f);
    EXPECT_EQ(s.mm->RefereeOf("MISSN"), nullptr);
    EXPECT_EQ(s.Heard(c), (Heard{"TargetUpdateWaveCount(1)", "TargetUpdateWaveCount(2)", "TargetUpdateWaveCount(3)",
                                 "TargetFinishPveEndlessGame(4)"}));
}

TEST(BossRush, OneBossAWaveOnTheDrawnArenaWonAtTheLastAndLostByAWipe) {
    for (const bool win : {true, false}) {
        SCOPED_TRACE(win ? "won" : "lost");
        Server s;
        s.Add(Rush(7001, 3));
        auto& c = s.Join();
        // The arena is passed in here because the mission's own scene is "None"; the spawn points
        // must come from this one.
        auto* referee = s.Play<GameManagerPveEndless>(c, 7001, "RUSH1", "SandBox");
        ASSERT_NE(referee, nullptr);
        ASSERT_NE(referee->SpawnPosition, nullptr) << "the spawn points of the match's own arena";
        s.world.Advance(referee->SpawnTime + 0.1f);
        for (int boss = 0; boss < 3; ++boss) {
            ASSERT_EQ(Server::Alive(*referee).size(), 1u);
            EXPECT_EQ(Server::KindOf(*Server::Alive(*referee)[0]), 16 + boss);
            // The wipe comes while the second boss stands, so one wave has been announced and the
            // run ends at 2.
            if (!win && boss == 1) {
                s.Wipe(c);
                break;
            }
            s.KillAll(*referee, &c);
            // Just over the 5 s interval, so the next boss stands when the loop checks for it.
            s.world.Advance(5.1f);
        }
        // Covers the six seconds until the referee goes, which here happens after a win as well as
        // after a defeat.
        s.world.Advance(6.1f);
        EXPECT_EQ(s.mm->RefereeOf("RUSH1"), nullptr);
        // Unlike in a plain mission, the last wave's count comes before the win.
        if (win)
            EXPECT_EQ(s.Heard(c), (Heard{"TargetUpdateWaveCount(1)", "TargetUpdateWaveCount(2)",
                                         "TargetUpdateWaveCount(3)", "TargetFinishPveRushGame(3,true)"}));
        else EXPECT_EQ(s.Heard(c), (Heard{"TargetUpdateWaveCount(1)", "TargetFinishPveRushGame(2,false)"}));
    }
}

}  // namespace
