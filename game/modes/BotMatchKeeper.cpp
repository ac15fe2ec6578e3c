/*
 * Fills the server up to `Matches` bot matches and replaces each one that goes. `Start` registers
 * the keeper and repeats `KeepMatches`, which first lets `Look` record ends and drop vanished
 * matches, then calls `Open` until the number is reached or an opening fails. `kept_` holds only
 * matches that truly began, and `counts_` gathers the results that `Summary` prints.
 */
#include "game/modes/BotMatchKeeper.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/net/Network.h"
#include "game/data/tables/GameData.h"
#include "game/modes/AddBotsToPvP.h"
#include "game/modes/BotTeamCommander.h"
#include "game/net/Match.h"
#include "game/net/PlayerController.h"
#include "game/net/referee/GameManager.h"
#include "game/net/server/MatchMaker.h"

namespace {

const char* EndName(BotMatchKeeper::End end) {
    switch (end) {
        case BotMatchKeeper::End::Win: return "a win";
        case BotMatchKeeper::End::Concede: return "a concede";
        case BotMatchKeeper::End::DrawByTime: return "the time limit";
    }
    return "";
}

// The cast yields null for a bot that is gone or is steered by another kind of controller; both
// count as not conceded.
bool HasConceded(const PlayerController* bot) {
    const auto* commander = bot ? dynamic_cast<const BotTeamCommander*>(bot->BotTeamController.get()) : nullptr;
    return commander && commander->Conceded();
}

}  // namespace

MatchMaker* BotMatchKeeper::Registry() const { return MatchMaker ? MatchMaker.get() : MatchMaker::instance.get(); }

void BotMatchKeeper::Start() {
    if (!engine::NetworkServer::Active()) return;
    instance = this;
    InvokeRepeating("KeepMatches", kLookEvery, kLookEvery, [this] { KeepMatches(); });
}

void BotMatchKeeper::OnDestroy() {
    // `Start` overwrites `instance`, so a keeper replaced by a later one must not clear the newer
    // entry when it goes.
    if (instance.get() == this) instance.reset();
}

// Looking comes before opening, so a vanished match is replaced in the same pass. It also runs
// once opening has stopped, which lets `Live()` fall to 0.
void BotMatchKeeper::KeepMatches() {
    // Only the keeper's own matches are looked at; a gone one leaves its place to a new one.
    std::erase_if(kept_, [this](Kept& kept) { return !Look(kept); });
    if (!opening_) return;
    // A failure stops this pass: the next one tries again.
    while (static_cast<int>(kept_.size()) < Matches && Open()) {
    }
}

bool BotMatchKeeper::Look(Kept& kept) {
    ::MatchMaker* registry = Registry();
    if (!registry) return false;
    // The concede is remembered as soon as it is seen, because the bots may be gone by the time
    // the referee's end is read.
    for (const auto& bot : kept.bots) kept.conceded = kept.conceded || HasConceded(bot.get());
    const GameManager* referee = registry->RefereeOf(kept.code);
    // `ended` makes each match count once, though it may stay listed for several passes after its
    // end. A concede outranks the clock: a conceded match whose time is also up counts as a
    // concede.
    if (referee && referee->Told && !kept.ended) {
        kept.ended = true;
        const End end = kept.conceded                              ? End::Concede
                        : referee->_currentTime >= referee->TimeToEnd ? End::DrawByTime
                                                                      : End::Win;
        ++counts_.ended[static_cast<std::size_t>(end)];
        engine::Log::Info("Bot match " + kept.code + " ended by " + EndName(end));
    }
    // An ended match is kept while the registry lists it, so its place is refilled only after it
    // is gone.
    if (registry->GetMatchById(kept.code)) return true;
    if (!kept.ended) {
        ++counts_.failed;
        engine::Log::Error("Bot match " + kept.code + " went without an end");
    }
    return false;
}

const Bot* BotMatchKeeper::Draw(int level) {
    const ::BotDb& table = BotDb ? *BotDb : GameData::Current().BotDb();
    // The second draw may reuse `candidates_` freely: the returned pointer leads into the bot
    // table, not into this list.
    if (level >= 0) return DrawBotNear(table, level, Random, candidates_, kHeroes);
    candidates_.clear();
    for (const Bot& bot : table.Bots)
        if (bot.HeroUnlocks.Count() == kHeroes) candidates_.push_back(&bot);
    if (candidates_.empty()) return nullptr;
    return candidates_[static_cast<std::size_t>(Random.Range(0, static_cast<int>(candidates_.size())))];
}

bool BotMatchKeeper::Open() {
    ::MatchMaker* registry = Registry();
    const Bot* first = Draw(-1);
    // The second bot is drawn around the first one's level, so the two sides are close in
    // strength.
    const Bot* second = first ? Draw(first->BotLevel) : nullptr;
    std::string code;
    if (!registry || !second ||
        !registry->AutoHostPublicGame(MatchGameType::Ranked1v1, 0, first->BotLevel, engine::String(""), &code)) {
        ++counts_.failed;
        engine::Log::Error("BotMatchKeeper: no bot match could be opened");
        return false;
    }
    Kept kept{.code = code};
    kept.bots[0] = AddBotToMatch(*first, code);
    if (kept.bots[0]) kept.bots[1] = AddBotToMatch(*second, code);
    // A referee for the code is the proof that the match began. If the first bot could not be
    // added, the second is not tried and this check decides.
    if (!registry->RefereeOf(code)) {
        ++counts_.failed;
        engine::Log::Error("BotMatchKeeper: the bot match " + code + " did not begin");
        // A bot that did join leaves, and the match with it.
        for (const auto& bot : kept.bots)
            if (PlayerController* p = bot.get()) p->PlayerBotFinishGameInDraw();
        return false;
    }
    ++counts_.begun;
    kept_.push_back(std::move(kept));
    return true;
}

std::string BotMatchKeeper::Summary() const {
    // An ended match that is still listed counts under both ended and live, so with 12 begun the
    // line may read 9 ended and 4 live.
    std::string s = "begun " + std::to_string(counts_.begun) + ", ended " + std::to_string(counts_.Ended()) +
                    " (wins " + std::to_string(counts_.ended[0]) + ", concedes " + std::to_string(counts_.ended[1]) +
                    ", draws by time " + std::to_string(counts_.ended[2]) + "), live " + std::to_string(Live());
    if (counts_.failed > 0) s += ", failed " + std::to_string(counts_.failed);
    return s;
}
