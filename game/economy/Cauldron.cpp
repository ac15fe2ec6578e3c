/*
 * Works out which potions can be bought or brewed, changes the player's inventory accordingly, and
 * keeps the potion screen in step. The rules judge a table index against the player's level and
 * the lists of owned potions and gems, while the controller turns the answers into visible
 * buttons, labels and ingredient warnings. SetAllPotionsOnStore has to fill the buttons before a
 * view is opened, because unfilled ones stay hidden. Opening the sale or brew view selects its
 * first visible potion, and that shared selection is what buying and brewing then act on.
 */
#include "game/economy/Cauldron.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"
#include "game/data/records/Internationalization.h"
#include "game/economy/Purse.h"

namespace {
// This helper and Write below ignore an empty reference, so a scene may leave optional widgets
// unassigned.
void Show(const engine::Ptr<engine::GameObject>& g, bool shown) {
    if (auto* o = g.get()) o->SetActive(shown);
}
void Write(const engine::Ptr<engine::ui::Text>& label, const std::string& text) {
    if (auto* t = label.get()) t->SetText(text);
}
// Falls back to the raw key when there is no word table, so a label still gets some text.
std::string Word(const std::string& key) {
    Internationalization* words = Internationalization::Instance();
    return words ? words->GetWord(key) : key;
}
}  // namespace

// --- the rules -----------------------------------------------------------------------------------

const Potion* CauldronRules::At(int potion) const {
    // The range check that the other rules lean on: an index below zero or past the table gives
    // null, which they turn into a refusal or zero needs.
    if (potion < 0 || potion >= potions_.Potions.Count()) return nullptr;
    return &potions_.Potions[static_cast<std::size_t>(potion)];
}

bool CauldronRules::OnSale(int potion) const {
    const Potion* p = At(potion);
    return p && p->CanBePurchaseOnShops && user_.PlayerGlobalLevel >= p->Level;
}

bool CauldronRules::Brewable(int potion) const {
    const Potion* p = At(potion);
    return p && p->CanBeCreated;
}

// The inventory is a flat list with one entry per potion owned, so the stock is a count of equal
// entries: {2, 5, 2} gives 2 for potion 2.
int CauldronRules::Stock(int potion) const {
    return static_cast<int>(std::count(items_.CurrentPotions.begin(), items_.CurrentPotions.end(), potion));
}

int CauldronRules::GemStock(int gem) const {
    return static_cast<int>(std::count_if(items_.CurrentGemsInInventory.begin(), items_.CurrentGemsInInventory.end(),
                                          [gem](const Gems& g) { return g.GemIndex == gem; }));
}

CauldronRules::Needs CauldronRules::NeedsOf(int potion) const {
    Needs n;
    const Potion* p = At(potion);
    if (!p) return n;
    n.First = Stock(p->PotionToMix1);
    // When both ingredients are the same potion, one unit is already spoken for by the first slot.
    // Owning one gives First 1 and Second 0; owning none gives Second -1, so tests on it must
    // compare with zero as a range, not for equality.
    n.Second = Stock(p->PotionToMix2) - (p->PotionToMix1 == p->PotionToMix2 ? 1 : 0);
    n.Gem = GemStock(p->GemToMix);
    return n;
}

CauldronRules::Outcome CauldronRules::Buy(int potion) {
    const Potion* p = At(potion);
    // Checked before any coins are touched, so a refusal costs nothing. A price of zero is
    // accepted.
    if (!p || !OnSale(potion) || p->Price < 0) return Outcome::Refused;
    if (!Purse(user_).SpendCoins(p->Price)) return Outcome::NotEnoughCoins;
    items_.CurrentPotions.Add(potion);
    return Outcome::Done;
}

bool CauldronRules::Brew(int potion) {
    const Potion* p = At(potion);
    // All ingredients are checked before the first change to the lists, so a failed brew leaves
    // the inventory as it was.
    if (!p || !p->CanBeCreated || !NeedsOf(potion).Ready()) return false;
    items_.CurrentPotions.Add(potion);
    items_.CurrentPotions.Remove(p->PotionToMix1);
    items_.CurrentPotions.Remove(p->PotionToMix2);
    // GemStock counts with this same GemIndex match, so a gem count above zero means the search
    // finds an entry. erase needs that, since erasing end() is undefined. Just the first match
    // goes, one gem per brew.
    auto gem = std::find_if(items_.CurrentGemsInInventory.begin(), items_.CurrentGemsInInventory.end(),
                            [p](const Gems& g) { return g.GemIndex == p->GemToMix; });
    items_.CurrentGemsInInventory.erase(gem);
    return true;
}

