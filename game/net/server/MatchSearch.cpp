// The registry's searches, its automatic public matches and its two list answers. Each reads
// only the index pool it needs, from the first match young enough.

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/Clock.h"
#include "game/net/PlayerController.h"
#include "game/net/server/MatchMaker.h"

namespace {

// The range of team levels a search works with. SearchGame pulls a level outside it to the nearer
// end, while SearchGamePve turns it into the lowest.
constexpr int kLowestLevel = 5;
constexpr int kHighestLevel = 45;
constexpr int kRankedAgeMinutes = 8;
constexpr int kOtherAgeMinutes = 15;
constexpr int kUnrankedAgeMinutes = 999;
// Two levels within 5-45 are at most 40 apart, so this window lets any such pair meet.
constexpr int kUnrankedWindow = 45;
constexpr int kMissionWindow = 8;
constexpr int kSpectateAgeMinutes = 15;
constexpr int kMissionListAgeMinutes = 10;
// The league of matches hosted from the lobby, and of the one kept open for everyone.
constexpr std::uint16_t kOpenLeague = 100;
constexpr std::uint16_t kOpenLeagueLevel = 45;

// Both bounds strict, in signed arithmetic: the distance must be below the window.
bool LevelFits(int level, int matchLevel, int window) { return level < matchLevel + window && matchLevel - window < level; }

// The walks test this again on each match they take from a pool, so being in a pool is not enough
// to be joined.
bool Waiting(const Match& m) { return !m.inMatch && !m.matchFull && m.publicMatch; }

// The first tick of a match younger than `minutes` at `now`.
std::int64_t YoungerThan(engine::DateTime now, int minutes) {
    // The added tick leaves out a match that is exactly `minutes` old: with 8 minutes, one created
    // 8 minutes ago to the tick falls just before the result.
    return now.Ticks() - static_cast<std::int64_t>(minutes) * engine::TimeSpan::TicksPerMinute + 1;
}

bool Empty(const Match& m) { return m.players.Count() == 0 && m.ObserversPlayers.Count() == 0; }

}  // namespace

// --- searching ---

int MatchMaker::SearchAgeLimitMinutes(std::int16_t gameType) const {
    // The limit also sets when an automatic match expires, so a change here moves both. The
    // mission searches don't use it.
    if (!OnlineMatchMaker) return kUnrankedAgeMinutes;
    return gameType == MatchGameType::Ranked1v1 ? kRankedAgeMinutes : kOtherAgeMinutes;
}

