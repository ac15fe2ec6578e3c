// The Association hall and its Bazaar, and the honor shop's scene, clicked by path as a player
// meets them on the game's own catalogue: the free first stock, buying and its refusals, the tabs,
// the marks of another class's weapons, the paid and the free redraw, the sell tab, and the honor
// gate with its growing diamond price. After every change the records reloaded from disk hold it.

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/io/Clock.h"
#include "engine/io/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/data/records/IOData.h"
#include "game/economy/AssociationScreen.h"
#include "game/economy/BazaarController.h"
#include "game/frontend/FrontendScenes.h"
#include "game/heroes/ItemCards.h"
#include "tests/game/frontend/FrontendKit.h"

namespace {

// The paths end in a slash so that a card's name can be appended directly.
constexpr const char* kCards = "Association/Shop/Stock/Cards/Viewport/Content/";
constexpr const char* kSellCards = "Association/Shop/Stock/SellCards/Viewport/Content/";
constexpr const char* kHonorCards = "BazaarOnline/Shop/Stock/Cards/Viewport/Content/";

class ShopScreens : public frontendtest::Client {
protected:
    ShopScreens() {
        // A fixed clock keeps the redraw countdown exact: it moves only when a test advances it.
        // Preferences are cleared here and again at the end, so no test sees another's.
        engine::Clock::SetForTesting(engine::DateTime(2025, 3, 10, 12, 0, 0, engine::DateTimeKind::Utc));
        engine::Preferences::ResetForTesting();
        engine::SceneManager::Register(AssociationScreen::SceneName, AssociationScreen::Build);
        engine::SceneManager::Register(FrontendScenes::BazaarOnline, AssociationScreen::BuildHonorShop);
    }
    ~ShopScreens() override {
        engine::Preferences::ResetForTesting();
        engine::Clock::ResetForTesting();
    }

    // Owns `heroes` at level 5, the first on the team, then opens `scene`.
    void Open(const char* scene, std::vector<std::uint16_t> heroes = {0}) {
        const auto& table = GameData::Current().HeroDB().Heroes;
        for (std::uint16_t h : heroes)
            user().UnlockHero(h, 5, 0, table[h].WeaponDb.BdWeaponType, table[h].StartSkillTreeSlot);
        // The heroes after the first are owned but stay outside the party.
        if (!heroes.empty()) user().HeroesOnTeams = {heroes.front()};
        // The level enters the redraw price as 24 coins per level, so the 24 * 5 in the tests
        // below depends on this 5.
        user().PlayerGlobalLevel = 5;
        // A failed ASSERT leaves only this function, not the test that called it, so the lines
        // after Open still run.
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene));
        w.Advance(0.1f);
    }
    // Being active is not enough: a panel whose group alpha is 0.5 or lower counts as hidden. A
    // path that finds nothing is hidden too.
    static bool Shown(const std::string& path) {
        engine::GameObject* g = At(path);
        return g && g->ActiveInHierarchy() && engine::ui::GroupAlpha(*g) > 0.5f;
    }
    // Cards waiting to be destroyed are skipped, as they would otherwise be listed beside their
    // replacements after a rebuild. Only the child's own active flag is read, not its parents'. A
    // missing path gives an empty list, the same as a list without cards.
    static std::vector<std::string> ShownChildren(const std::string& path) {
        std::vector<std::string> names;
        if (engine::GameObject* g = At(path))
            for (engine::GameObject* c : g->Children())
                if (c->ActiveSelf() && !c->IsDestroyQueued()) names.push_back(c->Name());
        return names;
    }
    static bool Marked(const std::string& card) { return Shown(card + "/Mark"); }
    // The canvas named must be in the open scene, since the lookup is dereferenced without a test.
    static BazaarController& Shop(const char* canvas = "Association") {
        return *At(std::string(canvas) + "/Shop")->GetComponent<BazaarController>();
    }
    static DataUser& user() { return *DataStore::DataUser; }
    // Reads the file again at each call, so comparing it with user() shows what was really saved.
    // Without a save it gives a default record.
    static DataUser Stored() {
        auto saved = IOData::Load<DataUser>(DataStore::name_file);
        return saved ? *saved : DataUser{};
    }
    // A stock entry holds a weapon type and an index into that type's table. The first weapon of
    // the first table is returned when no table has the type.
    static const Weapon& WeaponOf(const WeaponUnlocked& e) {
        for (const WeaponDb& t : GameData::Current().WeaponDbs())
            if (t.BdWeaponType == e.WeaponType) return t.Weapons[e.WeaponIndex];
        return GameData::Current().WeaponDbs()[0].Weapons[0];
    }
    void OpenBazaar(std::vector<std::uint16_t> heroes = {0}) {
        Open(AssociationScreen::SceneName, heroes);
        Tap("Association/Entrance/ShopButton");
    }
};

