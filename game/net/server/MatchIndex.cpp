/*
 * Keeps a slot for each match that records which pools the match is in now. Add and Update both go
 * through Place, which compares that record with the match's present state and moves the entry
 * only where they differ; Remove takes the entry out of the pools the record names. The sort key
 * is fixed in Add, so a match keeps its place in the order however often it moves.
 */
#include "game/net/server/MatchIndex.h"

template <class Key>
void MatchIndex::Put(std::map<Key, Pool>& pools, Key key, const Entry& entry, bool in) {
    if (in) {
        pools[key].insert(entry);
        return;
    }
    auto it = pools.find(key);
    if (it == pools.end()) return;
    // The entry is found by creation time and order alone. A pool emptied here is dropped, so the
    // lookups below can answer null for "none".
    it->second.erase(entry);
    if (it->second.empty()) pools.erase(it);
}

void MatchIndex::Add(const std::shared_ptr<Match>& match) {
    if (!match || slots_.count(match.get())) return;
    Slot& slot = slots_[match.get()];
    slot.entry = Entry{match->CreatedTime.Ticks(), next_++, match};
    Place(slot);
}

// GameType and MatchLeague must not change while the match is in a pool: leaving finds the pool by
// their present values and would miss the old one.
void MatchIndex::Place(Slot& slot) {
    const Match& m = *slot.entry.match;
    const bool waiting = m.publicMatch && !m.inMatch && !m.matchFull;
    const bool begun = m.inMatch;
    if (waiting != slot.waiting) {
        Put(waiting_, m.GameType, slot.entry, waiting);
        if (m.GameType == MatchGameType::Ranked1v1) Put(waitingByLeague_, LeaguePool(m.MatchLeague), slot.entry, waiting);
        slot.waiting = waiting;
    }
    if (begun != slot.begun) {
        Put(begun_, m.GameType, slot.entry, begun);
        slot.begun = begun;
    }
}

void MatchIndex::Update(const Match& match) {
    auto it = slots_.find(&match);
    if (it != slots_.end()) Place(it->second);
}

void MatchIndex::Remove(const Match& match) {
    auto it = slots_.find(&match);
    if (it == slots_.end()) return;
    Slot& slot = it->second;
    if (slot.waiting) {
        Put(waiting_, match.GameType, slot.entry, false);
        if (match.GameType == MatchGameType::Ranked1v1)
            Put(waitingByLeague_, LeaguePool(match.MatchLeague), slot.entry, false);
    }
    if (slot.begun) Put(begun_, match.GameType, slot.entry, false);
    slots_.erase(it);
}

const MatchIndex::Pool* MatchIndex::Waiting(std::int16_t gameType) const {
    auto it = waiting_.find(gameType);
    return it == waiting_.end() ? nullptr : &it->second;
}

const MatchIndex::Pool* MatchIndex::WaitingInLeague(std::uint16_t league) const {
    auto it = waitingByLeague_.find(LeaguePool(league));
    return it == waitingByLeague_.end() ? nullptr : &it->second;
}

const MatchIndex::Pool* MatchIndex::Begun(std::int16_t gameType) const {
    auto it = begun_.find(gameType);
    return it == begun_.end() ? nullptr : &it->second;
}

MatchIndex::Pool::const_iterator MatchIndex::From(const Pool& pool, std::int64_t since) {
    // Orders start at 0, so this probe sorts before or level with every entry created at `since`
    // and none of them is skipped.
    return pool.lower_bound(Entry{since, 0, nullptr});
}

std::size_t MatchIndex::WaitingCount() const {
    std::size_t n = 0;
    for (const auto& [type, pool] : waiting_) n += pool.size();
    return n;
}

std::size_t MatchIndex::BegunCount() const {
    std::size_t n = 0;
    for (const auto& [type, pool] : begun_) n += pool.size();
    return n;
}
