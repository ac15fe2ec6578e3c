#pragma once
// The two side panels of the hero screens: the item panel (one weapon, accessory or gem: name,
// level, five stats, price, socket icons) and the hero panel (name, level, class text, type icon,
// skill points, five values with their signed differences). They only show what callers computed.

#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Color.h"
#include "game/data/tables/Gem.h"
#include "game/data/tables/Item.h"

namespace engine::ui {
class Text;
class Image;
}  // namespace engine::ui
class SetTranslationAtStart;

class WeaponStatsInfo : public engine::Component {
public:
    // --- fields, in declaration order ---
    engine::Ptr<engine::ui::Text> WeaponName;
    engine::Ptr<SetTranslationAtStart> WeaponNameTranslation;
    engine::Ptr<engine::ui::Text> Life;
    engine::Ptr<engine::ui::Text> Attack;
    engine::Ptr<engine::ui::Text> MagicAttack;
    engine::Ptr<engine::ui::Text> Def;
    engine::Ptr<engine::ui::Text> MagicDef;
    engine::Ptr<engine::ui::Text> Price;
    std::vector<engine::Ptr<engine::ui::Image>> GemsImage;
    std::array<engine::ui::Color, 4> CategoryColors{};

    // False (logged, nothing changed) for a rarity outside 0-3.
    bool UpdateWeaponGeneralInfo(const std::string& weaponName, int weaponLevel, Item::ItemRarity weaponCategory);
    bool UpdateWeaponGeneralInfo(const std::string& weaponName, int weaponLevel, Gem::GemRarity gemRarityCategory);
    void UpdateWeaponStats(int life, int attack, int magicAttack, int def, int magicDef, int upgradeLevel);
    void UpdateWeaponStats(int life, int attack, int magicAttack, int def, int magicDef, int price, int upgradeLevel);
    void UpdateGemsSprites(const std::vector<std::string>& sprites);

    // A stat as the panel shows it at an upgrade level.
    static int AtUpgrade(int stat, int upgradeLevel);

private:
    bool Name(const std::string& weaponName, int rarity, const char* argument);
};

class HeroStatsInfo : public engine::Component {
public:
    // --- fields, in declaration order ---
    engine::Ptr<engine::ui::Text> HeroName;
    engine::Ptr<engine::ui::Text> HeroLevel;
    engine::Ptr<engine::ui::Text> HeroSkillPoints;  // may be absent
    engine::Ptr<SetTranslationAtStart> HeroInfoTranslationComponent;  // may be absent
    engine::Ptr<engine::ui::Image> HeroTypeSprite;
    engine::Ptr<engine::ui::Text> Life;
    engine::Ptr<engine::ui::Text> Attack;
    engine::Ptr<engine::ui::Text> MagicAttack;
    engine::Ptr<engine::ui::Text> Def;
    engine::Ptr<engine::ui::Text> MagicDef;
    engine::Ptr<engine::ui::Text> LifePlus;
    engine::Ptr<engine::ui::Text> AttackPlus;
    engine::Ptr<engine::ui::Text> MagicAttackPlus;
    engine::Ptr<engine::ui::Text> DefPlus;
    engine::Ptr<engine::ui::Text> MagicDefPlus;
    engine::ui::Color PlusColor = engine::ui::Color::White();
    engine::ui::Color NegativePlusColor = engine::ui::Color::White();

    void UpdateHeroGeneralInfo(const std::string& heroName, int heroLevel, const std::string& heroInfo,
                               const std::string& heroTypeSprite, int heroSkillsPoints);
    void UpdateStats(int life, int lifePlus, int attack, int attackPlus, int magicAttack, int magicAttackPlus, int def,
                     int defPlus, int magicDef, int magicDefPlus);
    void UpdateOnlyPlusStats(int lifePlus, int attackPlus, int magicAttackPlus, int defPlus, int magicDefPlus);
    void SetupInfo(engine::ui::Text* textComponent, int value);
};
