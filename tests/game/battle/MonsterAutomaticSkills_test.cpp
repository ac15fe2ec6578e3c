// A monster's automatic casts on the server, rule by rule against a recording caster: the
// distance window, the passes that end or go on, the random aims, the ally rule, and the 2 s
// cadence.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/EnemyCounter.h"
#include "game/battle/ManageAutomaticSkills.h"
#include "tests/game/battle/AutomaticKit.h"

using casttest::Cast;
using casttest::Casting;
using casttest::kHere;
using casttest::Type;
using autotest::Recorder;
using autotest::Rule;
using TT = AutomaticSkills::TargetType;

namespace {

// A monster with three skills (a charge, a throw, a plain hit), its target 3 units away and two
// more heroes further off.
struct MonsterRig {
    // The monster is given the address of casts, so a rig has to stay where it was built and must
    // not be copied.
    Casting k;
    Recorder casts;
    autotest::Referee* mission = nullptr;
    Stats* monster = nullptr;
    Stats* target = nullptr;
    std::vector<Stats*> heroes;

    MonsterRig() {
        monster = &k.f.Fighter({.team = 1000, .at = kHere, .monster = true});
        // The heroes stand in a line at 3, 6 and 9 units, so the current target is also the
        // nearest one.
        for (float x : {3.f, 6.f, 9.f}) heroes.push_back(&k.f.Fighter({.at = kHere + engine::Vector3(0.f, 0.f, x)}));
        target = heroes[0];
        // The order here gives the skills their indices: 0 is the charge, 1 the throw and 2 the
        // plain hit. The first argument of Rule refers to them.
        Casting::Arm(*monster, {Cast(Type::ChargeTypeSkill), Cast(Type::TrowAndExplodeSkill), Cast(Type::SimpleAttack)});
        // Without this a skill could start out cooling, and its rule would be passed over.
        for (float& c : Casting::Skills(*monster).HeroSkills.SkillCoolDowns) c = 0.f;
        mission = &k.f.net.world.Create("Mission").AddComponent<autotest::Referee>();
        // The monster is listed among the mission's monsters, so it counts as its own ally; the
        // wounded-ally case depends on that.
        mission->Monsters.emplace_back(monster->Player.get());
        mission->Heroes = heroes;
        monster->Player->GameManager = *mission;
        // From here on casts end in the recorder, so the tests see what was asked for and not its
        // effect on the heroes.
        Auto().Casts = &casts;
        Aim(*target);
    }
    ManageAutomaticSkills& Auto() const { return *monster->Player->ManageAutomaticSkills; }
    void Aim(Stats& s) const {
        AttackSystem& a = casttest::Fight::Attack(*monster);
        // Target object and target stats are separate fields and must name the same fighter, or
        // distance and life would be read from different ones.
        a.CurrentTarget = &s.gameObject();
        a.CurrentTargetStats = &s;
    }
    void Rules(const std::vector<AutomaticSkills>& rules) const {
        Auto().AutomaticSkillsToLaunch = rules;
    }
    static engine::Vector3 At(const Stats& s) { return casttest::Fight::Where(s); }
    // The draws of the monster's next random picks, as shares of the list.
    void Picks(std::initializer_list<float> shares) const {
        // The cast holds because the battle kit gives its fighters scripted draws. A share of 0
        // picks the first of a list and 0.99 the last.
        static_cast<battletest::Draws&>(*monster->Random).shares.assign(shares);
    }
};

}  // namespace

TEST(MonsterRules, StrictWindowAroundTheTargetsDistance) {
    struct Case {
        float distance;
        bool casts;
    } cases[] = {{0.f, false}, {0.5f, true}, {4.9f, true}, {5.f, false}, {7.f, false}};
    for (const Case& c : cases) {
        MonsterRig r;
        // The navigation agent keeps a position of its own, so it is warped and the transform set
        // as well; moving only one could leave the monster measuring the old distance.
        casttest::Fight::Agent(*r.target).Warp(r.At(*r.monster) + engine::Vector3(0.f, 0.f, c.distance));
        r.target->transform().SetPosition(r.At(*r.monster) + engine::Vector3(0.f, 0.f, c.distance));
        r.Rules({Rule(2, Type::SimpleAttack, TT::CurrentTarget, 0.f, 5.f)});
        r.Auto().TryToLaunchSkill();
        // A recorded call reads as a letter and the skill's index. With a window of 0 to 5, both 0
        // and 5 themselves are outside it, while 0.5 and 4.9 give S2.
        EXPECT_EQ(r.casts.Kinds(), c.casts ? "S2" : "") << "at " << c.distance;
    }
}

