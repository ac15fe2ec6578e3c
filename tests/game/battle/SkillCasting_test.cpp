// Casting on the match server, driven frame by frame on a real arena: the gates, the cool-down
// record and its tick, each caster sequence with its given-up form, repeated casts, party
// receivers, the casts at one and two points, and the skills that move their caster.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/battle/EnemyCounter.h"
#include "game/battle/ManageAutomaticSkills.h"
#include "tests/game/battle/CastKit.h"

using casttest::Cast;
using casttest::Casting;
using casttest::Fight;
using casttest::kHere;
using casttest::S;
using casttest::Type;

namespace {

// The order is shared by kFlags and kFlagLetters. The sequence test uses one number for all three
// and compares it with the value of Flag::Dead, so a new flag must be added at the same place in
// each.
enum class Flag { Feared, Stunned, Polymorph, Dead, Interrupted };
constexpr Flag kFlags[] = {Flag::Feared, Flag::Stunned, Flag::Polymorph, Flag::Dead, Flag::Interrupted};
// The letter at position f stands for kFlags[f], with W for Interrupted. The rows of the sequence
// test spell their sets of flags with these letters.
constexpr char kFlagLetters[] = "FSPDW";

// Puts the flag on the way the fight does (a countdown keeps a stun or fear set).
void Raise(Stats& s, Flag flag) {
    switch (flag) {
        // Both the countdown and the flag are set, so the flag already holds in this frame, and 10
        // s outlasts every wait that follows a Raise in these tests.
        case Flag::Feared: s._fearTime = 10.f; s.Feared = true; break;
        case Flag::Stunned: s._stunTime = 10.f; s.Stunned = true; break;
        case Flag::Polymorph: s.OnPolymorph = true; break;
        case Flag::Dead: s.IsDead = true; break;
        case Flag::Interrupted: s.WasInterruptedOnCast = true; break;
    }
}

// A mission referee that lists the match's monsters.
class Referee : public engine::Component, public EnemyCounter {
public:
    // Filled by the test itself, so a monster can be on the caster's team and still be left out of
    // the list.
    std::vector<engine::Ptr<Player>> List;
    void RemoveEnemy() override {}
    const std::vector<engine::Ptr<Player>>* Enemies() const override { return &List; }
};

// A monster's target search, counting the searches a cast asked for.
class Search : public engine::Component, public TargetFinder {
public:
    // Counts instead of acting, which lets a test demand exactly one search per cast.
    int Forced = 0;
    void ForceToChangeTarget(engine::GameObject&) override {}
    void ForceToDetectAndAttackPlayer() override { ++Forced; }
};

}  // namespace

