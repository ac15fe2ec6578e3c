// The forge's scene as the client builds it, with the economy's achievements behind its seam: a
// merged gem unlocks the locked gem achievements of its rarity through the live manager, saves them
// and shows the toast.

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/data/records/IOData.h"
#include "game/economy/EconomyScreens.h"
#include "game/heroes/ForgeGems.h"
#include "game/heroes/ForgeScreen.h"
#include "tests/game/frontend/FrontendKit.h"

namespace {

class ForgeScene : public frontendtest::Client {
protected:
    ForgeScene() {
        engine::SceneManager::Register(ForgeScreen::SceneName, [](engine::Scene& scene) {
            ForgeScreen::Build(scene);
            EconomyScreens::AddToForge(scene);
        });
        const auto& hero = GameData::Current().HeroDB().Heroes[0];
        user().UnlockHero(0, 5, 0, hero.WeaponDb.BdWeaponType, hero.StartSkillTreeSlot);
        user().HeroesOnTeams = {0};
        user().AchievementsUnlocked = {9999};
    }
    static DataUser& user() { return *DataStore::DataUser; }
    engine::RandomSource random{11};
};

TEST_F(ForgeScene, AMergedGemUnlocksTheGemAchievementsOfItsRarityThroughTheLiveManager) {
    constexpr int kRuby = 8, kSapphire = 9;  // two rare gems: power 4, a rare gem
    DataStore::ItemData->CurrentGemsInInventory = {Gems(kRuby), Gems(kSapphire)};
    user().Coins = 4000;
    user().AchievementsUnlocked = {9999, 8};  // the coin one the header would unlock
    ASSERT_TRUE(engine::SceneManager::LoadScene(ForgeScreen::SceneName));
    w.Advance(0.1f);
    At("ForgeGemsPanel")->GetComponent<ForgeGems>()->Random = &random;
    Tap("Forge/Tabs/GemsTab");
    Tap("Forge/GemsPanel/MergeEntry/ForgeGemButton");
    for (const char* slot : {"ForgeGemsPanel/Panel/GemSlot0", "ForgeGemsPanel/Panel/GemSlot1"}) {
        Tap(slot);
        Tap("AddGemPanelToForge/Panel/AddGemButton");
    }
    Tap("ForgeGemsPanel/Panel/CreatedNewGemButton");
    ASSERT_EQ(user().Coins, 0);

    std::vector<std::uint16_t> expected{9999, 8};
    for (const auto& a : GameData::Current().AchievementsDb().Achievements)
        if (a.GemQuantity != 0 && a.GemRarity == Gem::GemRarity::Rare) expected.push_back(a.AchievementId);
    ASSERT_GT(expected.size(), 1u) << "the table has a rare gem achievement";
    EXPECT_EQ(std::vector<std::uint16_t>(user().AchievementsUnlocked.begin(), user().AchievementsUnlocked.end()), expected);
    auto stored = IOData::Load<DataUser>(DataStore::name_file);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->AchievementsUnlocked, user().AchievementsUnlocked);
    w.Frame();
    EXPECT_TRUE(At("AchievementToast") && At("AchievementToast")->ActiveSelf());
}

}  // namespace
