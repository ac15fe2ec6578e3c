// Heroes fighting on the match server, on a real arena: moves, chases and swings, volleys and
// their walls, the hit rules, the hold, fear, the healers, the revive and a monster stepping
// aside, all through the real navigation, physics and fighting values.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/Templates.h"
#include "game/battle/HeroAnimations.h"
#include "game/battle/ManageFear.h"
#include "game/data/tables/GameData.h"
#include "tests/game/battle/FightKit.h"

using fighttest::Fight;
using fighttest::Kind;
using fighttest::S;
using HeroSkills::TypeOfAttack::Melee;
using HeroSkills::TypeOfAttack::Range;

namespace {

// An open corner of the yard, away from the crates, the boulder and the low wall.
const engine::Vector3 kWest{-14.f, 0.f, 12.f};
// Six units east of kWest: a reach of 9 covers the gap from the spot, while a reach of 2 forces a
// walk of at least four units first.
const engine::Vector3 kEast{-8.f, 0.f, 12.f};

// Distance on the ground plane only. Height is left out, so a body standing a little above or
// below the asked point still counts as being there.
float Flat(const engine::Vector3& a, const engine::Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

}  // namespace

TEST(HeroMove, RunsToThePointArrivesAndIdles) {
    Fight f;
    // The fighter is placed with the bare point, but orders and measured positions go through
    // f.On(), which puts that point on the arena in use. Mixing the two would compare different
    // places.
    Stats& hero = f.Fighter({.at = kWest});
    HeroStateMachine& machine = Fight::Machine(hero);
    EXPECT_EQ(machine.CurrentState, S::Init);
    machine.MoveToPosition(f.On(kEast));
    EXPECT_EQ(machine.CurrentState, S::Running);
    EXPECT_EQ(machine._savedDestination, f.On(kEast));
    // The hero starts in Init, not Idle, so this wait cannot be met before the walk has run its
    // course.
    ASSERT_TRUE(f.Until([&] { return machine.CurrentState == S::Idle; }));
    EXPECT_LT(Flat(Fight::Where(hero), f.On(kEast)), 0.5f);
    // Half a second more shows that Idle lasts, and that neither the movement component nor the
    // animation still believes it is running.
    f.Advance(0.5f);
    EXPECT_EQ(machine.CurrentState, S::Idle);
    EXPECT_FALSE(hero.gameObject().GetComponent<PlayerMovement>()->Running);
    EXPECT_FALSE(hero.Player->HeroAnimations->RunningState.Get()) << "standing, not walking";
}

TEST(HeroMove, TheRunningFlagFollowsEveryStartAndStopOfAWalk) {
    for (const bool host : {false, true}) {
        SCOPED_TRACE(host ? "host" : "pure server");
        Fight f(host);
        Stats& hero = f.Fighter({.at = kWest});
        HeroStateMachine& machine = Fight::Machine(hero);
        HeroAnimations& animations = *hero.Player->HeroAnimations;
        // East, then back west with the same hero, so the second leg proves the flag can rise
        // again after it has once been cleared.
        for (const engine::Vector3& to : {kEast, kWest}) {
            machine.MoveToPosition(f.On(to));
            ASSERT_TRUE(f.Until([&] { return animations.RunningState.Get(); })) << "walking";
            if (host) {
                // A host runs the change hooks, and the stopped-movement one clears the flag
                // mid-walk: the walk sets it again.
                animations.SetRunningAnimation(false);
                // Nothing orders a new walk here. Within a tenth of a second the walk already
                // under way has to raise the flag by itself.
                f.Advance(0.1f);
                EXPECT_TRUE(animations.RunningState.Get());
            }
            ASSERT_TRUE(f.Until([&] { return machine.CurrentState == S::Idle; }));
            f.Advance(0.1f);
            EXPECT_FALSE(animations.RunningState.Get()) << "standing";
        }
    }
}

// Both refusals are read from the state: an accepted order switches to Running at once, as the
// first move test shows, so a hero still in Init took no order.
TEST(HeroMove, AnOrderThatCannotBeCarriedOutIsDropped) {
    Fight f;
    Stats& hero = f.Fighter({.at = kWest});
    HeroStateMachine& machine = Fight::Machine(hero);
    hero.CanControl = false;
    machine.MoveToPosition(f.On(kEast));
    EXPECT_EQ(machine.CurrentState, S::Init);
    // Control comes back before the second order, so only the bad point can be the reason for that
    // refusal. One coordinate that is not a number is enough.
    hero.CanControl = true;
    machine.MoveToPosition({NAN, 0.f, 0.f});
    EXPECT_EQ(machine.CurrentState, S::Init);
}

TEST(HeroMove, TheHoldKeepsAStunnedHeroStillWhateverSetItsDestination) {
    Fight f;
    Stats& hero = f.Fighter({.at = kWest});
    // The starting place is read after a short run, so a first adjustment of the body after
    // spawning is not mistaken for walking.
    f.Advance(0.1f);
    const engine::Vector3 before = Fight::Where(hero);
    hero.Stun(3.f);
    // Both calls go round the state machine, one to the agent itself and one to the movement
    // component, so the hold must work below the level where orders are refused.
    hero.Player->HeroStateMachine->NavMeshAgent->SetDestination(f.On(kEast));
    hero.gameObject().GetComponent<PlayerMovement>()->MoveToPosition(f.On(kEast));
    // One second lies well inside the three seconds of stun, so the hold is in force for the whole
    // measurement.
    f.Advance(1.f);
    EXPECT_LT(Flat(Fight::Where(hero), before), 0.05f);
    // Standing still is not enough: the path must be gone too, or the hero would have something
    // left to follow once the stun ends.
    EXPECT_FALSE(Fight::Agent(hero).HasPath());
}

TEST(HeroMove, AFearedHeroWandersAtOnceAndAgainEveryTwoSeconds) {
    Fight f;
    Stats& hero = f.Fighter({.at = kWest + engine::Vector3(4.f, 0.f, -2.f)});
    // The wander steps draw from the hero's match source.
    hero.Random = FightRandom::BeginMatch("MATCH", 7);
    // Half a second without fear lets the countdown fall below zero, which is why the first wander
    // step needs no two-second wait.
    f.Advance(0.5f);
    auto& fear = *hero.gameObject().GetComponent<ManageFear>();
    EXPECT_LT(fear._fearTimeToMove, 0.f) << "the countdown runs while the hero is not feared";
    hero.Fear(5.f);
    f.Advance(0.04f);
    const engine::Vector3 first = Fight::Agent(hero).Destination();
    EXPECT_GT(Flat(first, Fight::Where(hero)), 0.01f) << "a wander step at once";
    // The bound is measured from the starting point, not from where the hero stands now, since it
    // may already have begun to move.
    EXPECT_LE(Flat(first, f.On(kWest + engine::Vector3(4.f, 0.f, -2.f))), 10.5f);
    // Just past the two seconds between steps and still inside the five seconds of fear: 0.04 +
    // 2.1 = 2.14.
    f.Advance(2.1f);
    EXPECT_GT(Flat(Fight::Where(hero), f.On(kWest + engine::Vector3(4.f, 0.f, -2.f))), 0.5f);
    EXPECT_NE(Fight::Agent(hero).Destination(), first) << "a new step two seconds later";
}

TEST(HeroAttack, AMeleeHeroChasesStopsInsideItsReachAndHitsOnEverySwing) {
    Fight f;
    Stats& knight = f.Fighter({.at = kWest, .reach = 2.f, .attackSpeed = 0.8f});
    // The large life total lets the first hit and three more be measured on a target that is still
    // alive.
    Stats& target = f.Fighter({.team = 2, .at = kEast, .life = 5000});
    Fight::Machine(knight).CheckAttackEnemy(Fight::Id(target));
    EXPECT_EQ(Fight::Machine(knight).CurrentState, S::Attacking);
    // The first loss of life marks the moment of the strike, so the distance checked next is the
    // one the knight struck from.
    ASSERT_TRUE(f.Until([&] { return target.LifePoints < 5000; }));
    EXPECT_LE(Flat(Fight::Where(knight), Fight::Where(target)), 2.f) << "struck from inside its reach";
    // Every swing re-arms the same volume, which meets the target anew.
    std::set<int> lives{target.LifePoints.Get()};
    // The first hit is the yardstick. A swing that met the target twice would take double this
    // amount and fail the comparison in the loop.
    const int first = 5000 - target.LifePoints;
    for (int i = 0; i < 3; ++i) {
        const int before = target.LifePoints;
        // The limit tells a missed swing from a late one. With 0.8 seconds between swings the next
        // is due at 0.8 and the one after at 1.6, so a miss cannot be covered by its successor
        // within 1.5.
        ASSERT_TRUE(f.Until([&] { return target.LifePoints < before; }, 1.5f)) << "swing " << i;
        EXPECT_EQ(before - target.LifePoints, first);
    }
    // After four swings the attack area still carries the same Damage component and still hangs
    // under the launch zone, so the volume was reused in place rather than replaced or left
    // behind.
    EXPECT_EQ(Fight::Attack(knight).AttackAreaGameObject->GetComponent<Damage>(),
              Fight::Attack(knight).AttackMelee.get());
    EXPECT_EQ(Fight::Attack(knight).AttackAreaGameObject->transform().Parent(),
              &Fight::Attack(knight).AttackLaunchZone->transform());
}

TEST(HeroAttack, TheCadenceAndTheSwingVariants) {
    Fight f;
    Stats& knight = f.Fighter({.at = kWest, .attackSpeed = 1.5f});
    // The bonus shortens the wait between swings: 1.5 less 1 leaves the 0.5 expected below.
    knight.AttackSpeedPlus = 1;
    AttackSystem& attack = Fight::Attack(knight);
    // Without a target the distance reads 10000, far beyond the reaches given in these tests, so a
    // comparison with reach finds nothing close enough.
    EXPECT_EQ(attack.TargetDistance(), 10000.f);
    std::vector<int> variants;
    for (int i = 0; i < 4; ++i) {
        // The counter is read before the swing, so the list holds the variant each call starts
        // from: 0, 1, 2, then back to 0.
        variants.push_back(attack._attackCount);
        // Four direct calls with no time between them: the rate is set afresh to 0.5 on each, not
        // added up.
        attack.Attack();
        EXPECT_FLOAT_EQ(attack.AttackRate, 0.5f);
    }
    EXPECT_EQ(variants, (std::vector<int>{0, 1, 2, 0}));
    // The rate counts down in seconds: 0.2 off 0.5 leaves 0.3, with a small allowance for the
    // length of a step.
    f.Advance(0.2f);
    EXPECT_NEAR(attack.AttackRate, 0.3f, 0.03f);
}

TEST(HeroAttack, AVolleyOfThreeLeavesTheTimeBetweenShotsApartAndEachHits) {
    Fight f;
    // Reach 9 covers the six units, so the archer shoots from where it stands, and the long attack
    // speed keeps a second volley away from the three shots under test.
    Stats& archer = f.Fighter({.at = kWest, .attack = Range, .reach = 9.f, .attackSpeed = 5.f, .shots = 3,
                               .betweenShots = 0.1f});
    Stats& target = f.Fighter({.team = 2, .at = kEast, .life = 5000});
    Fight::Machine(archer).CheckAttackEnemy(Fight::Id(target));
    std::set<std::uint32_t> seen;
    std::vector<float> spawnedAt;
    float t = 0.f;
    // The result of the wait is not checked here; a volley that never completes shows up in the
    // count of spawn times below.
    f.Until([&] {
        for (Damage* d : f.Shots())
            if (seen.insert(d->NetId()).second) spawnedAt.push_back(t);
        // The clock is kept by hand, one 0.02 step for each time the condition is asked. Spawn
        // times are therefore only as fine as one step, hence the 0.03 tolerance.
        t += 0.02f;
        // Waiting until the third shot has been seen and none is left in flight makes sure the
        // loss of life read below is final.
        return seen.size() == 3 && f.Shots().empty();
    });
    ASSERT_EQ(spawnedAt.size(), 3u);
    EXPECT_NEAR(spawnedAt[1] - spawnedAt[0], 0.1f, 0.03f);
    EXPECT_NEAR(spawnedAt[2] - spawnedAt[1], 0.1f, 0.03f);
    EXPECT_LT(target.LifePoints, 5000);
    // Whole-number division does the checking: a loss of 100 would give 33 a shot and only 99
    // back, and fail.
    const int perShot = (5000 - target.LifePoints) / 3;
    EXPECT_EQ(5000 - target.LifePoints, 3 * perShot) << "three equal hits";
    // The counter stays at zero because the shots met the hero they were aimed at. The plain shot
    // in WhoAHitStrikes, stopped by another enemy, raises it to 1.
    EXPECT_EQ(Fight::Attack(archer).ConfirmHit, 0);
}

TEST(HeroAttack, AWallEndsAShotAndTellsTheArcher) {
    Fight f;
    // The low wall stands across z = -7.
    Stats& archer = f.Fighter({.at = {0.f, 0.f, -3.f}, .attack = Range, .reach = 9.f, .attackSpeed = 5.f});
    // Eight units from the archer, inside its reach of 9, so it shoots without walking and the
    // wall lies halfway along the flight.
    Stats& target = f.Fighter({.team = 2, .at = {0.f, 0.f, -11.f}});
    Fight::Machine(archer).CheckAttackEnemy(Fight::Id(target));
    // The two-second limit is shorter than the attack speed of 5, so the count of exactly one
    // belongs to the first shot.
    ASSERT_TRUE(f.Until([&] { return Fight::Attack(archer).WallHit == 1; }, 2.f));
    f.Advance(0.1f);
    EXPECT_TRUE(f.Shots().empty()) << "the shot ended at the wall";
    EXPECT_EQ(target.LifePoints, 1000);
}

TEST(HeroAttack, AShotPassesAnAllyAndStrikesTheEnemyBehind) {
    Fight f;
    Stats& archer = f.Fighter({.at = kWest, .attack = Range, .reach = 9.f, .attackSpeed = 5.f});
    // Halfway along the straight line from archer to target, so the shot has to cross the ally to
    // arrive.
    Stats& ally = f.Fighter({.at = kWest + engine::Vector3(3.f, 0.f, 0.f)});
    Stats& target = f.Fighter({.team = 2, .at = kEast});
    Fight::Machine(archer).CheckAttackEnemy(Fight::Id(target));
    ASSERT_TRUE(f.Until([&] { return target.LifePoints < 1000; }, 2.f));
    EXPECT_EQ(ally.LifePoints, 1000);
}

TEST(HeroAttack, WhoAHitStrikes) {
    // The last field tells whether the enemy that was not aimed at loses life. Whether the aimed
    // one does is worked out from the case after the fight.
    struct Case {
        const char* name;
        HeroSkills::TypeOfAttack attack;
        bool splash, piercing;
        bool otherHit;
    } cases[] = {
        {"a swing strikes only its target", Melee, false, false, false},
        {"a splash swing strikes everyone it touches", Melee, true, false, true},
        {"a piercing swing strikes everyone it touches", Melee, false, true, true},
        {"a shot strikes the first enemy in its way", Range, false, false, true},
        {"a piercing shot strikes both", Range, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fight f;
        const bool melee = c.attack == Melee;
        // Either reach already covers the aimed enemy, 1.5 units away for a swing and 6 for a
        // shot, so nobody walks and the placing stays as laid out.
        Stats& hero = f.Fighter({.at = kWest, .attack = c.attack, .reach = melee ? 2.5f : 9.f, .attackSpeed = 5.f});
        hero.MakeDamageSplash = c.splash;
        hero.MakePiercingDamage = c.piercing;
        // The other enemy stands beside the target for a swing, in front of it for a shot.
        const engine::Vector3 target = melee ? kWest + engine::Vector3(1.5f, 0.f, 0.f) : kEast;
        // For a swing the other enemy is about 1.56 units from the hero, inside the reach of 2.5,
        // so when it is spared that is not because it stood too far off.
        const engine::Vector3 other = melee ? kWest + engine::Vector3(1.2f, 0.f, 1.0f) : kWest + engine::Vector3(3.f, 0.f, 0.f);
        Stats& aimed = f.Fighter({.team = 2, .at = target});
        Stats& beside = f.Fighter({.team = 2, .at = other});
        Fight::Machine(hero).CheckAttackEnemy(Fight::Id(aimed));
        // Long enough for one strike to land, and far shorter than the attack speed of 5, so a
        // second strike cannot blur the result.
        f.Advance(1.f);
        EXPECT_EQ(beside.LifePoints < 1000, c.otherHit);
        const bool aimedHit = aimed.LifePoints < 1000;
        // False only for the plain shot, which is neither a swing nor piercing and is used up on
        // the enemy in front. In the other four cases the aimed enemy must be hit.
        EXPECT_EQ(aimedHit, melee || c.piercing || !c.otherHit);
        if (!melee && !c.piercing) {
            EXPECT_EQ(Fight::Attack(hero).ConfirmHit, 1) << "hit another than its target";
        }
    }
}

TEST(HeroAttack, AHitWhoseAttackerIsGoneStrikesNobody) {
    Fight f;
    Stats& archer = f.Fighter({.at = kWest, .attack = Range, .reach = 9.f, .attackSpeed = 5.f});
    Stats& target = f.Fighter({.team = 2, .at = kEast});
    Fight::Machine(archer).CheckAttackEnemy(Fight::Id(target));
    // The shot must already be in flight before its archer is destroyed, otherwise nothing would
    // be left to test.
    ASSERT_TRUE(f.Until([&] { return !f.Shots().empty(); }, 1.f));
    // The archer reference is dead after this call and must not be used in the rest of the test.
    engine::NetworkServer::Destroy(archer.gameObject());
    f.Advance(1.f);
    EXPECT_EQ(target.LifePoints, 1000);
    EXPECT_TRUE(f.Shots().empty());
}

TEST(HeroHeal, AHealerHealsOnlyItsWoundedAlliesInRangeWithDampedPower) {
    Fight f;
    // No attack order is given anywhere in this test: the healer finds its patient by itself among
    // the heroes listed by f.Side().
    Stats& healer = f.Fighter({.at = kWest, .attack = Range, .reach = 7.f, .attackSpeed = 1.f, .magic = 20,
                               .healer = true, .level = 12});
    Stats& wounded = f.Fighter({.at = kWest + engine::Vector3(3.f, 0.f, 0.f)});
    Stats& whole = f.Fighter({.at = kWest + engine::Vector3(3.f, 0.f, 1.f)});
    // Twelve units away against a reach of 7. The whole ally at about 3.2 and the enemy at about
    // 2.8 are near enough, so full life and team alone keep the heal from them.
    Stats& far = f.Fighter({.at = kWest + engine::Vector3(0.f, 0.f, -12.f)});
    Stats& enemy = f.Fighter({.team = 2, .at = kWest + engine::Vector3(2.f, 0.f, 2.f)});
    for (Stats* s : {&wounded, &far, &enemy}) s->LifePoints = 500;
    f.Side(1, {&healer, &wounded, &whole, &far});
    f.Side(2, {&enemy});
    AttackSystem& heal = Fight::Attack(healer);
    // Half the attack speed of 1, so there is time for one heal only and the sum of 524 is exact.
    f.Advance(0.5f);
    EXPECT_EQ(heal.HealCount, 1);
    EXPECT_EQ(wounded.LifePoints, 524) << "4 drawn + 20 magic";
    EXPECT_EQ(whole.LifePoints, 1000);
    EXPECT_EQ(far.LifePoints, 500) << "out of range";
    EXPECT_EQ(enemy.LifePoints, 500) << "not of its team";
    EXPECT_TRUE(f.Shots().empty()) << "healers do not shoot";

    // Damping depends on level and on heals given. At level 12, 20 heals bring 24 down to 14 and
    // 50 bring it to zero, not below; at level 9 the same 50 heals cost nothing.
    struct Case {
        std::uint16_t level;
        int heals;
        float power;
    } cases[] = {{12, 0, 24.f}, {12, 20, 14.f}, {12, 50, 0.f}, {9, 50, 24.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << " after " << c.heals << " heals");
        healer.HeroLevel = c.level;
        heal.HealCount = c.heals;
        // Cleared so that damping worked out for the previous row does not carry over into this
        // one.
        heal.CurrentDampingCount = 0;
        EXPECT_EQ(heal.CurrentDampingHealPower(), c.power);
    }
}

TEST(HeroHeal, AHealerStunnedDuringItsLaunchHealsNobodyYetCountsTheHeal) {
    Fight f;
    Stats& healer = f.Fighter({.at = kWest, .reach = 7.f, .magic = 20, .healer = true});
    Stats& wounded = f.Fighter({.at = kWest + engine::Vector3(3.f, 0.f, 0.f)});
    wounded.LifePoints = 500;
    f.Side(1, {&healer, &wounded});
    f.Advance(0.1f);
    healer.Stun(0.4f);  // over the launch moment
    // The stun runs from 0.1 to 0.5 seconds and this ends at 0.8, so it is over and the healer can
    // attack again when checked.
    f.Advance(0.7f);
    // The heal is counted although it never lands, so an interrupted launch still brings the
    // damping of later heals closer.
    EXPECT_EQ(Fight::Attack(healer).HealCount, 1);
    EXPECT_EQ(wounded.LifePoints, 500);
    EXPECT_TRUE(healer.CanAttack);
}

TEST(HeroRevive, TheReviveHealsInTwoStepsWithImmunityAndControlBackAfterHalfASecond) {
    Fight f;
    Stats& hero = f.Fighter({.at = kWest});
    Stats& enemy = f.Fighter({.team = 2, .at = kEast});
    hero.Dead();
    EXPECT_EQ(Fight::Machine(hero).CurrentState, S::Dead);
    Fight::Machine(hero).RevivePlayer();
    EXPECT_EQ(Fight::Machine(hero).CurrentState, S::Revive);
    // The first step is given at once, inside RevivePlayer(). The second adds 500 when the half
    // second is over, which makes the 550 checked later.
    EXPECT_EQ(hero.LifePoints, 50);
    EXPECT_FALSE(hero.CanControl);
    Fight::Machine(hero).ChangeState(S::Busy);
    EXPECT_EQ(Fight::Machine(hero).Fsm.Current(), S::Revive) << "a change asked meanwhile waits";
    f.Advance(0.3f);
    // Ten times the life the hero has at this moment, so without immunity it would not survive the
    // blow.
    hero.Damage(500.f, 0.f, &enemy);
    EXPECT_EQ(hero.LifePoints, 50) << "immune";
    // Now 0.6 seconds after the revive, just past the half second that holds back control and the
    // second heal.
    f.Advance(0.3f);
    EXPECT_EQ(Fight::Machine(hero).CurrentState, S::Attacking);
    EXPECT_EQ(hero.LifePoints, 550);
    EXPECT_TRUE(hero.CanControl);
    // Brings the total to 2.6 seconds, just past the end of the immunity, which outlasts the
    // return of control by two seconds.
    f.Advance(2.f);
    hero.Damage(100.f, 0.f, &enemy);
    EXPECT_LT(hero.LifePoints, 550) << "no longer immune after 2.5 s";
}

TEST(HeroMonster, AMonsterStandingOnItsTargetStepsAsideAndAttacksAgain) {
    Fight f;
    Stats& monster = f.Fighter({.team = 2, .at = kWest, .reach = 2.f, .monster = true});
    Stats& target = f.Fighter({.at = kWest + engine::Vector3(0.8f, 0.f, 0.f)});
    Fight::Attack(monster).AttackRate = 3.f;  // not ready to strike
    Fight::Machine(monster).CheckAttackEnemy(Fight::Id(target));
    // The monster is in Attacking both before and after its step aside, so the wait must remember
    // that ChangePosition was seen or it could end at once.
    bool stepped = false;
    ASSERT_TRUE(f.Until([&] {
        stepped = stepped || Fight::Machine(monster).CurrentState == S::ChangePosition;
        return stepped && Fight::Machine(monster).CurrentState == S::Attacking;
    }));
    EXPECT_LE(Flat(Fight::Machine(monster)._newPositionToMove, Fight::Where(target)), 3.05f);
    EXPECT_GT(Flat(Fight::Where(monster), f.On(kWest)), 0.2f) << "it moved";
}

TEST(HeroMonster, AMonsterTurnsOnAHeroThatDrawsMoreAggro) {
    Fight f;
    Stats& monster = f.Fighter({.team = 2, .at = kWest, .monster = true});
    Stats& first = f.Fighter({.at = kEast});
    Stats& loud = f.Fighter({.at = kEast + engine::Vector3(0.f, 0.f, -1.f)});
    loud.AggroLevel = 5;
    // The monster needs a target it was ordered onto, so that the change below is a turn away from
    // somebody and not a first choice.
    Fight::Machine(monster).CheckAttackEnemy(Fight::Id(first));
    // No time passes between this blow and the check: being hit is itself what makes the monster
    // compare aggro and switch.
    monster.Damage(10.f, 0.f, &loud);
    EXPECT_EQ(Fight::Attack(monster).CurrentTargetStats.get(), &loud);
}

TEST(HeroContent, EveryAttackTemplateTheTablesNameIsRegistered) {
    // Registration has to come first, because the lookup below asks the template registry, not the
    // tables.
    RegisterHeroTemplates();
    const GameData& data = GameData::Current();
    for (const HeroDB* db : {&data.HeroDB(), &data.EnemiesDB()})
        for (const Hero& hero : db->Heroes) {
            SCOPED_TRACE(hero.HeroName.str());
            // A hero without an attack name ends the test here, while a name that is not
            // registered is reported and the loop goes on to the next hero.
            ASSERT_TRUE(hero.HeroSkills.Attack.HasValue());
            EXPECT_TRUE(engine::Templates::Has(hero.HeroSkills.Attack.str()));
        }
}
