// The mission referee on a match server, in stepped time: when monsters come (the countdown, the
// opening dialogue, fixed and random waves), where they appear, how kills and wipes end the
// mission and what each player hears; and the draws of random monsters.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/nav/Arena.h"
#include "engine/net/NetworkIdentity.h"
#include "game/battle/Player.h"
#include "game/data/tables/GameData.h"
#include "game/data/tables/Hero.h"
#include "game/net/MatchExtensions.h"
#include "tests/game/modes/MissionKit.h"

namespace {

using missiontest::Server;
using Heard = std::vector<std::string>;

// The heard messages are compared as whole strings, so the text must match to the character, with
// no space after the comma: Count(2, 3) gives "TargetUpdateEnemiesCount(2,3)".
std::string Count(int current, int total) {
    return "TargetUpdateEnemiesCount(" + std::to_string(current) + "," + std::to_string(total) + ")";
}

// The countdown has about `seconds` left: steps until just before and just after its end.
void ExpectSpawnIn(Server& s, GameManagerPvE& referee, float seconds, int aliveAfter) {
    // Monsters may already be standing when this is called, so the early check compares with the
    // count read here, not with zero.
    const int before = referee.EnemiesAlive;
    const float left = referee.SpawnTime;
    // The steps below go by the time actually left; `seconds` only says how long it should be,
    // within 0.3 s. A caller that passes referee->SpawnTime itself tests the moment of the spawn
    // and not the length of the wait.
    EXPECT_NEAR(left, seconds, 0.3f);
    s.world.Advance(left - 0.05f);
    EXPECT_EQ(referee.EnemiesAlive, before) << "too early";
    // 0.05 s short of the end plus 0.1 s lands 0.05 s past it, so the spawn has to fall inside
    // that narrow gap.
    s.world.Advance(0.1f);
    EXPECT_EQ(referee.EnemiesAlive, aliveAfter);
}

// Follows three monsters, at most two alive at once, from the first countdown to the win. The
// first wait is the 4 s interval plus 6 s, hence the 10 s below.
TEST(MissionReferee, MonstersComeSixSecondsLateThenEveryIntervalAndTheWinIsToldBeforeTheLastCount) {
    Server s;
    GameManagerPvE* referee = s.PlayAlone(missiontest::Plain(1, 3));
    auto& c = *s.player;
    ASSERT_NE(referee, nullptr);
    EXPECT_TRUE(referee->Active);
    EXPECT_EQ(referee->EnemiesRemaining, 3);
    EXPECT_EQ(referee->SpawnTimeTemp, 4.f);
    // The set-up took a little of the 10 s.
    ASSERT_GT(referee->SpawnTime, 9.f);
    ExpectSpawnIn(s, *referee, referee->SpawnTime, 1);
    // Where the first stands as it comes (it patrols afterwards): near a spawn point of the arena,
    // in the match, team 1000.
    const auto* points = GameData::Current().PlayerPositions().GetTeamPositionOnLevel(100, missiontest::kScene);
    ASSERT_NE(points, nullptr);
    // Which point was drawn is not known here, so the distance to the nearest of them is what
    // counts.
    for (Player* monster : Server::Alive(*referee)) {
        const engine::Vector3 at = monster->transform().Position();
        float nearest = 1e9f;
        for (const SpawnPoint& p : *points) nearest = std::min(nearest, engine::Distance(at, p.Position()));
        EXPECT_LE(nearest, 3.5f);
        EXPECT_EQ(monster->Stats->HeroTeam, 1000);
        // The monster's pointer is compared as an EnemyCounter, so the referee is cast to that
        // base first.
        EXPECT_EQ(monster->GameManager.get(), static_cast<EnemyCounter*>(referee));
        EXPECT_EQ(monster->gameObject().GetComponent<engine::NetworkIdentity>()->Group(),
                  MatchExtensions::ToGuid("MISSN"));
        // No client connection belongs to a monster: the server alone runs it.
        EXPECT_FALSE(monster->gameObject().GetComponent<engine::NetworkIdentity>()->ConnectionToClient());
    }

    // The countdown restarted at 4 s when the first monster came, 0.05 s ago, so about 3.95 s are
    // left, inside the helper's tolerance.
    ExpectSpawnIn(s, *referee, 4.f, 2);
    // The map is full: the countdown runs on below zero, the third waits for a kill.
    s.world.Advance(8.f);
    EXPECT_EQ(referee->EnemiesAlive, 2);
    EXPECT_LT(referee->SpawnTime, 0.f);

    // One of two dies, which makes room. The countdown ran out long ago, so the third monster
    // comes within two pumps and the count is back at 2.
    s.Kill(*Server::Alive(*referee)[0], &c);
    s.Pump(2);
    EXPECT_EQ(referee->EnemiesAlive, 2) << "the overdue countdown spawns at the next step";
    s.KillAll(*referee, &c);
    // Longer than two intervals, so a fourth monster would have time to appear and its messages
    // would break the exact list below.
    s.world.Advance(10.f);
    // The first number is the monsters still to be killed, the second the mission's total. The
    // last kill sends the win first and its own count of 0 after it.
    EXPECT_EQ(s.Heard(c), (Heard{Count(2, 3), Count(1, 3), "TargetFinishPveGame(true)", Count(0, 3)}));
    EXPECT_TRUE(referee->EndGame);
    EXPECT_NE(s.mm->RefereeOf("MISSN"), nullptr) << "a won mission keeps its referee";
}

// Seven monsters in waves of three, 2 s apart, come as 3, 3 and 1. A wave needs both things: the
// countdown run out and as many kills as the wave before had monsters.
TEST(MissionReferee, FixedWavesComeWholeAfterAsManyKillsAndStopAtTheListsEnd) {
    Server s;
    Mission m = missiontest::Plain(3, 7, 2, 3);
    m.IsWaveLevel = true;
    GameManagerPvE* referee = s.PlayAlone(m);
    auto& c = *s.player;
    ASSERT_NE(referee, nullptr);
    ExpectSpawnIn(s, *referee, referee->SpawnTime, 3);
    // Three quick kills: the second wave waits for the countdown.
    s.KillAll(*referee, &c);
    ExpectSpawnIn(s, *referee, 2.f, 3);
    // Two kills do not open the last wave, however long the countdown has run out; the third does.
    s.Kill(*Server::Alive(*referee)[0], &c);
    s.Kill(*Server::Alive(*referee)[0], &c);
    // 5 s is well over the 2 s interval, so only the missing third kill can be holding the last
    // wave back.
    s.world.Advance(5.f);
    EXPECT_EQ(referee->EnemiesAlive, 1);
    s.Kill(*Server::Alive(*referee)[0], &c);
    // The countdown is already overdue, so the seventh monster stands one short step after the
    // third kill.
    s.world.Advance(0.05f);
    EXPECT_EQ(referee->EnemiesAlive, 1);
    // NextEnemy is the place in the mission's list of the next monster to come; 7 of 7 means that
    // the list is used up, and it must not move on after that.
    EXPECT_EQ(referee->NextEnemy, 7);
    s.KillAll(*referee, &c);
    s.world.Advance(5.f);
    EXPECT_EQ(referee->NextEnemy, 7);
    EXPECT_EQ(s.Heard(c).back(), Count(0, 7));
    // The win is the last message but one, since the final count follows it.
    EXPECT_EQ(s.Heard(c)[s.Heard(c).size() - 2], "TargetFinishPveGame(true)");
}

// Ten monsters in waves of five give two waves. Their level comes from the mission's
// EventQuestMinLevel, here 6.
TEST(MissionReferee, RandomWavesAreThreeOfTheFirstKindThenTwoOfTheSecond) {
    Server s;
    Mission m = missiontest::Plain(4, 10, 2, 5);
    m.RandomEnemies = m.IsWaveLevel = true;
    m.EventQuestMinLevel = 6;
    GameManagerPvE* referee = s.PlayAlone(m);
    auto& c = *s.player;
    ASSERT_NE(referee, nullptr);
    for (int wave = 0; wave < 2; ++wave) {
        SCOPED_TRACE(wave);
        // The first wave has the long opening wait, of which the set-up used a little, so the time
        // left is read. The second has the plain 2 s interval.
        ExpectSpawnIn(s, *referee, wave == 0 ? referee->SpawnTime : 2.f, 5);
        const auto alive = Server::Alive(*referee);
        ASSERT_EQ(alive.size(), 5u);
        const std::uint16_t kinds[] = {missiontest::kGoblin, missiontest::kGoblin, missiontest::kGoblin,
                                       missiontest::kSlinger, missiontest::kSlinger};
        // Kinds are compared place by place, so this also relies on Server::Alive giving the
        // monsters in the order in which they came.
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(Server::KindOf(*alive[i]), kinds[i]);
            EXPECT_EQ(alive[i]->Stats->HeroLevel, 6);
        }
        s.KillAll(*referee, &c);
    }
    s.world.Advance(5.f);
    EXPECT_EQ(referee->EnemiesAlive, 0);
    // Ten kills send ten counts, and the win makes eleven. It sits at index 9, between the ninth
    // count and the tenth.
    EXPECT_EQ(s.Heard(c).size(), 11u);
    EXPECT_EQ(s.Heard(c)[9], "TargetFinishPveGame(true)");
}

