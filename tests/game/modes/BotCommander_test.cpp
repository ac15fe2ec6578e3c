// The bot commander's rules on a real arena: the target each difficulty picks, when it concedes,
// how it pulls hurt heroes back and moves ranged heroes whose shots miss, and the opening walk
// repeated until the leader nears the enemy.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/battle/AdvanceAutomaticSkills.h"
#include "game/modes/BotTeamCommander.h"
#include "tests/game/battle/FightKit.h"

using fighttest::Fight;
using fighttest::Kind;
using D = IaDifficultLevel;
using C = HeroStats::HeroClass;
using V = engine::Vector3;
using S = HeroStateMachine::States;

namespace {

// Rows name only the fields they vary. Life and the dead flag are separate: a dead enemy can still
// have 1000 points, so the commander has to go by the flag.
struct Enemy {
    C type = C::Knight;
    bool healer = false;
    std::int16_t life = 1000;
    float distance = 6.f;  // from the bot's leader
    bool dead = false;
};

// A bot party on the west of the sandbox floor, an enemy party east of it.
struct Bots {
    Fight f;
    std::vector<Stats*> bot, enemy;
    PlayerController* botSide = nullptr;
    PlayerController* enemySide = nullptr;
    BotTeamCommander* commander = nullptr;
    // Shared with the commander as its source of chance, so a test can fix the outcomes after the
    // commander already exists.
    std::shared_ptr<battletest::Draws> draws = std::make_shared<battletest::Draws>();

    // Bot heroes line up from here along z, 2 apart, and enemies stand at the leader's own z.
    // Distance 6 means x = -4; enemies with equal distances share one spot.
    static inline const V kLeader{-10.f, 0.f, -12.f};

    explicit Bots(const std::vector<Kind>& ours, const std::vector<Enemy>& theirs, D level = D::Easy) {
        for (std::size_t i = 0; i < ours.size(); ++i) {
            Kind k = ours[i];
            k.team = 2;
            k.at = kLeader + V(0.f, 0.f, 2.f * static_cast<float>(i));
            bot.push_back(&f.Fighter(k));
        }
        for (const Enemy& e : theirs) {
            Stats& s = f.Fighter({.team = 1, .at = kLeader + V(e.distance, 0.f, 0.f), .life = 1000, .healer = e.healer});
            s.BaseStats.HeroType = e.type;
            // The maximum never drops below 1000, so a smaller life counts as a share of it: 910
            // is 91 %. Only a larger value, such as 25000, raises the maximum with it.
            s.MaxLifePoints = static_cast<std::uint16_t>(std::max<int>(e.life, 1000));
            s.LifePoints = e.life;
            s.IsDead = e.dead;
            enemy.push_back(&s);
        }
        botSide = &f.Side(2, bot);
        enemySide = &f.Side(1, enemy);
        botSide->IsIaControllerBot = true;
        commander = &AddBotTeamCommander(*botSide);
        commander->Random = draws;
        // Only the level is stored here. The cycle times and casting checks that belong to it are
        // applied by SetDifficultySettings, which the tests relying on them call themselves.
        commander->DifficultLevel = level;
        commander->EnemyPlayerController = enemySide;
        commander->HeroPartyLeader = bot.empty() ? nullptr : bot[0]->Player.get();
        f.Advance(0.04f);
    }
    Player* Target() const { return commander->CurrentTarget.get(); }
    Player* EnemyHero(int i) const { return enemy[static_cast<std::size_t>(i)]->Player.get(); }
    // Where the hero was last told to go; it can be read straight after an order, before the hero
    // has moved.
    static V Saved(const Stats& s) { return s.Player->HeroStateMachine->_savedDestination; }
};

}  // namespace

