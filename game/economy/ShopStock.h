#pragma once
// The rules of the Bazaar and the honor shop over the player record and the catalogue: the random
// stock (a level window from the team level, rarity odds, at most 4 weapons and 6 accessories, no
// repeats), the redraw price, purchases for coins (diamonds only a threshold), the honor goods
// with their growing diamond price, and selling the copies no hero wears. Nothing here saves or
// draws; the screens save right after a change that returned true.

#include <vector>

#include "engine/core/Nullable.h"
#include "game/data/records/DataUser.h"
#include "game/data/tables/Hero.h"
#include "game/heroes/Catalogue.h"

namespace engine {
class RandomSource;
}

enum class ShopOutcome {
    Done,
    NotEnoughDiamonds,
    NotEnoughCoins,
    NotOnOffer,  // a stale card: the entry is no longer in the stock, or names nothing
    Locked,      // an honor good above the player's best honor
    Worn,        // a copy some hero wears, or one not owned
};

class ShopStock {
public:
    static constexpr int kWeaponsOnOffer = 4;
    static constexpr int kItemsOnOffer = 6;
    // The window's top never goes below this level.
    static constexpr int kLowestTop = 3;
    static constexpr int kWindowDepth = 10;

    ShopStock(ShopCatalogue catalogue, DataUser& user) : catalogue_(catalogue), user_(user) {}
    const ShopCatalogue& Catalogue() const { return catalogue_; }

    // --- the Bazaar's stock ---------------------------------------------------------------------
    static int WindowTop(int teamLevel) { return teamLevel <= kLowestTop ? kLowestTop : teamLevel; }
    // Replaces the stored stock with a new draw for a team at `teamLevel`.
    void Draw(int teamLevel, engine::RandomSource& random);
    // Drops stored entries that name no catalogue entry (logged); true when any was dropped.
    bool DropUnknownEntries();
    // trunc(coins x 0.15) + 100 + 24 x player level, the product in single precision.
    static int RefreshPrice(int coins, int playerLevel);

    // Buys the stored stock entry of that index and type: needs DiamondsRequired diamonds, spends
    // the coin price, adds a copy and removes the entry.
    ShopOutcome BuyWeapon(int index, Weapon::WeaponType type);
    ShopOutcome BuyItem(int index, Item::ItemType type);

    // --- the honor shop -------------------------------------------------------------------------
    // Every entry marked both not sold in shops and honor, in catalogue order, as stock entries.
    std::vector<WeaponUnlocked> HonorWeapons() const;
    std::vector<ItemUnlocked> HonorItems() const;
    // base x (3 x owned + 1), held at the 32-bit top.
    static int HonorDiamondPrice(int base, int owned);
    ShopOutcome BuyHonorWeapon(int index, Weapon::WeaponType type);
    ShopOutcome BuyHonorItem(int index, Item::ItemType type);

    // --- owned copies and selling ---------------------------------------------------------------
    int OwnedWeapons(int index, Weapon::WeaponType type) const;
    int OwnedItems(int index, Item::ItemType type) const;
    // trunc(price x 0.25) + 1; -1 (logged) for a negative price.
    static int SalePrice(int price);
    // Worn by any owned hero, in the party or not: a weapon by the class of its hero's table, an
    // accessory by the slot of its type.
    bool WeaponIsEquipped(const WeaponUnlocked& copy, const HeroDB& heroes) const;
    bool ItemIsEquipped(const ItemUnlocked& copy) const;
    ShopOutcome SellWeapon(const WeaponUnlocked& copy, const HeroDB& heroes);
    ShopOutcome SellItem(const ItemUnlocked& copy);

private:
    template <class Entry, class Tables, class Test>
    static std::vector<Entry> Pool(const Tables& tables, Test eligible);
    ShopOutcome Pay(int diamondsNeeded, int diamondsSpent, int price);

    ShopCatalogue catalogue_;
    DataUser& user_;
};
