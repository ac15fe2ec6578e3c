// Orders reaching heroes: the owner's taps through the input state and a real camera, carried
// to the server as commands; hostile orders over the wire; and matches side by side in one
// world, whose hits, targets, avoidance and navigation never meet.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Input.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Widgets.h"
#include "game/battle/SkillController.h"
#include "tests/game/battle/FightKit.h"

using fighttest::Fight;
using fighttest::Kind;
using fighttest::S;

namespace {

// Hero and enemy stand six units apart on the same line, with the ally four units to the side, so
// a tap on one does not fall on another.
const engine::Vector3 kWest{-14.f, 0.f, 12.f};
const engine::Vector3 kEast{-8.f, 0.f, 12.f};

float Flat(const engine::Vector3& a, const engine::Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// A match server with one remote client over the in-memory transport; the client owns its hero
// and faces one enemy and one ally of its hero.
struct Owned {
    // Owns the world, the server and the fighters. The pointers below are borrowed from it and are
    // good only as long as this object lives.
    Fight f;
    engine::NetworkManager* client = nullptr;
    Stats* hero = nullptr;
    Stats* enemy = nullptr;
    Stats* ally = nullptr;

    // The client has to join first, since its connection is what makes the hero its own. Enemy and
    // ally are created without one, so the client has no right to command them.
    Owned() {
        const Fight::Joined joined = f.JoinClient();
        client = joined.client;
        engine::NetworkConnection* conn = joined.conn;
        hero = &f.Fighter({.at = kWest}, conn);
        enemy = &f.Fighter({.team = 2, .at = kEast});
        ally = &f.Fighter({.at = kWest + engine::Vector3(0.f, 0.f, -4.f)});
        // Gives the spawn messages time to reach the client; Mine() relies on the hero being known
        // there.
        f.net.Pump(5);
    }

    // The client's copy of the hero, found by network id. Orders are given on this copy and their
    // effect is read from ServerMachine(), so a passing check means the command crossed the wire.
    // The lookup is dereferenced unchecked, so the hero must already have been spawned on the
    // client.
    Stats& Mine() { return *f.net.On<Stats>(*client, Fight::Id(*hero)); }
    HeroStateMachine& ServerMachine() { return Fight::Machine(*hero); }
};

}  // namespace

TEST(HeroTaps, ATapBecomesTheOrderAndTheMarkOfWhatItHit) {
    enum class Tap { Ally, Enemy, InvisibleEnemy, Ground, GroundStunned, Aiming, OverButton };
    enum class Mark { None, Attack, Move, Refused };
    struct Case {
        const char* name;
        Tap tap;
        S server;  // the state the order leaves the server's hero in
        Mark mark;
    } cases[] = {
        {"an ally: nothing", Tap::Ally, S::Init, Mark::None},
        {"a visible enemy: attack", Tap::Enemy, S::Attacking, Mark::Attack},
        {"an invisible enemy: a walk to it", Tap::InvisibleEnemy, S::Running, Mark::Move},
        {"the ground: a walk", Tap::Ground, S::Running, Mark::Move},
        {"the ground while stunned: refused", Tap::GroundStunned, S::Init, Mark::Refused},
        {"while aiming a skill: nothing", Tap::Aiming, S::Init, Mark::None},
        {"over a button: nothing", Tap::OverButton, S::Init, Mark::None},
    };
    // Each case builds its own match, so stuns, invisibility and states do not leak from one tap
    // to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Owned o;
        // The button case below divides by these same two numbers, so they must be changed
        // together.
        engine::Input::SetScreenSize({1280.f, 720.f});
        engine::GameObject& eye = o.f.net.world.Create("MainCamera");
        eye.SetTag("MainCamera");
        auto& camera = eye.AddComponent<engine::gfx::Camera>();
        // The camera stands 18 units up and 12 back, looking at the midpoint between hero and
        // enemy, which keeps everyone who is tapped in view.
        eye.transform().SetPosition(o.f.On(kWest + engine::Vector3(3.f, 18.f, -12.f)));
        eye.transform().LookAt(o.f.On(kWest + engine::Vector3(3.f, 0.f, 0.f)));

        // The owner's party with its marks, and its hero selected.
        engine::GameObject& partyObject = o.f.net.world.Create("Party");
        auto& party = partyObject.AddComponent<PlayerParty>();
        auto mark = [&](const char* name) {
            return engine::Ptr<engine::gfx::ParticleSystem>(
                &o.f.net.world.Create(name).AddComponent<engine::gfx::ParticleSystem>());
        };
        party.AttackMarkParticleSystem = mark("AttackMark");
        party.MoveMarkParticleSystem = mark("MoveMark");
        party.NoAllowedMarkParticleSystem = mark("NoAllowedMark");
        // Party and selection are set on the client's copy, because that is where the tap is
        // turned into an order and a mark.
        Stats& mine = o.Mine();
        mine.Player->PlayerParty = &party;
        mine.Player->Selected = true;

        // The default spot is open ground, two units off the line between hero and enemy. The
        // ground, stunned, aiming and button cases all tap here, so only their conditions differ.
        engine::Vector3 at = o.f.On(kWest + engine::Vector3(3.f, 0.f, -2.f));
        switch (c.tap) {
            case Tap::Ally: at = Fight::Where(*o.ally) + engine::Vector3(0.f, 1.f, 0.f); break;
            // One unit above the feet, so the ray meets the body and not the ground beneath it.
            case Tap::Enemy: at = Fight::Where(*o.enemy) + engine::Vector3(0.f, 1.f, 0.f); break;
            case Tap::InvisibleEnemy:
                // Invisibility and the stun are set on the server's heroes and reach the client
                // through the pump before the tap. Aiming is set straight on the client's copy.
                o.enemy->Invisibility = true;
                at = Fight::Where(*o.enemy) + engine::Vector3(0.f, 1.f, 0.f);
                break;
            case Tap::GroundStunned: o.hero->Stun(5.f); break;
            case Tap::Aiming: mine.Player->SkillController->SelectingSkillPosition = true; break;
            case Tap::OverButton: break;
            case Tap::Ground: break;
        }
        const engine::Vector3 screen = camera.WorldToScreenPoint(at);
        if (c.tap == Tap::OverButton) {
            engine::GameObject& canvas = engine::ui::CreateCanvas("Canvas");
            engine::ui::Button& button = engine::ui::CreateButton(canvas, "SkillButton", "Skill");
            // The anchor is a fraction of the screen, so a tap at x = 640 gives 0.5. The button
            // lies over the very pixel tapped, with the ground still behind it.
            engine::ui::RectOf(button.gameObject()).Place({screen.x / 1280.f, screen.y / 720.f}, {200.f, 120.f});
        }
        // Has to come before the press: the client judges the tap by what it knows of invisibility
        // and stun at that moment.
        o.f.net.Pump(3);
        engine::Input::SetMousePosition({screen.x, screen.y});
        engine::Input::SetMouseButton(0, true);
        // The button is down for exactly one frame, which makes a single tap. The pump after the
        // release then carries the command to the server.
        o.f.net.world.Frame();
        engine::Input::SetMouseButton(0, false);
        o.f.net.Pump(4);

        EXPECT_EQ(o.ServerMachine().CurrentState, c.server);
        if (c.server == S::Attacking) {
            EXPECT_EQ(Fight::Attack(*o.hero).CurrentTarget.get(), &o.enemy->gameObject());
        }
        // The three marks are compared in both directions, so a wrong mark playing beside the
        // right one fails too.
        EXPECT_EQ(party.AttackMarkParticleSystem->IsPlaying(), c.mark == Mark::Attack);
        EXPECT_EQ(party.MoveMarkParticleSystem->IsPlaying(), c.mark == Mark::Move);
        EXPECT_EQ(party.NoAllowedMarkParticleSystem->IsPlaying(), c.mark == Mark::Refused);
        if (c.mark == Mark::Move) {
            const engine::Vector3 shown = party.MoveMarkParticleSystem->transform().Position();
            // Only the ground distance counts, because for the invisible enemy the tapped point is
            // one unit up while the mark lies on the ground.
            EXPECT_LT(Flat(shown, at), 0.6f);
            EXPECT_NEAR(shown.y, 0.1f, 0.05f) << "a tenth above the ground";
        }
        // The event system is reached statically and is not part of the match, so it is reset here
        // to keep one case's canvas from affecting the next.
        engine::ui::EventSystem::Reset();
    }
}

