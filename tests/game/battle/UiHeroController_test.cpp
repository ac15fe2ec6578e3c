// The overhead panel of a fighter as each client sees it: shown by life changes, hidden after
// the quiet time, coloured once for own, allied and enemy heroes, and its small controls.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Templates.h"
#include "engine/gfx/LineRenderer.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/battle/DrawCircle.h"
#include "game/battle/InvokeEffectByDistance.h"
#include "tests/game/battle/SyncKit.h"

namespace {

using synctest::Session;
using synctest::Watched;

// Takes any component of a fighter, from whichever side's copy, and needs the controller to be
// there.
UiHeroController& UiOf(const engine::Component& c) { return *c.gameObject().GetComponent<UiHeroController>(); }

// Alpha is left out, so two colours that differ only in transparency count as the same.
bool Same(const engine::Color& a, const engine::Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

TEST(UiHeroController, ThePanelShowsWithEachLifeChangeAndHidesAfterTheQuietTime) {
    Watched w;
    UiHeroController& ui = w.Ui();
    EXPECT_EQ(ui.PanelAlpha(), 0.f) << "hidden at creation, also at full life";

    w.Life(100);
    EXPECT_EQ(ui.PanelAlpha(), 1.f);
    EXPECT_EQ(ui.LifeText->GetText(), "100/120");
    EXPECT_FLOAT_EQ(ui.ProgressbarComponent->Value(), 100.f / 120.f);

    // The quiet time is pinned from both sides. After the second change, 2.5 s pass and the panel
    // must still show, although more than 4.5 s have gone by since the first. Another 0.6 s makes
    // about 3.1 s, and it must be hidden.
    w.net.world.Advance(2.f);
    w.Life(90);
    w.net.world.Advance(2.5f);
    EXPECT_EQ(ui.PanelAlpha(), 1.f) << "the second change restarted the countdown";
    w.net.world.Advance(0.6f);
    EXPECT_EQ(ui.PanelAlpha(), 0.f);

    w.Life(30);
    EXPECT_EQ(ui.PanelAlpha(), 1.f);
    // No time is advanced here, so the change to 0 itself has to hide the panel. The text and bar
    // must still be updated while hidden.
    w.Life(0);
    EXPECT_EQ(ui.PanelAlpha(), 0.f) << "a dead fighter's panel hides at once";
    EXPECT_EQ(ui.LifeText->GetText(), "0/120");
    EXPECT_EQ(ui.ProgressbarComponent->Value(), 0.f);
}

TEST(UiHeroController, TheLabelIsWrittenOnceFromTheFirstChange) {
    Watched w([](Stats& s) {
        s.HeroLevel = 12;
        s.HeroName = engine::String("Ayla");
    });
    w.Life(100);
    EXPECT_EQ(w.Ui().LevelAndNameText->GetText(), "Lv.12 Ayla");
    // The new level alone would prove little, so another life change follows it. The label has to
    // keep 12 through an update that had 13 available.
    w.hero->HeroLevel = 13;
    w.Life(90);
    EXPECT_EQ(w.Ui().LevelAndNameText->GetText(), "Lv.12 Ayla");
}

TEST(UiHeroController, TheAvatarBarFollowsOnTheOwnersAndTheSpectatorsDisplayOnly) {
    Session net;
    net.Start(false);
    auto& owner = net.Join();
    auto& other = net.Join();
    auto& spectator = net.Join();
    net.AllReady();
    // Set on the server's player object before the hero is spawned, so the settling below can
    // carry it to the client before any life change.
    net.OnServerOf(spectator).Observer = true;
    Stats& hero = net.Spawn(&owner, 1, [](Stats& s) {
        s.MaxLifePoints = 120;
        s.LifePoints = 120;
    });
    net.Settle();
    struct Row {
        std::string side;
        engine::NetworkManager& m;
        bool follows;
    };
    const Row rows[] = {{"owner", owner, true}, {"other player", other, false}, {"spectator", spectator, true}};
    std::vector<engine::ui::ProgressBar*> bars;
    std::vector<engine::ui::Text*> texts;
    // The avatar widgets are attached by hand to each client's copy after the first sync, starting
    // full. The player who must not follow is therefore expected to keep exactly these starting
    // values, 1 and "120/120".
    for (const Row& r : rows) {
        UiHeroController& ui = UiOf(net.Copy(r.m, hero));
        engine::GameObject& avatar = engine::ui::CreateCanvas("Avatar" + r.side);
        bars.push_back(&engine::ui::CreateProgressBar(avatar, "Life"));
        texts.push_back(&engine::ui::CreateLabel(avatar, "LifeText", "120/120"));
        ui.ProgressbarAvatarComponent = bars.back();
        ui.LifeAvatarText = texts.back();
    }
    // One change straight to 0 covers both parts: the avatar bar has to reach zero while the
    // overhead panel stays hidden on every side.
    hero.LifePoints = 0;
    net.Settle();
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].side);
        EXPECT_EQ(bars[i]->Value(), rows[i].follows ? 0.f : 1.f);
        EXPECT_EQ(texts[i]->GetText(), rows[i].follows ? "0/120" : "120/120");
        EXPECT_EQ(UiOf(net.Copy(rows[i].m, hero)).PanelAlpha(), 0.f);
    }
}