TEST(BotCommander, TargetRulesByDifficulty) {
    struct Case {
        std::string name;
        D level;
        std::vector<Enemy> enemies;
        int chosen;  // -1: none
    } cases[] = {
        {"easy: the nearest", D::Easy, {{.distance = 8.f}, {.distance = 5.f}}, 1},
        {"easy: a tie goes to the earlier", D::Easy, {{.distance = 5.f}, {.distance = 5.f}}, 0},
        {"easy: the dead do not count", D::Easy, {{.distance = 8.f}, {.distance = 5.f, .dead = true}}, 0},
        {"normal: a healer before fewer life points", D::Normal, {{.life = 100}, {.healer = true, .life = 900}}, 1},
        {"normal: no healer, the fewest points", D::Normal, {{.life = 700}, {.life = 300}, {.life = 300}}, 1},
        {"hard: the priest before the druid", D::Hard, {{.type = C::Druid}, {.type = C::Priest}}, 1},
        {"hard: rogue before archer", D::Hard, {{.type = C::Archer, .life = 10}, {.type = C::Rogue}}, 1},
        {"master: none of the classes, the fewest points", D::Master, {{.life = 800}, {.life = 400}}, 1},
        {"above 20000 points never", D::Hard, {{.life = 25000}}, -1},
        {"no living enemy", D::Normal, {{.healer = true, .dead = true}}, -1},
    };
    for (const Case& c : cases) {
        // A new arena for each row starts without a target from the row before. The rows show that
        // life decides only when no preferred role or class is present: on Normal a healer with
        // 900 points beats a fighter with 100, and on Hard a Rogue with 1000 beats an Archer with
        // 10.
        Bots b({{}}, c.enemies, c.level);
        b.commander->SelectTargetToAttack();
        EXPECT_EQ(b.Target(), c.chosen < 0 ? nullptr : b.EnemyHero(c.chosen)) << c.name;
    }
}

TEST(BotCommander, AGoneOpponentLeavesTheTargetAndTheOrdersAlone) {
    Bots b({{}, {}}, {{}});
    engine::Destroy(&b.enemySide->gameObject());
    b.f.Advance(0.04f);
    b.commander->SelectTargetToAttack();
    b.commander->AllAttackTarget();
    b.commander->CheckForEminentLost();
    EXPECT_EQ(b.Target(), nullptr);
    EXPECT_FALSE(b.commander->Conceded());
}

TEST(BotCommander, ConcedesOnlyALostCause) {
    struct Case {
        std::string name;
        D level;
        std::vector<bool> botHealers;  // the bot's living heroes
        std::vector<std::int16_t> enemyLife;
        bool neverConcede = false;
        // Conceding and going inactive are separate results: a lone healer against two concedes
        // and Active goes false, while the outnumbered Hard party concedes with Active still true.
        // Its life limit is strict: one enemy at 900 of 1000 prevents it, 910 does not.
        bool concedes, staysActive;
    } cases[] = {
        {"a lone fighter never", D::Master, {false}, {1000, 1000}, false, false, true},
        {"a lone healer against two", D::Easy, {true}, {1000, 1000}, false, true, false},
        {"a lone healer against one", D::Easy, {true}, {1000}, false, false, true},
        {"hard, two against three all above 90 %", D::Hard, {false, false}, {1000, 950, 910}, false, true, true},
        {"hard, one enemy at exactly 90 %", D::Hard, {false, false}, {1000, 900, 1000}, false, false, true},
        {"normal, two against three all above 90 %", D::Normal, {false, false}, {1000, 1000, 1000}, false, false, true},
        {"the guild-war defender never", D::Master, {true}, {1000, 1000}, true, false, true},
    };
    for (const Case& c : cases) {
        std::vector<Kind> ours;
        for (bool healer : c.botHealers) ours.push_back({.healer = healer});
        std::vector<Enemy> theirs;
        for (std::int16_t life : c.enemyLife) theirs.push_back({.life = life});
        Bots b(ours, theirs, c.level);
        b.commander->Active = true;
        b.commander->NotAllowToDisconnect = c.neverConcede;
        b.commander->CheckForEminentLost();
        EXPECT_EQ(b.commander->Conceded(), c.concedes) << c.name;
        EXPECT_EQ(b.commander->Active, c.staysActive) << c.name;
    }
}

TEST(BotCommander, TheConcedeCheckActsAtMostEveryThreeSeconds) {
    Bots b({{.healer = true}, {}}, {{}, {}});
    b.commander->Active = true;
    // With two heroes alive this check finds no reason to concede, yet it still starts the three
    // second wait.
    b.commander->CheckForEminentLost();
    // Leaves a lone healer against two, which concedes as soon as a check is due. At 2.9 s none
    // is; at 2.9 + 0.2 = 3.1 s one is.
    b.bot[1]->IsDead = true;
    b.f.Advance(2.9f);
    b.commander->CheckForEminentLost();
    EXPECT_FALSE(b.commander->Conceded());
    b.f.Advance(0.2f);
    b.commander->CheckForEminentLost();
    EXPECT_TRUE(b.commander->Conceded());
}

