// The tavern in the main menu, clicked by path as a player meets it: the team tab on four owned
// heroes, its refusals, what it stores, the party's avatars and the way out.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/data/records/DataUser.h"
#include "game/data/records/IOData.h"
#include "game/frontend/FrontendScenes.h"
#include "game/heroes/HeroPanels.h"
#include "game/heroes/Tavern.h"
#include "game/heroes/TavernScreen.h"
#include "tests/game/frontend/FrontendKit.h"
#include "tests/game/heroes/TavernScreenKit.h"

namespace {

using taverntest::kBox;
using taverntest::kTeam;
using taverntest::TavernScreenTest;

TEST_F(TavernScreenTest, OpensOnTheStoredTeamInItsOrderWithTheCounters) {
    Open({2, 0});
    Tap("MainMenu/Menu/TavernButton");
    EXPECT_FALSE(At("MainMenu/Menu")->ActiveSelf());
    // The team keeps its stored order, 2 before 0, while the box holds the owned heroes left over.
    EXPECT_EQ(Children("Tavern/TeamSelection/TeamPanel/CurrentHeroTransform"), (std::vector<std::string>{"Hero2", "Hero0"}));
    EXPECT_EQ(Children("Tavern/TeamSelection/BoxPanel/Box/Viewport/Content"), (std::vector<std::string>{"Hero1", "Hero4"}));
    EXPECT_EQ(TextAt("Tavern/TeamSelection/TeamPanel/OnTeamText"), "2/3");
    EXPECT_EQ(TextAt("Tavern/TeamSelection/BoxPanel/OnBoxText"), "2/" + boxMax());
    // Loading the stored team moves its heroes in order; the last one moved is the current hero.
    EXPECT_EQ(ManageTavernMenu::CurrentHeroSelected, 0);
    EXPECT_TRUE(Button(std::string(kTeam) + "Hero0").IsMarked);
    EXPECT_EQ(TextAt("Tavern/TeamSelection/HeroStats/HeroName"), GameData::Current().HeroDB().Heroes[0].HeroName.str());
    // Hero 0 was unlocked at level 0 + 3.
    EXPECT_EQ(TextAt("Tavern/TeamSelection/HeroStats/HeroLevel"), "Lv.3");
    EXPECT_EQ(TextAt("Tavern/TeamSelection/HeroStats/Stats/Life/Plus"), "") << "the tavern shows no differences";
}

TEST_F(TavernScreenTest, AFourthHeroIsRefusedAndNothingChanges) {
    Open({2, 0, 1});
    Tap("MainMenu/Menu/TavernButton");
    // Taken with the tavern already open, so the comparison at the end covers only the refused
    // moves.
    const std::string before = SavedFile();
    const std::string hero4 = std::string(kBox) + "Hero4";
    // The first tap only selects the hero. The state of its two arrows is noted now, to show that
    // the refused second tap leaves them alone.
    Tap(hero4);
    const bool toParty = At(hero4 + "/ToParty")->ActiveSelf(), toStock = At(hero4 + "/ToStock")->ActiveSelf();
    Tap(hero4);
    EXPECT_TRUE(w.LoggedExactly("Team full!!!"));
    EXPECT_EQ(Children("Tavern/TeamSelection/TeamPanel/CurrentHeroTransform"),
              (std::vector<std::string>{"Hero2", "Hero0", "Hero1"}));
    EXPECT_EQ(At(hero4 + "/ToParty")->ActiveSelf(), toParty);
    EXPECT_EQ(At(hero4 + "/ToStock")->ActiveSelf(), toStock);
    // The button is a second way to the same move; it is refused too, and the hero loses its
    // selection.
    Tap("Tavern/TeamSelection/BoxPanel/MoveToTeamButton");
    EXPECT_FALSE(Button(hero4).Selected);
    EXPECT_EQ(Stored(), (std::vector<std::uint16_t>{2, 0, 1}));
    EXPECT_EQ(SavedFile(), before);
}

TEST_F(TavernScreenTest, TheLastHeroStaysOnTheTeam) {
    Open({2});
    Tap("MainMenu/Menu/TavernButton");
    const std::string before = SavedFile();
    // Hero 2 is marked from the opening as the current hero, so one tap already asks for the move.
    Tap(std::string(kTeam) + "Hero2");
    EXPECT_TRUE(w.LoggedExactly("You need al least one hero on team"));
    Tap("Tavern/TeamSelection/TeamPanel/MoveToStockButton");
    EXPECT_EQ(Children("Tavern/TeamSelection/TeamPanel/CurrentHeroTransform"), (std::vector<std::string>{"Hero2"}));
    EXPECT_EQ(Stored(), (std::vector<std::uint16_t>{2}));
    EXPECT_EQ(SavedFile(), before);
}

TEST_F(TavernScreenTest, AReturningHeroTakesTheLastPlaceAndIsStoredSo) {
    Open({2, 0, 1});
    Tap("MainMenu/Menu/TavernButton");
    // Hero 1 was loaded last and holds the mark, which is why hero 0 needs two taps to leave.
    Tap(std::string(kTeam) + "Hero0");  // marks
    Tap(std::string(kTeam) + "Hero0");  // to the box
    EXPECT_EQ(Children("Tavern/TeamSelection/TeamPanel/CurrentHeroTransform"), (std::vector<std::string>{"Hero2", "Hero1"}));
    EXPECT_EQ(TextAt("Tavern/TeamSelection/TeamPanel/OnTeamText"), "2/3");
    EXPECT_EQ(Stored(), (std::vector<std::uint16_t>{2, 0, 1})) << "moving alone stores nothing";
    // Hero 0 is appended behind 2 and 1 instead of getting its old middle place back.
    Tap(std::string(kBox) + "Hero0");  // still marked: back to the team
    EXPECT_EQ(ManageTavernMenu::CurrentHeroSelected, 0);
    Tap("Tavern/BackButton");
    EXPECT_TRUE(At("MainMenu/Menu")->ActiveSelf());
    // Leaving writes the new order to the record and to the file.
    EXPECT_EQ(Stored(), (std::vector<std::uint16_t>{2, 1, 0}));
    EXPECT_EQ(SavedTeam(), (std::vector<std::uint16_t>{2, 1, 0}));
}

TEST_F(TavernScreenTest, ABoxHeroIsPreviewedWithoutBecomingTheCurrentHero) {
    Open({2, 0});
    Tap("MainMenu/Menu/TavernButton");
    Tap(std::string(kBox) + "Hero1");
    // A tap in the box changes the stats and the mark, but the current hero stays the one from the
    // team.
    EXPECT_EQ(ManageTavernMenu::CurrentHeroSelected, 0);
    EXPECT_EQ(TextAt("Tavern/TeamSelection/HeroStats/HeroName"), GameData::Current().HeroDB().Heroes[1].HeroName.str());
    EXPECT_FALSE(Button(std::string(kTeam) + "Hero0").IsMarked) << "one mark at a time";
    // For a team hero the first tap is enough to make it current.
    Tap(std::string(kTeam) + "Hero2");
    EXPECT_EQ(ManageTavernMenu::CurrentHeroSelected, 2);
    // A round trip through another tab shows that the mark is set again from the current hero, not
    // from the last preview.
    Tap("Tavern/Tabs/EquipmentTabButton");
    Tap("Tavern/Tabs/TeamTabButton");
    EXPECT_TRUE(Button(std::string(kTeam) + "Hero2").IsMarked) << "the tab reopens on the current hero";
}

TEST_F(TavernScreenTest, EveryExitStoresTheTeamEvenUnchanged) {
    Open({2, 0});
    for (const char* exit : {"Tavern/BackButton", "Tavern/Tabs/EquipmentTabButton", "Tavern/Tabs/SkillTabButton"}) {
        SCOPED_TRACE(exit);
        // The team never changes here, so only a file that reappears can show that the exit wrote
        // it.
        std::filesystem::remove(IOData::PathOf(DataStore::name_file));
        // The back button closes the tavern, so the second round must reopen it. The third starts
        // with it still open on the equipment tab and leaves from there.
        if (!At("Tavern")->GetComponent<engine::ui::CanvasGroup>()->Interactable) Tap("MainMenu/Menu/TavernButton");
        Tap(exit);
        EXPECT_EQ(SavedTeam(), (std::vector<std::uint16_t>{2, 0}));
    }
}

TEST_F(TavernScreenTest, AStoredHeroNotOwnedOrNamedTwiceIsSkipped) {
    // Hero 9 isn't owned and the second 2 is a repeat, so one hero remains, and leaving stores the
    // shortened team.
    Open({9, 2, 2});
    Tap("MainMenu/Menu/TavernButton");
    EXPECT_TRUE(w.Logged("Tavern: stored team hero 9 is not owned or named twice; skipped"));
    EXPECT_TRUE(w.Logged("Tavern: stored team hero 2 is not owned or named twice; skipped"));
    Tap("Tavern/BackButton");
    EXPECT_EQ(SavedTeam(), (std::vector<std::uint16_t>{2}));
}

TEST_F(TavernScreenTest, AnEmptyStoredTeamTakesTheFirstOwnedHero) {
    Open({});
    Tap("MainMenu/Menu/TavernButton");
    EXPECT_TRUE(w.Logged("Tavern: the stored team is empty; the first owned hero joins it"));
    Tap("Tavern/BackButton");
    // Heroes 0, 1, 2 and 4 are owned, so 0 joins, and it is stored like any other team.
    EXPECT_EQ(SavedTeam(), (std::vector<std::uint16_t>{0}));
}

TEST_F(TavernScreenTest, WithoutAnOwnedHeroTheTavernIsHidden) {
    // The second empty list replaces the default heroes; the tavern needs at least one for its
    // team.
    Open({}, {});
    EXPECT_FALSE(At("MainMenu/Menu/TavernButton")->ActiveSelf());
}

TEST_F(TavernScreenTest, TheCancelKeyClosesTheTavernAndAsksToQuitFromTheMenu) {
    Open({2, 0});
    // The key is down for one frame and up for the next, so two calls count as two separate
    // presses.
    auto press = [&] {
        engine::Input::SetKey(engine::Key::Escape, true);
        w.Frame();
        engine::Input::SetKey(engine::Key::Escape, false);
        w.Frame();
    };
    Tap("MainMenu/Menu/TavernButton");
    press();
    EXPECT_TRUE(At("MainMenu/Menu")->ActiveSelf());
    // One press does one thing: the press that closes the tavern must not also bring up the
    // question.
    EXPECT_FALSE(At("TavernQuitPopUp")->ActiveSelf());
    press();
    EXPECT_TRUE(At("TavernQuitPopUp")->ActiveSelf());
    Tap("TavernQuitPopUp/Panel/YesButton");
    EXPECT_TRUE(engine::Application::IsQuitRequested());
    // The request is global state and would otherwise still be set for the tests that follow.
    engine::Application::ClearQuitRequest();
}

TEST_F(TavernScreenTest, ThePartyStandsAtItsPlacesWithItsWeapons) {
    Open({0, 4, 2});
    auto* avatars = At("ShowHeroAvatar")->GetComponent<ShowHeroAvatar>();
    ASSERT_EQ(avatars->HeroInScene.size(), 3u);
    // Children expected on the two weapon mounts, by place in the party. Hero 4 stands in the
    // middle with two daggers, hence {1, 1}; the others use the first mount only.
    const std::size_t weapons[3][2] = {{1, 0}, {1, 1}, {1, 0}};
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        engine::GameObject* body = avatars->HeroInScene[p].get();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->transform().Position(), avatars->HeroPosition[p]->transform().Position());
        auto* mounts = body->GetComponent<HandleWeaponPosition>();
        ASSERT_NE(mounts, nullptr);
        EXPECT_EQ(mounts->WeaponPosition->Children().size(), weapons[p][0]);
        EXPECT_EQ(mounts->WeaponPosition2->Children().size(), weapons[p][1]);
    }
}

}  // namespace
