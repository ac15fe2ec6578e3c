#pragma once
// The ranking store's part of a ranked player's rating save, as the match server runs it at the
// end of a ranked match and for the device's save: the new rating stored, then the account's
// rank and the first page of the best players read back for the answer. These steps run on the
// ranking store's worker (ManageUserDataOnBd::Queue), so they draw nothing and log nothing: the
// loss below 1000 is drawn by the caller, and the outcome goes back to the main thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/data/accounts/ManageUserDataOnBd.h"

namespace RatingSave {

template <class T>
using Result = ManageUserDataOnBd::Result<T>;

// Reads the account's held rating and stores the one the result brings against `enemy` by the
// rating rule (`lowLoss`: the loss below 1000); the stored rating. Nothing is written when the
// read fails.
Result<std::uint16_t> StoreRating(ManageUserDataOnBd& store, const std::string& id, bool won, std::uint16_t enemy,
                                  int lowLoss);

struct RankPage {
    std::uint16_t Rank = 0;
    std::vector<UserData> Best;
};
// The account's rank and the first page of the best players.
Result<RankPage> RankAndFirstPage(ManageUserDataOnBd& store, const std::string& id);

// What a save or a read hands back: the account's rating (stored or held) and, once that
// succeeded, its rank and the first page.
struct Outcome {
    std::optional<Result<std::uint16_t>> Rating;
    std::optional<Result<RankPage>> Page;
};
// The whole save: StoreRating, then RankAndFirstPage.
void Save(ManageUserDataOnBd& store, const std::string& id, bool won, std::uint16_t enemy, int lowLoss, Outcome& out);
// The held rating, then RankAndFirstPage.
void Read(ManageUserDataOnBd& store, const std::string& id, Outcome& out);

}  // namespace RatingSave
