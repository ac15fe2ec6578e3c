// Chests with a source the test steers: the candidate windows and rarities at their bounds, each
// gem roll at its threshold and level gate, the epic order, goods that never come out, a refused
// opening, and what the records reloaded from disk hold after one. Then the chest for diamonds on
// stepped time.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "engine/core/GameObject.h"
#include "engine/core/TestWorld.h"
#include "game/data/records/IOData.h"
#include "game/economy/ChestDraws.h"
#include "game/economy/ChestScreens.h"
#include "tests/game/economy/EconomyFixture.h"

namespace {

// Sets just the two values the candidate windows look at; a test that needs an honor item or one
// not sold sets that flag itself.
Item I(int level, Item::ItemRarity rarity) {
    Item i;
    i.ItemLevel = level;
    i.ItemRarityType = rarity;
    return i;
}

Gem G(Gem::GemRarity rarity, bool notSold = false, bool reward = false) {
    Gem g;
    g.GemRarityType = rarity;
    g.NotSoldOnShop = notSold;
    g.RewardGem = reward;
    return g;
}

class ChestsTest : public EconomyTest {
protected:
    ChestsTest() {
        DataStore::ItemData = std::make_shared<ItemData>();
        weapons.resize(1);
        weapons[0].BdWeaponType = Weapon::WeaponType::Bow;
        items.resize(1);
        items[0].BdItemType = Item::ItemType::Necklace;
        using R = Gem::GemRarity;
        // Positions are gem indices. Normal has two candidates, 0 and 6, while Rare, Epic and
        // Legendary have one each: 1, 2 and 3. Gem 4 is not sold and gem 5 is a reward gem, so
        // neither may come out of a chest.
        gems.Gems = {G(R::Normal), G(R::Rare), G(R::Epic), G(R::Legendary), G(R::Normal, true), G(R::Rare, false, true),
                     G(R::Normal)};
    }
    // Each draw takes the next scripted value (clamped into its range) and notes the range's size.
    ChestDraws Draws() {
        // The lambda captures the fixture, so the script and the noted sizes carry over from one
        // Draws() to the next within a test. An empty script gives the lowest value, which picks
        // the first candidate.
        return ChestDraws(weapons, items, gems, [this](int min, int maxExclusive) {
            sizes.push_back(maxExclusive - min);
            int v = script.empty() ? min : script.front();
            if (!script.empty()) script.pop_front();
            return std::clamp(v, min, maxExclusive - 1);
        });
    }