TEST(UiHeroController, BarColoursAreDecidedOncePerFighter) {
    Session net;
    net.Start(false);
    auto& me = net.Join();
    auto& ally = net.Join();
    auto& enemy = net.Join();
    auto& spectator = net.Join();
    net.AllReady();
    net.OnServerOf(spectator).Observer = true;
    const auto full = [](Stats& s) {
        s.MaxLifePoints = 120;
        s.LifePoints = 120;
    };
    Stats& mine = net.Spawn(&me, 1, full);
    Stats& allied = net.Spawn(&ally, 1, full);
    // A second fighter of the same ally is needed because a colour sticks once chosen: one gets
    // its colour through a setter, the other is left to its first life change.
    Stats& alliedBySetup = net.Spawn(&ally, 1, full);
    Stats& foe = net.Spawn(&enemy, 2, full);
    Stats& summon = net.Spawn(nullptr, 1, [&](Stats& s) {
        full(s);
        s.IsASummonIa = true;
    });
    net.Settle();
    // These calls come before the first life change on purpose of the order being tested: the
    // change to 100 below must not undo a colour set here. On my side, the foe, the summon and the
    // first allied fighter get no call.
    UiOf(net.Copy(me, mine)).SetLocalPlayerColors();
    UiOf(net.Copy(me, alliedBySetup)).SetAlliedPlayerColors();
    UiOf(net.Copy(spectator, allied)).SetAlliedPlayerColors();
    for (Stats* s : {&mine, &allied, &alliedBySetup, &foe, &summon}) s->LifePoints = 100;
    net.Settle();

    // The colour fields are read from the server's copy, which works although that copy builds no
    // panel.
    const UiHeroController& sample = UiOf(mine);
    const engine::Color own = sample.PlayerLifeBarsColor, allies = sample.PlayerLifeBarsColorAllied;
    const engine::Color templ = engine::palette::LifeEnemy;
    struct Row {
        std::string name;
        engine::NetworkManager& side;
        Stats& hero;
        engine::Color colour;
    };
    const Row rows[] = {
        {"own", me, mine, own},
        {"allied, found on its first change", me, allied, allies},
        {"allied, set by the player object", me, alliedBySetup, allies},
        {"enemy", me, foe, templ},
        {"summon of my team", me, summon, templ},
        {"spectator, team 1 set as allies", spectator, allied, allies},
        {"spectator, team 2", spectator, foe, templ},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const UiHeroController& ui = UiOf(net.Copy(r.side, r.hero));
        EXPECT_TRUE(Same(ui.ProgressbarComponent->color, r.colour));
        // The bar and the sprite renderer hold their colours separately, so both are compared.
        EXPECT_TRUE(Same(ui.SpriteRenderer->ActiveMaterial().BaseColor, r.colour));
    }
}

