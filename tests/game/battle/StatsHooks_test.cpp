// What a change of a fighter's synchronised fields shows on a client, and what its client
// calls show: body effects, floating numbers and the avatar buttons' status icons.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/battle/SyncKit.h"

namespace {

using synctest::Session;
using Log = std::vector<std::string>;

// Changes fighters on a server and compares what the clients show, using logs of strings in place
// of real effects. A change goes through the same path in these tests: it is made on the server's
// hero, Settle carries it to the clients, and the hooks or client calls there append to the log of
// the copy or of the displays. Body effects and numbers are read from the hero's copy, status
// icons from the local player's displays. Logs are compared whole, so an extra entry or a
// different order fails as well.
TEST(StatsHooks, EachChangeShowsItsBodyEffect) {
    struct Case {
        std::string name;
        // from prepares the hero before watching begins, so its own effects stay out of the
        // expected log; to is the change under test.
        std::function<void(Stats&)> from, to;
        Log shown;
    };
    // These build setters for the table. The value is captured by copy because the returned lambda
    // outlives the call that made it.
    const auto life = [](std::int16_t v) { return [v](Stats& s) { s.LifePoints = v; }; };
    const auto speed = [](std::int16_t v) { return [v](Stats& s) { s.SpeedChange = v; }; };
    const auto attack = [](std::int16_t v) { return [v](Stats& s) { s.TempAttackPhysic = v; }; };
    const auto magic = [](std::int16_t v) { return [v](Stats& s) { s.TempAttackMagic = v; }; };
    const auto none = [](Stats&) {};
    // For the buff entries the first number is 1 while the value is away from 0 and 0 once it is
    // back; while active, the second is 1 for a raise and 0 for a cut. Damage shows the
    // difference, 120 to 95 giving 25, and a rise from 0 life shows no heal. Stun, fear and the
    // root go through their calls with 60 seconds, because a flag set by hand would be overruled
    // by its countdown on a later frame.
    const Case cases[] = {
        {"hurt 120 to 95", life(120), life(95), {"PopUp 0:25", "Flash"}},
        {"healed 95 to 120", life(95), life(120), {"PopUp 1:+25"}},
        {"killed", life(95), life(0), {"PopUp 0:95", "Flash", "StopAllParticles"}},
        {"revived from 0", life(0), life(50), {}},
        {"movement skill's raise", speed(0), speed(13), {}},
        {"its end", speed(13), speed(0), {}},
        {"slowed", speed(0), speed(-5), {"SpeedBuff(1,0)"}},
        {"slow ends", speed(-5), speed(0), {"SpeedBuff(0,1)"}},
        {"attack lowered", attack(0), attack(-20), {"DamageBuff(1,0)"}},
        {"attack back", attack(-20), attack(0), {"DamageBuff(0,0)"}},
        {"magic attack raised", magic(0), magic(10), {"MagicDamageBuff(1,1)"}},
        {"magic attack back", magic(10), magic(0), {"MagicDamageBuff(0,1)"}},
        {"defence lowered", none, [](Stats& s) { s.TempDefPhysic = -3; }, {"DefenceBuff(1,0)"}},
        {"magic defence raised", none, [](Stats& s) { s.TempDefMagic = 4; }, {"MagicDefenceBuff(1,1)"}},
        {"attack speed raised", none, [](Stats& s) { s.AttackSpeedPlus = 20; }, {"AttackSpeedBuff(1,1)"}},
        {"stunned", none, [](Stats& s) { s.Stun(60.f); }, {"Stun.Play"}},
        {"stun ends", [](Stats& s) { s.Stun(60.f); }, [](Stats& s) { s._stunTime = 0.f; }, {"Stun.Stop"}},
        {"poisoned", none, [](Stats& s) { s.Poisoned = true; }, {"Poison.Play", "PoisonImage(1)"}},
        {"bleeding", none, [](Stats& s) { s.Bleeding = true; }, {"Bleeding(1)"}},
        {"rooted", none, [](Stats& s) { s.StopMovement(60.f); }, {"DontMove.Play", "DontMoveBuff(1)"}},
        {"free again", [](Stats& s) { s.StopMovement(60.f); }, [](Stats& s) { s.CurrentMovementStopTime = 0.f; },
         {"DontMove.Stop", "DontMoveBuff(0)"}},
        {"feared", none, [](Stats& s) { s.Fear(60.f); }, {"Fear.Play", "Feared(1)"}},
        {"polymorphed", none, [](Stats& s) { s.OnPolymorph = true; }, {"Polymorph(1)"}},
        {"heal reduced", none, [](Stats& s) { s.AddHealReduction(0.3f, 60.f); }, {"HealReductionBuff(1)"}},
        {"dead: icons only", none, [](Stats& s) { s.IsDead = true; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        synctest::Watched w(c.from);
        c.to(*w.hero);
        w.net.Settle();
        EXPECT_EQ(w.Seen(), c.shown);
    }
}

TEST(StatsHooks, SpeedChangesWithinTenAreLogged) {
    synctest::Watched w;
    w.hero->SpeedChange = 13;
    // The raise has to arrive before the field goes back to 0; otherwise the client would get a
    // single state with no change in it.
    w.net.Settle();
    w.hero->SpeedChange = 0;
    w.net.Settle();
    // The return to 0 is silent too, although 0 itself lies within ten, so the new value alone
    // does not decide. Both silent steps are checked before the one that logs.
    EXPECT_FALSE(w.net.world.Logged("On speed change value:"));
    w.hero->SpeedChange = -5;
    w.net.Settle();
    EXPECT_TRUE(w.net.world.Logged("On speed change value:-5"));
}

// Two players and a spectator; each local display lists both heroes on both of its displays.
struct Watchers {
    Session net;
    engine::NetworkManager* a = nullptr;
    engine::NetworkManager* b = nullptr;
    engine::NetworkManager* spectator = nullptr;
    Stats* heroA = nullptr;
    Stats* heroB = nullptr;

    // The heroes are spawned once the three clients are ready, and Settle must run before their
    // copies are looked up. The observer mark is set on the server's side of the spectator before
    // any hero exists.
    Watchers() {
        net.Start(false);
        a = &net.Join();
        b = &net.Join();
        spectator = &net.Join();
        net.AllReady();
        net.OnServerOf(*spectator).Observer = true;
        heroA = &net.Spawn(a, 1);
        heroB = &net.Spawn(b, 2);
        net.Settle();
        // Every client gets displays of its own. Hero A is listed first, which makes index 0 hers
        // and index 1 hero B's in the icon lists the tests read.
        for (auto* side : {a, b, spectator}) {
            PlayerController& local = net.Local(*side);
            auto& displays = *local.gameObject().GetComponent<synctest::Displays>();
            local.UiInGame = ComponentRef<MatchDisplay>(displays);
            displays.List(net.Copy<Player>(*side, *heroA));
            displays.List(net.Copy<Player>(*side, *heroB));
        }
    }
    synctest::Displays& On(engine::NetworkManager& side) {
        return *net.Local(side).gameObject().GetComponent<synctest::Displays>();
    }
};

TEST(StatsHooks, IconsFollowOnTheOwnersDisplayAndOnTheSpectatorsForBothTeams) {
    Watchers w;
    for (Stats* hero : {w.heroA, w.heroB}) {
        hero->Stun(60.f);
        hero->TempAttackMagic = 10;
    }
    w.net.Settle();
    // The raise was settled first, so its start and its end reach the clients as two changes and
    // leave two entries.
    for (Stats* hero : {w.heroA, w.heroB}) hero->TempAttackMagic = 0;
    w.net.Settle();

    // The icon logs MagicDamage(0,0) at the end, where the body effect for the same change logs
    // MagicDamageBuff(0,1), so the two forms cannot share one expected log.
    const Log shown{"Stun(1)", "MagicDamage(1,1)", "MagicDamage(0,0)"};
    struct Row {
        std::string side;
        synctest::Displays& d;
        Log ownerA, ownerB, observerA, observerB;
    };
    // A player sees icons only for the own hero, on the owner display. The spectator's owner lists
    // stay empty, and both heroes appear on the observer lists instead.
    const Row rows[] = {
        {"player A", w.On(*w.a), shown, {}, {}, {}},
        {"player B", w.On(*w.b), {}, shown, {}, {}},
        {"spectator", w.On(*w.spectator), {}, {}, shown, shown},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.side);
        EXPECT_EQ(r.d.ownerIcons[0]->log, r.ownerA);
        EXPECT_EQ(r.d.ownerIcons[1]->log, r.ownerB);
        EXPECT_EQ(r.d.observerIcons[0]->log, r.observerA);
        EXPECT_EQ(r.d.observerIcons[1]->log, r.observerB);
    }
}

TEST(StatsHooks, AnInvisibleHerosNumbersShowOnItsOwnersClientAlone) {
    Watchers w;
    for (auto* side : {w.a, w.b, w.spectator}) {
        Player& copy = w.net.Copy<Player>(*side, *w.heroA);
        // Each client's copy of hero A is pointed at that client's own copy of A's controller,
        // found by network id. This lets a client tell whether the hero belongs to its local
        // player.
        copy.PlayerController = w.net.On<PlayerController>(*side, w.net.Local(*w.a).NetId());
    }
    w.heroA->MaxLifePoints = 120;
    w.heroA->LifePoints = 120;
    w.heroA->Invisibility = true;
    w.net.Settle();
    // The set-up changes may have left entries of their own; after clearing, only the drop from
    // 120 to 100 can appear.
    for (auto* side : {w.a, w.b, w.spectator}) Session::ShownOf(w.net.Copy(*side, *w.heroA)).log.clear();

    w.heroA->LifePoints = 100;
    w.net.Settle();
    EXPECT_EQ(Session::ShownOf(w.net.Copy(*w.a, *w.heroA)).log, (Log{"PopUp 0:20", "Flash"}));
    EXPECT_TRUE(Session::ShownOf(w.net.Copy(*w.b, *w.heroA)).log.empty());
    EXPECT_TRUE(Session::ShownOf(w.net.Copy(*w.spectator, *w.heroA)).log.empty());
}

TEST(StatsHooks, ClientCallsShowTheirTextsAndAnInvisibleHealShowsNothing) {
    struct Case {
        std::string name;
        std::function<void(Stats&)> call;
        bool invisible;
        Log shown;
    };
    // A heal call shows its amount without the plus sign that a rise in life gets. Without the
    // amount the flash and the heal effect remain, but invisibility suppresses those as well.
    const Case cases[] = {
        {"zero damage", [](Stats& s) { s.RpcZeroDamagePopUp(); }, false, {"PopUp 0:0", "Flash"}},
        {"critical", [](Stats& s) { s.RpcCriticalHitDamagePopUp(37); }, false, {"PopUp 2:Critical +37", "Flash"}},
        {"immune", [](Stats& s) { s.RpcImmunityPopUp(); }, false, {"PopUp 0:Inmune", "Flash"}},
        {"heal shown", [](Stats& s) { s.RpcHealSkillPopUp(42, true); }, false, {"PopUp 1:42", "Flash", "HealEffect"}},
        {"heal without amount", [](Stats& s) { s.RpcHealSkillPopUp(42, false); }, false, {"Flash", "HealEffect"}},
        {"heal while invisible", [](Stats& s) { s.RpcHealSkillPopUp(42, true); }, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        synctest::Watched w([&](Stats& s) { s.Invisibility = c.invisible; });
        c.call(*w.hero);
        w.net.Settle();
        EXPECT_EQ(w.Seen(), c.shown);
        // The call is made on the server's hero, yet only the client's copy may act on it.
        EXPECT_TRUE(w.OnServer().empty());
    }
}

}  // namespace