    engine::List<WeaponDb> weapons;
    engine::List<ItemDb> items;
    GemsDb gems;
    std::deque<int> script;
    std::vector<int> sizes;
};

TEST_F(ChestsTest, AccessoryCandidatesRunFromTwoBelowToFourAboveAndTheFallbackTakesNormalsAbove) {
    using R = Item::ItemRarity;
    Item honor = I(10, R::Rare);
    honor.HonorItem = true;
    Item notSold = I(10, R::Epic);
    notSold.NotSoldOnShops = true;
    // At level 10 the window runs from 8 to 14, both included. Levels 7 and 15 fall outside, and
    // the Normal, honor and unsold items are excluded although their level fits. That leaves
    // indices 1 and 2, hence a draw of size 2.
    items[0].Items = {I(7, R::Rare), I(8, R::Rare), I(14, R::Legendary), I(15, R::Rare), I(10, R::Normal), honor, notSold};
    script = {1};  // the last candidate
    auto prize = Draws().DrawItem(10);
    ASSERT_TRUE(prize);
    EXPECT_EQ(sizes, std::vector<int>{2});
    // The prize carries the position in the whole item list, not the position among the
    // candidates, which was 1.
    EXPECT_EQ(prize->Index, 2);
    EXPECT_EQ(prize->ItemType, Item::ItemType::Necklace);

    // The fallback takes Normal items from one to four levels above the player: here 11 and 14, at
    // indices 1 and 2. Level 10 itself, level 15 and the Rare item stay out. The script is used
    // up, so the first candidate, index 1, is drawn.
    items[0].Items = {I(10, R::Normal), I(11, R::Normal), I(14, R::Normal), I(15, R::Normal), I(12, R::Rare)};
    sizes.clear();
    prize = Draws().DrawFallbackItem(10);
    ASSERT_TRUE(prize);
    EXPECT_EQ(sizes, std::vector<int>{2});
    EXPECT_EQ(prize->Index, 1);
    EXPECT_FALSE(Draws().DrawFallbackItem(20)) << "nothing of level 21 to 24";
}

TEST_F(ChestsTest, TheZeroOneDrawPicksTheWeaponOrTheAccessoryAndTheFallbackStandsIn) {
    using R = Item::ItemRarity;
    Weapon bow;
    bow.WeaponLevel = 5, bow.RarityType = R::Rare;
    weapons[0].Weapons = {bow};
    items[0].Items = {I(6, R::Normal)};
    // The first 0 chooses the weapon side, and the second picks the only weapon there.
    script = {0, 0};
    auto prize = Draws().DrawEquipment(5);
    ASSERT_TRUE(prize);
    EXPECT_TRUE(prize->IsWeapon);
    EXPECT_EQ(prize->WeaponType, Weapon::WeaponType::Bow);
    script = {1, 0};  // no Rare accessory: the fallback's Normal one of level 6
    prize = Draws().DrawEquipment(5);
    ASSERT_TRUE(prize);
    EXPECT_FALSE(prize->IsWeapon);
    EXPECT_EQ(prize->Index, 0);
}

// A roll adds a gem only when it is above its threshold and the level has reached its gate: 50
// from level 20 for Rare, 80 from 35 for Epic, 95 from 45 for Legendary. The cases sit on both
// sides of each bound: a roll of 50 adds nothing and 51 adds gem 1, and at level 44 a Legendary
// roll of 99 still adds nothing.
TEST_F(ChestsTest, EachGemRollAddsItsRarityAboveItsThresholdFromItsLevel) {
    const struct {
        int level, rare, epic, legendary;
        std::vector<int> gems;
    } cases[] = {
        {19, 99, 99, 99, {0}},
        {20, 50, 99, 99, {0}},
        {20, 51, 99, 99, {0, 1}},
        {35, 0, 80, 99, {0}},
        {35, 0, 81, 99, {0, 2}},
        {44, 99, 99, 99, {0, 1, 2}},
        {45, 0, 0, 95, {0}},
        {45, 0, 0, 96, {0, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << " rolls " << c.rare << " " << c.epic << " " << c.legendary);
        // The Normal pick, then each roll, followed by its pick when it adds a gem.
        script = {0};
        const int thresholds[3] = {50, 80, 95}, gates[3] = {20, 35, 45}, rolls[3] = {c.rare, c.epic, c.legendary};
        for (int r = 0; r < 3; ++r) {
            script.push_back(rolls[r]);
            // A pick is scripted only after a roll that adds a gem, since a spare or missing value
            // would shift the rolls behind it. Level 20 with rolls 51, 99, 99 gives the script 0,
            // 51, 0, 99, 99.
            if (rolls[r] > thresholds[r] && c.level >= gates[r]) script.push_back(0);
        }
        ChestDraws draws = Draws();
        EXPECT_EQ(draws.NormalGems(c.level), c.gems);
    }
}

TEST_F(ChestsTest, AnEpicChestHoldsFourThreeTwoAndOneGemsByRarityWhateverTheLevel) {
    user().CurrentEpicChests = 1;
    // Level 1 is below all the gates of the normal chest, yet the epic chest still gives all four
    // rarities. With no script each draw takes its first candidate, so the same gem comes out
    // several times: 4 + 3 + 2 + 1 = 10 gems.
    user().PlayerGlobalLevel = 1;
    ChestContents contents;
    ASSERT_TRUE(Draws().OpenEpic(user(), contents));
    EXPECT_EQ(contents.Gems, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 2, 2, 3}));
    EXPECT_FALSE(contents.Prize);
    for (int size : sizes) EXPECT_LE(size, 2) << "gems 4 and 5 are never candidates";
    EXPECT_EQ(user().CurrentEpicChests, 0);
    EXPECT_FALSE(Draws().OpenEpic(user(), contents)) << "no epic chest left";
}

