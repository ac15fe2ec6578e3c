#pragma once
// The ranking store's part of a ranked player's rating save, as the match server runs it at the
// end of a ranked match and for the device's save: the new rating stored, then the account's
// rank and the first page of the best players read back for the answer.

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/accounts/ManageUserDataOnBd.h"

namespace RatingSave {

template <class T>
using Result = ManageUserDataOnBd::Result<T>;

// Reads the account's held rating and stores the one the result brings against `enemy` by the
// rating rule; the stored rating. Nothing is written when the read fails.
Result<std::uint16_t> StoreRating(ManageUserDataOnBd& store, const std::string& id, bool won, std::uint16_t enemy);

struct RankPage {
    std::uint16_t Rank = 0;
    std::vector<UserData> Best;
};
// The account's rank and the first page of the best players.
Result<RankPage> RankAndFirstPage(ManageUserDataOnBd& store, const std::string& id);

}  // namespace RatingSave
