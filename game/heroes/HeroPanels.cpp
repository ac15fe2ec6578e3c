/*
 * Turns the numbers and names that callers pass in into label texts, colours and sprites for the
 * item panel and the hero panel. Both item headline overloads go through Name, which checks the
 * rarity before it touches a widget. Item stats pass through AtUpgrade on their way to the labels,
 * and the hero's differences pass through SetupInfo. The panels keep no values of their own beyond
 * what the widgets hold, and a widget that is not set is skipped.
 */
#include "game/heroes/HeroPanels.h"

#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/records/SetTranslationAtStart.h"

namespace {
void Write(const engine::Ptr<engine::ui::Text>& label, std::string text) {
    if (auto* t = label.get()) t->SetText(std::move(text));
}
}  // namespace

// Both headline overloads cast their enum to int and share this one range check; argument only
// tells the log which parameter was bad. The check has to come first because rarity indexes the
// four CategoryColors.
bool WeaponStatsInfo::Name(const std::string& weaponName, int rarity, const char* argument) {
    if (rarity < 0 || rarity > 3) {
        engine::Log::Error(engine::Format("Item panel refused: {0} {1} is out of range", argument, rarity));
        return false;
    }
    if (auto* tr = WeaponNameTranslation.get()) {
        tr->KeyWord = weaponName;
        tr->TranslateText();
    }
    if (auto* t = WeaponName.get()) t->color = CategoryColors[rarity];
    return true;
}

bool WeaponStatsInfo::UpdateWeaponGeneralInfo(const std::string& weaponName, int weaponLevel,
                                              Item::ItemRarity weaponCategory) {
    if (!Name(weaponName, static_cast<int>(weaponCategory), "weaponCategory")) return false;
    // Must run after Name, because the level is appended to the text the label holds at that
    // moment: Axe at level 2 becomes Axe, two spaces, Lv.2.
    if (auto* t = WeaponName.get()) t->SetText(engine::Format("{0}  Lv.{1}", t->GetText(), weaponLevel));
    return true;
}

// The type of the third argument picks this overload. The level is accepted but ignored, so a
// gem's headline gets no level suffix.
bool WeaponStatsInfo::UpdateWeaponGeneralInfo(const std::string& weaponName, int, Gem::GemRarity gemRarityCategory) {
    return Name(weaponName, static_cast<int>(gemRarityCategory), "gemRarityCategory");
}

// Each upgrade level adds 15 percent of the base stat, and only the summed bonus is rounded up,
// not each step. Stat 10 at level 3 has step 1.5 and bonus 4.5, which rounds to 5 and shows 15.
// Level 0 returns the stat unchanged.
int WeaponStatsInfo::AtUpgrade(int stat, int upgradeLevel) {
    const float step = static_cast<float>(stat) * 0.15f;
    const float bonus = step * static_cast<float>(upgradeLevel);
    return stat + static_cast<int>(std::ceil(bonus));
}

void WeaponStatsInfo::UpdateWeaponStats(int life, int attack, int magicAttack, int def, int magicDef, int upgradeLevel) {
    Write(Life, std::to_string(AtUpgrade(life, upgradeLevel)));
    Write(Attack, std::to_string(AtUpgrade(attack, upgradeLevel)));
    Write(MagicAttack, std::to_string(AtUpgrade(magicAttack, upgradeLevel)));
    Write(Def, std::to_string(AtUpgrade(def, upgradeLevel)));
    Write(MagicDef, std::to_string(AtUpgrade(magicDef, upgradeLevel)));
}

// The sixth argument is the price here but the upgrade level in the shorter overload, so leaving
// one out still compiles with another meaning. The price is written as passed, without the upgrade
// bonus.
void WeaponStatsInfo::UpdateWeaponStats(int life, int attack, int magicAttack, int def, int magicDef, int price,
                                        int upgradeLevel) {
    UpdateWeaponStats(life, attack, magicAttack, def, magicDef, upgradeLevel);
    Write(Price, std::to_string(price));
}

void WeaponStatsInfo::UpdateGemsSprites(const std::vector<std::string>& sprites) {
    // Hiding every socket first clears icons left by the item shown before. With three sockets and
    // two sprites the third stays hidden; sprites beyond the last socket are dropped.
    for (auto& image : GemsImage)
        if (auto* i = image.get()) i->gameObject().SetActive(false);
    for (std::size_t i = 0; i < sprites.size() && i < GemsImage.size(); ++i)
        if (auto* image = GemsImage[i].get()) {
            image->SpriteName = sprites[i];
            image->gameObject().SetActive(true);
        }
}

void HeroStatsInfo::UpdateHeroGeneralInfo(const std::string& heroName, int heroLevel, const std::string& heroInfo,
                                          const std::string& heroTypeSprite, int heroSkillsPoints) {
    Write(HeroName, heroName);
    Write(HeroLevel, engine::Format("Lv.{0}", heroLevel));
    if (auto* tr = HeroInfoTranslationComponent.get()) {
        // The class text has its own translation key, built from the caller's word: Mage looks up
        // MageInfo.
        tr->KeyWord = heroInfo + "Info";
        tr->TranslateText();
    }
    Write(HeroSkillPoints, std::to_string(heroSkillsPoints));
    if (auto* i = HeroTypeSprite.get()) i->SpriteName = heroTypeSprite;
}

void HeroStatsInfo::UpdateStats(int life, int lifePlus, int attack, int attackPlus, int magicAttack,
                                int magicAttackPlus, int def, int defPlus, int magicDef, int magicDefPlus) {
    Write(Life, std::to_string(life));
    Write(Attack, std::to_string(attack));
    Write(MagicAttack, std::to_string(magicAttack));
    Write(Def, std::to_string(def));
    Write(MagicDef, std::to_string(magicDef));
    UpdateOnlyPlusStats(lifePlus, attackPlus, magicAttackPlus, defPlus, magicDefPlus);
}

// Callable without UpdateStats when only the differences change, leaving the five main values as
// they are.
void HeroStatsInfo::UpdateOnlyPlusStats(int lifePlus, int attackPlus, int magicAttackPlus, int defPlus,
                                        int magicDefPlus) {
    SetupInfo(LifePlus.get(), lifePlus);
    SetupInfo(AttackPlus.get(), attackPlus);
    SetupInfo(MagicAttackPlus.get(), magicAttackPlus);
    SetupInfo(DefPlus.get(), defPlus);
    SetupInfo(MagicDefPlus.get(), magicDefPlus);
}

// A positive value needs its plus sign added, while a negative one brings its own minus: 5 shows
// +5, -3 shows -3. Zero empties the label and leaves the colour alone, since the next nonzero
// value sets it again.
void HeroStatsInfo::SetupInfo(engine::ui::Text* textComponent, int value) {
    if (!textComponent) return;
    if (value < 0) {
        textComponent->color = NegativePlusColor;
        textComponent->SetText(std::to_string(value));
    } else if (value == 0) {
        textComponent->SetText("");
    } else {
        textComponent->color = PlusColor;
        textComponent->SetText("+" + std::to_string(value));
    }
}
