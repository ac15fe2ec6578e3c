/*
 * Runs the hire section: it walks through a list of offered heroes, shows the one at the current
 * position and hires it through HeroHiring. HeroesToUnlockIndex and CurrentIndexPosition are the
 * shared state, and opening the section resets both. Opening and browsing lead to
 * ShowHeroToUnlock, which refreshes avatar, class, stats, price and skills together. The skill
 * preview keeps its own hero index and reuses a fixed set of buttons.
 */
#include "game/economy/HireSection.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/Internationalization.h"
#include "game/data/tables/Hero.h"
#include "game/economy/AssociationController.h"
#include "game/economy/HeroHiring.h"
#include "game/frontend/FirstHero.h"
#include "game/heroes/HeroPanels.h"
#include "game/heroes/Tavern.h"

namespace {
void Show(const engine::Ptr<engine::GameObject>& g, bool shown) {
    if (auto* o = g.get()) o->SetActive(shown);
}
// Falls back to the key itself when there is no translation table.
std::string Word(const std::string& key) {
    Internationalization* words = Internationalization::Instance();
    return words ? words->GetWord(key) : key;
}
}  // namespace

// Turns the list position into a catalogue index, or -1 when the list is empty or the position
// lies outside it.
int SearchForNewHeroes::ShownHero() const {
    if (CurrentIndexPosition < 0 || CurrentIndexPosition >= static_cast<int>(HeroesToUnlockIndex.size())) return -1;
    return HeroesToUnlockIndex[static_cast<std::size_t>(CurrentIndexPosition)];
}

// Closing only removes the avatar and brings back what was hidden. Opening draws a new shuffled
// list, so the order can differ from one visit to the next.
void SearchForNewHeroes::OpenCloseSection(bool open) {
    Show(HiddenWhileOpen, !open);
    if (!open) return ClearAvatar();
    CurrentIndexPosition = 0;
    LoadHeroToUnlock();
    if (ShownHero() >= 0) ShowHeroToUnlock(ShownHero());
}

void SearchForNewHeroes::LoadHeroToUnlock() {
    if (!HeroDb || !DataStore::DataUser) return;
    HeroesToUnlockIndex = HeroHiring(*HeroDb, *DataStore::DataUser).Offers(_random);
}

void SearchForNewHeroes::ClearAvatar() {
    auto* stage = HeroPositionTransform.get();
    if (!stage) return;
    for (auto& body : stage->HeroInScene)
        if (auto* g = body.get()) engine::Destroy(g);
    // The list is emptied as well, so the stage keeps no entries for destroyed bodies.
    stage->HeroInScene.clear();
}

// Level 1 is passed with zeros for the second number of each stat, so the panel gets the
// catalogue's initial values alone.
void ShowLevelOneStats(HeroStatsInfo& panel, const Hero& hero) {
    const HeroStats& s = hero.HeroInitialStats;
    panel.UpdateHeroGeneralInfo(hero.HeroName.str(), 1, hero.HeroClassInfo.str(), hero.HeroTypeIcon.str(), 0);
    panel.UpdateStats(s.LifePoints, 0, s.AttackPhysic, 0, s.AttackMagic, 0, s.DefPhysic, 0, s.DefMagic, 0);
}

void SearchForNewHeroes::ShowHeroToUnlock(int heroIndex) {
    if (!HeroDb || heroIndex < 0 || heroIndex >= HeroDb->Heroes.Count()) return;
    const Hero& hero = HeroDb->Heroes[static_cast<std::size_t>(heroIndex)];
    ClearAvatar();
    if (auto* stage = HeroPositionTransform.get()) stage->InstantiateHero(heroIndex, 0, 0);
    if (auto* i = HeroAvatarImage.get()) i->SpriteName = hero.HeroIcon.str();
    if (auto* t = HeroTypeInfo.get()) t->UpdateClassType(HeroTypeInfo::ClassKey(static_cast<int>(hero.ClassHeroType)));
    if (auto* panel = HeroStatsInfo.get()) ShowLevelOneStats(*panel, hero);
    // This price is only for display, since Hire works it out again. Two owned heroes give 0,
    // three give 60.
    CurrentHeroPrice = HeroHiring::Price(DataStore::DataUser ? DataStore::DataUser->UnlockedHeroes.Count() : 0);
    if (auto* t = NewHeroPrice.get()) t->SetText(std::to_string(CurrentHeroPrice));
    if (auto* p = PreviewSkillsInfo.get()) p->ShowHeroSkillsPreview(heroIndex);
}

