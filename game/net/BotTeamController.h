#pragma once
// The server's driver of a bot's team, on the bot's player object. Its difficulty decides how
// closely the bot's heroes aim their area skills.

#include "engine/core/Component.h"
#include "game/data/tables/Bot.h"

class BotTeamController : public engine::Component {
public:
    using IaDifficultLevel = ::IaDifficultLevel;

    IaDifficultLevel DifficultLevel = IaDifficultLevel::Easy;
};
