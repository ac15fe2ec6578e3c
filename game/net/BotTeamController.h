#pragma once
// The server's commander of a bot's party, on the bot's player object, as the lobby and battle
// code see it: the difficulty (which also decides how closely the bot's heroes aim their area
// skills), whether the bot may concede, and the start of its orders once its party stands in
// the arena. The game modes provide the commander itself.

#include "engine/core/Component.h"
#include "game/data/tables/Bot.h"

class BotTeamController : public engine::Component {
public:
    using IaDifficultLevel = ::IaDifficultLevel;

    // Set for the guild-war defender: the bot never concedes.
    bool NotAllowToDisconnect = false;
    IaDifficultLevel DifficultLevel = IaDifficultLevel::Easy;

    // Server: the bot's heroes are spawned; the commander begins its start sequence.
    virtual void StartBotController() {}
};