// Takes one of three ways: missions, ranked 1v1 on a ranked server, and one general rule for the
// rest. The first match that fits and accepts the player wins. The outputs are reset first, so
// matchID stays empty when nothing is joined.
bool MatchMaker::SearchGame(PlayerController& player, std::int16_t gameType, std::uint16_t& playerIndex,
                            engine::String& matchID, std::uint16_t playerLeague, std::uint16_t maxPlayerOnTeamLevel,
                            const engine::String& playerId) {
    playerIndex = PlayerController::FailedPlayerIndex;
    matchID = engine::String("");
    // A level of 60 searches as 45, and a level of 0 as 5.
    const int level = std::clamp<int>(maxPlayerOnTeamLevel, kLowestLevel, kHighestLevel);
    int window = kUnrankedWindow;
    if (OnlineMatchMaker) {
        switch (gameType) {
            case MatchGameType::Ranked1v1: window = 5; break;
            case MatchGameType::TwoVsTwo: window = 8; break;
            case MatchGameType::FreeForAll: window = 10; break;
            // With strict bounds a window of 0 fits no level, not even an equal one, so on a
            // ranked server the general rule finds nothing for other types. Missions return before
            // the window is used.
            default: window = 0; break;
        }
    }
    const int league = OnlineMatchMaker ? playerLeague : kOpenLeague;
    const engine::DateTime now = engine::Clock::LocalNow();

    auto join = [&](const Match& m) {
        // The code is copied before the join, which may change the match. matchID is written only
        // on success, and a refusal lets the walk try the next match.
        const engine::String code = m.matchID;
        if (!JoinGame(code, player, playerIndex, playerId)) return false;
        matchID = code;
        return true;
    };
    // Keeps searchers out of matches created under their own id. Automatic matches opened with an
    // empty creator id pass for any searcher whose id is not empty.
    auto notOwn = [&](const Match& m) { return m.CreatePlayerId.str() != playerId.str(); };
    // Each walk saves its next entry first: a join moves the joined match out of its pool.
    auto walk = [&](const MatchIndex::Pool* pool, std::int64_t since, auto&& fits) {
        if (!pool) return false;
        for (auto it = MatchIndex::From(*pool, since); it != pool->end();) {
            const Match& m = *(it++)->match;
            // The join comes last because it acts on the match; the tests before it only read.
            if (Waiting(m) && fits(m) && join(m)) return true;
        }
        return false;
    };

    if (gameType == MatchGameType::Mission) {
        // Any waiting public mission of another creator, whatever its level or age; the
        // general rule finds nothing more, since it asks for more of the same matches.
        return walk(index_.Waiting(MatchGameType::Mission), 0, [&](const Match& m) {
            return m.GameType == MatchGameType::Mission && notOwn(m);
        });
    }
    if (gameType == MatchGameType::Ranked1v1 && OnlineMatchMaker) {
        const std::int64_t since = YoungerThan(now, kRankedAgeMinutes);
        // Above league 1 the league must be equal and the level is ignored. Leagues 0 and 1 are
        // searched together through pool 0, and there the level counts as well: level 20 meets
        // match levels 16 to 24.
        if (league > 1) {
            return walk(index_.WaitingInLeague(static_cast<std::uint16_t>(league)), since, [&](const Match& m) {
                return m.GameType == MatchGameType::Ranked1v1 && m.MatchLeague == league && notOwn(m);
            });
        }
        return walk(index_.WaitingInLeague(0), since, [&](const Match& m) {
            return m.GameType == MatchGameType::Ranked1v1 && m.MatchLeague <= 1 && LevelFits(level, m.MatchLevel, 5) &&
                   notOwn(m);
        });
    }
    // On a ranked server a TwoVsTwo search at level 20 meets match levels 13 to 27 younger than 15
    // minutes. On other servers 1v1 searches come here too, with the wide window, 999 minutes and
    // no regard to league.
    return walk(index_.Waiting(gameType), YoungerThan(now, SearchAgeLimitMinutes(gameType)), [&](const Match& m) {
        return m.GameType == gameType && LevelFits(level, m.MatchLevel, window) && notOwn(m);
    });
}

// Walks the whole pool of the type with no age limit, and the league argument is ignored. A level
// outside 5-45 becomes 5, so 60 searches as 5 here, where SearchGame would take 45.
bool MatchMaker::SearchGamePve(PlayerController& player, std::int16_t gameType, std::uint16_t& playerIndex,
                               engine::String& matchID, std::uint16_t, std::uint16_t maxPlayerOnTeamLevel,
                               const engine::String& playerId) {
    playerIndex = PlayerController::FailedPlayerIndex;
    matchID = engine::String("");
    const int level = maxPlayerOnTeamLevel >= kLowestLevel && maxPlayerOnTeamLevel <= kHighestLevel
                          ? maxPlayerOnTeamLevel
                          : kLowestLevel;
    const MatchIndex::Pool* pool = index_.Waiting(gameType);
    if (!pool) return false;
    for (auto it = pool->begin(); it != pool->end();) {
        // The iterator moves on before the join, since a join takes the match out of this pool.
        const Match& m = *(it++)->match;
        if (!Waiting(m) || m.GameType != gameType || m.CreatePlayerId.str() == playerId.str()) continue;
        // Levels count only on a ranked server; there, level 5 reaches match levels up to 12.
        if (OnlineMatchMaker && !LevelFits(level, m.MatchLevel, kMissionWindow)) continue;
        const engine::String code = m.matchID;
        if (!JoinGame(code, player, playerIndex, playerId)) continue;
        matchID = code;
        return true;
    }
    return false;
}

// --- automatic matches ---

