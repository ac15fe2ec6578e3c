/*
 * Builds the record of a gained hero, pairing each equipped index with its copy number; training,
 * skill points and the skill and gem lists keep the defaults of the header.
 */
#include "game/data/records/HeroUnlocked.h"

HeroUnlocked::HeroUnlocked(std::uint16_t index, std::uint16_t level, std::uint16_t currentEquipWeaponIndex,
                           std::uint16_t currentEquipWeaponNumberInStock, int startCardPosition, std::int16_t ring,
                           std::int16_t ringOnStock, std::int16_t neck, std::int16_t neckOnStock, std::int16_t belt,
                           std::int16_t beltOnStock, std::int16_t back, std::int16_t backOnStock)
    : Index(index),
      Level(level),
      CurrentEquipWeapon(currentEquipWeaponIndex),
      CurrentEquipWeaponNumberInStock(currentEquipWeaponNumberInStock),
      RingEquipped(ring),
      RingEquippedNumberInStock(ringOnStock),
      NecklaceEquipped(neck),
      NecklaceEquippedNumberInStock(neckOnStock),
      BeltEquipped(belt),
      BeltEquippedNumberInStock(beltOnStock),
      BackEquipped(back),
      BackEquippedNumberInStock(backOnStock),
      PotionEquipped(-1),
      FavoritePotion(0) {
    // The list starts absent, so it is made present before the nodes are added.
    SkillTreeNodesUnlocked.Ensure();
    // A startCardPosition of 5 gives 64 entries with only entry 5 true; a position outside 0 to 63
    // leaves them all false.
    for (int i = 0; i < kSkillTreeNodes; ++i) SkillTreeNodesUnlocked.Add(i == startCardPosition);
}
