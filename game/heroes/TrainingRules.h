#pragma once
// What hero training decides, over numbers and records alone: the diamond price and the duration
// of a level, the price of finishing early, the stored form of the start moment, whether a start
// may go ahead, where the scarecrow stands for a class, and the values the training ground shows
// for a hero (class base at its level, tree nodes and passive skills, no equipment).

#include <cstdint>
#include <optional>
#include <string>

#include "engine/io/DateTime.h"
#include "game/data/tables/HeroStats.h"
#include "game/heroes/StatPreview.h"

struct DataUser;
struct HeroDB;
struct HeroUnlocked;

namespace TrainingRules {

// From this level on a hero cannot train, as in battle.
inline constexpr int kMaxHeroLevel = 45;

// (int)(5 x level^1.15), the power and the product in single precision.
int Price(int level);
// price x level seconds.
int Seconds(int level);

// Finishing early with `leftSeconds` of a training stored as `storedSeconds` long, for a training
// price `price`: left / stored x (int)(price x 1.5), truncated; 1 when the quotient is 0 or less,
// also when the stored length is 0 or less or the quotient is not a number.
int ForceEndPrice(double leftSeconds, int storedSeconds, int price);

// A double as an int, clamped to the int range (NaN gives 0).
int ClampToInt(double value);

// The stored start moment: the 64-bit date value (ticks and kind) as a decimal string, and back.
std::string StoreMoment(engine::DateTime moment);
// Nullopt for a text that is not exactly such a number.
std::optional<engine::DateTime> ReadMoment(const std::string& text);

enum class StartCheck { Allowed, OtherHeroTraining, NotOwned, MaxLevel, NoDiamonds, NoEnergy };
// The start of `heroIndex`'s training for `price` diamonds, checked in this order.
StartCheck CheckStart(DataUser& user, int heroIndex, int price, int maxLevel = kMaxHeroLevel);

enum class ScareCrowSpot { Stay, Melee, Range };
// Nullopt for a class outside the table.
std::optional<ScareCrowSpot> SpotFor(HeroStats::HeroClass heroClass);

// The five values the training ground shows; nullopt (logged) when the hero or a tree node is
// outside the tables.
std::optional<FiveValues> ShownValues(const HeroDB& db, const DataUser& user, const HeroUnlocked& hero);
// The class base values at a level.
FiveValues BaseValues(const HeroStats& stats, int level);

}  // namespace TrainingRules
