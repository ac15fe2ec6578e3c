/*
 * Shows the guilds of one rank, lets the player pick one and leads to an attack or a claim.
 * Requests go out through the local PlayerController, and each is preceded by Wait, which raises
 * the loading panel and starts a timeout; the matching answer must pass Answered before it is
 * used. FillGuildInfo keeps the picked guild in chosen_ and opens one of three panels: own guild,
 * claimable guild or guild to attack. OpenPreparation then shows the team setup, from which the
 * attack or the claim is sent. A confirmed attack creates the order that starts the war.
 */
#include "game/frontend/GuildWarsBoard.h"

#include <algorithm>
#include <ctime>
#include <exception>
#include <iomanip>
#include <locale>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Widgets.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/Internationalization.h"
#include "game/data/tables/GameData.h"
#include "game/frontend/GuildWarStart.h"
#include "game/frontend/SetupYourGuild.h"
#include "game/net/PlayerController.h"
#include "game/net/connect/ConnectionMenu.h"
#include "game/net/connect/GameNetworkManager.h"
#include "game/net/screens/LobbyScreen.h"

namespace ui = engine::ui;

namespace {

// An empty reference is skipped, so a screen may leave out panels it does not have.
void Show(const engine::Ptr<engine::GameObject>& g, bool shown) {
    if (engine::GameObject* o = g.get()) o->SetActive(shown);
}

void Write(const engine::Ptr<ui::Text>& t, const std::string& text) {
    if (ui::Text* label = t.get()) label->SetText(text);
}

// Empty when no user is loaded; the callers treat that as owning no guild and having no wins.
std::string OwnAccount() { return DataStore::DataUser ? DataStore::DataUser->ServerDbId.str() : std::string(); }

std::string GuildTitle(const GuildData& guild) {
    return guild.CurrentPlayerNick.str() + " | " + Internationalization::Word("Guild Wars");
}

PlayerController* Local() { return PlayerController::localPlayerController.get(); }

}  // namespace

// --- one guild button ---

void GuildButton::SetupGuildButton(const ::GuildData& guildData) {
    GuildData = guildData;
    if (ui::Text* label = MissionNameText.get()) {
        // A nickname is shown as it was typed, never as markup.
        label->RichText = false;
        label->SetText(GuildTitle(guildData));
    }
    // Enough wins replace the counter with the call to action. Below that the counter shows,
    // except on the player's own guild, where the number is set but its frame stays hidden.
    const int wins = GetYourCurrentWinsOnThisWar();
    ui::Text* count = PerfectWins.get();
    engine::GameObject* frame = count ? count->gameObject().Parent() : nullptr;
    if (wins >= GuildWarsBoard::kClaimWins) {
        Show(CallToAction, true);
        if (frame) frame->SetActive(false);
        return;
    }
    Show(CallToAction, false);
    if (count) count->SetText(std::to_string(wins));
    if (frame) frame->SetActive(!GuildWarsBoard::IsOwnGuild(guildData));
}

int GuildButton::GetYourCurrentWinsOnThisWar() const { return GuildData ? GuildWarsBoard::PerfectWinsOf(*GuildData) : 0; }

void GuildButton::SelectThisGuild() { Selected(true); }

void GuildButton::Selected(bool selected) {
    if (ui::Image* box = CheckBoxImage.get()) box->SpriteName = selected ? SelectedSprite : NormalSprite;
}

// --- the board ---

int GuildWarsBoard::PerfectWinsOf(const ::GuildData& guild) {
    const std::string own = OwnAccount();
    if (own.empty()) return 0;
    return static_cast<int>(std::count(guild.PlayersWinnerList.begin(), guild.PlayersWinnerList.end(), own));
}

bool GuildWarsBoard::IsOwnGuild(const ::GuildData& guild) {
    const std::string own = OwnAccount();
    return !own.empty() && guild.CurrentPlayerDbId.str() == own;
}

std::string GuildWarsBoard::ShortDate(const ::GuildData& guild) {
    const std::optional<engine::DateTime> when = guild.ConquestTime();
    if (!when) return guild.ConquestTimeDate.str();
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
    tm.tm_year = when->Year() - 1900;
    tm.tm_mon = when->Month() - 1;
    tm.tm_mday = when->Day();
    std::ostringstream out;
    try {
        // The user's locale sets the order of day, month and year. std::locale throws when the
        // system names a locale that is not installed, and the classic format then stands in.
        out.imbue(std::locale(""));
    } catch (const std::exception&) {
        out.imbue(std::locale::classic());
    }
    out << std::put_time(&tm, "%x");
    return out.str();
}

