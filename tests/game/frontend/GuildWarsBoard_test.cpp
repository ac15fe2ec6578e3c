// The guild-war board and its team preparation, clicked by path on a device connected to a
// guild-war server in the same process (a host whose commands run at once) with a guild store of
// its own: the three information panels, the rank's buttons, the rules of the preparation, its
// automatic fill and taps, playing and claiming, and the wait that never ends.
#include "tests/game/frontend/FrontendKit.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "game/frontend/GuildWarsBoard.h"
#include "game/frontend/GuildWarsBoardScreen.h"
#include "game/frontend/SetupYourGuild.h"
#include "tests/game/net/ConnectKit.h"
#include "tests/game/net/PlayerKit.h"

namespace {

constexpr const char* kAnn = "aaaaaaaaaaaaaaaaaaaaaaaa";
constexpr const char* kBob = "bbbbbbbbbbbbbbbbbbbbbbbb";
const std::string kBoard = "GuildWarsBoard/GuildInfoPanel/";
const std::string kPrep = "GuildWarsBoard/GuildPreparationPanel/";

GuildData Guild(std::int16_t id, std::int16_t rank, const char* holder, int annWins, int teams = 3, int perTeam = 2) {
    GuildData g;
    g.GuildId = id;
    g.GuildRank = rank;
    g.GuildTeamRequirements = static_cast<std::int16_t>(teams);
    g.GuildPlayersByTeamRequirements = static_cast<std::int16_t>(perTeam);
    g.CoinsRewards = 120;
    g.DiamondsRewards = 6;
    g.CurrentPlayerNick = engine::String(holder == kAnn ? "Ann" : "<b>Bob</b>");
    g.CurrentPlayerDbId = engine::String(holder);
    g.WinTimes = 5;
    g.Battles = 12;
    g.ConquestTimeDate = engine::String("03/14/2026 09:26:53");
    g.CurrentHeroDefenders = engine::List<HeroUnlocked>::Empty();
    for (std::uint16_t i = 0; i < 6; ++i) {
        HeroUnlocked h;
        h.Index = static_cast<std::uint16_t>(3 + i);
        h.Level = 4;
        g.CurrentHeroDefenders.Add(h);
    }
    g.PlayersWinnerList = engine::List<std::string>::Empty();
    for (int i = 0; i < annWins; ++i) g.PlayersWinnerList.Add(kAnn);
    return g;
}

class GuildBoardScreen : public ::testing::Test {
protected:
    GuildBoardScreen() {
        DataStore::AutomaticHeroConfigData = std::make_shared<AutomaticHeroConfigData>();
        DataUser& user = *DataStore::DataUser;
        user.NickName = "Ann";
        user.ServerDbId = engine::String(kAnn);
        user.Energy = 3;
        // Heroes 1 to 9 and 12 are owned, each at level 10.
        for (std::uint16_t i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 12}) {
            HeroUnlocked h;
            h.Index = i;
            h.Level = 10;
            user.GetHeroesUnlocked().Add(h);
        }
        store = &s.world.Spawn<connecttest::MemoryGuildStore>();
        store->guilds = {Guild(1, 0, kAnn, 5), Guild(2, 0, kBob, 19), Guild(4, 0, kBob, 3), Guild(3, 0, kBob, 20),
                         Guild(5, 1, kBob, 0)};
        store->guilds[2].ConquestTimeDate = engine::String("someday");
        lobby = &s.world.Spawn<connecttest::FakeLobby>();
        s.StartHost();
        EXPECT_TRUE(s.AllReady());
        own = &s.Local(*s.server);
        own->PlayerOnServerIndex = engine::String(kAnn);
        own->PlayerNickName = engine::String("Ann");
        board = &GuildWarsBoardScreen::Build();
        board->KeepGuildSelectedPrefab = [this] { ++orders; };
        s.Pump(1);
    }
    ~GuildBoardScreen() override { PlayerController::localPlayerController.reset(); }

