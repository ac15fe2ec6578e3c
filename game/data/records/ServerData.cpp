/*
 * Finds rows by walking the list from the front and ranks them by sorting a temporary vector of
 * pointers, so the stored order stays untouched. That order decides ties between equal ratings.
 * The pointers given out lead to the stored rows themselves, so a caller can change a row through
 * them but must not keep them once the list changes.
 */
#include "game/data/records/ServerData.h"

#include <algorithm>
#include <stdexcept>

namespace {

template <class Row>
std::vector<Row*> SortedByRating(std::vector<Row*> rows) {
    // Strictly greater and stable: ratings 10, 30, 10 give 30, then the first 10, then the second.
    std::stable_sort(rows.begin(), rows.end(), [](Row* a, Row* b) { return a->UserRating > b->UserRating; });
    return rows;
}

}  // namespace

bool ServerData::ExistPlayer(std::int16_t userId, std::string_view userName) const {
    for (const ServerUser& row : ServerUsers) {
        if (static_cast<int>(row.UserId) == static_cast<int>(userId) && row.UserName == userName) return true;
    }
    return false;
}

std::int16_t ServerData::AddNewUser(std::string userName) {
    auto id = static_cast<std::uint16_t>(ServerUsers.size());
    ServerUsers.Add(ServerUser(id, std::move(userName), 0));
    return static_cast<std::int16_t>(id);
}

void ServerData::UpdateUserRating(std::uint16_t userId, std::string_view userName, std::uint16_t newELo) {
    ServerUser* row = GetUserById(userId, userName);
    if (!row) throw std::out_of_range("ranking row not found: " + std::to_string(userId) + " " + std::string(userName));
    row->UserRating = newELo;
}

ServerUser* ServerData::GetUserById(std::uint16_t userId, std::string_view nickName) {
    for (ServerUser& row : ServerUsers) {
        if (row.UserId == userId && row.UserName == nickName) return &row;
    }
    return nullptr;
}

std::vector<ServerUser*> ServerData::GetBestUsers(int userNumbers) {
    // Without this test a count of -1 would become a huge limit in the cast below and return the
    // whole list.
    if (userNumbers <= 0) return {};
    std::vector<ServerUser*> rows;
    for (ServerUser& row : ServerUsers) rows.push_back(&row);
    rows = SortedByRating(std::move(rows));
    // Shortens but must not lengthen: resizing 3 rows to 10 would append seven null pointers.
    if (rows.size() > static_cast<std::size_t>(userNumbers)) rows.resize(static_cast<std::size_t>(userNumbers));
    return rows;
}

std::uint16_t ServerData::GetUserRank(std::uint16_t userId) const {
    std::vector<const ServerUser*> rows;
    for (const ServerUser& row : ServerUsers) rows.push_back(&row);
    rows = SortedByRating(std::move(rows));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Capped before narrowing, because position 65536 would otherwise wrap to 0, the best
        // rank.
        if (rows[i]->UserId == userId) return static_cast<std::uint16_t>(std::min<std::size_t>(i, kNoRank));
    }
    return kNoRank;
}

void ServerData::ResetServerData() { ServerUsers.Clear(); }
