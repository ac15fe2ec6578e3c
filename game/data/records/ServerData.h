#pragma once
// The local ranking list kept before the match server had ranking documents. Only the developer
// tools still read it, list its best rows and migrate it; none of the operations saves.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Nullable.h"
#include "game/data/records/ServerUser.h"

struct ServerData {
    static constexpr std::string_view TypeName = "ServerData";
    static constexpr std::uint16_t kNoRank = 65535;

    engine::List<ServerUser> ServerUsers;

    template <class V>
    void Fields(V& v) {
        v("ServerUsers", ServerUsers);
    }

    bool operator==(const ServerData&) const = default;

    // A row is identified by its id together with its name (exact comparison).
    bool ExistPlayer(std::int16_t userId, std::string_view userName) const;
    // The new row's id is the number of rows before it, so after a removal it may repeat an id.
    std::int16_t AddNewUser(std::string userName);
    // Throws std::out_of_range, changing nothing, when no row has that id and name.
    void UpdateUserRating(std::uint16_t userId, std::string_view userName, std::uint16_t newELo);
    // The stored row, or null.
    ServerUser* GetUserById(std::uint16_t userId, std::string_view nickName);
    // The stored rows, best rating first (equal ratings keep list order), at most userNumbers.
    std::vector<ServerUser*> GetBestUsers(int userNumbers);
    // 0-based position in that order of the first row with that id (the name is not compared);
    // kNoRank when there is none.
    std::uint16_t GetUserRank(std::uint16_t userId) const;
    void ResetServerData();
};
