/*
 * Runs the bot match keeper for a set time and judges the result. The first `Tick` takes a
 * baseline of logged errors and networked objects; later ones write the minute lines, stop the
 * opening when the time is up and then wait for the server to empty. `Finish` gathers every reason
 * for failure into `failure_` and passes only if there is none. The seconds given to `Tick` must
 * not run backwards, since the minute lines and the drain time are reckoned from them.
 */
#include "game/modes/BotMatchSoak.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/nav/Navigation.h"
#include "engine/net/Network.h"
#include "engine/net/ServerWorld.h"
#include "engine/physics/Physics.h"
#include "game/modes/BotMatchKeeper.h"
#include "game/net/referee/GameManager.h"
#include "game/net/server/MatchMaker.h"

namespace {

std::size_t NetworkedObjects() {
    const engine::ServerWorld* world = engine::NetworkServer::World();
    return world ? world->Spawned().size() : 0;
}

int ListedMatches() { return MatchMaker::instance ? MatchMaker::instance->MatchesLive() : 0; }

}  // namespace

BotMatchSoak::BotMatchSoak(double minutes, double drainSeconds) : minutes_(minutes), drainSeconds_(drainSeconds) {}

BotMatchKeeper* BotMatchSoak::Keeper() const { return BotMatchKeeper::instance.get(); }

std::string BotMatchSoak::SummaryLine(int minute) const {
    const BotMatchKeeper* keeper = Keeper();
    return "Soak minute " + std::to_string(minute) + ": bot matches " + (keeper ? keeper->Summary() : "none") +
           "; listed matches " + std::to_string(ListedMatches()) + ", live networked objects " +
           std::to_string(NetworkedObjects()) + ", cross-match contacts and query results " +
           std::to_string(engine::Physics::CrossGroupResults()) + ", cross-match agent meetings " +
           std::to_string(engine::Navigation::CrossGroupMeetings());
}

BotMatchSoak::State BotMatchSoak::Tick(double seconds) {
    BotMatchKeeper* keeper = Keeper();
    // This returns without `Finish`, which dereferences the keeper.
    if (!keeper) {
        failure_ = "the match server keeps no bot matches";
        return State::Failed;
    }
    if (!started_) {
        // Before the keeper's first pass: what the server holds without any match.
        started_ = true;
        errorsAtStart_ = engine::Log::ErrorsWritten();
        objectsAtStart_ = NetworkedObjects();
    }
    while (seconds >= 60. * (minutesTold_ + 1)) engine::Log::Info(SummaryLine(++minutesTold_));
    // A negative `stoppedAt_` means matches are still being opened. With 10 minutes set, the first
    // tick at 600 s or later stops the opening and goes straight on to the checks below.
    if (stoppedAt_ < 0.) {
        if (seconds < minutes_ * 60.) return State::Running;
        keeper->StopOpening();
        stoppedAt_ = seconds;
        engine::Log::Info("Soak: no more bot matches are opened; " + std::to_string(keeper->Live()) +
                          " still going");
    }
    // The soak ends as soon as the server is empty, without using up the drain time. Both tests
    // are needed: a match can leave the keeper's list while some of its objects remain.
    if (keeper->Live() == 0 && NothingLeft()) return Finish();
    if (seconds - stoppedAt_ <= drainSeconds_) return State::Running;
    // Written before `Finish`, which appends its own reasons, so the timeout stands first in the
    // message.
    failure_ = std::to_string(keeper->Live()) + " bot matches did not end within " +
               std::to_string(static_cast<int>(drainSeconds_)) + " s";
    return Finish();
}

// Networked objects are held against the baseline, not against zero, because the server may own
// some without any match.
bool BotMatchSoak::NothingLeft() const {
    return ListedMatches() == 0 && GameManager::RefereesLive() == 0 && NetworkedObjects() == objectsAtStart_ &&
           engine::Physics::GroupWorldCount() == 0 && engine::Navigation::CrowdCount() == 0;
}

BotMatchSoak::State BotMatchSoak::Finish() {
    const BotMatchKeeper& keeper = *Keeper();
    auto fail = [this](const std::string& why) { failure_ += (failure_.empty() ? "" : "; ") + why; };
    // Only errors since the first tick count; those written while the server started are taken
    // off.
    const std::uint64_t errors = engine::Log::ErrorsWritten() - errorsAtStart_;
    if (errors > 0) fail("errors logged: " + std::to_string(errors));
    if (keeper.Tally().failed > 0) fail("bot matches failed: " + std::to_string(keeper.Tally().failed));
    // A begun match that vanished without an end trips both this check and the one above.
    if (keeper.Tally().Ended() != keeper.Tally().begun) fail("not every bot match begun ended");
    if (engine::Physics::CrossGroupResults() > 0) fail("contacts or query results crossed matches");
    if (engine::Navigation::CrossGroupMeetings() > 0) fail("agents of different matches met");
    // Leftovers are named only once no match is live, as running matches rightly hold referees,
    // objects and collision worlds.
    if (keeper.Live() == 0 && !NothingLeft())
        fail("left over: listed matches " + std::to_string(ListedMatches()) + ", referees " +
             std::to_string(GameManager::RefereesLive()) + ", networked objects " +
             std::to_string(NetworkedObjects()) + " (" + std::to_string(objectsAtStart_) + " before), collision worlds " +
             std::to_string(engine::Physics::GroupWorldCount()) + ", crowds " +
             std::to_string(engine::Navigation::CrowdCount()));
    engine::Log::Info("Soak end: bot matches " + keeper.Summary());
    if (!failure_.empty()) return State::Failed;
    engine::Log::Info("Soak passed");
    return State::Passed;
}
