// The lobby screen clicked by path on a device that hosts its own match server: energy, slot
// layouts, locks, the search loop, begin costs, cards and the panels that block the screen.
#include "tests/game/frontend/LobbyKit.h"

#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/frontend/Countdowns.h"
#include "game/frontend/LobbyCards.h"
#include "game/frontend/Wealth.h"
#include "game/net/screens/SlotLobbyButton.h"

namespace {

using lobbytest::Lobby;


// CheckEnergyTable appends a button's name to this prefix, so the case tables hold only the last
// part of each path.
const char* kMenu = "Lobby/Menu/";

// One press at one energy. A null panel means the request must go out. energyAfter equals energy
// except where an accepted private host spends a point.
struct EnergyCase {
    const char* name;
    int energy;
    const char* button;
    const char* panel;  // opened instead, or null
    int energyAfter;
};

// Holds the table check as a fixture method so that LanLobby can run the same presses under its
// own setting.
class Energy : public Lobby {
protected:
    // What a press does at an energy: the panel it opens (and nothing else), or the request it
    // sends (a search runs, the controls lock, or a refused join says it cannot connect).
    void CheckEnergyTable(const std::vector<EnergyCase>& cases) {
    // The cases share one lobby, so each pass has to undo its search, match and panels before the
    // next press is judged.
    for (const EnergyCase& c : cases) {
        SCOPED_TRACE(c.name);
        DataStore::DataUser->Energy = c.energy;
        ASSERT_EQ(engine::ui::EventSystem::ClickByPath(std::string(kMenu) + c.button), engine::ui::ClickResult::Clicked);
        // Both panels are compared each time. A case fails if the wrong one opens, if both open,
        // or if one opens where c.panel is null.
        for (const char* panel : {"DontEnoughMeatPanel", "DontEnoughMeatPanelPrivate"})
            EXPECT_EQ(frontendtest::At(panel)->ActiveSelf(), c.panel && std::string(c.panel) == panel) << panel;
        // A request leaves different traces: a search sets searching, a host or join that is under
        // way locks the controls, and a refused one unlocks them again but opens the notice. Any
        // one of the three counts as sent.
        const bool sent = lobby->searching || !lobby->lobbySelectables[0]->Interactable() || Shown("CantConnectPopUp");
        EXPECT_EQ(sent, c.panel == nullptr);
        EXPECT_EQ(DataStore::DataUser->Energy, c.energyAfter);
        // The loop does not know which kind of request the case made, so it ends both kinds: a
        // search by the first call, a match by the second.
        lobby->CancelSearchGame();
        lobby->DisconnectGame();
        for (const char* panel : {"DontEnoughMeatPanel", "DontEnoughMeatPanelPrivate", "CantConnectPopUp"})
            frontendtest::At(panel)->SetActive(false);
        // Lets the leave run its course before the next case reads the controls.
        s.Pump(2);
    }
}
};

class LanLobby : public Energy {
protected:
    // The flag is set after Lobby's constructor has run and before gtest calls SetUp, so only code
    // from SetUp onwards sees it as true.
    LanLobby() { lanLobby = true; }
};


TEST_F(Energy, IsCheckedOnlyByPrivateHostingAndSearches) {
    // The limits show in neighbouring cases. A ranked search passes at 2, a mission search is
    // stopped at 2 and passes at 3, and a private host passes at 1. Searches leave the energy
    // alone; the private host takes one point, 1 to 0.
    CheckEnergyTable(
                     {{"private host at 0", 0, "Host1v1", "DontEnoughMeatPanelPrivate", 0},
                      {"ranked search at 0", 0, "Search1v1", "DontEnoughMeatPanel", 0},
                      {"mission search at 0", 0, "SearchMission", "DontEnoughMeatPanel", 0},
                      {"join at 0", 0, "JoinButton", nullptr, 0},
                      {"watch at 0", 0, "WatchButton", nullptr, 0},
                      {"ranked search at 2", 2, "Search2v2", nullptr, 2},
                      {"mission search at 2", 2, "SearchMission", "DontEnoughMeatPanel", 2},
                      {"mission search at 3", 3, "SearchMission", nullptr, 3},
                      {"private host at 1 spends it", 1, "HostFreeForAll", nullptr, 0}});
    // Public and free hosting never ask for energy.
    DataStore::DataUser->Energy = 0;
    // OwnMatch() is tested for null before its flag is read, so a refused host fails the check
    // instead of crashing it.
    lobby->HostPublic(0);
    EXPECT_TRUE(OwnMatch() && OwnMatch()->publicMatch);
    // The first match must be left here, or the next check could be reading it instead of the new
    // one.
    lobby->DisconnectGame();
    lobby->HostPrivateFreeCost(1);
    EXPECT_TRUE(OwnMatch() && !OwnMatch()->publicMatch);
    // Still 0 after two hosts: neither took a point nor pushed the value below zero.
    EXPECT_EQ(DataStore::DataUser->Energy, 0);
}

TEST_F(LanLobby, ChecksAndSpendsNoEnergy) {
    // The energies are ones that open a panel or cost a point in the online lobby. Here a mission
    // search at 2 goes out, and a private host at 2 still has 2 afterwards.
    CheckEnergyTable(
                     {{"private host at 0", 0, "Host1v1", nullptr, 0},
                      {"ranked search at 0", 0, "Search1v1", nullptr, 0},
                      {"mission search at 2", 2, "SearchMission", nullptr, 2},
                      {"private host at 2", 2, "Host2v2", nullptr, 2}});
}

TEST_F(Lobby, EachOperationLaysOutItsSlots) {
    // The expected state of the four slots after one operation: shown is the object's own active
    // flag, enabled is its button, and labels covers both team texts.
    struct Case {
        const char* name;
        std::function<void(UILobby&)> press;
        bool shown[4];
        bool enabled[4];
        bool labels;
    };
    // The order of the rows matters, because the layout is not reset between them. Private 2v2
    // expects slots 0 and 1 disabled only because free for all ran just before it. Public hosting
    // of type 1 still expects two slots, as the online mission of type 0 left them.
    const Case cases[] = {
        {"ranked 1v1", [](UILobby& l) { l.SearchGame(0); }, {1, 1, 0, 0}, {0, 0, 0, 0}, true},
        {"mission by search type 100", [](UILobby& l) { l.SearchGame(100); }, {1, 1, 0, 0}, {0, 0, 0, 0}, true},
        {"2v2", [](UILobby& l) { l.SearchGame(1); }, {1, 1, 1, 1}, {1, 1, 1, 1}, true},
        {"free for all", [](UILobby& l) { l.SearchGame(2); }, {1, 1, 1, 1}, {0, 0, 0, 0}, false},
        // Hosting keeps slots 0 and 1 and the labels as the last search left them.
        {"private 2v2 after free for all", [](UILobby& l) { l.HostPrivateFreeCost(1); }, {1, 1, 1, 1}, {0, 0, 0, 0}, false},
        {"private 1v1", [](UILobby& l) { l.HostPrivateFreeCost(0); }, {1, 1, 0, 0}, {0, 0, 0, 0}, false},
        {"online mission of type 1", [](UILobby& l) { l.SearchGameOnline(1); }, {1, 1, 1, 1}, {1, 1, 0, 0}, false},
        {"online mission of type 0", [](UILobby& l) { l.SearchGameOnline(0); }, {1, 1, 0, 0}, {0, 0, 0, 0}, false},
        {"public hosting changes nothing", [](UILobby& l) { l.HostPublic(1); }, {1, 1, 0, 0}, {0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No frame is pumped between the call and the checks, so the layout has to be done within
        // the call itself.
        c.press(*lobby);
        for (int i = 0; i < 4; ++i) {
            engine::GameObject& slot = lobby->SlotLobbyButtons[static_cast<std::size_t>(i)]->gameObject();
            EXPECT_EQ(slot.ActiveSelf(), c.shown[i]) << "slot " << i;
            // Hidden slots are checked too: in ranked 1v1, slots 2 and 3 must be both hidden and
            // disabled.
            EXPECT_EQ(slot.GetComponent<engine::ui::Button>()->Interactable(), c.enabled[i]) << "slot " << i;
        }
        EXPECT_EQ(lobby->TeamTexts[0]->ActiveSelf(), c.labels);
        EXPECT_EQ(lobby->TeamTexts[1]->ActiveSelf(), c.labels);
        // Ends the row's search or match so the next operation is accepted. The slot layout stays
        // as it is, which the later rows depend on.
        lobby->CancelSearchGame();
        lobby->DisconnectGame();
        s.Pump(1);
    }
}

TEST_F(Lobby, RequestsLockTheControlsUntilARefusalOrTheLeaveAndAcceptedOnesOpenTheMatchLobby) {
    // A code that names no match: refused, unlocked, the notice opens.
    frontendtest::At("Lobby/Menu/JoinCode")->GetComponent<engine::ui::InputField>()->SetText("zzzzz");
    Tap("Lobby/Menu/JoinButton");
    EXPECT_TRUE(Interactable("Lobby/Menu/Host1v1"));
    EXPECT_TRUE(Shown("CantConnectPopUp"));
    Tap("CantConnectPopUp/Panel/CloseButton");

    Tap("Lobby/Menu/Host1v1");
    // Fatal, because nothing below has a meaning without a match on the server.
    ASSERT_NE(OwnMatch(), nullptr);
    EXPECT_FALSE(Interactable("Lobby/Menu/Host1v1"));
    // The code field is read as well as a button, to show that the lock reaches input fields too.
    EXPECT_FALSE(Interactable("Lobby/Menu/JoinCode"));
    EXPECT_TRUE(Shown("MatchLobby"));
    EXPECT_EQ(TextAt("MatchLobby/Panel/MatchCode"), own->matchID.Get().str());
    // The player's card comes some frames after the match lobby opens, so its slot is looked at
    // only after this wait.
    s.Pump(20);
    EXPECT_FALSE(Shown("MatchLobby/Panel/Connecting")) << "the own card reached its slot";
    ASSERT_NE(lobby->localPlayerLobbyUI.get(), nullptr);
    // The host is the first player in the match, so the card hangs under the first slot.
    EXPECT_EQ(lobby->localPlayerLobbyUI->Parent(), frontendtest::At("MatchLobby/Panel/Slot0"));

    Tap("MatchLobby/Panel/LeaveMatchButton");
    EXPECT_FALSE(Shown("MatchLobby"));
    EXPECT_TRUE(Interactable("Lobby/Menu/Host1v1"));
    EXPECT_EQ(OwnMatch(), nullptr);
    // The screen, the controls and the server's match are checked right after the tap. The card is
    // given two more pumps to go.
    s.Pump(2);
    EXPECT_EQ(lobby->localPlayerLobbyUI.get(), nullptr);
    // Searched by tag, so a card that is still there but no longer referenced by the lobby would
    // be found as well.
    EXPECT_TRUE(engine::FindGameObjectsWithTag(kPlayerCardTag).empty());

    // Searches do not lock.
    Tap("Lobby/Menu/Search1v1");
    EXPECT_TRUE(Interactable("Lobby/Menu/Host1v1"));
}

TEST_F(Lobby, ATypedCodeIsUpperCasedAndJoinsTheMatchOfAnotherPlayer) {
    OtherHosts("AB12C", false);
    frontendtest::At("Lobby/Menu/JoinCode")->GetComponent<engine::ui::InputField>()->SetText("ab12c");
    Tap("Lobby/Menu/JoinButton");
    ASSERT_NE(OwnMatch(), nullptr);
    // The code was typed as ab12c and the match is registered as AB12C, so the join can succeed
    // only if the text was upper-cased before the lookup.
    EXPECT_EQ(OwnMatch()->matchID.str(), "AB12C");
    EXPECT_EQ(TextAt("MatchLobby/Panel/MatchCode"), "AB12C");
}

TEST_F(Lobby, ARefusedPrivateHostGivesItsPointBackAndSavesIt) {
    // Enough to pass the energy check, so the press gets as far as the server's refusal.
    DataStore::DataUser->Energy = 4;
    own->PvpScenes.clear();  // the server refuses a host without an arena
    Tap("Lobby/Menu/Host2v2");
    EXPECT_EQ(OwnMatch(), nullptr);
    EXPECT_EQ(DataStore::DataUser->Energy, 4);
    EXPECT_TRUE(Interactable("Lobby/Menu/Host2v2"));
    // Reads the stored user data again, so the next check sees what was saved and not the value in
    // memory.
    DataStore::LoadData();
    EXPECT_EQ(DataStore::DataUser->Energy, 4) << "saved";
    EXPECT_EQ(TextAt("Lobby/CurrencyHeader/Energy/Value"), "<none>") << "no header in this fixture";
}

TEST_F(Lobby, TheSearchAsksTwoAndAHalfSecondsAfterThePressThenEveryThreeUntilCancelled) {
    // Another player's public match waits from 4 s on; the first search, at 2.5 s, finds nothing,
    // the second, at 5.5 s, joins it.
    Tap("Lobby/Menu/Search1v1");
    EXPECT_TRUE(Shown("SearchOverlay"));
    s.world.Advance(2.3f);
    EXPECT_TRUE(lobby->searching);
    // The first request, at 2.5 s, falls within this second, while no public match exists yet.
    s.world.Advance(1.f);
    OtherHosts("PUB01", true);  // about 4 s after the press
    // From about 4 s to about 5.2 s, still short of the second request. The 0.5 s that follows
    // leads to about 5.7 s, just past it.
    s.world.Advance(1.2f);
    EXPECT_EQ(OwnMatch(), nullptr);
    s.world.Advance(0.5f);
    EXPECT_EQ(own->matchID.Get().str(), "PUB01");
    EXPECT_FALSE(lobby->searching);
    s.Pump(1);
    EXPECT_FALSE(Shown("SearchOverlay"));
    EXPECT_TRUE(Shown("MatchLobby"));

    // Cancelled before its first request, a search sends nothing.
    lobby->DisconnectGame();
    // The joined match has to be left first, or the null check at the end would see it.
    s.Pump(2);
    Tap("Lobby/Menu/Search1v1");
    // One second is well before the first request at 2.5 s, so the cancel comes in time.
    s.world.Advance(1.f);
    Tap("SearchOverlay/Panel/CancelButton");
    EXPECT_FALSE(Shown("SearchOverlay"));
    OtherHosts("PUB02", true, "Cyd");
    // About 4 s after the press a running search would have asked once and found PUB02, so having
    // no match shows that the cancel stopped the loop.
    s.world.Advance(3.f);
    EXPECT_EQ(OwnMatch(), nullptr);
}

TEST_F(Lobby, BeginningPaysByTheMissionOfTheOwnMatch) {
    // energy is the value before the begin and after the value left by it. rushTimer tells whether
    // a boss rush timer must have been started.
    struct Case {
        const char* name;
        std::uint16_t mission;
        const char* scene;
        int energy, after;
        bool rushTimer;
    };
    // A boss rush costs 5, so 10 becomes 5, and with only 3 left the result stops at 0 instead of
    // going to -2. The other kinds cost 1.
    const Case cases[] = {
        {"a daily quest", 8001, "Floor2", 10, 9, false},
        {"a boss rush", 7001, "Floor3", 10, 5, true},
        {"a boss rush never below 0", 7001, "Floor3", 3, 0, true},
        {"an endless mission", 9001, "Floor4", 10, 9, false},
        {"a story mission", 5, "Floor1", 10, 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataStore::DataUser->Energy = c.energy;
        // Emptied for each row, so a timer found later was started by this row. Without it the
        // endless mission would still see the timer of the boss rush before it.
        DataStore::DataUser->DailyQuestsTimer = engine::List<DailyTimer>{};
        // Hosted through the player object and not by a lobby button, because the mission and its
        // scene have to be chosen per row.
        own->HostGameSinglePlayer(MatchMaker::GetRandomMatchID(), false, MatchGameType::Mission, engine::String(c.scene),
                                  c.mission, 9);
        ASSERT_NE(OwnMatch(), nullptr);
        lobby->BeginGame();
        EXPECT_EQ(DataStore::DataUser->Energy, c.after);
        // A default DateTime from the lookup means that no timer is stored under the boss rush
        // index.
        EXPECT_EQ(DataStore::DataUser->GetDailyQuestTimer(lobby->ActiveBossRushTimer->TimerIndex) != engine::DateTime(),
                  c.rushTimer);
        DataStore::LoadData();
        EXPECT_EQ(DataStore::DataUser->Energy, c.after) << "saved";
        // The row's match is ended by hand: the server drops the player, then the player object's
        // own id is reset without syncing, so the next row can host again.
        mm->PlayerDisconnected(*own, own->matchID);
        own->matchID.SetWithoutSync(engine::String(""));
        s.Pump(2);
    }
}

// A match that cannot be reached is left for the connection menu: the notice leaves the lobby's
// interface, which is hidden while an arena is loaded and goes with the lobby scene, stands
// above the next screen and is gone once closed.
TEST_F(Lobby, TheCannotConnectNoticeOutlivesTheLobbyUntilItIsClosed) {
    // Copies the situation in play: the notice sits under the interface's root object, and that
    // root is already switched off when the match is given up.
    engine::GameObject& ui = s.world.Create("--- UI");
    frontendtest::At("CantConnectPopUp")->SetParent(&ui, false);
    ui.SetActive(false);
    own->LeaveMatchCannotConnect("the party was not spawned");
    s.Pump(2);
    // Looked up again by its bare path, since the notice should no longer hang under the hidden
    // root.
    engine::GameObject* notice = frontendtest::At("CantConnectPopUp");
    ASSERT_NE(notice, nullptr) << "a root object of its own";
    // ActiveInHierarchy also takes the parents into account, so it would be false if the notice
    // were still under the inactive interface.
    EXPECT_TRUE(notice->ActiveInHierarchy());
    // Objects in the persistent scene stay when another scene is loaded, which is what lets the
    // notice outlast the lobby.
    EXPECT_EQ(notice->GetScene(), &engine::SceneManager::PersistentScene());
    Tap("CantConnectPopUp/Panel/CloseButton");
    // At also finds inactive objects, so null means that closing destroyed the notice and did not
    // merely hide it.
    EXPECT_EQ(frontendtest::At("CantConnectPopUp"), nullptr);
}

}  // namespace
