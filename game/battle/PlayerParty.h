#pragma once
// The party of heroes that a player object (a connection's or a bot's) fights with: the
// synchronised list of its hero objects, their Player components, the revives it has left and
// the wipe test that tells the referee when the party is gone for good. On the match server it
// spawns the party when the owner asks: as sent, under the tournament rules, or for a bot.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Nullable.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/SyncList.h"
#include "game/data/records/HeroUnlocked.h"
#include "game/data/tables/PlayerPositions.h"
#include "game/net/player/PartyRequest.h"

class Player;
class PlayerController;
class TopDownCamera;
struct HeroDB;
namespace engine {
class NetworkConnection;
namespace gfx {
class ParticleSystem;
}
}  // namespace engine

// What a party spawn reads of its process's match registry.
class PartyRegistry {
public:
    virtual ~PartyRegistry() = default;
    // The spawn points of that player index in the arena of the match with that code; none
    // when no match has the code.
    virtual const engine::List<SpawnPoint>* SpawnPoints(std::string_view matchId, int playerIndex) const = 0;
    // The match with that code exists and the player is one of its players.
    virtual bool HasMember(std::string_view matchId, const PlayerController& player) const = 0;
    virtual bool Tournament() const = 0;
    virtual bool PveMatchMaker() const = 0;
    virtual bool OnlineMatchMaker() const = 0;
    // The registry of this process; none until one is installed.
    static inline PartyRegistry* Current = nullptr;
};

class PlayerParty : public PartySpawns {
public:
    // --- fields, in declaration order; Heroes is the only synchronised member ---
    bool PlayerIsReady = false;
    bool PartyIsAlive = false;
    std::string HeroPrefab = "Hero";
    engine::String CurrentSelectedHeroName;
    int ReviveCount = 0;
    engine::Ptr<::PlayerController> PlayerController;
    engine::SyncList<engine::GameObject*> Heroes{this};
    std::vector<engine::Ptr<Player>> HeroesPlayerComponent;
    // The owner's tap marks: walk, attack, refused, and one walk mark per party slot.
    engine::Ptr<engine::gfx::ParticleSystem> MoveMarkParticleSystem;
    engine::Ptr<engine::gfx::ParticleSystem> AttackMarkParticleSystem;
    engine::Ptr<engine::gfx::ParticleSystem> NoAllowedMarkParticleSystem;
    std::vector<engine::Ptr<engine::gfx::ParticleSystem>> AllieMoveMarkParticleSystem;
    const ::HeroDB* HeroDb = nullptr;
    std::vector<SpawnPoint> _positions;
    // The template of the match camera the owner's match start makes, and that camera.
    std::string Camera = "MatchCamera";
    engine::Ptr<TopDownCamera> CameraController;

    // Takes the controller on the same player object and links it back to this party.
    void Awake() override;
    // Client: every hero the list names is linked to this party and its player, again each
    // time the list changes (another player's heroes belong to the party listing them).
    void OnStateApplied() override;

    // --- server spawns ---
    void InitializeParty(int playerIndex, const std::vector<HeroUnlocked>& unlockedHeroes,
                         const std::vector<std::uint16_t>& upgradeItems, const engine::String& matchId,
                         engine::NetworkConnection* conn) override;
    void InitializePartyTournamentRules(int playerIndex, const std::vector<HeroUnlocked>& unlockedHeroes,
                                        const std::vector<std::uint16_t>& upgradeItems,
                                        const engine::String& matchId, engine::NetworkConnection* conn) override;
    void InitializePartyLikeIa(int playerIndex, const std::vector<HeroUnlocked>& unlockedHeroes,
                               const std::vector<std::uint16_t>& upgradeItems, const engine::String& matchId) override;
    void InitializeObserver() override;
    // The tournament kit, in place of each record's own equipment.
    std::vector<HeroUnlocked> ReEquipHeroes(std::vector<HeroUnlocked> unlockedHeroes) const;

    // Server: when every hero that still exists is dead, no revive is left and none is under
    // way, tells the referee that this player's team is gone and marks the party not alive.
    void CheckTeamState();

    // The first bad field of a spawn request as sent, or empty.
    std::string RequestFault(int playerIndex, const std::vector<HeroUnlocked>& heroes,
                             const std::vector<std::uint16_t>& upgradeItems, const engine::String& matchId) const;
    bool CheckSpawnRequest(std::string_view command, int playerIndex, const std::vector<HeroUnlocked>& heroes,
                           const std::vector<std::uint16_t>& upgradeItems, const engine::String& matchId) override;
    bool TournamentServer() const override;

    // --- owner ---
    void TargetPartyIsReady();
    // Brings HeroesPlayerComponent in line with Heroes.
    void FillHeroesPlayerComponent();
    // Owner: marks that hero as the one the taps command and the others not, points the match
    // camera at it and tells the match display (its button, skill bar and potion).
    void SelectHero(Player& heroSelected);
    // Spectator: the camera follows that hero and the spectator display marks it.
    void SelectHeroObserver(Player& heroSelected);

    // --- the owner's match start ---
    bool PartyIsReady() const override { return PlayerIsReady; }
    void ResetReady() override { PlayerIsReady = false; }
    void CreatePartyCamera(bool fresh) override;
    void SelectFirstHero() override;
    void SetAlliedPlayerColors() override;

    static void RegisterCalls(engine::CallTable<PlayerParty>& t);

private:
    enum class Kind { AsSent, Tournament, Bot };
    void Spawn(Kind kind, int playerIndex, const std::vector<HeroUnlocked>& heroes,
               const std::vector<std::uint16_t>& levels, const engine::String& matchId);
    const ::HeroDB& Catalogue() const;
    engine::Routine ReadyOnceListed();
};
