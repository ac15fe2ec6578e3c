// The wipe test of a party: dead heroes, revives left and revives under way.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/TestWorld.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerParty.h"
#include "game/battle/Stats.h"
#include "game/battle/TopDownCamera.h"
#include "game/net/PlayerController.h"
#include "game/net/screens/MatchDisplay.h"

namespace {

// A party put together by hand, with no network or spawning, so that a test can set the heroes'
// state directly. The world owns the objects; the pointers here are valid while they exist.
struct Party {
    engine::test::World world;
    PlayerParty* party = nullptr;
    std::vector<Stats*> heroes;

    explicit Party(int count) {
        auto& owner = world.Create("PlayerObject");
        // The controller is added before the party, so it is already on the object when the party
        // looks for it.
        owner.AddComponent<PlayerController>();
        party = &owner.AddComponent<PlayerParty>();
        // No spawn runs here to mark the party alive, and the wipe tests need to see the flag
        // fall.
        party->PartyIsAlive = true;
        for (int i = 0; i < count; ++i) {
            auto& hero = world.Create("Hero" + std::to_string(i));
            heroes.push_back(&hero.AddComponent<Stats>());
            hero.AddComponent<Player>();
            // The object list and the component list are filled in the same order, so index i
            // means the same hero in both.
            party->Heroes.Add(&hero);
            party->HeroesPlayerComponent.push_back(hero.GetComponent<Player>());
        }
    }
};

TEST(PlayerParty, FindsItsControllerAndLinksItBack) {
    Party p(0);
    // Fatal, since the next line follows this link to check the way back.
    ASSERT_TRUE(p.party->PlayerController);
    EXPECT_EQ(p.party->PlayerController->PlayerParty.get(), p.party);
}

TEST(PlayerParty, IsWipedOnlyWhenEveryHeroIsDeadForGood) {
    // The all-dead row is the baseline, and the next three each change one thing that keeps the
    // party alive: a living hero, a revive under way, a revive left. The last row shows that -1
    // counts as no revives, so the test is for more than zero and not for unequal to zero.
    struct Case {
        std::string name;
        std::vector<bool> dead;
        std::vector<bool> reviving;
        int reviveCount;
        bool aliveAfter;
    };
    const Case cases[] = {
        {"all dead, nothing left", {true, true, true}, {false, false, false}, 0, false},
        {"one alive", {true, false, true}, {false, false, false}, 0, true},
        {"a revive under way", {true, true, true}, {false, true, false}, 0, true},
        {"revives left", {true, true, true}, {false, false, false}, 1, true},
        {"negative count", {true, true, true}, {false, false, false}, -1, false},
    };
    for (const auto& c : cases) {
        Party p(3);
        p.party->ReviveCount = c.reviveCount;
        for (int i = 0; i < 3; ++i) {
            p.heroes[static_cast<std::size_t>(i)]->IsDead = c.dead[static_cast<std::size_t>(i)];
            // CanRevive marks a revive under way on that hero; one such hero keeps the whole party
            // alive.
            p.heroes[static_cast<std::size_t>(i)]->CanRevive = c.reviving[static_cast<std::size_t>(i)];
        }
        p.party->CheckTeamState();
        EXPECT_EQ(p.party->PartyIsAlive, c.aliveAfter) << c.name;
    }
}

TEST(PlayerParty, SkipsHeroesWhoseObjectsAreGone) {
    Party p(2);
    p.heroes[0]->IsDead = true;
    // Hero 1 was not dead, so counting it would keep the party alive. Once it is gone, the dead
    // hero 0 alone decides.
    engine::Runtime::Get().Destroy(&p.heroes[1]->gameObject());
    // The frame lets the destruction take effect before the check. After it, heroes[1] is dangling
    // and must not be used.
    p.world.Frame();
    p.party->CheckTeamState();
    EXPECT_FALSE(p.party->PartyIsAlive);
}

// The match display's side of a selection, call by call.
struct SelectionDisplay : engine::Component, MatchDisplay {
    std::vector<std::string> calls;
    void InstantiateGameUi() override {}
    void InstantiateGameUiGuildWar() override {}
    void InstantiateGameUiObserver() override {}
    MatchMenu* InGameMenuUi() override { return nullptr; }
    // Uses the object's name, such as "marked Hero1", and not the hero's own name.
    void Note(const char* what, Player& hero) { calls.push_back(std::string(what) + " " + hero.gameObject().Name()); }
    void SetHeroMarked(Player& hero) override { Note("marked", hero); }
    void SetCurrentHeroSkills(Player& hero) override { Note("skills", hero); }
    void SetCurrentHeroPotion(Player& hero) override { Note("potion", hero); }
    void SetHeroMarkedObserver(Player& hero) override { Note("watched", hero); }
};

TEST(PlayerParty, SelectingAHeroMarksOnlyItPointsTheCameraAndTellsTheDisplayInOrder) {
    Party p(3);
    // These differ from the object names Hero0 to Hero2, so the checks can tell which of the two
    // names was used.
    for (int i = 0; i < 3; ++i) p.heroes[static_cast<std::size_t>(i)]->HeroName = engine::String("Name" + std::to_string(i));
    auto& display = p.party->gameObject().AddComponent<SelectionDisplay>();
    // The party reaches the display through its controller, so the link is set there.
    p.party->PlayerController->UiInGame = display;
    auto& camera = p.world.Create("Rig").AddComponent<TopDownCamera>();
    p.party->CameraController = &camera;
    Player& second = *p.party->HeroesPlayerComponent[1];

    p.party->SelectHero(second);
    // True for index 1 alone, which also covers the heroes that must stay unselected.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p.party->HeroesPlayerComponent[static_cast<std::size_t>(i)]->Selected, i == 1) << i;
    EXPECT_EQ(p.party->CurrentSelectedHeroName, engine::String("Name1"));
    EXPECT_EQ(camera.Target.get(), &second.gameObject());
    // The vector comparison fixes the order, and would also fail on an extra or repeated call.
    EXPECT_EQ(display.calls, (std::vector<std::string>{"marked Hero1", "skills Hero1", "potion Hero1"}));

    // A spectator's party only moves the camera and marks the button: no hero becomes selected.
    display.calls.clear();
    // A different hero from the one selected above, so a camera that did not move would fail the
    // check.
    Player& third = *p.party->HeroesPlayerComponent[2];
    p.party->SelectHeroObserver(third);
    EXPECT_EQ(camera.Target.get(), &third.gameObject());
    EXPECT_EQ(display.calls, (std::vector<std::string>{"watched Hero2"}));
    EXPECT_FALSE(third.Selected);
    // The earlier selection survives: watching another hero does not clear it.
    EXPECT_TRUE(second.Selected);
}

}  // namespace
