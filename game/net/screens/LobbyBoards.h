#pragma once
// What the player object's replies use of the lobby's lists, boards and currency header.

#include <memory>

#include "engine/core/Nullable.h"
#include "game/data/records/GuildData.h"
#include "game/net/Match.h"
#include "game/net/screens/ScreenSlot.h"

// The list of running matches to watch.
class SpectateList : public Installed<SpectateList> {
public:
    virtual ~SpectateList() = default;
    virtual void FillMatchList(const engine::List<std::shared_ptr<Match>>& matches) = 0;
};

// The list of public online missions to join.
class MissionList : public Installed<MissionList> {
public:
    virtual ~MissionList() = default;
    virtual void FillMatchList(const engine::List<std::shared_ptr<Match>>& matches) = 0;
};

// The ranking board: shows the page last stored in the player records.
class RankingScreen : public Installed<RankingScreen> {
public:
    virtual ~RankingScreen() = default;
    virtual void ReFillRankingBoard() = 0;
};

// The currency header of the current screen.
class EconomyHeader : public Installed<EconomyHeader> {
public:
    virtual ~EconomyHeader() = default;
    virtual void UpdateEconomy() = 0;
};

// The guild-war board.
class GuildBoard : public Installed<GuildBoard> {
public:
    virtual ~GuildBoard() = default;
    virtual void SetupGuildRankData(const engine::List<GuildData>& guildsData) = 0;
    virtual void InstantiateGuildSelectedPrefabs() = 0;
    virtual void GuildSetupComplete(bool success) = 0;
};
