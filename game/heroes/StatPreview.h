#pragma once
// The five fighting values an owned hero is shown with (life, attack, magic attack, defence,
// magic defence): the class base at its level, the unlocked stat nodes of its tree, its equipment
// with upgrades and (outside the Bazaar) gems, then the passive bonus of its unlocked passive
// skills; and the change one candidate piece would make. Every entry point ends in exactly one
// HeroStatsInfo::UpdateStats, or in none when its input is refused (logged, the panel keeps its
// numbers). Nothing is changed or saved.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "game/data/tables/Item.h"

struct DataUser;
struct HeroDB;
struct HeroUnlocked;
struct Weapon;
class HeroStatsInfo;
class ItemComponent;
class ItemComponentItem;

// One value per fighting value, in the panel's order.
using FiveValues = std::array<std::int32_t, 5>;

struct StatPreviewResult {
    FiveValues Values{};
    FiveValues Plus{};  // life already counted ten times
};

// The kind of card selected in the shop and the forge.
enum class ObjectSelectedType : std::int32_t { Accessories = 0, Weapon = 1, Gems = 2, Others = 3 };

class StatPreview {
public:
    StatPreview(const HeroDB& heroDb, const DataUser& user) : db_(heroDb), user_(user) {}

    // Equipment sum of one value (0 life .. 4 magic defence), life ten times; gems optional.
    std::int32_t ItemsPlus(const HeroUnlocked& hero, int value, bool withGems) const;

    // The team tab: the five values, all differences 0.
    std::optional<StatPreviewResult> Plain(const HeroUnlocked& hero) const;
    // The training ground: the class base, the tree and the passive skills, without equipment.
    std::optional<StatPreviewResult> WithoutEquipment(const HeroUnlocked& hero) const;
    // The equipment tab's weapon candidate (its copy's upgrade level and its gems).
    std::optional<StatPreviewResult> WeaponCandidate(const HeroUnlocked& hero, const Weapon& newWeapon,
                                                     int weaponSelectedUpgradeLevel, int newWeaponIndex,
                                                     int newWeaponNumberInStock) const;
    // The equipment tab's accessory candidate card.
    std::optional<StatPreviewResult> AccessoryCandidate(const HeroUnlocked& hero, const ItemComponentItem& newItem,
                                                        Item::ItemType itemType) const;
    // The Bazaar: gems left out of the values; the selection is the shop's kind and stock cards.
    std::optional<StatPreviewResult> Bazaar(const HeroUnlocked& hero, ObjectSelectedType selectedType,
                                            const ItemComponent* weaponCard, const ItemComponentItem* itemCard) const;

    // The same four, written into `panel` with one UpdateStats each.
    void ShowPlain(HeroStatsInfo& panel, const HeroUnlocked& hero) const;
    void ShowWeaponCandidate(HeroStatsInfo& panel, const HeroUnlocked& hero, const Weapon& newWeapon,
                             int weaponSelectedUpgradeLevel, int newWeaponIndex, int newWeaponNumberInStock) const;
    void ShowAccessoryCandidate(HeroStatsInfo& panel, const HeroUnlocked& hero, const ItemComponentItem& newItem,
                                Item::ItemType itemType) const;
    void ShowBazaar(HeroStatsInfo& panel, const HeroUnlocked& hero, ObjectSelectedType selectedType,
                    const ItemComponent* weaponCard, const ItemComponentItem* itemCard) const;

private:
    struct Tree {
        FiveValues Amounts{};
        std::array<float, 5> Factors{};
    };
    std::optional<Tree> TreePass(const HeroUnlocked& hero) const;
    std::optional<FiveValues> Shown(const HeroUnlocked& hero, bool withGems, Tree& tree, bool withItems = true) const;
    FiveValues GemStats(const std::vector<std::uint16_t>& gems) const;

    const HeroDB& db_;
    const DataUser& user_;
};
