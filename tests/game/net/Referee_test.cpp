// The arena referee and the begin of a match, over plain player objects whose heroes a fake
// battle library stands in for.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Templates.h"
#include "engine/core/TestWorld.h"
#include "engine/net/NetworkIdentity.h"
#include "game/data/tables/Mission.h"
#include "game/net/MatchExtensions.h"
#include "game/net/PlayerController.h"
#include "game/net/referee/GameManager.h"
#include "game/net/server/MatchHeroes.h"
#include "game/net/server/MatchMaker.h"

namespace {

// A hero as the fake battle library keeps it; handed on as an opaque Player.
struct FakeHero {
    std::uint16_t team = 0;
    bool dead = false;
    bool healer = false;
    // PartyHeroes leaves out a hero whose object is null; Give creates an object for each hero it
    // adds.
    engine::GameObject* object = nullptr;
};

// Takes the battle library's place by installing itself as the MatchHeroes in Awake and
// withdrawing in OnDestroy. Parties are keyed by the address of the player object, and a player
// without an entry simply has no heroes.
struct FakeHeroes : engine::Component, MatchHeroes {
    std::map<const PlayerController*, std::vector<FakeHero*>> parties;
    // A deque, because push_back leaves references to its elements valid: parties and the tests
    // keep pointers and references to heroes while more are added.
    std::deque<FakeHero> heroes;

    void Awake() override { Install(*this); }
    void OnDestroy() override { Uninstall(*this); }

    // A Player handed out here is really the address of a FakeHero. It may only be cast back, as
    // Of and HeroObject do, and not used as a Player.
    static const FakeHero& Of(const Player& p) { return *reinterpret_cast<const FakeHero*>(&p); }
    static Player* AsPlayer(FakeHero& h) { return reinterpret_cast<Player*>(&h); }
    // Adds a hero to the end of the player's party and returns it by reference, so a test can
    // change its flags later and the referee sees the change at its next question.
    FakeHero& Give(PlayerController& p, std::uint16_t team, bool dead = false, bool healer = false) {
        heroes.push_back({team, dead, healer, &engine::Runtime::Get().CreateObject("Hero")});
        parties[&p].push_back(&heroes.back());
        return heroes.back();
    }

    // Appends to out without clearing it, so the parties of several players can be gathered in one
    // list. Dead heroes are included; telling them apart is left to IsDead.
    void PartyHeroes(const PlayerController& p, std::vector<::Player*>& out) const override {
        auto it = parties.find(&p);
        if (it == parties.end()) return;
        for (FakeHero* h : it->second)
            if (h->object) out.push_back(AsPlayer(*h));
    }
    std::uint16_t HeroTeam(const Player& h) const override { return Of(h).team; }
    bool IsDead(const Player& h) const override { return Of(h).dead; }
    bool IsHealer(const Player& h) const override { return Of(h).healer; }
    engine::GameObject& HeroObject(Player& h) const override { return *reinterpret_cast<FakeHero*>(&h)->object; }
};

// Player i of the list gets index i + 1, its team and the rating 1001 + i.
std::vector<PlayerController*> Players(engine::test::World& w, GameManager& referee,
                                       const std::vector<std::uint16_t>& teams) {
    std::vector<PlayerController*> players;
    for (std::size_t i = 0; i < teams.size(); ++i) {
        PlayerController& p = w.Spawn<PlayerController>();
        p.PlayerIndex = static_cast<std::uint16_t>(i + 1);
        p.PlayerTeam = teams[i];
        // Different ratings let a test tell from a number which player it was taken from: 1002 is
        // the second player.
        p.PlayerElo = static_cast<std::uint16_t>(1001 + i);
        referee.AddPlayer(p);
        players.push_back(&p);
    }
    return players;
}

// world is declared first because roster and ref are spawned in it while the fixture is being
// constructed. Tests that go through a table build a fresh world for each case instead.
class Referee : public ::testing::Test {
protected:
    // The index is what RemoveFromAliveTeam later takes to name this player; index, team and
    // rating are set before the referee gets the player.
    PlayerController& Player(std::uint16_t index, std::uint16_t team, std::uint16_t elo = 1000) {
        PlayerController& p = world.Spawn<PlayerController>();
        p.PlayerIndex = index;
        p.PlayerTeam = team;
        p.PlayerElo = elo;
        ref.AddPlayer(p);
        return p;
    }
    int Lines(const std::string& text) {
        int n = 0;
        for (const auto& t : world.Log().Texts()) n += t.find(text) != std::string::npos;
        return n;
    }

