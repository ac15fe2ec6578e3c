// The item cards and the item and hero panels as the hero screens drive them.
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/records/EquipmentCopies.h"
#include "game/data/records/SetTranslationAtStart.h"
#include "game/heroes/HeroPanels.h"
#include "game/heroes/ItemCards.h"
#include "tests/game/heroes/HeroKit.h"

namespace {

using herotest::Kit;

// An owner that writes down what it heard.
struct Heard {
    // One list shared by all the fakes of a test, so the order of calls across different owners
    // can be checked as well.
    std::vector<std::string> Calls;
};
class FakeEquipment : public EquipRemoveWeapons {
public:
    // Set by Cards::Owner. A fake made in any other way has no log and must not be called.
    Heard* log = nullptr;
    void SelectWeapon(ItemComponent&) override { log->Calls.push_back("equipment weapon"); }
    void SelectItem(ItemComponentItem&) override { log->Calls.push_back("equipment item"); }
};
class FakeShop : public ShopController {
public:
    Heard* log = nullptr;
    void SelectWeapon(ItemComponent&) override { log->Calls.push_back("shop weapon"); }
    void SelectItem(ItemComponentItem&) override { log->Calls.push_back("shop item"); }
};
class FakeForge : public ForgeController {
public:
    Heard* log = nullptr;
    void SelectWeapon(ItemComponent&) override { log->Calls.push_back("forge weapon"); }
    void SelectItem(ItemComponentItem&) override { log->Calls.push_back("forge item"); }
    // Gems have their own method in the forge, so the log can show which of the two routes a card
    // took.
    void SelectGem(ItemComponentItem&) override { log->Calls.push_back("forge gem"); }
};
class FakeGemPanel : public AddGemPanel {
public:
    Heard* log = nullptr;
    void SelectThisGem(ItemComponentItem&) override { log->Calls.push_back("socket gem"); }
};

class Cards : public Kit {
protected:
    // Builds a card with the face parts that the setup methods write to, each on a child object
    // except the background, which sits on the card itself. The badge therefore can be hidden
    // without hiding the card.
    template <class C>
    C& NewCard() {
        engine::GameObject& g = w.Create("Card");
        C& card = g.AddComponent<C>();
        card.Face.UpgradeImage = &w.Create("Badge", &g).AddComponent<engine::ui::Image>();
        card.Face.CurrentUpgradeText = &w.Create("Number", &g).AddComponent<engine::ui::Text>();
        card.Face.ItemBackGround = &g.AddComponent<engine::ui::Image>();
        card.Face.SpriteBorder = &w.Create("Border", &g).AddComponent<engine::ui::Image>();
        card.Face.Mark = &w.Create("Mark", &g);
        card.Face.EquippedOnOtherMember = &w.Create("Other", &g);
        card.Face.FullUpgrade = "full";
        card.Face.NormalUpgrade = "normal";
        // Indexed by rarity, as are the border sprites below, so the valid range is 0 to 3 and
        // both lists need the same length.
        card.Face.RarityColors = {engine::ui::Color::White(), engine::ui::Color{0.f, 0.f, 1.f, 1.f},
                                  engine::ui::Color{1.f, 0.f, 1.f, 1.f}, engine::ui::Color{1.f, 0.5f, 0.f, 1.f}};
        card.Face.RaritySprites = {"border0", "border1", "border2", "border3"};
        return card;
    }
    template <class F>
    F& Owner() {
        F& f = w.Create("Owner").AddComponent<F>();
        // All owners write to the fixture's one log.
        f.log = &heard;
        return f;
    }
    Heard heard;
};

TEST_F(Cards, TheBadgeShowsTheUpgradeAboveZeroAndTheFullSpriteAtThree) {
    struct Case {
        int level;
        bool shown;
        const char* sprite;
    };
    for (const Case& c : {Case{0, false, "normal"}, Case{1, true, "normal"}, Case{2, true, "normal"}, Case{3, true, "full"}}) {
        // Stores the upgrade level for copy 4 of sword 1. The card is later given the same index,
        // type and copy number, and that is how it finds the level.
        WeaponCopy(1, 4, c.level);
        auto& card = NewCard<ItemComponent>();
        // A copy, so that changing the rarity does not touch the kit's table for other passes.
        Weapon weapon = swords.Weapons[1];
        weapon.RarityType = Item::ItemRarity::Epic;
        card.SetupItemButton(WeaponUnlocked(1, Weapon::WeaponType::Sword, 4), weapon, nullptr);
        // Each pass uses the same copy number. Without emptying the list, the next pass could find
        // the level of the previous one.
        DataStore::ItemData->WeaponsExtraProperties = engine::List<WeaponsExtraProperties>::Empty();
        EXPECT_EQ(card.CurrentUpgradeLevel, c.level);
        EXPECT_EQ(card.Face.UpgradeImage->gameObject().ActiveSelf(), c.shown) << c.level;
        EXPECT_EQ(card.Face.UpgradeImage->SpriteName, c.sprite) << c.level;
        EXPECT_EQ(card.Face.CurrentUpgradeText->GetText(), std::to_string(c.level)) << "written even when hidden";
        EXPECT_EQ(card.Face.ItemBackGround->color, card.Face.RarityColors[2]);
        EXPECT_EQ(card.Face.SpriteBorder->SpriteName, "border2");
    }
}

// The two setups take the identity from different places. The equipment one reads index 1, copy 7
// and Belt from the copy and leaves GemButton alone. The shop one takes index 0 and Back from its
// arguments, uses only the copy number 2 from the copy, and clears GemButton.
TEST_F(Cards, IdentityComesFromTheCopyOrTheArgumentsAndTheEquipmentTabKeepsTheGemFlag) {
    auto& equip = NewCard<ItemComponentItem>();
    equip.GemButton = true;
    equip.SetupItemButton(ItemUnlocked(1, Item::ItemType::Belt, 7), db.ItemDbs[2].Items[1], nullptr);
    EXPECT_EQ(equip.ItemIndex, 1);
    EXPECT_EQ(equip.ItemNumberOnStock, 7);
    EXPECT_EQ(equip.ItemType, Item::ItemType::Belt);
    EXPECT_TRUE(equip.GemButton);
    auto& shop = NewCard<ItemComponentItem>();
    shop.GemButton = true;
    // The cast selects the shop's overload, since a bare nullptr does not say which owner is
    // meant.
    shop.SetupItemButton(0, db.ItemDbs[0].Items[0], Item::ItemType::Back, static_cast<ShopController*>(nullptr),
                         ItemUnlocked(5, Item::ItemType::Ring, 2));
    EXPECT_EQ(shop.ItemIndex, 0);
    EXPECT_EQ(shop.ItemNumberOnStock, 2);
    EXPECT_EQ(shop.ItemType, Item::ItemType::Back);
    EXPECT_FALSE(shop.GemButton);
    EXPECT_EQ(shop.WeaponName, "Ring");
}

// A stack starts at one gem with its badge hidden, and each call adds to it: 1 + 1 + 1 = 3. The
// sprite stays normal at 3, where an item's upgrade badge would change to the full one.
TEST_F(Cards, AGemStackCountsItsGems) {
    auto& card = NewCard<ItemComponentItem>();
    card.SetupGemButtonToAdd(1, db.GemsDb.Gems[1], static_cast<AddGemPanel*>(nullptr));
    EXPECT_TRUE(card.GemButton);
    EXPECT_FALSE(card.Face.UpgradeImage->gameObject().ActiveSelf()) << "one gem";
    card.AddGemNumber(1);
    card.AddGemNumber(1);
    EXPECT_TRUE(card.Face.UpgradeImage->gameObject().ActiveSelf());
    EXPECT_EQ(card.Face.CurrentUpgradeText->GetText(), "3");
    EXPECT_EQ(card.Face.UpgradeImage->SpriteName, "normal");
}

TEST_F(Cards, ARarityOutsideTheFourIsRefusedAndTheCardKeepsItsFace) {
    auto& card = NewCard<ItemComponent>();
    Weapon odd = swords.Weapons[1];
    // The first value past the four rarities, which would index beyond the colours and sprites.
    odd.RarityType = static_cast<Item::ItemRarity>(4);
    card.SetupItemButton(3, odd, static_cast<ShopController*>(nullptr), WeaponUnlocked(3, Weapon::WeaponType::Sword, 1));
    EXPECT_TRUE(w.Logged("weapon.RarityType 4 is out of range"));
    // Index 3 was passed but 0 remains, so the rarity is checked before anything is written and
    // the card is never left half filled.
    EXPECT_EQ(card.ItemIndex, 0);
    EXPECT_TRUE(card.WeaponName.empty());
}

TEST_F(Cards, ATapGoesToTheFirstLivingOwnerAndNoOwnerMeansNoCall) {
    auto& both = NewCard<ItemComponentItem>();
    // Both owners are set, and only the equipment one may be called: the owners are asked in order
    // and the first one takes the tap.
    both._equipRemoveWeapons = &Owner<FakeEquipment>();
    both._shopController = &Owner<FakeShop>();
    both.SelectItem();
    auto& forgeGem = NewCard<ItemComponentItem>();
    forgeGem.SetupGemButton(0, db.GemsDb.Gems[0], &Owner<FakeForge>());
    forgeGem.SelectItem();
    auto& forgeItem = NewCard<ItemComponentItem>();
    forgeItem.SetupItemButton(0, db.ItemDbs[0].Items[0], Item::ItemType::Ring, &Owner<FakeForge>(), ItemUnlocked());
    forgeItem.SelectItem();
    auto& socket = NewCard<ItemComponentItem>();
    socket.SetupGemButtonToAdd(0, db.GemsDb.Gems[0], &Owner<FakeGemPanel>());
    socket.SelectItem();
    auto& showcase = NewCard<ItemComponent>();
    // No owner at all, as for a card that is only looked at. The tap must do nothing and must not
    // use the null pointer.
    showcase.SetupItemButton(0, swords.Weapons[0], static_cast<ShopController*>(nullptr), WeaponUnlocked());
    showcase.SelectItem();
    auto& gone = NewCard<ItemComponent>();
    FakeEquipment& destroyed = Owner<FakeEquipment>();
    gone._equipRemoveWeapons = &destroyed;
    gone._forgeController = &Owner<FakeForge>();
    // The card still holds its reference to the destroyed owner. The short step completes the
    // destruction, after which the tap has to pass over the dead owner and reach the forge.
    engine::Destroy(&destroyed.gameObject());
    w.Advance(0.02f);
    gone.SelectItem();
    // Six taps give five calls, since the card without an owner adds none.
    EXPECT_EQ(heard.Calls, (std::vector<std::string>{"equipment item", "forge gem", "forge item", "socket gem", "forge weapon"}));
}

TEST_F(Cards, TheMarksFollowTheirFlags) {
    auto& card = NewCard<ItemComponent>();
    card.CantUseItem = &w.Create("Cant").AddComponent<engine::ui::Image>();
    card.EquippedOnOtherHero(true);
    // The mark means the opposite of the argument: false shows it and true hides it.
    card.CanUseItem(false);
    EXPECT_TRUE(card.ItemEquippedOnOtherHero);
    EXPECT_TRUE(card.Face.EquippedOnOtherMember->ActiveSelf());
    EXPECT_TRUE(card.CantUseItem->gameObject().ActiveSelf());
    card.EquippedOnOtherHero(false);
    card.CanUseItem(true);
    EXPECT_FALSE(card.Face.EquippedOnOtherMember->ActiveSelf());
    EXPECT_FALSE(card.CantUseItem->gameObject().ActiveSelf());
}

class Panels : public Kit {
protected:
    engine::ui::Text& Label(const char* name) { return w.Create(name).AddComponent<engine::ui::Text>(); }
};

// The two overloads differ by the rarity type. An item's name gets two spaces and its level
// appended, while a gem's name stays alone although a level of 4 is passed.
TEST_F(Panels, TheItemPanelNamesWeaponsWithTheirLevelAndGemsAlone) {
    auto& panel = w.Create("ItemPanel").AddComponent<WeaponStatsInfo>();
    auto& name = Label("Name");
    panel.WeaponName = &name;
    panel.WeaponNameTranslation = &name.gameObject().AddComponent<SetTranslationAtStart>();
    panel.CategoryColors = {engine::ui::Color::White(), engine::ui::Color{0.f, 0.f, 1.f, 1.f},
                            engine::ui::Color{1.f, 0.f, 1.f, 1.f}, engine::ui::Color{1.f, 0.5f, 0.f, 1.f}};
    name.SetText("Sword");  // no translation service: the label keeps its text
    EXPECT_TRUE(panel.UpdateWeaponGeneralInfo("Sword", 12, Item::ItemRarity::Rare));
    EXPECT_EQ(name.GetText(), "Sword  Lv.12");
    EXPECT_EQ(name.color, panel.CategoryColors[1]);
    name.SetText("Ruby");
    EXPECT_TRUE(panel.UpdateWeaponGeneralInfo("Ruby", 4, Gem::GemRarity::Legendary));
    EXPECT_EQ(name.GetText(), "Ruby");
    EXPECT_EQ(name.color, panel.CategoryColors[3]);
    // An invalid rarity returns false and leaves the colour of the last valid call, here that of
    // the legendary gem.
    EXPECT_FALSE(panel.UpdateWeaponGeneralInfo("Ruby", 4, static_cast<Gem::GemRarity>(-1)));
    EXPECT_TRUE(w.Logged("gemRarityCategory -1 is out of range"));
    EXPECT_FALSE(panel.UpdateWeaponGeneralInfo("Sword", 4, static_cast<Item::ItemRarity>(7)));
    EXPECT_TRUE(w.Logged("weaponCategory 7 is out of range"));
    EXPECT_EQ(name.color, panel.CategoryColors[3]);
}

TEST_F(Panels, TheItemPanelShowsStatsAtTheUpgradeAndThePriceOnlyWhenGiven) {
    auto& panel = w.Create("ItemPanel").AddComponent<WeaponStatsInfo>();
    auto &life = Label("Life"), &attack = Label("Attack"), &def = Label("Def"), &price = Label("Price");
    panel.Life = &life, panel.Attack = &attack, panel.Def = &def, panel.Price = &price;
    price.SetText("old");
    // With six arguments the last one is the upgrade level, here 1: 20 becomes 23 and 100 becomes
    // 116. No price is given, so its label keeps the old text.
    panel.UpdateWeaponStats(20, 100, 0, 7, 0, 1);
    EXPECT_EQ(life.GetText(), "23");
    EXPECT_EQ(attack.GetText(), "116");
    EXPECT_EQ(price.GetText(), "old");
    // With seven arguments the price comes before the upgrade: 450 is the price and 3 the level,
    // at which 7 becomes 11. Swapping the two would still compile.
    panel.UpdateWeaponStats(20, 100, 0, 7, 0, 450, 3);
    EXPECT_EQ(def.GetText(), "11");
    EXPECT_EQ(price.GetText(), "450");
    // Six arguments again, so the 0 is the upgrade and not a price. The attack returns to its base
    // of 100, counted from the arguments and not from the text shown before.
    panel.UpdateWeaponStats(20, 100, 0, 7, 0, 0);
    EXPECT_EQ(attack.GetText(), "100");
}

TEST_F(Panels, SocketIconsShowOnePicturePerGem) {
    auto& panel = w.Create("ItemPanel").AddComponent<WeaponStatsInfo>();
    for (int i = 0; i < 2; ++i) panel.GemsImage.emplace_back(&w.Create("Gem").AddComponent<engine::ui::Image>());
    panel.UpdateGemsSprites({"icon/gem/ruby", "icon/gem/opal"});
    // The second list is shorter. The icons are filled from the first one again, and the one left
    // over is hidden, so the opal moves to the front and no old picture remains.
    panel.UpdateGemsSprites({"icon/gem/opal"});
    EXPECT_TRUE(panel.GemsImage[0]->gameObject().ActiveSelf());
    EXPECT_EQ(panel.GemsImage[0]->SpriteName, "icon/gem/opal");
    EXPECT_FALSE(panel.GemsImage[1]->gameObject().ActiveSelf());
}

TEST_F(Panels, DifferencesAreSignedColouredAndEmptyAtZero) {
    auto& panel = w.Create("HeroPanel").AddComponent<HeroStatsInfo>();
    panel.PlusColor = engine::ui::Color{0.f, 1.f, 0.f, 1.f};
    panel.NegativePlusColor = engine::ui::Color{1.f, 0.f, 0.f, 1.f};
    auto& label = Label("Plus");
    const engine::ui::Color before{0.3f, 0.3f, 0.3f, 1.f};
    struct Case {
        int value;
        const char* text;
        engine::ui::Color colour;
    };
    // The same label goes through all rows, so their order matters: the zero after 12 must keep
    // the plus colour and the zero after -5 the negative one.
    for (const Case& c : {Case{12, "+12", panel.PlusColor}, Case{0, "", panel.PlusColor}, Case{-5, "-5", panel.NegativePlusColor},
                          Case{0, "", panel.NegativePlusColor}}) {
        panel.SetupInfo(&label, c.value);
        EXPECT_EQ(label.GetText(), c.text) << c.value;
        EXPECT_EQ(label.color, c.colour) << c.value << ": zero leaves the colour as it was";
    }
    // A colour that is neither of the two, to show that zero really leaves it alone and does not
    // set one that happens to match.
    label.color = before;
    panel.SetupInfo(&label, 0);
    EXPECT_EQ(label.color, before);
}

TEST_F(Panels, AHeroPanelWithoutItsOptionalLabelsFillsTheRest) {
    // The labels not assigned below stay null, and both update methods must skip them and still
    // fill the others.
    auto& panel = w.Create("HeroPanel").AddComponent<HeroStatsInfo>();
    auto &name = Label("Name"), &level = Label("Level"), &life = Label("Life"), &lifePlus = Label("LifePlus");
    auto& type = w.Create("Type").AddComponent<engine::ui::Image>();
    panel.HeroName = &name, panel.HeroLevel = &level, panel.Life = &life, panel.LifePlus = &lifePlus;
    panel.HeroTypeSprite = &type;
    panel.UpdateHeroGeneralInfo("Garrick", 7, "Knight", "icon/class/Knight", 2);
    // The arguments come in pairs, a value followed by its difference: 640 with -10 is the life.
    // The remaining pairs have no label here.
    panel.UpdateStats(640, -10, 1, 0, 2, 0, 3, 0, 4, 0);
    EXPECT_EQ(name.GetText(), "Garrick");
    EXPECT_EQ(level.GetText(), "Lv.7");
    EXPECT_EQ(type.SpriteName, "icon/class/Knight");
    EXPECT_EQ(life.GetText(), "640");
    EXPECT_EQ(lifePlus.GetText(), "-10");
    // Writes just the differences, so a preview can change while the life value of 640 stays.
    panel.UpdateOnlyPlusStats(30, 0, 0, 0, 0);
    EXPECT_EQ(life.GetText(), "640");
    EXPECT_EQ(lifePlus.GetText(), "+30");

    auto& skillPoints = Label("SkillPoints");
    auto& classText = Label("Class");
    panel.HeroSkillPoints = &skillPoints;
    panel.HeroInfoTranslationComponent = &classText.gameObject().AddComponent<SetTranslationAtStart>();
    // The same call as above, now with the two optional parts present. The translation key is made
    // of the class name and "Info", so Knight gives KnightInfo.
    panel.UpdateHeroGeneralInfo("Garrick", 7, "Knight", "icon/class/Knight", 2);
    EXPECT_EQ(skillPoints.GetText(), "2");
    EXPECT_EQ(panel.HeroInfoTranslationComponent->KeyWord, "KnightInfo");
}

}  // namespace
