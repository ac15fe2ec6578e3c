// The equipment and skill tabs' decisions on small records: who else wears a copy, the order of
// the equip refusals, the take-over, the potion slot with its stock, the swap candidates, the
// pick list and the shortcut test.
#include "game/data/records/DataStoreInGame.h"
#include "game/heroes/EquipmentRules.h"
#include "game/heroes/SkillRules.h"
#include "tests/game/heroes/HeroKit.h"

namespace {

using herotest::Kit;

class TavernRules : public Kit {
protected:
    // Heroes 0 and 1 wield swords, hero 2 a bow; each skill list is active, active, passive, active.
    TavernRules() {
        bows.BdWeaponType = Weapon::WeaponType::Bow;
        // Both copies carry hero 0's pointer to the sword table; only the archer is redirected to
        // bows. They join db.Heroes before the loop below, so all three heroes get the same skill
        // list.
        Hero second = db.Heroes[0];
        Hero archer = db.Heroes[0];
        archer.WeaponDb.BdWeaponType = Weapon::WeaponType::Bow;
        archer.WeaponDb.Table = &bows;
        db.Heroes.push_back(second);
        db.Heroes.push_back(archer);
        for (Hero& h : db.Heroes) {
            h.HeroSkills.Skills = engine::List<Skill>::Empty();
            for (auto type : {Skill::SkillType::ActiveSkill, Skill::SkillType::ActiveSkill, Skill::SkillType::PassiveSkill,
                              Skill::SkillType::ActiveSkill}) {
                Skill s;
                s.TypeOfSkill = type;
                h.HeroSkills.Skills.push_back(s);
            }
        }
        // Position and Index agree, which lets Owned(i) stand for catalogue hero i.
        for (std::uint16_t i = 0; i < 3; ++i) {
            HeroUnlocked h;
            h.Index = i;
            h.Level = 10;
            user->UnlockedHeroes.push_back(h);
        }
    }
    HeroUnlocked& Owned(int i) { return user->UnlockedHeroes[static_cast<std::size_t>(i)]; }
    EquipmentRules Rules() { return EquipmentRules(db, *user); }

