// A party hero's automatic casts against a recording caster: the skip rules, the half-open
// window, healer adoption, the ally and self rules, a bot's stun and movement tests and its aim
// offsets, the rule choice of both set-ups, and the 10 s then 1 s cadence.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/battle/AdvanceAutomaticSkills.h"
#include "game/battle/HeroAnimations.h"
#include "game/battle/SkillController.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/HeroUnlocked.h"
#include "game/net/BotTeamController.h"
#include "tests/game/battle/AutomaticKit.h"

using autotest::Recorder;
using autotest::Rule;
using casttest::Cast;
using casttest::Casting;
using casttest::Fight;
using casttest::kHere;
using casttest::Type;
using TT = AutomaticSkills::TargetType;

namespace {

// A hero with an area skill, a stunning hit, a movement-stopping hit and a charge; a teammate
// 3 units behind; an enemy 3 units ahead, aimed at.
struct HeroRig {
    // The rig hands out the address of casts and keeps pointers to heroes in k, so it has to stay
    // in place while in use.
    Casting k;
    Recorder casts;
    Stats* hero = nullptr;
    Stats* mate = nullptr;
    Stats* enemy = nullptr;
    PlayerController* side = nullptr;

    // Distance is how far ahead on z the enemy stands. The teammate stays 3 units behind, so only
    // the enemy's range changes between cases.
    explicit HeroRig(float distance = 3.f) {
        hero = &k.f.Fighter({.at = kHere});
        mate = &k.f.Fighter({.at = kHere + engine::Vector3(0.f, 0.f, -3.f)});
        enemy = &k.f.Fighter({.team = 2, .at = kHere + engine::Vector3(0.f, 0.f, distance)});
        Skill stun = Cast(Type::SimpleAttack);
        stun.Stun = true;
        Skill stop = Cast(Type::SimpleAttack);
        stop.StopMovement = true;
        // The positions are the skill numbers used by the rules below: 0 is the area skill, 1 the
        // stun, 2 the one that stops movement and 3 the charge.
        Casting::Arm(*hero, {Cast(Type::AreaAttack), stun, stop, Cast(Type::ChargeTypeSkill)});
        side = &k.f.Side(1, {hero, mate});
        // Side fills the party's list of player components; the list of hero objects has to be
        // filled separately.
        for (Stats* s : {hero, mate}) side->PlayerParty->Heroes.Add(&s->gameObject());
        // Casts go to the recorder instead of being carried out. Kinds joins a letter and a skill
        // number for each: C for a command, A for a command at a point, S and P for the same two
        // made by a bot on the server.
        Auto().Casts = &casts;
        Auto().Active = true;
        Aim(*hero, enemy);
    }
    AdvanceAutomaticSkills& Auto() const { return *hero->Player->AdvanceAutomaticSkills; }
    // Sets the target object and its Stats together, since the two must name the same hero; null
    // clears both.
    static void Aim(Stats& from, Stats* at) {
        AttackSystem& a = Fight::Attack(from);
        a.CurrentTarget = at ? &at->gameObject() : nullptr;
        a.CurrentTargetStats = at;
    }
    void Rules(const std::vector<AutomaticSkills>& rules) const { Auto().AutomaticSkills = rules; }
    // Being a bot takes both the flag on the skills and a controller on the side, which carries
    // the difficulty.
    void Bot(IaDifficultLevel level = IaDifficultLevel::Easy) {
        Auto().Bot = true;
        auto& bot = side->gameObject().AddComponent<BotTeamController>();
        bot.DifficultLevel = level;
        side->BotTeamController = &bot;
    }
    // Runs one pass directly, without waiting for the timer. The recorder is not cleared, so a
    // second call would return the earlier casts too.
    std::string Pass() {
        Auto().ManageSkills();
        return casts.Kinds();
    }
};

// Takes the rule by value and returns the changed copy. The threshold is in percent: with 50 and a
// maximum of 1000, a hero at 500 qualifies.
AutomaticSkills WithLife(AutomaticSkills rule, int below) {
    rule.CheckForLife = true;
    rule.LifeLessThan = below;
    return rule;
}

}  // namespace

