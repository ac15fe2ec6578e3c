// The forge clicked by path as a player meets it, on the game's own catalogue: the main menu's
// control, the tabs, a legendary weapon upgraded to the top level, its sockets at levels 2 and 3,
// a gem taken out, two gems merged into a new one with its panel and achievements, and the
// refusals. After every change the records reloaded from disk hold it.

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/records/IOData.h"
#include "game/data/tables/Achievements.h"
#include "game/frontend/FrontendScenes.h"
#include "game/heroes/Forge.h"
#include "game/heroes/ForgeGems.h"
#include "game/heroes/ForgeScreen.h"
#include "game/heroes/HeroPanels.h"
#include "game/heroes/ItemCards.h"
#include "tests/game/frontend/FrontendKit.h"

namespace {

// Ends in a slash so that a card's name can be added directly; ShownCards cuts the slash off to
// reach the parent object.
constexpr const char* kCards = "Forge/Stock/Cards/Viewport/Content/";
constexpr int kLegendary = 10;  // Dawnbringer, level 33
// Indices into the game's gem table. The dragon's eye is above the weapon's level 33 and serves as
// the gem that cannot be socketed, though it can still be merged.
constexpr int kRuby = 8, kChippedRuby = 0, kChippedSapphire = 1, kDragonsEye = 24;  // levels 10, 1, 1, 38

// Receives the unlock calls in place of a real achievement service. It is a component, so it can
// live on a scene object, and it keeps the ids in call order.
class RecordedAchievements : public engine::Component, public ForgeAchievements {
public:
    std::vector<std::uint16_t> Ids;
    void UnlockAchievement(std::uint16_t id) override { Ids.push_back(id); }
};

// Sets up a player with one hero and the legendary weapon on top of the shared client fixture,
// then drives the screen by tapping object paths. The usual order is to change the records, call
// Open, tap, and compare the texts, the records in memory and the stored files.
class ForgeScreens : public frontendtest::Client {
protected:
    ForgeScreens() {
        engine::SceneManager::Register(ForgeScreen::SceneName, ForgeScreen::Build);
        const auto& hero = GameData::Current().HeroDB().Heroes[0];
        type = hero.WeaponDb.BdWeaponType;
        user().UnlockHero(0, 5, 0, type, hero.StartSkillTreeSlot);
        user().HeroesOnTeams = {0};
        user().UnlockWeapon(kLegendary, type);
        // A list with an unrelated id leaves the gem achievements open to be unlocked. A null list
        // would stop them all, as the rules tests show.
        user().AchievementsUnlocked = {9999};
        items().WeaponsExtraProperties = engine::List<WeaponsExtraProperties>::Empty();
        items().ItemExtraProperties = engine::List<ItemExtraProperties>::Empty();
        items().CurrentGemsInInventory = engine::List<Gems>::Empty();
        engine::GameObject& seam = w.Create("Achievements");
        // The object is made before any scene is loaded, so it must be kept across the load, or
        // the installed receiver would be destroyed with the old scene.
        engine::DontDestroyOnLoad(seam);
        achievements = &seam.AddComponent<RecordedAchievements>();
        ForgeAchievements::Install(*achievements);
    }

    void Open() {
        // Writes the records a test has edited in memory, so that disk and memory agree when the
        // screen is built.
        DataStore::Save();
        DataStore::ItemDataSave();
        ASSERT_TRUE(engine::SceneManager::LoadScene(ForgeScreen::SceneName));
        w.Advance(0.1f);
        // The gem panel exists only once the scene is built, so the seeded source is handed over
        // after the load. The panel keeps a pointer to this fixture's member, which makes the
        // merge draw repeatable.
        At("ForgeGemsPanel")->GetComponent<ForgeGems>()->Random = &random;
    }
    // Appends to the inventory, which the constructor left empty.
    void Hold(std::vector<int> gems) {
        for (int g : gems) items().CurrentGemsInInventory.push_back(Gems(g));
    }
    std::vector<int> Held() const {
        std::vector<int> out;
        for (const Gems& g : items().CurrentGemsInInventory) out.push_back(g.GemIndex);
        return out;
    }
    // Copy number 0 is the single copy of the legendary weapon that the constructor unlocked.
    std::vector<std::uint16_t> Socketed() const { return user().GetGemsOnWeapon(kLegendary, type, 0); }
    int Level() const { return user().CurrentUpgradeLevel(kLegendary, type, 0); }

