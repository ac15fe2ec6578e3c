#pragma once
// The match server's ranking document of one player account. It never travels on the network:
// clients see ranking rows as ServerUser.

#include <cstdint>

#include "engine/core/Nullable.h"
#include "engine/docdb/ObjectId.h"
#include "engine/io/DateTime.h"
#include "game/data/records/ServerUser.h"

struct UserData {
    // The document key; clients know it as its 24 hexadecimal digits.
    engine::docdb::ObjectId Id;
    // The account's id in the legacy ranking list, -1 when it never had one; -100 marks a
    // banned account (set in the database by the operator).
    std::int32_t OldId = 0;
    // The nickname the account was created with; never changed afterwards.
    engine::String Nick;
    std::int32_t HonorPoints = 0;
    std::int32_t HigherHonorPoints = 0;
    // Creation or last rating write: the server's local clock reading, labelled UTC.
    engine::DateTime LastMatchFinishTimeDate;

    // The account as a ranking row for clients: its nickname and its rating narrowed to 16 bits.
    ServerUser ToServerUser() const { return ServerUser(0, Nick, static_cast<std::uint16_t>(HonorPoints)); }

    template <class V>
    void Fields(V& v) {
        v("Id", Id);
        v("OldId", OldId);
        v("Nick", Nick);
        v("HonorPoints", HonorPoints);
        v("HigherHonorPoints", HigherHonorPoints);
        v("LastMatchFinishTimeDate", LastMatchFinishTimeDate);
    }

    bool operator==(const UserData&) const = default;
};