TEST(BotCommander, HurtHeroesFallBackAndTheRetreatCheckPauses) {
    using A = HeroSkills::TypeOfAttack;
    Bots b({{.life = 1000}, {.attack = A::Range, .reach = 6.f}, {}}, {{}}, D::Hard);
    b.commander->SetDifficultySettings();
    const float pause = b.commander->TimeForCheckLife;
    ASSERT_EQ(pause, 20.f);
    EXPECT_EQ(b.commander->HeroHealer.get(), nullptr);
    // The ranged hero below 30 % becomes the anchor and runs behind itself.
    b.bot[1]->LifePoints = 290;
    // Although this hero is no healer, it is put into HeroHealer, which was empty until now. Its
    // first retreat already sets the full pause, unlike the melee hero's below.
    b.commander->RunOnLowLife();
    EXPECT_EQ(b.commander->HeroHealer.get(), b.bot[1]->Player.get());
    EXPECT_EQ(b.commander->_timeForCheckLife, pause);
    EXPECT_EQ(Fight::Machine(*b.bot[1]).CurrentState, S::Running);
    // Back to full life, so that only the melee hero can trigger the following calls.
    b.bot[1]->LifePoints = 1000;
    // A melee hero: the first two retreats check again at the next cycle, the third pauses.
    b.bot[0]->LifePoints = 310;
    b.commander->RunOnLowLife();
    EXPECT_EQ(b.commander->_movementCheckOnRun, 0) << "31 % is not hurt enough";
    b.bot[0]->LifePoints = 290;
    // The calls go straight to RunOnLowLife with no time passing between them, so each counts as a
    // retreat even while a wait is set: 0, 0, then 20 + 10 = 30 s. The fourth sets 30 again and
    // does not add to it.
    for (float expected : {0.f, 0.f, pause + 10.f, pause + 10.f}) {
        b.commander->RunOnLowLife();
        EXPECT_EQ(b.commander->_timeForCheckLife, expected) << "retreat " << b.commander->_movementCheckOnRun;
    }
}

TEST(BotCommander, AHurtHealerRunsAndTheHealerWalksToTheWeakestFarAlly) {
    Bots b({{.reach = 4.f, .healer = true}, {}, {}}, {{}});
    b.commander->HeroHealer = b.bot[0]->Player.get();
    b.bot[1]->LifePoints = 500;
    b.bot[2]->LifePoints = 500;
    EXPECT_EQ(b.commander->GetAllyWithLessLife(), b.bot[2]->Player.get()) << "a tie goes to the later hero";
    // Puts the weakest ally 10 units from the healer. The walk covers 0.6 of the way, 6 units,
    // which leaves 4, exactly the healer's reach.
    Fight::Agent(*b.bot[2]).Warp(Fight::Where(*b.bot[0]) + V(0.f, 0.f, 10.f));
    b.f.Advance(0.04f);
    const V healer = Fight::Where(*b.bot[0]);
    b.commander->MoveToLessLifeAlly();
    EXPECT_LT(engine::Distance(Bots::Saved(*b.bot[0]), healer + 0.6f * (Fight::Where(*b.bot[2]) - healer)), 0.01f);
    // At 25 % the healer itself flees, and the full pause starts with its first retreat, as for
    // the ranged hero in the test above.
    b.bot[0]->LifePoints = 250;
    b.commander->RunOnLowLife();
    EXPECT_EQ(Fight::Machine(*b.bot[0]).CurrentState, S::Running);
    EXPECT_EQ(b.commander->_timeForCheckLife, b.commander->TimeForCheckLife);
}

TEST(BotCommander, RangedHeroesMoveOnlyWhenShotsKeepMissing) {
    using A = HeroSkills::TypeOfAttack;
    struct Case {
        std::string name;
        // Two ConfirmHit are needed before the hero moves, but a single WallHit is enough. With 2
        // and 1 only ConfirmHit is cleared, so one call handles one cause and the wall count
        // stays.
        int confirmHit, wallHit;
        bool moves;
        int confirmAfter, wallAfter;
    } cases[] = {
        {"one stray shot", 1, 0, false, 1, 0},
        {"two stray shots: sideways", 2, 1, true, 0, 1},
        {"a wall: towards the target", 0, 1, true, 0, 0},
    };
    for (const Case& c : cases) {
        Bots b({{.attack = A::Range, .reach = 6.f}}, {{}});
        b.commander->CurrentTarget = b.EnemyHero(0);
        AttackSystem& attack = Fight::Attack(*b.bot[0]);
        attack.ConfirmHit = c.confirmHit;
        attack.WallHit = c.wallHit;
        const V before = Fight::Agent(*b.bot[0]).Destination();
        b.commander->MoveToAim();
        const bool moved = engine::Distance(Fight::Agent(*b.bot[0]).Destination(), before) > 0.5f;
        EXPECT_EQ(moved, c.moves) << c.name;
        EXPECT_EQ(attack.ConfirmHit, c.confirmAfter) << c.name;
        EXPECT_EQ(attack.WallHit, c.wallAfter) << c.name;
        // The wait for the next order restarts even in the row where the hero stays put.
        EXPECT_EQ(b.commander->_timeBetweenOrders, b.commander->TimeBetweenOrders) << c.name;
    }
}

