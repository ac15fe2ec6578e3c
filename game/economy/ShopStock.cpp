/*
 * Draws the bazaar's random stock, sells from it and from the honor goods, and buys owned copies
 * back. Draw fills two stock lists in the player record, which BuyWeapon and BuyItem look entries
 * up in and shrink; honor goods come straight from the catalogue and are not used up. Both ways of
 * buying go through Pay, and goods are handed over only when it returns Done. Weapons and
 * accessories follow parallel paths that share the Goods view and the Pool and Offer templates.
 */
#include "game/economy/ShopStock.h"

#include <cstdint>
#include <limits>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/economy/Purse.h"

namespace {

// The fields the draw and the honor shop read, the same for weapons and accessories.
struct Goods {
    // Keeps an entry out of the random draw; together with Honor it puts the entry in the honor
    // shop.
    bool NotSold;
    bool Honor;
    int Level;
    Item::ItemRarity Rarity;
};
// The braces fill Goods by position, so swapping its two flags there would compile and quietly
// exchange their meaning here.
Goods Of(const Weapon& w) { return {w.NotSoldOnShops, w.HonorWeapon, w.WeaponLevel, w.RarityType}; }
Goods Of(const Item& i) { return {i.NotSoldOnShops, i.HonorItem, i.ItemLevel, i.ItemRarityType}; }

const engine::List<Weapon>& EntriesOf(const WeaponDb& t) { return t.Weapons; }
const engine::List<Item>& EntriesOf(const ItemDb& t) { return t.Items; }
Weapon::WeaponType TypeOf(const WeaponDb& t) { return t.BdWeaponType; }
Item::ItemType TypeOf(const ItemDb& t) { return t.BdItemType; }

// An eligible entry enters the pool by its rarity: Epic on 3 or 4 of a draw 0-9, Legendary on 0.
bool EntersPool(Item::ItemRarity rarity, int draw) {
    // That is two values in ten for Epic and one in ten for Legendary; other rarities enter
    // whatever the number is.
    switch (rarity) {
        case Item::ItemRarity::Epic: return draw == 3 || draw == 4;
        case Item::ItemRarity::Legendary: return draw == 0;
        default: return true;
    }
}

template <class Entry>
void Offer(std::vector<Entry>& pool, int places, engine::List<Entry>& stock, engine::RandomSource& random) {
    // Draws without putting back, so one pool entry cannot be offered twice. A pool smaller than
    // the places is used up: 3 entries for 5 places give 3 offers.
    for (int n = 0; n < places && !pool.empty(); ++n) {
        const int k = random.Range(0, static_cast<int>(pool.size()));
        stock.Add(pool[static_cast<std::size_t>(k)]);
        pool.erase(pool.begin() + k);
    }
}

}  // namespace


template <class Entry, class Tables, class Test>
std::vector<Entry> ShopStock::Pool(const Tables& tables, Test eligible) {
    std::vector<Entry> pool;
    for (const auto& table : tables) {
        const auto& entries = EntriesOf(table);
        // The index counts within its own table, so it identifies an entry only together with the
        // table's type. BuyWeapon and BuyItem build their lookup entry from the same three values,
        // -1 included.
        for (int i = 0; i < entries.Count(); ++i)
            if (eligible(Of(entries[static_cast<std::size_t>(i)]))) pool.emplace_back(i, TypeOf(table), -1);
    }
    return pool;
}

