#include "tests/app/HeroWidgetsGallery.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/data/records/EquipmentCopies.h"
#include "game/data/tables/GameData.h"
#include "game/frontend/MenuKit.h"
#include "game/heroes/HeroPanels.h"
#include "game/heroes/ItemCards.h"
#include "game/heroes/TavernScreen.h"

namespace ui = engine::ui;

void RegisterHeroWidgetsGallery() {
    engine::SceneManager::Register(kHeroWidgetsGallery, [](engine::Scene&) {
        TavernScreen::RegisterCardTemplates();
        const HeroDB& db = GameData::Current().HeroDB();
        engine::GameObject& canvas = ui::CreateCanvas("Gallery");
        MenuKit::Backdrop(canvas);
        engine::GameObject& cards = ui::CreateUiObject(canvas, "Cards");
        ui::RectOf(cards).Place({0.5f, 1.f}, {1840.f, 400.f}, {0.f, -230.f});
        auto& grid = cards.AddComponent<ui::LayoutGroup>();
        grid.Kind = ui::LayoutKind::Grid;
        grid.CellSize = {180.f, 180.f};
        grid.GridSpacing = {24.f, 24.f};
        const Weapon& weapon = db.Heroes[0].WeaponDb->Weapons[0];
        for (int rarity = 0; rarity < 4; ++rarity)
            for (int level = 0; level < 4; ++level) {
                if ((rarity + level) % 2) continue;
                Weapon shown = weapon;
                shown.RarityType = static_cast<Item::ItemRarity>(rarity);
                auto* card = engine::Templates::Instantiate("ItemComponent", &cards)->GetComponent<ItemComponent>();
                card->SetupItemButton(0, shown, nullptr, WeaponUnlocked(0, weapon.Type, level + 100));
                card->SetCurrentUpgrade(level);
            }
        auto* gem = engine::Templates::Instantiate("ItemComponentItem", &cards)->GetComponent<ItemComponentItem>();
        gem->SetupGemButtonToAdd(0, db.GemsDb.Gems[0], static_cast<AddGemPanel*>(nullptr));
        gem->AddGemNumber(1);
        gem->AddGemNumber(1);

        WeaponStatsInfo& weaponPanel = TavernScreen::BuildItemPanel(canvas);
        ui::RectOf(weaponPanel.gameObject()).Place({0.f, 0.f}, {600.f, 560.f}, {340.f, 300.f});
        weaponPanel.gameObject().SetName("WeaponPanel");
        weaponPanel.UpdateWeaponGeneralInfo(weapon.Name.str(), weapon.WeaponLevel, Item::ItemRarity::Epic);
        weaponPanel.UpdateWeaponStats(weapon.MaxLifePoints, weapon.AttackPhysic, weapon.AttackMagic, weapon.DefPhysic,
                                      weapon.DefMagic, weapon.Price, 1);
        weaponPanel.UpdateGemsSprites({db.GemsDb.Gems[0].GemIcon.str(), db.GemsDb.Gems[1].GemIcon.str()});
        WeaponStatsInfo& gemPanel = TavernScreen::BuildItemPanel(canvas);
        gemPanel.gameObject().SetName("GemPanel");
        ui::RectOf(gemPanel.gameObject()).Place({0.f, 0.f}, {600.f, 560.f}, {960.f, 300.f});
        const Gem& g = db.GemsDb.Gems[0];
        gemPanel.UpdateWeaponGeneralInfo(g.Name.str(), g.GemLevel, g.GemRarityType);
        gemPanel.UpdateWeaponStats(g.MaxLifePoints, g.AttackPhysic, g.AttackMagic, g.DefPhysic, g.DefMagic, 0);
        HeroStatsInfo& hero = TavernScreen::BuildHeroPanel(canvas);
        ui::RectOf(hero.gameObject()).Place({1.f, 0.f}, {600.f, 560.f}, {-320.f, 300.f});
        hero.UpdateHeroGeneralInfo(db.Heroes[0].HeroName.str(), 12, db.Heroes[0].HeroClassInfo.str(),
                                   db.Heroes[0].HeroTypeIcon.str(), 3);
        hero.UpdateStats(2450, 120, 138, -6, 40, 0, 95, 12, 61, -3);
    });
}
