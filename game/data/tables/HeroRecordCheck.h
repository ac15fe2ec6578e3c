#pragma once
// The check of hero records that come from outside the server (a client's party, a guild's
// defenders) before anything indexes the tables with them: the hero, its weapon in the hero's
// weapon table, the accessories and the potion (-1 for none), at most two gems per equipped
// piece, each gem and skill inside its table, and a skill tree of at most the tree's size.

#include <cstddef>
#include <span>
#include <string>

struct HeroUnlocked;
struct HeroDB;
struct PotionsDb;

// The name of the first bad field, or empty.
std::string HeroRecordFault(const HeroUnlocked& hero, const HeroDB& heroes, const PotionsDb& potions);

// A list of such records, at least one and at most `most`: "<listName>" for a bad count, else
// "<listName>[i].<field>" of the first bad record, or empty.
std::string HeroRecordsFault(std::span<const HeroUnlocked> heroes, std::size_t most, const char* listName,
                             const HeroDB& db, const PotionsDb& potions);