// The lower end of the window belongs to it and the upper end does not: for 0 to 5, a target at 0
// or 4.9 is cast on and one at exactly 5 is not.
TEST(HeroRules, HalfOpenWindowAroundTheTargetsDistance) {
    struct Case {
        float distance;
        bool casts;
    } cases[] = {{0.f, true}, {4.9f, true}, {5.f, false}};
    for (const Case& c : cases) {
        for (Type type : {Type::SimpleAttack, Type::AreaAttack}) {
            HeroRig r(c.distance);
            // The number has to match the skill armed in the rig, or the rule would name one type
            // and the skill be another.
            const std::uint16_t skill = type == Type::AreaAttack ? 0 : 1;
            r.Rules({Rule(skill, type, TT::CurrentTarget, 0.f, 5.f)});
            const std::string expected = c.casts ? std::string(type == Type::AreaAttack ? "A" : "C") + std::to_string(skill) : "";
            EXPECT_EQ(r.Pass(), expected) << "at " << c.distance;
            // The distance is measured and stored even when the window then refuses the cast.
            EXPECT_FLOAT_EQ(r.Auto()._distance, c.distance);
            // An area cast carries a point, and for the current target that point is where the
            // enemy stands.
            if (c.casts && type == Type::AreaAttack) EXPECT_EQ(r.casts.calls[0].a, Fight::Where(*r.enemy));
        }
    }
}

