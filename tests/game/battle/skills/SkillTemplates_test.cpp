// The shipped skill-object table: every row becomes a template of its kind with its values, and
// every skill that leaves an object finds its template.

#include <gtest/gtest.h>

#include "engine/core/TestWorld.h"
#include "game/data/tables/GameData.h"
#include "tests/game/battle/skills/SkillKit.h"

namespace {

// The rows are instantiated in a bare world with no session, so this checks what the templates
// hold and not how the skills behave.
TEST(SkillTemplates, EveryShippedRowBuildsItsKindWithItsValues) {
    GameData::LoadResult loaded = GameData::Load(std::string(CV_SOURCE_DIR) + "/assets");
    ASSERT_NE(loaded.Data, nullptr) << loaded.Error;
    const GameData& data = *loaded.Data;
    engine::test::World world;
    const std::vector<std::string> names = RegisterSkillObjectTemplates(data.SkillObjectsDb(), data.EnemiesDB());
    // One name is expected back for each row, so a row skipped by the registration fails here,
    // before the loop looks at single rows.
    ASSERT_EQ(names.size(), data.SkillObjectsDb().SkillObjects.size());
    for (const SkillObject& row : data.SkillObjectsDb().SkillObjects) {
        engine::GameObject* g = engine::Templates::Instantiate(row.Name.str());
        ASSERT_NE(g, nullptr) << row.Name.str();
        SkillBase* skill = g->GetComponent<SkillBase>();
        ASSERT_NE(skill, nullptr) << row.Name.str();
        EXPECT_NE(g->GetComponent<engine::NetworkIdentity>(), nullptr) << row.Name.str();
        EXPECT_EQ(g->Layer(), kSkillObjectsLayer);
        // The class of the built object picks the values to compare: each branch covers one family
        // of skills, and the last one demands a trap, so an object of a class not named here fails
        // instead of passing unchecked.
        if (auto* zone = dynamic_cast<TickingSkill*>(skill)) {
            EXPECT_FLOAT_EQ(zone->DamageRadius, row.DamageRadius) << row.Name.str();
            EXPECT_EQ(static_cast<bool>(zone->SkillProgress), row.ProgressBar) << row.Name.str();
        } else if (auto* area = dynamic_cast<OneTimeAreaSkill*>(skill)) {
            EXPECT_FLOAT_EQ(area->DamageRadius, row.DamageRadius) << row.Name.str();
        } else if (auto* contact = dynamic_cast<ContactSkill*>(skill)) {
            EXPECT_EQ(contact->LaunchForwardSkill, row.LaunchForwardSkill) << row.Name.str();
            EXPECT_FLOAT_EQ(contact->LaunchSpeed, row.LaunchSpeed) << row.Name.str();
            // The body is required of each contact skill, including rows that are not launched
            // forward.
            EXPECT_TRUE(contact->SkillRigidBody) << row.Name.str();
        } else if (auto* thrown = dynamic_cast<TrowAndExplodeSkill*>(skill)) {
            EXPECT_EQ(thrown->OnExplodeSkill, row.OnExplodeSkill.str()) << row.Name.str();
            // The whole table is registered before this loop, so a thrown row may name a follow-up
            // that stands later in the table.
            EXPECT_TRUE(engine::Templates::Has(thrown->OnExplodeSkill)) << row.Name.str();
            EXPECT_FLOAT_EQ(thrown->DestroyTime, row.DestroyTime) << row.Name.str();
            EXPECT_EQ(thrown->DontSpawnOnClients, row.DontSpawnOnClients) << row.Name.str();
        } else if (auto* summon = dynamic_cast<SummonSkill*>(skill)) {
            EXPECT_EQ(summon->EnemyProperties.Index, row.EnemyIndex) << row.Name.str();
            EXPECT_EQ(summon->FixedLevel, row.FixedLevel) << row.Name.str();
            // A summon can use all the skills of its enemy: an enemy with three skills must give
            // three unlocked indices.
            EXPECT_EQ(summon->EnemyProperties.UnlockedSkillsIndex.size(),
                      data.EnemiesDB().Heroes[static_cast<std::size_t>(row.EnemyIndex)].HeroSkills.Skills.size());
        } else {
            ASSERT_NE(dynamic_cast<TrapTypeSkill*>(skill), nullptr) << row.Name.str();
        }
    }
    // Every skill's object is among them.
    auto resolves = [&](const Skill& skill) {
        // An empty prefab name means the skill leaves no object, which is valid; any other name
        // must be a registered template, or casting the skill would find nothing to place.
        return skill.SkillPrefab.IsNullOrEmpty() || engine::Templates::Has(skill.SkillPrefab.str());
    };
    // Heroes and enemies are held in tables of the same type, so one loop covers the skills of
    // both.
    for (const HeroDB* db : {&data.HeroDB(), &data.EnemiesDB()})
        for (const Hero& hero : db->Heroes)
            for (const Skill& skill : hero.HeroSkills.Skills) EXPECT_TRUE(resolves(skill)) << skill.SkillPrefab.str();
    // A potion carries a skill of its own outside the hero tables, so it is checked separately.
    for (const Potion& potion : data.PotionsDb().Potions) EXPECT_TRUE(resolves(potion.SkillPotion));
}

}  // namespace
