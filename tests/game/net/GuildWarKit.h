// A guild-war server over ENet on this machine with guilds of three ranks in a memory store,
// two players' devices (Ann, Bob) and a board that records what each device was told.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/tables/GameData.h"
#include "tests/game/net/ConnectKit.h"
#include "tests/game/net/PlayerKit.h"

namespace guildwartest {

using connecttest::Device;
using connecttest::MemoryGuildStore;

inline const std::string kAnn = "aaaaaaaaaaaaaaaaaaaaaaaa";
inline const std::string kBob = "bbbbbbbbbbbbbbbbbbbbbbbb";

// What the board of a device was told, one entry per reply.
struct FakeGuildBoard : engine::Component, GuildBoard {
    std::vector<std::vector<GuildData>> ranks;
    int attacksConfirmed = 0;
    std::vector<bool> claims;

    void Awake() override { Install(*this); }
    void OnDestroy() override { Uninstall(*this); }
    void SetupGuildRankData(const engine::List<GuildData>& guildsData) override {
        ranks.emplace_back(guildsData.begin(), guildsData.end());
    }
    void InstantiateGuildSelectedPrefabs() override { ++attacksConfirmed; }
    void GuildSetupComplete(bool success) override { claims.push_back(success); }
};

inline GuildData Guild(std::int16_t id, std::int16_t rank, std::vector<std::string> winners = {}) {
    GuildData g;
    g.GuildId = id;
    g.GuildRank = rank;
    g.CurrentPlayerNick = "Bob";
    g.CurrentPlayerDbId = kBob;
    g.PlayersWinnerList = engine::List<std::string>(std::move(winners));
    return g;
}

inline std::vector<std::string> Times(int n, const std::string& account) { return std::vector<std::string>(n, account); }

class GuildWarServer : public ::testing::Test {
public:  // the tables of cases act on the fixture
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(GameData::LoadAtStartUp(error)) << error;
        store = &s.world.Spawn<MemoryGuildStore>();
        std::vector<std::string> mixed = Times(3, kAnn);
        mixed.insert(mixed.begin() + 1, kBob);
        store->guilds = {Guild(10, 0, mixed), Guild(20, 2), Guild(11, 0), Guild(12, 0, Times(2, kBob))};
        board = &s.world.Spawn<FakeGuildBoard>();
        s.OnlineScene = "DojoLobby";
        s.StartServer();
        ann = &Connect("Ann", kAnn);
        bob = &Connect("Bob", kBob);
    }

    engine::NetworkManager& Connect(const std::string& nick, const std::string& account, std::int16_t lastWin = 0) {
        Device::Install({.nick = nick, .dbId = account, .lastGuildWin = lastWin});
        engine::NetworkManager& c = s.AddClient();
        EXPECT_TRUE(s.AllReady());
        s.Pump(10);
        return c;
    }
    // Lets a request and its answer travel.
    void Travel() { s.Pump(20); }

    Device device;
    playertest::Session s{nettest::Wire::Enet};
    MemoryGuildStore* store = nullptr;
    FakeGuildBoard* board = nullptr;
    engine::NetworkManager* ann = nullptr;
    engine::NetworkManager* bob = nullptr;
};

}  // namespace guildwartest
