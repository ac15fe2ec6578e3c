#pragma once
// The guild-war board of the guild-war lobby: the guilds of one rank, one button each, and the
// chosen guild in one of three panels: the player's own guild (its defence record), the claim
// panel (20 perfect wins or more against it) or the combat panel (the way to 20, the guild's
// counters, conquest date, rewards and defenders). From the combat panel the player prepares
// attacking teams and plays; from the claim panel defending teams and claims. Every request waits
// at most 30 s behind the loading mark; an answer that comes later is ignored.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/data/records/GuildData.h"
#include "game/net/screens/LobbyBoards.h"

class KeepGuildSelected;
class SetupYourGuild;
struct HeroDB;
namespace engine::ui {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine::ui

class GuildButton : public engine::Component {
public:
    // --- fields, in declaration order ---
    engine::Ptr<engine::ui::Text> MissionNameText;
    // The player's perfect wins; its parent is the count's frame.
    engine::Ptr<engine::ui::Text> PerfectWins;
    engine::Ptr<engine::ui::Image> CheckBoxImage;
    std::string SelectedSprite = "medal/gold";
    std::string NormalSprite = "star/empty";
    engine::Ptr<engine::GameObject> CallToAction;
    std::optional<::GuildData> GuildData;

    void SetupGuildButton(const ::GuildData& guildData);
    int GetYourCurrentWinsOnThisWar() const;
    void SelectThisGuild();
    void Selected(bool selected);
};

class GuildWarsBoard : public engine::Component, public GuildBoard {
public:
    static constexpr int kClaimWins = 20;
    static constexpr float kFirstLoad = 2.f, kReloadAfterClaim = 1.5f;
    // The longest wait for an answer of the guild-war server.
    static constexpr float kLongestWait = 30.f;
    // A war costs this much energy; at this or less the player cannot play.
    static constexpr int kTooLittleEnergy = 2;

    // --- fields, in declaration order ---
    int ButtonIndex = 0;
    int GuildRank = 0;
    int CurrentWinnerTimeOnThisGuild = 0;
    engine::Ptr<engine::ui::Text> GuildInfoWins, GuildInfoBattles, GuildInfoYourWins, GuildInfoCreatedTime, CoinsRewards,
        DiamondsRewards;
    engine::Ptr<engine::GameObject> BackButton;
    engine::Ptr<engine::GameObject> BackButtonLeaveGuildWar;
    engine::Ptr<engine::ui::CanvasGroup> GuildInfoPanel;
    engine::Ptr<engine::GameObject> GuildCombatPanel, GuildClaimPanel, ClaimGuildButton;
    engine::Ptr<engine::ui::CanvasGroup> GuildPreparationPanel;
    engine::Ptr<engine::GameObject> NotAllowedPanel;
    std::vector<engine::Ptr<engine::ui::Image>> HeroOnGuild;
    engine::Ptr<engine::ui::Text> YourGuildNameInfo, YourGuildInfoWins, YourGuildInfoBattles;
    engine::Ptr<engine::GameObject> GuildYourInfoPanel;
    engine::Ptr<engine::GameObject> GuiSetThisGuildOnBdButton;
    engine::Ptr<engine::GameObject> PlayThisGuildWarButton;
    std::vector<engine::Ptr<engine::ui::Image>> HeroOnYourGuildImage;
    engine::Ptr<engine::GameObject> GuildClaimedSuccess;
    std::vector<engine::Ptr<GuildButton>> GuildButtons;
    engine::Ptr<engine::GameObject> NotEnoughEnergyPopUp, LoadingGuilds, NeedFillRequirementsPanel;
    // The hero pictures; the game's hero table when none is set.
    const ::HeroDB* HeroDb = nullptr;
    // Makes the attack order once the server confirms the attack.
    std::function<void()> KeepGuildSelectedPrefab;
    engine::Ptr<::SetupYourGuild> SetupYourGuild;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // --- the board's buttons ---
    void GetCurrentGuildsData(int guildRank);
    void FillGuildInfo(int buttonIndex);
    void GoToGuildPreparation();
    void GoToClaimGuildPanel();
    void GoToGuildSelection() { ActiveGuildBoardCanvasGroup(true); }
    void PlayMissionSelectedOnlinePrivate();
    void SetGuildTeamToBd();
    void LeaveGuildWar();
    void ActiveGuildBoardCanvasGroup(bool active);
    int GetYourCurrentWinsOnThisWar() const { return CurrentWinnerTimeOnThisGuild; }
    bool RequirementsCompleted() const;

    // --- the guild-war server's answers ---
    void SetupGuildRankData(const engine::List<::GuildData>& guildsData) override;
    void InstantiateGuildSelectedPrefabs() override;
    void GuildSetupComplete(bool success) override;

    engine::Routine LoadingGuildWarData();
    engine::Routine LoadingGuildWarCurrentData(std::int16_t guildRank);

    // The conquest date as the device writes a short date; the stored text when unreadable.
    static std::string ShortDate(const ::GuildData& guild);
    // The player's own perfect wins on the guild.
    static int PerfectWinsOf(const ::GuildData& guild);
    static bool IsOwnGuild(const ::GuildData& guild);

private:
    enum class Waiting { Nothing, Guilds, Attack, Claim };
    void Wait(Waiting what);
    // True when that answer was awaited; the wait ends.
    bool Answered(Waiting what);
    engine::Routine GiveUpWaiting(int wait);
    void ShowDefenders(const ::GuildData& guild, const std::vector<engine::Ptr<engine::ui::Image>>& pictures) const;
    void OpenPreparation(bool claiming);
    const ::HeroDB& Catalogue() const;

    std::optional<::GuildData> chosen_;
    Waiting waiting_ = Waiting::Nothing;
    int wait_ = 0;
};
