// The hall's Hire section and Cauldron clicked by path on the game's own catalogue: an offer and
// its price, the position after a hire, the last hireable hero sending the player back to the
// entrance, and buying and brewing with the counts on screen. The records reloaded from disk hold
// every change.

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/data/records/IOData.h"
#include "game/economy/AssociationScreen.h"
#include "game/economy/HeroHiring.h"
#include "game/economy/HireSection.h"
#include "tests/game/frontend/FrontendKit.h"

namespace {

// Drives the hall by tapping object paths on the game's own tables, then checks three things: what
// is on screen, what the shared DataStore records hold and what reached the disk. Open fills the
// user record and loads the scene, so it comes before the first tap and before Hire, which looks
// its component up in the loaded scene. Diamonds and coins are set after Open, straight in the
// record. The heroes and potions to expect are picked from the tables at run time rather than
// written down as fixed indices.
class HallSections : public frontendtest::Client {
protected:
    HallSections() { engine::SceneManager::Register(AssociationScreen::SceneName, AssociationScreen::Build); }
    // Needs at least one hero, since the front one becomes the team. The record is filled before
    // the scene loads, so the screen is built with these heroes already owned. Player level 5 is
    // the limit the Cauldron test compares potion levels with.
    void Open(std::vector<std::uint16_t> heroes) {
        const auto& table = GameData::Current().HeroDB().Heroes;
        for (std::uint16_t h : heroes) user().UnlockHero(h, 5, 0, table[h].WeaponDb.BdWeaponType, table[h].StartSkillTreeSlot);
        user().HeroesOnTeams = {heroes.front()};
        user().PlayerGlobalLevel = 5;
        ASSERT_TRUE(engine::SceneManager::LoadScene(AssociationScreen::SceneName));
        w.Advance(0.1f);
    }
    // A missing object counts as not shown. Being active is not enough: a panel faded out by its
    // canvas group can still be active, so the group's alpha must also be above one half.
    static bool Shown(const std::string& path) {
        engine::GameObject* g = At(path);
        return g && g->ActiveInHierarchy() && engine::ui::GroupAlpha(*g) > 0.5f;
    }
    static DataUser& user() { return *DataStore::DataUser; }
    static SearchForNewHeroes& Hire() { return *At("Association/HireNewHero")->GetComponent<SearchForNewHeroes>(); }
    // Reads the file again instead of the record in memory. A failed load gives an empty record,
    // so the comparisons fail without a null being followed.
    static DataUser Stored() {
        auto saved = IOData::Load<DataUser>(DataStore::name_file);
        return saved ? *saved : DataUser{};
    }
};

TEST_F(HallSections, AHireShowsTheHiredPanelAndTheNextOfferAfterIt) {
    Open({0, 4, 2});
    user().Diamonds = 200;
    Tap("Association/Entrance/HireButton");
    ASSERT_TRUE(Shown("Association/HireNewHero"));
    // Three heroes owned at 20 diamonds each.
    EXPECT_EQ(TextAt("Association/HireNewHero/Offer/PriceRow/NewHeroPrice"), "60");
    // A copy, because the hire shortens the screen's list and the old order is needed for the
    // check after it.
    const std::vector<int> offers = Hire().HeroesToUnlockIndex;
    ASSERT_GE(offers.size(), 3u);
    Tap("Association/HireNewHero/Offer/NextButton");
    const int hired = offers[1];
    EXPECT_EQ(Hire().ShownHero(), hired);
    Tap("Association/HireNewHero/Offer/HireButton");
    EXPECT_TRUE(Shown("HeroUnlockedPanel/Panel"));
    EXPECT_EQ(user().Diamonds, 140);
    EXPECT_TRUE(user().HeroIsUnlocked(hired));
    EXPECT_EQ(Stored().UnlockedHeroes, user().UnlockedHeroes);
    EXPECT_EQ(Stored().Diamonds, 140);
    // With offers a, b, c, d and b hired from place 1, the list becomes a, c, d; one past that
    // place is 2, which holds d, the old index 3. With three offers the shortened list wraps to a,
    // as does 3 % 3.
    Tap("HeroUnlockedPanel/Panel/CloseButton");
    // The shortened list, one past the hired hero's place.
    EXPECT_EQ(Hire().ShownHero(), offers[3 % offers.size()]);
    // Four heroes are owned now, so 4 * 20. At 79, one diamond short, the pop-up opens and the
    // count stays at 4.
    EXPECT_EQ(TextAt("Association/HireNewHero/Offer/PriceRow/NewHeroPrice"), "80");
    user().Diamonds = 79;
    Tap("Association/HireNewHero/Offer/HireButton");
    EXPECT_TRUE(Shown("DontHaveDiamondsPopUp/Panel"));
    EXPECT_EQ(user().UnlockedHeroes.Count(), 4);
}

TEST_F(HallSections, TheLastHireableHeroSendsThePlayerBackAndLocksTheHall) {
    const auto& heroes = GameData::Current().HeroDB().Heroes;
    std::vector<std::uint16_t> owned;
    int last = -1;
    for (int i = 0; i < heroes.Count(); ++i) {
        if (heroes[i].CantBeHire) continue;
        // The lowest hireable index is left out and the others are owned, so exactly one offer
        // remains.
        if (last < 0) last = i;
        else owned.push_back(static_cast<std::uint16_t>(i));
    }
    Open(owned);
    // Far above 20 diamonds a hero, so the price cannot be what stops this hire.
    user().Diamonds = 100'000;
    Tap("Association/Entrance/HireButton");
    ASSERT_EQ(Hire().HeroesToUnlockIndex, std::vector<int>{last});
    Tap("Association/HireNewHero/Offer/HireButton");
    Tap("HeroUnlockedPanel/Panel/CloseButton");
    EXPECT_TRUE(Shown("Association/Entrance"));
    EXPECT_EQ(Click("Association/Entrance/HireButton"), engine::ui::ClickResult::NotInteractable);
}

TEST_F(HallSections, TheCauldronSellsAtThePlayersLevelAndBrewsFromItsStock) {
    Open({0});
    user().Coins = 1000;
    Tap("Association/Entrance/CauldronButton");
    const auto& potions = GameData::Current().PotionsDb().Potions;
    // The first potion on sale at level 5 or below is expected to be selected on opening, hence
    // its check mark.
    int first = -1;
    for (int i = 0; i < potions.Count(); ++i)
        if (potions[i].CanBePurchaseOnShops && potions[i].Level <= 5 && first < 0) first = i;
    ASSERT_GE(first, 0);
    EXPECT_TRUE(Shown("Association/PotionStore/Potions/Potion" + std::to_string(first) + "/CheckMark"));
    for (int i = 0; i < potions.Count(); ++i)
        EXPECT_EQ(Shown("Association/PotionStore/Potions/Potion" + std::to_string(i)),
                  potions[i].CanBePurchaseOnShops && potions[i].Level <= 5) << i;
    // Exactly the price: one purchase goes through and leaves 0, and the same button then opens
    // the coins pop-up.
    user().Coins = potions[first].Price;
    Tap("Association/PotionStore/PotionInfo/BuyButton/Button");
    EXPECT_EQ(user().Coins, 0);
    EXPECT_EQ(TextAt("Association/PotionStore/PotionInfo/InStockSelectedPotion"), "1");
    EXPECT_TRUE(Shown("NewPotionInfo/Panel"));
    Tap("NewPotionInfo/Panel/CloseButton");
    auto items = IOData::Load<ItemData>(DataStore::nameItem_file);
    ASSERT_TRUE(items);
    EXPECT_EQ(items->CurrentPotions, (engine::List<int>{first}));
    Tap("Association/PotionStore/PotionInfo/BuyButton/Button");
    EXPECT_TRUE(Shown("NeedMoreCoins/Panel"));
    Tap("NeedMoreCoins/Panel/CloseButton");

    // The brew view: the first brewable potion, its ingredients given, then brewed.
    Tap("Association/PotionStore/Tabs/BrewTab");
    int brewable = -1;
    for (int i = 0; i < potions.Count(); ++i)
        if (potions[i].CanBeCreated && brewable < 0) brewable = i;
    ASSERT_GE(brewable, 0);
    EXPECT_EQ(Click("Association/PotionStore/PotionInfo/CreatePotionButton"), engine::ui::ClickResult::NotInteractable);
    const Potion& p = potions[brewable];
    // The ingredients go straight into the record, past the screen. The potion is tapped again
    // before the create button, which was not interactable a moment ago.
    DataStore::ItemData->CurrentPotions = {p.PotionToMix1, p.PotionToMix2};
    DataStore::ItemData->CurrentGemsInInventory = {Gems(p.GemToMix)};
    Tap("Association/PotionStore/Potions/Potion" + std::to_string(brewable));
    Tap("Association/PotionStore/PotionInfo/CreatePotionButton");
    // Brewing uses up both potions and the gem and adds the result, so two entries become one.
    EXPECT_EQ(DataStore::ItemData->CurrentPotions, (engine::List<int>{brewable}));
    EXPECT_TRUE(DataStore::ItemData->CurrentGemsInInventory.empty());
    EXPECT_EQ(TextAt("Association/PotionStore/Ingredients/GemCount"), "0");
    items = IOData::Load<ItemData>(DataStore::nameItem_file);
    ASSERT_TRUE(items);
    EXPECT_EQ(items->CurrentPotions, (engine::List<int>{brewable}));
}

}  // namespace
