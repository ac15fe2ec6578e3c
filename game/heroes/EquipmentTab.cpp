/*
 * Runs the equipment tab: it builds one card per owned weapon or accessory copy, lists those that
 * suit the selected hero, and turns taps into previews and equips. Opening the tab creates the
 * cards, fills the hero buttons and selects a hero, which in turn shows the list for CurrentTab. A
 * first tap on a card remembers and previews it, and a second tap on the same card tries to equip
 * it. EquipmentRules and PotionSlot decide and change the records, while the code here refreshes
 * marks, icons and panels and then saves. Most handlers begin with SelectedHero(), so a hero must
 * be selected before they do anything.
 */
#include "game/heroes/EquipmentTab.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"
#include "game/data/tables/Hero.h"
#include "game/data/tables/Potion.h"
#include "game/heroes/EquipmentRules.h"
#include "game/heroes/HeroPanels.h"
#include "game/heroes/ItemCards.h"
#include "game/heroes/StatPreview.h"
#include "game/heroes/Tavern.h"
#include "game/heroes/TeamButtons.h"

namespace {

void Show(const engine::Ptr<engine::GameObject>& g, bool shown) {
    if (auto* o = g.get()) o->SetActive(shown);
}

// A null sprite hides the image; otherwise the sprite is set and the image is shown. An unassigned
// image is ignored.
void ShowImage(const engine::Ptr<engine::ui::Image>& image, const std::string* sprite) {
    auto* i = image.get();
    if (!i) return;
    if (sprite) i->SpriteName = *sprite;
    i->gameObject().SetActive(sprite != nullptr);
}

using TeamButtons::Alive;

const char* TypeName(Item::ItemType type) {
    switch (type) {
        case Item::ItemType::Ring: return "Ring";
        case Item::ItemType::Necklace: return "Necklace";
        case Item::ItemType::Belt: return "Belt";
        case Item::ItemType::Back: return "Back";
        default: return "Weapon";
    }
}

// Relies on Ring, Necklace, Belt and Back having consecutive enum values in that order. A new type
// placed between them would be accepted here, although SlotFields would have no slot for it.
bool IsAccessory(Item::ItemType type) { return type >= Item::ItemType::Ring && type <= Item::ItemType::Back; }

}  // namespace

// Visibility goes through the canvas group and not through SetActive, so the tab's object keeps
// its active state while it is hidden. A tab without a canvas group is left as it is.
void ShowTab(engine::Component& tab, bool shown) {
    if (auto* group = tab.gameObject().GetComponent<engine::ui::CanvasGroup>()) group->SetVisible(shown);
}

// --- worn icons, hero buttons, list switches --------------------------------------------------

void CurrentEquippedItems::SetupCurrentWeapons(const HeroUnlocked& hero, const HeroDB& heroDb) {
    if (hero.Index >= heroDb.Heroes.size()) return;
    const WeaponDbRef& weapons = heroDb.Heroes[hero.Index].WeaponDb;
    if (weapons.Table && hero.CurrentEquipWeapon < weapons->Weapons.size()) {
        std::string icon = weapons->Weapons[hero.CurrentEquipWeapon].WeaponIcon.str();
        ShowImage(WeaponImage, &icon);
    }
    const engine::Ptr<engine::ui::Image>* images[] = {&RingImage, &NecklaceImage, &BeltImage, &BackImage};
    // The loop counter serves both as the enum value and, less one, as the position in images. The
    // array order must therefore follow the enum: type 1 uses images[0] and type 4 uses images[3].
    for (int t = 1; t <= 4; ++t) {
        const auto type = static_cast<Item::ItemType>(t);
        auto slot = EquipmentRules::Slot(hero, type);
        const ItemDb* table = heroDb.GetItemDb(type);
        // An empty slot has Index -1 and fails the second test. A position past the end of the
        // table, such as 12 in a table of 12, hides the icon in the same way.
        if (slot && slot->Index >= 0 && table && slot->Index < table->Items.Count()) {
            std::string icon = table->Items[static_cast<std::size_t>(slot->Index)].ItemIcon.str();
            ShowImage(*images[t - 1], &icon);
        } else {
            ShowImage(*images[t - 1], nullptr);
        }
    }
}