// A catalogue given to the board comes before the one of the current game data.
const ::HeroDB& GuildWarsBoard::Catalogue() const { return HeroDb ? *HeroDb : GameData::Current().HeroDB(); }

// Installed in Awake, before Start can send a request, so the board is in place when an answer
// arrives.
void GuildWarsBoard::Awake() { GuildBoard::Install(*this); }

void GuildWarsBoard::OnDestroy() { GuildBoard::Uninstall(*this); }

void GuildWarsBoard::Start() {
    // A war about to start on this device: the board stays idle and out of sight.
    if (KeepGuildSelected::Instance) {
        gameObject().SetActive(false);
        return;
    }
    StartCoroutine(LoadingGuildWarData());
}

engine::Routine GuildWarsBoard::LoadingGuildWarData() {
    Show(LoadingGuilds, true);
    co_await engine::WaitForSeconds(kFirstLoad);
    GuildRank = 0;
    GetCurrentGuildsData(0);
}

// Returns from the preparation to the list and asks for the same rank again. The loading panel
// stays up through the delay and comes down with the answer or the timeout.
engine::Routine GuildWarsBoard::LoadingGuildWarCurrentData(std::int16_t guildRank) {
    Show(LoadingGuilds, true);
    ActiveGuildBoardCanvasGroup(true);
    co_await engine::WaitForSeconds(kReloadAfterClaim);
    GuildRank = guildRank;
    GetCurrentGuildsData(guildRank);
}

void GuildWarsBoard::GetCurrentGuildsData(int guildRank) {
    GuildRank = guildRank;
    PlayerController* own = Local();
    if (!own) {
        engine::Log::Warning("GuildWarsBoard: no player object to ask for the guilds");
        return;
    }
    // Waiting is noted before the request leaves; an answer that came back at once would otherwise
    // be refused as not awaited.
    Wait(Waiting::Guilds);
    own->GetCurrentGuildsByRank(guildRank);
}

// Only one kind of answer is awaited at a time: a new request replaces the former one, whose
// answer is then ignored if it is of another kind. The raised number marks the timer that belongs
// to this wait.
void GuildWarsBoard::Wait(Waiting what) {
    waiting_ = what;
    Show(LoadingGuilds, true);
    StartCoroutine(GiveUpWaiting(++wait_));
}

bool GuildWarsBoard::Answered(Waiting what) {
    if (waiting_ != what) {
        engine::Log::Warning("GuildWarsBoard: an answer that was not awaited (or came too late) is ignored");
        return false;
    }
    waiting_ = Waiting::Nothing;
    // Raising the number retires the running timer, even if a new wait starts before it fires.
    ++wait_;
    Show(LoadingGuilds, false);
    return true;
}

engine::Routine GuildWarsBoard::GiveUpWaiting(int wait) {
    co_await engine::WaitForSeconds(kLongestWait);
    // A timer acts only for its own wait. Say the guild request is number 1: its answer raises
    // wait_ to 2 and an attack request to 3, so timer 1 finds 3 and ends, while timer 3 still
    // guards the attack.
    if (wait != wait_ || waiting_ == Waiting::Nothing) co_return;
    engine::Log::Warning("GuildWarsBoard: the guild-war server did not answer in time");
    waiting_ = Waiting::Nothing;
    Show(LoadingGuilds, false);
    // A timeout during the preparation also brings the list back, so the player does not stay on a
    // panel whose request has failed.
    ActiveGuildBoardCanvasGroup(true);
    if (LobbyScreen* lobby = LobbyScreen::Instance()) lobby->ActiveCannotConnectCanvas();
}

void GuildWarsBoard::SetupGuildRankData(const engine::List<::GuildData>& guildsData) {
    if (!Answered(Waiting::Guilds)) return;
    for (std::size_t i = 0; i < GuildButtons.size(); ++i) {
        GuildButton* button = GuildButtons[i].get();
        if (!button) continue;
        const bool shown = i < guildsData.size();
        button->gameObject().SetActive(shown);
        // A button beyond the end of the answer loses its old guild as well as being hidden, since
        // FillGuildInfo takes a button with a guild as one that can be chosen. With 3 guilds and 5
        // buttons, the last 2 are emptied.
        if (shown) button->SetupGuildButton(guildsData[i]);
        else button->GuildData.reset();
    }
    // The first guild is opened at once, so the panels and chosen_ match the new list without a
    // press.
    if (guildsData.size() > 0 && !GuildButtons.empty()) FillGuildInfo(0);
}

