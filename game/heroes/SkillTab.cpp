/*
 * Connects the skill tab's buttons to the player record and the hero catalogue. Opening the tab
 * fills the hero buttons and selects one; that selection pushes the hero's equipped and passive
 * skills into the skill panel. A tap on a skill button selects it, and another tap on an active
 * one opens the swap list, whose choice is checked, written to the record and saved. The shortcut
 * slots run apart from this: they are loaded and checked at start, then rewritten from the buttons
 * after each pick. Skills are passed as pointers into the catalogue and compared by address, so
 * they must not be copies.
 */
#include "game/heroes/SkillTab.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"
#include "game/data/records/SetTranslationAtStart.h"
#include "game/data/tables/Hero.h"
#include "game/heroes/EquipmentTab.h"
#include "game/heroes/SkillRules.h"
#include "game/heroes/Tavern.h"
#include "game/heroes/TeamButtons.h"

namespace {

void Show(const engine::Ptr<engine::GameObject>& g, bool shown) {
    if (auto* o = g.get()) o->SetActive(shown);
}

// With no skill the image object is hidden and keeps its old sprite name; the next skill replaces
// the name and shows it again.
void Icon(const engine::Ptr<engine::ui::Image>& image, const Skill* skill) {
    auto* i = image.get();
    if (!i) return;
    if (skill) i->SpriteName = skill->SkillIcon.str();
    i->gameObject().SetActive(skill != nullptr);
}

using TeamButtons::Alive;

void Translate(const engine::Ptr<SetTranslationAtStart>& t, std::string key) {
    if (auto* tr = t.get()) {
        tr->KeyWord = std::move(key);
        tr->TranslateText();
    }
}

}  // namespace

// --- hero buttons ------------------------------------------------------------------------------

void SelectedHeroManageSkillsButton::SetHeroData(::HeroUnlocked& saved, const Hero& hero, SkillsManager& tab) {
    ShowHero(saved, hero);
    _skillsManager = &tab;
}

void SelectedHeroManageSkillsButton::SelectHero() {
    engine::GameObject* mark = Mark.get();
    // The mark doubles as the selected state, so a button without a mark object passes every tap
    // on.
    if (mark && mark->ActiveSelf()) return;
    if (auto* tab = _skillsManager.get()) tab->SelectHero(*this);
}

// --- the skill buttons -------------------------------------------------------------------------

void ManagerSkillButton::SetupSkill(const ::Skill& skill, HeroSkillStats& heroStats, int skillIndex) {
    // Only the address is kept, so the skill must outlive the button. ShowSelectedSkillLogic
    // compares this pointer to tell a repeated tap from a new choice.
    Skill = &skill;
    SkillIndex = skillIndex;
    Icon(SkillIcon, &skill);
    _heroSkillStats = &heroStats;
    gameObject().SetActive(true);
}

void ManagerSkillButton::SelectSkill() {
    if (auto* panel = _heroSkillStats.get()) panel->ShowSelectedSkillLogic(*this, SkillIndex);
}

