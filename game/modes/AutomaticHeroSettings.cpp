/*
 * Shows one row per party hero with a switch for each equipped skill, and carries each change into
 * the shared automatic-skill settings. Enabling the screen rebuilds the rows from the party and
 * the settings; disabling it saves. Rows and switches are reused between parties, so everything is
 * hidden first and only what the current party fills is shown again. Without a settings record the
 * switches still work on screen, but nothing is kept.
 */
#include "game/modes/AutomaticHeroSettings.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"
#include "game/data/tables/GameData.h"
#include "game/data/tables/Hero.h"
#include "game/net/PlayerController.h"

namespace {

void Show(const engine::Ptr<engine::GameObject>& g, bool shown) {
    if (engine::GameObject* o = g.get()) o->SetActive(shown);
}

// Looks at the switch's own active flag, not at its parents'. Switches left hidden still hold the
// hero and skill of an earlier party, so bulk changes must pass over them.
bool Shown(const AutomaticSkillButton& b) { return b.gameObject().ActiveSelf() && !b.CanNotBeAutomatic; }

}  // namespace

// --- one switch ---

void AutomaticSkillButton::SetupButton(int heroIndex, int skillIndex, bool canNotBeAutomatic, const std::string& icon) {
    HeroIndex = heroIndex;
    SkillIndex = skillIndex;
    CanNotBeAutomatic = canNotBeAutomatic;
    if (auto* i = SkillIcon.get()) i->SpriteName = icon;
    gameObject().SetActive(!canNotBeAutomatic);
    // The state is read straight from the settings and only displayed; going through
    // ActiveAutomaticSkill would write it back.
    const AutomaticHeroConfigData* settings = DataStore::AutomaticHeroConfigData.get();
    Active = settings && settings->IsAutomaticSkillActive(heroIndex, skillIndex);
    ShowState();
}

void AutomaticSkillButton::SwitchActiveButton() {
    if (CanNotBeAutomatic) return;
    ActiveAutomaticSkill(!Active);
}

// The one path by which a switch changes its setting, used by a single click and by the whole-row
// command alike. The display is updated even when there is no settings record.
void AutomaticSkillButton::ActiveAutomaticSkill(bool active) {
    Active = active;
    ShowState();
    if (AutomaticHeroConfigData* settings = DataStore::AutomaticHeroConfigData.get())
        settings->ActiveAutomaticSkill(HeroIndex, SkillIndex, active);
}

void AutomaticSkillButton::ShowState() {
    Show(AutomaticActive, Active);
    if (auto* i = SkillIcon.get()) i->color = Active ? engine::Color{1.f, 1.f, 1.f, 1.f} : InactiveColor;
}

// --- the screen ---

void AutomaticHeroSettings::OnEnable() {
    // Runs on each enable, so a party or settings changed while the screen was hidden are picked
    // up.
    ShowSkillsOnParty();
    const AutomaticHeroConfigData* settings = DataStore::AutomaticHeroConfigData.get();
    NotActivateOnSelected = settings && settings->NotActivateOnSelected;
    NotActivateOnMovement = settings && settings->NotActivateOnMovement;
    // Filled silently: showing the screen neither clicks nor saves.
    if (auto* t = NotActivateOnSelectedToggle.get()) t->SetIsOnWithoutNotify(NotActivateOnSelected);
    if (auto* t = NotActivateOnMovementToggle.get()) t->SetIsOnWithoutNotify(NotActivateOnMovement);
}

void AutomaticHeroSettings::OnDisable() {
    // Without a record there is nothing to save, and this is not reported as an error. The check
    // boxes and switches change the record while the screen is open; this is where the screen
    // saves it.
    if (!DataStore::AutomaticHeroConfigData) return;
    if (!DataStore::SaveHeroAutomaticData())
        engine::Log::Error("AutomaticHeroSettings: the automatic-skill settings were not saved");
}

// Clears the row's Active flag along with its visibility, because EnableDisableAll relies on that
// flag to ignore rows without a hero.
void AutomaticHeroSettings::HideEverything() {
    for (HeroButton& row : HeroSkills) {
        row.Active = false;
        Show(row.Row, false);
        for (const auto& b : row.AutomaticSkillButtons)
            if (b) b->gameObject().SetActive(false);
    }
}

