#pragma once
// Gem merging, a panel of the forge: gems of the inventory go into merge slots; their power sets
// the rarity of one new gem, drawn among the gems that may come out of a merge, for power x 1000
// coins. The panel shows the power on a bar of four steps, the price and the result's rarity;
// forging swaps the merged gems for the new one, shows it and unlocks the gem achievements of its
// rarity. The rules and the change live in ForgeRules.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Nullable.h"
#include "engine/core/Object.h"
#include "game/data/records/ItemData.h"
#include "game/heroes/ForgeRules.h"
#include "game/heroes/ForgeWidgets.h"
#include "game/net/screens/ScreenSlot.h"

namespace engine {
class RandomSource;
}
class ForgeController;
class AddGemPanelToForge;
class NewGemForgeInfo;
class GemInfoPanel;
class GemSlotToForge;

// Where the forge's new gems unlock their achievements; installed by the achievements' owner of
// the scene, absent (nothing unlocked) until then.
class ForgeAchievements : public Forge::AchievementUnlocker, public Installed<ForgeAchievements> {};

class ForgeGems : public engine::Component {
public:
    // --- fields, in declaration order ---
    int GemMergePower = 0;
    int ForgePrice = 0;
    engine::Ptr<engine::ui::Text> ForgePriceText;
    engine::Ptr<engine::ui::Button> CreatedNewGemButton;
    engine::Ptr<engine::ui::Image> EndGemImage;
    std::vector<std::string> GemTypeImage;
    engine::Ptr<engine::GameObject> ResetButton;
    std::vector<int> CurrentGemsToMerge;
    std::vector<engine::Ptr<GemSlotToForge>> GemSlotToForges;
    engine::Ptr<::AddGemPanelToForge> AddGemPanelToForge;
    engine::Ptr<::NewGemForgeInfo> NewGemForgeInfo;
    engine::Ptr<::ForgeController> ForgeController;
    engine::Ptr<::GemInfoPanel> GemInfoPanel;
    const ::GemsDb* GemsDb = nullptr;
    // The source of the draws; the process's own unless a test gives one.
    engine::RandomSource* Random = nullptr;

    void OnEnable() override { InitGemForge(); }

    void InitGemForge();
    void ResetForge();
    void ShowAddGemsPanel();
    void AddGemToMerge(int gemIndex);
    void RemoveGemsToMerge(int gemIndex);
    void CheckResultGems();
    int GetMergeGemPower(const std::vector<int>& gemList) const;
    int GetGemsByForgePower(int currentGemPower);
    void ActivateForgeButtonToCreateGem(int gemIndex);
    void ForgeNewGem();
    void CheckGemAchievements(const Gem& gem);

    int SlotsInUse() const;

private:
    void AfterChange();
    engine::RandomSource& Source() const;
};

class GemSlotToForge : public engine::Component, public SocketFace {
public:
    engine::Ptr<ForgeGems> ForgeController;
    // A free slot opens the panel of gems to merge; a slot in use does nothing.
    void SelectSlot();
    void RemoveGem() { Free(); }
};

class AddGemPanelToForge : public engine::Component, public GemPicker {
public:
    // The panel's own copy of the inventory, less the gems already in the merge.
    engine::List<::Gems> GemsOnInventory = engine::List<::Gems>::Empty();
    engine::Ptr<ForgeGems> ForgeGemController;

    void OnEnable() override { GetAllGemsOnInventory(); }
    void GetAllGemsOnInventory();
    virtual void SelectThisGem(ItemComponentItem& gemComponentItem);
    void AddGem();
};

class NewGemForgeInfo : public engine::Component, public StepsBar {
public:
    // One step a result rarity (power 3, 4, 8, 12), the bar at 0, 0, 0.3, 0.6, 1.0.
    void ActivateCurrentGemStep(int currentGemPower);
    void SetSliderValue(int currentLevel);
};

class GemInfoPanel : public engine::Component, public GemInfoView {};
