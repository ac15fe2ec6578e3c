#pragma once
// The registry's matches as searches and lists ask for them, kept in step with its match list:
// the public matches still waiting for players (not begun, not full) of each game type, and the
// one-against-one ones among them again by league pool (leagues 0 and 1 share one, every other
// league has its own); and the begun matches of each game type. Each pool is ordered by
// creation (time, then order of arrival), so a search or a list starts at the first match young
// enough and reads no match it cannot use.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

#include "game/net/Match.h"

class MatchIndex {
public:
    struct Entry {
        std::int64_t created = 0;
        std::uint64_t order = 0;
        std::shared_ptr<Match> match;
        friend bool operator<(const Entry& a, const Entry& b) {
            return a.created != b.created ? a.created < b.created : a.order < b.order;
        }
    };
    using Pool = std::set<Entry>;

    // A new match of the registry (CreatedTime stamped), placed by its state.
    void Add(const std::shared_ptr<Match>& match);
    // Places the match again after a change of its state (begun, full, no longer full).
    void Update(const Match& match);
    void Remove(const Match& match);

    // The waiting public matches of a game type, of every league; null when there is none.
    const Pool* Waiting(std::int16_t gameType) const;
    // The waiting public one-against-one matches of a league's pool; null when there is none.
    const Pool* WaitingInLeague(std::uint16_t league) const;
    const Pool* Begun(std::int16_t gameType) const;
    // The first entry of a pool created at or after `since` (ticks of the local clock).
    static Pool::const_iterator From(const Pool& pool, std::int64_t since);

    std::size_t Size() const { return slots_.size(); }
    std::size_t WaitingCount() const;
    std::size_t BegunCount() const;

    // Leagues 0 and 1 are one pool.
    static std::uint16_t LeaguePool(std::uint16_t league) { return league <= 1 ? 1 : league; }

private:
    struct Slot {
        Entry entry;
        bool waiting = false;
        bool begun = false;
    };
    void Place(Slot& slot);
    template <class Key>
    static void Put(std::map<Key, Pool>& pools, Key key, const Entry& entry, bool in);

    std::uint64_t next_ = 0;
    std::unordered_map<const Match*, Slot> slots_;
    std::map<std::int16_t, Pool> waiting_;
    std::map<std::uint16_t, Pool> waitingByLeague_;
    std::map<std::int16_t, Pool> begun_;
};
