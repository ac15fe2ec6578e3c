#pragma once
// What a chest holds, drawn from the tables: a normal chest gives one weapon or accessory (a 0/1
// draw picks which; a fallback accessory when the draw finds nothing) and one to four gems by
// rolls gated on the player level; an epic chest gives 4 Normal, 3 Rare, 2 Epic and 1 Legendary
// gem. Honor goods, goods not sold in shops and reward or not-sold gems never come out. Opening
// grants the whole content at once and saves; the panel only presents it.

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Nullable.h"
#include "game/data/tables/Gem.h"
#include "game/data/tables/Item.h"
#include "game/data/tables/Weapon.h"

struct DataUser;
namespace engine {
class RandomSource;
}

// The equipment prize as drawn: its table and index.
struct ChestPrize {
    bool IsWeapon = false;
    Weapon::WeaponType WeaponType = Weapon::WeaponType::Sword;
    Item::ItemType ItemType = Item::ItemType::Ring;
    int Index = 0;
};

struct ChestContents {
    std::optional<ChestPrize> Prize;
    std::vector<int> Gems;  // gem table positions, in the order they are presented
};

class ChestDraws {
public:
    // A whole number uniform in [min, maxExclusive).
    using Roll = std::function<int(int min, int maxExclusive)>;
    static Roll From(engine::RandomSource& random);

    ChestDraws(const engine::List<WeaponDb>& weapons, const engine::List<ItemDb>& items, const GemsDb& gems, Roll roll)
        : weapons_(weapons), items_(items), gems_(gems), roll_(std::move(roll)) {}

    // The draws at player level `level`.
    std::optional<ChestPrize> DrawWeapon(int level);
    std::optional<ChestPrize> DrawItem(int level);
    std::optional<ChestPrize> DrawFallbackItem(int level);
    // The 0/1 draw, then its draw, then the fallback.
    std::optional<ChestPrize> DrawEquipment(int level);
    std::vector<int> NormalGems(int level);
    std::vector<int> EpicGems();

    // Opens one chest of the record: false, with nothing changed, without one. The prize and every
    // gem are granted and the player record is saved (the item record with the gems).
    bool OpenNormal(DataUser& user, ChestContents& out);
    bool OpenEpic(DataUser& user, ChestContents& out);

    const Weapon* WeaponOf(const ChestPrize& prize) const;
    const Item* ItemOf(const ChestPrize& prize) const;

private:
    std::vector<int> GemsOf(Gem::GemRarity rarity, int level, bool gated) const;
    int Pick(const std::vector<int>& list) { return list[static_cast<std::size_t>(roll_(0, static_cast<int>(list.size())))]; }
    static void Grant(DataUser& user, const ChestContents& contents, const ChestDraws& draws);

    const engine::List<WeaponDb>& weapons_;
    const engine::List<ItemDb>& items_;
    const GemsDb& gems_;
    Roll roll_;
};
