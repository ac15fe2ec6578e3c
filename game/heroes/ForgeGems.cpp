/*
 * Runs the gem merging panel. A picked gem joins CurrentGemsToMerge and, while one is free, a
 * slot; after each change the power is worked out again, and from it the price, the bar, the
 * result picture and the forge button. Power is summed over the gem list, while the minimum of two
 * is counted on the slots in use, so list and slots have to change together. Forging passes both
 * to ForgeOperations, which checks, changes and saves the records, and the panel is then emptied
 * for the next merge.
 */
#include "game/heroes/ForgeGems.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"
#include "game/data/tables/GameData.h"
#include "game/frontend/Wealth.h"
#include "game/heroes/Forge.h"
#include "game/heroes/ItemCards.h"

engine::RandomSource& ForgeGems::Source() const { return Random ? *Random : engine::Random::Source(); }

// Counts filled slots, not merged gems: with more gems than slots this stays below the size of
// CurrentGemsToMerge. Missing slot pointers are skipped.
int ForgeGems::SlotsInUse() const {
    return static_cast<int>(std::count_if(GemSlotToForges.begin(), GemSlotToForges.end(),
                                          [](const auto& s) { return s && s->InUse; }));
}

// The power is zeroed and the slots are freed before CheckResultGems, which reads both; the price
// then comes out as 0 and the forge button is switched off.
void ForgeGems::InitGemForge() {
    GemMergePower = 0;
    for (auto& s : GemSlotToForges)
        if (GemSlotToForge* slot = s.get()) slot->Free();
    CurrentGemsToMerge.clear();
    CheckResultGems();
    if (auto* reset = ResetButton.get()) reset->SetActive(!CurrentGemsToMerge.empty());
}

void ForgeGems::ResetForge() { InitGemForge(); }

void ForgeGems::ShowAddGemsPanel() {
    if (auto* panel = AddGemPanelToForge.get()) panel->gameObject().SetActive(true);
}

void ForgeGems::AfterChange() {
    // The power has to be stored first, since CheckResultGems takes price, bar and result from
    // this field.
    GemMergePower = GetMergeGemPower(CurrentGemsToMerge);
    if (auto* reset = ResetButton.get()) reset->SetActive(!CurrentGemsToMerge.empty());
    CheckResultGems();
}

void ForgeGems::AddGemToMerge(int gemIndex) {
    // Turned away here because the index is used on the table a few lines below.
    if (!GemsDb || gemIndex < 0 || gemIndex >= GemsDb->Gems.Count()) {
        engine::Log::Warning(engine::Format("Forge: gem {0} is not in the gem table; not merged", gemIndex));
        return;
    }
    CurrentGemsToMerge.push_back(gemIndex);
    // With every slot in use the gem still counts, without a slot of its own.
    for (auto& s : GemSlotToForges)
        if (GemSlotToForge* slot = s.get(); slot && !slot->InUse) {
            slot->AddGem(GemsDb->Gems[static_cast<std::size_t>(gemIndex)].GemIcon.str(), gemIndex);
            break;
        }
    AfterChange();
}

// Takes out one occurrence only, from the list and from the first slot showing that gem, so a
// second copy of the same gem stays in the merge.
void ForgeGems::RemoveGemsToMerge(int gemIndex) {
    auto it = std::find(CurrentGemsToMerge.begin(), CurrentGemsToMerge.end(), gemIndex);
    if (it != CurrentGemsToMerge.end()) CurrentGemsToMerge.erase(it);
    for (auto& s : GemSlotToForges)
        if (GemSlotToForge* slot = s.get(); slot && slot->InUse && slot->GemIndex == gemIndex) {
            slot->Free();
            break;
        }
    AfterChange();
}

int ForgeGems::GetMergeGemPower(const std::vector<int>& gemList) const {
    // Without a table the empty one stands in: each gem is then skipped with a warning and the
    // power is 0.
    static const ::GemsDb none{engine::List<Gem>::Empty()};
    return Forge::MergePower(gemList, GemsDb ? *GemsDb : none);
}

int ForgeGems::GetGemsByForgePower(int currentGemPower) {
    if (!GemsDb) return -1;
    return Forge::DrawMergeResult(currentGemPower, Forge::MergeCandidates(*GemsDb), Source());
}

// With two slots in use, a trial draw tells whether the power gives a gem and of which rarity. Two
// gems of rarity value 1 make power 4 and a price of 4000; two of rarity value 0 make power 2,
// priced 2000 but below the lowest result, so the button stays off.
void ForgeGems::CheckResultGems() {
    const int n = SlotsInUse();
    int gem = -1;
    if (n >= 2) {
        // Only the rarity of this draw reaches the screen. ForgeNewGem draws again, so the gem
        // made may be another one of the same rarity, and each preview uses up a number of the
        // random source.
        gem = GetGemsByForgePower(GemMergePower);
        if (auto* bar = NewGemForgeInfo.get()) bar->ActivateCurrentGemStep(GemMergePower);
    } else if (auto* bar = NewGemForgeInfo.get()) {
        bar->ActivateCurrentGemStep(0);
    }
    ForgePrice = Forge::MergePrice(GemMergePower, n);
    if (auto* t = ForgePriceText.get()) t->SetText(std::to_string(ForgePrice));
    ActivateForgeButtonToCreateGem(gem);
}