TEST_F(ShopScreens, TheHallOpensItsSectionsAndTheFirstVisitDrawsAFreeStock) {
    Open(AssociationScreen::SceneName);
    EXPECT_TRUE(Shown("Association/Entrance"));
    EXPECT_EQ(TextAt("Association/CurrentZoneText"), "Association hall");
    // Set before the Bazaar opens, because the redraw price is worked out from the coins held at
    // that moment.
    user().Coins = 500;
    Tap("Association/Entrance/ShopButton");
    EXPECT_FALSE(Shown("Association/Entrance"));
    EXPECT_TRUE(Shown("Association/Shop"));
    EXPECT_EQ(TextAt("Association/CurrentZoneText"), "Bazaar");
    EXPECT_EQ(user().Coins, 500) << "the first stock is free";
    ASSERT_EQ(user().CurrentShopWeapon.Count(), 4);
    ASSERT_FALSE(user().CurrentShopItems.empty());
    EXPECT_EQ(Stored().CurrentShopWeapon, user().CurrentShopWeapon);
    EXPECT_EQ(Stored().CurrentShopItems, user().CurrentShopItems);
    // The All tab lists the four weapons first and then the items, each kind numbered from 0.
    std::vector<std::string> cards{"Weapon0", "Weapon1", "Weapon2", "Weapon3"};
    for (int i = 0; i < user().CurrentShopItems.Count(); ++i) cards.push_back("Item" + std::to_string(i));
    EXPECT_EQ(ShownChildren(std::string(kCards)), cards);
    EXPECT_TRUE(Marked(std::string(kCards) + "Weapon0"));
    EXPECT_EQ(TextAt("Association/Shop/Purchase/PriceRow/ObjectPrice"),
              std::to_string(WeaponOf(user().CurrentShopWeapon[0]).Price));
    // 75 is 15 percent of the 500 coins held, 100 is the fixed part and 24 * 5 comes from the
    // player's level: 295 in all.
    EXPECT_EQ(TextAt("Association/Shop/Redraw/RefreshPriceRow/RefreshPrice"), std::to_string(75 + 100 + 24 * 5));
    EXPECT_EQ(TextAt("Association/Shop/Heroes/HeroOnGuildText"),
              "1/" + std::to_string(GameData::Current().HeroDB().Heroes.Count() - 5));
    EXPECT_EQ(At("Association/Shop/Purchase/DiamondRow"), nullptr) << "the Bazaar shows no diamond price";

    Tap("Association/BackButton");
    EXPECT_TRUE(Shown("Association/Entrance"));
    Tap("Association/Entrance/HireButton");
    EXPECT_EQ(TextAt("Association/CurrentZoneText"), "Hire");
    EXPECT_TRUE(Shown("Association/HireNewHero"));
    Tap("Association/BackButton");
    Tap("Association/Entrance/CauldronButton");
    EXPECT_EQ(TextAt("Association/CurrentZoneText"), "The Cauldron");
    EXPECT_TRUE(Shown("Association/PotionStore"));
    EXPECT_FALSE(Shown("Association/Shop"));
}