// Keeping the tab lets SelectHero pass a tap on this button on to it.
void SelectedHeroToEquipButton::SetHeroData(::HeroUnlocked& saved, const Hero& hero, EquipRemoveWeapons& tab) {
    ShowHero(saved, hero);
    _equipRemoveWeaponsScript = &tab;
}

void SelectedHeroToEquipButton::SelectHero() {
    if (auto* tab = _equipRemoveWeaponsScript.get()) tab->SelectHero(*this);
}

void IndividualItemTab::SelectThisTab() {
    if (auto* tab = EquipRemoveWeapons.get()) tab->ShowUnlockedItems(TabItemType);
}

void IndividualItemTab::SelectWeaponTab() {
    if (auto* tab = EquipRemoveWeapons.get()) tab->ShowUnlockedWeaponForCurrentHeroSelected();
}

void ItemTab::ActiveTab(bool active) const {
    Show(FocusText, active);
    Show(FocusTab, active);
    Show(FocusEquippedItem, active);
    // The button of the active tab stops responding, so the open tab cannot be chosen again until
    // another one has been activated.
    if (auto* b = TapButton.get()) b->SetInteractable(!active);
}

void ManageEquipmentTabs::ActiveTabSection(int tabIndex) {
    // Each tab is set either on or off, so the previous one needs no separate reset. An index that
    // matches no tab switches all of them off.
    for (const ItemTab& tab : Tabs) tab.ActiveTab(tab.TabIndex == tabIndex);
}

// --- potion stack buttons ----------------------------------------------------------------------

void EquipPotionButton::SetupButton(int potionIndex, int quantity, const std::string& icon) {
    ItemIndex = potionIndex;
    // The quantity is added to the count the button already has, so the button must have been
    // reset first. A reset button given 3 shows 3, but one still holding 2 would show 5.
    AddPotionStack(quantity);
    ShowImage(ButtonSprite, &icon);
    gameObject().SetActive(true);
}

void EquipPotionButton::AddPotionStack(int stack) {
    CurrentNumberInStock += stack;
    if (auto* t = PotionCount.get()) {
        t->SetText(std::to_string(CurrentNumberInStock));
        // The badge is the parent object of the count text, and it appears only from the second
        // potion on.
        if (engine::GameObject* badge = t->gameObject().Parent()) badge->SetActive(CurrentNumberInStock > 1);
    }
}

void EquipPotionButton::ResetComponent() {
    // An index of -1 is what FillPotions looks for when it searches for a free button.
    ItemIndex = -1;
    CurrentNumberInStock = 0;
    if (auto* t = PotionCount.get())
        if (engine::GameObject* badge = t->gameObject().Parent()) badge->SetActive(false);
    gameObject().SetActive(false);
}

void EquipPotionButton::EquipPotion() {
    if (auto* tab = EquipRemoveWeapons.get()) tab->EquipPotionBtIndex(ItemIndex);
}

void EquipPotionButton::RemoveEquipPotion() {
    if (auto* tab = EquipRemoveWeapons.get()) tab->RemoveEquippedPotion();
}

void FillCurrentPotions::FillPotions() {
    auto buttons = Alive(EquipPotionButtons);
    // The reset comes before the checks below, so when the table or the stock is unavailable the
    // buttons end up hidden instead of showing old stacks. It also frees every button for the
    // search that follows.
    for (EquipPotionButton* b : buttons) b->ResetComponent();
    auto* tab = EquipRemoveWeapons.get();
    if (!tab || !tab->PotionsDb || !DataStore::ItemData) return;
    const auto& potions = tab->PotionsDb->Potions;
    const auto& stock = DataStore::ItemData->CurrentPotions;
    // Stacks drops entries outside the table, so each PotionIndex in this loop is a valid position
    // in potions and can be used below without another check.
    for (const PotionSlot::Stack& s : PotionSlot::Stacks({stock.begin(), stock.end()}, potions.Count())) {
        EquipPotionButton* free = nullptr;
        // SetupButton gives the button an index, so the next stack moves on to the next button
        // still at -1. The stacks therefore fill the buttons in list order.
        for (EquipPotionButton* b : buttons)
            if (b->ItemIndex == -1) {
                free = b;
                break;
            }
        if (!free) {
            engine::Log::Warning(engine::Format("Potions: no free stack button for potion {0}; the list stops there", s.PotionIndex));
            return;
        }
        free->SetupButton(s.PotionIndex, s.Count, potions[static_cast<std::size_t>(s.PotionIndex)].Icon.str());
    }
}