std::string MatchMaker::OpenAutomaticMatch(std::int16_t matchType, std::uint16_t league, std::uint16_t matchLevel,
                                           const engine::String& playerId) {
    const engine::String code = GetRandomMatchID();
    // A drawn code that is already taken is not drawn again: the call gives up, and callers read
    // the empty string as "no match opened".
    if (byCode_.count(code.str())) return "";
    if (PvpScenes.empty()) {
        engine::Log::Warning("MatchMaker: no arena scene is set; no automatic match is opened");
        return "";
    }
    const auto drawn = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(PvpScenes.size())));
    auto match = std::make_shared<Match>(code, matchType, engine::String(PvpScenes[drawn]), nullptr, true, 0,
                                         OnlineMatchMaker, league, matchLevel, CallToArms(), playerId);
    AddMatch(match);
    // Expiry follows the search age limit. On a ranked server a 1v1 match created at 12:00 is no
    // longer found by the ranked search at 12:08, and is due for removal at that same tick.
    const std::int64_t expires =
        match->CreatedTime.Ticks() +
        static_cast<std::int64_t>(SearchAgeLimitMinutes(matchType)) * engine::TimeSpan::TicksPerMinute;
    // The two containers must hold the same time for a code: one finds the time by code, the other
    // keeps the codes in order of expiry.
    automatic_[code.str()] = expires;
    automaticByExpiry_.emplace(expires, code.str());
    engine::Log::Info("Automatic Match type " + std::to_string(matchType) + " | league " + std::to_string(league) +
                      " generated");
    return code.str();
}

bool MatchMaker::AutoHostPublicGame(std::int16_t matchType, std::uint16_t league, std::uint16_t matchLevel,
                                    const engine::String& playerId, std::string* opened) {
    std::string code = OpenAutomaticMatch(matchType, league, matchLevel, playerId);
    // Worked out before the move below, which may leave the code empty.
    const bool done = !code.empty();
    if (opened) *opened = std::move(code);
    return done;
}

void MatchMaker::AutoCreateMatchesCustomMatch(std::int16_t gameType, std::uint16_t matchLevel,
                                              const engine::String& playerId, std::uint16_t playerLeague) {
    AutoHostPublicGame(gameType, playerLeague, matchLevel, playerId);
}

// Opens a new league 100 match only when its pool holds no public match with room left, so
// repeated calls don't pile them up.
void MatchMaker::AutoCreateMatches1V1League100() {
    if (const MatchIndex::Pool* pool = index_.WaitingInLeague(kOpenLeague)) {
        for (const MatchIndex::Entry& e : *pool) {
            const Match& m = *e.match;
            if (m.publicMatch && !m.matchFull && m.MatchLeague == kOpenLeague) {
                engine::Log::Info("Match " + m.matchID.str() + " 1vs1 available league 100");
                return;
            }
        }
    }
    AutoHostPublicGame(MatchGameType::Ranked1v1, kOpenLeague, kOpenLeagueLevel, engine::String(""));
}

// Keeps a searcher from leaving a trail of empty matches: the last one opened for them is removed
// before a new one opens, provided it is still tracked as automatic and has neither players nor
// spectators.
bool MatchMaker::AutoHostPublicGameFor(PlayerController& searcher, std::int16_t matchType, std::uint16_t league,
                                       std::uint16_t matchLevel) {
    const std::string previous = std::exchange(searcher.AutomaticMatchOpened, std::string());
    if (automatic_.count(previous)) {
        std::shared_ptr<Match> match = GetMatchById(previous);
        if (match && Empty(*match)) {
            engine::Log::Info("MatchMaker: the empty automatic match " + previous + " gives way to a new one");
            RemoveMatch(previous);
        }
    }
    const std::string code = OpenAutomaticMatch(matchType, league, matchLevel, engine::String(""));
    searcher.AutomaticMatchOpened = code;
    return !code.empty();
}

void MatchMaker::QueueAutomaticMatch(PlayerController& searcher, std::int16_t matchType, std::uint16_t league,
                                     std::uint16_t matchLevel) {
    // A searcher has at most one request in the queue. A later one overwrites the type, league and
    // level but keeps its place.
    for (PendingAutomatic& p : pendingAutomatic_) {
        if (p.searcher.get() != &searcher) continue;
        p.type = matchType, p.league = league, p.level = matchLevel;
        return;
    }
    pendingAutomatic_.push_back(PendingAutomatic{engine::Ptr<PlayerController>(&searcher), matchType, league, matchLevel});
}