TEST(BotCommander, WalkingAloneTheOpeningRepeatsUntilTheLeaderIsNearThenTheFightStarts) {
    Bots b({{}, {}, {}}, {{.distance = 20.f}});
    BotTeamCommander& c = *b.commander;
    c.ApertureType = BotTeamCommander::Aperture::GoToCenterAlone;
    c.Active = true;
    // The follower's destination before the walk; the first change from it marks the moment the
    // party is called to join the leader.
    const V follower = Bots::Saved(*b.bot[1]);
    float joinedAt = -1.f;
    int openings = 0;
    // At most 500 steps of 0.02 s, 10 s in all, so a fight that never starts fails the assertion
    // below instead of looping forever.
    for (int step = 0; step < 500 && !c.StartFinish; ++step) {
        b.f.Advance(0.02f);
        ++openings;
        if (joinedAt < 0.f && engine::Distance(Bots::Saved(*b.bot[1]), follower) > 0.1f)
            joinedAt = engine::Distance(Fight::Where(*b.bot[0]), Fight::Where(*b.enemy[0]));
    }
    ASSERT_TRUE(c.StartFinish);
    EXPECT_GT(openings, 10) << "the leader walked alone for a while";
    EXPECT_LE(joinedAt, BotTeamCommander::kJoinDistance + 0.2f);
    // The party has to join before the fight opens. This also fails if nobody joined, because
    // joinedAt is then still -1.
    EXPECT_GT(joinedAt, BotTeamCommander::kFightDistance);
    EXPECT_LE(engine::Distance(Fight::Where(*b.bot[0]), Fight::Where(*b.enemy[0])), BotTeamCommander::kFightDistance + 0.2f);
    EXPECT_EQ(Fight::Attack(*b.bot[2]).CurrentTarget.get(), &b.enemy[0]->gameObject()) << "every hero attacks";
}

TEST(BotCommander, DifficultySetsTheCycleAndTheBotHeroesCastingChecks) {
    struct Case {
        D level;
        float orders, life;
        bool movement, stun;
    } cases[] = {
        {D::Easy, 4.5f, 50.f, false, false},
        {D::Normal, 3.f, 30.f, true, false},
        {D::Hard, 2.f, 20.f, true, true},
        {D::Master, 2.f, 18.f, true, true},
    };
    for (const Case& c : cases) {
        Bots b({{}}, {{}});
        b.botSide->BotData = std::make_shared<Bot>();
        // The fixture left the commander on Easy, so the values expected for the higher levels can
        // only come from the level in BotData.
        b.botSide->BotData->DifficultLevel = c.level;
        ASSERT_TRUE(b.commander->SetDifficultySettings());
        const AdvanceAutomaticSkills& rules = *b.bot[0]->Player->AdvanceAutomaticSkills;
        EXPECT_EQ(b.commander->TimeBetweenOrders, c.orders);
        EXPECT_EQ(b.commander->TimeForCheckLife, c.life);
        EXPECT_EQ(rules.CheckForMovement, c.movement);
        EXPECT_EQ(rules.CheckForStun, c.stun);
    }
}

TEST(BotCommander, StartsFiveOrSixSecondsAfterItsPartyButNeverWithAnUnknownDifficulty) {
    // 0 and 3 are known levels, 4 is not. The unknown one leaves the commander inactive even after
    // its wait has run out.
    for (int level : {0, 3, 4}) {
        Bots b({{}}, {{.distance = 30.f}});
        b.botSide->BotData = std::make_shared<Bot>();
        b.botSide->BotData->DifficultLevel = static_cast<D>(level);
        b.draws->shares = {1.f, 1.f};  // the second aperture, a wait of 6 s
        b.commander->StartBotController();
        b.f.Advance(5.9f);
        EXPECT_FALSE(b.commander->Active);
        b.f.Advance(0.2f);
        EXPECT_EQ(b.commander->Active, level != 4) << "difficulty " << level;
        if (level != 4) EXPECT_EQ(b.commander->HeroPartyLeader.get(), b.bot[0]->Player.get());
    }
}