// --- the tab -----------------------------------------------------------------------------------

void EquipRemoveWeapons::Start() { _canvasGroup = gameObject().GetComponent<engine::ui::CanvasGroup>(); }

// Null when no hero button is selected, when the button is gone, or when it carries no hero
// record. Callers treat these cases alike and do nothing.
HeroUnlocked* EquipRemoveWeapons::SelectedHero() const {
    auto* b = _currentSelectedHero.get();
    return b ? b->HeroUnlocked : nullptr;
}

void EquipRemoveWeapons::ChangeToEquipmentPanel() {
    if (!DataStore::DataUser || !HeroDb) return;
    HeroesUnlocked = &DataStore::DataUser->UnlockedHeroes;
    ShowTab(*this, true);
    // The cards must exist before a hero is selected, because SelectHero ends up showing, hiding
    // and marking them.
    GetAllUnlockedWeaponsAndItems();
    AddHeroesToSelectionPanel();
    if (auto* chosen = TeamButtons::Current(HeroesToEquip, "Equipment")) SelectHero(*chosen);
}

void EquipRemoveWeapons::ExitEquipmentPanel() { ShowTab(*this, false); }

void EquipRemoveWeapons::ChangeToMainPanel() {
    ExitEquipmentPanel();
    Show(MainPanel, true);
}

// Needs DataStore::DataUser to be loaded, which ChangeToEquipmentPanel checks before it calls
// this.
void EquipRemoveWeapons::GetAllUnlockedWeaponsAndItems() {
    DataUser& user = *DataStore::DataUser;
    WeaponUnlocked = &user.UnlockedWeapons;
    ItemUnlocked = &user.UnlockedItems;
    // The lists and the remembered cards are cleared before the old cards are destroyed, so
    // nothing kept here refers to them. It also means that the first tap after opening is a
    // preview again.
    WeaponItems.clear();
    Items.clear();
    _currentItemComponentWeapon.reset();
    _currentItemComponentItem.reset();
    engine::GameObject* content = ContentWeaponTransform.get();
    if (!content) return;
    for (engine::GameObject* old : content->Children()) engine::Destroy(old);

    for (const ::WeaponUnlocked& copy : *WeaponUnlocked) {
        const Weapon* entry = nullptr;
        // The first table of the copy's type that contains its position supplies the entry.
        // Position 5 in a table of 5 weapons is outside it, so that copy gets a warning and no
        // card.
        for (const WeaponDb* table : WeaponDbs)
            if (table && table->BdWeaponType == copy.WeaponType && copy.WeaponIndex >= 0 &&
                copy.WeaponIndex < table->Weapons.Count()) {
                entry = &table->Weapons[static_cast<std::size_t>(copy.WeaponIndex)];
                break;
            }
        if (!entry) {
            engine::Log::Warning(engine::Format("Equipment: owned weapon {0} of type {1} is not in the catalogue; no card",
                                                copy.WeaponIndex, static_cast<int>(copy.WeaponType)));
            continue;
        }
        engine::GameObject* made = engine::Templates::Instantiate(WeaponPrefab, content);
        auto* card = made ? made->GetComponent<ItemComponent>() : nullptr;
        if (!card) continue;
        // The name joins type, position and copy number: copy 2 of weapon 3 in type 1 becomes
        // Weapon1-3-2.
        made->SetName(engine::Format("Weapon{0}-{1}-{2}", static_cast<int>(copy.WeaponType), copy.WeaponIndex,
                                     copy.WeaponNumberInStock));
        card->SetupItemButton(copy, *entry, this);
        WeaponItems.emplace_back(card);
    }
    // Accessory cards go under the same parent as the weapon cards. What the player sees as
    // separate lists is made by activating some cards and deactivating the rest.
    for (const ::ItemUnlocked& copy : *ItemUnlocked) {
        const Item* entry = nullptr;
        for (const ItemDb* table : ItemDbs)
            if (table && table->BdItemType == copy.ItemType && copy.ItemIndex >= 0 && copy.ItemIndex < table->Items.Count()) {
                entry = &table->Items[static_cast<std::size_t>(copy.ItemIndex)];
                break;
            }
        if (!entry) {
            engine::Log::Warning(engine::Format("Equipment: owned accessory {0} of type {1} is not in the catalogue; no card",
                                                copy.ItemIndex, static_cast<int>(copy.ItemType)));
            continue;
        }
        engine::GameObject* made = engine::Templates::Instantiate(ItemPrefab, content);
        auto* card = made ? made->GetComponent<ItemComponentItem>() : nullptr;
        if (!card) continue;
        made->SetName(engine::Format("{0}{1}-{2}", TypeName(copy.ItemType), copy.ItemIndex, copy.ItemNumberInStock));
        card->SetupItemButton(copy, *entry, this);
        Items.emplace_back(card);
    }
}

