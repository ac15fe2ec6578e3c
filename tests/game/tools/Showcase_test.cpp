/*
 * Runs the showcase components in small test worlds: it sets their fields, gives them a frame,
 * presses keys or lets time pass, and reads back which objects are active, where they stand and
 * what cards were made. Heroes and weapons come from the real asset tables, loaded once and shared
 * by the tests, while worlds are built anew. Fields have to be filled before the first frame,
 * because the tests expect the results to be there right after it. Key states and the DataStore
 * records live outside the worlds, so the helpers and tests put them back themselves.
 */
#include "game/tools/showcase/Showcase.h"

#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/TestWorld.h"
#include "engine/gfx/BodyModel.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"
#include "game/data/tables/GameData.h"
#include "game/frontend/StylePack.h"
#include "game/heroes/ItemCards.h"
#include "game/heroes/TavernScreen.h"

namespace {

const GameData& Tables() {
    // The static keeps the tables alive until the process ends, so components may hold plain
    // pointers into them.
    static GameData::LoadResult loaded = GameData::Load(std::string(CV_SOURCE_DIR) + "/assets");
    EXPECT_TRUE(loaded.Data) << loaded.Error;
    return *loaded.Data;
}

// The second frame lets the world see the key released, so pressing the same key again counts as a
// new press. Both frames also add a little to running timers.
void Press(engine::test::World& w, engine::Key key) {
    engine::Input::SetKey(key, true);
    w.Frame();
    engine::Input::SetKey(key, false);
    w.Frame();
}

// Positions of the shown objects.
std::vector<int> Shown(const std::vector<engine::Ptr<engine::GameObject>>& objects) {
    std::vector<int> out;
    // Indexes come out in rising order, and inactive objects leave no trace. Comparing with {0}
    // therefore also proves that all the others are hidden, and an empty result means nothing is
    // shown.
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (objects[i]->ActiveSelf()) out.push_back(static_cast<int>(i));
    return out;
}

PresentHeroes& Carousel(engine::test::World& w, const HeroDB& db, std::vector<int> heroes, bool autoChange) {
    auto& c = w.Spawn<PresentHeroes>();
    // Kept as a pointer, so the database must outlive the carousel.
    c.HeroDb = &db;
    c.HeroIndexes = std::move(heroes);
    c.AutoChange = autoChange;
    // One second per step, the figure the timer test counts with.
    c.ChangeHeroSpeed = 1.f;
    w.Frame();
    return c;
}

TEST(PresentHeroes, KeyAStepsThroughTheHeroesOneShownAtATime) {
    engine::test::World w;
    // Hero 4 fights with daggers, one in each hand.
    PresentHeroes& c = Carousel(w, Tables().HeroDB(), {0, 4, 2}, false);
    ASSERT_EQ(c.Heroes.size(), 3u);
    EXPECT_EQ(Shown(c.Heroes), std::vector<int>{0});
    // These are positions in HeroIndexes, not hero numbers: position 1 is hero 4. The third press
    // wraps from 2 back to 0.
    for (int expected : {1, 2, 0, 1}) {
        Press(w, engine::Key::A);
        EXPECT_EQ(Shown(c.Heroes), std::vector<int>{expected});
        EXPECT_EQ(c._currentHeroIndex, expected);
    }
    for (std::size_t i = 0; i < c.Heroes.size(); ++i) {
        const Hero& hero = Tables().HeroDB().Heroes[c.HeroIndexes[i]];
        EXPECT_EQ(ShownWeapon(hero), &hero.WeaponDb->Weapons[13]);
        auto* rig = c.Heroes[i]->GetComponent<engine::gfx::BodyRig>();
        ASSERT_NE(rig, nullptr);
        EXPECT_EQ(rig->WeaponMount->ChildCount(), 1) << hero.HeroName.str();
        // The second mount stays empty unless the weapon is carried in pairs.
        EXPECT_EQ(rig->WeaponMount2->ChildCount(), hero.WeaponDb->Weapons[13].Have2Weapons ? 1 : 0) << hero.HeroName.str();
    }
    // Position 1 is the dagger hero. The fixed 1 checks the second hand without relying on the
    // table's own flag, which the loop above follows.
    EXPECT_EQ(c.Heroes[1]->GetComponent<engine::gfx::BodyRig>()->WeaponMount2->ChildCount(), 1);
}

TEST(PresentHeroes, TheTimerStepsOnlyWithAutoChangeAndAKeyStepRestartsIt) {
    engine::test::World w;
    PresentHeroes& c = Carousel(w, Tables().HeroDB(), {0, 1, 2}, true);
    w.Advance(0.95f);
    EXPECT_EQ(c._currentHeroIndex, 0);
    // 0.95 + 0.1 = 1.05 s passes the one-second mark, so exactly one step is due.
    w.Advance(0.1f);
    EXPECT_EQ(c._currentHeroIndex, 1);
    w.Advance(0.5f);
    Press(w, engine::Key::A);
    EXPECT_EQ(c._currentHeroIndex, 2);
    // Had the key not restarted the timer, 0.5 + 0.9 = 1.4 s would have stepped on by now. Counted
    // from the key press, the full second is reached only with the next 0.1 s, which wraps from 2
    // to 0.
    w.Advance(0.9f);
    EXPECT_EQ(c._currentHeroIndex, 2);
    w.Advance(0.1f);
    EXPECT_EQ(Shown(c.Heroes), std::vector<int>{0});

    engine::test::World still;
    PresentHeroes& manual = Carousel(still, Tables().HeroDB(), {0, 1}, false);
    still.Advance(3.f);
    EXPECT_EQ(manual._currentHeroIndex, 0);
    // The timer runs down below zero even without AutoChange; it just causes no step.
    EXPECT_LT(manual._changeTimer, 0.f);
}

TEST(PresentHeroes, OneHeroStaysShownNoneShowsNothingAndShortTablesUseTheirLast) {
    engine::test::World w;
    PresentHeroes& one = Carousel(w, Tables().HeroDB(), {5}, false);
    // With a single hero the step leads from position 0 back to 0, so the hero being left is also
    // the one to show and must end up active.
    Press(w, engine::Key::A);
    EXPECT_EQ(Shown(one.Heroes), std::vector<int>{0});

    PresentHeroes& none = Carousel(w, Tables().HeroDB(), {}, true);
    Press(w, engine::Key::A);
    EXPECT_TRUE(none.Heroes.empty());
    EXPECT_TRUE(w.LoggedExactly("No hero to present"));

    // Enemies 0 and 1 share a weapon table of four.
    PresentHeroes& enemies = Carousel(w, Tables().EnemiesDB(), {0, 1}, false);
    ASSERT_EQ(enemies.Heroes.size(), 2u);
    const Hero& rat = Tables().EnemiesDB().Heroes[0];
    // The table ends at index 3, so the usual index 13 falls back to the last weapon.
    EXPECT_EQ(ShownWeapon(rat), &rat.WeaponDb->Weapons.back());
    // Two enemies and the direct call above use the same short table, yet the notice may appear
    // only once.
    EXPECT_EQ(w.Log().Count("The weapon table of type 1 has 4 weapons, fewer than 14: showing its last"), 1);
}

struct Objects {
    // Declared before the items, so the world is destroyed after the pointers to its objects.
    engine::test::World w;
    std::vector<engine::Ptr<engine::GameObject>> items;
    Objects() {
        for (int i = 0; i < 3; ++i) items.push_back(&w.Create("Object" + std::to_string(i)));
    }
};

// N shows the current position and then advances; B steps back first and then shows. There is one
// empty position beyond the ends: from 0, B reaches it and shows nothing, and a second B lands on
// 2. After NN the position is 2, so B goes to 1 and shows object 1 again.
TEST(ActiveOnList, NShowsAndMovesOnBMovesBackAndShows) {
    struct Case {
        const char* keys;
        std::vector<std::vector<int>> shown;
    };
    const Case cases[] = {
        {"NNNNN", {{0}, {1}, {2}, {}, {0}}},
        {"BB", {{}, {2}}},
        {"NNB", {{0}, {1}, {1}}},
    };
    for (const Case& c : cases) {
        Objects o;
        auto& list = o.w.Spawn<ActiveOnList>();
        list.Items = o.items;
        list.CurrentActive = 0;
        for (std::size_t i = 0; c.keys[i]; ++i) {
            Press(o.w, c.keys[i] == 'N' ? engine::Key::N : engine::Key::B);
            EXPECT_EQ(Shown(o.items), c.shown[i]) << c.keys << " step " << i;
        }
    }
}

TEST(SetPositions, KeySLaysTheObjectsOutFromTheOrigin) {
    struct Case {
        float x, z;
        std::vector<engine::Vector3> expected;
    };
    // Object i goes to (i * SpaceX, 0, i * SpaceY): SpaceY runs along z, not y. With 0.5 and 1.5,
    // object 2 lands at (1, 0, 3).
    const Case cases[] = {{2.f, 0.f, {{0.f, 0.f, 0.f}, {2.f, 0.f, 0.f}, {4.f, 0.f, 0.f}}},
                          {0.5f, 1.5f, {{0.f, 0.f, 0.f}, {0.5f, 0.f, 1.5f}, {1.f, 0.f, 3.f}}}};
    for (const Case& c : cases) {
        Objects o;
        // A start away from every target, with a height of 3, shows that nothing moves before the
        // key and that y is reset too.
        for (auto& item : o.items) item->transform().SetPosition({7.f, 3.f, 7.f});
        auto& layout = o.w.Spawn<SetPositions>();
        layout.SpaceX = c.x;
        layout.SpaceY = c.z;
        layout.Objects = o.items;
        o.w.Frame();
        EXPECT_EQ(o.items[1]->transform().Position(), engine::Vector3(7.f, 3.f, 7.f));
        Press(o.w, engine::Key::S);
        for (std::size_t i = 0; i < o.items.size(); ++i) EXPECT_EQ(o.items[i]->transform().Position(), c.expected[i]);
    }
}

TEST(ShowWeaponsAndItems, MakesAShopCardPerWeaponWithTheRecordsUpgradeLevel) {
    engine::test::World w;
    // Style and card templates are set up before the frame that makes the cards.
    ASSERT_TRUE(StylePack::EnsureLoaded());
    TavernScreen::RegisterCardTemplates();
    const WeaponDb& swords = Tables().WeaponDbs()[0];
    DataStore::DataUser = std::make_shared<DataUser>();
    DataStore::ItemData = std::make_shared<ItemData>();
    WeaponsExtraProperties upgraded;
    upgraded.WeaponIndex = 3;
    // A record belongs to a weapon by index and type together, so both are set to match sword 3.
    upgraded.WeaponType = swords.BdWeaponType;
    upgraded.WeaponUpgradeLevel = 2;
    DataStore::ItemData->WeaponsExtraProperties.push_back(upgraded);
    engine::GameObject& content = w.Create("Content");
    auto& show = w.Spawn<ShowWeaponsAndItems>();
    show.Content = &content;
    show.WeaponDb = &swords;
    w.Frame();
    ASSERT_EQ(content.ChildCount(), static_cast<int>(swords.Weapons.size()));
    for (int i = 0; i < content.ChildCount(); ++i) {
        auto* card = content.GetChild(i)->GetComponent<ItemComponent>();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->ItemIndex, i);
        EXPECT_EQ(card->ItemNumberOnStock, 0);
        EXPECT_EQ(card->WeaponType, swords.BdWeaponType);
        // Weapons without a record count as level 0.
        EXPECT_EQ(card->CurrentUpgradeLevel, i == 3 ? 2 : 0);
    }
    // The records are global and would otherwise carry over into later tests.
    DataStore::DataUser.reset();
    DataStore::ItemData.reset();
}

}  // namespace