// The index can come from outside, so it is checked for range, for a missing button and for a
// button without a guild before any state changes.
void GuildWarsBoard::FillGuildInfo(int buttonIndex) {
    GuildButton* chosen = buttonIndex >= 0 && static_cast<std::size_t>(buttonIndex) < GuildButtons.size()
                              ? GuildButtons[static_cast<std::size_t>(buttonIndex)].get()
                              : nullptr;
    if (!chosen || !chosen->GuildData) {
        engine::Log::Warning("GuildWarsBoard.FillGuildInfo: button " + std::to_string(buttonIndex) + " shows no guild");
        return;
    }
    ButtonIndex = buttonIndex;
    for (std::size_t i = 0; i < GuildButtons.size(); ++i)
        if (GuildButton* b = GuildButtons[i].get()) b->Selected(static_cast<int>(i) == buttonIndex);
    Show(NotAllowedPanel, buttonIndex == 0 || buttonIndex == 1);
    // The index of the button is sent here, not the guild's id; the attack and the claim send
    // GuildId instead.
    if (PlayerController* own = Local()) own->CmdSetCurrentGuild(static_cast<std::int16_t>(buttonIndex));
    const ::GuildData& guild = *chosen->GuildData;
    // A copy, because the button's own data is replaced or reset by the next answer while the
    // preparation still needs the guild. It is set before the branches, so all three kinds of
    // guild can reach it.
    chosen_ = guild;
    CurrentWinnerTimeOnThisGuild = PerfectWinsOf(guild);

    // Tested before the wins, so a player is not offered a claim on a guild that is already
    // theirs.
    if (IsOwnGuild(guild)) {
        if (ui::Text* name = YourGuildNameInfo.get()) {
            name->RichText = false;
            name->SetText(GuildTitle(guild));
        }
        // The owner sees the battles that WinTimes does not count: 10 battles with 3 WinTimes give
        // 7 here, while an attacker's panel shows the 3.
        Write(YourGuildInfoWins, std::to_string(guild.Battles - guild.WinTimes));
        Write(YourGuildInfoBattles, std::to_string(guild.Battles));
        ShowDefenders(guild, HeroOnYourGuildImage);
        Show(ClaimGuildButton, false);
        Show(GuildClaimPanel, false);
        Show(GuildYourInfoPanel, true);
        Show(GuildCombatPanel, false);
        return;
    }
    if (CurrentWinnerTimeOnThisGuild >= kClaimWins) {
        Show(GuildYourInfoPanel, false);
        Show(ClaimGuildButton, true);
        Show(GuildClaimPanel, true);
        Show(GuildCombatPanel, false);
        return;
    }
    Write(GuildInfoYourWins, std::to_string(CurrentWinnerTimeOnThisGuild) + "/20");
    Write(GuildInfoWins, std::to_string(guild.WinTimes));
    Write(GuildInfoBattles, std::to_string(guild.Battles));
    Write(GuildInfoCreatedTime, ShortDate(guild));
    Write(CoinsRewards, std::to_string(guild.CoinsRewards));
    Write(DiamondsRewards, std::to_string(guild.DiamondsRewards));
    // Only a guild open to attack is stored. KeepGuildSelected reads it after the scene change,
    // when this board is gone. A failed save is only logged, as the copy in memory still serves
    // the coming war.
    if (DataStore::AutomaticHeroConfigData) {
        DataStore::AutomaticHeroConfigData->CurrentGuildSelected = guild;
        if (!DataStore::SaveHeroAutomaticData()) engine::Log::Error("GuildWarsBoard: the chosen guild was not saved");
    }
    ShowDefenders(guild, HeroOnGuild);
    Show(GuildYourInfoPanel, false);
    Show(ClaimGuildButton, false);
    Show(GuildClaimPanel, false);
    Show(GuildCombatPanel, true);
}

void GuildWarsBoard::ShowDefenders(const ::GuildData& guild, const std::vector<engine::Ptr<ui::Image>>& pictures) const {
    // All pictures are hidden first, or a guild with fewer defenders would keep some of the last
    // guild's heroes on show.
    for (const auto& p : pictures)
        if (ui::Image* image = p.get()) image->gameObject().SetActive(false);
    const ::HeroDB& db = Catalogue();
    // Stops at the shorter of the two lists: 5 defenders on 3 pictures show the first 3.
    for (std::size_t i = 0; i < guild.CurrentHeroDefenders.size() && i < pictures.size(); ++i) {
        const std::size_t hero = guild.CurrentHeroDefenders[i].Index;
        ui::Image* image = pictures[i].get();
        // A defender the hero table does not know has no picture.
        if (!image || hero >= db.Heroes.size()) continue;
        image->SpriteName = db.Heroes[hero].HeroIcon.str();
        image->gameObject().SetActive(true);
    }
}

