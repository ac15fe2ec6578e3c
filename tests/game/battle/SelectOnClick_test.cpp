// Selecting an own hero by tapping its body, through the engine's pointer-click report and the
// match camera's own rays.

#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/core/Templates.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/io/Preferences.h"
#include "engine/net/Network.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Widgets.h"
#include "game/battle/SelectOnClick.h"
#include "game/battle/TopDownCamera.h"
#include "tests/game/battle/FightKit.h"

using fighttest::Fight;
using fighttest::S;

namespace {

const engine::Vector3 kWest{-14.f, 0.f, 12.f};

int SelectionObjects() {
    int n = 0;
    // The flag adds 1 for an active object and 0 for an inactive one, so a selection object that
    // is merely switched off is not counted.
    for (const SelectOnClick* s : engine::FindObjectsOfType<SelectOnClick>()) n += s->gameObject().ActiveInHierarchy();
    return n;
}

// A client owning two heroes (the first selected) beside a hero it does not own, seen through the
// match camera; the party marks show whether a tap was also taken as an order.
struct Tapping {
    Fight f;
    engine::NetworkManager* client = nullptr;
    Stats* selected = nullptr;
    Stats* other = nullptr;
    Stats* foreign = nullptr;
    PlayerParty* party = nullptr;
    TopDownCamera* camera = nullptr;

    // The preference is settled before any hero exists, because the selection objects are started
    // with the heroes. Deleting the key, rather than storing 1, tests the default.
    explicit Tapping(bool switchedOff) {
        if (switchedOff) engine::Preferences::SetInt(kAllowSelectHeroOnScreen, 0);
        else engine::Preferences::DeleteKey(kAllowSelectHeroOnScreen);
        const Fight::Joined joined = f.JoinClient();
        client = joined.client;
        engine::NetworkConnection* conn = joined.conn;
        // The three heroes stand 4 units apart along x, at -18, -14 and -10, so a tap aimed at one
        // body does not meet a neighbour. The last one gets no connection and so belongs to no
        // client.
        selected = &f.Fighter({.at = kWest}, conn);
        other = &f.Fighter({.at = kWest + engine::Vector3(4.f, 0.f, 0.f)}, conn);
        foreign = &f.Fighter({.at = kWest + engine::Vector3(-4.f, 0.f, 0.f)});
        // The clients' copies must have arrived before the loop below asks for them, as Copy
        // dereferences the lookup.
        f.net.Pump(5);

        party = &f.net.world.Create("Party").AddComponent<PlayerParty>();
        for (const char* name : {"MoveMark", "AttackMark", "NoAllowedMark"}) {
            auto* mark = &f.net.world.Create(name).AddComponent<engine::gfx::ParticleSystem>();
            if (std::string(name) == "MoveMark") party->MoveMarkParticleSystem = mark;
            else if (std::string(name) == "AttackMark") party->AttackMarkParticleSystem = mark;
            else party->NoAllowedMarkParticleSystem = mark;
        }
        for (Stats* s : {selected, other, foreign}) {
            Stats& copy = Copy(*s);
            copy.Player->PlayerParty = party;
            // All three copies know the party, but just the two owned heroes are in its list.
            if (s != foreign) party->Heroes.Add(&copy.gameObject());
        }
        TopDownCamera::RegisterTemplate();
        camera = engine::Templates::Instantiate(kMatchCameraTemplate)->GetComponent<TopDownCamera>();
        camera->transform().SetPosition(f.On(kWest));
        party->CameraController = camera;
        // The tap points are in pixels of this screen, and the button test divides by the same
        // 1280 and 720; change them together.
        engine::Input::SetScreenSize({1280.f, 720.f});
        party->SelectHero(*Copy(*selected).Player);
        // The start sequence of the selection objects.
        f.Advance(3.2f);
    }

    // Finds the client's copy by the server hero's network id. Selection lives on the copies,
    // while death and destruction are made on the server's heroes.
    Stats& Copy(const Stats& s) { return *f.net.On<Stats>(*client, Fight::Id(s)); }