TEST_F(ShopScreens, BuyingTakesTheCoinsTheDiamondsOnlyGateAndTheEntrySellsOnce) {
    OpenBazaar();
    // Copied, not referenced, because the purchase removes the entry from the list it stands in.
    const WeaponUnlocked entry = user().CurrentShopWeapon[1];
    // This local hides the fixture's w for the rest of the test.
    const Weapon& w = WeaponOf(entry);
    Tap("Association/Shop/Tabs/WeaponsTab");
    EXPECT_EQ(ShownChildren(kCards), (std::vector<std::string>{"Weapon0", "Weapon1", "Weapon2", "Weapon3"}));
    Tap(std::string(kCards) + "Weapon1");
    EXPECT_TRUE(Marked(std::string(kCards) + "Weapon1"));
    EXPECT_FALSE(Marked(std::string(kCards) + "Weapon0"));

    // One coin short with just enough diamonds, so the coins alone cause the refusal.
    user().Coins = w.Price - 1;
    user().Diamonds = w.DiamondsRequired;
    // The whole record is kept, so the comparison after the refusal covers every field that takes
    // part in its equality.
    const DataUser before = user();
    Tap("Association/Shop/Purchase/BuyButton");
    EXPECT_TRUE(Shown("DontEnoughCoinsPopUp/Panel"));
    EXPECT_EQ(user(), before);
    Tap("DontEnoughCoinsPopUp/Panel/CloseButton");

    Tap(std::string(kCards) + "Weapon1");
    // The exact price is enough and leaves 0 coins.
    user().Coins = w.Price;
    Tap("Association/Shop/Purchase/BuyButton");
    EXPECT_EQ(user().Coins, 0);
    EXPECT_EQ(user().Diamonds, before.Diamonds) << "diamonds are only a threshold";
    EXPECT_EQ(user().CurrentShopWeapon.Count(), 3);
    EXPECT_FALSE(user().CurrentShopWeapon.Contains(entry));
    const DataUser stored = Stored();
    EXPECT_EQ(stored.UnlockedWeapons, user().UnlockedWeapons);
    EXPECT_EQ(stored.CurrentShopWeapon, user().CurrentShopWeapon);
    // The weapons tab again, its first card selected.
    EXPECT_EQ(ShownChildren(kCards), (std::vector<std::string>{"Weapon0", "Weapon1", "Weapon2"}));
    // The cards are numbered anew after the sale, so Weapon0 to Weapon2 are the three entries
    // left.
    EXPECT_TRUE(Marked(std::string(kCards) + "Weapon0"));
}

TEST_F(ShopScreens, AFullStockBoughtEmptyIsDrawnAfreshAtTheNextVisit) {
    OpenBazaar();
    user().Coins = 1'000'000, user().Diamonds = 1000;
    // Read before the loop, as the stock shrinks with each purchase.
    const int items = user().CurrentShopItems.Count();
    // No card is tapped: after each purchase the first remaining card is selected, so pressing Buy
    // repeatedly works through the whole stock.
    for (int n = 0; n < 4 + items; ++n) Tap("Association/Shop/Purchase/BuyButton");
    EXPECT_TRUE(user().CurrentShopWeapon.empty());
    EXPECT_TRUE(user().CurrentShopItems.empty());
    EXPECT_FALSE(Shown("Association/Shop/Purchase/BuyButton"));
    EXPECT_EQ(TextAt("Association/Shop/Purchase/PriceRow/ObjectPrice"), "?????");
    // The 1 is the weapon hero 0 came with, the 4 are the ones just bought.
    EXPECT_EQ(user().UnlockedWeapons.Count(), 1 + 4);
    EXPECT_EQ(user().UnlockedItems.Count(), items);
    // The coins are noted before leaving, to show that the stock drawn at the next visit costs
    // nothing.
    const int coins = user().Coins;
    Tap("Association/BackButton");
    Tap("Association/Entrance/ShopButton");
    EXPECT_EQ(user().CurrentShopWeapon.Count(), 4);
    EXPECT_EQ(user().Coins, coins);
}

TEST_F(ShopScreens, AnotherClassesWeaponsAreMarkedForTheSelectedHero) {
    OpenBazaar({0, 1});
    const auto& heroes = GameData::Current().HeroDB().Heroes;
    for (const char* hero : {"Hero0", "Hero1"}) {
        SCOPED_TRACE(hero);
        Tap(std::string("Association/Shop/Heroes/HeroList/Viewport/Content/") + hero);
        // The fifth character of the name is the hero's index, so "Hero1" gives 1. This works for
        // single digits only.
        const auto type = heroes[hero[4] - '0'].WeaponDb.BdWeaponType;
        EXPECT_EQ(TextAt("Association/Shop/HeroStats/HeroName"), heroes[hero[4] - '0'].HeroName.str());
        for (int i = 0; i < 4; ++i) {
            const std::string card = std::string(kCards) + "Weapon" + std::to_string(i);
            // The mark must be there when the types differ and absent when they match, so both
            // directions are tested for each hero.
            EXPECT_EQ(Shown(card + "/CantUseItem"), user().CurrentShopWeapon[i].WeaponType != type) << card;
        }
    }
}