void EquipUnlockedSkill::SetupSkill(const ::Skill& skill, HeroSkillStats& panel) {
    Skill = &skill;
    _heroSkillStats = &panel;
    if (auto* i = SkillIcon.get()) i->SpriteName = skill.SkillIcon.str();
    // The index is found by comparing addresses in the catalogue entry of the panel's hero. The
    // skill must therefore be a reference to that very element: a copy, or a skill of another
    // hero, leaves -1 and the entry shows as locked.
    SkillIndex = -1;
    if (const HeroDB* db = panel.Catalogue(); db && panel.HeroIndex >= 0 && panel.HeroIndex < db->Heroes.Count()) {
        const auto& skills = db->Heroes[static_cast<std::size_t>(panel.HeroIndex)].HeroSkills.Skills;
        for (int i = 0; i < skills.Count(); ++i)
            if (&skills[static_cast<std::size_t>(i)] == &skill) {
                SkillIndex = i;
                break;
            }
    }
    const DataUser* user = DataStore::DataUser.get();
    // Mind the argument order: SkillIsUnlocked takes the skill first and the hero second, while
    // SkillIsEquipped takes the hero first. Both are plain integers, so a mix-up would compile.
    const bool unlocked = user && SkillIndex >= 0 && user->SkillIsUnlocked(static_cast<std::uint16_t>(SkillIndex), panel.HeroIndex);
    const bool equipped = user && user->SkillIsEquipped(static_cast<std::uint16_t>(panel.HeroIndex), SkillIndex);
    Show(SkillLockedMark, !unlocked);
    // Entries are reused from hero to hero, so the white colour has to be set back explicitly
    // after a locked skill.
    if (auto* i = SkillIcon.get()) i->color = unlocked ? engine::ui::Color::White() : LockedColor;
    Show(SkillSelectedMark, equipped);
    // An equipped skill stays visible in the list with its mark but can't be tapped, which keeps
    // the player from equipping it twice.
    if (auto* b = ButtonComponent.get()) b->SetInteractable(unlocked && !equipped);
    gameObject().SetActive(true);
}

void EquipUnlockedSkill::SelectSkill() {
    if (auto* panel = _heroSkillStats.get()) panel->SetThisSkillActive(*this);
}

// --- the skill panel ---------------------------------------------------------------------------

const HeroDB* HeroSkillStats::Catalogue() const {
    // The catalogue is reached through the tab, so it is null while the tab link or the tab's own
    // pointer is unset; callers test for that.
    auto* tab = SkillsManager.get();
    return tab ? tab->HeroDb : nullptr;
}

void HeroSkillStats::UpdateHeroGeneralInfo(const std::string& heroName, int heroLevel, const std::string& heroTypeSprite,
                                           int heroIndex) {
    // Later taps depend on this index: the swap list, its lock marks and the swap itself all act
    // on the hero stored here.
    HeroIndex = heroIndex;
    if (auto* t = HeroName.get()) t->SetText(heroName);
    if (auto* t = HeroLevel.get()) t->SetText(engine::Format("Lv.{0}", heroLevel));
    if (auto* i = HeroTypeSprite.get()) i->SpriteName = heroTypeSprite;
}

void HeroSkillStats::SetupSkillButtons(const std::vector<const ::Skill*>& skills,
                                       const std::vector<std::uint16_t>& skillIndexes) {
    auto buttons = Alive(ManagerSkillButtons);
    // All buttons are hidden first and SetupSkill shows the used ones again. Going from a hero
    // with four skills to one with two would otherwise leave two old skills on screen.
    for (ManagerSkillButton* b : buttons) b->gameObject().SetActive(false);
    // The two lists run in parallel: skillIndexes[i] is the catalogue index of skills[i].
    for (std::size_t i = 0; i < skills.size() && i < skillIndexes.size(); ++i) {
        if (i >= buttons.size()) {
            engine::Log::Warning("Skills: more equipped skills than skill buttons; the rest are not shown");
            break;
        }
        buttons[i]->SetupSkill(*skills[i], *this, skillIndexes[i]);
    }
}

void HeroSkillStats::ShowAllHeroPassiveUnlockedSkill(const std::vector<const ::Skill*>& skills,
                                                     const std::vector<std::uint16_t>& skillIndexes) {
    auto buttons = Alive(AllPassiveSkillsSkillButtons);
    for (ManagerSkillButton* b : buttons) b->gameObject().SetActive(false);
    // A passive button carries the hero's first equipped skill, or none when it has none.
    const int carried = skillIndexes.empty() ? -1 : skillIndexes.front();
    for (std::size_t i = 0; i < skills.size(); ++i) {
        if (i >= buttons.size()) {
            engine::Log::Warning("Skills: more passive skills than passive buttons; the rest are not shown");
            break;
        }
        // The pointer is the passive skill's own while the index belongs to an equipped skill, so
        // a passive button can be identified only by its Skill pointer.
        buttons[i]->SetupSkill(*skills[i], *this, carried);
    }
}