    // The board's first list, 2 s after it opened.
    void Opened() {
        EXPECT_TRUE(Shown("GuildLoading"));
        s.world.Advance(1.9f);
        EXPECT_TRUE(board->GuildButtons[0]->GuildData == std::nullopt);
        s.world.Advance(0.2f);
        ASSERT_TRUE(board->GuildButtons[0]->GuildData.has_value());
        EXPECT_FALSE(Shown("GuildLoading"));
    }
    static std::string TextAt(const std::string& path) { return frontendtest::TextAt(path); }
    void Press(const std::string& path) {
        ASSERT_EQ(engine::ui::EventSystem::ClickByPath(path), engine::ui::ClickResult::Clicked) << path;
        s.Pump(1);
    }
    static bool Shown(const std::string& path) {
        engine::GameObject* g = frontendtest::At(path);
        return g && g->ActiveInHierarchy();
    }
    std::string Button(int i) const { return kBoard + "GuildButtons/GuildButton" + std::to_string(i); }
    SetupYourGuild& Prep() const { return *board->SetupYourGuild; }
    // The heroes the pool still shows, in pool order.
    std::vector<int> Pool() const {
        std::vector<int> heroes;
        for (const auto& b : Prep().HeroGuildButtonsNoTeam)
            if (b->gameObject().ActiveSelf() && b->HeroIndex >= 0) heroes.push_back(b->HeroIndex);
        return heroes;
    }
    std::string Slot(int team, int slot) const {
        return kPrep + "Team" + std::to_string(team) + "/Slot" + std::to_string(slot);
    }
    std::string PoolButtonOf(int hero) const {
        for (std::size_t i = 0; i < Prep().HeroGuildButtonsNoTeam.size(); ++i)
            if (Prep().HeroGuildButtonsNoTeam[i]->HeroIndex == hero) return kPrep + "Pool/Hero" + std::to_string(i);
        return "";
    }

    engine::test::TempDir dir;
    playertest::Session s;
    frontendtest::Device device{s.world, dir.Path()};
    connecttest::MemoryGuildStore* store = nullptr;
    connecttest::FakeLobby* lobby = nullptr;
    PlayerController* own = nullptr;
    GuildWarsBoard* board = nullptr;
    int orders = 0;
};

TEST_F(GuildBoardScreen, TheRankFillsItsButtonsAndEachGuildShowsItsPanel) {
    Opened();
    // Four guilds of rank 0: the spare buttons are hidden.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Shown(Button(i))) << i;
    EXPECT_FALSE(Shown(Button(4)));
    EXPECT_EQ(TextAt(Button(1) + "/Name"), "<b>Bob</b> | Guild wars");
    // The own guild: no count, though the own id stands in its winner list; its panel.
    EXPECT_FALSE(Shown(Button(0) + "/Frame"));
    EXPECT_FALSE(Shown(Button(0) + "/CallToAction"));
    EXPECT_TRUE(Shown(kBoard + "GuildYourInfoPanel"));
    EXPECT_FALSE(Shown(kBoard + "GuildCombatPanel"));
    EXPECT_EQ(TextAt(kBoard + "GuildYourInfoPanel/Wins/Value"), "7");
    EXPECT_EQ(TextAt(kBoard + "GuildYourInfoPanel/Battles/Value"), "12");
    EXPECT_TRUE(Shown(kBoard + "GuildYourInfoPanel/Defenders/Hero5"));
    EXPECT_FALSE(Shown(kBoard + "GuildYourInfoPanel/Defenders/Hero6"));
    EXPECT_TRUE(Shown(kBoard + "NotAllowedPanel"));
    EXPECT_FALSE(DataStore::AutomaticHeroConfigData->CurrentGuildSelected.has_value());
    EXPECT_EQ(board->GuildButtons[0]->CheckBoxImage->SpriteName, "medal/gold");

    // 19 perfect wins: the combat panel on the way to 20; the choice is saved.
    EXPECT_EQ(TextAt(Button(1) + "/Frame/PerfectWins"), "19");
    Press(Button(1));
    EXPECT_EQ(board->GuildButtons[0]->CheckBoxImage->SpriteName, "star/empty");
    EXPECT_TRUE(Shown(kBoard + "GuildCombatPanel"));
    EXPECT_FALSE(Shown(kBoard + "GuildYourInfoPanel"));
    EXPECT_EQ(TextAt(kBoard + "GuildCombatPanel/YourWins/Value"), "19/20");
    EXPECT_EQ(TextAt(kBoard + "GuildCombatPanel/Wins/Value"), "5");
    EXPECT_EQ(TextAt(kBoard + "GuildCombatPanel/Battles/Value"), "12");
    EXPECT_EQ(TextAt(kBoard + "GuildCombatPanel/Coins/Value"), "120");
    EXPECT_EQ(TextAt(kBoard + "GuildCombatPanel/Diamonds/Value"), "6");
    // A short date in the device's own form, without the time.
    const std::string date = TextAt(kBoard + "GuildCombatPanel/CreatedTime/Value");
    EXPECT_NE(date.find("14"), std::string::npos) << date;
    EXPECT_EQ(date.find("09:26"), std::string::npos) << date;
    EXPECT_TRUE(Shown(kBoard + "NotAllowedPanel"));
    ASSERT_TRUE(DataStore::AutomaticHeroConfigData->CurrentGuildSelected.has_value());
    EXPECT_EQ(DataStore::AutomaticHeroConfigData->CurrentGuildSelected->GuildId, 2);

    // Button 2: no notice; a date that cannot be read is shown as it is stored.
    Press(Button(2));
    EXPECT_FALSE(Shown(kBoard + "NotAllowedPanel"));
    EXPECT_EQ(TextAt(kBoard + "GuildCombatPanel/YourWins/Value"), "3/20");
    EXPECT_EQ(TextAt(kBoard + "GuildCombatPanel/CreatedTime/Value"), "someday");

    // 20 perfect wins: the claim panel; the button calls to action; the chosen guild stays.
    EXPECT_TRUE(Shown(Button(3) + "/CallToAction"));
    EXPECT_FALSE(Shown(Button(3) + "/Frame"));
    Press(Button(3));
    EXPECT_TRUE(Shown(kBoard + "GuildClaimPanel"));
    EXPECT_FALSE(Shown(kBoard + "GuildCombatPanel"));
    EXPECT_EQ(DataStore::AutomaticHeroConfigData->CurrentGuildSelected->GuildId, 4);

    // Another rank.
    Press(kBoard + "RankTabs/Rank1");
    EXPECT_TRUE(Shown(Button(0)));
    EXPECT_FALSE(Shown(Button(1)));
    EXPECT_EQ(board->GuildRank, 1);
    EXPECT_EQ(DataStore::AutomaticHeroConfigData->CurrentGuildSelected->GuildId, 5);
}