    WeaponDb bows;
};

TEST_F(TavernRules, TheLevelIsCheckedBeforeTheCopyWornElsewhere) {
    // A hero of exactly the item's level may equip it. The last row fails both checks and must
    // report Level, which fixes their order.
    struct Case {
        int heroLevel, itemLevel;
        bool worn;
        EquipRefusal expected;
    } cases[] = {
        {9, 10, false, EquipRefusal::Level},         {10, 10, false, EquipRefusal::None},
        {11, 10, false, EquipRefusal::None},         {10, 10, true, EquipRefusal::WornElsewhere},
        {9, 10, true, EquipRefusal::Level},
    };
    for (const Case& c : cases) {
        HeroUnlocked h;
        h.Level = static_cast<std::uint16_t>(c.heroLevel);
        EXPECT_EQ(EquipmentRules::CheckEquip(h, c.itemLevel, c.worn), c.expected) << c.heroLevel << " " << c.itemLevel;
    }
}

TEST_F(TavernRules, AWeaponCopyCountsAsWornElsewhereOnlyByAnotherHeroOfTheSameClass) {
    // Hero 1 stays off the team, so a check limited to team members would miss its sword. A copy
    // is known by class, index and copy number together: hero 2 also holds index 1, copy 0, but as
    // a bow.
    user->HeroesOnTeams = {0};
    Owned(1).CurrentEquipWeapon = 2, Owned(1).CurrentEquipWeaponNumberInStock = 1;  // a box hero, same class
    Owned(2).CurrentEquipWeapon = 1, Owned(2).CurrentEquipWeaponNumberInStock = 0;  // another class
    auto rules = Rules();
    EXPECT_TRUE(rules.WeaponWornByOther(Owned(0), 2, 1)) << "a box hero counts";
    EXPECT_FALSE(rules.WeaponWornByOther(Owned(0), 2, 0)) << "another copy";
    EXPECT_FALSE(rules.WeaponWornByOther(Owned(0), 1, 0)) << "the same numbers in another class";
    EXPECT_FALSE(rules.WeaponWornByOther(Owned(1), 2, 1)) << "the hero's own copy";
    EXPECT_EQ(rules.WeaponClass(Owned(2)), Weapon::WeaponType::Bow);
}

TEST_F(TavernRules, ATakeOverEmptiesEveryOtherHeroHoldingWhatTheHeroNowHolds) {
    Owned(1).RingEquipped = 1, Owned(1).RingEquippedNumberInStock = 2;
    Owned(2).RingEquipped = 1, Owned(2).RingEquippedNumberInStock = 3;  // another copy of the same ring
    Owned(2).BeltEquipped = 0, Owned(2).BeltEquippedNumberInStock = 0;
    Owned(0).BeltEquipped = 0, Owned(0).BeltEquippedNumberInStock = 0;  // both wear belt copy 0 already
    auto rules = Rules();
    EXPECT_TRUE(rules.AccessoryWornByOther(Owned(0), Item::ItemType::Ring, 1, 2));
    // The call sets the ring and then has to leave none of hero 0's pieces on another hero,
    // whatever the slot. That is why hero 2 loses belt 0, copy 0, a clash that was there before
    // the call.
    ASSERT_TRUE(rules.TakeOver(Owned(0), Item::ItemType::Ring, 1, 2));
    EXPECT_EQ(Owned(0).RingEquipped, 1);
    EXPECT_EQ(Owned(0).RingEquippedNumberInStock, 2);
    // An index of -1 alone marks the slot as empty, so the copy number 2 left behind does not
    // count: the last AccessoryWornByOther finds no wearer.
    EXPECT_EQ(Owned(1).RingEquipped, -1);
    EXPECT_EQ(Owned(1).RingEquippedNumberInStock, 2) << "the copy number is left";
    EXPECT_EQ(Owned(2).RingEquipped, 1) << "another copy stays";
    EXPECT_EQ(Owned(2).BeltEquipped, -1) << "every slot that matches the hero's is emptied";
    EXPECT_FALSE(rules.AccessoryWornByOther(Owned(0), Item::ItemType::Ring, 1, 2));

    // A copy of the whole record lets one comparison cover each hero and slot after both refused
    // calls.
    const DataUser before = *user;
    EXPECT_FALSE(rules.TakeOver(Owned(0), Item::ItemType::Weapon, 1, 2));
    EXPECT_FALSE(EquipmentRules::SetSlot(Owned(0), static_cast<Item::ItemType>(7), 1, 2));
    EXPECT_EQ(*user, before) << "a type without a slot changes nothing";
}

TEST_F(TavernRules, AWeaponEquipReportsAChangeOnlyForAnotherCopy) {
    Owned(0).CurrentEquipWeapon = 1, Owned(0).CurrentEquipWeaponNumberInStock = 0;
    // Index and copy number both have to match to count as no change; copy 1 of the same sword is
    // a different piece.
    EXPECT_FALSE(EquipmentRules::EquipWeapon(Owned(0), 1, 0));
    EXPECT_TRUE(EquipmentRules::EquipWeapon(Owned(0), 1, 1));
    EXPECT_EQ(Owned(0).CurrentEquipWeaponNumberInStock, 1);
}

TEST_F(TavernRules, SocketIconsFollowTheSocketOrderAndSkipUnknownGems) {
    db.GemsDb.Gems[0].GemIcon = "icon/gem/ruby";
    db.GemsDb.Gems[1].GemIcon = "icon/gem/sapphire";
    // The sockets hold gems 1, 9 and 0, and the table has two gems. 9 is dropped with a warning
    // and the rest keep their socket order, so sapphire comes before ruby.
    WeaponCopy(1, 0, 2, {1, 9, 0});
    EXPECT_EQ(Rules().WeaponSocketIcons(1, Weapon::WeaponType::Sword, 0),
              (std::vector<std::string>{"icon/gem/sapphire", "icon/gem/ruby"}));
    EXPECT_TRUE(w.Logged("Equipment: socketed gem 9 is not in the gem table; not shown"));
    EXPECT_TRUE(Rules().ItemSocketIcons(0, Item::ItemType::Ring, 0).empty()) << "a copy without a record";
}

// --- potions -----------------------------------------------------------------------------------

std::vector<int> Stock() {
    return {DataStore::ItemData->CurrentPotions.begin(), DataStore::ItemData->CurrentPotions.end()};
}

TEST_F(TavernRules, TheStockIsGroupedInFirstOccurrenceOrder) {
    // The second argument is the size of the potion table, so valid numbers run from 0 to 7 and 12
    // is left out. Kind 3 comes first because it is met first, with a count of three.
    auto stacks = PotionSlot::Stacks({3, 1, 3, 3, 12}, 8);
    ASSERT_EQ(stacks.size(), 2u);
    EXPECT_EQ(stacks[0].PotionIndex, 3);
    EXPECT_EQ(stacks[0].Count, 3);
    EXPECT_EQ(stacks[1].PotionIndex, 1);
    EXPECT_EQ(stacks[1].Count, 1);
    EXPECT_TRUE(w.Logged("Potions: stock entry 12 is not in the potion table; skipped"));
    EXPECT_TRUE(PotionSlot::Stacks({}, 8).empty());
}

TEST_F(TavernRules, EquippingReturnsTheWornPotionToTheEndAndTakesTheFirstOfTheKind) {
    // In the first row the worn 1 joins the end and the first 3 leaves, turning 3, 1, 3, 3 into 1,
    // 3, 3, 1. In the second one 3 goes back as another leaves, so the stock looks unchanged. A
    // refused pick must not return the worn potion either, as the fourth row shows. The last pick
    // is in stock, but 9 lies outside a table of 8.
    struct Case {
        const char* name;
        std::vector<int> stock;
        int worn, pick;
        bool done;
        std::vector<int> after;
        int slot;
    } cases[] = {
        {"another kind", {3, 1, 3, 3}, 1, 3, true, {1, 3, 3, 1}, 3},
        {"the same kind again", {3}, 3, 3, true, {3}, 3},
        {"an empty slot", {2, 5}, -1, 5, true, {2}, 5},
        {"a kind the stock lacks", {2}, 1, 4, false, {2}, 1},
        {"outside the table", {9}, -1, 9, false, {9}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataStore::ItemData->CurrentPotions = engine::List<int>(c.stock);
        HeroUnlocked& h = Owned(0);
        // Slot and favourite start equal and must end equal, also after a refusal.
        h.PotionEquipped = h.FavoritePotion = static_cast<std::int16_t>(c.worn);
        EXPECT_EQ(PotionSlot::Equip(h, *DataStore::ItemData, c.pick, 8), c.done);
        EXPECT_EQ(Stock(), c.after);
        EXPECT_EQ(h.PotionEquipped, c.slot);
        EXPECT_EQ(h.FavoritePotion, c.slot);
    }
}

TEST_F(TavernRules, ARemovedPotionIsNotPutBackAtTheNextStart) {
    DataStore::ItemData->CurrentPotions = {2, 4};
    user->HeroesOnTeams = {0};
    HeroUnlocked& h = Owned(0);
    h.PotionEquipped = h.FavoritePotion = 4;
    ASSERT_TRUE(PotionSlot::Remove(h, *DataStore::ItemData));
    EXPECT_EQ(Stock(), (std::vector<int>{2, 4, 4}));
    EXPECT_EQ(h.PotionEquipped, -1);
    EXPECT_EQ(h.FavoritePotion, -1);
    // Runs on the records just changed: with slot and favourite both at -1 it must neither fill
    // the slot again nor take a potion from the stock.
    DataStoreInGame().CheckPotionsPreferences();
    EXPECT_EQ(Owned(0).PotionEquipped, -1);
    EXPECT_EQ(Stock(), (std::vector<int>{2, 4, 4}));
    // With the slot at -1 the call has to stop before it touches the stock, or -1 would be
    // appended as a potion.
    EXPECT_FALSE(PotionSlot::Remove(Owned(0), *DataStore::ItemData)) << "nothing worn, nothing to remove";
    EXPECT_EQ(Stock(), (std::vector<int>{2, 4, 4}));
}

// --- skills ------------------------------------------------------------------------------------

TEST_F(TavernRules, OnlyActiveSkillsWithATreeNodeCanBeSwappedIn) {
    Hero& h = db.Heroes[0];
    h.SkillTreeConfig = engine::List<SkillSlotType>::Empty();
    // Only the first pair names its type, and the list takes its element type from it. For the
    // attack node the number is an amount, not a skill.
    for (auto [type, index] : {std::pair{SkillSlotType::SlotType::Skill, 0}, {SkillSlotType::SlotType::Attack, 1},
                               {SkillSlotType::SlotType::Skill, 2}, {SkillSlotType::SlotType::Skill, 3}}) {
        SkillSlotType n;
        n.Type = type;
        n.SkillIndex = index;
        h.SkillTreeConfig.push_back(n);
    }
    // Skill 1 has only a stat node with its number, skill 2 is passive.
    EXPECT_EQ(SkillRules::SwapCandidates(h), (std::vector<int>{0, 3}));
}

TEST_F(TavernRules, ThePickListHoldsThePartysEquippedActiveSkillsInTeamThenEquippedOrder) {
    Owned(0).EquippedSkillsIndex = {3, 0, 1};
    Owned(1).EquippedSkillsIndex = {1, 2, 0};  // 2 is passive
    Owned(2).EquippedSkillsIndex = {0, 1, 3, 40};  // 40 is not in the catalogue
    // The party order 2, 0, 1 differs from the hero numbers, so the result shows which of the two
    // counts. Within a hero the equipped order holds: hero 0 gives 3, 0, 1, and hero 1 gives 1, 0
    // once the passive 2 is dropped.
    std::vector<HeroUnlocked*> party = {&Owned(2), &Owned(0), &Owned(1)};
    auto picks = SkillRules::PickList(db, party);
    std::vector<std::pair<int, int>> got;
    for (const ShortcutSkill& s : picks) got.emplace_back(s.HeroIndex, s.SkillIndex);
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{2, 0}, {2, 1}, {2, 3}, {0, 3}, {0, 0}, {0, 1}, {1, 1}, {1, 0}}));
}