// The times run from the wipe. The steps of 2.9 s, 0.2 s and 3 s reach 2.9 s, 3.1 s and 6.1 s,
// just around the two limits.
TEST(MissionReferee, ALostMissionIsToldOnceAndItsMonstersGoAfterThreeSecondsTheRefereeAfterSix) {
    Server s;
    GameManagerPvE* referee = s.PlayAlone(missiontest::Plain(1, 3));
    auto& c = *s.player;
    ASSERT_NE(referee, nullptr);
    s.world.Advance(referee->SpawnTime + 0.1f);
    ASSERT_EQ(Server::Alive(*referee).size(), 1u);
    // A Ptr tests false once its object is destroyed, so the monster's end can be checked without
    // touching a dead object.
    engine::Ptr<Player> monster(Server::Alive(*referee)[0]);
    // Emptied first, so that the line about the dead team can only come from the wipe.
    s.world.Log().Clear();
    s.Wipe(c);
    EXPECT_TRUE(s.world.LoggedExactly("<color=Red>Server:Player team 1 is dead </color>"));
    s.world.Advance(2.9f);
    EXPECT_TRUE(monster);
    s.world.Advance(0.2f);
    EXPECT_FALSE(monster);
    EXPECT_NE(s.mm->RefereeOf("MISSN"), nullptr);
    s.world.Advance(3.f);
    EXPECT_EQ(s.mm->RefereeOf("MISSN"), nullptr);
    EXPECT_EQ(s.Heard(c), (Heard{"TargetFinishPveGame(false)"}));
}