// Each case starts from the same ready rig and changes one thing, so the expected string shows the
// effect of that change alone. An empty string means that nothing was cast.
TEST(HeroRules, EachRuleByStateAndTargetType) {
    struct Case {
        const char* name;
        std::vector<AutomaticSkills> rules;
        // Lambdas without captures convert to this pointer. Null leaves the rig as built.
        void (*arrange)(HeroRig&);
        const char* calls;
    } cases[] = {
        {"a plain rule casts by command", {Rule(1, Type::SimpleAttack, TT::CurrentTarget)}, nullptr, "C1"},
        {"running with the movement switch", {Rule(1, Type::SimpleAttack, TT::CurrentTarget)},
         [](HeroRig& r) { r.hero->Player->HeroAnimations->RunningState = true; r.Auto().NotActivateOnMovement = true; }, ""},
        {"running without it", {Rule(1, Type::SimpleAttack, TT::CurrentTarget)},
         [](HeroRig& r) { r.hero->Player->HeroAnimations->RunningState = true; }, "C1"},
        {"selected with the selection switch", {Rule(1, Type::SimpleAttack, TT::CurrentTarget)},
         [](HeroRig& r) { r.hero->Player->Selected = true; r.Auto().NotActivateOnSelected = true; }, ""},
        {"switched off", {Rule(1, Type::SimpleAttack, TT::CurrentTarget)},
         [](HeroRig& r) { r.Auto().AutomaticSkills[0].Active = false; }, ""},
        {"locked", {Rule(1, Type::SimpleAttack, TT::CurrentTarget)},
         [](HeroRig& r) { r.Auto().AutomaticSkills[0].Locked = true; }, ""},
        {"cooling", {Rule(1, Type::SimpleAttack, TT::CurrentTarget)},
         [](HeroRig& r) { Casting::Skills(*r.hero).HeroSkills.SkillCoolDowns[1] = 0.5f; }, ""},
        {"stunned", {Rule(1, Type::SimpleAttack, TT::CurrentTarget)},
         [](HeroRig& r) { r.hero->_stunTime = 10.f; r.hero->Stunned = true; }, ""},
        {"no living target", {Rule(1, Type::SimpleAttack, TT::CurrentTarget), Rule(0, Type::AreaAttack, TT::SelfTarget)},
         [](HeroRig& r) { r.enemy->IsDead = true; }, ""},
        {"an unknown target type stops the pass",
         {Rule(1, Type::SimpleAttack, static_cast<TT>(9)), Rule(2, Type::SimpleAttack, TT::CurrentTarget)}, nullptr, ""},
        {"random types cast nothing and the pass goes on",
         {Rule(0, Type::AreaAttack, TT::RandomTarget), Rule(1, Type::SimpleAttack, TT::HealerTarget),
          Rule(2, Type::SimpleAttack, TT::CurrentTarget)}, nullptr, "C2"},
        {"self at a point", {Rule(0, Type::AreaAttack, TT::SelfTarget)}, nullptr, "A0"},
        {"self above its life threshold", {WithLife(Rule(1, Type::SimpleAttack, TT::SelfTarget), 50)}, nullptr, ""},
        {"self at its life threshold", {WithLife(Rule(1, Type::SimpleAttack, TT::SelfTarget), 50)},
         [](HeroRig& r) { r.hero->LifePoints = 500; }, "C1"},
        {"a wounded ally out of the window", {WithLife(Rule(0, Type::AreaAttack, TT::Allie, 0.f, 2.f), 50)},
         [](HeroRig& r) { r.mate->LifePoints = 400; }, ""},
        {"a wounded ally in the window", {WithLife(Rule(0, Type::AreaAttack, TT::Allie), 50)},
         [](HeroRig& r) { r.mate->LifePoints = 400; }, "A0"},
        {"a healthy ally", {WithLife(Rule(1, Type::SimpleAttack, TT::Allie), 50)}, nullptr, ""},
        {"an ally cast without a point has no window", {Rule(1, Type::SimpleAttack, TT::Allie, 50.f, 60.f)}, nullptr,
         "C1"},
        {"a healer adopts the first teammate's living target", {Rule(1, Type::SimpleAttack, TT::CurrentTarget)},
         [](HeroRig& r) {
             // The healer has no target of its own and takes over the one its teammate is aiming
             // at.
             r.hero->IsHealer = true;
             HeroRig::Aim(*r.hero, nullptr);
             HeroRig::Aim(*r.mate, r.enemy);
         },
         "C1"},
        {"a fighter does not adopt", {Rule(1, Type::SimpleAttack, TT::CurrentTarget)},
         [](HeroRig& r) {
             // The same arrangement without IsHealer, so the lack of a cast comes from the role
             // alone.
             HeroRig::Aim(*r.hero, nullptr);
             HeroRig::Aim(*r.mate, r.enemy);
         },
         ""},
        {"a bot casts on the server", {Rule(1, Type::SimpleAttack, TT::CurrentTarget)}, [](HeroRig& r) { r.Bot(); },
         "S1"},
        {"a bot's stun test holds back a stun on a stunned target", {Rule(1, Type::SimpleAttack, TT::CurrentTarget)},
         [](HeroRig& r) {
             // Skill 1 is the stunning one and the enemy is already stunned, so the cast would be
             // wasted.
             r.Bot();
             r.Auto().CheckForStun = true;
             r.enemy->_stunTime = 10.f;
             r.enemy->Stunned = true;
         },
         ""},
        {"a bot's stun test without a target", {Rule(1, Type::SimpleAttack, TT::Allie)},
         [](HeroRig& r) {
             // With no target there is nobody to test for a stun; the rule aims at an ally, so the
             // cast still goes ahead.
             r.Bot();
             r.Auto().CheckForStun = true;
             HeroRig::Aim(*r.hero, nullptr);
         },
         "S1"},
        {"a bot's movement test on a standing hero", {Rule(2, Type::SimpleAttack, TT::CurrentTarget)},
         [](HeroRig& r) {
             // Skill 2 stops movement, and this hero is standing still, so the test holds it back.
             r.Bot();
             r.Auto().CheckForMovement = true;
         },
         ""},
        {"a bot's movement test on a moving hero", {Rule(2, Type::SimpleAttack, TT::CurrentTarget)},
         [](HeroRig& r) {
             r.Bot();
             r.Auto().CheckForMovement = true;
             // This test reads the movement component. The switch in the running cases above reads
             // HeroAnimations' RunningState, a different flag.
             r.hero->gameObject().GetComponent<PlayerMovement>()->Running = true;
         },
         "S2"},
    };
    for (const Case& c : cases) {
        // A new rig for each case, so casts and states do not carry over.
        HeroRig r;
        r.Rules(c.rules);
        // Runs after the rules are set, because some cases change the first rule in place.
        if (c.arrange) c.arrange(r);
        // Compares the whole string, so an extra cast or a wrong order fails as well as a missing
        // one.
        EXPECT_EQ(r.Pass(), c.calls) << c.name;
    }
}

