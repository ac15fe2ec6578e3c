/*
 * Lays out a weapon card as a registered template and later fills an instance of it with one
 * weapon's values. The two halves are tied together only by the child names, such as "Frame" or
 * "Price": a name changed on one side leaves that part unfilled without an error. Filling also
 * reads the shared player records for the upgrade level and the translation table for the name.
 */
#include "game/tools/showcase/WeaponCard.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"
#include "game/data/records/Internationalization.h"

namespace ui = engine::ui;

namespace {

engine::Color RarityColor(Item::ItemRarity rarity) {
    switch (rarity) {
        case Item::ItemRarity::Normal: return engine::Color::Hex(0x8a93a8);
        case Item::ItemRarity::Rare: return engine::Color::Hex(0x3d8bd9);
        case Item::ItemRarity::Epic: return engine::Color::Hex(0x8e5bd6);
        case Item::ItemRarity::Legendary: return engine::Color::Hex(0xf2b632);
    }
    // Reached only by a value outside the four enumerators.
    return engine::Color::White();
}

const char* RarityName(Item::ItemRarity rarity) {
    switch (rarity) {
        case Item::ItemRarity::Normal: return "Normal";
        case Item::ItemRarity::Rare: return "Rare";
        case Item::ItemRarity::Epic: return "Epic";
        case Item::ItemRarity::Legendary: return "Legendary";
    }
    return "";
}

// Gives null both when the child is missing and when it has no text component, so callers check
// once.
ui::Text* Label(engine::GameObject& card, const char* name) {
    engine::GameObject* child = card.FindChild(name);
    return child ? child->GetComponent<ui::Text>() : nullptr;
}

// Creates an empty line hung from the card's top edge, so a more negative `y` sits lower. The
// height follows the font: size 24 gives a box 32 high.
void AddLine(engine::GameObject& card, const char* name, float fontSize, float y, ui::TextAnchor align) {
    ui::Text& text = ui::CreateLabel(card, name, "", fontSize);
    text.Alignment = align;
    ui::RectOf(text.gameObject()).Place({0.5f, 1.f}, {236.f, fontSize + 8.f}, {0.f, y});
}

}  // namespace

void WeaponCard::RegisterTemplate() {
    engine::Templates::Register("WeaponCard", [](engine::GameObject& root) {
        ui::RectOf(root).SizeDelta = {260.f, 230.f};
        ui::Image& frame = ui::CreatePanel(root, "Frame");
        ui::RectOf(frame.gameObject()).Stretch();
        ui::Image& face = ui::CreatePanel(root, "Face");
        // Inset by 5 on each side, so the frame's rarity colour stays visible as a border.
        ui::RectOf(face.gameObject()).Stretch(5.f, 5.f, 5.f, 5.f);
        AddLine(root, "Name", 24.f, -28.f, ui::TextAnchor::MiddleCenter);
        AddLine(root, "Rarity", 18.f, -58.f, ui::TextAnchor::MiddleCenter);
        AddLine(root, "Level", 20.f, -88.f, ui::TextAnchor::MiddleLeft);
        AddLine(root, "Stats", 18.f, -124.f, ui::TextAnchor::MiddleLeft);
        AddLine(root, "Defence", 18.f, -152.f, ui::TextAnchor::MiddleLeft);
        AddLine(root, "Price", 20.f, -192.f, ui::TextAnchor::MiddleLeft);
        // Shares the height of "Level"; the opposite alignments keep the two apart on one row.
        AddLine(root, "Upgrade", 22.f, -88.f, ui::TextAnchor::MiddleRight);
        root.AddComponent<WeaponCard>();
    });
}

// Overwrites every text, so a card can be filled again for another weapon. Life is shown at ten
// times the stored points, so 12 reads "Life 120", while the other stats appear as stored. An
// upgrade level of 3 reads "+3", and 0 clears that line.
void WeaponCard::SetupItemButton(int index, const Weapon& weapon, const WeaponUnlocked& copy) {
    Index = index;
    Copy = copy;
    // The records are asked by the copy's weapon index, type and stock number, not by `index`.
    UpgradeLevel = DataStore::DataUser
                       ? DataStore::DataUser->CurrentUpgradeLevel(copy.WeaponIndex, copy.WeaponType, copy.WeaponNumberInStock)
                       : 0;
    engine::GameObject& card = gameObject();
    if (engine::GameObject* frame = card.FindChild("Frame"))
        if (auto* image = frame->GetComponent<ui::Image>()) image->color = RarityColor(weapon.RarityType);
    // May be null, in which case the table's own name is shown untranslated.
    const Internationalization* words = Internationalization::Instance();
    auto set = [&](const char* name, std::string text) {
        if (ui::Text* t = Label(card, name)) t->SetText(std::move(text));
    };
    set("Name", words ? words->GetWord(weapon.Name.str()) : weapon.Name.str());
    set("Rarity", RarityName(weapon.RarityType));
    if (ui::Text* t = Label(card, "Rarity")) t->color = RarityColor(weapon.RarityType);
    set("Level", "Level " + std::to_string(weapon.WeaponLevel));
    set("Stats", "Life " + std::to_string(weapon.MaxLifePoints * 10) + "  Atk " + std::to_string(weapon.AttackPhysic) +
                     "  Mag " + std::to_string(weapon.AttackMagic));
    set("Defence", "Def " + std::to_string(weapon.DefPhysic) + "  MDef " + std::to_string(weapon.DefMagic));
    set("Price", std::to_string(weapon.Price) + " coins");
    set("Upgrade", UpgradeLevel > 0 ? "+" + std::to_string(UpgradeLevel) : "");
}