void SearchForNewHeroes::SelectNextHero() {
    const int n = static_cast<int>(HeroesToUnlockIndex.size());
    if (n == 0) return;
    CurrentIndexPosition = CurrentIndexPosition + 1 >= n ? 0 : CurrentIndexPosition + 1;
    ShowHeroToUnlock(ShownHero());
}

void SearchForNewHeroes::SelectPreviousHero() {
    const int n = static_cast<int>(HeroesToUnlockIndex.size());
    if (n == 0) return;
    // Browsing wraps around: from position 0 in a list of four it goes to 3.
    CurrentIndexPosition = CurrentIndexPosition - 1 < 0 ? n - 1 : CurrentIndexPosition - 1;
    ShowHeroToUnlock(ShownHero());
}

void SearchForNewHeroes::HireHero() {
    const int h = ShownHero();
    if (h < 0 || !HeroDb || !DataStore::DataUser) return;
    HeroHiring hiring(*HeroDb, *DataStore::DataUser);
    switch (hiring.Hire(h)) {
        case HireOutcome::NotEnoughDiamonds: return Show(DontHaveDiamondsPopUp, true);
        case HireOutcome::NotOffered: return engine::Log::Warning("Hire: the shown hero is no longer offered");
        case HireOutcome::Hired: break;
    }
    // ShownHero returned a valid hero, so the position is within the list and the erase is in
    // bounds.
    HeroesToUnlockIndex.erase(HeroesToUnlockIndex.begin() + CurrentIndexPosition);
    ShowHeroUnlockedPanel(h);
    // While at most two heroes are owned, the offer rules change with each hire, so the list is
    // rebuilt. From three on, the shortened list stays until the section is opened again.
    if (DataStore::DataUser->UnlockedHeroes.Count() <= 2) {
        engine::Log::Info("Reset heroShop");
        LoadHeroToUnlock();
    }
    // The position stays on the list, shortened or rebuilt.
    if (CurrentIndexPosition >= static_cast<int>(HeroesToUnlockIndex.size())) CurrentIndexPosition = 0;
}

void SearchForNewHeroes::ShowHeroUnlockedPanel(int heroIndex) {
    if (!HeroDb) return;
    if (auto* i = HeroUnlockedImage.get()) i->SpriteName = HeroDb->Heroes[static_cast<std::size_t>(heroIndex)].HeroIcon.str();
    if (auto* panel = HeroStatsInfoUnlockedPanel.get()) ShowLevelOneStats(*panel, HeroDb->Heroes[static_cast<std::size_t>(heroIndex)]);
    Show(HeroUnlockedPanel, true);
}

void SearchForNewHeroes::CloseHeroUnlockedAlert() {
    Show(HeroUnlockedPanel, false);
    if (!AllHeroAreUnlocked()) return SelectNextHero();
    // With nothing left to hire, the entry button is disabled before the hall returns to its main
    // panel.
    if (auto* b = NewHeroButton.get()) b->SetInteractable(false);
    if (auto* hall = AssociationController.get()) hall->ChangeToMainPanel();
}

bool SearchForNewHeroes::AllHeroAreUnlocked() const {
    if (!HeroDb || !DataStore::DataUser) return false;
    return HeroHiring(*HeroDb, *DataStore::DataUser).AllHeroAreUnlocked();
}

void SearchForNewHeroes::SetNewHeroButtonActive() {
    if (auto* b = NewHeroButton.get()) b->SetInteractable(!AllHeroAreUnlocked());
}