TEST_F(ShopScreens, ThePaidRedrawChargesTheShownPriceAndTheFreeOneWaitsForTheCountdown) {
    OpenBazaar();
    EXPECT_EQ(TextAt("Association/Shop/Redraw/FreeRedrawIn/RemainingTime"), "00:15:00");
    EXPECT_FALSE(Shown("Association/Shop/Redraw/FreeRefreshButton"));
    user().Coins = 1000;
    Tap("Association/BackButton");
    Tap("Association/Entrance/ShopButton");  // the price is taken when the Bazaar opens
    // 150 is 15 percent of the 1000 coins held on opening, which makes the price 370. Changing the
    // coins afterwards does not move it, so the test can set 369 and then 370 against the same
    // price.
    const int price = 150 + 100 + 24 * 5;
    EXPECT_EQ(Shop().CurrentRefreshPrice(), price);
    user().Coins = price - 1;
    const DataUser before = user();
    Tap("Association/Shop/Redraw/RefreshButton");
    EXPECT_TRUE(Shown("DontEnoughCoinsPopUp/Panel"));
    EXPECT_EQ(user(), before);
    Tap("DontEnoughCoinsPopUp/Panel/CloseButton");
    user().Coins = price;
    // Paying 370 leaves 0 coins, yet the next price still comes from 370: 55.5 cut to 55, plus 100
    // and 120, is 275.
    Tap("Association/Shop/Redraw/RefreshButton");
    EXPECT_EQ(user().Coins, 0);
    EXPECT_EQ(Stored().Coins, 0);
    EXPECT_EQ(Stored().CurrentShopWeapon, user().CurrentShopWeapon);
    // The new price was taken from the coins held before the payment.
    EXPECT_EQ(TextAt("Association/Shop/Redraw/RefreshPriceRow/RefreshPrice"), std::to_string(static_cast<int>(price * 0.15f) + 100 + 120));

    // Moves only the clock, by the full countdown. The short advance after it lets the screen
    // notice that the time has come.
    engine::Clock::AdvanceForTesting(engine::TimeSpan::FromMinutes(15));
    w.Advance(0.2f);
    EXPECT_TRUE(Shown("Association/Shop/Redraw/FreeRefreshButton"));
    EXPECT_FALSE(Shown("Association/Shop/Redraw/FreeRedrawIn"));
    // With 0 coins in hand only a free redraw can go through, and it starts the 15 minutes again.
    Tap("Association/Shop/Redraw/FreeRefreshButton");
    EXPECT_EQ(user().Coins, 0);
    w.Advance(0.2f);
    EXPECT_EQ(TextAt("Association/Shop/Redraw/FreeRedrawIn/RemainingTime"), "00:15:00");
    EXPECT_FALSE(Shown("Association/Shop/Redraw/FreeRefreshButton"));
}

TEST_F(ShopScreens, TheSellTabListsWhatNoHeroWearsAndSellsToTheLastCopy) {
    Open(AssociationScreen::SceneName, {0, 1});
    const auto& heroes = GameData::Current().HeroDB().Heroes;
    // Hero 1 is outside the party and wears its weapon 0; a spare copy of hero 0's weapon 0.
    const WeaponUnlocked spare = user().UnlockWeapon(0, heroes[0].WeaponDb.BdWeaponType);
    DataStore::Save();
    Tap("Association/Entrance/ShopButton");
    Tap("Association/Shop/Tabs/SellTab");
    EXPECT_EQ(ShownChildren(kCards), std::vector<std::string>{});
    // Three weapons are owned, but two are worn, one of them by a hero outside the party. Only the
    // spare may be listed.
    EXPECT_EQ(ShownChildren(kSellCards), std::vector<std::string>{"SellWeapon0"});
    EXPECT_TRUE(Marked(std::string(kSellCards) + "SellWeapon0"));
    EXPECT_TRUE(Shown("Association/Shop/Purchase/SellButton"));
    // A quarter of the price, rounded down, plus one coin: a price of 100 would sell for 26.
    const int sale = heroes[0].WeaponDb->Weapons[0].Price / 4 + 1;
    EXPECT_EQ(TextAt("Association/Shop/Purchase/SellButton/SalePriceRow/ObjectPriceToSell"), "+" + std::to_string(sale));
    // The count includes the copy hero 0 wears, so it reads 2 while only one can be sold.
    EXPECT_EQ(TextAt("Association/Shop/Purchase/OwnedRow/QuantityOnInventory"), "2");
    // Starting from 0 makes the balance after the sale equal to the sale price.
    user().Coins = 0;
    Tap("Association/Shop/Purchase/SellButton");
    EXPECT_EQ(user().Coins, sale);
    EXPECT_FALSE(user().UnlockedWeapons.Contains(spare));
    EXPECT_EQ(Stored().UnlockedWeapons, user().UnlockedWeapons);
    EXPECT_EQ(Stored().Coins, sale);
    EXPECT_EQ(ShownChildren(kSellCards), std::vector<std::string>{});
    // With nothing left to sell there is no selection, so both buttons and the item's stats are
    // hidden.
    EXPECT_FALSE(Shown("Association/Shop/Purchase/SellButton"));
    EXPECT_FALSE(Shown("Association/Shop/Purchase/BuyButton"));
    EXPECT_FALSE(Shown("Association/Shop/ItemStats"));
    // Back on a buy tab the stock shows again.
    Tap("Association/Shop/Tabs/AllTab");
    EXPECT_EQ(ShownChildren(kCards).size(), static_cast<std::size_t>(4 + user().CurrentShopItems.Count()));
}

