/*
 * Arranges the player's heroes into guild-war teams by moving hero indices between pool buttons
 * and team slots. SetupTeamSelectionToGuildWar fills the pool, opens the slots the guild has,
 * hides the heroes the war forbids and deals the rest into the open slots. Taps then reach
 * ButtonSelected, which remembers one button and swaps its hero with that of the next. An index of
 * -1 means no hero, and whether a button's object is active tells the fill and the completeness
 * check if it takes part.
 */
#include "game/frontend/SetupYourGuild.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/GuildData.h"
#include "game/data/tables/GameData.h"

namespace ui = engine::ui;

namespace {

constexpr int kTeams = 3;
constexpr int kSlots = 3;

// Looks at the button's own active flag, so hiding a slot or a pool button is what takes it out of
// the fill.
bool InUse(const HeroGuildButton* b) { return b && b->gameObject().ActiveSelf(); }

}  // namespace

// --- one button ---

void HeroGuildButton::SetupButton(int heroIndex) {
    HeroIndex = heroIndex;
    ui::Image* picture = HeroSprite.get();
    if (heroIndex >= 0) {
        const ::HeroDB* db = SetupYourGuild ? &SetupYourGuild->Catalogue() : nullptr;
        if (picture && db && static_cast<std::size_t>(heroIndex) < db->Heroes.size())
            picture->SpriteName = db->Heroes[static_cast<std::size_t>(heroIndex)].HeroIcon.str();
        if (picture) picture->gameObject().SetActive(true);
        return;
    }
    if (picture) picture->gameObject().SetActive(false);
    if (!TeamButton) ActiveButton(false);
}

void HeroGuildButton::ButtonSelected(bool selected) {
    Selected = selected;
    if (engine::GameObject* mark = SelectedMark.get()) mark->SetActive(selected);
}

void HeroGuildButton::ActiveButton(bool active) { gameObject().SetActive(active); }

void HeroGuildButton::SelectButton() {
    if (::SetupYourGuild* panel = SetupYourGuild.get()) panel->ButtonSelected(*this);
}

// --- the panel ---

const ::HeroDB& SetupYourGuild::Catalogue() const { return HeroDb ? *HeroDb : GameData::Current().HeroDB(); }

const std::vector<engine::Ptr<HeroGuildButton>>* SetupYourGuild::TeamSlots(int team) const {
    switch (team) {
        case 0: return &HeroGuildButtonsTeamOne;
        case 1: return &HeroGuildButtonsTeamTwo;
        case 2: return &HeroGuildButtonsTeamThree;
        default: return nullptr;
    }
}

// Rank 0 gives 15, rank 1 gives 30 and rank 2 gives 45. For other ranks the cap is 0, which shuts
// out every hero above level 0 where the cap applies.
int SetupYourGuild::LevelCap(int guildRank) { return guildRank >= 0 && guildRank <= 2 ? guildRank * 15 + 15 : 0; }

// The order matters. The pool must hold its heroes before the rules can hide some, TeamAllowed
// must be set before the member slots read it, and the slots must be emptied and opened before
// AutomaticFill deals into them.
void SetupYourGuild::SetupTeamSelectionToGuildWar(const GuildData& guildData, int buttonIndex) {
    const DataUser* user = DataStore::DataUser.get();
    const int owned = user ? user->UnlockedHeroes.Count() : 0;
    for (std::size_t i = 0; i < HeroGuildButtonsNoTeam.size(); ++i) {
        HeroGuildButton* b = HeroGuildButtonsNoTeam[i].get();
        if (!b) continue;
        // With no user, owned is 0, so the user pointer is not followed here.
        if (static_cast<int>(i) < owned) {
            b->ActiveButton(true);
            b->SetupButton(user->UnlockedHeroes[i].Index);
        } else {
            b->SetupButton(-1);
        }
    }
    TeamAllowed = guildData.GuildTeamRequirements;
    MemberByTeamAllowed = guildData.GuildPlayersByTeamRequirements;
    SetupCurrentTeamSlots(TeamAllowed);
    SetupCurrentTeamMemberSlots(MemberByTeamAllowed);
    SetGuildWarRules(buttonIndex, guildData);
    AutomaticFill();
    CleanSelections();
}

void SetupYourGuild::SetupCurrentTeamSlots(int teamAllowed) {
    for (std::size_t i = 0; i < Teams.size(); ++i)
        if (engine::GameObject* row = Teams[i].get()) row->SetActive(static_cast<int>(i) < teamAllowed);
}

void SetupYourGuild::SetupCurrentTeamMemberSlots(int membersAllowed) {
    for (int team = 0; team < kTeams; ++team) {
        const auto& slots = *TeamSlots(team);
        for (int i = 0; i < kSlots && i < static_cast<int>(slots.size()); ++i) {
            HeroGuildButton* slot = slots[static_cast<std::size_t>(i)].get();
            if (!slot) continue;
            // Slots are emptied before they are shown or hidden, so no hero of an earlier setup
            // stays in a hidden slot; GetCurrentHeroOnTeams does not look at visibility and relies
            // on this. With 2 teams of 2 members, the first two slots of teams one and two open
            // and the others are hidden and empty.
            slot->SetupButton(-1);
            slot->ActiveButton(team < TeamAllowed && i < membersAllowed);
        }
    }
}