TEST_F(GuildBoardScreen, TheRulesOfTheButtonAndTheRankDecideTheHeroesListed) {
    struct Case {
        const char* name;
        int rank, button;
        std::vector<int> listed;
    } const cases[] = {
        {"rank 1 from button 2: level 30 and below", 1, 2, {1, 2, 3, 4, 5, 6, 7}},
        {"rank 0 from button 0: never 2 or 12", 0, 0, {1, 3}},
        {"rank 2 from button 1", 2, 1, {1, 3, 4, 5, 6, 7, 8, 9}},
        {"button 3 lists every owned hero", 0, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 12}},
        {"a rank outside 0 to 2 caps at 0", 7, 2, {}},
    };
    // Hero n at level n * 4, hero 7 at 30 and hero 8 at 31.
    for (HeroUnlocked& h : DataStore::DataUser->GetHeroesUnlocked())
        h.Level = static_cast<std::uint16_t>(h.Index == 7 ? 30 : h.Index == 8 ? 31 : h.Index * 4);
    for (const Case& c : cases) {
        GuildData guild = Guild(9, static_cast<std::int16_t>(c.rank), kBob, 0, 3, 3);
        // Nothing filled: the teams' slots are all hidden.
        guild.GuildTeamRequirements = 0;
        Prep().SetupTeamSelectionToGuildWar(guild, c.button);
        EXPECT_EQ(Pool(), c.listed) << c.name;
    }
}