void AutomaticHeroSettings::TakeHeroes() {
    HeroOnCurrentParty.clear();
    // During a match the heroes come from the local player; if there is none, the list stays empty
    // and does not fall back to the saved party. Both sources are copied into the list.
    if (InGameMenu) {
        if (const PlayerController* local = PlayerController::localPlayerController.get())
            for (const HeroUnlocked& hero : local->CurrentHeroUnlocked) HeroOnCurrentParty.push_back(hero);
        return;
    }
    if (DataUser* user = DataStore::DataUser.get())
        for (const HeroUnlocked* hero : user->GetHeroOnParty())
            if (hero) HeroOnCurrentParty.push_back(*hero);
}

void AutomaticHeroSettings::ShowSkillsOnParty() {
    HideEverything();
    TakeHeroes();
    // Hero i takes row i, and the shorter list sets the limit. A hero that ShowRow refuses leaves
    // its row hidden; later heroes do not move up.
    for (std::size_t i = 0; i < HeroOnCurrentParty.size() && i < HeroSkills.size(); ++i)
        ShowRow(HeroSkills[i], HeroOnCurrentParty[i]);
}

void AutomaticHeroSettings::ShowRow(HeroButton& row, const HeroUnlocked& unlocked) {
    const HeroDB& heroes = HeroDb ? *HeroDb : GameData::Current().HeroDB();
    if (unlocked.Index >= heroes.Heroes.size()) {
        engine::Log::Warning("AutomaticHeroSettings: hero " + std::to_string(unlocked.Index) +
                             " is not in the hero table; its row stays hidden");
        return;
    }
    const Hero& hero = heroes.Heroes[unlocked.Index];
    row.Active = true;
    row.HeroIndex = unlocked.Index;
    Show(row.Row, true);
    if (auto* picture = row.HeroSprite.get()) picture->SpriteName = hero.HeroIcon.str();
    const std::size_t skills = hero.HeroSkills.Skills.size();
    // The button follows the equipped slot, while the setting follows the skill's index in the
    // hero's list. With skills 4 and 1 equipped, button 0 controls skill 4 and button 1 skill 1.
    // Slots skipped here stay hidden, since HideEverything has already run.
    for (std::size_t j = 0; j < unlocked.EquippedSkillsIndex.size() && j < row.AutomaticSkillButtons.size(); ++j) {
        AutomaticSkillButton* button = row.AutomaticSkillButtons[j].get();
        const std::uint16_t s = unlocked.EquippedSkillsIndex[j];
        if (!button) continue;
        // The hero records are not checked against the tables: an index past the hero's skills
        // or rules gets no switch.
        if (s >= skills || s >= hero.AutomaticSkills.size()) {
            engine::Log::Warning("AutomaticHeroSettings: skill " + std::to_string(s) + " of hero " +
                                 std::to_string(unlocked.Index) + " is not in its skill list; it has no switch");
            continue;
        }
        button->SetupButton(unlocked.Index, s, hero.AutomaticSkills[s].CanNotBeAutomatic,
                            hero.HeroSkills.Skills[s].SkillIcon.str());
    }
}

void AutomaticHeroSettings::EnableDisableAll(int indexLine) {
    if (indexLine < 0 || static_cast<std::size_t>(indexLine) >= HeroSkills.size()) return;
    const HeroButton& row = HeroSkills[static_cast<std::size_t>(indexLine)];
    if (!row.Active) return;
    // One switch that is on decides for the row: on, off, off turns all off, and the next call
    // turns all on. The state is gathered in a first loop because the second one changes it.
    bool anyOn = false;
    for (const auto& b : row.AutomaticSkillButtons)
        if (b && Shown(*b) && b->Active) anyOn = true;
    for (const auto& b : row.AutomaticSkillButtons)
        if (b && Shown(*b)) b->ActiveAutomaticSkill(!anyOn);
}

// Changes the screen's copy and the settings record together; the record is saved when the screen
// is disabled.
void AutomaticHeroSettings::NotActivateOnSelectedCheckBox(bool active) {
    NotActivateOnSelected = active;
    if (AutomaticHeroConfigData* settings = DataStore::AutomaticHeroConfigData.get())
        settings->NotActivateOnSelected = active;
}

void AutomaticHeroSettings::NotActivateOnMovementCheckBox(bool active) {
    NotActivateOnMovement = active;
    if (AutomaticHeroConfigData* settings = DataStore::AutomaticHeroConfigData.get())
        settings->NotActivateOnMovement = active;
}