TEST(HeroRules, BotAimOffsetsByLaunchTypeAndDifficulty) {
    using D = IaDifficultLevel;
    // The unit-sphere draw gives (0.5, 0, 0); the target faces +z unless turned.
    struct Case {
        const char* name;
        std::uint16_t skill;
        D level;
        // Easy adds nothing. Normal is twice the draw, (1, 0, 0). Hard and master are the draw
        // plus one unit along the target's forward, (0.5, 0, 1). A charge takes the forward unit
        // alone.
        engine::Vector3 offset;
    } cases[] = {
        {"easy area", 0, D::Easy, {0.f, 0.f, 0.f}},
        {"normal area", 0, D::Normal, {1.f, 0.f, 0.f}},
        {"hard area", 0, D::Hard, {0.5f, 0.f, 1.f}},
        {"master area", 0, D::Master, {0.5f, 0.f, 1.f}},
        {"charge at any level", 3, D::Normal, {0.f, 0.f, 1.f}},
    };
    for (const Case& c : cases) {
        HeroRig r;
        r.Bot(c.level);
        // Gives the target a known forward, so the part of the offset that depends on its facing
        // can be written down in the table.
        r.enemy->transform().SetRotation(engine::IdentityRotation());
        // The cast is valid because Fighter gives every hero a Draws. The three shares are fixed
        // so that the random part is known.
        static_cast<battletest::Draws&>(*r.hero->Random).shares.assign({0.75f, 0.5f, 0.5f});
        // Set only to see the cast clear it, which the last check of the loop reads.
        r.hero->Invisibility = true;
        r.Rules({Rule(c.skill, c.skill == 0 ? Type::AreaAttack : Type::ChargeTypeSkill, TT::CurrentTarget)});
        // Fatal on failure, because the next line reads the first recorded call.
        ASSERT_EQ(r.Pass(), "P" + std::to_string(c.skill)) << c.name;
        const engine::Vector3 off = r.casts.calls[0].a - Fight::Where(*r.enemy);
        EXPECT_NEAR(glm::length(off - c.offset), 0.f, 1e-4f) << c.name;
        EXPECT_NEAR(glm::length(r.Auto()._offSet - c.offset), 0.f, 1e-4f) << c.name;
        EXPECT_FALSE(r.hero->Invisibility) << c.name;
    }
}