void ShopStock::Draw(int teamLevel, engine::RandomSource& random) {
    const int top = WindowTop(teamLevel);
    auto eligible = [&](const Goods& g) {
        // The level window includes both ends. Entries refused here take no random number, so
        // moving the draw above this test would change the stock a given random sequence produces.
        if (g.NotSold || g.Level > top || g.Level < top - kWindowDepth) return false;
        return EntersPool(g.Rarity, random.Range(0, 10));
    };
    // The weapon pool is drawn in full before the accessory pool, as the odds are drawn per entry.
    std::vector<WeaponUnlocked> weapons = Pool<WeaponUnlocked>(catalogue_.WeaponDbs, eligible);
    std::vector<ItemUnlocked> items = Pool<ItemUnlocked>(catalogue_.ItemDbs, eligible);
    engine::List<WeaponUnlocked> weaponStock = engine::List<WeaponUnlocked>::Empty();
    engine::List<ItemUnlocked> itemStock = engine::List<ItemUnlocked>::Empty();
    Offer(weapons, kWeaponsOnOffer, weaponStock, random);
    Offer(items, kItemsOnOffer, itemStock, random);
    // The new lists are complete before they replace the old stock, unsold entries included.
    user_.CurrentShopWeapon = std::move(weaponStock);
    user_.CurrentShopItems = std::move(itemStock);
}

bool ShopStock::DropUnknownEntries() {
    // Stock is kept in the player record as index and type, so an entry can name something the
    // catalogue lacks. The predicate returns true to drop it.
    const int weapons = user_.CurrentShopWeapon.RemoveAll([&](const WeaponUnlocked& e) {
        if (catalogue_.FindWeapon(e.WeaponType, e.WeaponIndex)) return false;
        engine::Log::Warning(engine::Format("Bazaar stock entry dropped: weapon {0} of type {1} is not in the catalogue",
                                            e.WeaponIndex, static_cast<int>(e.WeaponType)));
        return true;
    });
    const int items = user_.CurrentShopItems.RemoveAll([&](const ItemUnlocked& e) {
        if (catalogue_.FindItem(e.ItemType, e.ItemIndex)) return false;
        engine::Log::Warning(engine::Format("Bazaar stock entry dropped: accessory {0} of type {1} is not in the catalogue",
                                            e.ItemIndex, static_cast<int>(e.ItemType)));
        return true;
    });
    // Both lists have been cleaned by now, as the counts are taken separately; true tells the
    // caller that the record changed.
    return weapons + items > 0;
}