    // An object counts as shown when it and its parents are active and its canvas group alpha is
    // above one half, so panels hidden by fading count as hidden too. A missing path gives false.
    static bool Shown(const std::string& path) {
        engine::GameObject* g = At(path);
        return g && g->ActiveInHierarchy() && engine::ui::GroupAlpha(*g) > 0.5f;
    }
    // A missing object or one without a button gives false, so an expected false does not prove
    // that the button is there.
    static bool Interactable(const std::string& path) {
        engine::GameObject* g = At(path);
        auto* b = g ? g->GetComponent<engine::ui::Button>() : nullptr;
        return b && b->Interactable();
    }
    // Lists the cards in child order. Cards already queued for destruction are skipped, because
    // after a rebuild the old ones can still hang under the parent beside the new ones.
    static std::vector<std::string> ShownCards() {
        std::vector<std::string> names;
        for (engine::GameObject* c : At(std::string(kCards).substr(0, std::string(kCards).size() - 1))->Children())
            if (c->ActiveSelf() && !c->IsDestroyQueued()) names.push_back(c->Name());
        return names;
    }
    static bool Marked(const std::string& card) { return Shown(std::string(kCards) + card + "/Mark"); }
    // Reads the five gain rows in screen order and puts a dash for a hidden value, so one
    // comparison covers both the numbers and which rows are visible.
    static std::vector<std::string> Gains() {
        std::vector<std::string> out;
        for (const char* row : {"Life", "Attack", "MagicAttack", "Def", "MagicDef"}) {
            const std::string path = std::string("Forge/UpgradePanel/Gains/Stats/") + row + "/Value";
            out.push_back(Shown(path) ? TextAt(path) : "-");
        }
        return out;
    }
    // The records as stored match the ones in memory.
    static void ExpectStored() {
        // Loads fresh objects from disk instead of looking at DataStore. The item record is
        // compared whole, the user record by its coins and achievements, the two user fields the
        // forge changes in these tests.
        auto savedUser = IOData::Load<DataUser>(DataStore::name_file);
        auto savedItems = IOData::Load<ItemData>(DataStore::nameItem_file);
        ASSERT_TRUE(savedUser && savedItems);
        EXPECT_EQ(savedUser->Coins, user().Coins);
        EXPECT_EQ(savedUser->AchievementsUnlocked, user().AchievementsUnlocked);
        EXPECT_EQ(*savedItems, items());
    }
    static DataUser& user() { return *DataStore::DataUser; }
    static ItemData& items() { return *DataStore::ItemData; }

