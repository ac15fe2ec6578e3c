// Ranking pages and the rating after a ranked match, with the rating fields' hooks. The server
// decides and stores the rating of a ranked match; the device only shows its own reckoning.

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/docdb/ObjectId.h"
#include "game/data/accounts/ManageUserDataOnBd.h"
#include "game/data/records/DataStore.h"
#include "game/net/PlayerController.h"
#include "game/net/player/RatingSave.h"
#include "game/net/screens/LobbyBoards.h"
#include "game/net/screens/MatchDisplay.h"

namespace {

// The most one Elo step can move a rating: the change is this factor times the gap between the
// result (1 or 0) and the expected chance.
constexpr int kRankingK = 32;
// From this rating up a loss costs Elo points; below it a loss costs the small drawn amount
// instead. It is no lower limit: a loss at exactly 1000 can lead below it.
constexpr int kFloorRating = 1000;

// The page rows of accounts, in the store's order.
engine::List<ServerUser> Rows(const std::vector<UserData>& accounts) {
    auto rows = engine::List<ServerUser>::Empty();
    for (const UserData& a : accounts)
        rows.Add(ServerUser(0, a.Nick, static_cast<std::uint16_t>(a.HonorPoints)));
    return rows;
}

// A new list holding the rows received, in order (none received: an empty one).
engine::List<ServerUser> Received(const engine::List<ServerUser>& rows) {
    auto copy = engine::List<ServerUser>::Empty();
    for (const ServerUser& row : rows) copy.Add(row);
    return copy;
}

// The rank and page received, into the records; false when there are none.
bool KeepRankPage(const engine::List<ServerUser>& rows, std::uint16_t rank) {
    // The local shared pointer keeps this record alive while both fields are written, even if
    // DataStore::DataUser is replaced meanwhile.
    const std::shared_ptr<DataUser> user = DataStore::DataUser;
    if (!user) return false;
    user->Rank = rank;
    user->ServerUsers = Received(rows);
    return true;
}

// Sends the account's rank and the first page the store answered, or logs its failure.
void AnswerRank(PlayerController& player, std::string_view call,
                const ManageUserDataOnBd::Result<RatingSave::RankPage>& answer) {
    // A store failure is only logged here; the client gets no answer and keeps the rank and page
    // it had.
    if (!answer)
        return engine::Log::Error("PlayerController." + std::string(call) + ": the ranking store failed: " +
                                  answer.Err().ToString());
    player.TargetUpdateRank(Rows(answer->Best), answer->Rank);
}

// Callers test the id with this before they hand it to the store, so text that is no ObjectId
// never becomes a query.
bool Parses(const engine::String& id) { return engine::docdb::ObjectId::TryParse(id.str()).has_value(); }

}  // namespace

// --- the rating rule ---

float PlayerController::EloWinProbability(float rating1, float rating2) {
    // The result is the chance of the player given second, not first: with rating1 400 above
    // rating2 the power is 10 and the result 1/11, about 0.09. Equal ratings give 0.5.
    const auto power = static_cast<float>(std::pow(10.0, static_cast<double>((rating1 - rating2) / 400.f)));
    return 1.f / (1.f + power);
}

float PlayerController::EloRating(float ratingPlayer1, float ratingPlayer2, int constant, bool player1Win,
                                  bool returnPlayer1) {
    // The arguments are swapped on purpose: EloWinProbability answers for its second argument, so
    // e1 is player 1's own chance and e2 is player 2's.
    const float e1 = EloWinProbability(ratingPlayer2, ratingPlayer1);
    const float e2 = EloWinProbability(ratingPlayer1, ratingPlayer2);
    const auto k = static_cast<float>(constant);
    // Example with a constant of 32: 1200 against 1000 has a chance of about 0.76, so a win gives
    // about 1207.7 and a loss about 1175.7.
    if (returnPlayer1) return ratingPlayer1 + k * ((player1Win ? 1.f : 0.f) - e1);
    return ratingPlayer2 + k * ((player1Win ? 0.f : 1.f) - e2);
}

int PlayerController::DrawLowLoss() { return engine::Random::Range(2, 5); }