// --- the buttons and the obtained panel -------------------------------------------------------------

void PotionItemButton::SetupButton(int index, const ::Potion& potion, PotionStoreController& store) {
    Filled = true;
    Index = index;
    Potion = potion;
    if (auto* i = Icon.get()) i->SpriteName = potion.Icon.str();
    _potionStoreController = &store;
}

void PotionItemButton::SelectThisPotion() {
    if (auto* s = _potionStoreController.get()) s->SelectPotion(Index);
}

void PotionItemButton::ActiveCheckMark(bool active) { Show(CheckMark, active); }

void NewPotionInfo::SetupGem(const std::string& icon, const std::string& potionName) {
    if (auto* i = PotionIcon.get()) i->SpriteName = icon;
    // Each potion has two word keys: its name plus "Name" for the title, and the bare name for the
    // description. SelectPotion builds its labels the same way.
    Write(PotionNameText, Word(potionName + "Name"));
    Write(PotionDescriptionText, Word(potionName));
    // Without a separate panel assigned, the component's own object is switched on instead.
    Show(Panel.get() ? Panel : engine::Ptr<engine::GameObject>(&gameObject()), true);
}

// --- the section ---------------------------------------------------------------------------------------

CauldronRules PotionStoreController::Rules() const {
    // Used when no potion table is assigned. Being static, it outlives this call, so the returned
    // rules may keep referring to it. Both records are dereferenced below, so they must be loaded
    // first, which is what Ready() tests.
    static const ::PotionsDb none;
    return CauldronRules(PotionsDb ? *PotionsDb : none, *DataStore::DataUser, *DataStore::ItemData);
}

bool PotionStoreController::Ready() const { return DataStore::DataUser && DataStore::ItemData; }

void PotionStoreController::SetAllPotionsOnStore() {
    if (!PotionsDb) return;
    // Stops at the shorter of the table and the button list; with 10 potions and 8 buttons, the
    // last two potions get no button.
    for (int i = 0; i < PotionsDb->Potions.Count() && i < static_cast<int>(PotionItemButtons.size()); ++i)
        if (auto* b = PotionItemButtons[static_cast<std::size_t>(i)].get()) {
            b->SetupButton(i, PotionsDb->Potions[static_cast<std::size_t>(i)], *this);
            b->gameObject().SetActive(false);
            b->ActiveCheckMark(false);
        }
}

void PotionStoreController::ShowButtons(bool brew) {
    brewView_ = brew;
    // CurrentPotionIndex keeps its old value here. If no button qualifies for the new view, this
    // flag stays false and BuyPotion turns the stale index down.
    selected_ = false;
    CauldronRules rules = Rules();
    PotionItemButton* first = nullptr;
    for (auto& ref : PotionItemButtons) {
        PotionItemButton* b = ref.get();
        if (!b) continue;
        const bool shown = b->Filled && (brew ? rules.Brewable(b->Index) : rules.OnSale(b->Index));
        b->gameObject().SetActive(shown);
        if (shown && !first) first = b;
    }
    Show(BuyButton, !brew);
    if (auto* c = CreatePotionButton.get()) c->gameObject().SetActive(brew);
    if (first) SelectPotion(first->Index);
    ActiveIngredientsPanel(brew);
}

void PotionStoreController::ShowPotionInStockToSell() {
    if (Ready()) ShowButtons(false);
}

void PotionStoreController::ShowPotionInStockToCreate() {
    if (Ready()) ShowButtons(true);
}

void PotionStoreController::SelectPotion(int index) {
    CauldronRules rules = Rules();
    const Potion* p = rules.At(index);
    // An index outside the table leaves the previous selection and its labels untouched.
    if (!p) return;
    CurrentPotionIndex = index;
    selected_ = true;
    for (auto& ref : PotionItemButtons)
        if (PotionItemButton* b = ref.get(); b && b->Filled) b->ActiveCheckMark(b->Index == index);
    Write(PotionName, Word(p->Name.str() + "Name"));
    Write(PotionDescription, Word(p->Name.str()));
    Write(PriceText, std::to_string(p->Price));
    // Needs CurrentPotionIndex set above, because the needs are counted from that field rather
    // than from the potion passed in.
    if (p->CanBeCreated) SetCurrentPotionNeeds(*p);
    ShowCurrentPotionNumberOnStock();
}