void HeroSkillStats::ShowSkill(ManagerSkillButton& button, int index) {
    SkillSelectedIndex = index;
    CurrentSkillSelected = button.Skill;
    if (!CurrentSkillSelected) return;
    const std::string key = CurrentSkillSelected->SkillName.str();
    // The raw key is written first, so the name text still holds something when no translation
    // component is linked.
    if (auto* t = SkillName.get()) t->SetText(key);
    // The name and the description share one key: a skill named "Slash" looks up "SlashName" for
    // its name and "Slash" for its description.
    Translate(SkillNameTranslation, key + "Name");
    if (auto* t = SkillCooldown.get()) t->SetText(std::to_string(CurrentSkillSelected->CoolDown));
    Translate(SkillInfoTranslation, key);
    // Both button lists are walked, so choosing a passive skill also clears the mark on an
    // equipped one, and the other way round.
    for (ManagerSkillButton* b : Alive(ManagerSkillButtons)) Show(b->SkillCheckMark, b == &button);
    for (ManagerSkillButton* b : Alive(AllPassiveSkillsSkillButtons)) Show(b->SkillCheckMark, b == &button);
}

void HeroSkillStats::ShowFirstSkillOnChangeToSkills(ManagerSkillButton& button, int index) { ShowSkill(button, index); }

void HeroSkillStats::ShowSelectedSkillLogic(ManagerSkillButton& button, int index) {
    // The first tap on a skill selects it and a tap on the selected one opens the swap list, or
    // does nothing for a passive skill. A button without a skill skips this branch, and ShowSkill
    // returns before changing any text.
    if (button.Skill && CurrentSkillSelected == button.Skill) {
        if (button.Skill->TypeOfSkill != Skill::SkillType::ActiveSkill) return;
        // The list is filled before the panel appears, so the entries of an earlier hero are not
        // seen.
        ShowAllHeroSkills(HeroIndex, index);
        Show(SkillUnlockedPanel, true);
        return;
    }
    ShowSkill(button, index);
}

bool HeroSkillStats::HeroCanHaveThatSkill(int skillIndex, const engine::List<SkillSlotType>& tree) {
    for (const SkillSlotType& node : tree)
        if (node.Type == SkillSlotType::SlotType::Skill && node.SkillIndex == skillIndex) return true;
    return false;
}

// The second argument is ignored: the list is the same whichever skill is to be replaced. The hero
// index must equal the panel's HeroIndex, because each entry looks up its own skill index under
// that hero.
void HeroSkillStats::ShowAllHeroSkills(int heroIndex, int) {
    auto buttons = Alive(AllSkillsSkillButtons);
    // Hiding comes before the checks, so a missing catalogue or a bad hero index leaves an empty
    // list rather than the previous one.
    for (EquipUnlockedSkill* b : buttons) b->gameObject().SetActive(false);
    const HeroDB* db = Catalogue();
    if (!db || heroIndex < 0 || heroIndex >= db->Heroes.Count()) return;
    const Hero& hero = db->Heroes[static_cast<std::size_t>(heroIndex)];
    std::size_t next = 0;
    for (int i : SkillRules::SwapCandidates(hero)) {
        if (next >= buttons.size()) {
            engine::Log::Warning("Skills: more tree skills than swap buttons; the rest are not shown");
            break;
        }
        // The catalogue element itself is passed, not a copy, since EquipUnlockedSkill::SetupSkill
        // searches for it by address.
        buttons[next++]->SetupSkill(hero.HeroSkills.Skills[static_cast<std::size_t>(i)], *this);
    }
}

