// The Bazaar's and the honor shop's rules on a small catalogue: the stock draw (level window,
// rarity odds, places, no repeats, honor goods never drawn), the redraw price, purchases at and
// below their prices, stale entries, honor prices and gate, and selling what no hero wears. After
// every change the record reloaded from disk holds it.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/Random.h"
#include "game/economy/ShopStock.h"
#include "tests/game/economy/EconomyFixture.h"

namespace {

// A plain weapon the Bazaar may offer: both honor flags keep their defaults, and a test sets just
// the fields it is about.
Weapon W(int level, Item::ItemRarity rarity = Item::ItemRarity::Normal, int price = 100, int diamonds = 0) {
    Weapon w;
    w.WeaponLevel = level;
    w.RarityType = rarity;
    w.Price = price;
    w.DiamondsRequired = diamonds;
    return w;
}

Item I(int level, Item::ItemRarity rarity = Item::ItemRarity::Normal, int price = 100, int diamonds = 0) {
    Item i;
    i.ItemLevel = level;
    i.ItemRarityType = rarity;
    i.Price = price;
    i.DiamondsRequired = diamonds;
    return i;
}

class ShopStockTest : public EconomyTest {
protected:
    // The types are set before the tables go into the lists, which take copies. From then on index
    // 0 is swords or rings and index 1 bows or belts, and the tests change the lists, not the four
    // tables.
    ShopStockTest() {
        swords.BdWeaponType = Weapon::WeaponType::Sword;
        bows.BdWeaponType = Weapon::WeaponType::Bow;
        rings.BdItemType = Item::ItemType::Ring;
        belts.BdItemType = Item::ItemType::Belt;
        weapons = {swords, bows};
        items = {rings, belts};
    }
    void SetWeapons(std::vector<Weapon> s, std::vector<Weapon> b = {}) {
        weapons[0].Weapons = engine::List<Weapon>(std::move(s));
        weapons[1].Weapons = engine::List<Weapon>(std::move(b));
    }
    void SetItems(std::vector<Item> r, std::vector<Item> b = {}) {
        items[0].Items = engine::List<Item>(std::move(r));
        items[1].Items = engine::List<Item>(std::move(b));
    }
    // A new shop over the same catalogue and live record at each call; what has to last between
    // calls lies in the record.
    ShopStock Stock() { return ShopStock({weapons, items}, user()); }
    std::vector<int> StockLevels() {
        std::vector<int> levels;
        for (const WeaponUnlocked& e : user().CurrentShopWeapon)
            levels.push_back(weapons[e.WeaponType == Weapon::WeaponType::Sword ? 0 : 1].Weapons[e.WeaponIndex].WeaponLevel);
        std::sort(levels.begin(), levels.end());
        return levels;
    }