std::uint16_t PlayerController::RatingAfter(bool won, std::uint16_t own, std::uint16_t enemy) {
    // The loss is drawn only for a defeat below 1000, the one case in which the four-argument form
    // reads it; in the other cases the 0 passed has no effect.
    if (won || own >= kFloorRating) return RatingAfter(won, own, enemy, 0);
    return RatingAfter(won, own, enemy, DrawLowLoss());
}

// Draws nothing itself, so the same arguments give the same rating. That lets the store's worker
// call it with a loss drawn beforehand.
std::uint16_t PlayerController::RatingAfter(bool won, std::uint16_t own, std::uint16_t enemy, int lowLoss) {
    float rating = 0.f;
    if (won) {
        rating = EloRating(own, enemy, kRankingK, true, true);
        if (rating <= 0.f) rating = 1.f;
    } else if (own < kFloorRating) {
        // The opponent's rating plays no part here: 998 with a loss of 3 becomes 995. A rating of
        // 1 with the same loss gives -2, which the clamp below turns into 0.
        rating = static_cast<float>(own - lowLoss);
    } else {
        // Two players at 1000 each have a chance of 0.5, so the loser falls by 16 to 984 and is
        // under the low-rating rule from the next match on.
        rating = EloRating(own, enemy, kRankingK, false, true);
    }
    // Both limits must be applied before the cast, because converting a float outside the range of
    // uint16 is undefined. The cast drops the fraction, so 1207.7 is stored as 1207.
    rating = std::max(rating, 0.f);
    return static_cast<std::uint16_t>(std::min(rating, 65535.f));
}

// --- the server: pages, the rating of a ranked match and its save ---

namespace RatingSave {

Result<std::uint16_t> StoreRating(ManageUserDataOnBd& store, const std::string& id, bool won, std::uint16_t enemy,
                                  int lowLoss) {
    // The new rating is built on what the store holds now, not on a value from the match, so the
    // read and the write belong together; another save of the same account between them would be
    // overwritten.
    auto held = store.GetHonorPointById(id);
    if (!held) return held.Err();
    const std::uint16_t rating = PlayerController::RatingAfter(won, *held, enemy, lowLoss);
    if (auto written = store.UpdateHonorPointsById(id, rating); !written) return written.Err();
    return rating;
}

Result<RankPage> RankAndFirstPage(ManageUserDataOnBd& store, const std::string& id) {
    // The first error ends the call, so a RankPage is never half filled: callers get both the rank
    // and the rows, or an error.
    auto rank = store.GetPlayerRankById(id);
    if (!rank) return rank.Err();
    auto best = store.GetBestPlayers(0);
    if (!best) return best.Err();
    return RankPage{*rank, std::move(*best)};
}

void Save(ManageUserDataOnBd& store, const std::string& id, bool won, std::uint16_t enemy, int lowLoss, Outcome& out) {
    // The rating is written before the rank and page are read, so that the answer already reflects
    // the new rating.
    out.Rating = StoreRating(store, id, won, enemy, lowLoss);
    // Page stays without a value when the rating failed. Whoever receives the outcome must
    // therefore test Rating first and only then dereference Page.
    if (*out.Rating) out.Page = RankAndFirstPage(store, id);
}

void Read(ManageUserDataOnBd& store, const std::string& id, Outcome& out) {
    // Fills the outcome by the same rule as Save but writes nothing, so the completion code can
    // treat both alike.
    out.Rating = store.GetHonorPointById(id);
    if (*out.Rating) out.Page = RankAndFirstPage(store, id);
}

}  // namespace RatingSave