void HeroSkillStats::SetThisSkillActive(EquipUnlockedSkill& entry) {
    DataUser* user = DataStore::DataUser.get();
    const HeroDB* db = Catalogue();
    // Negative indexes have to be turned away before the casts below, where -1 would become 65535.
    if (!user || !db || !entry.Skill || entry.SkillIndex < 0 || SkillSelectedIndex < 0) return;
    const auto newIndex = static_cast<std::uint16_t>(entry.SkillIndex);
    const auto oldIndex = static_cast<std::uint16_t>(SkillSelectedIndex);
    // The record is asked again instead of relying on the button's state. The new skill must be
    // unlocked and not yet equipped, and the old one must still be equipped. With skills 3 and 7
    // equipped, replacing 3 by 7 is refused, as 7 would then be held twice.
    if (!user->SkillIsUnlocked(newIndex, HeroIndex) || user->SkillIsEquipped(static_cast<std::uint16_t>(HeroIndex), newIndex) ||
        !user->SkillIsEquipped(static_cast<std::uint16_t>(HeroIndex), oldIndex)) {
        engine::Log::Error(engine::Format("Skills: swap of skill {0} for {1} of hero {2} refused", SkillSelectedIndex,
                                          entry.SkillIndex, HeroIndex));
        return;
    }
    user->ChangeSkillOnActiveSkillList(oldIndex, newIndex, HeroIndex);
    // Only the button that carried the replaced skill is set up again, matched by its old index;
    // the others keep their places.
    for (ManagerSkillButton* b : Alive(ManagerSkillButtons))
        if (b->SkillIndex == SkillSelectedIndex) {
            b->SetupSkill(*entry.Skill, *this, entry.SkillIndex);
            break;
        }
    Show(SkillUnlockedPanel, false);
    // Saved at once, so a game closed before leaving the tavern keeps the swap.
    DataStore::Save();
}

// --- the tab -----------------------------------------------------------------------------------

void SkillsManager::Start() { _canvasGroup = gameObject().GetComponent<engine::ui::CanvasGroup>(); }

void SkillsManager::ExitEquipmentPanel() { ShowTab(*this, false); }

void SkillsManager::ChangeToSkillPanel() {
    if (!DataStore::DataUser || !HeroDb) return;
    HeroesUnlocked = &DataStore::DataUser->UnlockedHeroes;
    ShowTab(*this, true);
    AddHeroesPanel();
    // Selection comes last because it needs the buttons already filled with heroes. When no
    // current button is found, the panel is left as it was.
    if (auto* chosen = TeamButtons::Current(HeroesToManageSkillsButtons, "Skills")) SelectHero(*chosen);
}

void SkillsManager::AddHeroesPanel() {
    // A mark left from an earlier visit would make its button ignore taps, so all are cleared
    // before the buttons are refilled. HeroDb is dereferenced here without a test;
    // ChangeToSkillPanel checks it before calling.
    for (SelectedHeroManageSkillsButton* b : Alive(HeroesToManageSkillsButtons)) Show(b->Mark, false);
    TeamButtons::Fill(HeroesToManageSkillsButtons, *HeroDb, *this, OnTeamText.get(), "Skills");
}