void EquipRemoveWeapons::AddHeroesToSelectionPanel() {
    TeamButtons::Fill(HeroesToEquip, *HeroDb, *this, OnTeamText.get(), "Equipment");
}

// Refreshes everything that depends on the hero: the hero panel, the button marks, the card list,
// the worn icons and the potion icon. A button that fails the check changes nothing, so the
// earlier selection stays.
void EquipRemoveWeapons::SelectHero(SelectedHeroToEquipButton& button) {
    DataUser* user = DataStore::DataUser.get();
    ::HeroUnlocked* hero = button.HeroUnlocked;
    if (!user || !HeroDb || !hero || !TeamButtons::OnTeam(button, *HeroDb)) {
        engine::Log::Error(engine::Format("Equipment: hero {0} is not an owned team hero; not selected", button.HeroIndex));
        return;
    }
    const Hero& entry = HeroDb->Heroes[hero->Index];
    if (auto* panel = HeroStatsInfo.get()) {
        panel->UpdateHeroGeneralInfo(entry.HeroName.str(), hero->Level, entry.HeroInfo.str(), entry.HeroTypeIcon.str(),
                                     hero->SkillsPoints);
        StatPreview preview(*HeroDb, *user);
        // The worn weapon is passed as the candidate, with its own upgrade level and copy number.
        // Without a weapon table, or with a position outside it, the plain stats are shown
        // instead.
        if (entry.WeaponDb.Table && hero->CurrentEquipWeapon < entry.WeaponDb->Weapons.size()) {
            const Weapon& worn = entry.WeaponDb->Weapons[hero->CurrentEquipWeapon];
            preview.ShowWeaponCandidate(*panel, *hero, worn,
                                        user->CurrentUpgradeLevel(hero->CurrentEquipWeapon, worn.Type,
                                                                  hero->CurrentEquipWeaponNumberInStock),
                                        hero->CurrentEquipWeapon, hero->CurrentEquipWeaponNumberInStock);
        } else {
            preview.ShowPlain(*panel, *hero);
        }
    }
    for (SelectedHeroToEquipButton* b : Alive(HeroesToEquip)) Show(b->Mark, b == &button);
    // This has to be set before the list is shown, because both list methods find their hero
    // through SelectedHero() and would otherwise work on the previous one.
    _currentSelectedHero = &button;
    // The open list type survives a change of hero: someone browsing belts sees the belt list
    // again, now marked for the new hero.
    if (CurrentTab == Item::ItemType::Weapon)
        ShowUnlockedWeaponForCurrentHeroSelected();
    else
        ShowUnlockedItems(CurrentTab);
    ManageTavernMenu::CurrentHeroSelected = button.HeroIndex;
    if (auto* worn = CurrentEquippedItems.get()) worn->SetupCurrentWeapons(*hero, *HeroDb);
    SetCurrentEquipped();
}