    Weapon::WeaponType type{};
    engine::RandomSource random{7};
    RecordedAchievements* achievements = nullptr;
};

// Follows the way in and out: main menu, forge, the tabs and back. The tabs filter one shared list
// of cards and also decide whether the upgrade panel or the gem panel is visible.
TEST_F(ForgeScreens, TheMainMenuLeadsToTheForgeWhoseTabsSortTheCards) {
    // Registers the main menu with a builder that adds the forge's control after the normal build,
    // so the tap below has something to hit.
    engine::SceneManager::Register(FrontendScenes::MainMenu, [](engine::Scene& scene) {
        FrontendScenes::BuildMainMenu(scene);
        ForgeScreen::AddToMainMenu(scene);
    });
    user().NickName = "Ann";
    user().UnlockItem(0, Item::ItemType::Ring);
    // Three gems of two kinds, with the rubies apart, so the stacked card shows that equal gems
    // are gathered even when they are not neighbours.
    Hold({kRuby, kChippedRuby, kRuby});
    ASSERT_TRUE(engine::SceneManager::LoadScene(FrontendScenes::MainMenu));
    w.Advance(0.1f);
    Tap("MainMenu/ForgeButton");
    // Gives the scene change time to finish before the active scene is read.
    w.Advance(3.f);
    ASSERT_EQ(ActiveScene(), ForgeScreen::SceneName);
    EXPECT_EQ(TextAt("Forge/CurrentZoneText"), "Forge");

    EXPECT_EQ(ShownCards(), (std::vector<std::string>{"Weapon0", "Weapon1", "Item0"})) << "gem cards start hidden";
    EXPECT_TRUE(Marked("Weapon0")) << "the first weapon card is selected";
    EXPECT_TRUE(Shown("Forge/UpgradePanel"));
    EXPECT_FALSE(Shown("Forge/GemsPanel"));
    EXPECT_EQ(TextAt("Forge/ItemStats/Stats/Owned/Value"), "1");

    Tap("Forge/Tabs/GemsTab");
    EXPECT_EQ(ShownCards(), (std::vector<std::string>{"Gem0", "Gem1"})) << "one card per kind of gem";
    EXPECT_EQ(TextAt(std::string(kCards) + "Gem0/Upgrade/Number"), "2") << "the stack of two rubies";
    EXPECT_TRUE(Marked("Gem0"));
    EXPECT_TRUE(Shown("Forge/GemsPanel"));
    EXPECT_FALSE(Shown("Forge/UpgradePanel"));
    // The button sits inside the upgrade panel and must disappear along with it.
    EXPECT_FALSE(Shown("Forge/UpgradePanel/UpgradeRow/UpgradeButton"));
    EXPECT_EQ(TextAt("Forge/ItemStats/Stats/Owned/Value"), "2") << "the gems of that kind held";
    EXPECT_EQ(TextAt("Forge/GemsPanel/Properties/GemsDescription"),
              "-+<color=green>3</color>% attack \n");
    EXPECT_TRUE(Shown("Forge/GemsPanel/MergeEntry/ForgeGemButton")) << "three gems can be merged";

    Tap("Forge/Tabs/AccessoriesTab");
    EXPECT_EQ(ShownCards(), (std::vector<std::string>{"Item0"}));
    EXPECT_TRUE(Marked("Item0"));
    // Switching tabs has to clear the old mark too, or a hidden card would remain selected.
    EXPECT_FALSE(Marked("Gem0"));
    EXPECT_TRUE(Shown("Forge/UpgradePanel"));
    Tap("Forge/Tabs/WeaponsTab");
    EXPECT_EQ(ShownCards(), (std::vector<std::string>{"Weapon0", "Weapon1"}));
    EXPECT_TRUE(Marked("Weapon0"));
    Tap("Forge/BackButton");
    w.Advance(3.f);
    EXPECT_EQ(ActiveScene(), FrontendScenes::MainMenu);
}

TEST_F(ForgeScreens, ALegendaryIsUpgradedToThreeForItsPricesAndItsSocketsOpenAtTwoAndThree) {
    Open();
    Tap(std::string(kCards) + "Weapon1");
    // The price at level 33 is 5300, and the next two are 8600 and 11900: the step is 100 x 33 =
    // 3300.
    EXPECT_EQ(TextAt("Forge/UpgradePanel/UpgradeRow/UpgradeButton/PriceRow/UpgradePrice"), "5300");
    // ceil(s x 0.15) of 32, 55, 0, 55, 42; the zero is not shown.
    EXPECT_EQ(Gains(), (std::vector<std::string>{"+5", "+9", "-", "+9", "+7"}));
    EXPECT_TRUE(Shown("Forge/UpgradePanel/Sockets/GemSlot0"));
    EXPECT_TRUE(Shown("Forge/UpgradePanel/Sockets/GemSlot1"));
    // Both sockets are drawn from the start for a legendary, so visibility and usability are
    // checked separately.
    EXPECT_FALSE(Interactable("Forge/UpgradePanel/Sockets/GemSlot0")) << "no usable socket at level 0";
    EXPECT_FALSE(Shown("Forge/UpgradePanel/Sockets/AddGemButton"));

    // One coin short of the first price. The tap must open the notice and leave both the level and
    // the coins alone.
    user().Coins = 5299;
    DataStore::Save();
    Tap("Forge/UpgradePanel/UpgradeRow/UpgradeButton");
    EXPECT_TRUE(Shown("DontHaveCoinsInfo/Panel"));
    EXPECT_EQ(Level(), 0);
    EXPECT_EQ(user().Coins, 5299);
    Tap("DontHaveCoinsInfo/Panel/CloseButton");

    // The three prices add up to 25800, so the last upgrade spends the final coin.
    user().Coins = 5300 + 8600 + 11900;
    Tap("Forge/UpgradePanel/UpgradeRow/UpgradeButton");
    EXPECT_EQ(Level(), 1) << "the first upgrade makes the record at 1";
    EXPECT_EQ(TextAt(std::string(kCards) + "Weapon1/Upgrade/Number"), "1");
    EXPECT_EQ(TextAt("Forge/UpgradePanel/UpgradeRow/UpgradeButton/PriceRow/UpgradePrice"), "8600");
    // The expected value is worked out from the weapon's base life of 32 at upgrade 1, so the
    // panel has to refresh after the upgrade and not keep the old number.
    EXPECT_EQ(TextAt("Forge/ItemStats/Stats/Life/Value"), std::to_string(WeaponStatsInfo::AtUpgrade(32, 1)));
    Tap("Forge/UpgradePanel/UpgradeRow/UpgradeButton");
    EXPECT_TRUE(Interactable("Forge/UpgradePanel/Sockets/GemSlot0"));
    EXPECT_FALSE(Interactable("Forge/UpgradePanel/Sockets/GemSlot1")) << "one usable socket at level 2";
    Tap("Forge/UpgradePanel/UpgradeRow/UpgradeButton");
    EXPECT_EQ(Level(), 3);
    EXPECT_EQ(user().Coins, 0) << "coins equal to the price are enough";
    EXPECT_TRUE(Interactable("Forge/UpgradePanel/Sockets/GemSlot1"));
    EXPECT_FALSE(Shown("Forge/UpgradePanel/UpgradeRow/UpgradeButton")) << "no upgrade past level 3";
    // Five dashes: at level 3 nothing is left to gain, so the whole column is hidden.
    EXPECT_EQ(Gains(), (std::vector<std::string>(5, "-")));
    EXPECT_EQ(At(std::string(kCards) + "Weapon1/Upgrade")->GetComponent<engine::ui::Image>()->SpriteName, "medal/gold");
    ExpectStored();
}

// One inventory is carried through socketing, removal and merging, so the gem lists later in the
// test depend on the steps before them. Adding or dropping a tap shifts the card names used
// further down.
TEST_F(ForgeScreens, GemsAreSocketedByLevelTakenOutForGoodAndMergedIntoANewOne) {
    WeaponsExtraProperties record(kLegendary, type, 0);
    // Level 2 gives the legendary one usable socket without paying for two upgrades.
    record.WeaponUpgradeLevel = 2;
    items().WeaponsExtraProperties.push_back(record);
    Hold({kRuby, kDragonsEye, kRuby, kChippedRuby, kChippedSapphire});
    Open();
    Tap(std::string(kCards) + "Weapon1");
    ASSERT_TRUE(Interactable("Forge/UpgradePanel/Sockets/AddGemButton"));
    Tap("Forge/UpgradePanel/Sockets/AddGemButton");
    ASSERT_TRUE(Shown("AddGemPanel/Panel"));
    const std::string pick = "AddGemPanel/Panel/Cards/Viewport/Content/";
    std::vector<std::string> offered;
    // Pairs the card's name with the gem index it stands for. The cards are numbered over the gems
    // that fit, so the chipped ruby is Gem1 although the dragon's eye comes before it in the
    // inventory.
    for (engine::GameObject* c : At(pick.substr(0, pick.size() - 1))->Children())
        if (!c->IsDestroyQueued()) offered.push_back(c->Name() + ":" + std::to_string(c->GetComponent<ItemComponentItem>()->ItemIndex));
    EXPECT_EQ(offered, (std::vector<std::string>{"Gem0:8", "Gem1:0", "Gem2:1"})) << "the level 38 gem does not fit";
    EXPECT_EQ(TextAt(pick + "Gem0/Upgrade/Number"), "2");
    EXPECT_TRUE(Shown(pick + "Gem0/Mark")) << "the first card is preselected";
    EXPECT_EQ(TextAt("AddGemPanel/Panel/Title"), "Ruby");
    Tap("AddGemPanel/Panel/AddGemButton");
    EXPECT_FALSE(Shown("AddGemPanel"));
    EXPECT_EQ(Socketed(), (std::vector<std::uint16_t>{kRuby}));
    // One ruby was taken from the stack, the first entry, and the second stays behind the dragon's
    // eye.
    EXPECT_EQ(Held(), (std::vector<int>{kDragonsEye, kRuby, kChippedRuby, kChippedSapphire}));
    EXPECT_FALSE(Shown("Forge/UpgradePanel/Sockets/AddGemButton")) << "the one usable socket is full";
    EXPECT_TRUE(Shown("Forge/UpgradePanel/Sockets/GemSlot0/GemImage"));
    ExpectStored();

    // Exactly the price of the step from level 2 to 3, which opens the second socket.
    user().Coins = 11900;
    Tap("Forge/UpgradePanel/UpgradeRow/UpgradeButton");
    Tap("Forge/UpgradePanel/Sockets/GemSlot1");  // a free socket opens the list
    ASSERT_TRUE(Shown("AddGemPanel/Panel"));
    // One ruby is still held, so it remains Gem0 in the list and the chipped ruby is again Gem1.
    Tap(pick + "Gem1");
    EXPECT_EQ(TextAt("AddGemPanel/Panel/Title"), "Chipped Ruby");
    Tap("AddGemPanel/Panel/AddGemButton");
    EXPECT_EQ(Socketed(), (std::vector<std::uint16_t>{kRuby, kChippedRuby}));

    Tap("Forge/UpgradePanel/Sockets/GemSlot0");
    ASSERT_TRUE(Shown("RemoveGem/Panel"));
    EXPECT_EQ(TextAt("RemoveGem/Panel/Title"), "Ruby");
    EXPECT_EQ(TextAt("RemoveGem/Panel/ItemStats/Stats/Attack/Value"), "7");
    Tap("RemoveGem/Panel/RemoveGemButton");
    EXPECT_FALSE(Shown("RemoveGem"));
    // The remaining gem moves up to the first place, so a gem's position in this list is not tied
    // to the socket it was put into.
    EXPECT_EQ(Socketed(), (std::vector<std::uint16_t>{kChippedRuby}));
    EXPECT_EQ(Held(), (std::vector<int>{kDragonsEye, kRuby, kChippedSapphire})) << "a gem taken out is gone";
    EXPECT_TRUE(Shown("Forge/UpgradePanel/Sockets/AddGemButton"));
    ExpectStored();

    // Merging a ruby (rare) with the dragon's eye (legendary): power 6, a rare gem for 6000.
    Tap("Forge/Tabs/GemsTab");
    Tap("Forge/GemsPanel/MergeEntry/ForgeGemButton");
    ASSERT_TRUE(Shown("ForgeGemsPanel/Panel"));
    EXPECT_FALSE(Interactable("ForgeGemsPanel/Panel/CreatedNewGemButton"));
    Tap("ForgeGemsPanel/Panel/GemSlot0");
    const std::string merge = "AddGemPanelToForge/Panel/Cards/Viewport/Content/";
    // This list has no level limit, so the dragon's eye is offered and comes first, in inventory
    // order.
    Tap(merge + "Gem1");  // the ruby, after the dragon's eye
    Tap("AddGemPanelToForge/Panel/AddGemButton");
    EXPECT_EQ(TextAt("ForgeGemsPanel/Panel/PriceRow/ForgePriceText"), "0") << "one gem has no price";
    EXPECT_FALSE(Interactable("ForgeGemsPanel/Panel/CreatedNewGemButton"));
    // Opens the gem list again for the second gem of the merge.
    Tap("ForgeGemsPanel/Panel/AddGemButton");
    std::vector<int> left;
    for (engine::GameObject* c : At(merge.substr(0, merge.size() - 1))->Children())
        if (!c->IsDestroyQueued()) left.push_back(c->GetComponent<ItemComponentItem>()->ItemIndex);
    EXPECT_EQ(left, (std::vector<int>{kDragonsEye, kChippedSapphire})) << "the merged ruby is no longer offered";
    // The first card is preselected, so adding without choosing takes the dragon's eye.
    Tap("AddGemPanelToForge/Panel/AddGemButton");
    EXPECT_EQ(TextAt("ForgeGemsPanel/Panel/PriceRow/ForgePriceText"), "6000");
    EXPECT_TRUE(Interactable("ForgeGemsPanel/Panel/CreatedNewGemButton"));
    EXPECT_TRUE(Shown("ForgeGemsPanel/Panel/ResetButton"));

    // One coin below the price. The refusal must keep the two chosen gems in place, as the next
    // attempt taps the button again without choosing them anew.
    user().Coins = 5999;
    DataStore::Save();
    Tap("ForgeGemsPanel/Panel/CreatedNewGemButton");
    EXPECT_TRUE(Shown("DontHaveCoinsInfo/Panel"));
    EXPECT_EQ(Held(), (std::vector<int>{kDragonsEye, kRuby, kChippedSapphire}));
    Tap("DontHaveCoinsInfo/Panel/CloseButton");

    user().Coins = 6000;
    Tap("ForgeGemsPanel/Panel/CreatedNewGemButton");
    // Stops the test unless two gems are held, because the next line reads entry 1.
    ASSERT_EQ(items().CurrentGemsInInventory.Count(), 2);
    // The drawn gem is read back from the inventory instead of being written into the test, so the
    // checks below look at its rarity and flags and hold for any valid draw.
    const int made = items().CurrentGemsInInventory[1].GemIndex;
    const Gem& gem = GameData::Current().GemsDb().Gems[static_cast<std::size_t>(made)];
    EXPECT_EQ(Held(), (std::vector<int>{kChippedSapphire, made})) << "the merged gems leave, the new one at the end";
    EXPECT_EQ(gem.GemRarityType, Gem::GemRarity::Rare);
    EXPECT_FALSE(gem.NotSoldOnShop || gem.RewardGem);
    EXPECT_EQ(user().Coins, 0);
    ASSERT_TRUE(Shown("GemInfoPanel/Panel"));
    EXPECT_EQ(TextAt("GemInfoPanel/Panel/Title"), gem.Name.str());
    EXPECT_EQ(TextAt("ForgeGemsPanel/Panel/PriceRow/ForgePriceText"), "0") << "the merge panel is reset";
    EXPECT_FALSE(Shown("ForgeGemsPanel/Panel/ResetButton"));
    EXPECT_EQ(ShownCards(), (std::vector<std::string>{"Gem0", "Gem1"})) << "the gem view of the rebuilt cards";
    // The expected ids come from the game's own achievement table: those for rare gems with a
    // quantity other than zero. None was unlocked beforehand, so all of them must arrive, in table
    // order.
    std::vector<std::uint16_t> rare;
    for (const auto& a : GameData::Current().AchievementsDb().Achievements)
        if (a.GemQuantity != 0 && a.GemRarity == Gem::GemRarity::Rare) rare.push_back(a.AchievementId);
    EXPECT_EQ(achievements->Ids, rare);
    ExpectStored();
}

}  // namespace