// Despite its name, page is a row offset: UpdateRanking multiplies the page number by PageRows
// before sending, and the value goes to GetBestPlayers unchanged.
void PlayerController::CmdUpdateRanking(const engine::String& userId, std::uint16_t page) {
    if (SendCommand(&PlayerController::CmdUpdateRanking, userId, page)) return;
    ManageUserDataOnBd* store = ManageUserDataOnBd::Instance;
    if (!store) return engine::Log::Warning("PlayerController.CmdUpdateRanking: this server has no ranking store");
    if (!Parses(userId)) return engine::Log::Warning("PlayerController.CmdUpdateRanking: the id is no account id");
    auto rank = store->GetPlayerRankById(userId.str());
    // A failed rank is turned into a failed page result, so the single test below covers both
    // queries and *rank is valid after it. The call inside decltype is not evaluated and causes no
    // query.
    auto best = rank ? store->GetBestPlayers(page) : decltype(store->GetBestPlayers(page))(rank.Err());
    if (!best)
        return engine::Log::Error("PlayerController.CmdUpdateRanking: the ranking store failed: " + best.Err().ToString());
    TargetUpdateRanking(Rows(*best), *rank);
}

void PlayerController::CmdSavePlayerEloOnServer(const engine::String& userId, const engine::String& nickName,
                                                std::uint16_t newElo) {
    if (SendCommand(&PlayerController::CmdSavePlayerEloOnServer, userId, nickName, newElo)) return;
    // The server books ratings itself when a ranked match ends; the device's reckoning changes
    // nothing and is answered with what the store holds.
    ManageUserDataOnBd* store = ManageUserDataOnBd::Instance;
    // The account answered for is the one held on this player object, not the userId sent along.
    // The id is copied into a plain string so the worker need not touch the player object.
    const std::string id = PlayerOnServerIndex.Get().str();
    if (!store || !Parses(PlayerOnServerIndex.Get()))
        return engine::Log::Warning("PlayerController.CmdSavePlayerEloOnServer: no account to answer for");
    // Read behind any rating save of this account still on its way to the store.
    auto read = std::make_shared<RatingSave::Outcome>();
    // The first function runs on the store's worker and fills the outcome, the second reads it
    // back on the main thread. Both share ownership, so the outcome outlives this call.
    store->Queue([read, id](ManageUserDataOnBd& worker) { RatingSave::Read(worker, id, *read); },
                 [read, newElo, self = engine::Ptr<PlayerController>(this)] {
                     // Read sets Rating whether it succeeds or fails, so the optional can be
                     // dereferenced here; whether a rating was found is the next test.
                     const RatingSave::Result<std::uint16_t>& held = *read->Rating;
                     if (!held)
                         return engine::Log::Warning(
                             "PlayerController.CmdSavePlayerEloOnServer: the ranking store failed: " +
                             held.Err().ToString());
                     // A difference is only logged. The device is still answered with the rank and
                     // page from the store.
                     if (*held != newElo)
                         engine::Log::Warning("PlayerController.CmdSavePlayerEloOnServer: the device reckons " +
                                              std::to_string(newElo) + ", the server holds " + std::to_string(*held));
                     // The player object may have gone while the read was queued. Page holds a
                     // value at this point because the rating was read successfully.
                     if (PlayerController* player = self.get())
                         AnswerRank(*player, "CmdSavePlayerEloOnServer", *read->Page);
                 });
}