// The player leaves by command from the client's own copy, so the request and the answer both have
// to cross the wire.
TEST(MissionReferee, ALonePlayerWhoGivesUpHearsTheLossOnce) {
    Server s;
    GameManagerPvE* referee = s.PlayAlone(missiontest::Plain(1, 3));
    auto& c = *s.player;
    ASSERT_NE(referee, nullptr);
    s.world.Advance(referee->SpawnTime + 0.1f);
    s.Local(c).CmdLeaveMatch();
    EXPECT_TRUE(s.PumpUntil([&] { return !s.Heard(c).empty(); }));
    // Time for a second defeat message to arrive if one were sent; without it the exact comparison
    // could pass too early.
    s.Pump(5);
    EXPECT_EQ(s.Heard(c), (Heard{"TargetFinishPveGame(false)"}));
}

// The only monster's death wins the mission. The team's end afterwards still starts the six-second
// clean-up, but no TargetFinishPveGame(false) may follow the win.
TEST(MissionReferee, AWonMissionSendsNoDefeatButStillCleansUp) {
    Server s;
    GameManagerPvE* referee = s.PlayAlone(missiontest::Plain(1, 1));
    auto& c = *s.player;
    ASSERT_NE(referee, nullptr);
    s.world.Advance(referee->SpawnTime + 0.1f);
    s.KillAll(*referee, &c);
    ASSERT_TRUE(referee->Won());
    // The player leaves after the win (a wipe by a leftover summon is reported alike).
    s.mm->RemoveFromAliveTeam(*referee, s.Served(c).PlayerIndex);
    s.world.Advance(6.1f);
    EXPECT_EQ(s.mm->RefereeOf("MISSN"), nullptr);
    EXPECT_EQ(s.Heard(c), (Heard{"TargetFinishPveGame(true)", Count(0, 1)}));
}