void PotionStoreController::SetCurrentPotionNeeds(const Potion& p) {
    CauldronRules rules = Rules();
    const CauldronRules::Needs needs = rules.NeedsOf(CurrentPotionIndex);
    if (const Potion* a = rules.At(p.PotionToMix1))
        if (auto* i = FirstPotionIngredient.get()) i->SpriteName = a->Icon.str();
    if (const Potion* b = rules.At(p.PotionToMix2))
        if (auto* i = FirstPotionIngredient2.get()) i->SpriteName = b->Icon.str();
    if (GemsDb && p.GemToMix >= 0 && p.GemToMix < GemsDb->Gems.Count())
        if (auto* i = SecondIngredient.get()) i->SpriteName = GemsDb->Gems[static_cast<std::size_t>(p.GemToMix)].GemIcon.str();
    Show(NotInStock1, needs.First <= 0);
    Write(InStockPotion1, std::to_string(needs.First));
    // Shows the full stock, not needs.Second. If a recipe takes the same potion twice and one is
    // owned, both labels read 1, yet the second slot is marked missing with a red border.
    Write(InStockPotion2, std::to_string(rules.Stock(p.PotionToMix2)));
    Show(NotInStock2, needs.Second <= 0);
    Show(NotInStock3, needs.Gem <= 0);
    Write(InStockGem, std::to_string(needs.Gem));
    const engine::ui::Color white{1.f, 1.f, 1.f, 1.f}, red{1.f, 0.f, 0.f, 1.f};
    if (auto* f = FirstIngredientBorder.get()) f->color = needs.First > 0 ? white : red;
    if (auto* f = SecondIngredientBorder.get()) f->color = needs.Second > 0 ? white : red;
    if (auto* f = ThirdIngredientBorder.get()) f->color = needs.Gem > 0 ? white : red;
    if (auto* c = CreatePotionButton.get()) c->SetInteractable(needs.Ready());
}

void PotionStoreController::ShowCurrentPotionNumberOnStock() {
    Write(InStockSelectedPotion, std::to_string(Rules().Stock(CurrentPotionIndex)));
}

void PotionStoreController::BuyPotion() {
    if (!Ready()) return;
    // Only the shown selection of the sale view is for sale.
    if (brewView_ || !selected_) return engine::Log::Warning("Cauldron: no potion on sale is selected");
    CauldronRules rules = Rules();
    switch (rules.Buy(CurrentPotionIndex)) {
        case CauldronRules::Outcome::NotEnoughCoins: return Show(NeedMoreCoins, true);
        case CauldronRules::Outcome::Refused: return engine::Log::Warning("Cauldron: that potion is not on sale");
        case CauldronRules::Outcome::Done: break;
    }
    SaveAndShowEconomy(true);
    // Safe to dereference: Buy returned Done for this same index, so At has already found it in
    // the table.
    const Potion& p = *rules.At(CurrentPotionIndex);
    if (auto* info = NewPotionInfo.get()) info->SetupGem(p.Icon.str(), p.Name.str());
    ShowCurrentPotionNumberOnStock();
}

void PotionStoreController::CreateNewPotion() {
    if (!Ready()) return;
    CauldronRules rules = Rules();
    // Brew checks the recipe and ingredients itself, so this does not depend on the button having
    // been disabled.
    if (!rules.Brew(CurrentPotionIndex)) return engine::Log::Warning("Cauldron: the ingredients are missing");
    DataStore::Save();
    DataStore::ItemDataSave();
    // Selecting the same potion again recounts what is left. If the brew used the last gem, its
    // border turns red and its count drops to 0.
    SelectPotion(CurrentPotionIndex);
    const Potion& p = *rules.At(CurrentPotionIndex);
    if (auto* info = NewPotionInfo.get()) info->SetupGem(p.Icon.str(), p.Name.str());
    ShowCurrentPotionNumberOnStock();
}

void PotionStoreController::ActiveIngredientsPanel(bool active) {
    if (auto* g = IngredientsToConsumePanel.get()) g->SetVisible(active);
}