    engine::test::World world;
    FakeHeroes& roster = world.Spawn<FakeHeroes>();
    GameManager& ref = world.Spawn<GameManager>();
};

// Players are taken out by index, and the fight ends once a single team is left. The ratings
// reported are those of the first player in the list from the winning team and the first from
// another team.
TEST_F(Referee, TheLastTeamStandingWinsWithItsFirstAndTheNextPlayersRatings) {
    struct Case {
        const char* name;
        std::vector<std::uint16_t> teams;  // player i has index i + 1
        std::vector<std::uint16_t> wiped;
        bool ended;
        std::uint16_t winner, winnerElo, loserElo;
    };
    // In two against two, players 1 and 4 form team 1 and players 2 and 3 team 2. Taking out
    // player 2 leaves player 3 standing, so nothing ends. Taking out 1 and 4 makes team 2 win with
    // player 2's 1002 against player 1's 1001. In the last case the first removal already decides
    // the fight, and the second must not alter the result.
    const Case cases[] = {
        {"one against one", {1, 2}, {2}, true, 1, 1001, 1002},
        {"two against two, one wipe", {1, 2, 2, 1}, {2}, false, 0, 0, 0},
        {"two against two, both of a team", {1, 2, 2, 1}, {2, 3}, true, 1, 1001, 1002},
        {"two against two, the first player's team", {1, 2, 2, 1}, {1, 4}, true, 2, 1002, 1001},
        {"the same team twice", {1, 2}, {1, 1}, true, 2, 1002, 1001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::test::World w;
        w.Spawn<FakeHeroes>();
        GameManager& referee = w.Spawn<GameManager>();
        const std::vector<PlayerController*> players = Players(w, referee, c.teams);
        for (std::uint16_t index : c.wiped) referee.RemoveFromAliveTeam(index);
        EXPECT_EQ(referee.EndGame, c.ended);
        // The end reaches the players too: their own flag has to agree with the referee's, in both
        // directions.
        for (PlayerController* p : players) EXPECT_EQ(p->EndGame, c.ended);
        if (!c.ended) continue;
        ASSERT_TRUE(referee.Told.has_value());
        EXPECT_EQ(referee.Told->WinnerTeam, c.winner);
        EXPECT_EQ(referee.Told->WinnerElo, c.winnerElo);
        EXPECT_EQ(referee.Told->LoserElo, c.loserElo);
    }
}

// Player 3 keeps team 2 in the fight. If the second removal of player 2 counted as another loss,
// the team would seem wiped out and the fight would end early.
TEST_F(Referee, ATeamRemovedTwiceIsRemovedOnceAndAnEmptyListIsADraw) {
    Player(1, 1);
    Player(2, 2);
    Player(3, 2);
    ref.RemoveFromAliveTeam(2);
    ref.RemoveFromAliveTeam(2);
    EXPECT_EQ(Lines("Server:Player team 2 is dead in"), 1);
    EXPECT_FALSE(ref.EndGame);

    engine::test::World w;
    w.Spawn<FakeHeroes>();
    GameManager& alone = w.Spawn<GameManager>();
    // With no players at all there is no team to win, so the check ends the fight with winner 0,
    // the value of a draw.
    alone.CheckEndGame();
    EXPECT_TRUE(alone.EndGame);
    ASSERT_TRUE(alone.Told.has_value());
    EXPECT_EQ(alone.Told->WinnerTeam, 0);
}

TEST_F(Referee, AtTheTimeLimitTheTeamWithMostLivingHeroesWinsAndATieAtTheTopIsADraw) {
    struct Case {
        const char* name;
        std::vector<std::uint16_t> teams;
        // True marks a dead hero, so {false, false, true} is a party with two left alive.
        std::vector<std::vector<bool>> deadHeroes;  // per player
        std::uint16_t winner;                       // 0: a draw
        std::uint16_t winnerElo, loserElo;
    };
    // Living heroes per team: 3 to 2, then 2 to 2, then 1 to 2. The first free for all has 1, 0, 2
    // and 1, so team 3 wins with 1003 and the loser's rating is the first other player's, 1001.
    // The second has 2, 0, 2 and 1: teams 1 and 3 share the top, which makes a draw with both
    // ratings 0.
    const Case cases[] = {
        {"three against two", {1, 2}, {{false, false, false}, {false, false, true}}, 1, 1001, 1002},
        {"two against two", {1, 2}, {{false, false, true}, {false, true, false}}, 0, 0, 0},
        {"team 2 ahead", {1, 2}, {{true, true, false}, {false, false, true}}, 2, 1002, 1001},
        {"a free for all won by team 3", {1, 2, 3, 4}, {{false, true}, {true, true}, {false, false}, {false, true}}, 3,
         1003, 1001},
        {"a free for all tied at the top", {1, 2, 3, 4}, {{false, false}, {true, true}, {false, false}, {false}}, 0, 0,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::test::World w;
        FakeHeroes& heroes = w.Spawn<FakeHeroes>();
        GameManager& referee = w.Spawn<GameManager>();
        // The limit is shortened to one second before time advances; the two steps below stop at
        // 0.9 s and 1.1 s, on either side of it.
        referee.TimeToEnd = 1.f;
        const std::vector<PlayerController*> players = Players(w, referee, c.teams);
        for (std::size_t i = 0; i < players.size(); ++i)
            for (bool dead : c.deadHeroes[i]) heroes.Give(*players[i], c.teams[i], dead);
        // An observer belongs to no team and has no heroes to count, yet must be told of the end
        // like the players.
        PlayerController& watcher = w.Spawn<PlayerController>();
        referee.AddObserver(watcher);
        w.Advance(0.9f);
        EXPECT_FALSE(referee.EndGame);
        w.Advance(0.2f);
        ASSERT_TRUE(referee.EndGame);
        ASSERT_TRUE(referee.Told.has_value());
        EXPECT_EQ(referee.Told->WinnerTeam, c.winner);
        EXPECT_EQ(referee.Told->WinnerElo, c.winnerElo);
        EXPECT_EQ(referee.Told->LoserElo, c.loserElo);
        EXPECT_TRUE(watcher.EndGame);
        // In each case the first player is the only one of team 1, so the living heroes of the
        // first party are the team's whole count.
        EXPECT_TRUE(w.LoggedExactly("Player team 1 alive: " +
                                    std::to_string(std::count(c.deadHeroes[0].begin(), c.deadHeroes[0].end(), false))));
        // The referee removes itself afterwards.
        engine::Ptr<engine::GameObject> object(&referee.gameObject());
        // The Ptr turns false once its object is destroyed, so it can be asked after the referee
        // has gone, which a plain reference could not.
        w.Advance(6.1f);
        EXPECT_FALSE(object);
    }
}

// Team 2 consists of a player whose object is destroyed before the fight is decided and a bot. The
// referee must get past the missing one and still end the fight for Ann and the bot.
TEST_F(Referee, GonePlayersAreSkippedAndABotEndsItsOwnWay) {
    PlayerController& ann = Player(1, 1);
    PlayerController& gone = Player(2, 2);
    PlayerController& bot = Player(3, 2);
    bot.IsIaControllerBot = true;
    FakeHero& botHero = roster.Give(bot, 2);
    // Handles to the objects, taken while both exist, because the bot and its hero are expected to
    // be destroyed later.
    engine::Ptr<engine::GameObject> heroObject(botHero.object), botObject(&bot.gameObject());
    roster.Give(gone, 2);
    engine::Destroy(&gone.gameObject());
    // The frame lets the destruction take effect before the referee is asked about index 2.
    world.Frame();
    ref.RemoveFromAliveTeam(3);
    ref.RemoveFromAliveTeam(2);
    EXPECT_TRUE(ann.EndGame);
    EXPECT_TRUE(bot.EndGame);
    // The bot outlives the end of the fight by about four seconds: it is still there after 3.9 s
    // and gone, together with its hero, after 4.1 s.
    world.Advance(3.9f);
    EXPECT_TRUE(botObject);
    world.Advance(0.2f);
    EXPECT_FALSE(heroObject);
    EXPECT_FALSE(botObject);
}

// The fallen hero is both dead and a healer, so it must turn up in no list and must not count as a
// healer that is available.
TEST_F(Referee, EnemiesAreTheLivingHeroesOfOtherTeamsAndHealersWhenThereAreAny) {
    PlayerController& ann = Player(1, 1);
    PlayerController& bob = Player(2, 2);
    PlayerController& cat = Player(3, 3);
    FakeHero& own = roster.Give(ann, 1);
    FakeHero& fighter = roster.Give(bob, 2);
    FakeHero& fallen = roster.Give(bob, 2, true, true);
    FakeHero& healer = roster.Give(cat, 3, false, true);
    // The list starts with Ann's own hero in it, to show that the call replaces the contents and
    // does not append to them.
    std::vector<::Player*> out{FakeHeroes::AsPlayer(own)};
    ref.GetAllEnemies(1, out);
    EXPECT_EQ(out, (std::vector<::Player*>{FakeHeroes::AsPlayer(fighter), FakeHeroes::AsPlayer(healer)}));
    ref.GetHealerEnemies(1, out);
    EXPECT_EQ(out, std::vector<::Player*>{FakeHeroes::AsPlayer(healer)});
    // Now no living healer is left among the enemies, so the healer query falls back to all living
    // enemies.
    healer.healer = false;
    ref.GetHealerEnemies(1, out);
    EXPECT_EQ(out, (std::vector<::Player*>{FakeHeroes::AsPlayer(fighter), FakeHeroes::AsPlayer(healer)}));
    // With every enemy dead the fallback has nothing to offer either, and the list from the
    // previous call must be emptied.
    fighter.dead = healer.dead = true;
    ref.GetHealerEnemies(1, out);
    EXPECT_TRUE(out.empty());
    (void)fallen;
}

// --- the begin ---

struct MarkedReferee : GameManager {};

::LevelsDb Missions() {
    ::LevelsDb levels;
    // Three missions on one floor, which the tests choose by number: 5 has neither flag, 6 is
    // endless and 7001 is a boss rush.
    DungeonFloor floor;
    Mission story, endless, rush;
    story.MissionId = 5;
    endless.MissionId = 6;
    endless.EndlessMission = true;
    rush.MissionId = 7001;
    rush.BossRush = true;
    floor.Missions = engine::List<Mission>{story, endless, rush};
    levels.DungeonFloors = engine::List<DungeonFloor>{floor};
    return levels;
}

// The matchmaker holds a pointer to levels, so levels is declared before the world and outlives
// everything spawned there.
class Begin : public ::testing::Test {
protected:
    void SetUp() override {
        if (!engine::Templates::Has("MarkedReferee"))
            engine::Templates::Register("MarkedReferee", [](engine::GameObject& g) {
                // Registered under a guard because the templates are shared by the process and an
                // earlier test may have added this one. It differs from the arena referee in type
                // alone, which is enough for a dynamic_cast to recognise it.
                g.AddComponent<engine::NetworkIdentity>();
                g.AddComponent<engine::NetworkMatch>();
                g.AddComponent<MarkedReferee>();
            });
        mm.LevelsDb = &levels;
        mm.GameManagerPrefab = GameManager::ArenaTemplate;
        world.Frame();
    }
    // A match of `type` with a player in each of `slots`, in join order.
    std::vector<PlayerController*> Match(const char* code, std::int16_t type, std::vector<std::uint16_t> slots,
                                         std::uint16_t mission = 0) {
        // The first player hosts and the others join by the same code, so a player's place in the
        // returned list is its join order. Nicknames run A, B, C and so on in that order, and the
        // slot is set before hosting or joining.
        std::vector<PlayerController*> players;
        std::uint16_t index = 0;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            PlayerController& p = world.Spawn<PlayerController>();
            p.PlayerNickName = engine::String(std::string(1, static_cast<char>('A' + i)));
            p.PlayerSlot = slots[i];
            players.push_back(&p);
            if (i == 0) EXPECT_TRUE(mm.HostGame(engine::String(code), type, engine::String("SandBox"), p, false, index,
                                                mission, 0, engine::String("")));
            else EXPECT_TRUE(mm.JoinGame(engine::String(code), p, index, {}));
        }
        return players;
    }
    // Collects the teams in join order, in the form the case table lists them.
    std::vector<int> Teams(const std::vector<PlayerController*>& players) {
        std::vector<int> teams;
        for (auto* p : players) teams.push_back(p->PlayerTeam);
        return teams;
    }

    ::LevelsDb levels = Missions();
    engine::test::World world;
    MatchMaker& mm = world.Spawn<MatchMaker>();
};

// One against one and two against two give teams by slot, a free for all by join order. The match
// name takes the last player to join from each of the two teams.
TEST_F(Begin, TeamsFollowSlotsOrJoinOrderAndTheMatchIsNamedAfterTheLastOfEachTeam) {
    struct Case {
        const char* name;
        std::int16_t type;
        std::vector<std::uint16_t> slots;
        std::vector<int> teams;
        const char* matchName;
    };
    // In two against two, slots 0 and 3 make team 1 and slots 1 and 2 team 2. In the moved case A
    // and B sit in slots 3 and 0, C and D in 2 and 1, so B and D are the last of their teams: "B
    // vs D". The free for all has its slots reversed and still counts teams 1 to 4 in join order;
    // it and the mission leave both names blank.
    const Case cases[] = {
        {"one against one", 0, {0, 1}, {1, 2}, "A vs B"},
        {"two against two", 1, {0, 1, 2, 3}, {1, 2, 2, 1}, "D vs C"},
        {"two against two, moved", 1, {3, 0, 2, 1}, {1, 1, 2, 2}, "B vs D"},
        {"free for all", 2, {3, 2, 1, 0}, {1, 2, 3, 4}, " vs "},
        {"a mission", 100, {0}, {1}, " vs "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The position in the table makes the code, T1000 to T1004, because one matchmaker holds
        // the matches of all cases at once.
        const std::string code = "T" + std::to_string(&c - cases + 1000);
        auto players = Match(code.c_str(), c.type, c.slots, c.type == 100 ? 5 : 0);
        mm.BeginGame(engine::String(code));
        auto match = mm.GetMatchById(code);
        EXPECT_TRUE(match->inMatch);
        EXPECT_EQ(Teams(players), c.teams);
        EXPECT_EQ(match->MatchName.str(), c.matchName);
        GameManager* referee = mm.RefereeOf(code);
        ASSERT_NE(referee, nullptr);
        EXPECT_EQ(referee->MatchId.str(), code);
        EXPECT_EQ(referee->Players.size(), c.slots.size());
        for (auto* p : players) EXPECT_EQ(p->GameManager.get(), referee);
        // The referee's network group is the GUID derived from the match code, which ties it to
        // its own match among the five running here.
        EXPECT_EQ(referee->gameObject().GetComponent<engine::NetworkIdentity>()->Group(), MatchExtensions::ToGuid(code));
    }
    EXPECT_EQ(world.Log().Count("[-----------------------Game Beginning--------------------------]"), 5);
    EXPECT_EQ(mm.MatchesBegun, 5u);
}

// Both the endless flag and the boss rush flag lead to the endless template. In the last case that
// template is not registered, so the match must still get a referee, the arena's, and the log must
// say so.
TEST_F(Begin, EndlessAndBossRushMissionsTakeTheEndlessRefereeAndAMissingTemplateFallsBack) {
    struct Case {
        const char* name;
        std::int16_t type;
        std::uint16_t mission;
        const char* endlessTemplate;
        bool marked, fellBack;
    };
    const Case cases[] = {
        {"an arena", 0, 0, "MarkedReferee", false, false},
        {"a story mission", 100, 5, "MarkedReferee", false, false},
        {"an endless mission", 100, 6, "MarkedReferee", true, false},
        {"a boss rush", 100, 7001, "MarkedReferee", true, false},
        {"an endless mission without its referee", 100, 6, "GameManagerPveEndless", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string code = "E" + std::to_string(&c - cases + 1000);
        mm.GameManagerPrefabEndless = c.endlessTemplate;
        Match(code.c_str(), c.type, {0}, c.mission);
        // Cleared so that the fallback line searched for below can come from this case alone.
        world.Log().Clear();
        mm.BeginGame(engine::String(code));
        GameManager* referee = mm.RefereeOf(code);
        ASSERT_NE(referee, nullptr);
        // The type tells which template was used: a MarkedReferee can only come from the endless
        // one.
        EXPECT_EQ(dynamic_cast<MarkedReferee*>(referee) != nullptr, c.marked);
        EXPECT_EQ(world.Logged("is refereed by the arena referee"), c.fellBack);
    }
}

// Asking for a begin again on a running match sends in spectators who joined since, and must
// neither start the match anew nor add anyone twice.
TEST_F(Begin, LateSpectatorsAreSentInOnceAndWithoutAReferee) {
    auto players = Match("LATE1", 0, {0, 1});
    PlayerController& early = world.Spawn<PlayerController>();
    std::uint16_t index = 0;
    // This spectator joins before the begin and is sent in along with the players.
    ASSERT_TRUE(mm.JoinGameLikeObserver(engine::String("LATE1"), early, index, {}));
    mm.BeginGame(engine::String("LATE1"));
    GameManager* referee = mm.RefereeOf("LATE1");
    ASSERT_NE(referee, nullptr);
    EXPECT_TRUE(early.InGame);
    PlayerController& late = world.Spawn<PlayerController>();
    ASSERT_TRUE(mm.JoinGameLikeObserver(engine::String("LATE1"), late, index, {}));
    mm.BeginGame(engine::String("LATE1"));
    mm.BeginGame(engine::String("LATE1"));
    EXPECT_TRUE(late.InGame);
    EXPECT_EQ(late.GameManager.get(), referee);
    // Two observers, early and late, although the begin was asked for twice after late joined; the
    // counter below stays at one match.
    EXPECT_EQ(referee->Observer.size(), 2u);
    EXPECT_EQ(mm.MatchesBegun, 1u);

    // An ended fight takes no spectator, nor does the match once its referee is gone.
    referee->EndGame = true;
    PlayerController& last = world.Spawn<PlayerController>();
    EXPECT_FALSE(mm.JoinGameLikeObserver(engine::String("LATE1"), last, index, {}));
    // The flag is taken back so that the next refusal can come only from the missing referee.
    referee->EndGame = false;
    engine::Destroy(&referee->gameObject());
    world.Frame();
    EXPECT_FALSE(mm.JoinGameLikeObserver(engine::String("LATE1"), last, index, {}));
    // A refused spectator must be left as it was, neither marked as an observer nor tied to the
    // match.
    EXPECT_FALSE(last.Observer.Get());
    EXPECT_EQ(last.currentMatch.Get(), nullptr);
    // A begin asked of it then sends nobody in.
    mm.BeginGame(engine::String("LATE1"));
    EXPECT_FALSE(last.InGame);
    EXPECT_TRUE(world.Logged("no referee runs LATE1"));
    (void)players;
}

}  // namespace