TEST_F(ShopScreens, TheHonorShopGatesOnTheBestHonorAndPricesEachCopyHigher) {
    // The best honor is at the gate of 1000 while the current honor is far below it, so the test
    // shows which of the two opens it.
    user().MaxHonorPoint = 1000;
    user().HonorPoints = 200;
    Open(FrontendScenes::BazaarOnline);
    // Every honor good, weapons first in catalogue order: the sword table's two come first.
    const auto& swords = GameData::Current().WeaponDbs()[0];
    BazaarController& shop = Shop("BazaarOnline");
    ASSERT_GE(shop.WeaponItems.size(), 2u);
    EXPECT_TRUE(Marked(std::string(kHonorCards) + "Weapon0"));
    const Weapon& open = swords.Weapons[14];
    const Weapon& locked = swords.Weapons[15];
    // Guards the catalogue rows the test is built on: if 14 or 15 no longer fits, the test stops
    // here and not at a confusing later line.
    ASSERT_TRUE(open.HonorWeapon && open.NotSoldOnShops && locked.HonorRequired > 1000 && open.HonorRequired == 1000);
    EXPECT_EQ(TextAt("BazaarOnline/Shop/Purchase/HonorRow/RequiredHonorText"), "1000");
    // The honor image on the buy button is the sign of a locked good, so it must be absent for one
    // whose gate is reached.
    EXPECT_FALSE(Shown("BazaarOnline/Shop/Purchase/BuyButton/HonorImage"));

    Tap(std::string(kHonorCards) + "Weapon1");
    EXPECT_TRUE(Shown("BazaarOnline/Shop/Purchase/BuyButton/HonorImage"));
    // Click hands back the result of the press, which shows that the button refuses it and not
    // merely that nothing was bought.
    EXPECT_EQ(Click("BazaarOnline/Shop/Purchase/BuyButton"), engine::ui::ClickResult::NotInteractable);

    Tap(std::string(kHonorCards) + "Weapon0");
    // Exactly enough for three copies: the coin price stays the same for each, while the diamonds
    // add up to 1 + 4 + 7 = 12 times the base.
    user().Coins = 3 * open.Price;
    user().Diamonds = 12 * open.DiamondsRequired;
    // The factor is 1 plus 3 for each copy owned: 1 with none, 4 with one, 7 with two.
    for (int diamonds : {1, 4, 7}) {
        SCOPED_TRACE(diamonds);
        EXPECT_EQ(TextAt("BazaarOnline/Shop/Purchase/DiamondRow/ObjectDiamondPrice"),
                  std::to_string(diamonds * open.DiamondsRequired));
        const int held = user().Diamonds;
        Tap("BazaarOnline/Shop/Purchase/BuyButton");
        EXPECT_TRUE(Shown("PaymentComplete/Panel"));
        Tap("PaymentComplete/Panel/CloseButton");
        EXPECT_EQ(held - user().Diamonds, diamonds * open.DiamondsRequired);
        EXPECT_TRUE(Marked(std::string(kHonorCards) + "Weapon0")) << "the All tab, its first card selected";
    }
    EXPECT_EQ(user().Coins, 0);
    EXPECT_EQ(user().Diamonds, 0);
    EXPECT_EQ(Stored().UnlockedWeapons, user().UnlockedWeapons);
    // Three copies are owned and both balances are 0. The next attempt is refused over the
    // diamonds.
    EXPECT_EQ(shop.SelectedCount(), 3);
    Tap("BazaarOnline/Shop/Purchase/BuyButton");
    EXPECT_TRUE(Shown("DontEnoughDiamondsPopUp/Panel"));
    EXPECT_FALSE(Shown("PaymentComplete/Panel"));
}

}  // namespace