TEST(HeroOrders, HostileOrdersOverTheWireAreRefusedAndTheServerGoesOn) {
    Owned o;
    // Same team number and same place as the ordinary enemy, so the match is the only thing that
    // can rule it out as a target.
    Stats& elsewhere = o.f.Fighter({.team = 2, .match = "OTHER", .at = kEast});
    // A valid target in the same match, kept aside for the sound order at the end.
    Stats& stranger = o.f.Fighter({.team = 3, .at = kEast + engine::Vector3(0.f, 0.f, 2.f)});
    o.f.net.Pump(3);
    HeroStateMachine& mine = *o.Mine().Player->HeroStateMachine;
    const std::uint32_t playerObject = o.f.net.ServerPlayerOf(*o.client)->NetId();
    struct Case {
        const char* name;
        std::function<void()> send;
        // The words the log must contain, or null where the case checks only that nothing
        // happened.
        const char* logged;
    } cases[] = {
        {"a point that is not a number", [&] { mine.CmdMoveToPosition({NAN, 0.f, 1.f}); }, "not finite"},
        {"an infinite point", [&] { mine.CmdMoveToPosition({INFINITY, 0.f, 0.f}); }, "not finite"},
        {"an unknown id", [&] { mine.CmdAttackEnemy(987654u); }, nullptr},
        {"its own hero", [&] { mine.CmdAttackEnemy(Fight::Id(*o.hero)); }, "own team"},
        {"an ally", [&] { mine.CmdAttackEnemy(Fight::Id(*o.ally)); }, "own team"},
        {"another match's hero", [&] { mine.CmdAttackEnemy(Fight::Id(elsewhere)); }, "another match"},
        {"a player object", [&] { mine.CmdAttackEnemy(playerObject); }, "not a hero"},
        {"another connection's hero",
         [&] { o.f.net.On<Stats>(*o.client, Fight::Id(*o.enemy))->Player->HeroStateMachine->CmdMoveToPosition(o.f.On(kWest)); },
         nullptr},
    };
    // One match serves all the cases, which works because a refused order leaves no trace: both
    // heroes must still be in Init with no target before the next one is sent.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before sending, so a message from an earlier case with the same wording cannot
        // satisfy this one.
        o.f.net.world.Log().Clear();
        c.send();
        o.f.net.Pump(4);
        EXPECT_EQ(o.ServerMachine().CurrentState, S::Init);
        EXPECT_EQ(Fight::Machine(*o.enemy).CurrentState, S::Init);
        EXPECT_EQ(Fight::Attack(*o.hero).CurrentTarget.get(), nullptr);
        if (c.logged) {
            EXPECT_TRUE(o.f.net.world.Logged(c.logged));
        }
    }
    // A projectile is no hero either.
    Stats& archer = o.f.Fighter({.team = 2, .at = kEast + engine::Vector3(0.f, 0.f, -3.f),
                                 .attack = HeroSkills::TypeOfAttack::Range, .reach = 9.f});
    Fight::Machine(archer).CheckAttackEnemy(Fight::Id(*o.ally));
    // The shot has to exist when its id is read, since front() on an empty list is undefined.
    ASSERT_TRUE(o.f.Until([&] { return !o.f.Shots().empty(); }, 1.f));
    mine.CmdAttackEnemy(o.f.Shots().front()->NetId());
    o.f.net.Pump(2);
    EXPECT_NE(o.ServerMachine().CurrentState, S::Attacking);
    // The server goes on, and a sound order still works.
    mine.CmdAttackEnemy(Fight::Id(stranger));
    o.f.net.Pump(4);
    // After all the refusals the same connection and the same hero still accept an order, so none
    // of them closed or blocked anything.
    EXPECT_EQ(o.ServerMachine().CurrentState, S::Attacking);
    EXPECT_EQ(Fight::Attack(*o.hero).CurrentTarget.get(), &stranger.gameObject());
    const Stats* strangerSeen = o.f.net.On<Stats>(*o.client, Fight::Id(stranger));
    ASSERT_NE(strangerSeen, nullptr);
    // The client holds its own object for the stranger, so the target is compared with that copy
    // and not with the server's object.
    EXPECT_EQ(Fight::Attack(o.Mine()).CurrentTarget.get(), &strangerSeen->gameObject()) << "the owner learns its hero's target";
}