void EquipRemoveWeapons::SetEquippedWeaponOnOtherMemberMark(const ::HeroUnlocked& hero) {
    if (!DataStore::DataUser || !HeroDb) return;
    EquipmentRules rules(*HeroDb, *DataStore::DataUser);
    auto cls = rules.WeaponClass(hero);
    // Only cards of the hero's own class are updated. Cards of other classes keep their old mark,
    // which does not show because the weapon list hides them.
    for (ItemComponent* card : Alive(WeaponItems))
        if (cls && card->WeaponType == *cls)
            card->EquippedOnOtherHero(rules.WeaponWornByOther(hero, card->ItemIndex, card->ItemNumberOnStock));
}

void EquipRemoveWeapons::ShowUnlockedWeaponForCurrentHeroSelected() {
    ::HeroUnlocked* hero = SelectedHero();
    if (!hero || !HeroDb || !DataStore::DataUser) return;
    CurrentTab = Item::ItemType::Weapon;
    for (ItemComponentItem* card : Alive(Items)) card->gameObject().SetActive(false);
    SetEquippedWeaponOnOtherMemberMark(*hero);
    auto cls = EquipmentRules(*HeroDb, *DataStore::DataUser).WeaponClass(*hero);
    ItemComponent* worn = nullptr;
    for (ItemComponent* card : Alive(WeaponItems)) {
        const bool listed = cls && card->WeaponType == *cls;
        card->gameObject().SetActive(listed);
        // Position and copy number must both match, since a player can own several copies of one
        // weapon. Wearing copy 1 of weapon 3 does not make the card of copy 2 the worn one.
        if (listed && card->ItemIndex == hero->CurrentEquipWeapon &&
            card->ItemNumberOnStock == hero->CurrentEquipWeaponNumberInStock)
            worn = card;
    }
    // Without a worn card the list is ready, but the panels and the remembered card stay as they
    // were. With one, that card becomes the remembered card, so the next tap on it already counts
    // as the second tap.
    if (!worn) return;
    // The worn copy is confirmed as it is: marks, panel, no differences, nothing saved.
    _currentItemComponentWeapon = worn;
    ShowWeaponPanel(*worn);
    for (ItemComponent* card : Alive(WeaponItems)) {
        Show(card->Face.Mark, card == worn);
        Show(card->Face.Equipped, card == worn);
    }
    CommonWeaponEnd(*worn, *hero);
}

void EquipRemoveWeapons::ShowUnlockedItems(Item::ItemType itemType) {
    if (itemType == Item::ItemType::Weapon) return ShowUnlockedWeaponForCurrentHeroSelected();
    if (!IsAccessory(itemType)) {
        engine::Log::Error(engine::Format("Equipment: list type {0} is out of range", static_cast<int>(itemType)));
        return;
    }
    ::HeroUnlocked* hero = SelectedHero();
    if (!hero || !HeroDb || !DataStore::DataUser) return;
    CurrentTab = itemType;
    for (ItemComponentItem* card : Alive(Items)) {
        card->gameObject().SetActive(false);
        // The marks belong to the hero and type listed before, so they are cleared on all
        // accessory cards. MarkOnly sets the right one again if a worn card is found.
        Show(card->Face.Equipped, false);
    }
    for (ItemComponent* card : Alive(WeaponItems)) card->gameObject().SetActive(false);
    EquipmentRules rules(*HeroDb, *DataStore::DataUser);
    // The optional can be dereferenced because IsAccessory has already limited the type to Ring
    // through Back, and Slot has a value for each of those.
    const AccessorySlot slot = *EquipmentRules::Slot(*hero, itemType);
    ItemComponentItem* worn = nullptr;
    for (ItemComponentItem* card : Alive(Items)) {
        if (card->ItemType != itemType) continue;
        card->gameObject().SetActive(true);
        card->EquippedOnOtherHero(rules.AccessoryWornByOther(*hero, itemType, card->ItemIndex, card->ItemNumberOnStock));
        if (slot.Holds(card->ItemIndex, card->ItemNumberOnStock)) worn = card;
    }
    if (!worn) return;
    // The worn copy is previewed and equipped again, which saves.
    _currentItemComponentItem.reset();
    // With the remembered card cleared just above, SelectItem takes its first-tap branch and only
    // previews. If the worn card were still remembered, this call would count as a second tap and
    // go through the equip checks.
    SelectItem(*worn);
    MarkOnly(worn, true);
    EquipmentRules::SetSlot(*hero, itemType, worn->ItemIndex, worn->ItemNumberOnStock);
    if (auto* icons = CurrentEquippedItems.get()) icons->SetupCurrentWeapons(*hero, *HeroDb);
    SaveEquip();
    CommonItemEnd(*worn, *hero);
}

