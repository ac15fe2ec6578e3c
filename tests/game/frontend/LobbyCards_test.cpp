// The match lobby's cards, the versus display, the blocking panels and the waits that give up.
#include "tests/game/frontend/LobbyKit.h"

#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/data/tables/GameData.h"
#include "game/frontend/LobbyCards.h"

namespace {

using lobbytest::Lobby;

// `child` may be a path such as "ReadyButton/Text". The child and its Text component must both
// exist, as the results are dereferenced at once.
engine::ui::Text& Text(engine::GameObject& card, const char* child) {
    return *card.FindChild(child)->GetComponent<engine::ui::Text>();
}
engine::ui::Button& Ready(engine::GameObject& card) {
    return *card.FindChild("ReadyButton")->GetComponent<engine::ui::Button>();
}
bool IsGreen(engine::GameObject& card) {
    return card.FindChild("ReadyButton")->GetComponent<engine::ui::Image>()->color == engine::ui::Color(0.f, 1.f, 0.f, 1.f);
}

TEST_F(Lobby, BothCardsSitOnTheirSlotsAndAPlayersReadyTurnsItsCardGreenOnEveryScreen) {
    PlayerController& other = OtherHosts("AB12C", false, "Bob");
    // The code is typed in lower case while the match was hosted as "AB12C"; the join must find it
    // all the same.
    frontendtest::At("Lobby/Menu/JoinCode")->GetComponent<engine::ui::InputField>()->SetText("ab12c");
    Tap("Lobby/Menu/JoinButton");
    s.Pump(40);
    // The other device's copies of the players share this process's screen: their cards go.
    for (engine::GameObject* card : engine::FindGameObjectsWithTag(kPlayerCardTag)) {
        PlayerController* shown = card->GetComponent<UIPlayer>()->Player();
        // Two players keep their cards: this host's own and the server's copy of Bob. A leftover
        // card in Slot1 could otherwise answer the path tapped further down.
        if (shown != own && shown != &other) engine::Runtime::Get().DestroyImmediate(card);
    }
    engine::GameObject* mine = lobby->localPlayerLobbyUI.get();
    engine::GameObject* theirs = other.playerLobbyUI.get();
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(theirs->Parent(), frontendtest::At("MatchLobby/Panel/Slot0")) << "the host took the first slot";
    EXPECT_EQ(mine->Parent(), frontendtest::At("MatchLobby/Panel/Slot1"));
    EXPECT_FALSE(Shown("MatchLobby/Panel/Connecting"));
    const auto& heroes = GameData::Current().HeroDB().Heroes;
    EXPECT_EQ(Text(*mine, "NickName").GetText(), "Ann");
    // The fixture's team holds the hero with index 1, so the card must show entry 1 of the hero
    // table.
    EXPECT_EQ(Text(*mine, "PlayerText").GetText(), heroes[1].HeroName.str());
    EXPECT_EQ(mine->FindChild("Avatar")->GetComponent<engine::ui::Image>()->SpriteName, heroes[1].HeroIcon.str());
    EXPECT_EQ(Text(*theirs, "NickName").GetText(), "Bob");
    EXPECT_EQ(Text(*theirs, "ReadyButton/Text").GetText(), "Not Ready");
    EXPECT_FALSE(Ready(*theirs).Interactable());
    EXPECT_TRUE(Ready(*mine).Interactable());

    // This is sent from Bob's own device, so his state has to reach the server before the card
    // here can change; the pumps give it time.
    OtherDevice().CmdReadyToPlay();
    s.Pump(3);
    EXPECT_EQ(Text(*theirs, "ReadyButton/Text").GetText(), "Ready");
    EXPECT_TRUE(IsGreen(*theirs));
    Tap("MatchLobby/Panel/Slot1/Card/ReadyButton");
    s.Pump(3);
    EXPECT_EQ(Text(*mine, "ReadyButton/Text").GetText(), "Ready");
    EXPECT_TRUE(IsGreen(*mine));
    EXPECT_FALSE(Ready(*mine).Interactable());

    // Not ready again: "Start" in white, and only the own button unlocks.
    for (PlayerController* p : {own, &other}) p->playerLobbyUI->GetComponent<UIPlayer>()->SetButtonReady(false);
    // Going back from ready gives a different label from the "Not Ready" that Bob's fresh card
    // showed above.
    EXPECT_EQ(Text(*mine, "ReadyButton/Text").GetText(), "Start");
    EXPECT_FALSE(IsGreen(*mine));
    EXPECT_TRUE(Ready(*mine).Interactable());
    EXPECT_FALSE(Ready(*theirs).Interactable());
}

TEST_F(Lobby, APeersHeroOutsideTheTableAndItsMarkupShowPlainAndLoggedOnce) {
    engine::GameObject& g = s.world.Create("Peer");
    auto& peer = g.AddComponent<PlayerController>();
    // 60000 fits the 16-bit index but lies past the end of the hero table. The values are set
    // without sync because this peer is a bare object, not a connected player.
    peer.TeamLeaderIndex.SetWithoutSync(60000);
    peer.PlayerNickName.SetWithoutSync(engine::String("<color=red>Mallory the Magnificent</color>"));
    engine::GameObject* card = lobby->SpawnPlayerUiPrefab(peer);
    ASSERT_NE(card, nullptr);
    card->GetComponent<UIPlayer>()->UpdateUi();
    engine::ui::Text& nick = Text(*card, "NickName");
    EXPECT_FALSE(nick.RichText);
    EXPECT_FALSE(nick.Wrap);
    // The nickname's 42 characters are cut to 17 plus three dots, 20 in all. With rich text off,
    // the tag counts and shows as ordinary letters: 11 for "<color=red>" and 6 for "Mallor".
    EXPECT_EQ(nick.GetText(), "<color=red>Mallor...");
    EXPECT_EQ(Text(*card, "PlayerText").GetText(), "Player 0");
    EXPECT_EQ(card->FindChild("Avatar")->GetComponent<engine::ui::Image>()->SpriteName, "icon/hero/unknown");
    int logged = 0;
    for (const auto& line : s.world.Log().Texts()) logged += line.find("60000 is not in the hero table") != std::string::npos;
    // The count covers both the spawn and the explicit UpdateUi, so drawing the card again must
    // not add another entry for the same bad index.
    EXPECT_EQ(logged, 1);
}

TEST_F(Lobby, TheVersusDisplayShowsOneToFourCardsHighestSlotFirst) {
    std::vector<PlayerController*> players;
    for (int i = 0; i < 4; ++i) {
        auto& p = s.world.Create("Peer" + std::to_string(i)).AddComponent<PlayerController>();
        p.PlayerSlot.SetWithoutSync(static_cast<std::uint16_t>(i));
        p.PlayerNickName.SetWithoutSync(engine::String("P" + std::to_string(i)));
        p.PlayerElo.SetWithoutSync(static_cast<std::uint16_t>(1000 + i));
        players.push_back(&p);
    }
    auto* versus = lobby->VersusDisplay.get();
    lobby->lobbyCanvas->SetActive(true);  // the loading panel comes up over the match lobby
    for (std::size_t count = 1; count <= 4; ++count) {
        SCOPED_TRACE(count);
        // Each round adds one card and keeps the earlier ones, so `count` is the number of cards.
        // In round 3 the slots 0, 1 and 2 are present: position 0 shows P2 with 1002, and position
        // 2 shows P0.
        engine::GameObject* card = lobby->SpawnPlayerUiPrefab(*players[count - 1]);
        s.Pump(1);
        lobby->ShowLoadingScenePanel();
        EXPECT_TRUE(Shown("LoadingScenePanel"));
        EXPECT_EQ(versus->VersusPanel->ActiveSelf(), count >= 2);
        EXPECT_EQ(versus->Slots[2]->ActiveSelf(), count >= 3);
        EXPECT_EQ(versus->Slots[3]->ActiveSelf(), count >= 4);
        EXPECT_EQ(versus->PLayerName[0]->GetText(), "P" + std::to_string(count - 1)) << "the highest slot first";
        EXPECT_EQ(versus->PLayerElo[0]->GetText(), std::to_string(1000 + count - 1));
        EXPECT_EQ(versus->PLayerName[count - 1]->GetText(), "P0");
        ASSERT_NE(card, nullptr);
    }
    lobby->FadeOutLoadingScenePanel();
    s.world.Advance(2.f);
    EXPECT_LT(lobby->LoadingScenePanel->Alpha(), 0.05f);
}

TEST_F(Lobby, TheVersionAndBannedPanelsStandOverTheClickBlocker) {
    auto* blocker = lobby->AvoidClicksInputs.get();
    lobby->ActiveNotSameVersionCanvas(true);
    EXPECT_TRUE(Shown("NotSameVersion"));
    EXPECT_EQ(blocker->Alpha(), 1.f);
    EXPECT_TRUE(blocker->BlocksRaycasts);
    // Blocked means that a cover took the click, which is a different answer from a button that is
    // not interactable.
    EXPECT_EQ(Click("Lobby/Menu/Host1v1"), engine::ui::ClickResult::Blocked);
    lobby->ActiveNotSameVersionCanvas(false);
    EXPECT_FALSE(Shown("NotSameVersion"));
    EXPECT_EQ(blocker->Alpha(), 0.f);
    EXPECT_FALSE(blocker->BlocksRaycasts);
    EXPECT_EQ(Click("Lobby/Menu/Host1v1"), engine::ui::ClickResult::Clicked);
    // The click just above went through to the host button, so its effect is undone before the
    // next part starts.
    lobby->DisconnectGame();
    s.Pump(2);
    // The real answers: the same version clears it; a banned account raises its panel for good.
    own->CmdGetServerVersion();
    EXPECT_FALSE(Shown("NotSameVersion"));
    own->AccountBanned = true;
    own->HostGame(false, 0);
    EXPECT_TRUE(Shown("BannedAccount"));
    EXPECT_TRUE(blocker->BlocksRaycasts);
    EXPECT_EQ(Click("Lobby/Menu/Host1v1"), engine::ui::ClickResult::Blocked);
}

TEST_F(Lobby, AnOwnCardThatNeverReachesASlotLeavesTheMatchLobbyAfterThirtySeconds) {
    // The local player object is gone: the answer comes, no card can be made.
    PlayerController::localPlayerController.reset();
    lobby->HostSuccess(true, engine::String("QQQQQ"));
    EXPECT_TRUE(Shown("MatchLobby/Panel/Connecting"));
    s.world.Advance(29.5f);
    EXPECT_TRUE(Shown("MatchLobby"));
    // 29.5 seconds plus this one make 30.5, so the two checks hold the 30-second limit from both
    // sides.
    s.world.Advance(1.f);
    EXPECT_FALSE(Shown("MatchLobby"));
    EXPECT_TRUE(Shown("CantConnectPopUp"));
    EXPECT_TRUE(Interactable("Lobby/Menu/Host1v1"));
    // A spectator waits for the begin as long as it takes.
    frontendtest::At("CantConnectPopUp")->SetActive(false);
    lobby->JoinSuccessLikeObserver(true, engine::String("QQQQQ"));
    // Ten seconds past the limit that ended the wait above.
    s.world.Advance(40.f);
    EXPECT_TRUE(Shown("MatchLobby"));
    EXPECT_TRUE(Shown("MatchLobby/Panel/LeaveMatchButton"));
}

TEST_F(Lobby, OnlineAndGuildWarBeginsAndAMissionMissingFromTheTable) {
    // `begin` points to the lobby method to call, and `after` is the energy left: the boss rush
    // costs 5, the guild war 3 and the other rows 1 each.
    struct Case {
        const char* name;
        std::uint16_t mission;
        const char* scene;
        void (UILobby::*begin)();
        int after;  // from 10
    };
    const Case cases[] = {
        {"online boss rush", 7001, "Floor3", &UILobby::BeginGameOnline, 5},
        {"online story", 5, "Floor1", &UILobby::BeginGameOnline, 9},
        {"online daily", 8001, "Floor2", &UILobby::BeginGameOnline, 9},
        {"guild war", 5, "Floor1", &UILobby::BeginGameGuildWar, 7},
        {"a mission the table lacks", 5, "Floor1", &UILobby::BeginGame, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataStore::DataUser->Energy = 10;
        own->HostGameSinglePlayer(MatchMaker::GetRandomMatchID(), false, MatchGameType::Mission,
                                  engine::String(c.scene), c.mission, 9);
        ASSERT_NE(OwnMatch(), nullptr);
        // The id is swapped after hosting, so mission 5 is hosted as usual and the begin is what
        // meets the unknown 4444. The row is recognised by its name, so renaming it in the table
        // means changing this line too.
        if (std::string(c.name) == "a mission the table lacks") OwnMatch()->MatchMissionId = 4444;
        (lobby->*c.begin)();
        EXPECT_EQ(DataStore::DataUser->Energy, c.after);
        // Takes the player out of the registry's match so that the next row can host a new one.
        mm->PlayerDisconnected(*own, own->matchID);
        s.Pump(2);
    }
    EXPECT_TRUE(s.world.Logged("mission 4444"));
}

TEST_F(Lobby, TheTeamLevelAndTheTwoLeagues) {
    DataStore::DataUser->MaxHonorPoint = 2500;
    DataStore::DataUser->HonorPoints = 2500;
    // Both point values are 2500 and still the results differ, 3 here and 4 below, so the two
    // league methods can't stand in for each other.
    EXPECT_EQ(lobby->GetPlayerMaxLeague(), 3);
    EXPECT_EQ(lobby->GetPlayerLeague(), 4);
    // The team's single hero is at level 9, which makes that the highest level.
    EXPECT_EQ(lobby->TeamMaxLevelPLayerLevel(), 9);
}

}  // namespace