void PlayerController::RateRankedEnd(std::uint16_t winnerTeamIndex, std::uint16_t winnerElo, std::uint16_t loserElo) {
    const std::shared_ptr<Match> match = currentMatch.Get();
    // Only a real player with a client connection in a public online ranked 1v1 match is rated;
    // bots, observers and other game types leave without a trace.
    if (IsIaControllerBot || Observer || !match || !match->publicMatch || !match->OnlineMatch ||
        match->GameType != MatchGameType::Ranked1v1 || !ConnectionToClient())
        return;
    // A repeated call for the same match must not move the rating twice. The match is marked
    // before the save is queued, so neither a missing account nor a failed save is tried again for
    // it.
    if (ratedMatch_ == match->matchID.str()) return;
    ratedMatch_ = match->matchID.str();
    ManageUserDataOnBd* store = ManageUserDataOnBd::Instance;
    const std::string id = PlayerOnServerIndex.Get().str();
    if (!store || !Parses(PlayerOnServerIndex.Get()))
        return engine::Log::Warning("PlayerController.RateRankedEnd: no account to rate in " + ratedMatch_);
    const bool won = winnerTeamIndex == PlayerTeam;
    // The opponent's rating is the one of the other side: the loser's for a winner, the winner's
    // for a loser. The player's own rating is read from the store in StoreRating.
    const std::uint16_t enemy = won ? loserElo : winnerElo;
    // The store's steps run off the main thread; the rating and the answer come back in a later
    // frame, to this player object if it is still there (the stored rating stands either way).
    auto saved = std::make_shared<RatingSave::Outcome>();
    // The loss is drawn while the lambda is built, on the calling thread, and travels as a plain
    // number. It is drawn even for a winner, since the held rating is not known yet; RatingAfter
    // ignores it where it does not apply.
    store->Queue([saved, id, won, enemy, lowLoss = DrawLowLoss()](
                     ManageUserDataOnBd& worker) { RatingSave::Save(worker, id, won, enemy, lowLoss, *saved); },
                 [saved, self = engine::Ptr<PlayerController>(this)] {
                     const RatingSave::Result<std::uint16_t>& stored = *saved->Rating;
                     if (!stored)
                         return engine::Log::Error("PlayerController.RateRankedEnd: the rating was not stored: " +
                                                   stored.Err().ToString());
                     PlayerController* player = self.get();
                     if (!player) return;
                     // The fields change only after the store has confirmed the write, so a failed
                     // save leaves the player's shown rating as it was.
                     player->PlayerElo = *stored;
                     // The highest rating only ever rises here: with a maximum of 1300, a new
                     // rating of 1250 leaves it alone.
                     if (*stored > player->PlayerMaxElo) player->PlayerMaxElo = *stored;
                     AnswerRank(*player, "RateRankedEnd", *saved->Page);
                 });
}

// --- the owning client ---

void PlayerController::UpdateRanking(int page) {
    // Turns the page number into the offset of its first row: page 0 starts at row 0, page 2 at
    // twice PageRows.
    CmdUpdateRanking(PlayerOnServerIndex, static_cast<std::uint16_t>(page * ManageUserDataOnBd::PageRows));
}

void PlayerController::TargetUpdateRanking(const engine::List<ServerUser>& bestUsers, std::uint16_t playerRank) {
    if (SendTarget(&PlayerController::TargetUpdateRanking, bestUsers, playerRank)) return;
    // Without a player record nothing was kept, so there is nothing for the board to redraw.
    if (!KeepRankPage(bestUsers, playerRank)) return;
    if (RankingScreen* board = RankingScreen::Instance()) board->ReFillRankingBoard();
}

void PlayerController::TargetUpdateRank(const engine::List<ServerUser>& bestUsers, std::uint16_t playerRank) {
    if (SendTarget(&PlayerController::TargetUpdateRank, bestUsers, playerRank)) return;
    // Unlike TargetUpdateRanking, which redraws the open board, this answer is written to the
    // saved record and leaves the screen alone.
    if (KeepRankPage(bestUsers, playerRank)) DataStore::Save();
}

void PlayerController::TargetSetNewServerId(std::int16_t serverId) {
    if (SendTarget(&PlayerController::TargetSetNewServerId, serverId)) return;
    const std::shared_ptr<DataUser> user = DataStore::DataUser;
    if (!user) return;
    user->PlayerOnServerIndex = serverId;
    DataStore::Save();
}

void PlayerController::ChangePlayerElo(std::uint16_t, std::uint16_t newValue) {
    const std::shared_ptr<DataUser> user = DataStore::DataUser;
    // The hook can also run for other players' objects on this device; only the local player's
    // rating belongs in the local record.
    if (!IsLocalPlayer() || !user) return;
    // The record takes the new value first, because the achievement check, the save and the header
    // that follow are meant to work from it.
    user->UpdateHonorPoint(newValue);
    user->LeaveOnlineMatch = false;
    if (MatchAchievements* achievements = MatchAchievements::Instance()) achievements->CheckForHonor();
    DataStore::Save();
    if (EconomyHeader* header = EconomyHeader::Instance()) header->UpdateEconomy();
}

void PlayerController::ChangePlayerMaxElo(std::uint16_t, std::uint16_t newValue) {
    const std::shared_ptr<DataUser> user = DataStore::DataUser;
    if (!IsLocalPlayer() || !user) return;
    user->UpdateMaxHonorPoint(newValue);
    DataStore::Save();
}
