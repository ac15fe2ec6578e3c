#pragma once
// The list of the player's heroes beside a shop: one button per owned hero, the owned count, and
// the selection that tells the shop whose stats to preview.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

struct Hero;
struct HeroDB;
struct HeroUnlocked;
class BazaarController;
class ManageHeroOnGuild;
namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class HeroOnShopButton : public engine::Component {
public:
    // --- fields, in declaration order ---
    std::uint16_t HeroIndex = 0;
    bool Selected = false;
    engine::Ptr<engine::ui::Text> HeroName;
    engine::Ptr<engine::ui::Text> HeroLevel;
    engine::Ptr<engine::ui::Image> HeroAvatar;
    engine::Ptr<engine::GameObject> Mark;
    // The owned record; the list refills every button before the record can move.
    ::HeroUnlocked* HeroUnlocked = nullptr;
    engine::Ptr<ManageHeroOnGuild> _manageHeroOnGuild;

    void SetHeroData(::HeroUnlocked& savedHeroStats, const Hero& hero, ManageHeroOnGuild& manageHeroOnGuild);
    void SelectHero();
};

class ManageHeroOnGuild : public engine::Component {
public:
    // --- fields, in declaration order ---
    engine::Ptr<engine::ui::Text> HeroOnGuildText;
    const ::HeroDB* HeroDb = nullptr;
    engine::Ptr<BazaarController> ShopController;
    std::vector<engine::Ptr<HeroOnShopButton>> CurrentHeroes;

    void LoadHeroOnGuild();
    void SelectHero(HeroOnShopButton& heroToEquipButton);
    // The first shown button, or null without an owned hero.
    HeroOnShopButton* FirstHero() const;
};
