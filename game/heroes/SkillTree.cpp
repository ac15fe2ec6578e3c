/*
 * Draws one hero's skill tree and carries out selecting, unlocking and resetting on it.
 * SetupHeroSkillTree fills the slots from the records, AllowSlotToBeUnlocked then marks the
 * reachable ones, and SelectThisButton stores the slot that the price, the unlock button and
 * UnlockSlot work on. The decisions come from SkillTreeRules; the slots hold only a copy of its
 * answers, so a change to the records is followed by RefreshAfterChange. CurrentHeroIndex and
 * _currentSlot are the state the handlers share.
 */
#include "game/heroes/SkillTree.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"
#include "game/data/records/HeroUnlocked.h"
#include "game/data/records/SetTranslationAtStart.h"
#include "game/data/tables/Hero.h"
#include "game/frontend/Wealth.h"
#include "game/heroes/HeroPanels.h"
#include "game/heroes/TavernKit.h"
#include "game/heroes/SkillTreeRules.h"
#include "game/heroes/TrainingGround.h"

namespace {

using TavernKit::RefreshHeader;
using TavernKit::Show;


}  // namespace

// Puts the slot back to its plain locked or unlocked look, wiping any earlier focus, selection and
// ready mark. The type is checked before the first write, so a refused call keeps the previous
// state whole. firstValue is a skill index for a skill node and a stat amount for the others.
bool SkillSlot::SetupSlot(int slotIndex, const std::string& statusSkillImage, bool unlocked,
                          SkillSlotType::SlotType skillSlotType, int firstValue) {
    if (!SkillTreeRules::ValidType(skillSlotType)) {
        engine::Log::Warning(engine::Format("Skill tree: node {0} has the type {1} outside its table (skillSlotType)",
                                            slotIndex, static_cast<int>(skillSlotType)));
        return false;
    }
    Unlocked = unlocked;
    SlotIndex = slotIndex;
    FirstValue = firstValue;
    ThisSlotType = skillSlotType;
    if (auto* icon = SkillStatusImage.get()) icon->SpriteName = statusSkillImage;
    if (auto* value = SlotValue.get()) {
        value->SetText(engine::Format("+{0}", firstValue));
        // The amount stays hidden until ActiveCanBeActivatedFocus finds the slot ready to unlock.
        value->gameObject().SetActive(false);
    }
    if (auto* frame = SlotImage.get()) {
        frame->SpriteName = unlocked ? SlotUnlockedSprite : SlotLockedSprite;
        frame->color = unlocked ? UnlockedFrameColor : LockedFrameColor;
    }
    Show(LockedImage, !unlocked);
    Show(SlotCanBeActivateFocus, false);
    Show(SlotSelectedFocus, false);
    CanBeUnlocked = false;
    Selected = false;
    if (auto* icon = SkillStatusImage.get()) {
        using T = SkillSlotType::SlotType;
        engine::ui::Color tint = engine::ui::Color::White();
        // Locked wins over the type's colour; an unlocked skill node matches no branch and keeps
        // white.
        if (!unlocked) tint = LockedColor;
        else if (skillSlotType == T::Life) tint = LifeColor;
        else if (skillSlotType == T::Attack) tint = AttackColor;
        else if (skillSlotType == T::MagicAttack) tint = AttackMagColor;
        else if (skillSlotType == T::Defense) tint = DefenseColor;
        else if (skillSlotType == T::MagicDefense) tint = DefenseMagColor;
        icon->color = tint;
    }
    return true;
}

void SkillSlot::SelectSlot() {
    if (auto* tree = SkillTreeController.get()) tree->SelectThisButton(*this);
}

// Must run after SetupSlot, which clears the mark and restores the ordinary frame. Passing false
// drops only the focus and the flag; the frame and the amount stay until the next SetupSlot.
void SkillSlot::ActiveCanBeActivatedFocus(bool active) {
    Show(SlotCanBeActivateFocus, active);
    CanBeUnlocked = active;
    if (!active) return;
    if (auto* frame = SlotImage.get()) {
        frame->SpriteName = SlotReadyToUnlockSprite;
        frame->color = ReadyFrameColor;
    }
    // For a skill node the text holds a skill index, such as +3 for skill 3, which is no bonus to
    // show.
    if (auto* value = SlotValue.get()) value->gameObject().SetActive(ThisSlotType != SkillSlotType::SlotType::Skill);
}