void EquipRemoveWeapons::ShowWeaponPanel(const ItemComponent& card) {
    auto* panel = WeaponStatsInfo.get();
    if (!panel || !DataStore::DataUser) return;
    const Weapon& w = card.Weapon;
    // The upgrade level is looked up by position, type and copy number, so two copies of the same
    // weapon can show different stats.
    const int u = DataStore::DataUser->CurrentUpgradeLevel(card.ItemIndex, w.Type, card.ItemNumberOnStock);
    panel->UpdateWeaponGeneralInfo(card.WeaponName, w.WeaponLevel, w.RarityType);
    panel->UpdateWeaponStats(w.MaxLifePoints, w.AttackPhysic, w.AttackMagic, w.DefPhysic, w.DefMagic, u);
}

void EquipRemoveWeapons::ShowItemPanel(const ItemComponentItem& card) {
    auto* panel = WeaponStatsInfo.get();
    if (!panel || !DataStore::DataUser) return;
    const Item& i = card.Item;
    const int u = DataStore::DataUser->CurrentItemUpgradeLevel(card.ItemIndex, card.ItemType, card.ItemNumberOnStock);
    panel->UpdateWeaponGeneralInfo(card.WeaponName, i.ItemLevel, i.ItemRarityType);
    panel->UpdateWeaponStats(i.MaxLifePoints, i.AttackPhysic, i.AttackMagic, i.DefPhysic, i.DefMagic, u);
}

// Handles both taps on a weapon card. Tapping card A, then B, then A again gives three previews,
// because only the last card tapped is remembered.
void EquipRemoveWeapons::SelectWeapon(ItemComponent& card) {
    ::HeroUnlocked* hero = SelectedHero();
    if (!hero || !HeroDb || !DataStore::DataUser) return;
    EquipmentRules rules(*HeroDb, *DataStore::DataUser);
    // A hero outside the catalogue has an empty class, which never equals the card's type, so the
    // weapon is refused in that case too.
    if (rules.WeaponClass(*hero) != card.WeaponType) {
        engine::Log::Error(engine::Format("Equipment: weapon type {0} does not fit hero {1}; refused",
                                          static_cast<int>(card.WeaponType), hero->Index));
        return;
    }
    if (_currentItemComponentWeapon.get() != &card) {
        ShowWeaponPanel(card);
        for (ItemComponent* c : Alive(WeaponItems)) Show(c->Face.Mark, c == &card);
        _currentItemComponentWeapon = &card;
        CommonWeaponEnd(card, *hero);
        return;
    }
    // A refusal opens its panel and returns with the record, the equipped marks and the remembered
    // card unchanged, so another tap on the card runs the checks again.
    switch (EquipmentRules::CheckEquip(*hero, card.Weapon.WeaponLevel,
                                       rules.WeaponWornByOther(*hero, card.ItemIndex, card.ItemNumberOnStock))) {
        case EquipRefusal::Level: Show(NotEnoughLevelRequirementPanel, true); return;
        case EquipRefusal::WornElsewhere: Show(WeaponEquippedOnOtherHero, true); return;
        case EquipRefusal::None: break;
    }
    for (ItemComponent* c : Alive(WeaponItems)) Show(c->Face.Equipped, c == &card);
    // EquipWeapon reports false when the copy is already in the hand. Confirming the worn weapon
    // thus refreshes the display without writing a save.
    if (EquipmentRules::EquipWeapon(*hero, card.ItemIndex, card.ItemNumberOnStock)) SaveEquip();
    if (auto* icons = CurrentEquippedItems.get()) icons->SetupCurrentWeapons(*hero, *HeroDb);
    CommonWeaponEnd(card, *hero);
}