    // Presses and releases the pointer over the hero's body.
    void Tap(const Stats& hero) {
        const auto* eye = engine::gfx::Camera::Main();
        // One unit above the hero's position aims at the body rather than at the ground under its
        // feet.
        const engine::Vector3 at = eye->WorldToScreenPoint(Fight::Where(Copy(hero)) + engine::Vector3(0.f, 1.f, 0.f));
        engine::Input::SetMousePosition({at.x, at.y});
        // Press and release each get a frame of their own, so that the input is seen to go down
        // and then up. The pump afterwards lets a wrongly given order reach the server, where the
        // test looks for it.
        engine::Input::SetMouseButton(0, true);
        f.net.world.Frame(0.02f);
        engine::Input::SetMouseButton(0, false);
        f.net.world.Frame(0.02f);
        f.net.Pump(4);
    }
};

TEST(SelectOnClick, ATapOnAnOwnUnselectedLivingHeroSelectsItAndIsNoOrder) {
    enum class Setup { Plain, SwitchedOff, Foreign, Dead, OverButton };
    struct Case {
        const char* name;
        Setup setup;
        bool selects;
        int objectsLeft;  // selection objects still there after the start sequence
    } cases[] = {
        {"no preference stored", Setup::Plain, true, 2},
        {"the preference at 0", Setup::SwitchedOff, false, 0},
        {"a hero of another player", Setup::Foreign, false, 2},
        {"a dead hero", Setup::Dead, false, 2},
        {"a tap ending over a button", Setup::OverButton, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tapping t(c.setup == Setup::SwitchedOff);
        EXPECT_EQ(SelectionObjects(), c.objectsLeft) << "the server's copies and the foreign hero's go";
        Stats& tapped = c.setup == Setup::Foreign ? *t.foreign : *t.other;
        if (c.setup == Setup::Dead) {
            // Death is set on the server and must reach the client's copy before the tap.
            tapped.IsDead = true;
            t.f.net.Pump(4);
        }
        if (c.setup == Setup::OverButton) {
            const engine::Vector3 at = engine::gfx::Camera::Main()->WorldToScreenPoint(
                Fight::Where(t.Copy(tapped)) + engine::Vector3(0.f, 1.f, 0.f));
            engine::GameObject& canvas = engine::ui::CreateCanvas("Canvas");
            engine::ui::Button& button = engine::ui::CreateButton(canvas, "HeroButton", "Hero");
            // The position is given as a fraction of the screen. With 200 by 120 pixels around the
            // body's screen point, the button lies over the spot Tap uses.
            engine::ui::RectOf(button.gameObject()).Place({at.x / 1280.f, at.y / 720.f}, {200.f, 120.f});
        }
        t.Tap(tapped);
        Player& copy = *t.Copy(tapped).Player;
        EXPECT_EQ(copy.Selected, c.selects);
        // One of the two owned heroes is selected in every case: either the tap moved the
        // selection or it stayed where the fixture put it, and the camera's target goes with it.
        EXPECT_EQ(t.Copy(*t.selected).Player->Selected, !c.selects);
        EXPECT_EQ(t.camera->Target.get(), c.selects ? &copy.gameObject() : &t.Copy(*t.selected).gameObject());
        // Whatever the tap did, the hero that took the taps was given no order.
        EXPECT_EQ(Fight::Machine(*t.selected).CurrentState, S::Init);
        EXPECT_FALSE(t.party->MoveMarkParticleSystem->IsPlaying());
        EXPECT_FALSE(t.party->AttackMarkParticleSystem->IsPlaying());
        // The event system is static, so its state would otherwise carry over into the next case.
        engine::ui::EventSystem::Reset();
    }
    // Preferences outlast the fixture; the key is removed so that other tests find the default.
    engine::Preferences::DeleteKey(kAllowSelectHeroOnScreen);
}

TEST(SelectOnClick, TrailsItsHeroWithItsColliderOffWhileSelectedAndGoesWithIt) {
    Tapping t(false);
    Stats& other = t.Copy(*t.other);
    SelectOnClick* select = nullptr;
    for (SelectOnClick* s : engine::FindObjectsOfType<SelectOnClick>())
        if (s->Player.get() == other.Player.get()) select = s;
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->gameObject().Parent(), nullptr) << "detached after its start";
    EXPECT_TRUE(select->Collider->Enabled());
    const engine::Vector3 from = select->transform().Position();
    // Placed relative to the selection object, not to the hero, so the gap is exactly 2 units and
    // one frame should close 1 of them.
    other.transform().SetPosition(from + engine::Vector3(2.f, 0.f, 0.f));
    t.f.net.world.Frame(0.02f);
    EXPECT_NEAR(select->transform().Position().x - from.x, 1.f, 0.05f) << "half the way a frame";
    t.party->SelectHero(*other.Player);
    // The collider follows the selection on the next frame, not within SelectHero itself, so a
    // frame is stepped before the check.
    t.f.net.world.Frame(0.02f);
    EXPECT_FALSE(select->Collider->Enabled());
    engine::NetworkServer::Destroy(t.other->gameObject());
    t.f.net.Pump(4);
    // Two owned heroes had one object each; destroying one hero on the server leaves the other's.
    EXPECT_EQ(SelectionObjects(), 1);
}

}  // namespace