// Two rules of one monster's life: where it stands when no ground is found near its spawn point,
// and that its death does not count once it is marked as a summon.
TEST(MissionReferee, ASummonsDeathIsNotCountedAndAMissedSampleSpawnsOnThePoint) {
    Server s;
    GameManagerPvE* referee = s.PlayAlone(missiontest::Plain(1, 3));
    auto& c = *s.player;
    ASSERT_NE(referee, nullptr);
    // A spawn point far from any ground.
    const engine::Vector3 off = engine::Arena::PlaceOf(missiontest::kScene) + engine::Vector3(0.f, 40.f, 150.f);
    engine::List<SpawnPoint> nowhere{SpawnPoint{off.x, off.y, off.z, 90.f}};
    // Swapped in while the first countdown still runs, so the first monster already uses it. The
    // referee holds only the list's address, not a copy.
    referee->SpawnPosition = &nowhere;
    s.world.Advance(referee->SpawnTime + 0.1f);
    ASSERT_EQ(Server::Alive(*referee).size(), 1u);
    Player& monster = *Server::Alive(*referee)[0];
    // Exact equality is meant: the monster stands on the point itself, with no random offset
    // added.
    EXPECT_EQ(monster.transform().Position(), off);
    // Set before the kill, since the referee looks at it when the death is reported. The remaining
    // count stays at 3 and no message goes out.
    monster.Stats->IsASummonIa = true;
    s.Kill(monster, &c);
    EXPECT_EQ(referee->EnemiesRemaining, 3);
    EXPECT_TRUE(s.Heard(c).empty());
}

TEST(MissionReferee, WithoutSpawnPointsTheCountdownStillAdvancesButNothingAppears) {
    Server s;
    Mission m = missiontest::Plain(1, 2);
    GameManagerPvE* referee = s.PlayAlone(m);
    ASSERT_NE(referee, nullptr);
    referee->SpawnPosition = nullptr;
    // Covers two ends of the countdown, the first after SpawnTime and the second 4 s later, so
    // both monsters of the mission fall due.
    s.world.Advance(referee->SpawnTime + 4.1f);
    EXPECT_EQ(referee->NextEnemy, 2);
    // The referee counts both monsters as alive although no object exists; only its list of
    // enemies shows that nothing came.
    EXPECT_EQ(referee->EnemiesAlive, 2);
    EXPECT_TRUE(referee->Enemies()->empty());
}

TEST(MissionReferee, ARandomMissionWithEmptyKindListsSpawnsNothingAndSaysSoOnce) {
    Server s;
    Mission m = missiontest::Plain(4, 10, 1, 5);
    m.RandomEnemies = true;
    // The lists are there but empty, so the referee has a kind to look for and finds none to draw.
    m.NormalEnemyIndex = engine::List<std::uint16_t>::Empty();
    m.RangeEnemyIndex = engine::List<std::uint16_t>::Empty();
    GameManagerPvE* referee = s.PlayAlone(m);
    ASSERT_NE(referee, nullptr);
    // With an interval of 1 s the countdown can run out several times in these 5 s, yet the
    // warning may appear only once.
    s.world.Advance(referee->SpawnTime + 5.f);
    EXPECT_TRUE(referee->Enemies()->empty());
    EXPECT_EQ(s.world.Log().Count(
                  "GameManagerPvE: mission 4 of MISSN has no monsters in NormalEnemyIndex and RangeEnemyIndex; "
                  "nothing is spawned from it"), 1);
}

// --- dialogues ---

class Dialogues : public ::testing::Test {
protected:
    Server s;
    // Spawned into the server's world, so `s` has to stay declared above it: members are
    // initialised in the order of their declaration.
    missiontest::FakeGuide& guide = s.world.Spawn<missiontest::FakeGuide>();
    engine::NetworkManager* c = nullptr;

    // Adds the mission, joins one player and starts the match. It plays mission 2, so the mission
    // passed in must have been built with that id.
    GameManagerPvE* Host(Mission m, bool playedHere) {
        s.Add(std::move(m));
        c = &s.Join();
        // On a host the player's own object is the one the referee lists.
        if (playedHere) PlayerController::localPlayerController = &s.Served(*c);
        return s.Play(*c, 2);
    }
};

