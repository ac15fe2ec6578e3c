/*
 * Vets hero records against the data tables and answers with the name of the first field that
 * would index past one of them, or an empty string. HeroRecordsFault bounds the list's length,
 * then runs HeroRecordFault on the records in order and puts the list name and position before the
 * first fault. The hero index is tested first because the weapon, skill and skill tree limits are
 * read from that hero's type.
 */
#include "game/data/tables/HeroRecordCheck.h"

#include "game/data/records/HeroUnlocked.h"
#include "game/data/tables/Hero.h"
#include "game/data/tables/Potion.h"

std::string HeroRecordFault(const HeroUnlocked& hero, const HeroDB& db, const PotionsDb& potions) {
    if (hero.Index >= db.Heroes.size()) return "Index";
    const Hero& type = db.Heroes[hero.Index];
    const WeaponDb* weapons = type.WeaponDb.Table;
    // A hero type without a weapon table fails here too, since no weapon position can then be
    // valid.
    if (!weapons || hero.CurrentEquipWeapon >= weapons->Weapons.size()) return "CurrentEquipWeapon";
    const struct {
        const char* name;
        std::int16_t index;
        Item::ItemType type;
    } accessories[] = {{"RingEquipped", hero.RingEquipped, Item::ItemType::Ring},
                       {"NecklaceEquipped", hero.NecklaceEquipped, Item::ItemType::Necklace},
                       {"BeltEquipped", hero.BeltEquipped, Item::ItemType::Belt},
                       {"BackEquipped", hero.BackEquipped, Item::ItemType::Back}};
    // Starts at 1 for the weapon, which has already passed. A ring and a belt raise it to 3, so up
    // to 6 gems are accepted below.
    std::size_t pieces = 1;
    for (const auto& a : accessories) {
        if (a.index == -1) continue;
        const ItemDb* items = db.GetItemDb(a.type);
        if (a.index < 0 || !items || static_cast<std::size_t>(a.index) >= items->Items.size()) return a.name;
        ++pieces;
    }
    if (hero.PotionEquipped != -1 &&
        (hero.PotionEquipped < 0 || static_cast<std::size_t>(hero.PotionEquipped) >= potions.Potions.size()))
        return "PotionEquipped";
    if (hero.GemsEquipped.size() > 2 * pieces) return "GemsEquipped";
    for (std::uint16_t g : hero.GemsEquipped)
        if (g >= db.GemsDb.Gems.size()) return "GemsEquipped";
    const std::size_t skills = type.HeroSkills.Skills.size();
    for (std::uint16_t s : hero.UnlockedSkillsIndex)
        if (s >= skills) return "UnlockedSkillsIndex";
    for (std::uint16_t s : hero.EquippedSkillsIndex)
        if (s >= skills) return "EquippedSkillsIndex";
    if (hero.SkillTreeNodesUnlocked.size() > type.SkillTreeConfig.size() ||
        hero.SkillTreeNodesUnlocked.size() > static_cast<std::size_t>(HeroUnlocked::kSkillTreeNodes))
        return "SkillTreeNodesUnlocked";
    return {};
}

std::string HeroRecordsFault(std::span<const HeroUnlocked> heroes, std::size_t most, const char* listName,
                             const HeroDB& db, const PotionsDb& potions) {
    if (heroes.empty() || heroes.size() > most) return listName;
    // Stops at the first bad record: a bad ring in the second record of a list named "party" gives
    // "party[1].RingEquipped".
    for (std::size_t i = 0; i < heroes.size(); ++i)
        if (std::string fault = HeroRecordFault(heroes[i], db, potions); !fault.empty())
            return std::string(listName) + "[" + std::to_string(i) + "]." + fault;
    return {};
}