void SkillsManager::SelectHero(SelectedHeroManageSkillsButton& button) {
    DataUser* user = DataStore::DataUser.get();
    ::HeroUnlocked* hero = button.HeroUnlocked;
    auto* panel = HeroSkillStats.get();
    // Everything is checked before anything changes, so a refused tap leaves the marks, the panel
    // and the tavern's current hero untouched.
    if (!user || !HeroDb || !panel || !hero || !TeamButtons::OnTeam(button, *HeroDb)) {
        engine::Log::Error(engine::Format("Skills: hero {0} is not an owned team hero; not selected", button.HeroIndex));
        return;
    }
    for (SelectedHeroManageSkillsButton* b : Alive(HeroesToManageSkillsButtons)) Show(b->Mark, b == &button);
    _currentSelectedHeroManageSkillsButton = &button;
    const Hero& entry = HeroDb->Heroes[hero->Index];
    std::vector<const Skill*> equipped;
    std::vector<std::uint16_t> equippedIndexes;
    // A skill outside the catalogue is dropped from both lists together, which keeps them parallel
    // for SetupSkillButtons.
    for (std::uint16_t s : hero->EquippedSkillsIndex)
        if (const Skill* skill = SkillRules::SkillOf(*HeroDb, hero->Index, s)) {
            equipped.push_back(skill);
            equippedIndexes.push_back(s);
        }
    panel->UpdateHeroGeneralInfo(entry.HeroName.str(), hero->Level, entry.HeroTypeIcon.str(), button.HeroIndex);
    panel->SetupSkillButtons(equipped, equippedIndexes);
    std::vector<const Skill*> passives;
    // Passive skills come from the unlocked list, not the equipped one: they are shown as soon as
    // they are unlocked.
    for (std::uint16_t s : hero->UnlockedSkillsIndex)
        if (const Skill* skill = SkillRules::SkillOf(*HeroDb, hero->Index, s);
            skill && skill->TypeOfSkill == Skill::SkillType::PassiveSkill)
            passives.push_back(skill);
    panel->ShowAllHeroPassiveUnlockedSkill(passives, equippedIndexes);
    auto buttons = Alive(panel->ManagerSkillButtons);
    // The first button holds the first equipped skill only after SetupSkillButtons has run. The
    // tap handler is avoided here: if that skill were already selected, for instance on reopening
    // the tab with the same hero, it would open the swap list.
    if (!equipped.empty() && !buttons.empty()) panel->ShowFirstSkillOnChangeToSkills(*buttons.front(), equippedIndexes.front());
    ManageTavernMenu::CurrentHeroSelected = button.HeroIndex;
}

// --- the shortcut slots ------------------------------------------------------------------------

void ShortcutSkillButton::SetupSkill(const ::Skill& skill, ::SelectSkillToShortcut& owner, int heroIndex, int skillIndex) {
    HeroIndex = heroIndex;
    SkillIndex = skillIndex;
    Skill = &skill;
    Icon(SkillIcon, &skill);
    SelectSkillToShortcut = &owner;
    gameObject().SetActive(true);
}

// Active means the skill already sits in a shortcut slot, so true shows the check mark and
// disables the button.
void ShortcutSkillButton::SetButtonActive(bool active) {
    if (auto* b = gameObject().GetComponent<engine::ui::Button>()) b->SetInteractable(!active);
    Show(SkillCheckMark, active);
}

void ShortcutSkillButton::ShowAllCurrentSkills() {
    // Index is the position of this slot, 0 or 1; the owner remembers it as the target of the next
    // pick.
    if (auto* owner = SelectSkillToShortcut.get()) owner->ShowCurrentPartySkill(Index);
}

void ShortcutSkillButton::SelectThisSkill() {
    // An emptied button has no skill, so a tap on it picks nothing.
    if (auto* owner = SelectSkillToShortcut.get(); owner && Skill) owner->SelectThisSkillToShortcut(*Skill, HeroIndex, SkillIndex);
}

void ShortcutSkillButton::EmptySkillButton() {
    HeroIndex = -1;
    SkillIndex = -1;
    Skill = nullptr;
    // Only the icon is hidden. The button object stays as it is and the owner link is kept, so an
    // empty slot can still open the pick list.
    Icon(SkillIcon, nullptr);
}

void SelectSkillToShortcut::Start() { LoadCurrentShortcutSkills(); }

void SelectSkillToShortcut::LoadCurrentShortcutSkills() {
    DataUser* user = DataStore::DataUser.get();
    if (!user || !HeroDb) return;
    auto slots = Alive(SkillSelected);
    std::array<ShortcutSkill, 2> current{SkillRules::kEmptyShortcut, SkillRules::kEmptyShortcut};
    // The check starts from what the slots show now, because a slot with no stored entry is to
    // keep its content.
    for (std::size_t i = 0; i < slots.size() && i < current.size(); ++i) current[i] = {slots[i]->HeroIndex, slots[i]->SkillIndex};
    const auto checked = SkillRules::CheckShortcuts(*HeroDb, user->GetHeroOnParty(),
                                                    {user->ShortcutSkills.begin(), user->ShortcutSkills.end()}, current);
    for (std::size_t i = 0; i < slots.size() && i < checked.size(); ++i) {
        // An emptied entry {-1, -1} has no catalogue skill and so takes the else branch.
        if (const Skill* skill = SkillRules::SkillOf(*HeroDb, checked[i].HeroIndex, checked[i].SkillIndex))
            slots[i]->SetupSkill(*skill, *this, checked[i].HeroIndex, checked[i].SkillIndex);
        else
            slots[i]->EmptySkillButton();
    }
    // The result is written back at once, so a shortcut that no longer fits the party is also
    // removed from the record.
    SaveShortcutSkillSelected();
}

