#pragma once
// The pieces the forge's upgrade view and its merge panel share: a bar of lit steps over a slider,
// a socket that shows one gem, a list of gem cards to choose from (one card per gem kind with its
// stack), and the panel that shows one gem with its properties and stats.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Color.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
class Image;
class Slider;
class Text;
}  // namespace ui
}  // namespace engine
struct Gem;
struct GemsDb;
class ItemComponentItem;
class SetTranslationAtStart;
class WeaponStatsInfo;

// The gem kind a card shows, and one more gem on its stack.
int StackOf(const ItemComponentItem& card);
void AddToStack(ItemComponentItem& card);
// Hides and destroys every child of `parent`.
void DestroyChildren(engine::GameObject* parent);

// Steps 0 .. lit-1 show the active sprite and colour, the rest the inactive ones; the slider shows `fill`.
struct StepsBar {
    engine::Ptr<engine::ui::Slider> BarSlider;
    std::vector<engine::Ptr<engine::ui::Image>> StepsImages;
    std::vector<engine::Ptr<engine::ui::Text>> StepsNumbers;
    std::string InactiveSprite, ActiveSprite;
    engine::ui::Color ActiveColor = engine::ui::Color::White();
    engine::ui::Color InactiveActiveColor = engine::ui::Color::White();

    void Light(int lit, float fill) const;
};

// One socket: free, or showing the icon of the gem it holds.
struct SocketFace {
    bool InUse = false;
    int SlotNumber = 0;
    int GemIndex = -1;
    engine::Ptr<engine::ui::Image> GemImage;
    engine::Ptr<engine::ui::Button> GemButton;

    void AddGem(const std::string& gemSprite, int gemIndex);
    void Free();
};

// The gem cards of a choosing panel, stacked by gem kind in the order of first appearance; a gem
// outside the table is skipped with a warning. The first card is selected; the add control is
// interactable only while there is a card.
struct GemPicker {
    engine::Ptr<SetTranslationAtStart> GemName;
    engine::Ptr<ItemComponentItem> CurrentGemSelected;
    engine::Ptr<engine::GameObject> ContentTransform;
    engine::Ptr<engine::ui::Button> AddGemButton;
    std::vector<engine::Ptr<ItemComponentItem>> Gems;
    std::string CardTemplate = "ItemComponentItem";

    // `setup` gives a new card its gem and owner.
    template <class Setup>
    void Fill(const std::vector<int>& gems, const GemsDb& table, Setup setup);
    void Select(ItemComponentItem& card);

private:
    static bool InTable(int gem, const GemsDb& table);
    ItemComponentItem* NewCard();
    void Finish();
};

// A panel of one gem: its translated name, properties, icon and its five stats at level 0.
struct GemInfoView {
    engine::Ptr<SetTranslationAtStart> GemName;
    engine::Ptr<engine::ui::Text> GemProperties;
    engine::Ptr<engine::ui::Image> GemIcon;
    engine::Ptr<engine::GameObject> InfoPanel;
    engine::Ptr<WeaponStatsInfo> GemStats;

    void SetupGemInfo(const std::string& gemName, const std::string& gemProperties, const std::string& gemIcon, int life,
                      int attack, int magicAttack, int def, int magicDef);
};

template <class Setup>
void GemPicker::Fill(const std::vector<int>& gems, const GemsDb& table, Setup setup) {
    Gems.clear();
    CurrentGemSelected = nullptr;
    for (int g : gems) {
        if (!InTable(g, table)) continue;
        ItemComponentItem* stack = nullptr;
        for (auto& c : Gems)
            if (c && StackOf(*c) == g) stack = c.get();
        if (stack) {
            AddToStack(*stack);
        } else if (ItemComponentItem* card = NewCard()) {
            setup(*card, g);
            Gems.emplace_back(card);
        }
    }
    Finish();
}

