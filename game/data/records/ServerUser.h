#pragma once
// One ranking row: as the match server sends it, as the player record keeps the last page,
// and as the legacy local ranking list stores it.

#include <cstdint>
#include <string>

#include "engine/core/Nullable.h"

struct ServerUser {
    std::uint16_t UserId = 0;
    engine::String UserName;
    std::uint16_t UserRating = 0;

    ServerUser() = default;
    ServerUser(std::uint16_t id, engine::String userName, std::uint16_t userRating)
        : UserId(id), UserName(std::move(userName)), UserRating(userRating) {}

    template <class V>
    void Fields(V& v) {
        v("UserId", UserId);
        v("UserName", UserName);
        v("UserRating", UserRating);
    }

    bool operator==(const ServerUser&) const = default;
};