void SelectSkillToShortcut::SaveShortcutSkillSelected() {
    DataUser* user = DataStore::DataUser.get();
    if (!user) return;
    auto slots = Alive(SkillSelected);
    engine::List<ShortcutSkill> list = engine::List<ShortcutSkill>::Empty();
    // The saved list always has two entries in slot order, padded with the empty shortcut when
    // there are fewer slot buttons. The values are read from the buttons, so these must be up to
    // date before the call.
    for (std::size_t i = 0; i < 2; ++i)
        list.push_back(i < slots.size() ? ShortcutSkill(slots[i]->HeroIndex, slots[i]->SkillIndex) : SkillRules::kEmptyShortcut);
    user->AddFullShortcutList(list);
    DataStore::Save();
}

void SelectSkillToShortcut::ShowCurrentPartySkill(int buttonIndex) {
    if (!DataStore::DataUser || buttonIndex < 0 || buttonIndex > 1) return;
    // The target slot is remembered while the pick list is open; SelectThisSkillToShortcut reads
    // it when the player chooses.
    _currentButtonIndexSelected = buttonIndex;
    SetupSkillToSelect(DataStore::DataUser->GetHeroOnParty());
    Show(SkillsPanelPopUp, true);
}

void SelectSkillToShortcut::SetupSkillToSelect(const std::vector<::HeroUnlocked*>& party) {
    auto buttons = Alive(SkillsToSelectButtons);
    for (ShortcutSkillButton* b : buttons) {
        b->gameObject().SetActive(false);
        b->HeroIndex = -1;
        b->SkillIndex = -1;
    }
    if (!HeroDb) return;
    auto slots = Alive(SkillSelected);
    std::size_t next = 0;
    // A party of hero 2 with active skill 5 and passive skill 6, then hero 4 with active skill 1,
    // gives the entries {2,5} and {4,1}.
    for (const ShortcutSkill& e : SkillRules::PickList(*HeroDb, party)) {
        if (next >= buttons.size()) {
            engine::Log::Warning("Skills: more party skills than pick buttons; the rest are not shown");
            break;
        }
        bool inSlot = false;
        // Hero and skill must both match, because skill indexes count within one hero: skill 5 of
        // hero 2 is not skill 5 of hero 4.
        for (ShortcutSkillButton* s : slots) inSlot = inSlot || (s->HeroIndex == e.HeroIndex && s->SkillIndex == e.SkillIndex);
        ShortcutSkillButton& b = *buttons[next++];
        // The lookup can be dereferenced because PickList has already dropped entries that SkillOf
        // doesn't find.
        b.SetupSkill(*SkillRules::SkillOf(*HeroDb, e.HeroIndex, e.SkillIndex), *this, e.HeroIndex, e.SkillIndex);
        // Set for every used button, as SetupSkill leaves the check mark and the interactable
        // state from the previous opening.
        b.SetButtonActive(inSlot);
    }
}

void SelectSkillToShortcut::SelectThisSkillToShortcut(const ::Skill& skill, int heroIndex, int skillIndex) {
    auto slots = Alive(SkillSelected);
    if (_currentButtonIndexSelected < 0 || static_cast<std::size_t>(_currentButtonIndexSelected) >= slots.size()) return;
    // The slot is updated before the save, which reads the buttons; the other order would store
    // the old shortcut.
    slots[static_cast<std::size_t>(_currentButtonIndexSelected)]->SetupSkill(skill, *this, heroIndex, skillIndex);
    Show(SkillsPanelPopUp, false);
    SaveShortcutSkillSelected();
}
