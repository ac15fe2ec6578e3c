/*
 * On an active server, a repeating pass filters the registry's matches by age and limits, draws a
 * bot of similar level and joins it as a second player. A filled match is marked full, which keeps
 * later passes away from it. The wait time is shared by all matches and drawn again after each
 * bot, so it already applies to the matches that follow in the same pass.
 */
#include "game/modes/AddBotsToPvP.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/io/Clock.h"
#include "engine/net/Network.h"
#include "engine/net/NetworkIdentity.h"
#include "game/data/tables/GameData.h"
#include "game/modes/BotTeamCommander.h"
#include "game/net/Match.h"
#include "game/net/PlayerController.h"
#include "game/net/PlayerTemplate.h"
#include "game/net/server/MatchMaker.h"

PlayerController* AddBotToMatch(const Bot& bot, const std::string& matchId) {
    engine::GameObject* object = engine::Templates::Instantiate(kPlayerTemplate);
    auto* player = object ? object->GetComponent<PlayerController>() : nullptr;
    if (!player || !MatchMaker::instance) {
        engine::Log::Error("AddBotsToPvP: no bot player can be made for match " + matchId);
        // The template may have been instantiated even though its controller or the registry is
        // absent; destroying it leaves no stray object behind.
        if (object) engine::Destroy(object);
        return nullptr;
    }
    player->IsIaControllerBot = true;
    AddBotTeamCommander(*player);
    // The player gets its own copy of the record, so it does not depend on the table staying
    // loaded.
    player->BotData = std::make_shared<Bot>(bot);
    player->PlayerNickName = bot.BotName;
    player->PlayerElo = bot.BotElo;
    // A bot record without heroes has no leader to show.
    player->TeamLeaderIndex = bot.HeroUnlocks.begin() != bot.HeroUnlocks.end() ? bot.HeroUnlocks.begin()->Index : 0;
    const engine::String code(matchId);
    player->JoinGameLikeIaPlayerController(code);
    // The join returns no result here; the match code on the player tells whether it took place.
    // The object is not spawned yet, so a refused bot is simply destroyed.
    if (player->matchID.Get() != code) {
        engine::Destroy(object);
        return nullptr;
    }
    engine::NetworkServer::Spawn(*object);
    MatchMaker::instance->CheckReadyPlayerToStartMach(code);
    return player;
}

// Inside the class the plain name is the field, which hides the type; hence the leading colons
// elsewhere. A registry set on the component wins over the global one.
MatchMaker* AddBotsToPvP::Registry() const { return MatchMaker ? MatchMaker.get() : MatchMaker::instance.get(); }

void AddBotsToPvP::Start() {
    if (!engine::NetworkServer::Active()) return;
    InvokeRepeating("SearchForEmptyMatches", kFirstPass, kPassPeriod, [this] { SearchForEmptyMatches(); });
}

bool AddBotsToPvP::Qualifies(const Match& match, const engine::DateTime& now) const {
    const ::MatchMaker* registry = Registry();
    if (match.GameType != MatchGameType::Ranked1v1 || !registry || !registry->OnlineMatchMaker || match.matchFull ||
        match.players.Count() != 1 || match.MatchLevel > kMostLevel || match.MatchLeague > kMostLeague)
        return false;
    const double age = (now - match.CreatedTime).TotalSeconds();
    // Both ends count: with a wait of 20, ages from 20 to 35 seconds qualify. The window is longer
    // than the pass period, so a match is seen by several passes before it grows too old.
    return age >= static_cast<double>(TimeToStartBots) && age <= static_cast<double>(TimeToStartBots + kWindow);
}

void AddBotsToPvP::SearchForEmptyMatches() {
    ::MatchMaker* registry = Registry();
    if (!registry) return;
    const engine::DateTime now = Now ? Now() : engine::Clock::LocalNow();
    // The pass adds only bots: the list keeps its length while it runs.
    for (int i = 0; i < registry->Matches.Count(); ++i) {
        // A shared pointer held by value keeps the match alive while the bot joins.
        const std::shared_ptr<Match> match = registry->Matches[i];
        if (!match || !Qualifies(*match, now)) continue;
        const Bot* bot = GetBot(match->MatchLevel, 0);
        if (!bot) continue;
        // A failed attempt leaves the match unmarked and the wait unchanged, so the next pass
        // tries again while the window lasts.
        if (!AddBotToMatch(*bot, match->matchID.str())) continue;
        match->matchFull = true;
        registry->MatchStateChanged(*match);
        TimeToStartBots = static_cast<float>(Random.Range(15, 25));
    }
}

const Bot* DrawBotNear(const BotDb& table, int level, engine::RandomSource& random,
                       std::vector<const Bot*>& candidates, int heroes) {
    candidates.clear();
    // Levels are compared as int, so level 1 gives the range -2 to 4 and does not wrap below zero.
    // The collected pointers point into the table and hold only while its list is unchanged.
    for (const Bot& bot : table.Bots)
        if (level - 3 <= static_cast<int>(bot.BotLevel) && static_cast<int>(bot.BotLevel) <= level + 3 &&
            (heroes <= 0 || bot.HeroUnlocks.Count() == heroes))
            candidates.push_back(&bot);
    if (candidates.empty()) return nullptr;
    return candidates[static_cast<std::size_t>(random.Range(0, static_cast<int>(candidates.size())))];
}

const Bot* AddBotsToPvP::GetBot(std::uint16_t currentTeamLevel, std::uint16_t) {
    return DrawBotNear(BotDb ? *BotDb : GameData::Current().BotDb(), currentTeamLevel, Random, candidates_);
}