// Hides pool buttons but leaves their HeroIndex, so the hidden button is what keeps the hero out.
// Guild buttons 0 and 1 apply both the forbidden heroes and the level cap, button 2 only the cap,
// and higher ones neither. At rank 1 a level 30 hero may go and a level 31 hero may not.
void SetupYourGuild::SetGuildWarRules(int buttonIndex, const GuildData& guildData) {
    DataUser* user = DataStore::DataUser.get();
    const int cap = LevelCap(guildData.GuildRank);
    for (const auto& ref : HeroGuildButtonsNoTeam) {
        HeroGuildButton* b = ref.get();
        if (!b || b->HeroIndex < 0) continue;
        const HeroUnlocked* hero = user ? user->GetHeroUnlocked(b->HeroIndex) : nullptr;
        const bool restricted = buttonIndex >= 0 && buttonIndex < kRestrictedButtons &&
                                std::find(std::begin(kRestrictedHeroes), std::end(kRestrictedHeroes), b->HeroIndex) !=
                                    std::end(kRestrictedHeroes);
        const bool capped = buttonIndex >= 0 && buttonIndex < kCappedButtons && hero && hero->Level > cap;
        if (!hero || restricted || capped) b->ActiveButton(false);
    }
}

// The candidates are gathered first because SetupButton(-1) hides each pool button as its hero
// leaves. Slots fill team by team: three heroes for two teams of two give team one both of its
// heroes and team two one, leaving a slot empty and RequirementsCompleted false.
void SetupYourGuild::AutomaticFill() {
    std::vector<HeroGuildButton*> pool;
    for (const auto& ref : HeroGuildButtonsNoTeam)
        if (HeroGuildButton* b = ref.get(); InUse(b) && b->HeroIndex >= 0) pool.push_back(b);
    std::size_t next = 0;
    for (int team = 0; team < kTeams; ++team)
        for (const auto& ref : *TeamSlots(team)) {
            HeroGuildButton* slot = ref.get();
            if (!InUse(slot)) continue;
            if (next >= pool.size()) return;
            slot->SetupButton(pool[next]->HeroIndex);
            pool[next]->SetupButton(-1);
            ++next;
        }
}

std::vector<int> SetupYourGuild::GetCurrentHeroOnTeams() const {
    std::vector<int> heroes;
    for (int team = 0; team < kTeams; ++team)
        for (const auto& ref : *TeamSlots(team))
            if (const HeroGuildButton* slot = ref.get(); slot && slot->HeroIndex >= 0) heroes.push_back(slot->HeroIndex);
    return heroes;
}

// Hidden slots are passed over, so a guild with fewer teams can still be complete.
bool SetupYourGuild::RequirementsCompleted() const {
    for (int team = 0; team < kTeams; ++team)
        for (const auto& ref : *TeamSlots(team))
            if (const HeroGuildButton* slot = ref.get(); InUse(slot) && slot->HeroIndex < 0) return false;
    return true;
}

// The first tap selects and a second tap on the same button deselects. Two pool buttons, or two
// empty slots, have nothing to exchange, so the selection just moves on. Other pairs swap and
// clear the selection.
void SetupYourGuild::ButtonSelected(HeroGuildButton& button) {
    HeroGuildButton* old = selected_.get();
    if (!old) {
        selected_ = engine::Ptr<HeroGuildButton>(&button);
        button.ButtonSelected(true);
        return;
    }
    if (old == &button) {
        button.ButtonSelected(false);
        selected_.reset();
        return;
    }
    const bool bothEmptySlots = old->TeamButton && button.TeamButton && old->HeroIndex < 0 && button.HeroIndex < 0;
    const bool bothPool = !old->TeamButton && !button.TeamButton;
    if (bothEmptySlots || bothPool) {
        old->ButtonSelected(false);
        selected_ = engine::Ptr<HeroGuildButton>(&button);
        button.ButtonSelected(true);
        return;
    }
    ChangeHeroPosition(button, *old);
    CleanSelections();
}

// The old index is kept before it is overwritten. If hero 5 in the pool was tapped first and then
// an empty slot, the pool button gets -1 and hides and the slot gets 5; tapping them in the other
// order ends the same way.
void SetupYourGuild::ChangeHeroPosition(HeroGuildButton& newSelected, HeroGuildButton& oldSelected) {
    const int moving = oldSelected.HeroIndex;
    oldSelected.SetupButton(newSelected.HeroIndex);
    newSelected.SetupButton(moving);
}

void SetupYourGuild::CleanSelections() {
    selected_.reset();
    for (const auto* list : {&HeroGuildButtonsTeamOne, &HeroGuildButtonsTeamTwo, &HeroGuildButtonsTeamThree,
                             &HeroGuildButtonsNoTeam})
        for (const auto& ref : *list)
            if (HeroGuildButton* b = ref.get()) b->ButtonSelected(false);
}