void SkillSlot::ActiveSelectedFocus(bool active) {
    Show(SlotSelectedFocus, active);
    Selected = active;
}

void TreeSkillInfo::ShowSelectedSkillLogic(int heroIndex, int skillIndex) {
    // The order matters: the hero index has to be proven in range before it is used to reach that
    // hero's skill list.
    if (!HeroDb || heroIndex < 0 || heroIndex >= HeroDb->Heroes.Count() || skillIndex < 0 ||
        skillIndex >= HeroDb->Heroes[heroIndex].HeroSkills.Skills.Count()) {
        engine::Log::Warning(engine::Format("Skill tree: skill {0} of hero {1} is not in the catalogue", skillIndex, heroIndex));
        return;
    }
    const Skill& skill = HeroDb->Heroes[heroIndex].HeroSkills.Skills[skillIndex];
    if (auto* t = SkillCooldown.get()) t->SetText(std::to_string(skill.CoolDown));
    if (auto* name = SkillNameTranslation.get()) {
        // One skill name yields two keys: a skill named Fire looks up FireName for its title and
        // Fire for its description.
        name->KeyWord = skill.SkillName + "Name";
        name->TranslateText();
    }
    if (auto* info = SkillInfoTranslation.get()) {
        info->KeyWord = skill.SkillName.str();
        info->TranslateText();
    }
}

// Keeps the order of SkillSlots, because SetupHeroSkillTree takes a slot's position in this list
// as its node number.
std::vector<SkillSlot*> SkillTreeController::Slots() const {
    std::vector<SkillSlot*> out;
    for (const auto& s : SkillSlots)
        if (SkillSlot* slot = s.get()) out.push_back(slot);
    return out;
}

void SkillTreeController::ShowDescription(bool description) {
    if (auto* panel = HeroStatsInfo.get()) panel->gameObject().SetActive(!description);
    if (auto* info = TreeSkillInfo.get()) info->gameObject().SetActive(description);
}

void SkillTreeController::SetupHeroSkillTree(int heroIndex) {
    if (!DataStore::DataUser || !HeroDb) return;
    // Find checks the whole tree up front, so the loop below can index the nodes and skills
    // without tests of its own. CurrentHeroIndex changes only after it succeeds, so a refused hero
    // leaves the old tree on screen.
    SkillTreeRules::OwnedHero owned = SkillTreeRules::Find(*DataStore::DataUser, *HeroDb, heroIndex, "showing the tree");
    if (!owned) return;
    CurrentHeroIndex = heroIndex;
    const Hero& hero = *owned.Catalogue;
    const std::vector<SkillSlot*> slots = Slots();
    for (std::size_t n = 0; n < slots.size() && n < static_cast<std::size_t>(SkillTreeRules::kNodes); ++n) {
        const SkillSlotType& node = hero.SkillTreeConfig[n];
        using T = SkillSlotType::SlotType;
        std::string icon;
        switch (node.Type) {
            case T::Skill: icon = hero.HeroSkills.Skills[node.SkillIndex].SkillIcon.str(); break;
            case T::Life: icon = LifeSprite; break;
            case T::Attack: icon = AttackSprite; break;
            case T::MagicAttack: icon = MagicAttackSprite; break;
            case T::Defense: icon = DefenseSprite; break;
            case T::MagicDefense: icon = MagicDefenseSprite; break;
        }
        slots[n]->SetupSlot(static_cast<int>(n), icon, SkillTreeRules::Unlocked(*owned.Record, static_cast<int>(n)),
                            node.Type, node.SkillIndex);
    }
    Show(ResetButton, SkillTreeRules::UnlockedCount(*owned.Record) > 1);
    // Needs the finished loop above: it reads the Unlocked and SlotIndex just stored, and a later
    // SetupSlot would wipe the marks it sets.
    AllowSlotToBeUnlocked();
    Show(UnlockButton, false);
    ShowDescription(false);
}

void SkillTreeController::AllowSlotToBeUnlocked() {
    HeroUnlocked* hero = DataStore::DataUser ? DataStore::DataUser->GetHeroUnlocked(CurrentHeroIndex) : nullptr;
    if (!hero) return;
    for (SkillSlot* slot : Slots())
        if (!slot->Unlocked && SkillTreeRules::CanBeUnlocked(*hero, slot->SlotIndex)) slot->ActiveCanBeActivatedFocus(true);
}

