// One pass of the automatic rules on the match server: a monster with six rules and each hero of
// a three-hero bot party. A pass must allocate nothing.

#include <benchmark/benchmark.h>

#include "bench/common/CountAllocations.h"
#include "game/battle/AdvanceAutomaticSkills.h"
#include "game/battle/EnemyCounter.h"
#include "game/battle/ManageAutomaticSkills.h"
#include "tests/game/battle/AutomaticKit.h"

namespace {

using casttest::Cast;
using casttest::Casting;
using casttest::kHere;
using Type = Skill::SkillLaunchType;
using TT = AutomaticSkills::TargetType;

// Counts the casts the rules asked for, without keeping them.
class Counter : public AutomaticCasts {
public:
    // Every override only adds to this total, so a cast the rules ask for goes no further than the
    // count.
    long long casts = 0;
    void LaunchSkillOnServer(Player&, std::uint16_t) override { ++casts; }
    void LaunchAtPoint(Player&, std::uint16_t, const engine::Vector3&) override { ++casts; }
    void LaunchAtPoints(Player&, std::uint16_t, const engine::Vector3&, const engine::Vector3&) override { ++casts; }
    void SendLaunchSkill(Player&, std::uint16_t) override { ++casts; }
    void SendLaunchAtPoint(Player&, std::uint16_t, const engine::Vector3&) override { ++casts; }
};


// `before` is the allocation count taken after the warm-up pass; the difference is averaged over
// the iterations. The second counter is an inverted rate, so it reads as time per fighter: 1000
// iterations of 3 fighters in 3 ms are 3000 fighter passes, or 1 microsecond each.
void Report(benchmark::State& state, long long before, int fighters) {
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(bench::Allocations() - before),
                                                       benchmark::Counter::kAvgIterations);
    state.counters["per_fighter"] = benchmark::Counter(static_cast<double>(state.iterations() * fighters),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void MonsterPass(benchmark::State& state) {
    Casting k;
    Counter casts;
    Stats& monster = k.f.Fighter({.team = 1000, .at = kHere, .monster = true});
    std::vector<Stats*> heroes;
    for (float z : {3.f, 6.f, 9.f}) heroes.push_back(&k.f.Fighter({.at = kHere + engine::Vector3(0.f, 0.f, z)}));
    // The order matters: the rules below name these skills by position, 0 to 2, and repeat the
    // type found there.
    Casting::Arm(monster, {Cast(Type::ChargeTypeSkill), Cast(Type::TrowAndExplodeSkill), Cast(Type::SimpleAttack)});
    // Clears the cool-downs so that no skill starts the run waiting for one.
    for (float& c : Casting::Skills(monster).HeroSkills.SkillCoolDowns) c = 0.f;
    auto& mission = k.f.net.world.Create("Mission").AddComponent<autotest::Referee>();
    mission.Monsters.emplace_back(monster.Player.get());
    mission.Heroes = heroes;
    monster.Player->GameManager = mission;
    monster.Random = FightRandom::ForMatch("BENCH");
    ManageAutomaticSkills& rules = *monster.Player->ManageAutomaticSkills;
    // Set before the first pass, so that even the warm-up's casts go to the counter.
    rules.Casts = &casts;
    AttackSystem& attack = casttest::Fight::Attack(monster);
    attack.CurrentTarget = &heroes[0]->gameObject();
    attack.CurrentTargetStats = heroes[0];
    // Six rules that all go on: two two-point casts, two ally rules, two plain hits.
    rules.AutomaticSkillsToLaunch = {
        autotest::Rule(0, Type::ChargeTypeSkill, TT::RandomTargetNoCurrentMultiple),
        autotest::Rule(1, Type::TrowAndExplodeSkill, TT::RandomTargetNoCurrentMultiple),
        autotest::Rule(0, Type::ChargeTypeSkill, TT::Allie),
        autotest::Rule(1, Type::TrowAndExplodeSkill, TT::Allie),
        autotest::Rule(2, Type::SimpleAttack, TT::CurrentTarget),
        autotest::Rule(2, Type::SimpleAttack, TT::CurrentTarget),
    };
    // One pass outside the timing, so that memory allocated once on first use is not counted
    // against the measured passes.
    rules.TryToLaunchSkill();
    const long long before = bench::Allocations();
    for (auto _ : state) rules.TryToLaunchSkill();
    // One fighter, because the three heroes are only there as targets and run no rules themselves.
    Report(state, before, 1);
    // Uses the total, so the compiler cannot drop the counting as work without effect.
    benchmark::DoNotOptimize(casts.casts);
}
BENCHMARK(MonsterPass);

void BotPartyPass(benchmark::State& state) {
    Casting k;
    Counter casts;
    std::vector<Stats*> party;
    for (float x : {0.f, 2.f, 4.f}) party.push_back(&k.f.Fighter({.at = kHere + engine::Vector3(x, 0.f, 0.f)}));
    Stats& enemy = k.f.Fighter({.team = 2, .at = kHere + engine::Vector3(0.f, 0.f, 3.f)});
    PlayerController& side = k.f.Side(1, party);
    std::vector<AdvanceAutomaticSkills*> heroes;
    for (Stats* s : party) {
        // Each hero also joins the party list of its side, in addition to being passed to Side()
        // above.
        side.PlayerParty->Heroes.Add(&s->gameObject());
        Casting::Arm(*s, {Cast(Type::AreaAttack), Cast(Type::SimpleAttack), Cast(Type::SelfBuffSkill),
                          Cast(Type::ChargeTypeSkill)});
        AttackSystem& attack = casttest::Fight::Attack(*s);
        // All three heroes aim at the same enemy, which stands 3 units in front of the first.
        attack.CurrentTarget = &enemy.gameObject();
        attack.CurrentTargetStats = &enemy;
        s->Random = FightRandom::ForMatch("BENCH");
        AdvanceAutomaticSkills& a = *s->Player->AdvanceAutomaticSkills;
        a.Casts = &casts;
        // All four flags are switched on together, for every hero alike.
        a.Active = a.Bot = a.CheckForStun = a.CheckForMovement = true;
        // As with the monster, each rule's number is the position of its skill in the list passed
        // to Arm, here 0 to 3.
        a.AutomaticSkills = {autotest::Rule(0, Type::AreaAttack, TT::CurrentTarget),
                             autotest::Rule(1, Type::SimpleAttack, TT::CurrentTarget),
                             autotest::Rule(2, Type::SelfBuffSkill, TT::Allie),
                             autotest::Rule(3, Type::ChargeTypeSkill, TT::Allie)};
        heroes.push_back(&a);
    }
    // Warms up every hero, not just one, since each has its own component that may allocate on its
    // first pass.
    for (AdvanceAutomaticSkills* a : heroes) a->ManageSkills();
    const long long before = bench::Allocations();
    // One iteration runs the whole party, so the allocations reported are per party pass, while
    // the time is divided by the 3 given to Report.
    for (auto _ : state)
        for (AdvanceAutomaticSkills* a : heroes) a->ManageSkills();
    Report(state, before, 3);
    benchmark::DoNotOptimize(casts.casts);
}
BENCHMARK(BotPartyPass);

}  // namespace

BENCHMARK_MAIN();