TEST(HeroMatches, TwoMatchesAtTheSamePlaceNeverMeet) {
    Fight f(true);  // a host: the agents keep their avoidance
    // The same line-up at the same points in two matches.
    Stats& a = f.Fighter({.match = "A", .at = kWest, .reach = 2.f, .attackSpeed = 0.8f});
    Stats& aTarget = f.Fighter({.team = 2, .match = "A", .at = kEast, .life = 3000});
    // Stands on the very point where A's melee hero starts, and its enemy on the very point of A's
    // target, so physics or avoidance shared between matches would show at once.
    Stats& b = f.Fighter({.match = "B", .at = kWest});
    Stats& bTarget = f.Fighter({.team = 2, .match = "B", .at = kEast});
    Stats& archer = f.Fighter({.match = "A", .at = kWest + engine::Vector3(0.f, 0.f, 2.f),
                               .attack = HeroSkills::TypeOfAttack::Range, .reach = 9.f});
    Stats& bScreen = f.Fighter({.team = 2, .match = "B", .at = kWest + engine::Vector3(3.f, 0.f, 2.f)});
    // This path is handed the object itself besides its id, so the match has to be checked here as
    // well and not only when an id is looked up.
    Fight::Machine(a).CheckAttackEnemyBot(&bTarget.gameObject(), Fight::Id(bTarget));
    EXPECT_EQ(Fight::Attack(a).CurrentTarget.get(), nullptr) << "no target in another match";
    Fight::Machine(a).CheckAttackEnemy(Fight::Id(aTarget));
    Fight::Machine(archer).CheckAttackEnemy(Fight::Id(aTarget));
    // Waiting for more than 200 of the 3000 life to go makes sure A has really fought before B is
    // checked for damage and displacement.
    ASSERT_TRUE(f.Until([&] { return aTarget.LifePoints < 2800; }));
    EXPECT_EQ(bTarget.LifePoints, 1000) << "the swings of A strike nobody of B";
    EXPECT_EQ(bScreen.LifePoints, 1000) << "the shots of A pass through B";
    EXPECT_EQ(b.LifePoints, 1000);
    // B's heroes stood where A's walked and were not pushed aside.
    EXPECT_LT(Flat(Fight::Where(b), f.On(kWest)), 0.05f);
    EXPECT_LT(Flat(Fight::Where(bTarget), f.On(kEast)), 0.05f);
}

