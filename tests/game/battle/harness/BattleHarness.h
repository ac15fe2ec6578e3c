#pragma once
// Whole seeded battles of the game's own heroes on a headless match server in one process: an
// arena from assets/arenas, a match's interest group, its random source seeded from (seed,
// match number), two parties spawned through the real party spawn from hero records, and, in
// the coverage scenario, a monster group. A scripted driver stands in for the automatic rules:
// every hero casts its equipped skills in a fixed rotation when they are ready (aimed skills at
// the nearest enemy, heals at the weakest ally, both in range), attacks otherwise and drinks its
// potion once; monsters cast through the server's launch entry points. What happened (casts per
// launch type, objects per kind, effects landed) is counted here, never in the game.
//
//   battleharness::Server server;
//   auto& match = server.Add({.seed = 7, .number = 0, .scenario = Scenario::Coverage});
//   server.RunUntilEnded(120.f);
//   match.Result();   // winner, end time, every fighter's final life, the events' digest

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Guid.h"
#include "engine/core/Object.h"

namespace engine {
class Component;
class NetworkConnection;
class NetworkManager;
namespace test {
class World;
}
}  // namespace engine
class GameManager;
class Stats;

namespace battleharness {
struct MonsterGroup;
}

namespace battleharness {

enum class Scenario { Pvp, Coverage };
std::optional<Scenario> ScenarioNamed(std::string_view name);

// Status effects and timed changes, counted when they start on a fighter.
enum class Effect : int {
    Stun, Polymorph, Poison, Bleed, StopMovement, Fear, HealReduction, SlowDown, SpeedUp, AttackSpeed, StatUp,
    StatDown, StunImmunity, PolymorphImmunity, DamageImmunity, MovementImmunity, FearImmunity, Invisibility, Count
};
const char* EffectName(Effect e);
inline constexpr int kLaunchTypes = 16;
inline constexpr int kObjectKinds = 13;
const char* ObjectKindName(int kind);

struct Tally {
    std::array<std::uint32_t, kLaunchTypes> casts{};
    std::array<std::uint32_t, kObjectKinds> objects{};
    std::array<std::uint32_t, static_cast<int>(Effect::Count)> effects{};
    std::uint32_t damages = 0, heals = 0, deaths = 0, revives = 0, potions = 0, summons = 0;
    void Add(const Tally& other);
    std::string Text() const;
};

struct Outcome {
    bool ended = false;
    std::uint16_t winner = 0;   // 0: a draw or not ended
    std::uint32_t endStep = 0;  // fixed steps from the match's start to its result
    std::vector<std::int16_t> life;  // every tracked fighter, in spawn order
    std::uint64_t digest = 0;        // damage, heal, status and death events in order
    bool operator==(const Outcome&) const = default;
    std::string Text() const;
};

struct MatchSpec {
    std::uint64_t seed = 1;
    int number = 0;
    Scenario scenario = Scenario::Pvp;
    // Empty: the arenas in turn by match number.
    std::string arena;
    // Seconds after which the referee decides by living heroes.
    float timeLimit = 300.f;
    // Each side is owned by one of the match's first two watchers, whose cast, attack and potion
    // commands drive its heroes (the watchers keep copies).
    bool owned = false;
};

class Match;

// Watching every fighter each fixed step (what the tallies and the digest count) is the harness's
// own work, not the server's: a benchmark that sets a clock here gets the time it took, in the
// clock's units, to keep apart.
struct WatchTime {
    double (*clock)() = nullptr;
    double spent = 0;
};
WatchTime& Watching();

class Server {
public:
    struct Options {
        int observersPerMatch = 0;  // in-memory clients that watch each match
        // Watchers build copies of what they are sent (their work then runs in this process's
        // frame beside the server's); else they count the bytes and drop them.
        bool observersKeepCopies = false;
        bool watchObjects = true;   // count skill objects by kind each fixed step (a walk over objects)
    };
    Server();
    explicit Server(Options options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    Match& Add(const MatchSpec& spec);
    // One 60 Hz frame of the main loop (its 50 Hz fixed steps and 20 Hz synchronisation).
    void Frame();
    // Frames until every match has ended or that many simulated seconds passed.
    void RunUntilEnded(float seconds);
    bool AllEnded() const;
    // Watchers whose player object has joined its match's group.
    std::size_t WatchersJoined() const;

    const std::vector<std::unique_ptr<Match>>& Matches() const { return matches_; }
    engine::NetworkManager& Manager() const { return *server_; }
    const std::vector<engine::NetworkManager*>& Observers() const { return observers_; }
    double SimulatedSeconds() const;
    // Live objects of the world by what they are, for the end-of-run checks and the benchmark.
    struct Live {
        std::size_t skillObjects = 0, fighters = 0, summons = 0, objects = 0;
    };
    Live CountLive() const;
    // Every skill object standing now, counted by kind into its match (when watchObjects).
    void WatchObjects();

    static const std::vector<std::string>& Arenas();
    // A log line of this run contains the text.
    bool Logged(std::string_view text) const;

private:
    std::unique_ptr<engine::test::World> world_;
    Options options_;
    engine::NetworkManager* server_ = nullptr;
    std::vector<engine::NetworkManager*> observers_;
    std::size_t joined_ = 0;
    std::vector<std::unique_ptr<Match>> matches_;
    std::map<engine::Guid, Match*> byGroup_;
};

class Match {
public:
    // `owners`: the connections of the two sides when the match is owned, and their clients.
    Match(const MatchSpec& spec, engine::NetworkManager& server,
          std::vector<std::pair<engine::NetworkConnection*, engine::NetworkManager*>> owners = {});
    ~Match();
    const MatchSpec& Spec() const { return spec_; }
    const std::string& Code() const { return code_; }
    const std::string& Arena() const { return arena_; }
    engine::Guid Group() const;
    const Tally& Counts() const { return tally_; }
    Tally& Counts() { return tally_; }
    Outcome Result() const;
    bool Ended() const;
    // The heroes' indexes in the catalogue, side 1 then side 2, and the monsters'.
    const std::vector<std::uint16_t>& Roster() const { return roster_; }
    // The tracked fighters still standing in the world, in spawn order.
    std::vector<Stats*> Fighters() const;
    // The driver's one fixed step (called by the match's own component).
    void Step();
    bool Spawned() const { return spawned_; }

private:
    friend class Server;
    struct Seen;
    void SpawnParties(engine::NetworkManager& server);
    // The owning client's copy of a fighter's component, when the fighter's side is owned.
    template <class C>
    C* OwnersCopy(const Stats& fighter, std::size_t slot) const;
    void SpawnMonsters();
    void Drive(Stats& fighter, std::size_t slot);
    void Watch(std::size_t slot);
    void Event(std::uint32_t kind, std::size_t slot, std::int32_t value);
    Stats* Nearest(const Stats& from, bool enemy) const;
    Stats* Weakest(const Stats& from) const;

    MatchSpec spec_;
    std::string code_;
    std::string arena_;
    std::vector<std::uint16_t> roster_;
    std::vector<std::unique_ptr<Seen>> seen_;
    std::vector<std::pair<engine::NetworkConnection*, engine::NetworkManager*>> owners_;
    std::shared_ptr<void> random_;
    engine::Ptr<GameManager> referee_;
    engine::Ptr<MonsterGroup> monsters_;
    engine::Ptr<engine::Component> driver_;
    Tally tally_;
    std::uint64_t digest_ = 1469598103934665603ull;
    std::uint32_t step_ = 0;
    std::optional<std::uint32_t> endStep_;
    std::uint16_t winner_ = 0;
    bool spawned_ = false;
};

}  // namespace battleharness