void MatchMaker::LateUpdate() {
    for (std::size_t i = 0; i < pendingAutomatic_.size(); ++i) {
        PendingAutomatic& p = pendingAutomatic_[i];
        PlayerController* searcher = p.searcher.get();
        // The player object may be gone by the time the queue is worked through; its request is
        // then dropped.
        if (!searcher) continue;
        // An exception costs only this searcher's match. The rest are still served and the queue
        // is still cleared, so a failed request is not tried again.
        try {
            AutoHostPublicGameFor(*searcher, p.type, p.league, p.level);
        } catch (const std::exception& e) {
            engine::Log::Error("MatchMaker: no automatic match: " + std::string(e.what()));
        }
    }
    pendingAutomatic_.clear();
}

void MatchMaker::ForgetAutomatic(const std::string& code) {
    auto it = automatic_.find(code);
    if (it == automatic_.end()) return;
    // The set entry is found by time and code together, so it must go while the map still holds
    // the time. An unknown code has returned above.
    automaticByExpiry_.erase({it->second, code});
    automatic_.erase(it);
}

void MatchMaker::RemoveExpiredMatches() {
    const std::int64_t now = engine::Clock::LocalNow().Ticks();
    const auto recheck = static_cast<std::int64_t>(ExpirySweepSeconds) * engine::TimeSpan::TicksPerSecond;
    // Entries are ordered by expiry, so the sweep stops at the first one not yet due. Each pass
    // forgets, puts off or removes the front entry; a pass that changed nothing would loop
    // forever.
    while (!automaticByExpiry_.empty() && automaticByExpiry_.begin()->first <= now) {
        const std::string code = automaticByExpiry_.begin()->second;
        std::shared_ptr<Match> match = GetMatchById(code);
        // Once somebody plays in it, the match is no longer tracked as automatic. It stays in the
        // registry, and neither this sweep nor AutoHostPublicGameFor will remove it.
        if (!match || match->players.Count() > 0) {
            ForgetAutomatic(code);
            continue;
        }
        if (match->ObserversPlayers.Count() > 0) {
            // Looked at again once its spectators may have gone.
            automaticByExpiry_.erase(automaticByExpiry_.begin());
            // Both containers get the same new time. It lies after the `now` fixed at the start,
            // so this sweep does not meet the entry again while ExpirySweepSeconds is above 0.
            automatic_[code] = now + recheck;
            automaticByExpiry_.emplace(now + recheck, code);
            continue;
        }
        engine::Log::Info("MatchMaker: the automatic match " + code + " nobody joined is removed");
        RemoveMatch(code);
    }
}

// --- lists ---

engine::List<std::shared_ptr<Match>> MatchMaker::GetCurrentsMatchByType(std::uint16_t matchType) const {
    auto rows = engine::List<std::shared_ptr<Match>>::Empty();
    const auto type = static_cast<std::int16_t>(matchType);
    const MatchIndex::Pool* pool = index_.Begun(type);
    if (!pool) return rows;
    const std::int64_t since = YoungerThan(engine::Clock::LocalNow(), kSpectateAgeMinutes);
    // Stops at MatchListRows, so when more matches qualify, the rows are the first ones from the
    // age limit onward.
    for (auto it = MatchIndex::From(*pool, since); it != pool->end() && rows.Count() < MatchListRows; ++it)
        if (it->match->inMatch && it->match->GameType == type) rows.Add(it->match);
    return rows;
}

// Lists missions without joining any. Unlike the searches it applies the level window on every
// kind of server, takes the level as given and keeps the player's own missions. One older than 10
// minutes is not listed, though a search can still join it.
engine::List<std::shared_ptr<Match>> MatchMaker::GetCurrentPveMatchesToJoin(std::uint16_t playerLevel) const {
    auto rows = engine::List<std::shared_ptr<Match>>::Empty();
    const MatchIndex::Pool* pool = index_.Waiting(MatchGameType::Mission);
    if (!pool) return rows;
    const std::int64_t since = YoungerThan(engine::Clock::LocalNow(), kMissionListAgeMinutes);
    for (auto it = MatchIndex::From(*pool, since); it != pool->end() && rows.Count() < MatchListRows; ++it) {
        const Match& m = *it->match;
        if (Waiting(m) && m.GameType == MatchGameType::Mission && LevelFits(playerLevel, m.MatchLevel, kMissionWindow))
            rows.Add(it->match);
    }
    return rows;
}