TEST(HeroMatches, FightsInTwoArenasAtOnceStayInTheirOwn) {
    Fight f;
    // Loading the second arena replaces f.arena, so the first is kept here to be able to switch
    // back to it.
    const auto sandArena = f.arena;
    f.Load("EmberColosseum");
    const auto emberArena = f.arena;
    const engine::Arena& sand = *sandArena;
    const engine::Arena& ember = *emberArena;
    ASSERT_NE(sand.Place(), ember.Place());
    // The arena set here decides where the next fighters are placed, so it is switched before each
    // pair is created. With the wrong one set, a pair would stand in the other's arena.
    f.arena = sandArena;
    Stats& sandKnight = f.Fighter({.match = "SAND", .at = kWest});
    Stats& sandTarget = f.Fighter({.team = 2, .match = "SAND", .at = kEast});
    f.arena = emberArena;
    const engine::Vector3 ring{-12.f, 0.f, -6.f};
    Stats& emberKnight = f.Fighter({.match = "EMBER", .at = ring});
    Stats& emberTarget = f.Fighter({.team = 2, .match = "EMBER", .at = ring + engine::Vector3(5.f, 0.f, 0.f)});
    Fight::Machine(sandKnight).CheckAttackEnemy(Fight::Id(sandTarget));
    Fight::Machine(emberKnight).CheckAttackEnemy(Fight::Id(emberTarget));
    // Both fights run in the same world and the same wait, so each has to land a hit while the
    // other is going on.
    ASSERT_TRUE(f.Until([&] { return sandTarget.LifePoints < 1000 && emberTarget.LifePoints < 1000; }));
    for (const Stats* s : {&emberKnight, &emberTarget})
        EXPECT_LT(Flat(Fight::Where(*s), ember.Place()), engine::Arena::kReach);
    for (const Stats* s : {&sandKnight, &sandTarget}) EXPECT_LT(Flat(Fight::Where(*s), sand.Place()), engine::Arena::kReach);
    // A walk mark snapped near one arena lies on that arena's ground.
    const engine::Vector3 snapped = Fight::Machine(emberKnight).CorrectPosition(ember.Place() + engine::Vector3(0.f, 3.f, -15.f));
    // The asked point is 3 units up and 15 from the centre. With two arenas loaded, the nearest
    // ground must be that of the hero's own arena.
    EXPECT_LT(Flat(snapped, ember.Place()), engine::Arena::kReach);
}