    WeaponDb swords, bows;
    ItemDb rings, belts;
    engine::List<WeaponDb> weapons;
    engine::List<ItemDb> items;
    // A fixed seed repeats the same draws on each run, so the counted odds don't pass one day and
    // fail the next.
    engine::RandomSource random{7};
};

TEST_F(ShopStockTest, TheLevelWindowRunsTenBelowTheTeamLevelAndNeverTopsBelowThree) {
    SetWeapons({W(0), W(3), W(4), W(9), W(10), W(20), W(21)});
    // The window runs from team level less 10 up to the team level, but its top is at least 3.
    // Level 20 takes 10 to 20, both ends included, and leaves out 9; level 21 starts at 11 and
    // loses the 10. Level 0 still gets up to 3, and the 4 comes in at team level 4.
    const struct {
        int team;
        std::vector<int> offered;  // fewer eligible entries than places: every one is offered
    } cases[] = {{0, {0, 3}}, {1, {0, 3}}, {3, {0, 3}}, {4, {0, 3, 4}}, {20, {10, 20}}, {21, {20, 21}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.team);
        Stock().Draw(c.team, random);
        EXPECT_EQ(StockLevels(), c.offered);
        // Goods on offer carry -1 as their copy number; numbers from 0 belong to owned copies.
        for (const WeaponUnlocked& e : user().CurrentShopWeapon) EXPECT_EQ(e.WeaponNumberInStock, -1);
    }
}

TEST_F(ShopStockTest, PlacesAreFilledWithoutRepeatsAndHonorGoodsAreNeverDrawn) {
    // Of 8 swords one is an honor good, which leaves 7 and 3 bows; of 9 rings one isn't sold,
    // which leaves 8 and a belt. That has to be enough to fill the places in each round.
    std::vector<Weapon> s(8, W(2)), b(3, W(2));
    Weapon honor = W(2);
    honor.NotSoldOnShops = honor.HonorWeapon = true;
    s[5] = honor;
    std::vector<Item> r(9, I(1)), belt(1, I(1));
    r[0].NotSoldOnShops = true;
    SetWeapons(s, b);
    SetItems(r, belt);
    // One draw could avoid a repeat or an honor good by luck; fifty make that unlikely.
    for (int round = 0; round < 50; ++round) {
        Stock().Draw(3, random);
        ASSERT_EQ(user().CurrentShopWeapon.Count(), ShopStock::kWeaponsOnOffer);
        ASSERT_EQ(user().CurrentShopItems.Count(), ShopStock::kItemsOnOffer);
        std::set<std::pair<int, int>> seen;
        for (const WeaponUnlocked& e : user().CurrentShopWeapon) {
            EXPECT_TRUE(seen.emplace(static_cast<int>(e.WeaponType), e.WeaponIndex).second) << "a repeat";
            EXPECT_FALSE(e.WeaponType == Weapon::WeaponType::Sword && e.WeaponIndex == 5) << "an honor good";
        }
        for (const ItemUnlocked& e : user().CurrentShopItems)
            EXPECT_FALSE(e.ItemType == Item::ItemType::Ring && e.ItemIndex == 0);
    }
    // The last round left a full stock, so an empty result shows that a draw replaces the old
    // stock even when nothing can be offered.
    SetWeapons({}, {});
    SetItems({}, {});
    Stock().Draw(3, random);
    EXPECT_TRUE(user().CurrentShopWeapon.empty());
    EXPECT_TRUE(user().CurrentShopItems.empty());
}

TEST_F(ShopStockTest, EpicEntersTwoDrawsInTenAndLegendaryOneInTen) {
    // Three entries don't crowd each other out of the places, so a missing one was turned away by
    // its rarity. Rare has to appear in each draw.
    SetWeapons({W(1, Item::ItemRarity::Epic), W(1, Item::ItemRarity::Legendary), W(1, Item::ItemRarity::Rare)});
    std::map<int, int> offered;
    // With 4000 draws the standard deviation of the 0.2 share is about 0.006, so a tolerance of
    // 0.03 is nearly five of them.
    constexpr int kDraws = 4000;
    for (int d = 0; d < kDraws; ++d) {
        Stock().Draw(3, random);
        for (const WeaponUnlocked& e : user().CurrentShopWeapon) ++offered[e.WeaponIndex];
    }
    EXPECT_NEAR(offered[0] / double(kDraws), 0.2, 0.03);
    EXPECT_NEAR(offered[1] / double(kDraws), 0.1, 0.03);
    EXPECT_EQ(offered[2], kDraws);
}

TEST_F(ShopStockTest, TheStockIsKeptOverARestartAndUnknownEntriesAreDropped) {
    SetWeapons({W(1), W(2)});
    SetItems({I(1)});
    Stock().Draw(3, random);
    ASSERT_TRUE(DataStore::Save());
    const DataUser stored = Reloaded();
    EXPECT_EQ(stored.CurrentShopWeapon, user().CurrentShopWeapon);
    EXPECT_EQ(stored.CurrentShopItems, user().CurrentShopItems);

    // Index 9 lies past the two swords. Each list gets one entry the catalogue can't resolve, and
    // dropping them must leave the drawn ones as stored. The first call reports a change, the
    // second finds none.
    user().CurrentShopWeapon.Add(WeaponUnlocked(9, Weapon::WeaponType::Sword, -1));
    user().CurrentShopItems.Add(ItemUnlocked(0, Item::ItemType::Back, -1));  // no back table
    EXPECT_TRUE(Stock().DropUnknownEntries());
    EXPECT_EQ(user().CurrentShopWeapon, stored.CurrentShopWeapon);
    EXPECT_EQ(user().CurrentShopItems, stored.CurrentShopItems);
    EXPECT_FALSE(Stock().DropUnknownEntries());
}

TEST_F(ShopStockTest, RefreshPrice) {
    // The rows fit 100 plus 24 for each level plus 15 percent of the coins, cut to a whole number:
    // 100 + 72 + 150 = 322, and 99 coins at level 1 give 100 + 24 + 14 = 138. In the last row,
    // coins times 15 would overflow an int, so that product needs a wider type.
    const struct {
        int coins, level, price;
    } cases[] = {{0, 0, 100}, {1000, 3, 322}, {99, 1, 138}, {2'000'000'000, 10, 300'000'340}};
    for (const auto& c : cases) EXPECT_EQ(ShopStock::RefreshPrice(c.coins, c.level), c.price) << c.coins;
}

TEST_F(ShopStockTest, APurchaseNeedsTheDiamondsSpendsOnlyTheCoinsAndSellsTheEntryOnce) {
    SetWeapons({W(1, Item::ItemRarity::Normal, 300, 5)});
    SetItems({I(1, Item::ItemRarity::Normal, 80, 0)});
    const struct {
        const char* name;
        int coins, diamonds;
        ShopOutcome outcome;
    } cases[] = {{"exact", 300, 5, ShopOutcome::Done},
                 {"a coin short", 299, 5, ShopOutcome::NotEnoughCoins},
                 {"a diamond short", 300, 4, ShopOutcome::NotEnoughDiamonds},
                 {"both short: diamonds first", 0, 0, ShopOutcome::NotEnoughDiamonds}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        user().Coins = c.coins, user().Diamonds = c.diamonds;
        user().UnlockedWeapons = engine::List<WeaponUnlocked>::Empty();
        user().CurrentShopWeapon = {WeaponUnlocked(0, Weapon::WeaponType::Sword, -1)};
        const DataUser before = user();
        EXPECT_EQ(Stock().BuyWeapon(0, Weapon::WeaponType::Sword), c.outcome);
        if (c.outcome != ShopOutcome::Done) {
            EXPECT_EQ(user(), before);
            continue;
        }
        EXPECT_EQ(user().Coins, 0);
        // The 5 diamonds are a condition, not a price: they must be held but stay in the purse.
        EXPECT_EQ(user().Diamonds, 5);
        EXPECT_TRUE(user().CurrentShopWeapon.empty());
        ASSERT_EQ(user().UnlockedWeapons.Count(), 1);
        // The same entry, a second time: it sold once.
        user().Coins = 1000;
        // The coins would do, so the refusal comes from the entry having left the offer.
        EXPECT_EQ(Stock().BuyWeapon(0, Weapon::WeaponType::Sword), ShopOutcome::NotOnOffer);
        EXPECT_EQ(user().Coins, 1000);
    }

    // A second copy of an owned accessory takes the next number.
    user().Coins = 160;
    user().CurrentShopItems = {ItemUnlocked(0, Item::ItemType::Ring, -1)};
    user().UnlockedItems = {ItemUnlocked(0, Item::ItemType::Ring, 0)};
    EXPECT_EQ(Stock().BuyItem(0, Item::ItemType::Ring), ShopOutcome::Done);
    EXPECT_EQ(user().UnlockedItems.back(), ItemUnlocked(0, Item::ItemType::Ring, 1));
    EXPECT_EQ(Stock().OwnedItems(0, Item::ItemType::Ring), 2);
    EXPECT_EQ(user().Coins, 80);
    ASSERT_TRUE(DataStore::Save());
    EXPECT_EQ(Reloaded().UnlockedItems, user().UnlockedItems);
}

TEST_F(ShopStockTest, HonorGoodsAreTheMarkedEntriesInCatalogueOrderWithAGrowingDiamondPrice) {
    Weapon honor = W(30, Item::ItemRarity::Epic, 200, 10);
    honor.NotSoldOnShops = honor.HonorWeapon = true;
    honor.HonorRequired = 1000;
    Weapon notSold = W(1);
    notSold.NotSoldOnShops = true;  // offered by neither shop
    Weapon honorOnly = W(1);
    honorOnly.HonorWeapon = true;  // an ordinary Bazaar entry
    Item ring = I(5, Item::ItemRarity::Rare, 50, 0);
    ring.NotSoldOnShops = ring.HonorItem = true;
    SetWeapons({notSold, honor, honorOnly}, {honor});
    SetItems({ring});
    // An honor good needs both flags: sword 0 has just NotSoldOnShops, sword 2 just HonorWeapon,
    // so sword 1 and the bow remain, in table order.
    EXPECT_EQ(Stock().HonorWeapons(), (std::vector<WeaponUnlocked>{{1, Weapon::WeaponType::Sword, -1},
                                                                  {0, Weapon::WeaponType::Bow, -1}}));
    EXPECT_EQ(Stock().HonorItems(), (std::vector<ItemUnlocked>{{0, Item::ItemType::Ring, -1}}));

    user().MaxHonorPoint = 999;
    user().HonorPoints = 2000;  // the gate reads the best honor, not the rating
    user().Coins = 10'000, user().Diamonds = 1000;
    EXPECT_EQ(Stock().BuyHonorWeapon(1, Weapon::WeaponType::Sword), ShopOutcome::Locked);
    EXPECT_EQ(user().Coins, 10'000);
    user().MaxHonorPoint = 1000;
    // Each owned copy adds 30 diamonds to the base of 10: 10, 40, 70, and 100 for the fourth. The
    // coin price stays 200. Unlike a Bazaar purchase, this one spends the diamonds.
    for (int diamonds : {10, 40, 70}) {
        const int held = user().Diamonds;
        EXPECT_EQ(Stock().BuyHonorWeapon(1, Weapon::WeaponType::Sword), ShopOutcome::Done);
        EXPECT_EQ(held - user().Diamonds, diamonds);
    }
    EXPECT_EQ(user().Coins, 10'000 - 3 * 200);
    EXPECT_EQ(Stock().OwnedWeapons(1, Weapon::WeaponType::Sword), 3);
    EXPECT_EQ(Stock().BuyHonorWeapon(2, Weapon::WeaponType::Sword), ShopOutcome::NotOnOffer);
    user().Diamonds = 99;  // the fourth costs 100
    EXPECT_EQ(Stock().BuyHonorWeapon(1, Weapon::WeaponType::Sword), ShopOutcome::NotEnoughDiamonds);
    user().Coins = 49;
    EXPECT_EQ(Stock().BuyHonorItem(0, Item::ItemType::Ring), ShopOutcome::NotEnoughCoins);
    user().Coins = 50;
    EXPECT_EQ(Stock().BuyHonorItem(0, Item::ItemType::Ring), ShopOutcome::Done);  // no diamonds asked
    EXPECT_EQ(user().Diamonds, 99);
}

TEST_F(ShopStockTest, SalePrice) {
    // A quarter of the price, cut to a whole number, plus 1: 250 gives 62 + 1 = 63, and a price of
    // 0 still brings 1. A negative price gives -1, which stands for no sale.
    const struct {
        int price, sale;
    } cases[] = {{0, 1}, {3, 1}, {4, 2}, {100, 26}, {250, 63}, {-1, -1}};
    for (const auto& c : cases) EXPECT_EQ(ShopStock::SalePrice(c.price), c.sale) << c.price;
}

TEST_F(ShopStockTest, OnlyCopiesNoHeroWearsAreSold) {
    SetWeapons({W(1, Item::ItemRarity::Normal, 100)}, {W(1, Item::ItemRarity::Normal, 40)});
    SetItems({I(1, Item::ItemRarity::Normal, 4)}, {I(1, Item::ItemRarity::Normal, 4)});
    HeroDB heroes;
    Hero swordsman;
    // The equipped weapon is stored as index and copy number without a type; the type comes from
    // the hero's class. That is why bow 0 isn't taken for the sword 0 that is worn.
    swordsman.WeaponDb.BdWeaponType = Weapon::WeaponType::Sword;
    heroes.Heroes = {swordsman};
    HeroUnlocked outsideParty;
    outsideParty.Index = 0;
    outsideParty.CurrentEquipWeapon = 0, outsideParty.CurrentEquipWeaponNumberInStock = 0;
    outsideParty.RingEquipped = 0, outsideParty.RingEquippedNumberInStock = 0;
    user().UnlockedHeroes = {outsideParty};
    // The hero is on no team, yet what it wears still can't be sold.
    user().HeroesOnTeams = engine::List<std::uint16_t>::Empty();
    user().UnlockedWeapons = {{0, Weapon::WeaponType::Sword, 0}, {0, Weapon::WeaponType::Sword, 1},
                              {0, Weapon::WeaponType::Bow, 0}};
    user().UnlockedItems = {{0, Item::ItemType::Ring, 0}, {0, Item::ItemType::Belt, 0}};

    ShopStock stock = Stock();
    EXPECT_TRUE(stock.WeaponIsEquipped({0, Weapon::WeaponType::Sword, 0}, heroes));
    EXPECT_FALSE(stock.WeaponIsEquipped({0, Weapon::WeaponType::Sword, 1}, heroes));
    EXPECT_FALSE(stock.WeaponIsEquipped({0, Weapon::WeaponType::Bow, 0}, heroes)) << "another class's weapon 0";
    EXPECT_TRUE(stock.ItemIsEquipped({0, Item::ItemType::Ring, 0}));
    EXPECT_FALSE(stock.ItemIsEquipped({0, Item::ItemType::Belt, 0})) << "a belt is matched against the belt slot";

    user().Coins = 0;
    EXPECT_EQ(stock.SellWeapon({0, Weapon::WeaponType::Sword, 0}, heroes), ShopOutcome::Worn);
    EXPECT_EQ(stock.SellItem({0, Item::ItemType::Ring, 0}), ShopOutcome::Worn);
    EXPECT_EQ(stock.SellWeapon({0, Weapon::WeaponType::Sword, 7}, heroes), ShopOutcome::Worn) << "not owned";
    EXPECT_EQ(user().Coins, 0);
    EXPECT_EQ(stock.SellWeapon({0, Weapon::WeaponType::Sword, 1}, heroes), ShopOutcome::Done);
    EXPECT_EQ(stock.SellItem({0, Item::ItemType::Belt, 0}), ShopOutcome::Done);
    EXPECT_EQ(user().Coins, 26 + 2);
    EXPECT_EQ(user().UnlockedWeapons.Count(), 2);
    EXPECT_EQ(user().UnlockedItems.Count(), 1);

    // The shop was built before this change, so the refusal shows that it reads the catalogue in
    // place. With no valid sale price the bow stays owned.
    weapons[1].Weapons[0].Price = -5;
    EXPECT_EQ(stock.SellWeapon({0, Weapon::WeaponType::Bow, 0}, heroes), ShopOutcome::NotOnOffer);
    EXPECT_EQ(user().UnlockedWeapons.Count(), 2);
}

}  // namespace