// The list and the preparation exclude each other, and each has its own back button: one leaves
// the guild war, the other belongs to the preparation.
void GuildWarsBoard::ActiveGuildBoardCanvasGroup(bool active) {
    Show(BackButtonLeaveGuildWar, active);
    if (ui::CanvasGroup* list = GuildInfoPanel.get()) list->SetVisible(active);
    Show(BackButton, !active);
    if (ui::CanvasGroup* preparation = GuildPreparationPanel.get()) preparation->SetVisible(!active);
}

// Attack and claim share one team setup and differ only in the button that confirms it. Without a
// chosen guild nothing opens.
void GuildWarsBoard::OpenPreparation(bool claiming) {
    if (!chosen_) return;
    if (::SetupYourGuild* panel = SetupYourGuild.get()) panel->SetupTeamSelectionToGuildWar(*chosen_, ButtonIndex);
    ActiveGuildBoardCanvasGroup(false);
    Show(GuiSetThisGuildOnBdButton, claiming);
    Show(PlayThisGuildWarButton, !claiming);
}

void GuildWarsBoard::GoToGuildPreparation() { OpenPreparation(false); }
void GuildWarsBoard::GoToClaimGuildPanel() { OpenPreparation(true); }

bool GuildWarsBoard::RequirementsCompleted() const {
    const ::SetupYourGuild* panel = SetupYourGuild.get();
    return panel && panel->RequirementsCompleted();
}

void GuildWarsBoard::PlayMissionSelectedOnlinePrivate() {
    // Also refuses when the setup panel is missing, which is why SetupYourGuild is used below
    // without a further check.
    if (!RequirementsCompleted()) return Show(NeedFillRequirementsPanel, true);
    // Energy equal to kTooLittleEnergy is still too little, and a missing user is treated the same
    // way. The energy is only checked here; it is taken when the war begins.
    if (!DataStore::DataUser || DataStore::DataUser->Energy <= kTooLittleEnergy) return Show(NotEnoughEnergyPopUp, true);
    AutomaticHeroConfigData* config = DataStore::AutomaticHeroConfigData.get();
    PlayerController* own = Local();
    if (!config || !config->CurrentGuildSelected || !chosen_ || !own) {
        engine::Log::Warning("GuildWarsBoard: no guild to attack");
        return;
    }
    const std::int16_t guildId = config->CurrentGuildSelected->GuildId;
    // The team is recorded under the guild's id before the attempt is sent, because the
    // confirmation leads straight to leaving this scene.
    config->AddHeroesOnGuildWar(engine::List<int>(SetupYourGuild->GetCurrentHeroOnTeams()),
                                chosen_->GuildPlayersByTeamRequirements, guildId);
    Wait(Waiting::Attack);
    own->SetGuildWarAttempt(guildId);
}

void GuildWarsBoard::InstantiateGuildSelectedPrefabs() {
    if (!Answered(Waiting::Attack)) return;
    // A supplied creator takes precedence over the standard order. Either runs only after the
    // awaited confirmation, so a late one, after the timeout, starts no war.
    if (KeepGuildSelectedPrefab) KeepGuildSelectedPrefab();
    else KeepGuildSelected::Create();
}

void GuildWarsBoard::SetGuildTeamToBd() {
    if (!RequirementsCompleted()) return Show(NeedFillRequirementsPanel, true);
    DataUser* user = DataStore::DataUser.get();
    PlayerController* own = Local();
    if (!user || !own || !chosen_) return;
    engine::List<HeroUnlocked> defenders = engine::List<HeroUnlocked>::Empty();
    for (int hero : SetupYourGuild->GetCurrentHeroOnTeams())
        if (const HeroUnlocked* record = user->GetHeroUnlocked(hero)) defenders.Add(*record);
    Wait(Waiting::Claim);
    own->CmdSetClaimThisGuild(chosen_->GuildId, user->NickName, user->ServerDbId, defenders);
}

void GuildWarsBoard::GuildSetupComplete(bool success) {
    if (!Answered(Waiting::Claim)) return;
    if (success) {
        engine::Log::Info("Completed");
        Show(GuildClaimedSuccess, true);
    }
    // Reloads after a refusal too, so the board shows the state the server holds and not the one
    // the player hoped for.
    StartCoroutine(LoadingGuildWarCurrentData(static_cast<std::int16_t>(GuildRank)));
}

void GuildWarsBoard::LeaveGuildWar() {
    // The connection ends before the menu loads, so the menu does not open with the guild-war
    // client still running.
    if (GameNetworkManager* manager = GameNetworkManager::Find()) manager->StopClient();
    if (engine::SceneManager::IsRegistered(ConnectionMenu::SceneName)) engine::SceneManager::LoadScene(ConnectionMenu::SceneName);
}