TEST_F(ChestsTest, AnOpeningGrantsThePrizeAndEveryGemInItsSavesAndARefusedOneChangesNothing) {
    Weapon bow;
    bow.Name = "Bow";
    bow.WeaponLevel = 3, bow.RarityType = Item::ItemRarity::Epic;
    Weapon twin = bow;  // the same name: the drawn index is granted, not the first of that name
    weapons[0].Weapons = {twin, bow};
    user().PlayerGlobalLevel = 3;
    user().CurrentChests = 0;
    ChestContents contents;
    // A copy of the whole record, so that a change to any compared field by the refused opening
    // would show.
    const DataUser before = user();
    EXPECT_FALSE(Draws().OpenNormal(user(), contents));
    EXPECT_EQ(user(), before);

    user().CurrentChests = 1;
    script = {0, 1, 0, 99, 0};  // a weapon, the second bow, Normal gem 0, a Rare roll (gated at level 3)
    ASSERT_TRUE(Draws().OpenNormal(user(), contents));
    ASSERT_TRUE(contents.Prize);
    EXPECT_EQ(contents.Prize->Index, 1);
    EXPECT_EQ(user().CurrentChests, 0);
    // The test saves nothing itself, so what is read back here was written by the opening. Gems
    // belong to the item record, which has a file of its own and is loaded separately below.
    const DataUser stored = Reloaded();
    EXPECT_EQ(stored.CurrentChests, 0);
    EXPECT_EQ(stored.UnlockedWeapons, (engine::List<WeaponUnlocked>{{1, Weapon::WeaponType::Bow, 0}}));
    auto items = IOData::Load<ItemData>(DataStore::nameItem_file);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->CurrentGemsInInventory.Count(), 1);
    EXPECT_EQ(items->CurrentGemsInInventory[0].GemIndex, 0);
}

class ChestForDiamonds : public EconomyTest {
public:
    ChestForDiamonds() { DataStore::ItemData = std::make_shared<ItemData>(); }

protected:
    OtherItemsToSold& Seller() {
        engine::GameObject& g = w.Create("Offers");
        engine::GameObject& done = w.Create("Done");
        engine::GameObject& short_ = w.Create("NotDiamonds");
        // Both panels start hidden, so finding one active later shows that a purchase call opened
        // it.
        done.SetActive(false);
        short_.SetActive(false);
        auto& s = g.AddComponent<OtherItemsToSold>();
        s.ConfirmationPanel = &done;
        s.NotDiamonds = &short_;
        return s;
    }
    engine::test::World w;
};

TEST_F(ChestForDiamonds, ExactDiamondsBuyOneChestASecondAndATapAfterItBuysAgain) {
    OtherItemsToSold& seller = Seller();
    // The 60 diamonds pay for two chests at 30. The second call at the same moment and the one
    // half a second later are ignored, so one chest is bought and 30 diamonds are left.
    user().Diamonds = 60;
    seller.PurchaseChestByDiamond(30);
    seller.PurchaseChestByDiamond(30);
    w.Advance(0.5f);
    seller.PurchaseChestByDiamond(30);
    EXPECT_EQ(user().CurrentChests, 1);
    EXPECT_EQ(user().Diamonds, 30);
    EXPECT_TRUE(seller.ConfirmationPanel.get()->ActiveSelf());
    EXPECT_EQ(Reloaded().CurrentChests, 1);
    // It is now 1.1 seconds since the first purchase, and a tap counts again. The later steps of
    // 1.1 seconds also let the pause run out, so the answers that follow depend on the price and
    // the balance alone.
    w.Advance(0.6f);
    seller.PurchaseChestByDiamond(30);
    EXPECT_EQ(user().CurrentChests, 2);
    EXPECT_EQ(user().Diamonds, 0);
    w.Advance(1.1f);
    seller.PurchaseChestByDiamond(30);
    EXPECT_TRUE(seller.NotDiamonds.get()->ActiveSelf());
    EXPECT_EQ(user().CurrentChests, 2);
    w.Advance(1.1f);
    // A negative price must be refused: taking -5 from the balance would add 5 diamonds and a
    // chest.
    seller.PurchaseChestByDiamond(-5);
    EXPECT_EQ(user().Diamonds, 0);
    EXPECT_EQ(user().CurrentChests, 2);
    w.Advance(1.1f);
    // A price of zero is valid and gives a chest even with no diamonds left.
    seller.PurchaseChestByDiamond(0);
    EXPECT_EQ(user().CurrentChests, 3);
}

}  // namespace