TEST_F(TavernRules, StoredShortcutsSurviveOnlyWhileTheirHeroIsOnTheTeamWithTheSkillEquipped) {
    Owned(0).EquippedSkillsIndex = {3, 1};
    Owned(1).EquippedSkillsIndex = {0};
    std::vector<HeroUnlocked*> party = {&Owned(0), &Owned(1)};
    using S = ShortcutSkill;
    const S empty = SkillRules::kEmptyShortcut;
    // Stored entries replace the slots by position. An entry whose hero is off the team or lacks
    // the skill becomes empty, and a stored empty entry clears a filled slot. A position without a
    // stored entry keeps its slot: in the last row hero 1's skill 0 fills the first slot, and hero
    // 0's skill 3 stays in the second.
    struct Case {
        const char* name;
        std::vector<S> stored;
        std::array<S, 2> slots, expected;
    } cases[] = {
        {"a hero off the team", {S(0, 3), S(2, 1)}, {empty, empty}, {S(0, 3), empty}},
        {"a skill swapped away", {S(1, 5), S(0, 1)}, {empty, empty}, {empty, S(0, 1)}},
        {"empty entries stay empty", {empty, empty}, {S(0, 3), S(0, 1)}, {empty, empty}},
        {"no stored entry keeps the slots", {}, {empty, S(0, 1)}, {empty, S(0, 1)}},
        {"one stored entry", {S(1, 0)}, {empty, S(0, 3)}, {S(1, 0), S(0, 3)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SkillRules::CheckShortcuts(db, party, c.stored, c.slots), c.expected) << c.name;
}

}  // namespace