void ForgeGems::ActivateForgeButtonToCreateGem(int gemIndex) {
    engine::Log::Info("ActivateForgeButtonToCreateGem" + std::to_string(GemMergePower));
    const bool result = GemsDb && gemIndex >= 0 && gemIndex < GemsDb->Gems.Count();
    // Without a result the picture falls back to entry 0, the one of rarity value 0; only the
    // button tells the two cases apart.
    std::size_t picture = 0;
    if (result) picture = static_cast<std::size_t>(GemsDb->Gems[static_cast<std::size_t>(gemIndex)].GemRarityType);
    if (auto* image = EndGemImage.get(); image && picture < GemTypeImage.size()) image->SpriteName = GemTypeImage[picture];
    if (auto* b = CreatedNewGemButton.get()) b->SetInteractable(result);
}

void ForgeGems::ForgeNewGem() {
    DataUser* user = DataStore::DataUser.get();
    if (!user || !GemsDb) return;
    Forge::ForgeOperations forge(*user, *GemsDb);
    // Merge works out power and price itself from the list and the slot count, so the displayed
    // ForgePrice is not what gets charged.
    const auto merged = forge.Merge(CurrentGemsToMerge, SlotsInUse(), Source());
    if (merged.Outcome == Forge::ForgeOutcome::NotEnoughCoins) {
        if (::ForgeController* screen = ForgeController.get())
            if (auto* popup = screen->DontHaveCoinsInfo.get()) popup->SetActive(true);
        // The slots and the list are left as they are, so the same merge can be tried again.
        return;
    }
    if (merged.Outcome != Forge::ForgeOutcome::Done) return;
    // NewGem needs no range check: after Done it is an index that MergeCandidates collected from
    // this same table.
    const Gem& gem = GemsDb->Gems[static_cast<std::size_t>(merged.NewGem)];
    if (auto* panel = GemInfoPanel.get()) {
        const std::string properties = ForgeController ? ForgeController->GetGemProperties(gem) : std::string();
        panel->SetupGemInfo(gem.Name.str(), properties, gem.GemIcon.str(), gem.MaxLifePoints, gem.AttackPhysic,
                            gem.AttackMagic, gem.DefPhysic, gem.DefMagic);
    }
    // Counted before the achievements are checked, as a changed count is the sign that another
    // save is needed.
    const int unlockedBefore = user->AchievementsUnlocked.IsNull() ? 0 : user->AchievementsUnlocked.Count();
    CheckGemAchievements(gem);
    // The merge saved both records; only new achievements are left to save.
    if (!user->AchievementsUnlocked.IsNull() && user->AchievementsUnlocked.Count() != unlockedBefore) DataStore::Save();
    if (EconomyHeader* header = EconomyHeader::Instance()) header->UpdateEconomy();
    InitGemForge();
    if (::ForgeController* screen = ForgeController.get()) {
        screen->GetAllUnlockedWeaponsAndItems();
        screen->ShowAllGems();
    }
}

void ForgeGems::CheckGemAchievements(const Gem& gem) {
    const DataUser* user = DataStore::DataUser.get();
    ForgeAchievements* achievements = ForgeAchievements::Instance();
    if (!user || !achievements) return;
    Forge::CheckGemAchievements(gem, *user, GameData::Current().AchievementsDb(), *achievements);
}

void GemSlotToForge::SelectSlot() {
    if (InUse) return;
    if (ForgeGems* forge = ForgeController.get()) forge->ShowAddGemsPanel();
}

void AddGemPanelToForge::GetAllGemsOnInventory() {
    // The old cards go first, so the early return below leaves an empty list rather than outdated
    // cards.
    DestroyChildren(ContentTransform.get());
    ForgeGems* merge = ForgeGemController.get();
    DataUser* user = DataStore::DataUser.get();
    if (!merge || !user || !merge->GemsDb) return;
    if (::ForgeController* screen = merge->ForgeController.get()) CardTemplate = screen->ItemPrefab;
    std::vector<::Gems> left(user->CurrentGemsOnInventory().begin(), user->CurrentGemsOnInventory().end());
    // Each merged gem takes away one matching entry: with 5, 5, 7 held and one 5 in the merge, 5
    // and 7 are still offered.
    for (int g : merge->CurrentGemsToMerge) {
        auto it = std::find(left.begin(), left.end(), ::Gems(g));
        if (it != left.end()) left.erase(it);
    }
    GemsOnInventory = engine::List<::Gems>(left);
    std::vector<int> gems;
    for (const ::Gems& entry : left) gems.push_back(entry.GemIndex);
    const ::GemsDb& table = *merge->GemsDb;
    Fill(gems, table, [this, &table](ItemComponentItem& card, int g) {
        card.SetupGemButtonToAdd(g, table.Gems[static_cast<std::size_t>(g)], this);
    });
}

void AddGemPanelToForge::SelectThisGem(ItemComponentItem& card) { Select(card); }

// Closes the panel even when nothing is selected; the merge changes only with a selected card.
void AddGemPanelToForge::AddGem() {
    gameObject().SetActive(false);
    ItemComponentItem* gem = CurrentGemSelected.get();
    if (ForgeGems* merge = ForgeGemController.get(); merge && gem) merge->AddGemToMerge(gem->ItemIndex);
}

// Power 5 passes the thresholds 3 and 4, so two steps light up and the bar stands at 0.3.
void NewGemForgeInfo::ActivateCurrentGemStep(int currentGemPower) {
    Light(Forge::PowerSteps(currentGemPower), Forge::PowerBar(currentGemPower));
}

void NewGemForgeInfo::SetSliderValue(int currentLevel) {
    // Takes an upgrade level, not a power, and moves the slider without calling its change
    // listeners.
    if (auto* slider = BarSlider.get()) slider->SetValueWithoutNotify(Forge::StepBar(currentLevel));
}