TEST(UiHeroController, HiddenUiComponentsShowOnlyTheOwnersHurtPanel) {
    struct Case {
        std::string name;
        bool owned;
        float avatar;  // below 0: no avatar bar
        bool hide;
        float alpha;
    };
    // The panel is expected only when the fighter is owned, its avatar bar is below full and
    // nothing is hidden. Every case passes 60 of 120 as life, so the full-life case shows that the
    // avatar bar decides, not the life passed in.
    const Case cases[] = {
        {"owner, hurt, shown", true, 0.5f, false, 1.f},
        {"owner, hurt, hidden", true, 0.5f, true, 0.f},
        {"owner, full life", true, 1.f, false, 0.f},
        {"owner without avatar bar", true, -1.f, false, 0.f},
        {"another's hero", false, 0.5f, false, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::test::World w;
        auto& ui = w.Spawn<UiHeroController>();
        w.Frame();
        if (c.avatar >= 0.f) {
            ui.ProgressbarAvatarComponent = &engine::ui::CreateProgressBar(engine::ui::CreateCanvas("Avatar"), "Life");
            ui.ProgressbarAvatarComponent->SetValue(c.avatar);
        }
        ui.UpdateLifeBars(60, 120, c.owned);
        // An owned fighter's update can write 60/120 into the avatar bar, so the case's own value
        // is put back before HideUiComponents reads it. Without this, the full-life case would run
        // with a half-full bar.
        if (c.avatar >= 0.f) ui.ProgressbarAvatarComponent->SetValue(c.avatar);
        ui.HideUiComponents(c.hide);
        EXPECT_EQ(ui.PanelAlpha(), c.alpha);
        // The sprite renderer follows the hide flag alone: it stays enabled for another's hero,
        // whose panel has alpha 0.
        EXPECT_EQ(ui.SpriteRenderer->Enabled(), !c.hide);
    }
}

TEST(UiHeroController, SelectionMarksAndTheRangeCircleOfAHealer) {
    Watched w([](Stats& s) {
        s.IsHealer = true;
        s.AttackDistance = 7.f;
    });
    Player& hero = w.net.Copy<Player>(*w.client, *w.hero);
    UiHeroController& ui = UiOf(hero);
    auto* circle = hero.gameObject().FindChild("AttackRange")->GetComponent<DrawCircle>();
    hero.SelectHero(true);
    EXPECT_TRUE(ui.SelectedMark->ActiveSelf());
    EXPECT_TRUE(circle->Shown());
    EXPECT_EQ(circle->Radius(), 7.f);
    EXPECT_TRUE(Same(circle->Line()->StartColor, ui.HealerColor));

    // Explicit calls replace what selecting chose: the radius goes from 7 to 4 and the line from
    // HealerColor to DamageColor, although the hero is still a healer.
    ui.SetAttackRangeArea(4.f);
    ui.ActiveLimitLines(true, false);
    EXPECT_EQ(circle->Radius(), 4.f);
    EXPECT_TRUE(Same(circle->Line()->EndColor, ui.DamageColor));
    hero.SelectHero(false);
    EXPECT_FALSE(ui.SelectedMark->ActiveSelf());
    EXPECT_FALSE(circle->Shown());
}

TEST(UiHeroController, ADedicatedServersCopyBuildsNothingAndStaysStill) {
    Watched w;
    UiHeroController& onServer = UiOf(*w.hero);
    EXPECT_FALSE(onServer.Enabled());
    EXPECT_EQ(w.hero->gameObject().FindChild("PlayerHealthBars"), nullptr);
    // The client copy must have the child, which shows that the null result above is not just a
    // wrong name.
    EXPECT_NE(w.net.Copy(*w.client, *w.hero).gameObject().FindChild("PlayerHealthBars"), nullptr);
}

TEST(InvokeEffectByDistance, DropsAnEffectAtEnableAndAfterEveryDistanceTravelled) {
    engine::test::World w;
    int dropped = 0;
    // The template function serves as a counter, since it runs once for each instance made. It
    // refers to a local variable, so it is valid only while this test body runs.
    engine::Templates::Register("TrailMark", [&](engine::GameObject&) { ++dropped; });
    engine::GameObject& mover = w.Create("Mover");
    engine::GameObject& object = w.Create("Trail");
    // The object stays inactive while its fields are filled in, because activation is what
    // triggers the first drop and needs the effect name and start position.
    object.SetActive(false);
    auto& trail = object.AddComponent<InvokeEffectByDistance>();
    trail.DistanceToInvokePrefab = 1.f;
    trail.StartPosition = &mover;
    trail.Effect = "TrailMark";
    object.SetActive(true);
    EXPECT_EQ(dropped, 1);
    // The mover stands at 0.4, 0.8, 1.2, 1.6 and 2.0. The second drop comes at 1.2, the first
    // position at least 1 away from the start, and the next distance is measured from 1.2 itself,
    // not from 1.0.
    for (int step = 1; step <= 5; ++step) {
        mover.transform().SetPosition({0.4f * static_cast<float>(step), 0.f, 0.f});
        w.Advance(0.05f);
    }
    EXPECT_EQ(dropped, 2) << "one more at 1.2 travelled; 0.8 since then is not enough";
    EXPECT_FLOAT_EQ(trail._lastPosition.x, 1.2f);
}

}  // namespace