// A mission with an opening dialogue spawns nothing before that dialogue ends, whether it has not
// begun yet or is running.
TEST_F(Dialogues, TheOpeningDialogueHoldsSpawningUntilItEndsOnTheHost) {
    Mission m = missiontest::Plain(2, 2);
    m.StartDialog = true;
    GameManagerPvE* referee = Host(m, true);
    ASSERT_NE(referee, nullptr);
    EXPECT_EQ(guide.mission, referee->Mission);
    // Past the usual 10 s opening wait, before the dialogue has even been started.
    s.world.Advance(12.f);
    EXPECT_EQ(referee->EnemiesAlive, 0);
    referee->StartGameGameManagerDialog();
    EXPECT_EQ(guide.started, 1);
    s.world.Advance(20.f);
    EXPECT_EQ(referee->EnemiesAlive, 0);
    guide.End();
    // The first monster is there 0.05 s after the end of the dialogue, with no new countdown of
    // ten seconds.
    s.world.Advance(0.05f);
    EXPECT_EQ(referee->EnemiesAlive, 1);
}

TEST_F(Dialogues, SpawningStartsAtOnceWhenNoDialogueCanRun) {
    // Each case takes away one of the three things the dialogue needs: a player of this process,
    // lines to say, and a box to show them.
    struct Case {
        const char* name;
        bool playedHere, lines, box;
    };
    const Case cases[] = {
        {"no player of the match on this process (a dedicated server)", false, true, true},
        {"a dialogue without lines", true, false, true},
        {"no dialogue box", true, true, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Hides the fixture's server, so that each case starts in a world of its own with its own
        // guide.
        Server s;
        auto& box = s.world.Spawn<missiontest::FakeGuide>();
        box.opening = k.lines;
        if (!k.box) engine::Destroy(&box.gameObject());
        s.world.Frame();
        Mission m = missiontest::Plain(2, 2);
        m.StartDialog = true;
        s.Add(m);
        auto& c = s.Join();
        if (k.playedHere) PlayerController::localPlayerController = &s.Served(c);
        GameManagerPvE* referee = s.Play(c, 2);
        ASSERT_NE(referee, nullptr);
        EXPECT_TRUE(referee->Active);
        ExpectSpawnIn(s, *referee, referee->SpawnTime, 1);
    }
}

// The order differs from a mission without a closing dialogue: the last count goes out at the
// kill, and the win follows only when the dialogue ends.
TEST_F(Dialogues, TheClosingDialogueHoldsTheWinWhichIsToldOnceHowOftenItsEndFires) {
    Mission m = missiontest::Plain(2, 1);
    m.StartDialog = m.EndDialog = true;
    GameManagerPvE* referee = Host(m, true);
    ASSERT_NE(referee, nullptr);
    // The mission has an opening dialogue too, which must be run to its end before the only
    // monster comes.
    referee->StartGameGameManagerDialog();
    guide.End();
    s.world.Advance(0.05f);
    s.KillAll(*referee, c);
    EXPECT_EQ(guide.endStarted, 1);
    EXPECT_EQ(s.Heard(*c), (Heard{Count(0, 1)}));
    // "Cancel" held over several frames.
    for (int i = 0; i < 5; ++i) guide.End();
    // A forced end after the dialogue's must not send the win a second time either.
    referee->ForceEndGame();
    s.Pump(3);
    EXPECT_EQ(s.Heard(*c), (Heard{Count(0, 1), "TargetFinishPveGame(true)"}));
}

// The mission asks for a closing dialogue and a guide exists, but no local player is set, so the
// dialogue is skipped and the win comes before the last count as usual.
TEST_F(Dialogues, WithoutAPlayerHereTheWinIsToldAtOnce) {
    Mission m = missiontest::Plain(2, 1);
    m.EndDialog = true;
    GameManagerPvE* referee = Host(m, false);
    ASSERT_NE(referee, nullptr);
    s.world.Advance(referee->SpawnTime + 0.1f);
    s.KillAll(*referee, c);
    s.Pump(3);
    EXPECT_EQ(guide.endStarted, 0);
    EXPECT_EQ(s.Heard(*c), (Heard{"TargetFinishPveGame(true)", Count(0, 1)}));
}

// --- random monsters, drawn without a match ---

struct Armoury {
    // The hero in `db` points at this table, so an Armoury must stay where it was built: a copy
    // would still point into the first one.
    WeaponDb weapons;
    HeroDB db;
    explicit Armoury(int weaponCount) {
        for (int i = 0; i < weaponCount; ++i) weapons.Weapons.Add(Weapon{});
        Hero h;
        h.WeaponDb.Table = &weapons;
        // Deliberately out of order, so that a monster whose skills were sorted or renumbered
        // would be noticed.
        for (std::uint16_t skill : {2, 0, 3}) {
            AutomaticSkills rule;
            rule.SkillIndex = skill;
            h.AutomaticSkills.Add(rule);
        }
        db.Heroes.Add(h);
    }
};

// The bound is the smaller of the level and the weapon count less ten, and is itself not drawn:
// level 12 with 30 weapons gives 5 to 11, level 40 gives 30 - 10 = 20 and so 5 to 19. With 20
// weapons, or a bound of 5 or less, the weapon is 0.
TEST(RandomMonsters, WeaponsAreDrawnFromFiveBelowTheBoundAndEveryRuledSkillIsKnown) {
    struct Case {
        const char* name;
        int weapons, minLevel, lowest, highest;
    };
    const Case cases[] = {
        {"30 weapons, level 12", 30, 12, 5, 11},
        {"30 weapons, level 40: weapon count less ten", 30, 40, 5, 19},
        {"20 weapons", 20, 12, 0, 0},
        {"a bound of 5 or less", 30, 4, 0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        engine::test::World w;
        Armoury armoury(k.weapons);
        Mission m;
        m.EventQuestMinLevel = k.minLevel;
        m.NormalEnemyIndex = engine::List<std::uint16_t>{0};
        m.RangeEnemyIndex = engine::List<std::uint16_t>{0};
        auto& referee = w.Spawn<GameManagerPvE>();
        // This referee has no match to set it up, so the tables and lists the draw reads are
        // filled in by hand.
        referee.EnemiesDb = &armoury.db;
        referee.Mission = &m;
        referee.NormalEnemiesIndexType1 = &m.NormalEnemyIndex;
        referee.NormalEnemiesIndexType2 = &m.RangeEnemyIndex;
        std::set<int> drawn;
        // Enough draws to meet both ends of the widest range: if its 15 weapons are equally
        // likely, one given weapon is missed in about one run in a billion.
        for (int i = 0; i < 300; ++i) {
            const HeroUnlocked monster = referee.GetNextEnemyRandom();
            drawn.insert(monster.CurrentEquipWeapon);
            ASSERT_EQ(monster.Level, k.minLevel);
            ASSERT_EQ(monster.RingEquipped, -1);
            ASSERT_EQ(std::vector<std::uint16_t>(monster.EquippedSkillsIndex.begin(), monster.EquippedSkillsIndex.end()),
                      (std::vector<std::uint16_t>{2, 0, 3}));
            ASSERT_EQ(monster.UnlockedSkillsIndex.Count(), 3);
        }
        // A set is sorted, so its first and last elements are the lowest and highest weapon drawn.
        EXPECT_EQ(*drawn.begin(), k.lowest);
        EXPECT_EQ(*drawn.rbegin(), k.highest);
    }
}

TEST(RandomMonsters, BossesAndPointsAreToldApart) {
    std::string error;
    // IsBossEnemy is asked about kinds of the game's real tables, so these must be loaded first.
    ASSERT_TRUE(GameData::LoadAtStartUp(error)) << error;
    engine::test::World w;
    auto& referee = w.Spawn<GameManagerPvE>();
    EXPECT_FALSE(referee.IsBossEnemy(missiontest::kRat));
    EXPECT_TRUE(referee.IsBossEnemy(missiontest::kBoss));
    // An index of no hero at all is answered with false.
    EXPECT_FALSE(referee.IsBossEnemy(-1));
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    // The two checks are separate: an infinite coordinate is not a NaN. Infinity counts with
    // either sign and in the last coordinate too.
    EXPECT_TRUE(GameManagerPvE::ContainsNaN({0.f, nan, 0.f}));
    EXPECT_FALSE(GameManagerPvE::ContainsNaN({0.f, inf, 0.f}));
    EXPECT_TRUE(GameManagerPvE::ContainsInfinity({0.f, 0.f, -inf}));
    EXPECT_FALSE(GameManagerPvE::ContainsInfinity({0.f, 1.f, 2.f}));
}

}  // namespace
