#pragma once
// The ranked match filler of the match server's lobby: 10 s after it starts and then every 4 s
// it looks through the registry's matches for ranked one-against-one matches that have waited
// alone for a while, and gives each a bot opponent from the bot table; the match then begins at
// once. A match too old for the window never gets one.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/io/DateTime.h"
#include "game/data/tables/Bot.h"

class MatchMaker;
class PlayerController;
struct Match;

// A bot player in that match: made from the player object template and marked as a bot with its
// commander, its record, nickname, rating and leader; it joins the match ready, is spawned with
// no owner and the match is asked to begin. None (logged) when the join is refused.
PlayerController* AddBotToMatch(const Bot& bot, const std::string& matchId);

// A bot of the table within 3 levels of `level` (signed), drawn uniformly in table order, of
// any party size or only of `heroes` heroes; none when no bot fits. `candidates` is the
// caller's, kept so that a draw allocates nothing once it has grown.
const Bot* DrawBotNear(const BotDb& table, int level, engine::RandomSource& random,
                       std::vector<const Bot*>& candidates, int heroes = 0);

class AddBotsToPvP : public engine::Component {
public:
    static constexpr float kFirstPass = 10.f;
    static constexpr float kPassPeriod = 4.f;
    // How long past TimeToStartBots a lonely match still gets a bot.
    static constexpr float kWindow = 15.f;
    static constexpr std::uint16_t kMostLevel = 32;
    static constexpr std::uint16_t kMostLeague = 1;

    // --- fields, in declaration order ---
    // Seconds a lonely match waits before a bot may join: first the operator's value, then
    // drawn again (15 to 24) after each bot.
    float TimeToStartBots = 20.f;
    engine::Ptr<::MatchMaker> MatchMaker;
    // The bot table; the loaded game data's when not set.
    const ::BotDb* BotDb = nullptr;
    // The server's local time, which a test may replace.
    std::function<engine::DateTime()> Now;
    // The draws of the bot and of the next wait.
    engine::RandomSource Random{engine::Random::Source().NextU64()};

    void Start() override;
    // One pass over the registry's matches.
    void SearchForEmptyMatches();
    // A bot within 3 levels of the team level, drawn uniformly in table order; none when no bot
    // fits. The league takes no part.
    const Bot* GetBot(std::uint16_t currentTeamLevel, std::uint16_t currentLeague);
    // The match waits alone in a ranked one-against-one of the online registry, within the
    // level and league limits, and its age lies within the window.
    bool Qualifies(const Match& match, const engine::DateTime& now) const;

private:
    ::MatchMaker* Registry() const;
    std::vector<const Bot*> candidates_;
};
