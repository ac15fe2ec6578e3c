#pragma once
// The guild-war board's team preparation: the player's heroes are arranged into the guild's teams,
// filled automatically with the heroes the guild button and the guild's rank allow and rearranged
// by tapping two buttons. The heroes of the teams, team one first, are the order of the fights,
// for an attack and for a claim's defenders. Only the guild's own teams take part: the slots of
// the teams it does not have are neither filled nor required.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

struct GuildData;
struct HeroDB;
class SetupYourGuild;
namespace engine::ui {
class Image;
}

class HeroGuildButton : public engine::Component {
public:
    // --- fields, in declaration order ---
    int HeroIndex = -1;
    bool Selected = false;
    // A team slot; otherwise a button of the pool of owned heroes.
    bool TeamButton = false;
    engine::Ptr<engine::ui::Image> HeroSprite;
    engine::Ptr<engine::GameObject> SelectedMark;
    engine::Ptr<::SetupYourGuild> SetupYourGuild;

    // Shows that hero (-1: none; a pool button without a hero is hidden, an empty slot stays).
    void SetupButton(int heroIndex);
    void ButtonSelected(bool selected);
    void ActiveButton(bool active);
    // The button's own tap.
    void SelectButton();
};

class SetupYourGuild : public engine::Component {
public:
    // Guild buttons whose wars forbid these heroes.
    static constexpr int kRestrictedButtons = 2;
    static constexpr int kRestrictedHeroes[] = {2, 12, 13, 18};
    // Guild buttons below this one cap the heroes' level by the guild's rank.
    static constexpr int kCappedButtons = 3;

    // --- fields, in declaration order ---
    int TeamAllowed = 0;
    int MemberByTeamAllowed = 0;
    std::vector<engine::Ptr<engine::GameObject>> Teams;
    std::vector<engine::Ptr<HeroGuildButton>> HeroGuildButtonsTeamOne, HeroGuildButtonsTeamTwo, HeroGuildButtonsTeamThree;
    std::vector<engine::Ptr<HeroGuildButton>> HeroGuildButtonsNoTeam;
    // The hero pictures; the game's hero table when none is set.
    const ::HeroDB* HeroDb = nullptr;

    void OnEnable() override { CleanSelections(); }

    void SetupTeamSelectionToGuildWar(const GuildData& guildData, int buttonIndex);
    // The heroes of team one's slots, then team two's and three's, that hold a hero.
    std::vector<int> GetCurrentHeroOnTeams() const;
    // Every slot in use holds a hero.
    bool RequirementsCompleted() const;
    void ButtonSelected(HeroGuildButton& heroGuildButton);
    void CleanSelections();
    void ChangeHeroPosition(HeroGuildButton& newSelected, HeroGuildButton& oldSelected);
    void SetupCurrentTeamSlots(int teamAllowed);
    void SetupCurrentTeamMemberSlots(int membersAllowed);
    void SetGuildWarRules(int buttonIndex, const GuildData& guildData);
    // The level a hero may have at most in a war of that rank (0 for a rank outside 0 to 2).
    static int LevelCap(int guildRank);

    const ::HeroDB& Catalogue() const;

private:
    const std::vector<engine::Ptr<HeroGuildButton>>* TeamSlots(int team) const;
    void AutomaticFill();

    engine::Ptr<HeroGuildButton> selected_;
};
