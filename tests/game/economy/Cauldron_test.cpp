// The Cauldron's rules on a small potion table: the level gate of the sale view, coins at and below
// the price, a recipe of two equal potions with one and with two in stock, and a brew's counts.

#include <gtest/gtest.h>

#include "game/economy/Cauldron.h"
#include "tests/game/economy/EconomyFixture.h"

namespace {

// Each test starts with a new item record and four potions whose position in the list is the index
// that recipes and tests use. 0 and 1 can be bought, 2 is brewed from two of potion 0, and 3 from
// one each of 0 and 1. Both brews need gem 3.
class CauldronTest : public EconomyTest {
protected:
    CauldronTest() {
        DataStore::ItemData = std::make_shared<ItemData>();
        Potion minor;
        minor.Name = "Minor", minor.Level = 1, minor.Price = 150, minor.CanBePurchaseOnShops = true;
        Potion strong = minor;
        strong.Name = "Strong", strong.Level = 10, strong.Price = 400;
        Potion brewed;
        brewed.Name = "Brewed", brewed.CanBeCreated = true, brewed.PotionToMix1 = 0, brewed.PotionToMix2 = 0,
        brewed.GemToMix = 3;
        Potion mixed = brewed;
        mixed.PotionToMix2 = 1;
        potions.Potions = {minor, strong, brewed, mixed};
    }
    // The rules are built anew on each call from the current records, so a level or coin count set
    // between two calls counts at once.
    CauldronRules Rules() { return CauldronRules(potions, user(), items()); }
    ItemData& items() { return *DataStore::ItemData; }
    void Gem(int g) { items().CurrentGemsInInventory.Add(Gems(g)); }

    PotionsDb potions;
};

TEST_F(CauldronTest, APotionIsOnSaleFromItsLevelAndExactCoinsBuyIt) {
    user().PlayerGlobalLevel = 9;
    EXPECT_TRUE(Rules().OnSale(0));
    EXPECT_FALSE(Rules().OnSale(1));
    EXPECT_FALSE(Rules().OnSale(2)) << "brewed only";
    user().Coins = 10'000;
    EXPECT_EQ(Rules().Buy(1), CauldronRules::Outcome::Refused) << "a potion not shown is not sold";
    user().PlayerGlobalLevel = 10;
    EXPECT_TRUE(Rules().OnSale(1));
    // One coin below the price of 400 is refused with its own outcome and adds no potion; exactly
    // 400 buys one and leaves 0.
    user().Coins = 399;
    EXPECT_EQ(Rules().Buy(1), CauldronRules::Outcome::NotEnoughCoins);
    EXPECT_TRUE(items().CurrentPotions.empty());
    user().Coins = 400;
    EXPECT_EQ(Rules().Buy(1), CauldronRules::Outcome::Done);
    EXPECT_EQ(user().Coins, 0);
    EXPECT_EQ(Rules().Stock(1), 1);
}

TEST_F(CauldronTest, TwoEqualIngredientsNeedTwoInStockAndABrewTakesThemAndTheGem) {
    items().CurrentPotions = {0};
    Gem(3);
    CauldronRules::Needs needs = Rules().NeedsOf(2);
    EXPECT_EQ(needs.First, 1);
    EXPECT_EQ(needs.Second, 0) << "one of the two is the first ingredient";
    EXPECT_FALSE(needs.Ready());
    EXPECT_FALSE(Rules().Brew(2));
    // A refused brew must not take the one ingredient it did find.
    EXPECT_EQ(items().CurrentPotions, (engine::List<int>{0}));

    // The two potions of index 0 stand on either side of a 1. The brew takes both, keeps the 1 and
    // appends its product, 2.
    items().CurrentPotions = {0, 1, 0};
    ASSERT_TRUE(Rules().NeedsOf(2).Ready());
    ASSERT_TRUE(Rules().Brew(2));
    EXPECT_EQ(items().CurrentPotions, (engine::List<int>{1, 2}));
    EXPECT_TRUE(items().CurrentGemsInInventory.empty());
    EXPECT_FALSE(Rules().NeedsOf(3).Ready()) << "the gem is spent";
    Gem(3);
    // The stock is now {1, 2, 0}. Recipe 3 takes the 0 and the 1, leaves the 2 and appends 3.
    items().CurrentPotions.Add(0);
    ASSERT_TRUE(Rules().Brew(3));
    EXPECT_EQ(items().CurrentPotions, (engine::List<int>{2, 3}));
}

}  // namespace