// Every case gets its own arena, and acceptance is read from three traces at once: a new skill
// object, a cool-down of exactly 10 and the lost invisibility. A refused cast must leave neither
// of the first two.
TEST(SkillGates, ServerCastsPassOnlyAFreeReadyIdleCaster) {
    struct Case {
        const char* name;
        void (*block)(Stats&);
        bool accepted;
    } cases[] = {
        {"free and ready", [](Stats&) {}, true},
        {"skills locked", [](Stats& s) { s.CanSkill = false; }, false},
        {"no control", [](Stats& s) { s.CanControl = false; }, false},
        {"stunned", [](Stats& s) { Raise(s, Flag::Stunned); }, false},
        {"feared", [](Stats& s) { Raise(s, Flag::Feared); }, false},
        {"polymorphed", [](Stats& s) { Raise(s, Flag::Polymorph); }, false},
        {"dead", [](Stats& s) { Raise(s, Flag::Dead); }, false},
        {"cooling down", [](Stats& s) { Casting::Skills(s).HeroSkills.SkillCoolDowns[0] = 0.5f; }, false},
        // A dash gives control back while its own cast still holds the caster.
        {"another cast running",
         [](Stats& s) {
             // Skill 1 is a self-buff with a launch wait of 2 s. It is still waiting when the
             // checks run at 0.6 s, so it holds the caster without placing an object that could be
             // taken for skill 0's.
             Casting::Skills(s).LaunchSkillOnServer(1);
             s.CanControl = true;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Casting k;
        Stats& hero = k.f.Fighter({.at = kHere});
        SkillController& skills = Casting::Arm(hero, {Cast(Type::SimpleAttack), Cast(Type::SelfBuffSkill, 2.f)});
        hero.Invisibility = true;
        c.block(hero);
        const std::size_t before = Casting::Objects().size();
        skills.LaunchSkillOnServer(0);
        // Past the 0.5 s launch wait but before the first one-second tick, so an accepted cast
        // still shows the full 10.
        k.f.Advance(0.6f);
        EXPECT_EQ(Casting::Objects().size() > before, c.accepted);
        EXPECT_EQ(Casting::CoolDown(hero) == 10.f, c.accepted);
        if (c.accepted) EXPECT_FALSE(hero.Invisibility) << "a cast reveals its caster";
    }
}

// These casts pass the gates and reveal the caster, but no sequence follows: no hold, no object,
// no cool-down. The out-of-range type is revealed as well, so the reveal comes before the type is
// looked at.
TEST(SkillGates, TypesWithoutASequenceAndOutOfRangeTypes) {
    struct Case {
        const char* name;
        int type;
        bool revealed;
        const char* logged;
    } cases[] = {
        {"a dash type nothing starts", 7, true, nullptr},
        {"a polymorph type nothing starts", 13, true, nullptr},
        {"an aimed type cast directly", 2, true, nullptr},
        {"a type past the table", 16, true, "is out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Casting k;
        Stats& hero = k.f.Fighter({.at = kHere});
        SkillController& skills = Casting::Arm(hero, {Cast(static_cast<Type>(c.type))});
        hero.Invisibility = true;
        k.f.net.world.Log().Clear();
        skills.LaunchSkillOnServer(0);
        // One second is twice the default launch wait, so a sequence started by mistake would have
        // placed its object by now.
        k.f.Advance(1.f);
        EXPECT_EQ(hero.Invisibility.Get(), !c.revealed);
        EXPECT_TRUE(Casting::Objects().empty());
        EXPECT_LE(Casting::CoolDown(hero), 0.f);
        EXPECT_NE(Fight::Machine(hero).CurrentState, S::Busy);
        if (c.logged) EXPECT_TRUE(k.f.net.world.Logged(c.logged));
    }
}

// The tick takes 1 from each cool-down once a second, counted from the set-up and not from the
// cast. The checks are made halfway between ticks, so a frame more or less does not change what
// they read.
TEST(SkillCoolDowns, TicksEverySecondInThePhaseOfTheSetUp) {
    Casting k;
    Stats& monster = k.f.Fighter({.team = 1000, .at = kHere, .monster = true});
    Stats& hero = k.f.Fighter({.at = kHere + engine::Vector3(3.f, 0.f, 0.f)});
    Casting::Arm(monster, {Cast(Type::SimpleAttack, 0.1f, 0.1f, 10)});
    Skill fractional = Cast(Type::SimpleAttack, 0.1f, 0.1f, 4);
    hero.CooldownReductionTime = 0.5f;  // 3.5 s to run
    Skill reduced = Cast(Type::SimpleAttack, 0.1f, 0.1f, 2);
    SkillController& heroSkills = Casting::Arm(hero, {fractional, reduced});
    EXPECT_EQ(Casting::CoolDown(monster), 5.f) << "a monster starts at half of every cool-down";
    EXPECT_EQ(Casting::CoolDown(hero), 0.f) << "a hero can cast at once";

    // Cast 0.3 s after the set-up: the ticks stay at whole seconds after the set-up.
    k.f.Advance(0.3f);
    heroSkills.LaunchSkillOnServer(0);
    // Now 0.5 s after the set-up: the 0.1 s launch wait has ended at about 0.4 s, and the first
    // tick is still to come at 1 s.
    k.f.Advance(0.2f);
    EXPECT_FLOAT_EQ(Casting::CoolDown(hero), 3.5f);
    // The ticks fall at 1, 2, 3 and 4 s and take 3.5 to 2.5, 1.5, 0.5 and -0.5, so the skill is
    // ready at the fourth. The cast came at 0.3 s, so it waits a little longer than 3.5 s in all.
    for (int tick = 1; tick <= 4; ++tick) {
        k.f.Advance(1.f);
        EXPECT_EQ(Casting::CoolDown(hero) <= 0.f, tick == 4) << "tick " << tick;
    }
    EXPECT_FLOAT_EQ(Casting::CoolDown(hero), -0.5f) << "no floor";
    EXPECT_EQ(Casting::CoolDown(monster), 1.f) << "four ticks after the set-up";
    // This brings the clock to 5.1 s, just past the fifth tick, which takes the monster's last 1
    // away.
    k.f.Advance(0.6f);
    EXPECT_LE(Casting::CoolDown(monster), 0.f) << "five ticks after the set-up";

    // A reduction at least as large as the cool-down: ready as soon as the caster is released.
    hero.CooldownReductionTime = 2.f;
    heroSkills.LaunchSkillOnServer(1);
    k.f.Advance(0.4f);
    EXPECT_LE(Casting::CoolDown(hero, 1), 0.f);
    heroSkills.LaunchSkillOnServer(1);
    EXPECT_EQ(Fight::Machine(hero).CurrentState, S::Busy);
}

TEST(CasterCasts, EachSequenceRowByRowWithItsGivenUpForm) {
    // A flag missing from a row's tested letters must leave the cast whole: polymorph does not
    // stop a self-buff or repeated hits, and repeated summons ignore fear as well.
    struct Row {
        const char* name;
        Type type;
        bool faces;
        const char* tested;  // flags that give the cast up
        bool places;         // leaves a skill object
        bool networked;      // the object is seen by clients
        bool givenUpCostsCoolDown;
    } rows[] = {
        {"at the target", Type::SimpleAttack, true, "FSPDW", true, true, false},
        {"forward", Type::LaunchForward, true, "FSPDW", true, true, false},
        {"summon", Type::SummonSkill, false, "FSPDW", true, false, false},
        {"self-buff", Type::SelfBuffSkill, false, "FSDW", true, true, false},
        {"party", Type::LaunchOnAllParty, false, "FSPDW", false, false, true},
        {"repeated hits", Type::MultipleSkill, true, "FSDW", true, true, true},
        {"repeated held hits", Type::MultipleSkillCast, true, "FSDW", true, true, true},
        {"repeated summons", Type::MultipleSummons, false, "SDW", true, false, true},
    };
    for (const Row& row : rows) {
        // The round with f = -1 raises no flag and shows the complete cast; 0 to 4 index kFlags
        // and kFlagLetters.
        for (int f = -1; f < 5; ++f) {
            SCOPED_TRACE(std::string(row.name) + (f < 0 ? "" : std::string(" with ") + kFlagLetters[f]));
            Casting k;
            Stats& hero = k.f.Fighter({.at = kHere});
            Stats& enemy = k.f.Fighter({.team = 2, .at = kHere + engine::Vector3(4.f, 0.f, 0.f)});
            k.f.Side(1, {&hero});
            // The object and its Stats are set together. The rows that face turn the hero towards
            // this enemy, and the others must leave its facing alone.
            Fight::Attack(hero).CurrentTarget = &enemy.gameObject();
            Fight::Attack(hero).CurrentTargetStats = &enemy;
            Skill skill = Cast(row.type);
            // A single repetition puts the repeating types on the same clock as the rest: their
            // object too is due when the 0.5 s launch wait ends.
            skill.LaunchMultipleTimesValue = 1;
            SkillController& skills = Casting::Arm(hero, {skill});
            skills.LaunchSkillOnServer(0);
            // No frame has run since the launch, so the hold and the turn must happen inside the
            // launch call itself.
            EXPECT_EQ(Fight::Machine(hero).CurrentState, S::Busy) << "held from the first step";
            EXPECT_FALSE(hero.CanControl);
            EXPECT_EQ(Casting::FacingError(hero, Fight::Where(enemy)) < 0.01f, row.faces);
            k.f.Advance(0.2f);
            // The test on f comes first, so the letters are never indexed with -1.
            const bool givenUp = f >= 0 && std::string(row.tested).find(kFlagLetters[f]) != std::string::npos;
            // Raised 0.2 s into the 0.5 s launch wait. The next check, at 0.6 s, sees whether the
            // sequence noticed it when the wait ended.
            if (f >= 0) Raise(hero, kFlags[f]);
            k.f.Advance(0.4f);
            const auto objects = Casting::Objects();
            EXPECT_EQ(!objects.empty(), row.places && !givenUp);
            if (!objects.empty()) EXPECT_EQ(objects.front()->NetId() != 0, row.networked);
            k.f.Advance(0.8f);
            // The single casts that are given up cost nothing, while the party cast and the
            // repeating ones set their cool-down all the same. By now 1.4 s have passed, enough
            // for the end steps of each row.
            EXPECT_EQ(Casting::CoolDown(hero) > 0.f, !givenUp || row.givenUpCostsCoolDown);
            // Death is left out because the caster's state then no longer depends on the cast
            // alone.
            if (f != static_cast<int>(Flag::Dead)) EXPECT_NE(Fight::Machine(hero).CurrentState, S::Busy);
        }
    }
}

TEST(CasterCasts, RepeatedCastsRepeatUntilAnInterruptionLands) {
    struct Case {
        const char* name;
        int n;
        float interruptAt;  // seconds after the start; none below 0
        std::size_t objects;
        // Three repetitions of 0.5 + 0.3 s end at 2.4 s. The stun at 1.0 s falls in the second
        // launch wait, which runs from 0.8 to 1.3 s, so the cast stops at 1.3 s with one object.
        // With no repetitions the cool-down is due at once.
        float coolDownAt;  // when the cool-down is set
    } cases[] = {
        // Each repetition: the launch wait 0.5, then LaunchTime2 0.3.
        {"three, untouched", 3, -1.f, 3, 2.4f},
        {"three, a stun during the second", 3, 1.0f, 1, 1.3f},
        {"none", 0, -1.f, 0, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Casting k;
        Stats& hero = k.f.Fighter({.at = kHere});
        Skill skill = Cast(Type::MultipleSkill);
        skill.LaunchMultipleTimesValue = static_cast<std::uint16_t>(c.n);
        // The caster change stands in for a second effect of each repetition. Its 20 s outlast the
        // case, so it can still be read after the last repetition.
        skill.ChangeCasterStats = true;
        skill.TempCasterAttackPhysic = 10;
        skill.BuffDeBuffTimeCaster = 20.f;
        SkillController& skills = Casting::Arm(hero, {skill});
        const int attack = hero.AttackPhysic;
        skills.LaunchSkillOnServer(0);
        float t = 0.f;
        bool stunned = false;
        // Each wait ends on a frame: allow a frame per wait.
        while (t < c.coolDownAt - 0.1f) {
            EXPECT_LE(Casting::CoolDown(hero), 0.f) << "at " << t;
            if (!stunned && c.interruptAt >= 0.f && t >= c.interruptAt) {
                // The stun lasts 0.1 s and is over long before the wait ends at 1.3 s. The cast
                // must still stop, so it has to remember the interruption and not just look at the
                // stun flag at that moment.
                hero.Stun(0.1f);
                stunned = true;
            }
            k.f.Advance(0.02f);
            t += 0.02f;
        }
        // Lands about 0.15 s after the due time: late enough for the cool-down to be set, early
        // enough for the recovery still to hold the hero.
        k.f.Advance(0.25f);
        EXPECT_GT(Casting::CoolDown(hero), 0.f);
        EXPECT_EQ(Casting::Objects().size(), c.objects);
        EXPECT_EQ(hero.TempAttackPhysic.Get() > 0, c.objects > 0) << "the caster change once per repetition";
        (void)attack;
        // The recovery is waited also when nothing was placed.
        EXPECT_EQ(Fight::Machine(hero).CurrentState, S::Busy);
        k.f.Advance(0.45f);
        EXPECT_NE(Fight::Machine(hero).CurrentState, S::Busy);
    }
}

TEST(CasterCasts, PartySkillsReachTheCastersSideAsTheRefereeListsIt) {
    Skill heal = Cast(Type::LaunchOnAllParty);
    // On a party skill this value adds life to its receivers. Everyone starts at 500, so any gain
    // shows as a number above that.
    heal.MagicDamage = 100;
    heal.SkillPrefab = engine::String();
    {
        SCOPED_TRACE("a hero: every living hero of every player of its team, itself included");
        Casting k;
        Stats& hero = k.f.Fighter({.at = kHere, .magic = 100});
        // Thirty units away, while the enemy stands 3 units from the caster: receivers are picked
        // by side, not by distance.
        Stats& ally = k.f.Fighter({.at = kHere + engine::Vector3(0.f, 0.f, -30.f)});
        Stats& teammate = k.f.Fighter({.at = kHere + engine::Vector3(3.f, 0.f, 0.f)});
        Stats& fallen = k.f.Fighter({.at = kHere + engine::Vector3(-3.f, 0.f, 0.f)});
        Stats& enemy = k.f.Fighter({.team = 2, .at = kHere + engine::Vector3(0.f, 0.f, 3.f)});
        // Two calls for team 1 make two players, so the teammate is reached through another
        // player's heroes. The fallen hero is listed too, and only its death keeps it out.
        k.f.Side(1, {&hero, &ally, &fallen});
        k.f.Side(1, {&teammate});
        k.f.Side(2, {&enemy});
        for (Stats* s : {&hero, &ally, &teammate, &fallen, &enemy}) s->LifePoints = 500;
        fallen.IsDead = true;
        Casting::Arm(hero, {heal}).LaunchSkillOnServer(0);
        k.f.Advance(1.f);
        for (Stats* s : {&hero, &ally, &teammate}) EXPECT_GT(s->LifePoints.Get(), 500) << s->gameObject().Name();
        EXPECT_EQ(fallen.LifePoints.Get(), 500);
        EXPECT_EQ(enemy.LifePoints.Get(), 500);
    }
    {
        SCOPED_TRACE("a monster: the referee's monsters of its team, wherever they stand");
        Casting k;
        Stats& monster = k.f.Fighter({.team = 1000, .at = kHere, .magic = 100, .monster = true});
        Stats& far = k.f.Fighter({.team = 1000, .at = kHere + engine::Vector3(0.f, 0.f, -30.f), .monster = true});
        // Each of these two fails one condition: this one is listed but of another team, the next
        // is of the right team but not listed. Both stand 2 units from the caster, so being near
        // does not help.
        Stats& other = k.f.Fighter({.team = 7, .at = kHere + engine::Vector3(2.f, 0.f, 0.f), .monster = true});
        Stats& unlisted = k.f.Fighter({.team = 1000, .at = kHere + engine::Vector3(-2.f, 0.f, 0.f), .monster = true});
        auto& referee = k.f.net.world.Create("Mission").AddComponent<Referee>();
        for (Stats* s : {&monster, &far, &other}) referee.List.emplace_back(s->Player.get());
        for (Stats* s : {&monster, &far, &other, &unlisted}) {
            s->LifePoints = 500;
            // The unlisted monster gets the referee as well, so the list is the only thing that
            // sets it apart from those that are healed.
            s->Player->GameManager = referee;
        }
        SkillController& skills = Casting::Arm(monster, {heal});
        // A monster starts at half of its cool-down, so without this the launch would be refused.
        skills.HeroSkills.SkillCoolDowns[0] = 0.f;
        skills.LaunchSkillOnServer(0);
        k.f.Advance(1.f);
        EXPECT_GT(monster.LifePoints.Get(), 500);
        EXPECT_GT(far.LifePoints.Get(), 500);
        EXPECT_EQ(other.LifePoints.Get(), 500);
        EXPECT_EQ(unlisted.LifePoints.Get(), 500);
    }
    {
        SCOPED_TRACE("an arena summon without a referee: no receivers, the cool-down still set");
        Casting k;
        Stats& summon = k.f.Fighter({.team = 1, .at = kHere, .magic = 100, .monster = true});
        summon.LifePoints = 500;
        SkillController& skills = Casting::Arm(summon, {heal});
        skills.HeroSkills.SkillCoolDowns[0] = 0.f;
        skills.LaunchSkillOnServer(0);
        k.f.Advance(1.f);
        // With no referee to list monsters, not even the caster counts as its own receiver.
        EXPECT_EQ(summon.LifePoints.Get(), 500);
        EXPECT_GT(Casting::CoolDown(summon), 0.f);
    }
}

TEST(CasterCasts, ACastWhoseFighterLeavesTheServerStopsQuietly) {
    // A match that ends takes its heroes off the server in the middle of a frame, and their
    // objects go only at the frame's end: a cast under way neither places its objects nor calls
    // the clients for them afterwards, whichever frame of the cast it happens in.
    for (const Type type : {Type::MultipleSkill, Type::LaunchOnAllParty}) {
        SCOPED_TRACE(static_cast<int>(type));
        Casting k;
        Skill skill = Cast(type);
        skill.LaunchMultipleTimesValue = 1;
        std::vector<Stats*> heroes;
        // Sixteen heroes cast in the same frame, so their casts run in step and one run can take a
        // fighter away at sixteen different frames.
        for (int i = 0; i < 16; ++i) {
            Stats& hero = k.f.Fighter({.at = kHere + engine::Vector3(2.f * static_cast<float>(i), 0.f, 0.f)});
            Casting::Arm(hero, {skill}).LaunchSkillOnServer(0);
            heroes.push_back(&hero);
        }
        // Hero i leaves in frame 37 + i, around the frame (40 or 45) when the cast lets go of
        // its animation.
        int frame = 0;
        engine::ServerWorld& server = *k.f.net.server->Server();
        const auto hook = engine::Runtime::Get().AddHook(engine::FramePhase::AfterUpdate, [&] {
            // The first frame counts as 1, so i runs from 0 in frame 37 to 15 in frame 52. Outside
            // that range nothing is destroyed.
            const int i = ++frame - 37;
            if (i >= 0 && i < static_cast<int>(heroes.size())) server.Destroy(heroes[static_cast<std::size_t>(i)]->gameObject());
        });
        engine::LogCapture log;
        k.f.Advance(3.f);
        // The hook refers to the frame counter, the hero list and the server by reference, so it
        // must be gone before this scope ends.
        engine::Runtime::Get().RemoveHook(hook);
        EXPECT_TRUE(Casting::Objects().empty());
        for (const engine::LogEntry& e : log.Entries()) EXPECT_NE(e.Level, engine::LogLevel::Error) << e.Text;
    }
}

// A completed cast hides the hero and leaves an object parented to it. A given-up cast does
// neither, yet still changes the attack rate.
TEST(CasterCasts, ASelfBuffWithInvisibilityHoldsTheNextBasicAttack) {
    for (bool givenUp : {false, true}) {
        SCOPED_TRACE(givenUp ? "given up" : "completed");
        Casting k;
        Stats& hero = k.f.Fighter({.at = kHere});
        Skill veil = Cast(Type::SelfBuffSkill);
        veil.InvisibilityTime = 5.f;
        veil.BuffDeBuffTimeCaster = 3.9f;
        Casting::Arm(hero, {veil}).LaunchSkillOnServer(0);
        k.f.Advance(0.2f);
        if (givenUp) Raise(hero, Flag::Interrupted);
        // Now at 0.56 s, just past the launch wait. The given-up cast must have changed the attack
        // rate already, while the completed one is read only at 0.98 s.
        k.f.Advance(0.36f);
        EXPECT_EQ(hero.Invisibility.Get(), !givenUp);
        if (givenUp) EXPECT_NEAR(Fight::Attack(hero).AttackRate, 1.8f, 0.1f) << "also when given up";
        if (!givenUp) {
            ASSERT_FALSE(Casting::Objects().empty());
            EXPECT_EQ(Casting::Objects().front()->transform().Parent(), &hero.transform()) << "carried by the caster";
        }
        if (givenUp) continue;
        k.f.Advance(0.42f);
        EXPECT_NEAR(Fight::Attack(hero).AttackRate, 1.8f, 0.1f);
    }
}

TEST(PointCasts, EachBranchAtTheSnappedPoint) {
    struct Case {
        const char* name;
        Type type;
        // The number of repetitions asked for. Zero still throws once, so a skill that leaves the
        // value unset is not lost.
        int n;
        std::size_t objects;
        bool atPoint;  // the object stands at the snapped point (else it starts from the caster)
    } cases[] = {
        {"an area", Type::AreaAttack, 0, 1, true},
        {"an unnamed type places like an area", Type::SelfBuffSkill, 0, 1, true},
        {"a loaded skill", Type::LoadSkillType, 0, 1, false},
        {"three thrown", Type::TrowAndExplodeSkill, 3, 3, false},
        {"one thrown", Type::TrowAndExplodeSkill, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Casting k;
        Stats& hero = k.f.Fighter({.at = kHere});
        Skill skill = Cast(c.type, 0.5f, 0.4f);
        skill.LaunchMultipleTimesValue = static_cast<std::uint16_t>(c.n);
        // Casting::Thrown() looks for TrowAndExplodeSkill objects, so the skill needs a template
        // that makes one.
        if (c.type == Type::TrowAndExplodeSkill) skill.SkillPrefab = engine::String(skilltest::Of(skilltest::Kind::TrowAndExplodeSkill));
        SkillController& skills = Casting::Arm(hero, {skill});
        // 3 units above the floor, to the east: snapped down onto it.
        const engine::Vector3 aimed = k.f.On(kHere + engine::Vector3(5.f, 3.f, 0.f));
        // True means the point was accepted and the cast has begun. The hold and the turn are
        // checked before any frame runs.
        ASSERT_TRUE(skills.LaunchTheSkillOnSelectedPosition(0, aimed));
        EXPECT_EQ(Fight::Machine(hero).CurrentState, S::Busy);
        EXPECT_LT(Casting::FacingError(hero, aimed), 0.01f);
        k.f.Advance(0.52f);
        // These two types wait a second time, 0.3 s after the 0.5 s launch wait. At 0.52 s nothing
        // may be out yet, and at 0.86 s the first object must be.
        if (c.type == Type::LoadSkillType || c.type == Type::TrowAndExplodeSkill) {
            EXPECT_TRUE(Casting::Objects().empty()) << "released after the second wait";
            k.f.Advance(0.34f);
        }
        const std::size_t first = c.type == Type::TrowAndExplodeSkill ? Casting::Thrown().size() : Casting::Objects().size();
        EXPECT_EQ(first, 1u);
        // Further throws follow 0.3 s apart: for three of them 0.3 * 2 + 0.05 = 0.65 s is enough
        // for the second and the third.
        if (c.n > 1) k.f.Advance(0.3f * static_cast<float>(c.n - 1) + 0.05f);
        const std::size_t all = c.type == Type::TrowAndExplodeSkill ? Casting::Thrown().size() : Casting::Objects().size();
        ASSERT_EQ(all, c.objects);
        if (c.type == Type::TrowAndExplodeSkill) {
            for (TrowAndExplodeSkill* t : Casting::Thrown()) {
                // Compared exactly, height included: a thrown skill keeps the point 3 units above
                // the floor, where the area branch uses the snapped one.
                EXPECT_EQ(t->Target.Get(), aimed) << "aimed at the point as received";
            }
        } else {
            const engine::Vector3 at = Casting::Objects().front()->transform().Position();
            if (c.atPoint) {
                EXPECT_NEAR(at.x, aimed.x, 0.1f);
                EXPECT_LT(std::abs(at.y - Fight::Where(hero).y), 0.5f) << "on the floor";
                EXPECT_EQ(Casting::Objects().front()->transform().Rotation(), engine::IdentityRotation())
                    << "the template's own rotation";
            } else {
                // The aimed point is 5 units away, so an object within 1.5 units of the hero must
                // have started from the caster.
                EXPECT_LT(engine::Distance(at, Fight::Where(hero)), 1.5f);
            }
        }
        EXPECT_LE(Casting::CoolDown(hero), 0.f) << "set by the end steps";
        k.f.Advance(1.f);
        EXPECT_GT(Casting::CoolDown(hero), 0.f);
        EXPECT_NE(Fight::Machine(hero).CurrentState, S::Busy);
    }
}

// Unlike the single casts at a target, a cast at a point sets its cool-down even when it is given
// up and places nothing.
TEST(PointCasts, GivenUpCastsStillCostTheirCoolDown) {
    struct Case {
        const char* name;
        Type type;
        // Seconds after the start. 0.2 lies in the 0.5 s launch wait; 0.65 lies in the loaded
        // skill's second wait, between 0.5 and 0.8 s.
        float raiseAt;
        Flag flag;
    } cases[] = {
        {"stunned in the launch wait", Type::AreaAttack, 0.2f, Flag::Stunned},
        {"feared in the launch wait", Type::AreaAttack, 0.2f, Flag::Feared},
        {"a loaded skill feared in its second wait", Type::LoadSkillType, 0.65f, Flag::Feared},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Casting k;
        Stats& hero = k.f.Fighter({.at = kHere});
        SkillController& skills = Casting::Arm(hero, {Cast(c.type)});
        ASSERT_TRUE(skills.LaunchTheSkillOnSelectedPosition(0, k.f.On(kHere + engine::Vector3(4.f, 0.f, 0.f))));
        k.f.Advance(c.raiseAt);
        Raise(hero, c.flag);
        k.f.Advance(1.f);
        EXPECT_TRUE(Casting::Objects().empty());
        EXPECT_GT(Casting::CoolDown(hero), 0.f);
        EXPECT_NE(Fight::Machine(hero).CurrentState, S::Busy);
    }
}

TEST(PointCasts, NoWalkableGroundNearThePointStartsNothing) {
    Casting k;
    Stats& hero = k.f.Fighter({.at = kHere});
    SkillController& skills = Casting::Arm(hero, {Cast(Type::AreaAttack)});
    EXPECT_FALSE(skills.LaunchTheSkillOnSelectedPosition(0, k.f.On(kHere + engine::Vector3(0.f, 40.f, 0.f))));
    // The first point is good and the second is not. Both have to be checked before the caster is
    // held, or the refusal would leave it Busy.
    EXPECT_FALSE(skills.LaunchTheSkillOnSelectedPosition(0, k.f.On(kHere), k.f.On(kHere + engine::Vector3(0.f, 40.f, 0.f))));
    EXPECT_NE(Fight::Machine(hero).CurrentState, S::Busy);
    EXPECT_LE(Casting::CoolDown(hero), 0.f);
}

// Warp and charge carry their caster when cast at one point. With two points the type no longer
// matters: the template is placed at both, and the monster stays where it is.
TEST(PointCasts, TwoPointsPlaceTheTemplateAtBothAndMoveNobody) {
    for (Type type : {Type::AreaAttack, Type::Warp, Type::ChargeTypeSkill}) {
        SCOPED_TRACE(static_cast<int>(type));
        Casting k;
        Stats& monster = k.f.Fighter({.team = 1000, .at = kHere, .monster = true});
        auto& search = monster.gameObject().AddComponent<Search>();
        // The first entry goes with skill 0, and its ResearchTarget asks for a new target search
        // when that cast ends.
        monster.Player->ManageAutomaticSkills->AutomaticSkillsToLaunch.push_back(AutomaticSkills{.ResearchTarget = true});
        SkillController& skills = Casting::Arm(monster, {Cast(type)});
        skills.HeroSkills.SkillCoolDowns[0] = 0.f;
        const engine::Vector3 start = Fight::Where(monster);
        const engine::Vector3 a = k.f.On(kHere + engine::Vector3(4.f, 0.f, 0.f));
        const engine::Vector3 b = k.f.On(kHere + engine::Vector3(0.f, 0.f, 4.f));
        k.f.net.world.Log().Clear();
        ASSERT_TRUE(skills.LaunchTheSkillOnSelectedPosition(0, a, b));
        k.f.Advance(1.2f);
        EXPECT_TRUE(k.f.net.world.Logged("Double skills"));
        ASSERT_EQ(Casting::Objects().size(), 2u);
        EXPECT_LT(engine::Distance(Fight::Where(monster), start), 0.2f);
        EXPECT_GT(Casting::CoolDown(monster), 0.f);
        // Exactly one search, although the cast placed two objects.
        EXPECT_EQ(search.Forced, 1) << "a monster looks for a target when its cast ends";
    }
}

TEST(MovementSkills, TheLaunchDashForwardBackwardAndOffTheMesh) {
    struct Case {
        const char* name;
        // Signed, with negative values dashing backwards. 40 leads off the arena's walkable
        // ground, where the hero must stay put and still get all its holds back.
        std::int16_t distance;
        float moved;  // along the starting facing
    } cases[] = {
        {"forward", 6, 6.f},
        {"backward", -4, -4.f},
        {"off the walkable ground", 40, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Casting k;
        Stats& hero = k.f.Fighter({.at = kHere});
        Skill dash = Cast(Type::SelfBuffSkill, 0.1f, 0.1f);
        dash.SkillPrefab = engine::String();
        dash.MoveThePlayerOnLaunch = true;
        dash.MovementDistance = c.distance;
        dash.RecuperationTime = 0.4f;
        SkillController& skills = Casting::Arm(hero, {dash});
        // Position and facing are taken before the launch, since the distance is measured along
        // the facing the hero had then.
        const engine::Vector3 start = Fight::Where(hero);
        const engine::Vector3 facing = hero.transform().Forward();
        skills.LaunchSkillOnServer(0);
        k.f.Advance(0.1f);
        EXPECT_TRUE(hero.DamageImmunity);
        EXPECT_FALSE(hero.CanSendOrders);
        // With its agent free to turn it, a hero dashing backwards would swing round to face its
        // path, so turning is off for the length of the dash.
        EXPECT_FALSE(Fight::Agent(hero).UpdateRotation());
        // The state becomes Attacking when the dash is over. Waiting for that instead of a fixed
        // time suits three dashes of different lengths, with 4 s as the limit.
        const bool arrived = k.f.Until([&] { return Fight::Machine(hero).CurrentState == S::Attacking; }, 4.f);
        EXPECT_TRUE(arrived);
        // The projection onto the old facing is positive ahead and negative behind, so a backward
        // dash of 4 units gives about -4.
        const float along = glm::dot(Fight::Where(hero) - start, facing);
        EXPECT_NEAR(along, c.moved, 0.6f);
        // For unit vectors the product is 1 when they agree. The upper bound leaves room for
        // rounding, and the lower one allows a turn of about 8 degrees.
        EXPECT_LT(glm::dot(hero.transform().Forward(), facing), 1.01f);
        EXPECT_GT(glm::dot(hero.transform().Forward(), facing), 0.99f) << "facing the way it faced before";
        EXPECT_FALSE(hero.DamageImmunity);
        EXPECT_TRUE(hero.CanSkill);
        EXPECT_TRUE(hero.CanSendOrders);
        EXPECT_TRUE(Fight::Agent(hero).UpdateRotation());
        EXPECT_EQ(hero.SpeedChange.Get(), 0);
    }
}

TEST(MovementSkills, AWarpMovesAtOnceBetweenHidingAndShowing) {
    Casting k;
    Stats& hero = k.f.Fighter({.at = kHere});
    Skill warp = Cast(Type::Warp, 0.3f, 0.5f);
    SkillController& skills = Casting::Arm(hero, {warp});
    const engine::Vector3 to = k.f.On(kHere + engine::Vector3(6.f, 0.f, 0.f));
    const engine::Vector3 start = Fight::Where(hero);
    ASSERT_TRUE(skills.LaunchTheSkillOnSelectedPosition(0, to));
    // The move comes 0.2 s after the 0.3 s launch wait, so at 0.5 s. The hero is looked at on
    // either side of it, at 0.46 and 0.56 s.
    k.f.Advance(0.46f);
    EXPECT_LT(engine::Distance(Fight::Where(hero), start), 0.1f) << "0.2 s after the launch wait";
    k.f.Advance(0.1f);
    // Only the ground distance counts, as the hero's height may differ from that of the point.
    EXPECT_LT(std::hypot(Fight::Where(hero).x - to.x, Fight::Where(hero).z - to.z), 0.2f);
    EXPECT_EQ(Fight::Machine(hero).CurrentState, S::Busy);
    k.f.Advance(0.5f);
    EXPECT_NE(Fight::Machine(hero).CurrentState, S::Busy);
    EXPECT_GT(Casting::CoolDown(hero), 0.f);
    EXPECT_TRUE(Casting::Objects().empty());
}

TEST(MovementSkills, AChargeThatCannotReachStrikesWhereItStandsAfterFiveSeconds) {
    Casting k;
    Stats& hero = k.f.Fighter({.at = kHere});
    hero.Speed = 0;
    hero.AlmostDieSpeedConstant = -13;
    // Called after both values are set, so that the hero's current speed is worked out from them
    // and it cannot cover the 6 units.
    hero.SetCurrentSpeed();
    Skill charge = Cast(Type::ChargeTypeSkill, 0.1f, 0.2f);
    SkillController& skills = Casting::Arm(hero, {charge});
    ASSERT_TRUE(skills.LaunchTheSkillOnSelectedPosition(0, k.f.On(kHere + engine::Vector3(6.f, 0.f, 0.f))));
    k.f.Advance(0.2f);
    EXPECT_TRUE(hero.DamageImmunity);
    EXPECT_TRUE(hero.CanControl);
    EXPECT_FALSE(hero.CanSkill);
    // The clock is now at 5.0 s. The charge began after the 0.1 s launch wait, so its five seconds
    // end at about 5.1 s and no strike may have landed yet.
    k.f.Advance(4.8f);
    EXPECT_TRUE(Casting::Objects().empty());
    k.f.Advance(0.5f);
    ASSERT_EQ(Casting::Objects().size(), 1u);
    EXPECT_EQ(Casting::Objects().front()->NetId(), 0u) << "the strike acts on the server only";
    EXPECT_FALSE(hero.DamageImmunity);
    k.f.Advance(0.3f);
    EXPECT_EQ(Fight::Machine(hero).CurrentState, S::Attacking);
    EXPECT_TRUE(hero.CanSkill);
}

// This type has a state of its own in place of Busy. The hero keeps control and may walk, but it
// cannot start another skill until the cast ends.
TEST(MovementSkills, CastingWhileMovingCarriesAServerOnlyObject) {
    Casting k;
    Stats& hero = k.f.Fighter({.at = kHere});
    SkillController& skills = Casting::Arm(hero, {Cast(Type::CanMove)});
    skills.LaunchSkillOnServer(0);
    EXPECT_EQ(Fight::Machine(hero).CurrentState, S::OnMovementSkill);
    EXPECT_FALSE(hero.CanSkill);
    EXPECT_TRUE(hero.CanControl) << "it may still walk";
    Fight::Machine(hero).MoveToPosition(k.f.On(kHere + engine::Vector3(0.f, 0.f, 5.f)));
    // The move order must not replace the casting state, or the cast would lose its hold on the
    // hero.
    EXPECT_EQ(Fight::Machine(hero).CurrentState, S::OnMovementSkill);
    k.f.Advance(0.52f);
    ASSERT_EQ(Casting::Objects().size(), 1u);
    EXPECT_EQ(Casting::Objects().front()->NetId(), 0u);
    // As a child of the hero, the object goes along while the hero walks.
    EXPECT_EQ(Casting::Objects().front()->transform().Parent(), &hero.transform());
    k.f.Advance(0.8f);
    EXPECT_TRUE(hero.CanSkill);
    EXPECT_GT(Casting::CoolDown(hero), 0.f);
    EXPECT_NE(Fight::Machine(hero).CurrentState, S::OnMovementSkill);
}

TEST(MovementSkills, ADashWhoseCasterDiesGivesBackItsHoldsAndLeavesTheStateAlone) {
    Casting k;
    Stats& hero = k.f.Fighter({.at = kHere});
    Skill dash = Cast(Type::SimpleAttack, 0.1f, 0.1f);
    dash.SkillPrefab = engine::String();
    dash.MoveThePlayerOnLaunch = true;
    dash.MovementDistance = 6;
    Casting::Arm(hero, {dash}).LaunchSkillOnServer(0);
    // Given after the launch, so two holds on damage immunity overlap. The dash must release its
    // own and not clear the flag outright; 10 s is well past the 4.2 s this test runs.
    hero.ImmunityDamage(10.f);  // a timed grant outlasts the dash's own hold
    k.f.Advance(0.2f);
    EXPECT_TRUE(hero.DamageImmunity);
    // The hero dies 0.2 s in, after the 0.1 s launch wait and before a 6 unit dash is done.
    hero.IsDead = true;
    k.f.Advance(4.f);
    // Attacking is where a finished dash leaves its hero. A dead one must not be put into that
    // state, though the locks on skills, attacks, orders and turning are all lifted.
    EXPECT_NE(Fight::Machine(hero).CurrentState, S::Attacking);
    EXPECT_TRUE(hero.CanSkill);
    EXPECT_TRUE(hero.CanAttack);
    EXPECT_TRUE(hero.CanSendOrders);
    EXPECT_TRUE(Fight::Agent(hero).UpdateRotation());
    EXPECT_TRUE(hero.DamageImmunity) << "the timed grant still holds";
    EXPECT_FALSE(hero.StunImmunity) << "the dash's own hold is given back";
}