int ShopStock::RefreshPrice(int coins, int playerLevel) {
    const float share = static_cast<float>(coins) * 0.15f;
    // With 1000 coins at level 5 this is 150 + 100 + 120 = 370. The sum is 64-bit, so it can be
    // held to the range of int below instead of overflowing.
    const std::int64_t price = static_cast<std::int64_t>(share) + 100 + 24ll * playerLevel;
    if (price > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return price < 0 ? 0 : static_cast<int>(price);
}

// diamondsNeeded is what the player must hold and diamondsSpent what is taken. Bazaar purchases
// pass 0 for the second, so their diamonds are only a condition; honor purchases pass the same
// number twice.
ShopOutcome ShopStock::Pay(int diamondsNeeded, int diamondsSpent, int price) {
    if (price < 0 || diamondsNeeded < 0) {
        engine::Log::Error(engine::Format("Shop purchase refused: a negative price {0} or diamond price {1}", price,
                                          diamondsNeeded));
        return ShopOutcome::NotOnOffer;
    }
    // Both balances are tested before anything is spent, so a refusal changes nothing. A player
    // short of both is told about the diamonds.
    if (user_.Diamonds < diamondsNeeded) return ShopOutcome::NotEnoughDiamonds;
    if (user_.Coins < price) return ShopOutcome::NotEnoughCoins;
    Purse purse(user_);
    purse.SpendCoins(price);
    purse.SpendDiamonds(diamondsSpent);
    return ShopOutcome::Done;
}

ShopOutcome ShopStock::BuyWeapon(int index, Weapon::WeaponType type) {
    auto& stock = user_.CurrentShopWeapon;
    const WeaponUnlocked entry(index, type, -1);
    const Weapon* w = catalogue_.FindWeapon(type, index);
    // Being in the catalogue is not enough: the entry must also be in the current stock.
    if (!w || !stock.Contains(entry)) return ShopOutcome::NotOnOffer;
    const ShopOutcome paid = Pay(w->DiamondsRequired, 0, w->Price);
    if (paid != ShopOutcome::Done) return paid;
    user_.UnlockWeapon(index, type);
    // Removed only after payment, so a refused purchase stays on offer and a completed one cannot
    // be repeated from the same entry.
    stock.Remove(entry);
    return ShopOutcome::Done;
}

ShopOutcome ShopStock::BuyItem(int index, Item::ItemType type) {
    auto& stock = user_.CurrentShopItems;
    const ItemUnlocked entry(index, type, -1);
    const Item* i = catalogue_.FindItem(type, index);
    if (!i || !stock.Contains(entry)) return ShopOutcome::NotOnOffer;
    const ShopOutcome paid = Pay(i->DiamondsRequired, 0, i->Price);
    if (paid != ShopOutcome::Done) return paid;
    user_.UnlockItem(index, type);
    stock.Remove(entry);
    return ShopOutcome::Done;
}

std::vector<WeaponUnlocked> ShopStock::HonorWeapons() const {
    // This test draws no random numbers, so the list holds all honor weapons in catalogue order
    // and is the same on each call.
    return Pool<WeaponUnlocked>(catalogue_.WeaponDbs, [](const Goods& g) { return g.NotSold && g.Honor; });
}

std::vector<ItemUnlocked> ShopStock::HonorItems() const {
    return Pool<ItemUnlocked>(catalogue_.ItemDbs, [](const Goods& g) { return g.NotSold && g.Honor; });
}

int ShopStock::HonorDiamondPrice(int base, int owned) {
    // Each owned copy adds three times the base: with a base of 10, the first copy costs 10, the
    // second 40 and the third 70. A negative result stays negative, and Pay then refuses it.
    const std::int64_t price = static_cast<std::int64_t>(base) * (3ll * owned + 1);
    if (price > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (price < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(price);
}

ShopOutcome ShopStock::BuyHonorWeapon(int index, Weapon::WeaponType type) {
    const Weapon* w = catalogue_.FindWeapon(type, index);
    if (!w || !w->NotSoldOnShops || !w->HonorWeapon) return ShopOutcome::NotOnOffer;
    // The gate reads MaxHonorPoint, not the HonorPoints from which the league is worked out.
    if (user_.MaxHonorPoint < w->HonorRequired) return ShopOutcome::Locked;
    // Copies are counted before the new one is added, so the first is sold at the base price.
    const int diamonds = HonorDiamondPrice(w->DiamondsRequired, OwnedWeapons(index, type));
    const ShopOutcome paid = Pay(diamonds, diamonds, w->Price);
    if (paid == ShopOutcome::Done) user_.UnlockWeapon(index, type);
    return paid;
}

ShopOutcome ShopStock::BuyHonorItem(int index, Item::ItemType type) {
    const Item* i = catalogue_.FindItem(type, index);
    if (!i || !i->NotSoldOnShops || !i->HonorItem) return ShopOutcome::NotOnOffer;
    if (user_.MaxHonorPoint < i->HonorRequired) return ShopOutcome::Locked;
    const int diamonds = HonorDiamondPrice(i->DiamondsRequired, OwnedItems(index, type));
    const ShopOutcome paid = Pay(diamonds, diamonds, i->Price);
    if (paid == ShopOutcome::Done) user_.UnlockItem(index, type);
    return paid;
}

int ShopStock::OwnedWeapons(int index, Weapon::WeaponType type) const {
    int n = 0;
    // The comparison adds 1 or 0; the number in stock is ignored, so all copies of the same weapon
    // count.
    for (const WeaponUnlocked& w : user_.UnlockedWeapons) n += w.WeaponIndex == index && w.WeaponType == type;
    return n;
}

int ShopStock::OwnedItems(int index, Item::ItemType type) const {
    int n = 0;
    for (const ItemUnlocked& i : user_.UnlockedItems) n += i.ItemIndex == index && i.ItemType == type;
    return n;
}

int ShopStock::SalePrice(int price) {
    if (price < 0) {
        engine::Log::Error(engine::Format("Sale refused: the catalogue price {0} is negative", price));
        // Cannot be mistaken for a price, since valid results start at 1.
        return -1;
    }
    // A quarter, rounded down, plus one: 100 gives 26, 103 also gives 26, and a free article still
    // brings 1.
    return static_cast<int>(static_cast<float>(price) * 0.25f) + 1;
}

bool ShopStock::WeaponIsEquipped(const WeaponUnlocked& copy, const HeroDB& heroes) const {
    for (const HeroUnlocked& h : user_.UnlockedHeroes) {
        // The hero's weapon type is known only from the catalogue, so a hero outside it cannot be
        // matched and is skipped.
        if (h.Index >= heroes.Heroes.size()) continue;
        // Index and number in stock can repeat across weapon types, so the type must agree as well
        // before the copy counts as equipped.
        if (h.CurrentEquipWeapon == copy.WeaponIndex && h.CurrentEquipWeaponNumberInStock == copy.WeaponNumberInStock &&
            heroes.Heroes[h.Index].WeaponDb.BdWeaponType == copy.WeaponType)
            return true;
    }
    return false;
}

bool ShopStock::ItemIsEquipped(const ItemUnlocked& copy) const {
    for (const HeroUnlocked& h : user_.UnlockedHeroes) {
        int index = -1, number = -1;
        // Each accessory type has its own pair of fields on the hero; a type without one here is
        // reported as not equipped.
        switch (copy.ItemType) {
            case Item::ItemType::Ring: index = h.RingEquipped, number = h.RingEquippedNumberInStock; break;
            case Item::ItemType::Necklace: index = h.NecklaceEquipped, number = h.NecklaceEquippedNumberInStock; break;
            case Item::ItemType::Belt: index = h.BeltEquipped, number = h.BeltEquippedNumberInStock; break;
            case Item::ItemType::Back: index = h.BackEquipped, number = h.BackEquippedNumberInStock; break;
            default: return false;
        }
        if (index == copy.ItemIndex && number == copy.ItemNumberInStock) return true;
    }
    return false;
}

ShopOutcome ShopStock::SellWeapon(const WeaponUnlocked& copy, const HeroDB& heroes) {
    const Weapon* w = catalogue_.FindWeapon(copy.WeaponType, copy.WeaponIndex);
    if (!w) return ShopOutcome::NotOnOffer;
    // Worn also answers for a copy the player does not own.
    if (!user_.UnlockedWeapons.Contains(copy) || WeaponIsEquipped(copy, heroes)) return ShopOutcome::Worn;
    const int price = SalePrice(w->Price);
    // Tested before the grant, so a refused price leaves both the coins and the copy as they were.
    if (price < 0) return ShopOutcome::NotOnOffer;
    Purse(user_).GrantCoins(price);
    user_.SellWeapon(copy.WeaponIndex, copy.WeaponNumberInStock, copy.WeaponType);
    return ShopOutcome::Done;
}

ShopOutcome ShopStock::SellItem(const ItemUnlocked& copy) {
    const Item* i = catalogue_.FindItem(copy.ItemType, copy.ItemIndex);
    if (!i) return ShopOutcome::NotOnOffer;
    // No hero catalogue is needed here, unlike in SellWeapon, because the accessory's own type
    // selects the field to compare.
    if (!user_.UnlockedItems.Contains(copy) || ItemIsEquipped(copy)) return ShopOutcome::Worn;
    const int price = SalePrice(i->Price);
    if (price < 0) return ShopOutcome::NotOnOffer;
    Purse(user_).GrantCoins(price);
    user_.SellItem(copy.ItemIndex, copy.ItemNumberInStock, copy.ItemType);
    return ShopOutcome::Done;
}
