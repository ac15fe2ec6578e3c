// The tavern's equipment and skill tabs clicked by path as a player meets them, on the game's
// tables: what each tap shows, changes and saves, and what a reload from disk finds.
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "game/data/records/Internationalization.h"
#include "game/heroes/ItemCards.h"
#include "game/heroes/TavernTabs.h"
#include "tests/game/heroes/TavernScreenKit.h"

namespace {

using taverntest::TavernScreenTest;

const std::string kEquip = "Tavern/EquipmentTab/";
// Cards are named by weapon class, index and copy: Weapon0-0-1 is the second copy of sword 0, and
// class 1 is daggers. Ring cards have only index and copy.
const std::string kCards = kEquip + "ListPanel/Cards/Viewport/Content/";
const std::string kSkill = "Tavern/SkillTab/";

class TavernTabs : public TavernScreenTest {
protected:
    // Heroes 2 and 3 wield swords (levels 5 and 6, wearing sword 0 copies 0 and 1), 4 and 5
    // daggers; the player also owns swords 1 (level 3) and 3 (level 9) and rings 0 and 1.
    void SetUp() override {
        // The order gives hero 2 copy 0 and hero 3 copy 1 of sword 0; heroes 4 and 5 share out the
        // daggers in the same way.
        Own({2, 3, 4, 5});
        DataUser& u = *DataStore::DataUser;
        u.UnlockWeapon(1, Weapon::WeaponType::Sword);
        u.UnlockWeapon(3, Weapon::WeaponType::Sword);
        u.UnlockItem(0, Item::ItemType::Ring);
        u.UnlockItem(1, Item::ItemType::Ring);
    }
    // This is the live record, so a test can change it before OpenOn without touching the file.
    static HeroUnlocked& HeroRecord(int index) { return *DataStore::DataUser->GetHeroUnlocked(index); }
    // Leaving the team tab for another one stores the team. A test that wants to prove a later
    // save, or its absence, therefore calls Forget after this.
    void OpenOn(std::vector<std::uint16_t> team, std::string tab = "Tavern/Tabs/EquipmentTabButton") {
        OpenMenu(std::move(team));
        Tap("MainMenu/Menu/TavernButton");
        Tap(tab);
    }
    static bool Shown(const std::string& path) {
        engine::GameObject* g = At(path);
        // Inactive parents count as hidden too. A missing object is also not shown, so a false
        // result doesn't prove that the object exists.
        return g && g->ActiveInHierarchy();
    }
    static std::shared_ptr<DataUser> Reloaded() { return IOData::Load<DataUser>(DataStore::name_file); }
    static std::shared_ptr<ItemData> ReloadedItems() { return IOData::Load<ItemData>(DataStore::nameItem_file); }
    // With both files gone, a file found later can only come from a save made after this call.
    static void Forget() {
        std::filesystem::remove(IOData::PathOf(DataStore::name_file));
        std::filesystem::remove(IOData::PathOf(DataStore::nameItem_file));
    }
    // Looks at the user file alone; a save of the items wouldn't show here.
    static bool Saved() { return std::filesystem::exists(IOData::PathOf(DataStore::name_file)); }
    template <class T>
    static T& Part(const std::string& path) {
        return *At(path)->GetComponent<T>();
    }
};

TEST_F(TavernTabs, TheWeaponListShowsTheHerosClassAndConfirmsTheWornCopyWithoutSaving) {
    OpenOn({2, 3});
    // The stored team is loaded in order and its last hero becomes the current one, here hero 3.
    EXPECT_EQ(ManageTavernMenu::CurrentHeroSelected, 3);
    // The buttons count places in the team, not hero indices: button 1 is hero 3, and button 2 has
    // no hero to show.
    EXPECT_TRUE(Shown(kEquip + "HeroesPanel/Heroes/HeroButton1/Mark"));
    EXPECT_FALSE(Shown(kEquip + "HeroesPanel/Heroes/HeroButton2"));
    EXPECT_EQ(TextAt(kEquip + "HeroesPanel/OnTeamText"), "2/3");
    for (const char* card : {"Weapon0-0-0", "Weapon0-0-1", "Weapon0-1-0", "Weapon0-3-0"}) EXPECT_TRUE(Shown(kCards + card)) << card;
    EXPECT_FALSE(Shown(kCards + "Weapon1-0-0")) << "daggers are another class";
    EXPECT_FALSE(Shown(kCards + "Ring0-0"));
    EXPECT_TRUE(Shown(kCards + "Weapon0-0-1/Mark"));
    EXPECT_TRUE(Shown(kCards + "Weapon0-0-1/Equipped"));
    EXPECT_TRUE(Shown(kCards + "Weapon0-0-0/EquippedOnOtherMember")) << "worn by hero 2";
    EXPECT_FALSE(Shown(kCards + "Weapon0-1-0/EquippedOnOtherMember"));
    // The worn weapon is the one selected on opening, so there is no difference to show for any
    // stat.
    for (const char* stat : {"Life", "Attack", "MagicAttack", "Def", "MagicDef"})
        EXPECT_EQ(TextAt(kEquip + "HeroStats/Stats/" + std::string(stat) + "/Plus"), "") << stat;

    Forget();
    // The card is already marked, so this single tap counts as the confirming one.
    Tap(kCards + "Weapon0-0-1");
    EXPECT_FALSE(Saved()) << "the worn weapon tapped again saves nothing";
    // Changing the hero swaps the two marks: copy 0 is now the worn one and copy 1 belongs to the
    // other member.
    Tap(kEquip + "HeroesPanel/Heroes/HeroButton0");
    EXPECT_EQ(ManageTavernMenu::CurrentHeroSelected, 2);
    EXPECT_TRUE(Shown(kCards + "Weapon0-0-0/Equipped"));
    EXPECT_TRUE(Shown(kCards + "Weapon0-0-1/EquippedOnOtherMember"));
    EXPECT_FALSE(Saved());
}

TEST_F(TavernTabs, TheClassFilterFollowsTheSelectedHero) {
    OpenOn({3, 4});
    Tap(kEquip + "HeroesPanel/Heroes/HeroButton1");
    EXPECT_EQ(ManageTavernMenu::CurrentHeroSelected, 4);
    EXPECT_TRUE(Shown(kCards + "Weapon1-0-0"));
    // Hero 5 isn't on the team, yet its copy is flagged: wearers are looked for among the owned
    // heroes, not just the party.
    EXPECT_TRUE(Shown(kCards + "Weapon1-0-1/EquippedOnOtherMember")) << "worn by hero 5 in the box";
    EXPECT_FALSE(Shown(kCards + "Weapon0-0-1"));
    EXPECT_EQ(TextAt(kEquip + "HeroesPanel/Heroes/HeroButton1/Level"), "7");
}

TEST_F(TavernTabs, ASecondTapIsRefusedForTheLevelFirstThenForACopyWornElsewhere) {
    // Hero 3 (level 6) is the current hero; hero 2 wears `worn`, in the team or in the box.
    struct Case {
        const char* name;
        std::vector<std::uint16_t> team;
        int worn;
        const char* card;
        const char* popup;
    } cases[] = {
        {"level below", {3}, 0, "Weapon0-3-0", "NotEnoughLevelPopUp"},
        {"worn by a box hero", {3}, 0, "Weapon0-0-0", "WeaponWornPopUp"},
        {"worn by a team hero", {2, 3}, 0, "Weapon0-0-0", "WeaponWornPopUp"},
        {"level below and worn", {2, 3}, 3, "Weapon0-3-0", "NotEnoughLevelPopUp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The records outlive each round, so the weapon is set anew every time; only the last case
        // puts hero 2 on sword 3.
        HeroRecord(2).CurrentEquipWeapon = static_cast<std::uint16_t>(c.worn);
        OpenOn(c.team);
        // Copied after opening, because opening may itself change the record; from here on it must
        // stay equal.
        const DataUser before = *DataStore::DataUser;
        Forget();
        Tap(kCards + c.card);
        EXPECT_FALSE(Shown(c.popup)) << "the first tap only previews";
        Tap(kCards + c.card);
        EXPECT_TRUE(Shown(c.popup));
        EXPECT_EQ(*DataStore::DataUser, before);
        EXPECT_FALSE(Saved());
        // The pop-up is closed and the tavern left before the next round loads the menu again.
        Tap(std::string(c.popup) + "/Panel/CloseButton");
        Tap("Tavern/BackButton");
    }
    // The last case left hero 2 on sword 3.
    HeroRecord(2).CurrentEquipWeapon = 0;
    // A copy of the right level and worn by nobody is equipped and stored.
    OpenOn({3});
    // Sword 1 has level 3, below the hero's 6, so the first tap previews it and the second equips
    // it.
    Tap(kCards + "Weapon0-1-0");
    Tap(kCards + "Weapon0-1-0");
    EXPECT_TRUE(Shown(kCards + "Weapon0-1-0/Equipped"));
    EXPECT_FALSE(Shown(kCards + "Weapon0-0-1/Equipped"));
    // Read from disk, which shows that equipping saves without leaving the tavern.
    EXPECT_EQ(Reloaded()->GetHeroUnlocked(3)->CurrentEquipWeapon, 1);
}

TEST_F(TavernTabs, ARingWornByAnotherHeroIsTakenOverAndTheWornRingSavesOnEveryTap) {
    // A ring is named by its index and its copy number together; an index of -1 means that none is
    // worn.
    HeroRecord(2).RingEquipped = 0;
    HeroRecord(2).RingEquippedNumberInStock = 0;
    // Lowered from 6 so that ring 1, at level 5, is out of reach while ring 0 is not.
    HeroRecord(3).Level = 4;
    OpenOn({2, 3});
    Tap(kEquip + "ListSwitches/RingTab");
    EXPECT_FALSE(Shown(kCards + "Weapon0-0-1"));
    EXPECT_TRUE(Shown(kCards + "Ring0-0/EquippedOnOtherMember"));
    // Click is used directly because Tap insists on a click that succeeds.
    EXPECT_EQ(Click(kEquip + "ListSwitches/RingTab"), engine::ui::ClickResult::NotInteractable) << "the open list's switch";

    Tap(kCards + "Ring1-0");  // level 5 for a hero of 4
    Tap(kCards + "Ring1-0");
    EXPECT_TRUE(Shown("NotEnoughLevelPopUp"));
    Tap("NotEnoughLevelPopUp/Panel/CloseButton");
    Tap(kCards + "Ring0-0");
    // The first tap is a preview, and it shows the gain in attack before anything is equipped.
    EXPECT_TRUE(TextAt(kEquip + "HeroStats/Stats/Attack/Plus").starts_with("+"));
    Tap(kCards + "Ring0-0");
    // A worn weapon is refused outright, whereas a worn ring is offered for a take-over.
    ASSERT_TRUE(Shown("ItemWornPopUp"));
    EXPECT_EQ(HeroRecord(3).RingEquipped, -1) << "nothing until the take-over";
    Tap("ItemWornPopUp/Panel/TakeOverButton");
    EXPECT_FALSE(Shown("ItemWornPopUp"));
    EXPECT_TRUE(Shown(kCards + "Ring0-0/Equipped"));
    EXPECT_FALSE(Shown(kCards + "Ring0-0/EquippedOnOtherMember"));
    auto saved = Reloaded();
    EXPECT_EQ(saved->GetHeroUnlocked(3)->RingEquipped, 0);
    EXPECT_EQ(saved->GetHeroUnlocked(2)->RingEquipped, -1);
    // Taking the ring away sets the index to -1 but leaves the copy number at 0, so the index
    // alone tells whether a ring is worn.
    EXPECT_EQ(saved->GetHeroUnlocked(2)->RingEquippedNumberInStock, 0);
    EXPECT_TRUE(Shown(kEquip + "ListSwitches/RingTab/Worn"));

    Forget();
    Tap(kCards + "Ring0-0");
    EXPECT_TRUE(Saved()) << "the worn accessory tapped again saves";
    Forget();
    // The ring list stays open across the change of hero, so each change selects what the new hero
    // wears in that slot.
    Tap(kEquip + "HeroesPanel/Heroes/HeroButton0");
    EXPECT_FALSE(Shown(kEquip + "ListSwitches/RingTab/Worn")) << "hero 2 wears no ring now";
    EXPECT_FALSE(Saved()) << "an empty slot selects nothing";
    // Hero 3 does wear a ring, and selecting it runs through the equip step, which saves. The
    // weapon list saves nothing on such a change.
    Tap(kEquip + "HeroesPanel/Heroes/HeroButton1");
    EXPECT_TRUE(Saved()) << "opening a list on a worn accessory equips it again";
}

TEST_F(TavernTabs, ThePotionPopUpStacksTheStockAndEquipsAndRemovesWithBothSaves) {
    // Stacks follow the first appearance of each potion: 3 comes first with three pieces, then 1
    // with a single one. The worn potion isn't part of this stock.
    DataStore::ItemData->CurrentPotions = {3, 1, 3, 3};
    HeroRecord(3).PotionEquipped = HeroRecord(3).FavoritePotion = 1;
    OpenOn({3});
    EXPECT_TRUE(Shown(kEquip + "PotionSlot/PotionButton/Icon"));
    Tap(kEquip + "PotionSlot/PotionButton");
    ASSERT_TRUE(Shown("PotionsPopUp"));
    auto& first = Part<EquipPotionButton>("PotionsPopUp/Panel/Grid/Stack0");
    EXPECT_EQ(first.ItemIndex, 3);
    EXPECT_EQ(TextAt("PotionsPopUp/Panel/Grid/Stack0/Badge/Count"), "3");
    EXPECT_TRUE(Shown("PotionsPopUp/Panel/Grid/Stack0/Badge"));
    EXPECT_EQ(Part<EquipPotionButton>("PotionsPopUp/Panel/Grid/Stack1").ItemIndex, 1);
    EXPECT_FALSE(Shown("PotionsPopUp/Panel/Grid/Stack1/Badge")) << "a stack of one";
    EXPECT_FALSE(Shown("PotionsPopUp/Panel/Grid/Stack2"));
    EXPECT_TRUE(Shown("PotionsPopUp/Panel/RemoveButton"));

    Forget();
    // The first 3 leaves the stock, giving {1, 3, 3}, and the potion worn until now goes to the
    // end, giving {1, 3, 3, 1}.
    Tap("PotionsPopUp/Panel/Grid/Stack0");
    EXPECT_FALSE(Shown("PotionsPopUp"));
    // Both files were removed, so finding the two changes here shows that items and user are each
    // saved.
    auto items = ReloadedItems();
    ASSERT_TRUE(items);
    EXPECT_EQ(std::vector<int>(items->CurrentPotions.begin(), items->CurrentPotions.end()), (std::vector<int>{1, 3, 3, 1}));
    EXPECT_EQ(Reloaded()->GetHeroUnlocked(3)->PotionEquipped, 3);
    EXPECT_EQ(Reloaded()->GetHeroUnlocked(3)->FavoritePotion, 3);

    Tap(kEquip + "PotionSlot/PotionButton");
    // The stock is now {1, 3, 3, 1}, so potion 1 leads and the second stack is potion 3 with two
    // pieces.
    EXPECT_EQ(TextAt("PotionsPopUp/Panel/Grid/Stack1/Badge/Count"), "2") << "rebuilt at every showing";
    // The worn 3 returns to the end of the stock, and the favorite is cleared along with it.
    Tap("PotionsPopUp/Panel/RemoveButton");
    EXPECT_FALSE(Shown(kEquip + "PotionSlot/PotionButton/Icon"));
    items = ReloadedItems();
    EXPECT_EQ(std::vector<int>(items->CurrentPotions.begin(), items->CurrentPotions.end()),
              (std::vector<int>{1, 3, 3, 1, 3}));
    EXPECT_EQ(Reloaded()->GetHeroUnlocked(3)->FavoritePotion, -1);
    Tap(kEquip + "PotionSlot/PotionButton");
    EXPECT_FALSE(Shown("PotionsPopUp/Panel/RemoveButton")) << "nothing worn";
}

TEST_F(TavernTabs, ASkillSwapKeepsItsPlaceAndIsStoredAtOnce) {
    HeroUnlocked& h = HeroRecord(2);
    // Skill 5 is passive: it shows among the passives because it is unlocked, without being in the
    // equipped list.
    h.UnlockedSkillsIndex = {0, 1, 2, 5};
    h.EquippedSkillsIndex = {0, 1};
    OpenOn({2}, "Tavern/Tabs/SkillTabButton");
    const std::string panel = kSkill + "SkillPanel/";
    EXPECT_TRUE(Shown(panel + "Equipped/Skill1"));
    EXPECT_FALSE(Shown(panel + "Equipped/Skill2"));
    EXPECT_TRUE(Shown(panel + "Passives/Skill0"));
    EXPECT_FALSE(Shown(panel + "Passives/Skill1"));
    EXPECT_TRUE(Shown(panel + "Equipped/Skill0/Check")) << "the first equipped skill is shown";
    const Hero& garrick = GameData::Current().HeroDB().Heroes[2];
    const std::string firstName = garrick.HeroSkills.Skills[0].SkillName.str();
    Internationalization& words = *Internationalization::Instance();
    // The skill's own name is the key of its description; the key of the displayed name has "Name"
    // added.
    EXPECT_EQ(TextAt(panel + "SkillInfo/SkillName"), words.GetWord(firstName + "Name"));
    EXPECT_EQ(TextAt(panel + "SkillInfo/Description"), words.GetWord(firstName));
    // Guards against a description that is just the untranslated key.
    EXPECT_NE(TextAt(panel + "SkillInfo/Description"), firstName);
    EXPECT_EQ(TextAt(panel + "SkillInfo/Cooldown"), std::to_string(garrick.HeroSkills.Skills[0].CoolDown));
    EXPECT_EQ(Part<ManagerSkillButton>(panel + "Passives/Skill0").SkillIndex, 0) << "a passive carries the first equipped";

    Tap(panel + "Passives/Skill0");
    Tap(panel + "Passives/Skill0");
    EXPECT_FALSE(Shown("SkillSwapPopUp")) << "a passive skill is not swapped";
    // The first tap selects the skill and the second opens the swap list, which the passive above
    // didn't do.
    Tap(panel + "Equipped/Skill1");
    Tap(panel + "Equipped/Skill1");
    ASSERT_TRUE(Shown("SkillSwapPopUp"));
    const std::string list = "SkillSwapPopUp/Panel/Grid/";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Part<EquipUnlockedSkill>(list + "Skill" + std::to_string(i)).SkillIndex, i);
    EXPECT_FALSE(Shown(list + "Skill5")) << "five active skills, passives left out";
    EXPECT_TRUE(Shown(list + "Skill0/Selected"));
    EXPECT_TRUE(Shown(list + "Skill3/Locked"));
    EXPECT_FALSE(Shown(list + "Skill2/Locked"));
    // Skills 0 and 1 are already equipped, 3 and 4 are locked. That leaves skill 2 as the one
    // possible choice.
    for (const char* refused : {"Skill0", "Skill1", "Skill3", "Skill4"})
        EXPECT_EQ(Click(list + refused), engine::ui::ClickResult::NotInteractable) << refused;

    Forget();
    // Skill 2 takes the place of skill 1, so {0, 1} becomes {0, 2}; a single tap is enough in this
    // list.
    Tap(list + "Skill2");
    EXPECT_FALSE(Shown("SkillSwapPopUp"));
    EXPECT_EQ(Part<ManagerSkillButton>(panel + "Equipped/Skill1").SkillIndex, 2);
    auto saved = Reloaded();
    ASSERT_TRUE(saved);
    const auto& equipped = saved->GetHeroUnlocked(2)->EquippedSkillsIndex;
    EXPECT_EQ(std::vector<std::uint16_t>(equipped.begin(), equipped.end()), (std::vector<std::uint16_t>{0, 2}));
}

TEST_F(TavernTabs, TheShortcutPickListOffersTheTeamsNineSkillsAndMarksThoseInASlot) {
    // Joins the four heroes from SetUp.
    Own({6});
    // The odd order shows that the picks follow the equipped order, not the skill index.
    for (int i : {2, 3, 6}) HeroRecord(i).EquippedSkillsIndex = {2, 0, 1};
    HeroRecord(6).EquippedSkillsIndex = {2, 0, 1, 5};  // 5 is passive
    DataStore::DataUser->ShortcutSkills = {ShortcutSkill(3, 0), ShortcutSkill(9, 1)};
    OpenOn({6, 2, 3}, "Tavern/Tabs/SkillTabButton");
    // Loads from disk at every call, so each comparison is also a check that the change was saved.
    auto stored = [] {
        std::vector<std::pair<int, int>> out;
        auto saved = Reloaded();
        for (const ShortcutSkill& s : saved->ShortcutSkills) out.emplace_back(s.HeroIndex, s.SkillIndex);
        return out;
    };
    // The invalid slot is blanked to -1, -1 rather than removed, so slots keep their positions.
    // This is already on disk before any shortcut is tapped.
    EXPECT_EQ(stored(), (std::vector<std::pair<int, int>>{{3, 0}, {-1, -1}})) << "hero 9 is not on the team";
    EXPECT_TRUE(Shown(kSkill + "Shortcuts/Slot0/Icon"));
    EXPECT_FALSE(Shown(kSkill + "Shortcuts/Slot1/Icon"));

    Tap(kSkill + "Shortcuts/Slot1");
    ASSERT_TRUE(Shown("ShortcutPickPopUp"));
    std::vector<std::pair<int, int>> picks;
    // With three active skills per hero, a pick's number is 3 times the team place plus the place
    // among the equipped. Pick7 is place 2, position 1: hero 3, skill 0.
    for (int i = 0; i < 9; ++i) {
        auto& b = Part<ShortcutSkillButton>("ShortcutPickPopUp/Panel/Grid/Pick" + std::to_string(i));
        picks.emplace_back(b.HeroIndex, b.SkillIndex);
    }
    EXPECT_EQ(picks, (std::vector<std::pair<int, int>>{{6, 2}, {6, 0}, {6, 1}, {2, 2}, {2, 0}, {2, 1}, {3, 2}, {3, 0}, {3, 1}}));
    EXPECT_TRUE(Shown("ShortcutPickPopUp/Panel/Grid/Pick7/Check"));
    EXPECT_EQ(Click("ShortcutPickPopUp/Panel/Grid/Pick7"), engine::ui::ClickResult::NotInteractable) << "already in slot 0";
    // Pick4 is team place 1, position 1, which is hero 2 with skill 0, and it goes into the slot
    // that was tapped.
    Tap("ShortcutPickPopUp/Panel/Grid/Pick4");
    EXPECT_FALSE(Shown("ShortcutPickPopUp"));
    EXPECT_EQ(stored(), (std::vector<std::pair<int, int>>{{3, 0}, {2, 0}}));

    Forget();
    Tap(kSkill + "Shortcuts/Clear0");
    EXPECT_FALSE(Saved()) << "emptying a slot saves nothing";
    EXPECT_FALSE(Shown(kSkill + "Shortcuts/Slot0/Icon"));
    Tap(kSkill + "Shortcuts/Slot0");
    // Refused earlier, this pick can be clicked again because clearing slot 0 freed it; choosing
    // it saves.
    Tap("ShortcutPickPopUp/Panel/Grid/Pick7");
    EXPECT_EQ(stored(), (std::vector<std::pair<int, int>>{{3, 0}, {2, 0}}));
}

TEST_F(TavernTabs, OneWalkThroughTheTavernIsFoundOnDisk) {
    // Ring 1 starts on hero 2, so hero 3 must go through the take-over; its level 6 is enough for
    // a ring of level 5.
    HeroRecord(2).RingEquipped = 1;
    HeroRecord(2).RingEquippedNumberInStock = 0;
    HeroRecord(3).UnlockedSkillsIndex = {0, 1, 3};
    HeroRecord(3).EquippedSkillsIndex = {0, 1};
    HeroRecord(2).EquippedSkillsIndex = {0};
    // Hero 3 wears no potion yet, so equipping the only one returns nothing and the stock ends up
    // empty.
    DataStore::ItemData->CurrentPotions = {4};
    OpenOn({2, 3});
    // Hero 3, last in the team, is current on opening, so no hero button is needed.
    Tap(kCards + "Weapon0-1-0");
    Tap(kCards + "Weapon0-1-0");
    Tap(kEquip + "ListSwitches/RingTab");
    Tap(kCards + "Ring1-0");
    Tap(kCards + "Ring1-0");
    Tap("ItemWornPopUp/Panel/TakeOverButton");
    Tap(kEquip + "PotionSlot/PotionButton");
    Tap("PotionsPopUp/Panel/Grid/Stack0");
    Tap("Tavern/Tabs/SkillTabButton");
    Tap(kSkill + "SkillPanel/Equipped/Skill1");
    Tap(kSkill + "SkillPanel/Equipped/Skill1");
    // The swap must come before the shortcuts, as it turns hero 3's skills into {0, 3} and the
    // picks are made from them.
    Tap("SkillSwapPopUp/Panel/Grid/Skill3");
    Tap(kSkill + "Shortcuts/Slot0");
    Tap("ShortcutPickPopUp/Panel/Grid/Pick0");
    Tap(kSkill + "Shortcuts/Slot1");
    // Hero 2 has one skill and fills Pick0. Hero 3 follows with skill 0 as Pick1 and skill 3 as
    // Pick2.
    Tap("ShortcutPickPopUp/Panel/Grid/Pick2");
    Tap("Tavern/BackButton");
    EXPECT_TRUE(Shown("MainMenu/Menu"));

    // Everything below is read from disk, so a step that changed only the memory would fail here.
    auto saved = Reloaded();
    auto items = ReloadedItems();
    ASSERT_TRUE(saved && items);
    const HeroUnlocked& maren = *saved->GetHeroUnlocked(3);
    EXPECT_EQ(maren.CurrentEquipWeapon, 1);
    EXPECT_EQ(maren.RingEquipped, 1);
    EXPECT_EQ(saved->GetHeroUnlocked(2)->RingEquipped, -1);
    EXPECT_EQ(maren.PotionEquipped, 4);
    EXPECT_TRUE(items->CurrentPotions.empty());
    EXPECT_EQ(std::vector<std::uint16_t>(maren.EquippedSkillsIndex.begin(), maren.EquippedSkillsIndex.end()),
              (std::vector<std::uint16_t>{0, 3}));
    ASSERT_EQ(saved->ShortcutSkills.Count(), 2);
    EXPECT_EQ(saved->ShortcutSkills[0], ShortcutSkill(2, 0));
    EXPECT_EQ(saved->ShortcutSkills[1], ShortcutSkill(3, 3));
}

}  // namespace