TEST(MonsterRules, EachPassByTargetTypeLockAndCoolDown) {
    // Two ready positional rules, then a plain hit; the first rule's target type decides how far
    // the pass goes.
    struct Case {
        const char* name;
        TT first;
        // A plain function pointer is enough because the lambdas capture nothing; null means the
        // rig is used as built.
        void (*arrange)(MonsterRig&);
        // P is a cast at one point, D a cast at two, and S one without a point. D0S0P1 therefore
        // reads: the first rule casts at two points, skill 0 follows without a point, and the pass
        // goes on to the second rule.
        const char* calls;
    } cases[] = {
        {"current target ends the pass", TT::CurrentTarget, nullptr, "P0"},
        {"random target ends the pass", TT::RandomTarget, nullptr, "P0"},
        {"healer target ends the pass", TT::HealerTarget, nullptr, "P0"},
        {"self ends the pass", TT::SelfTarget, nullptr, "P0"},
        {"random but the current ends the pass", TT::RandomTargetNoCurrent, nullptr, "P0"},
        {"two points go on", TT::RandomTargetNoCurrentMultiple, nullptr, "D0S0P1"},
        {"a healthy ally: nothing at a point, the pass goes on", TT::Allie, nullptr, "S0P1"},
        {"a wounded ally is aimed at, the pass goes on", TT::Allie,
         [](MonsterRig& r) { r.monster->LifePoints = 400; }, "P0S0P1"},
        {"a locked rule is passed over", TT::CurrentTarget,
         [](MonsterRig& r) { r.Auto().AutomaticSkillsToLaunch[0].Locked = true; }, "P1"},
        {"a cooling rule is passed over", TT::CurrentTarget,
         [](MonsterRig& r) { Casting::Skills(*r.monster).HeroSkills.SkillCoolDowns[0] = 0.5f; }, "P1"},
        {"no enemy left: nothing, and the pass ends", TT::RandomTarget,
         [](MonsterRig& r) { r.mission->Heroes.clear(); }, ""},
        {"an unknown target type stops the pass", static_cast<TT>(7), nullptr, ""},
        {"a monster that cannot cast tries nothing", TT::CurrentTarget,
         [](MonsterRig& r) { r.monster->CanSkill = false; }, ""},
        {"a dead target is not aimed at", TT::CurrentTarget, [](MonsterRig& r) { r.target->IsDead = true; }, ""},
    };
    for (const Case& c : cases) {
        MonsterRig r;
        AutomaticSkills first = Rule(0, Type::ChargeTypeSkill, c.first);
        first.LifeLessThan = 50;
        // The second rule aims at the current target and so ends the pass itself. That is why the
        // plain hit, the third rule, appears in none of the expected calls.
        r.Rules({first, Rule(1, Type::TrowAndExplodeSkill, TT::CurrentTarget), Rule(2, Type::SimpleAttack, TT::CurrentTarget)});
        // The arrangement comes after the rules are set, since one case locks a rule in the list
        // and setting the rules later would undo it.
        if (c.arrange) c.arrange(r);
        r.Auto().TryToLaunchSkill();
        EXPECT_EQ(r.casts.Kinds(), c.calls) << c.name;
    }
}

