/*
 * Builds one scene that shows the hero screens' cards and panels with values from the first hero
 * and the first gems of the game data. The scene's builder creates the canvas, the row of cards
 * and three panels, and fills the cards on the spot. The panels are handed to a FillPanels
 * component, which writes their texts and numbers in its first Update, when they have started.
 */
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

namespace {
// Fills the panels once they have started, as a screen does when the player picks an entry.
class FillPanels : public engine::Component {
public:
    // Set by the scene's builder right after the component is added. Update uses the three
    // pointers without a check, so they must be set before the first frame.
    engine::Ptr<WeaponStatsInfo> Weapon;
    engine::Ptr<WeaponStatsInfo> Gem;
    engine::Ptr<HeroStatsInfo> Hero;
    void Update() override {
        if (done_) return;
        done_ = true;
        const HeroDB& db = GameData::Current().HeroDB();
        const ::Weapon& w = db.Heroes[0].WeaponDb->Weapons[0];
        Weapon->UpdateWeaponGeneralInfo(w.Name.str(), w.WeaponLevel, Item::ItemRarity::Epic);
        Weapon->UpdateWeaponStats(w.MaxLifePoints, w.AttackPhysic, w.AttackMagic, w.DefPhysic, w.DefMagic, w.Price, 1);
        Weapon->UpdateGemsSprites({db.GemsDb.Gems[0].GemIcon.str(), db.GemsDb.Gems[1].GemIcon.str()});
        const ::Gem& g = db.GemsDb.Gems[0];
        Gem->UpdateWeaponGeneralInfo(g.Name.str(), g.GemLevel, g.GemRarityType);
        Gem->UpdateWeaponStats(g.MaxLifePoints, g.AttackPhysic, g.AttackMagic, g.DefPhysic, g.DefMagic, 0);
        const ::Hero& h = db.Heroes[0];
        Hero->UpdateHeroGeneralInfo(h.HeroName.str(), 12, h.HeroClassInfo.str(), h.HeroTypeIcon.str(), 3);
        Hero->UpdateStats(2450, 120, 138, -6, 40, 0, 95, 12, 61, -3);
    }

private:
    bool done_ = false;
};
}  // namespace

void RegisterHeroWidgetsGallery() {
    engine::SceneManager::Register(kHeroWidgetsGallery, [](engine::Scene&) {
        // Must come before the cards below, which are instantiated by template name.
        TavernScreen::RegisterCardTemplates();
        const HeroDB& db = GameData::Current().HeroDB();
        engine::GameObject& canvas = ui::CreateCanvas("Gallery");
        MenuKit::Backdrop(canvas);
        engine::GameObject& cards = ui::CreateUiObject(canvas, "Cards");
        ui::RectOf(cards).Place({0.5f, 1.f}, {1840.f, 200.f}, {0.f, -40.f});
        auto& grid = cards.AddComponent<ui::LayoutGroup>();
        grid.Kind = ui::LayoutKind::Grid;
        // A cell and its gap take 204, so eight weapon cards and the gem need 9 * 180 + 8 * 24 =
        // 1812 and fit in one row of the 1840 wide area.
        grid.CellSize = {180.f, 180.f};
        grid.GridSpacing = {24.f, 24.f};
        const Weapon& weapon = db.Heroes[0].WeaponDb->Weapons[0];
        for (int rarity = 0; rarity < 4; ++rarity)
            for (int level = 0; level < 4; ++level) {
                // Keeps the pairs with an even sum, 8 of 16: rarity 0 with levels 0 and 2, rarity
                // 1 with levels 1 and 3, and so on. Each rarity and each level still appears
                // twice.
                if ((rarity + level) % 2) continue;
                // A copy, so that the changed rarity stays out of the shared game data.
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
        ui::RectOf(weaponPanel.gameObject()).Place({0.f, 0.f}, {600.f, 620.f}, {40.f, 40.f});
        weaponPanel.gameObject().SetName("WeaponPanel");
        WeaponStatsInfo& gemPanel = TavernScreen::BuildItemPanel(canvas);
        gemPanel.gameObject().SetName("GemPanel");
        ui::RectOf(gemPanel.gameObject()).Place({0.5f, 0.f}, {600.f, 620.f}, {0.f, 40.f});
        HeroStatsInfo& hero = TavernScreen::BuildHeroPanel(canvas);
        ui::RectOf(hero.gameObject()).Place({1.f, 0.f}, {600.f, 780.f}, {-40.f, 40.f});
        auto& fill = canvas.AddComponent<FillPanels>();
        fill.Weapon = &weaponPanel, fill.Gem = &gemPanel, fill.Hero = &hero;
    });
}
