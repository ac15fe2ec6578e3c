#pragma once
// A holder of ranking documents for the ranking board's local paging: the board reads
// FullUserData; nothing here fills it or opens a database.

#include <memory>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Nullable.h"
#include "engine/docdb/Store.h"
#include "game/data/accounts/UserData.h"
#include "game/net/screens/LobbyBoards.h"

class GetRankData : public engine::Component {
public:
    static constexpr std::string_view JsonUrl = "";

    RankingScreen* RankingBoard = nullptr;
    engine::List<::UserData> UserData;
    engine::List<::UserData> FullUserData;

private:
    // Kept as the board's design has them; nothing opens them.
    std::shared_ptr<engine::docdb::Store> client_;
    std::shared_ptr<engine::docdb::Store> database_;
    std::shared_ptr<engine::docdb::Collection> collection_;
};
