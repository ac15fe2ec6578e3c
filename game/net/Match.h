#pragma once
// One match of the registry: its code, kind, league and level, scene and mission, its flags,
// name and creator, and its players, spectators and taken lobby slots. Shared by reference
// (std::shared_ptr<Match>): synchronised fields and lists compare records by identity.

#include <cstdint>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Nullable.h"
#include "engine/io/DateTime.h"
#include "game/data/wire/MemberLists.h"

// Game types of a match.
namespace MatchGameType {
inline constexpr std::int16_t Ranked1v1 = 0;
inline constexpr std::int16_t TwoVsTwo = 1;
inline constexpr std::int16_t FreeForAll = 2;
inline constexpr std::int16_t GuildWar = 3;
inline constexpr std::int16_t Mission = 100;
}  // namespace MatchGameType

// A match code: five characters, each a capital letter A-Z or a digit 0-9.
struct MatchCode {
    static constexpr int Length = 5;
    static constexpr int Symbols = 36;
    // Symbol n of 0..35: 'A' + n below 26, else the digit n - 26.
    static char Symbol(int n);
    static bool IsWellFormed(std::string_view code);
};

struct Match {
    engine::String matchID;
    std::int16_t GameType = 0;
    std::uint16_t MatchLeague = 0;
    std::uint16_t MatchLevel = 0;
    engine::String MatchScene;
    std::uint16_t MatchMissionId = 0;
    bool OnlineMatch = false;
    bool publicMatch = false;
    bool inMatch = false;
    bool matchFull = false;
    bool CallToArms = false;
    engine::String MatchName;
    engine::String CreatePlayerId;
    engine::DateTime CreatedTime;
    SyncListGameObject players;
    SyncListGameObject ObserversPlayers;
    SyncListUint SlotInUseIndex;

    // For readers: every text absent, the lists empty.
    Match() = default;
    // A new match of the registry; `player`, when given, is its first player. The creator
    // stamps CreatedTime.
    Match(engine::String matchID, std::int16_t gameType, engine::String matchScene, engine::GameObject* player,
          bool publicMatch, std::uint16_t matchMissionId, bool onlineMatch, std::uint16_t matchLeague,
          std::uint16_t matchLevel, bool callToArms, engine::String createPlayerId);

    // Players that make a match full when they join by code or by a search.
    static int FullAt(std::int16_t gameType);
    // Players that make a match full when they join it as an online co-op mission.
    static int FullAtOnlineCoopJoin(std::int16_t gameType);
    // Ready players with which a match begins by itself.
    static int ReadyPlayersToBegin(std::int16_t gameType);

    template <class V>
    void Fields(V& v) {
        v("matchID", matchID);
        v("GameType", GameType);
        v("MatchLeague", MatchLeague);
        v("MatchLevel", MatchLevel);
        v("MatchScene", MatchScene);
        v("MatchMissionId", MatchMissionId);
        v("OnlineMatch", OnlineMatch);
        v("publicMatch", publicMatch);
        v("inMatch", inMatch);
        v("matchFull", matchFull);
        v("CallToArms", CallToArms);
        v("MatchName", MatchName);
        v("CreatePlayerId", CreatePlayerId);
        v("CreatedTime", CreatedTime);
        v("players", players);
        v("ObserversPlayers", ObserversPlayers);
        v("SlotInUseIndex", SlotInUseIndex);
    }
};
