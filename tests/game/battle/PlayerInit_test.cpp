// A monster's set-up: its team, match, referee, automatic rules and behaviours in list order.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Templates.h"
#include "game/battle/HeroTemplates.h"
#include "game/battle/ManageAutomaticSkills.h"
#include "game/battle/MonsterBehaviours.h"
#include "tests/game/battle/BattleKit.h"

namespace {

// The set-up wants a component that also counts enemies. No enemy dies in these tests, so removing
// one does nothing.
class Referee : public engine::Component, public EnemyCounter {
public:
    void RemoveEnemy() override {}
};

// Sets up one monster completely on construction: the catalogue entry first, then the object, its
// network spawn and InitializeEnemy, which reads the entry. A change to the hero after that point
// would come too late.
struct Spawned {
    battletest::Arena a;
    Player* monster = nullptr;

    explicit Spawned(std::vector<Hero::IaControllerType> kinds,
                     Hero::BossEspecialController boss = Hero::BossEspecialController::None) {
        RegisterHeroTemplates();
        Hero& h = a.catalogue.Heroes[0];
        h.HeroName = engine::String("Slime");
        h.IaControllerTypes = engine::List<Hero::IaControllerType>(kinds);
        h.EspecialController = boss;
        // Skill 1 has two rules and skill 0 has one but is not unlocked below, so order,
        // repetition and filtering all show in the result.
        for (std::uint16_t skill : {0, 1, 2, 1}) {
            AutomaticSkills rule;
            rule.SkillIndex = skill;
            h.AutomaticSkills.Add(rule);
        }
        engine::GameObject* g = engine::Templates::Instantiate(kMonsterTemplate);
        monster = g->GetComponent<Player>();
        // This template is instantiated here and not by a party, so the test links the catalogue
        // itself before the set-up needs it.
        monster->HeroDb = &a.catalogue;
        a.net.server->Server()->Spawn(*g);
        HeroUnlocked record;
        record.Level = 60;
        // Skill 1 is listed twice on purpose: the duplicate entry doubles its rules.
        record.UnlockedSkillsIndex = engine::List<std::uint16_t>({1, 2, 1});
        auto& referee = a.net.world.Create("Referee").AddComponent<Referee>();
        monster->InitializeEnemy(record, 1000, engine::String("MISSION"), referee);
    }
};

TEST(PlayerInit, AMonsterJoinsItsTeamMatchAndReferee) {
    Spawned s({});
    // The object takes the catalogue's hero name.
    EXPECT_EQ(s.monster->gameObject().Name(), "Slime");
    EXPECT_EQ(s.monster->Stats->HeroTeam, 1000);
    EXPECT_EQ(s.monster->Stats->HeroLevel, 60);
    EXPECT_EQ(s.monster->MatchId.Get().str(), "MISSION");
    EXPECT_TRUE(s.monster->GameManager);
    // InitializeEnemy receives no upgrade levels, so a monster gets five zeros.
    EXPECT_EQ(s.monster->EquippedItems->UpgradeItemsLevel, std::vector<std::uint16_t>(5, 0));
    // The body must be built exactly once during the whole set-up.
    EXPECT_EQ(s.monster->BodiesBuilt, 1);
    // Rule order kept, a rule once for each matching unlocked entry: 1 twice, 2 once, 1 twice.
    std::vector<std::uint16_t> rules;
    // Rule 0 finds no entry in {1, 2, 1} and drops out; the others add 2 + 1 + 2 = 5 rules.
    for (const auto& r : s.monster->ManageAutomaticSkills->AutomaticSkillsToLaunch) rules.push_back(r.SkillIndex);
    EXPECT_EQ(rules, (std::vector<std::uint16_t>{1, 1, 2, 1, 1}));
}

TEST(PlayerInit, BehavioursAreAddedInListOrderAndSetUp) {
    using K = Hero::IaControllerType;
    // None in the middle adds nothing and does not end the list. The boss controller comes from
    // its own field and is added after the list, so 3 + 1 = 4 behaviours are expected.
    Spawned s({K::HealerPreference, K::None, K::SimplePatrol, K::ImmuneToStun}, Hero::BossEspecialController::HermitKing);
    auto behaviours = s.monster->gameObject().GetComponents<BaseIaBehaviour>();
    // Fatal, because the lines below index the four entries.
    ASSERT_EQ(behaviours.size(), 4u);
    EXPECT_NE(dynamic_cast<HealerPreference*>(behaviours[0]), nullptr);
    EXPECT_NE(dynamic_cast<SimpleIaEnemy*>(behaviours[1]), nullptr);
    EXPECT_NE(dynamic_cast<ImmuneToStun*>(behaviours[2]), nullptr);
    EXPECT_NE(dynamic_cast<HermitControlBehaviour*>(behaviours[3]), nullptr);
    // A behaviour of the right type is not enough: it must also be active and linked to this
    // monster.
    for (auto* b : behaviours) EXPECT_TRUE(b->Active && b->Player.get() == s.monster);
    // The static_casts rely on the types checked above.
    EXPECT_EQ(static_cast<HealerPreference*>(behaviours[0])->_changeTargetTime, 7.f);
    EXPECT_EQ(static_cast<SimpleIaEnemy*>(behaviours[1])->PatrolTime, 2.f);
    EXPECT_EQ(s.monster->BodiesBuilt, 1);
}

TEST(PlayerInit, AnOutOfRangeBehaviourAddsNothingAndTheOthersStillApply) {
    // The value 13 stands between two valid kinds, so the second valid one shows that the loop
    // goes on after the bad entry.
    Spawned s({Hero::IaControllerType::SimplePatrol, static_cast<Hero::IaControllerType>(13),
               Hero::IaControllerType::ImmuneToFear});
    EXPECT_EQ(s.monster->gameObject().GetComponents<BaseIaBehaviour>().size(), 2u);
    EXPECT_EQ(s.monster->BodiesBuilt, 1);
    // The bad value is reported in the log and does not stop the set-up.
    EXPECT_TRUE(s.a.net.world.Logged("out of range"));
}

}  // namespace
