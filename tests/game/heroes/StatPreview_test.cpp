// The five values a hero is shown with and the change a candidate piece makes, layer by layer,
// in single precision, on the small catalogue of HeroKit.
#include <cmath>
#include <functional>

#include "engine/ui/Text.h"
#include "game/data/tables/UpgradeBonus.h"
#include "game/heroes/HeroPanels.h"
#include "game/heroes/ItemCards.h"
#include "game/heroes/StatPreview.h"
#include "tests/game/heroes/HeroKit.h"

namespace {

using herotest::Kit;
using herotest::MakeItem;
using herotest::MakeWeapon;
using T = SkillSlotType::SlotType;

TEST(UpgradeBonus, TakesTheWholeProductFirstThenTheFactorInSinglePrecision) {
    struct Case {
        int stat, level, bonus;
    };
    // The bonus is ceil(stat * level * 0.15f). 100 at 1 gives a float just above 15 and so becomes
    // 16, while 20 at 1 comes out as exactly 3 and stays 3; 7 at 3 is ceil(3.15) = 4.
    for (const Case& c : {Case{100, 1, 16}, Case{20, 1, 3}, Case{7, 3, 4}, Case{5, 1, 1}, Case{0, 3, 0}, Case{20, 2, 6}})
        EXPECT_EQ(UpgradeBonus(c.stat, c.level), c.bonus) << c.stat << " at " << c.level;
}

class Preview : public Kit {
protected:
    StatPreview preview() const { return StatPreview(db, *user); }
    FiveValues Plain() {
        auto r = preview().Plain(hero);
        // EXPECT is used because gtest's ASSERT macros need a function returning void; value_or
        // then keeps a missing result from being dereferenced.
        EXPECT_TRUE(r.has_value());
        EXPECT_EQ(r.value_or(StatPreviewResult{}).Plus, (FiveValues{})) << "the tavern shows no difference";
        return r.value_or(StatPreviewResult{}).Values;
    }
    // The card carries the identity of a copy (type, index, copy number, level) and the piece's
    // stats separately, and the two need not agree: one test puts the ring's stats on a belt card.
    ItemComponentItem& Card(Item::ItemType type, int index, int copy, int level, const Item& item) {
        auto& card = w.Create("Card").AddComponent<ItemComponentItem>();
        card.ItemType = type, card.ItemIndex = index, card.ItemNumberOnStock = copy, card.CurrentUpgradeLevel = level;
        card.Item = item;
        return card;
    }
};

TEST_F(Preview, EachLayerAloneAddsItsShare) {
    struct Case {
        const char* name;
        std::function<void(Preview&)> setUp;
        FiveValues shown;
    };
    // Sword 1 adds 5 * 10 life, 10 attack, 4 defence and 2 magic defence to the base. At level 1
    // the upgrade bonus joins each stat before life is multiplied: (5 + 1) * 10 = 60 life and 10 +
    // 2 = 12 attack. Gem 0 adds 2 * 10 life and 3 attack.
    const Case cases[] = {
        {"base at level", [](Preview&) {}, {500, 20, 10, 8, 6}},
        {"life node of 3", [](Preview& p) { p.Node(T::Life, 3); }, {530, 20, 10, 8, 6}},
        {"attack node of 3", [](Preview& p) { p.Node(T::Attack, 3); }, {500, 23, 10, 8, 6}},
        {"magic, defence and magic defence nodes",
         [](Preview& p) { p.Node(T::MagicAttack, 1), p.Node(T::Defense, 2), p.Node(T::MagicDefense, 4); },
         {500, 20, 11, 10, 10}},
        {"a locked node", [](Preview& p) { p.Node(T::Life, 3, false); }, {500, 20, 10, 8, 6}},
        {"a passive skill", [](Preview& p) { p.Node(T::Skill, p.AddSkill(0.1f)); }, {500, 22, 10, 8, 6}},
        {"a passive named twice",
         [](Preview& p) {
             // One skill is added and two nodes name it. Each adds a tenth of the same 20, giving
             // 24; applying the second to 22 would give 22 + ceil(2.2) = 25.
             int s = p.AddSkill(0.1f);
             p.Node(T::Skill, s), p.Node(T::Skill, s);
         },
         {500, 24, 10, 8, 6}},
        {"an active skill", [](Preview& p) { p.Node(T::Skill, p.AddSkill(0.5f, false)); }, {500, 20, 10, 8, 6}},
        {"the weapon, life ten times", [](Preview& p) { p.hero.CurrentEquipWeapon = 1; }, {550, 30, 10, 12, 8}},
        {"the weapon upgraded once",
         [](Preview& p) { p.hero.CurrentEquipWeapon = 1, p.WeaponCopy(1, 0, 1); },
         {560, 32, 10, 13, 9}},
        {"a gem in the weapon", [](Preview& p) { p.hero.CurrentEquipWeapon = 1, p.WeaponCopy(1, 0, 0, {0}); },
         {570, 33, 10, 12, 8}},
        {"a ring", [](Preview& p) { p.hero.RingEquipped = 0; }, {510, 24, 10, 8, 6}},
        {"a necklace", [](Preview& p) { p.hero.NecklaceEquipped = 1; }, {500, 20, 10, 28, 6}},
        {"a belt upgraded twice",
         [](Preview& p) { p.hero.BeltEquipped = 0, p.hero.BeltEquippedNumberInStock = 2, p.ItemCopy(Item::ItemType::Belt, 0, 2, 2); },
         {520, 26, 10, 8, 6}},
        {"a back with a gem", [](Preview& p) { p.hero.BackEquipped = 0, p.ItemCopy(Item::ItemType::Back, 0, 0, 0, {1}); },
         {510, 24, 10, 8, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hero = HeroUnlocked();
        // The rows share one fixture, so each clears what the one before it left. Tree and flags
        // are emptied together, which makes the first Node call of a row node 0 in both lists.
        hero.SkillTreeNodesUnlocked = engine::List<bool>::Empty();
        db.Heroes[0].SkillTreeConfig = engine::List<SkillSlotType>::Empty();
        db.Heroes[0].HeroSkills.Skills = engine::List<Skill>::Empty();
        DataStore::ItemData->WeaponsExtraProperties = engine::List<WeaponsExtraProperties>::Empty();
        DataStore::ItemData->ItemExtraProperties = engine::List<ItemExtraProperties>::Empty();
        c.setUp(*this);
        EXPECT_EQ(Plain(), c.shown);
    }
}

TEST_F(Preview, APassiveTenthAddsExactlyATenth) {
    // 0.1f is slightly above a tenth. In single precision 0.1f * 1000 rounds to exactly 100, so
    // the ceiling adds 100; in double precision the product stays above 100 and the ceiling would
    // add 101.
    for (auto [attack, shown] : {std::pair{1000, 1100}, std::pair{250, 275}}) {
        db.Heroes[0].HeroInitialStats.AttackPhysic = static_cast<std::uint16_t>(attack);
        db.Heroes[0].SkillTreeConfig = engine::List<SkillSlotType>::Empty();
        hero.SkillTreeNodesUnlocked = engine::List<bool>::Empty();
        Node(T::Skill, AddSkill(0.1f));
        EXPECT_EQ(Plain()[1], shown) << attack;
    }
}

TEST_F(Preview, AnEmptySlotIsNeverLookedUp) {
    db.ItemDbs.clear();  // a lookup would find no table and warn
    EXPECT_EQ(Plain(), (FiveValues{500, 20, 10, 8, 6}));
    // This check has to come before the ring is set, because the warning expected below contains
    // the same words. With the ring at 0 the lookup runs, fails and adds nothing.
    EXPECT_FALSE(w.Logged("not in its table"));
    hero.RingEquipped = 0;
    EXPECT_EQ(Plain(), (FiveValues{500, 20, 10, 8, 6}));
    EXPECT_TRUE(w.Logged("accessory 0 of type 1 is not in its table"));
}

TEST_F(Preview, IndicesOutsideTheirTablesCountAsNothing) {
    hero.CurrentEquipWeapon = 9;
    hero.NecklaceEquipped = 5;
    Node(T::Skill, 4);
    Node(T::Life, 3);
    // Only node 0 keeps a flag. Node 1 then counts as locked, so its 3 does not add 30 life.
    hero.SkillTreeNodesUnlocked.resize(1);  // the second node lacks its flag
    hero.CurrentEquipWeapon = 9;
    EXPECT_EQ(Plain(), (FiveValues{500, 20, 10, 8, 6}));
    for (const char* what : {"weapon 9", "accessory 5 of type 2", "skill 4", "the unlock flag of tree node 1"})
        EXPECT_TRUE(w.Logged(what)) << what;
}

TEST_F(Preview, AWholeHeroMatchesItsSumWrittenOut) {
    hero.CurrentEquipWeapon = 1;
    WeaponCopy(1, 0, 2, {0});
    hero.RingEquipped = 0;
    ItemCopy(Item::ItemType::Ring, 0, 0, 1);
    hero.BackEquipped = 1;
    ItemCopy(Item::ItemType::Back, 1, 0, 0, {1});
    Node(T::Life, 2);
    Node(T::Attack, 5);
    // Locked, so its 9 is missing from the defence sum below.
    Node(T::Defense, 9, false);
    Node(T::Skill, AddSkill(0.1f, true, 0.05f));

    auto up = [](int s, int u) { return static_cast<int>(std::ceil(static_cast<float>(s * u) * 0.15f)); };
    // The passive share is taken from the finished sum, gear and gems included: life is 630 and
    // gains ceil(31.5) = 32, attack is 46 and gains ceil(4.6) = 5.
    auto passive = [](int v, float b) { return v + static_cast<int>(std::ceil(b * static_cast<float>(v))); };
    // ring 0 (life 1, attack 4) at 1; back 1 (defence 20) with gem 1 (magic defence 5); sword 1
    // (5, 10, 0, 4, 2) at 2 with gem 0 (life 2, attack 3).
    const int life = 500 + 20 + 10 * ((1 + up(1, 1)) + (5 + up(5, 2)) + 2);
    const int attack = 20 + 5 + (4 + up(4, 1)) + (10 + up(10, 2)) + 3;
    const int magic = 10;
    const int def = 8 + 20 + (4 + up(4, 2));
    const int magicDef = 6 + 5 + (2 + up(2, 2));
    // Worked out, the five values are 662, 51, 10, 34 and 14.
    EXPECT_EQ(Plain(), (FiveValues{passive(life, 0.05f), passive(attack, 0.1f), magic, def, magicDef}));
}

TEST_F(Preview, AWeaponCandidateComparesWithTheWornCopy) {
    struct Case {
        const char* name;
        int worn, wornLevel, candidate, candidateLevel, candidateCopy;
        FiveValues plus;
    };
    // Plus is the candidate less the worn piece. Sword 1 at level 1 is worth 60, 12, 0, 5, 3
    // against the zeros of sword 0, and its 10 attack less the 100 of sword 2 gives -90. In the
    // first row the worn copy has gem 0, so the difference is zero only if the candidate, being
    // that same copy, is counted with the gem too.
    const Case cases[] = {
        {"the worn copy itself", 1, 1, 1, 1, 0, {0, 0, 0, 0, 0}},
        {"a stronger sword at level 1", 0, 0, 1, 1, 3, {60, 12, 0, 5, 3}},
        {"a weaker sword", 2, 0, 1, 0, 3, {50, -90, 0, 4, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataStore::ItemData->WeaponsExtraProperties = engine::List<WeaponsExtraProperties>::Empty();
        hero.CurrentEquipWeapon = static_cast<std::uint16_t>(c.worn);
        if (c.wornLevel) WeaponCopy(c.worn, 0, c.wornLevel, {0});
        auto r = preview().WeaponCandidate(hero, swords.Weapons[c.candidate], c.candidateLevel, c.candidate, c.candidateCopy);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Plus, c.plus);
        // Values stay those of the hero as equipped; the candidate shows up only in Plus.
        EXPECT_EQ(r->Values, Plain());
    }
}

TEST_F(Preview, AnAccessoryCandidateComparesWithTheSlotOfItsType) {
    const Item ring0 = db.ItemDbs[0].Items[0];
    const Item necklace0 = db.ItemDbs[1].Items[0];
    hero.NecklaceEquipped = 1;
    hero.RingEquipped = 0;
    ItemCopy(Item::ItemType::Ring, 0, 0, 1);
    struct Case {
        const char* name;
        ItemComponentItem* card;
        Item::ItemType slot;
        FiveValues plus;
    };
    // Ring 0 and necklace 0 are each worth 10 life and 4 attack; replacing necklace 1 also loses
    // its 20 defence. The last row passes Weapon as the slot, so the worn ring is not subtracted
    // although the card is a ring.
    const Case cases[] = {
        {"the worn copy", &Card(Item::ItemType::Ring, 0, 0, 1, ring0), Item::ItemType::Ring, {0, 0, 0, 0, 0}},
        {"an empty slot: the whole piece", &Card(Item::ItemType::Belt, 0, 0, 0, ring0), Item::ItemType::Belt,
         {10, 4, 0, 0, 0}},
        {"a weaker piece", &Card(Item::ItemType::Necklace, 0, 0, 0, necklace0), Item::ItemType::Necklace,
         {10, 4, 0, -20, 0}},
        {"the weapon kind counts no worn piece", &Card(Item::ItemType::Ring, 0, 4, 0, ring0), Item::ItemType::Weapon,
         {10, 4, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = preview().AccessoryCandidate(hero, *c.card, c.slot);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Plus, c.plus);
    }
}

TEST_F(Preview, TheBazaarLeavesGemsOutAndComparesItsSelection) {
    hero.CurrentEquipWeapon = 1;
    WeaponCopy(1, 0, 0, {0});
    auto& weaponCard = w.Create("WeaponCard").AddComponent<ItemComponent>();
    weaponCard.Weapon = swords.Weapons[2];
    ItemComponentItem& ring = Card(Item::ItemType::Ring, 0, 0, 0, db.ItemDbs[0].Items[0]);
    using K = ObjectSelectedType;
    struct Case {
        const char* name;
        K kind;
        const ItemComponent* weapon;
        const ItemComponentItem* item;
        FiveValues plus;
    };
    // The worn sword 1 with gem 0 counts 50 + 20 life and 10 + 3 attack. Sword 2 has 100 attack
    // and nothing else, hence 0 - 70 = -70 and 100 - 13 = 87. The kind Others ignores the cards it
    // is given.
    const Case cases[] = {
        {"no card", K::Accessories, nullptr, nullptr, {0, 0, 0, 0, 0}},
        {"others", K::Others, &weaponCard, &ring, {0, 0, 0, 0, 0}},
        {"a stock sword against the worn one and its gem", K::Weapon, &weaponCard, nullptr, {-70, 87, 0, -4, -2}},
        {"a ring for an empty slot", K::Accessories, nullptr, &ring, {10, 4, 0, 0, 0}},
    };
    const FiveValues tavern = Plain();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = preview().Bazaar(hero, c.kind, c.weapon, c.item);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Plus, c.plus);
        // The shown values drop the share of gem 0, 2 * 10 life and 3 attack, even though Plus
        // still counts it for the worn sword.
        EXPECT_EQ(r->Values, (FiveValues{tavern[0] - 20, tavern[1] - 3, tavern[2], tavern[3], tavern[4]}));
    }
}

TEST_F(Preview, RefusedInputLeavesThePanelAsItWas) {
    auto& panel = w.Create("Panel").AddComponent<HeroStatsInfo>();
    auto& life = w.Create("Life").AddComponent<engine::ui::Text>();
    auto& lifePlus = w.Create("LifePlus").AddComponent<engine::ui::Text>();
    panel.Life = &life;
    panel.LifePlus = &lifePlus;
    // Fills the panel with the life text that must survive. It has to run before the level and
    // growth change below, which would alter that text.
    preview().ShowPlain(panel, hero);
    ASSERT_EQ(life.GetText(), "500");
    // Set by hand as a marker, so that a write to this text by a refused call would be noticed.
    lifePlus.SetText("+7");
    ItemComponentItem& card = Card(Item::ItemType::Ring, 0, 0, 0, db.ItemDbs[0].Items[0]);
    ItemComponentItem& strange = Card(static_cast<Item::ItemType>(6), 0, 0, 0, db.ItemDbs[0].Items[0]);
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* logged;
    };
    // The first row is refused for its slot argument 5, though the card is a plain ring; the third
    // is refused for the type 6 held by the card itself.
    const Case cases[] = {
        {"accessory kind beyond the back",
         [&] { preview().ShowAccessoryCandidate(panel, hero, card, static_cast<Item::ItemType>(5)); }, "itemType 5"},
        {"the Bazaar's gems", [&] { preview().ShowBazaar(panel, hero, ObjectSelectedType::Gems, nullptr, nullptr); },
         "selectedType 2"},
        {"a Bazaar card beyond the back",
         [&] { preview().ShowBazaar(panel, hero, ObjectSelectedType::Accessories, nullptr, &strange); }, "itemType 6"},
        {"a node of no kind",
         [&] {
             // This node stays in the tree, so the row has to be last: a later preview of this
             // hero would meet the invalid type as well.
             Node(static_cast<T>(9), 1);
             preview().ShowPlain(panel, hero);
         },
         "invalid type 9"},
    };
    hero.Level = 9;
    db.Heroes[0].HeroInitialStats.GrowthLife = 1.f;  // any shown value would change
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.call();
        EXPECT_TRUE(w.Logged(c.logged));
        EXPECT_EQ(life.GetText(), "500");
        EXPECT_EQ(lifePlus.GetText(), "+7");
    }
}

}  // namespace