void SkillTreeController::SetSlotPrice() {
    SkillSlot* slot = _currentSlot.get();
    if (!slot) return;
    _currentSlotPrice = SkillTreeRules::Price(slot->ThisSlotType);
    if (auto* t = UnlockSlotPrice.get()) t->SetText(std::to_string(_currentSlotPrice));
}

// Reads _currentSlot, so the selection must be stored first. With no selection the button is
// hidden and the old price stays.
void SkillTreeController::CheckToUnlockButton() {
    SkillSlot* slot = _currentSlot.get();
    Show(UnlockButton, slot && !slot->Unlocked && slot->CanBeUnlocked);
    SetSlotPrice();
}

void SkillTreeController::SelectThisButton(SkillSlot& skillSlot) {
    for (SkillSlot* slot : Slots()) slot->ActiveSelectedFocus(slot == &skillSlot);
    _currentSlot = &skillSlot;
    ShowDescription(false);
    ::HeroStatsInfo* panel = HeroStatsInfo.get();
    // Clears the bonus of the slot selected before; otherwise its numbers would stay on the panel
    // when the new slot has none to preview.
    if (panel) panel->UpdateOnlyPlusStats(0, 0, 0, 0, 0);
    CheckToUnlockButton();
    if (skillSlot.ThisSlotType == SkillSlotType::SlotType::Skill) {
        ShowDescription(true);
        if (auto* info = TreeSkillInfo.get()) info->ShowSelectedSkillLogic(CurrentHeroIndex, skillSlot.FirstValue);
    } else if (!skillSlot.Unlocked && skillSlot.CanBeUnlocked && panel) {
        // Rebuilds a node from the slot's copy for Gain: a life slot with FirstValue 5 previews 50
        // life and zeros for the rest.
        SkillSlotType node;
        node.Type = skillSlot.ThisSlotType;
        node.SkillIndex = skillSlot.FirstValue;
        const FiveValues g = SkillTreeRules::Gain(node);
        panel->UpdateOnlyPlusStats(g[0], g[1], g[2], g[3], g[4]);
    }
}

void SkillTreeController::RefreshAfterChange() {
    SetupHeroSkillTree(CurrentHeroIndex);
    if (auto* scene = HeroTrainingScene.get()) scene->UpdateHeroStats(CurrentHeroIndex);
}

void SkillTreeController::UnlockSlot() {
    SkillSlot* slot = _currentSlot.get();
    if (!slot || !DataStore::DataUser || !HeroDb) return;
    // Unlock tests points and reachability again from the records, so the slot's own flags decide
    // nothing here. A shortage of points opens a popup; the other refusals just end the call.
    switch (SkillTreeRules::Unlock(*DataStore::DataUser, *HeroDb, CurrentHeroIndex, slot->SlotIndex)) {
        case SkillTreeRules::UnlockResult::NoSkillPoints: Show(DontHaveSkillPointsPopUp, true); return;
        case SkillTreeRules::UnlockResult::Unlocked: break;
        default: return;
    }
    DataStore::Save();
    RefreshAfterChange();
    // The refresh hid the unlock button and cleared the selection mark, though _currentSlot still
    // points at the slot. Selecting it again restores the mark and its description.
    if (SkillSlot* again = _currentSlot.get()) SelectThisButton(*again);
    RefreshHeader();
}

void SkillTreeController::TryToReset() {
    if (!DataStore::DataUser) return;
    // Only chooses the panel: 34 diamonds open the shortage popup, 35 the confirmation. Nothing is
    // paid before ResetSkillCard.
    if (DataStore::DataUser->Diamonds < SkillTreeRules::kResetPrice)
        Show(DontHaveDiamondsPointsPopUp, true);
    else
        Show(ConfirmationResetPanel, true);
}

void SkillTreeController::ResetSkillCard() {
    Show(ConfirmationResetPanel, false);
    if (!DataStore::DataUser || !HeroDb) return;
    switch (SkillTreeRules::Reset(*DataStore::DataUser, *HeroDb, CurrentHeroIndex)) {
        case SkillTreeRules::ResetResult::NoDiamonds: Show(DontHaveDiamondsPointsPopUp, true); return;
        case SkillTreeRules::ResetResult::Reset: break;
        default: return;
    }
    RefreshHeader();
    DataStore::Save();
    // Forgets the selection, so UnlockSlot does nothing until a slot is chosen again.
    _currentSlot.reset();
    RefreshAfterChange();
}
