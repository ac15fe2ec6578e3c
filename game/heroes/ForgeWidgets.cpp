/*
 * Implements the plain structs behind the forge's sockets, step bars, gem lists and gem panels.
 * GemPicker::Fill, a template in the header, drives InTable, NewCard and Finish: indexes outside
 * the table are dropped, repeats raise a stack, and the first card is then selected. Widget
 * pointers may be empty; the methods test them and skip what is missing.
 */
#include "game/heroes/ForgeWidgets.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/data/records/SetTranslationAtStart.h"
#include "game/data/tables/Gem.h"
#include "game/heroes/HeroPanels.h"
#include "game/heroes/ItemCards.h"

void DestroyChildren(engine::GameObject* parent) {
    if (!parent) return;
    // Walks a copy of the child list, since destroying a child may change the original during the
    // loop.
    const std::vector<engine::GameObject*> children(parent->Children().begin(), parent->Children().end());
    for (engine::GameObject* child : children) {
        child->SetActive(false);
        engine::Destroy(child);
    }
}

int StackOf(const ItemComponentItem& card) { return card.ItemIndex; }
void AddToStack(ItemComponentItem& card) { card.AddGemNumber(1); }

void StepsBar::Light(int lit, float fill) const {
    // With four steps a `lit` of 2 lights steps 0 and 1. Zero or less lights none, and a value
    // above the count lights the full row.
    for (std::size_t i = 0; i < StepsImages.size(); ++i)
        if (auto* image = StepsImages[i].get()) image->SpriteName = static_cast<int>(i) < lit ? ActiveSprite : InactiveSprite;
    for (std::size_t i = 0; i < StepsNumbers.size(); ++i)
        if (auto* number = StepsNumbers[i].get()) number->color = static_cast<int>(i) < lit ? ActiveColor : InactiveActiveColor;
    // Set without notifying, so the slider's change listeners do not run.
    if (auto* slider = BarSlider.get()) slider->SetValueWithoutNotify(fill);
}

void SocketFace::AddGem(const std::string& gemSprite, int gemIndex) {
    GemIndex = gemIndex;
    InUse = true;
    if (auto* image = GemImage.get()) {
        image->SpriteName = gemSprite;
        image->gameObject().SetActive(true);
    }
}

void SocketFace::Free() {
    // -1 means no gem, as table indexes start at 0.
    GemIndex = -1;
    InUse = false;
    if (auto* image = GemImage.get()) image->gameObject().SetActive(false);
}

bool GemPicker::InTable(int gem, const GemsDb& table) {
    if (gem >= 0 && gem < table.Gems.Count()) return true;
    engine::Log::Warning(engine::Format("Forge: gem {0} is not in the gem table; no card", gem));
    return false;
}

ItemComponentItem* GemPicker::NewCard() {
    engine::GameObject* content = ContentTransform.get();
    engine::GameObject* g = content ? engine::Templates::Instantiate(CardTemplate, content) : nullptr;
    auto* card = g ? g->GetComponent<ItemComponentItem>() : nullptr;
    // Named before Fill appends the card, so the first one is Gem0.
    if (card) g->SetName("Gem" + std::to_string(Gems.size()));
    return card;
}

void GemPicker::Finish() {
    if (auto* b = AddGemButton.get()) b->SetInteractable(!Gems.empty());
    if (!Gems.empty() && Gems.front()) Gems.front()->SelectItem();
}

void GemPicker::Select(ItemComponentItem& card) {
    for (auto& c : Gems)
        if (ItemComponentItem* other = c.get())
            if (auto* mark = other->Face.Mark.get()) mark->SetActive(other == &card);
    CurrentGemSelected = &card;
    if (auto* title = GemName.get()) {
        title->KeyWord = card.Gem.Name.str();
        title->TranslateText();
    }
}

void GemInfoView::SetupGemInfo(const std::string& gemName, const std::string& gemProperties, const std::string& gemIcon,
                               int life, int attack, int magicAttack, int def, int magicDef) {
    if (auto* title = GemName.get()) title->KeyWord = gemName;
    if (auto* text = GemProperties.get()) text->SetText(gemProperties);
    if (auto* icon = GemIcon.get()) icon->SpriteName = gemIcon;
    // The name's key is already set when the panel turns on, so a title that translates at its
    // start finds it. The TranslateText call afterwards covers a title that had started earlier.
    if (auto* panel = InfoPanel.get()) panel->SetActive(true);
    if (auto* title = GemName.get()) title->TranslateText();
    if (auto* stats = GemStats.get()) stats->UpdateWeaponStats(life, attack, magicAttack, def, magicDef, 0);
}