void EquipRemoveWeapons::SelectItem(ItemComponentItem& card) {
    ::HeroUnlocked* hero = SelectedHero();
    if (!hero || !HeroDb || !DataStore::DataUser) return;
    if (!IsAccessory(card.ItemType)) {
        engine::Log::Error(engine::Format("Equipment: card type {0} is out of range", static_cast<int>(card.ItemType)));
        return;
    }
    // As with weapons, a card other than the remembered one is only previewed; no record changes
    // and nothing is saved on this path.
    if (_currentItemComponentItem.get() != &card) {
        ShowItemPanel(card);
        for (ItemComponentItem* c : Alive(Items)) Show(c->Face.Mark, c == &card);
        _currentItemComponentItem = &card;
        CommonItemEnd(card, *hero);
        return;
    }
    EquipmentRules rules(*HeroDb, *DataStore::DataUser);
    switch (EquipmentRules::CheckEquip(*hero, card.Item.ItemLevel,
                                       rules.AccessoryWornByOther(*hero, card.ItemType, card.ItemIndex,
                                                                  card.ItemNumberOnStock))) {
        case EquipRefusal::Level: Show(NotEnoughLevelRequirementPanel, true); return;
        // The card stays remembered while this panel is open, and
        // EquipOnHeroSelectedAndRemoveFromOtherHero later acts on that card.
        case EquipRefusal::WornElsewhere: Show(ItemEquippedOnOtherHero, true); return;
        case EquipRefusal::None: break;
    }
    MarkOnly(&card, true);
    // The type was checked at the top, so SetSlot cannot refuse it. Unlike the weapon path, each
    // confirmed tap saves, even when the slot already held this copy.
    EquipmentRules::SetSlot(*hero, card.ItemType, card.ItemIndex, card.ItemNumberOnStock);
    if (auto* icons = CurrentEquippedItems.get()) icons->SetupCurrentWeapons(*hero, *HeroDb);
    SaveEquip();
    CommonItemEnd(card, *hero);
}

void EquipRemoveWeapons::EquipOnHeroSelectedAndRemoveFromOtherHero() {
    ::HeroUnlocked* hero = SelectedHero();
    ItemComponentItem* card = _currentItemComponentItem.get();
    // The panel is closed before the checks, so it goes away even when there is no hero or card
    // left to act on.
    Show(ItemEquippedOnOtherHero, false);
    if (!hero || !card || !HeroDb || !DataStore::DataUser) return;
    EquipmentRules rules(*HeroDb, *DataStore::DataUser);
    if (!rules.TakeOver(*hero, card->ItemType, card->ItemIndex, card->ItemNumberOnStock)) return;
    MarkOnly(card, true);
    // TakeOver has emptied the slots of the other heroes that held this copy, so the card's mark
    // can be cleared without asking the rules again.
    card->EquippedOnOtherHero(false);
    if (auto* icons = CurrentEquippedItems.get()) icons->SetupCurrentWeapons(*hero, *HeroDb);
    SaveEquip();
}

void EquipRemoveWeapons::MarkOnly(ItemComponentItem* card, bool equipped) {
    for (ItemComponentItem* c : Alive(Items)) {
        Show(c->Face.Mark, c == card);
        // With equipped false only the selection mark moves, and the equipped marks stay where
        // they are.
        if (equipped) Show(c->Face.Equipped, c == card);
    }
}

// Runs after a preview as well as after an equip, and dereferences HeroDb and DataUser directly,
// so callers check both first. After an equip the record has already changed, so the stats are
// worked out against the new weapon.
void EquipRemoveWeapons::CommonWeaponEnd(ItemComponent& card, ::HeroUnlocked& hero) {
    EquipmentRules rules(*HeroDb, *DataStore::DataUser);
    if (auto* panel = WeaponStatsInfo.get())
        panel->UpdateGemsSprites(rules.WeaponSocketIcons(card.ItemIndex, card.Weapon.Type, card.ItemNumberOnStock));
    if (auto* panel = HeroStatsInfo.get())
        StatPreview(*HeroDb, *DataStore::DataUser)
            .ShowWeaponCandidate(*panel, hero, card.Weapon, card.CurrentUpgradeLevel, card.ItemIndex,
                                 card.ItemNumberOnStock);
}