// --- the skill preview --------------------------------------------------------------------------

void PreviewSkillInfoButton::SetupSkillButton(const Skill& skill, int skillIndex) {
    SkillIndex = skillIndex;
    if (auto* i = SkillIcon.get()) i->SpriteName = skill.SkillIcon.str();
    PassiveSkill = skill.TypeOfSkill == Skill::SkillType::PassiveSkill;
    gameObject().SetActive(true);
}

void PreviewSkillInfoButton::SelectThisSkill() {
    auto* preview = PreviewSkillsInfo.get();
    if (!preview) return;
    preview->FillSkillInfo(SkillIndex);
    // All marks are cleared in both lists first, so one selection holds across active and passive
    // skills.
    preview->HideCheckMarks();
    Show(SkillCheckMark, true);
}

void PreviewSkillsInfo::HideCheckMarks() {
    for (auto* list : {&PreviewSkillInfoButtons, &PreviewPassiveSkillInfoButtons})
        for (auto& b : *list)
            if (auto* button = b.get()) Show(button->SkillCheckMark, false);
}

void PreviewSkillsInfo::ShowHeroSkillsPreview(int heroIndex) {
    // The index is stored before anything is selected, because FillSkillInfo looks skills up under
    // it.
    HeroIndex = heroIndex;
    for (auto* list : {&PreviewSkillInfoButtons, &PreviewPassiveSkillInfoButtons})
        for (auto& b : *list)
            if (auto* button = b.get()) button->gameObject().SetActive(false);
    if (!HeroDb || heroIndex < 0 || heroIndex >= HeroDb->Heroes.Count()) return;
    const Hero& hero = HeroDb->Heroes[static_cast<std::size_t>(heroIndex)];
    std::size_t a = 0, p = 0;
    for (int i = 0; i < hero.HeroSkills.Skills.Count(); ++i) {
        // Only skills that a skill node of the hero's tree refers to are shown.
        bool onTree = false;
        for (const SkillSlotType& node : hero.SkillTreeConfig)
            onTree = onTree || (node.Type == SkillSlotType::SlotType::Skill && node.SkillIndex == i);
        if (!onTree) continue;
        const Skill& skill = hero.HeroSkills.Skills[static_cast<std::size_t>(i)];
        auto& list = skill.TypeOfSkill == Skill::SkillType::PassiveSkill ? PreviewPassiveSkillInfoButtons : PreviewSkillInfoButtons;
        // Each kind counts its own slots, while the button keeps the skill's catalogue position.
        // If skills 0 and 2 are active and 1 is passive, all on the tree, the active buttons hold
        // 0 and 2 and the first passive button holds 1.
        std::size_t& slot = skill.TypeOfSkill == Skill::SkillType::PassiveSkill ? p : a;
        if (slot < list.size())
            if (auto* button = list[slot].get()) button->SetupSkillButton(skill, i);
        ++slot;
    }
    // An active first button means that at least one active skill was placed. Selecting it fills
    // the texts without a tap.
    if (!PreviewSkillInfoButtons.empty())
        if (auto* first = PreviewSkillInfoButtons.front().get(); first && first->gameObject().ActiveSelf()) first->SelectThisSkill();
}

void PreviewSkillsInfo::FillSkillInfo(int skillIndex) {
    if (!HeroDb || HeroIndex < 0 || HeroIndex >= HeroDb->Heroes.Count()) return;
    const auto& skills = HeroDb->Heroes[static_cast<std::size_t>(HeroIndex)].HeroSkills.Skills;
    if (skillIndex < 0 || skillIndex >= skills.Count()) return;
    const std::string key = skills[static_cast<std::size_t>(skillIndex)].SkillName.str();
    // One key serves both texts: with "Name" added it gives the title, and alone the description.
    if (auto* t = SkillName.get()) t->SetText(Word(key + "Name"));
    if (auto* t = SkillInfo.get()) t->SetText(Word(key));
}