TEST_F(GuildBoardScreen, TheTeamsFillInPoolOrderAndOnlyTheGuildsTeamsTakePart) {
    GuildData three = Guild(9, 2, kBob, 0, 3, 2);
    Prep().SetupTeamSelectionToGuildWar(three, 3);
    EXPECT_EQ(Prep().GetCurrentHeroOnTeams(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Pool(), (std::vector<int>{7, 8, 9, 12}));
    EXPECT_TRUE(Prep().RequirementsCompleted());
    EXPECT_FALSE(Shown(Slot(0, 2)));

    // Two teams of three: the third row's slots are neither filled nor required.
    GuildData two = Guild(9, 2, kBob, 0, 2, 3);
    Prep().SetupTeamSelectionToGuildWar(two, 3);
    EXPECT_FALSE(Prep().Teams[2]->ActiveSelf());
    EXPECT_EQ(Prep().GetCurrentHeroOnTeams(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(Prep().RequirementsCompleted());

    // Fewer heroes than slots: the fill stops and the teams are not complete.
    GuildData few = Guild(9, 0, kBob, 0, 3, 3);
    Prep().SetupTeamSelectionToGuildWar(few, 0);
    EXPECT_EQ(Prep().GetCurrentHeroOnTeams(), (std::vector<int>{1, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_FALSE(Prep().RequirementsCompleted());
}

TEST_F(GuildBoardScreen, TapsMoveSwapOrOnlyMoveTheSelection) {
    Opened();
    Press(Button(2));
    Press(kBoard + "GuildCombatPanel/PrepareButton");
    // The list gives way to the preparation.
    EXPECT_FLOAT_EQ(board->GuildInfoPanel->Alpha(), 0.f);
    EXPECT_FLOAT_EQ(board->GuildPreparationPanel->Alpha(), 1.f);
    EXPECT_TRUE(Shown(kPrep + "BackButton"));
    EXPECT_FALSE(Shown(kBoard + "LeaveButton"));
    EXPECT_TRUE(Shown(kPrep + "PlayButton"));
    EXPECT_FALSE(Shown(kPrep + "ClaimButton"));
    // Every owned hero is within rank 0's level; three teams of two.
    EXPECT_EQ(Prep().GetCurrentHeroOnTeams(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // A slot hero and a pool hero exchange.
    const std::string seven = PoolButtonOf(7);
    Press(Slot(0, 0));
    EXPECT_TRUE(Shown(Slot(0, 0) + "/SelectedMark"));
    Press(seven);
    EXPECT_EQ(Prep().GetCurrentHeroOnTeams(), (std::vector<int>{7, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Pool(), (std::vector<int>{1, 8, 9, 12}));
    EXPECT_FALSE(Shown(Slot(0, 0) + "/SelectedMark"));
    // Two slots exchange.
    Press(Slot(0, 0));
    Press(Slot(2, 1));
    EXPECT_EQ(Prep().GetCurrentHeroOnTeams(), (std::vector<int>{6, 2, 3, 4, 5, 7}));
    // Two pool heroes: only the selection moves; the same button twice: nothing stays selected.
    Press(PoolButtonOf(8));
    Press(PoolButtonOf(9));
    EXPECT_FALSE(Shown(PoolButtonOf(8) + "/SelectedMark"));
    EXPECT_TRUE(Shown(PoolButtonOf(9) + "/SelectedMark"));
    Press(PoolButtonOf(9));
    EXPECT_FALSE(Shown(PoolButtonOf(9) + "/SelectedMark"));
    EXPECT_EQ(Pool(), (std::vector<int>{1, 8, 9, 12}));
}

TEST_F(GuildBoardScreen, PlayingNeedsFullTeamsAndThreeEnergyThenRecordsTheAttempt) {
    Opened();
    Press(Button(2));
    Press(kBoard + "GuildCombatPanel/PrepareButton");
    // Rearranged: hero 12 into team two, then moved to team three.
    Press(Slot(1, 1));
    Press(PoolButtonOf(12));
    Press(Slot(1, 1));
    Press(Slot(2, 0));
    ASSERT_TRUE(Prep().RequirementsCompleted());
    DataStore::DataUser->Energy = 2;
    Press(kPrep + "PlayButton");
    EXPECT_TRUE(Shown("GuildNoEnergy"));
    EXPECT_EQ(store->Find(4)->Battles, 12);
    Press("GuildNoEnergy/Panel/CloseButton");
    DataStore::DataUser->Energy = 3;
    Press(kPrep + "PlayButton");
    EXPECT_EQ(store->Find(4)->Battles, 13);
    EXPECT_EQ((store->attacks[{4, kAnn}]), 1);
    EXPECT_EQ(orders, 1);
    const auto& plan = DataStore::AutomaticHeroConfigData->HeroesOnGuildWars;
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(plan->GuildWarId, 4);
    EXPECT_EQ(plan->GuildWarHeroSlot, 2);
    EXPECT_EQ(std::vector<int>(plan->HeroIndex.begin(), plan->HeroIndex.end()), Prep().GetCurrentHeroOnTeams());
    EXPECT_FALSE(Shown("GuildLoading"));
}

TEST_F(GuildBoardScreen, ATeamMissingAHeroIsRefused) {
    Opened();
    Press(Button(2));
    Press(kBoard + "GuildCombatPanel/PrepareButton");
    Prep().HeroGuildButtonsTeamOne[0]->SetupButton(-1);
    Press(kPrep + "PlayButton");
    EXPECT_TRUE(Shown("GuildNeedTeams"));
    EXPECT_EQ(store->Find(4)->Battles, 12);
    EXPECT_EQ(orders, 0);
}

TEST_F(GuildBoardScreen, AClaimStoresTheTeamsInOrderAndTheRankIsReloaded) {
    Opened();
    Press(Button(3));
    Press(kBoard + "GuildClaimPanel/ClaimGuildButton");
    EXPECT_TRUE(Shown(kPrep + "ClaimButton"));
    EXPECT_FALSE(Shown(kPrep + "PlayButton"));
    DataStore::DataUser->Energy = 0;  // a claim needs none
    Press(kPrep + "ClaimButton");
    ASSERT_EQ(store->claims, std::vector<std::int16_t>{3});
    EXPECT_TRUE(s.world.LoggedExactly("Completed"));
    EXPECT_TRUE(Shown("GuildClaimed"));
    EXPECT_TRUE(Shown("GuildLoading"));
    std::vector<int> defenders;
    for (const HeroUnlocked& h : store->Find(3)->CurrentHeroDefenders) defenders.push_back(h.Index);
    EXPECT_EQ(defenders, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(store->Find(3)->CurrentPlayerDbId.str(), kAnn);
    // 1.5 s later the rank again: the won guild is the player's own.
    s.world.Advance(1.6f);
    EXPECT_FALSE(Shown("GuildLoading"));
    Press("GuildClaimed/Panel/CloseButton");
    Press(Button(3));
    EXPECT_TRUE(Shown(kBoard + "GuildYourInfoPanel"));
}

TEST_F(GuildBoardScreen, ARefusedClaimShowsNoNoticeAndTheRankStillShowsTheHolder) {
    Opened();
    Press(Button(3));
    Press(kBoard + "GuildClaimPanel/ClaimGuildButton");
    // Meanwhile the server knows fewer perfect wins of the player.
    store->Find(3)->PlayersWinnerList = engine::List<std::string>{kAnn};
    Press(kPrep + "ClaimButton");
    EXPECT_FALSE(Shown("GuildClaimed"));
    EXPECT_FALSE(s.world.LoggedExactly("Completed"));
    EXPECT_FLOAT_EQ(board->GuildInfoPanel->Alpha(), 1.f);
    s.world.Advance(1.6f);
    EXPECT_EQ(store->Find(3)->CurrentPlayerDbId.str(), kBob);
    Press(Button(3));
    EXPECT_TRUE(Shown(kBoard + "GuildCombatPanel"));
    EXPECT_EQ(TextAt(kBoard + "GuildCombatPanel/YourWins/Value"), "1/20");
}

TEST_F(GuildBoardScreen, AnAnswerThatNeverComesEndsTheWaitAndALateOneIsIgnored) {
    Opened();
    store->failing = true;
    Press(kBoard + "RankTabs/Rank1");
    EXPECT_TRUE(Shown("GuildLoading"));
    s.world.Advance(29.9f);
    EXPECT_TRUE(Shown("GuildLoading"));
    s.world.Advance(0.2f);
    EXPECT_FALSE(Shown("GuildLoading"));
    EXPECT_EQ(lobby->cannotConnect, 1);
    EXPECT_TRUE(Shown(kBoard + "GuildButtons"));
    // The late list changes nothing.
    board->SetupGuildRankData(engine::List<GuildData>{Guild(8, 1, kBob, 0)});
    EXPECT_EQ(board->GuildButtons[0]->GuildData->GuildId, 1);
}

}  // namespace