// The accessory counterpart of CommonWeaponEnd, with the same precondition. The card's type is
// passed along because it decides which slot the candidate is for.
void EquipRemoveWeapons::CommonItemEnd(ItemComponentItem& card, ::HeroUnlocked& hero) {
    EquipmentRules rules(*HeroDb, *DataStore::DataUser);
    if (auto* panel = WeaponStatsInfo.get())
        panel->UpdateGemsSprites(rules.ItemSocketIcons(card.ItemIndex, card.ItemType, card.ItemNumberOnStock));
    if (auto* panel = HeroStatsInfo.get())
        StatPreview(*HeroDb, *DataStore::DataUser).ShowAccessoryCandidate(*panel, hero, card, card.ItemType);
}

void EquipRemoveWeapons::SaveEquip() { DataStore::Save(); }

void EquipRemoveWeapons::UpdateCurrentHeroSelectedEquippedItems(const ::HeroUnlocked& hero) {
    if (auto* icons = CurrentEquippedItems.get(); icons && HeroDb) icons->SetupCurrentWeapons(hero, *HeroDb);
}

void EquipRemoveWeapons::SetCurrentEquipped() {
    ::HeroUnlocked* hero = SelectedHero();
    // Only the potion icon is refreshed here; the weapon and accessory icons belong to
    // SetupCurrentWeapons. A value of -1 or one past the end of the table hides the icon.
    if (hero && PotionsDb && hero->PotionEquipped >= 0 && hero->PotionEquipped < PotionsDb->Potions.Count()) {
        std::string icon = PotionsDb->Potions[static_cast<std::size_t>(hero->PotionEquipped)].Icon.str();
        ShowImage(PotionEquippedImage, &icon);
    } else {
        ShowImage(PotionEquippedImage, nullptr);
    }
}

// --- the potion slot ---------------------------------------------------------------------------

void EquipRemoveWeapons::ShowCurrentPotions() {
    ::HeroUnlocked* hero = SelectedHero();
    if (!hero) return;
    // The remove button is offered only while a potion is worn, which matches the condition under
    // which PotionSlot::Remove succeeds.
    Show(PotionsRemoveButton, hero->PotionEquipped >= 0);
    Show(PotionsPopUp, true);
    if (auto* popup = PotionsPopUp.get())
        if (auto* filler = popup->GetComponent<FillCurrentPotions>()) filler->FillPotions();
}

void EquipRemoveWeapons::EquipPotionBtIndex(int potionIndex) {
    ::HeroUnlocked* hero = SelectedHero();
    if (!hero || !PotionsDb || !DataStore::ItemData) return;
    // Equip has already logged a refusal and changed nothing, so the popup stays open and neither
    // save runs.
    if (!PotionSlot::Equip(*hero, *DataStore::ItemData, potionIndex, PotionsDb->Potions.Count())) return;
    Show(PotionsPopUp, false);
    SetCurrentEquipped();
    // The exchange changes both the stock in ItemData and the hero's record, so both saves are
    // needed. Saving only one could leave a potion in both places, or in neither, after a reload.
    DataStore::ItemDataSave();
    DataStore::Save();
}

void EquipRemoveWeapons::RemoveEquippedPotion() {
    ::HeroUnlocked* hero = SelectedHero();
    // The potion table is not needed here, because taking a potion off only hides the icon and
    // looks nothing up.
    if (!hero || !DataStore::ItemData) return;
    if (!PotionSlot::Remove(*hero, *DataStore::ItemData)) return;
    Show(PotionsPopUp, false);
    ShowImage(PotionEquippedImage, nullptr);
    DataStore::ItemDataSave();
    DataStore::Save();
}
