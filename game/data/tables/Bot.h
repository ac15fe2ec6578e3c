#pragma once
// The bot opponents that fill waiting ranked matches, and the difficulty their party
// controller plays with (the controller names it BotTeamController::IaDifficultLevel).

#include <cstdint>

#include "engine/core/Nullable.h"
#include "game/data/records/HeroUnlocked.h"

enum class IaDifficultLevel : std::int32_t { Easy = 0, Normal = 1, Hard = 2, Master = 3 };

struct Bot {
    engine::String BotName;
    std::uint16_t BotElo = 0;
    std::uint16_t BotLevel = 0;  // the highest hero level of its party
    IaDifficultLevel DifficultLevel = IaDifficultLevel::Easy;
    engine::List<std::uint16_t> HeroesOnParty;
    engine::List<HeroUnlocked> HeroUnlocks;  // entry 0 is the party leader

    template <class V>
    void Fields(V& v) {
        v("BotName", BotName);
        v("BotElo", BotElo);
        v("BotLevel", BotLevel);
        v("DifficultLevel", DifficultLevel);
        v("HeroesOnParty", HeroesOnParty);
        v("HeroUnlocks", HeroUnlocks);
    }
};

struct BotDb {
    engine::List<Bot> Bots;

    template <class V>
    void Fields(V& v) {
        v("Bots", Bots);
    }
};