// Uses one equipped list for both set-ups: a player's hero follows the saved switches, while a
// bot's hero has every permitted rule on.
TEST(HeroRules, SetUpsChooseTheEquippedAutomaticRules) {
    HeroRig r;
    HeroDB db;
    Hero h;
    for (std::uint16_t i = 0; i < 4; ++i) {
        h.HeroSkills.Skills.Add(Cast(Type::SimpleAttack));
        AutomaticSkills rule = Rule(i, Type::SimpleAttack, TT::CurrentTarget);
        // Off in the catalogue, so a plus in the results can only come from the set-up itself.
        rule.Active = false;
        rule.CanNotBeAutomatic = i == 2;
        h.AutomaticSkills.Add(rule);
    }
    db.Heroes.Add(h);
    r.hero->Player->HeroDb = &db;
    HeroUnlocked unlocked;
    unlocked.EquippedSkillsIndex = engine::List<std::uint16_t>::Empty();
    // Out of order on purpose, with one rule that may not be automatic (2) and one number that has
    // no skill (9). Only 0 and 3 should remain, in the catalogue's order.
    for (std::uint16_t i : {3, 2, 9, 0}) unlocked.EquippedSkillsIndex.Add(i);

    // The settings are shared by the whole process, so they are put back on the last line. The
    // checks in between are EXPECTs, which let the test run on to that line after a failure.
    const auto saved = DataStore::AutomaticHeroConfigData;
    auto settings = std::make_shared<AutomaticHeroConfigData>();
    settings->NotActivateOnMovement = true;
    // Hero 0, skill 3 on. Skill 0 is left unset and is expected to come out as off.
    settings->ActiveAutomaticSkill(0, 3, true);
    DataStore::AutomaticHeroConfigData = settings;

    // Writes the chosen rules in order, each with its number and a plus or minus for its switch,
    // as in 0-3+.
    auto switches = [&] {
        std::string out;
        for (const AutomaticSkills& rule : r.Auto().AutomaticSkills)
            out += std::to_string(rule.SkillIndex) + (rule.Active ? "+" : "-");
        return out;
    };
    r.Auto().SetupAutomaticSkills(unlocked);
    EXPECT_EQ(switches(), "0-3+") << "rule order, the equipped ones that may be automatic, switched as saved";
    EXPECT_TRUE(r.Auto().NotActivateOnMovement);
    EXPECT_FALSE(r.Auto().Bot);

    // Swaps the two switches in the shared settings. The hero takes this up only through the call
    // that reads them again; its choice of rules stays the same.
    settings->ActiveAutomaticSkill(0, 3, false);
    settings->ActiveAutomaticSkill(0, 0, true);
    r.Auto().SetActiveAutomaticSkills();
    EXPECT_EQ(switches(), "0+3-") << "re-read";

    // Skill 3 is still saved as off, yet it comes out on: the bot's set-up does not follow the
    // player's saved switches.
    r.Auto().SetupAutomaticSkillsForIa(unlocked);
    EXPECT_EQ(switches(), "0+3+");
    EXPECT_TRUE(r.Auto().Bot);
    DataStore::AutomaticHeroConfigData = saved;
}

// Lets the component's own timer run instead of calling the pass, and uses the running flag to
// tell a check that was held back from one that did not happen.
TEST(HeroRules, FirstCheckTenSecondsAfterTheStartThenEverySecond) {
    HeroRig r;
    // The wide window keeps distance from deciding the result while the fighters act on their own.
    r.Rules({Rule(1, Type::SimpleAttack, TT::CurrentTarget, 0.f, 100.f)});
    r.Auto().NotActivateOnMovement = true;
    HeroAnimations& animations = *r.hero->Player->HeroAnimations;
    auto moving = [&](bool on) { animations.RunningState = on; };
    r.k.f.Advance(9.9f);
    EXPECT_EQ(r.casts.Kinds(), "") << "nothing before 10 s";
    moving(true);
    // The total is 10.1 s, just past the first check, which the running flag holds back.
    r.k.f.Advance(0.2f);
    EXPECT_EQ(r.casts.Kinds(), "") << "moving at the first check";
    moving(false);
    // At 11.1 s the check at 11 s has passed. One cast shows that the blocked check was not made
    // up for, and that the next did not wait another ten seconds.
    r.k.f.Advance(1.f);
    EXPECT_EQ(r.casts.Kinds(), "C1") << "cast at the next check after stopping";
    // One more second gives exactly one more cast.
    r.k.f.Advance(1.f);
    EXPECT_EQ(r.casts.Kinds(), "C1C1");
}