TEST(MonsterRules, AimsOfTheRandomAndAllyRules) {
    {
        MonsterRig r;
        r.Rules({Rule(0, Type::ChargeTypeSkill, TT::RandomTargetNoCurrentMultiple)});
        // With the current target left out, heroes 1 and 2 remain. Share 0 takes hero 1; it then
        // leaves the draw, so 0.99 can only take hero 2 and the two points never coincide.
        r.Picks({0.f, 0.99f});
        r.Auto().TryToLaunchSkill();
        ASSERT_EQ(r.casts.Kinds(), "D0S0");
        EXPECT_EQ(r.casts.calls[0].a, r.At(*r.heroes[1])) << "the current target is left out of the draw";
        EXPECT_EQ(r.casts.calls[0].b, r.At(*r.heroes[2])) << "the second point is drawn from the rest";
    }
    {
        MonsterRig r;
        // The current target is the only enemy, so leaving it out would empty the list. The rule
        // then falls back to a single point on that target.
        r.mission->Heroes = {r.target};
        r.Rules({Rule(0, Type::ChargeTypeSkill, TT::RandomTargetNoCurrentMultiple)});
        r.Auto().TryToLaunchSkill();
        ASSERT_EQ(r.casts.Kinds(), "P0S0") << "a single enemy: cast at it alone";
        EXPECT_EQ(r.casts.calls[0].a, r.At(*r.target));
    }
    {
        MonsterRig r;
        r.Rules({Rule(0, Type::ChargeTypeSkill, TT::HealerTarget)});
        // The healer is the farthest hero and not the current target, so picking the nearest or
        // the current one would fail.
        r.heroes[2]->IsHealer = true;
        r.Auto().TryToLaunchSkill();
        ASSERT_EQ(r.casts.Kinds(), "P0");
        EXPECT_EQ(r.casts.calls[0].a, r.At(*r.heroes[2])) << "the enemy healer";
    }
    {
        // Two wounded monsters of the same team at the same life: the later one is aimed at.
        MonsterRig r;
        Stats& a = r.k.f.Fighter({.team = 1000, .at = kHere + engine::Vector3(2.f, 0.f, 0.f), .monster = true});
        Stats& b = r.k.f.Fighter({.team = 1000, .at = kHere + engine::Vector3(-2.f, 0.f, 0.f), .monster = true});
        // This one has the lowest life of all but belongs to another team, so choosing by life
        // alone would aim at it.
        Stats& other = r.k.f.Fighter({.team = 7, .at = kHere + engine::Vector3(0.f, 0.f, -2.f), .monster = true});
        a.LifePoints = 250;
        b.LifePoints = 250;
        other.LifePoints = 100;
        for (Stats* s : {&a, &b, &other}) r.mission->Monsters.emplace_back(s->Player.get());
        // The ally rule acts only on life below its limit, which 250 points satisfy here; the
        // unhurt monster itself does not come into question.
        AutomaticSkills heal = Rule(0, Type::ChargeTypeSkill, TT::Allie);
        heal.LifeLessThan = 30;
        r.Rules({heal});
        r.Auto().TryToLaunchSkill();
        ASSERT_EQ(r.casts.Kinds(), "P0S0");
        EXPECT_EQ(r.casts.calls[0].a, r.At(b));
    }
}

TEST(MonsterRules, PointCastClearsInvisibilityAndKeepsItsGate) {
    MonsterRig r;
    r.monster->Invisibility = true;
    // One point given records P, two points would record D. Invisibility ends with the cast
    // itself, without a pass over the rules.
    r.Auto().LaunchSkillOnSelectedPosition(0, kHere);
    EXPECT_FALSE(r.monster->Invisibility);
    EXPECT_EQ(r.casts.Kinds(), "P0");
    Casting::Skills(*r.monster).HeroSkills.SkillCoolDowns[1] = 1.f;
    r.Auto().LaunchSkillOnSelectedPosition(1, kHere, kHere);
    // Either obstacle is enough by itself: the call before met a cooling skill, and this one a
    // monster that has lost control.
    r.monster->CanControl = false;
    r.Auto().LaunchSkillOnSelectedPosition(0, kHere, kHere);
    EXPECT_EQ(r.casts.Kinds(), "P0") << "a cooling skill and a monster out of control cast nothing";
}

TEST(MonsterRules, TriesEveryTwoSecondsOnlyWhileAutomatic) {
    MonsterRig r;
    // The window reaches to 100 and the target stands at 3, so distance never holds a cast back
    // and only the timing decides.
    r.Rules({Rule(2, Type::SimpleAttack, TT::CurrentTarget, 0.f, 100.f)});
    r.Auto().AutomaticLaunch = false;
    // Three seconds are longer than the cadence, so the countdown has run out by the time
    // automatic casting is turned on.
    r.k.f.Advance(3.f);
    EXPECT_EQ(r.casts.calls.size(), 0u);
    r.Auto().AutomaticLaunch = true;
    r.k.f.Advance(0.04f);
    EXPECT_EQ(r.casts.calls.size(), 1u) << "the countdown kept falling: the first try comes at once";
    // About 1.94 s have passed since it was turned on, still short of two seconds after the first
    // cast. The next step brings it to 2.14 s, past that mark, so exactly one more cast follows.
    r.k.f.Advance(1.9f);
    EXPECT_EQ(r.casts.calls.size(), 1u);
    r.k.f.Advance(0.2f);
    EXPECT_EQ(r.casts.calls.size(), 2u);
}
