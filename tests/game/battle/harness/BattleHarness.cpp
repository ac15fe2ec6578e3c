/*
 * Plays whole matches inside one simulated world and reduces each to an outcome, a digest and a
 * tally. Server loads the game tables, starts the network server and adds matches; each Match
 * creates a referee object whose MatchStep component calls Match::Step in every fixed step. Step
 * first compares the fighters with what was last seen of them, then checks for the end, and on
 * every tenth step lets Drive choose an action for each. A fighter is known by its slot, its index
 * in seen_, with the two parties before the monsters. The digest, the reported life values and the
 * owner lookup depend on that order.
 */
#include "tests/game/battle/harness/BattleHarness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/core/TestWorld.h"
#include "engine/core/Time.h"
#include "engine/nav/Arena.h"
#include "engine/nav/Navigation.h"
#include "engine/net/ClientWorld.h"
#include "engine/net/MemoryTransport.h"
#include "engine/net/Network.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/ServerGuards.h"
#include "engine/net/ServerWorld.h"
#include "game/battle/AttackSystem.h"
#include "game/battle/BattleSetup.h"
#include "game/battle/FightRandom.h"
#include "game/battle/HeroStateMachine.h"
#include "game/battle/HeroTemplates.h"
#include "game/battle/ManageAutomaticSkills.h"
#include "game/battle/MonsterBehaviours.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerParty.h"
#include "game/battle/PotionController.h"
#include "game/battle/SkillController.h"
#include "game/battle/Stats.h"
#include "game/battle/skills/AreaSkills.h"
#include "game/battle/skills/ForwardSkills.h"
#include "game/battle/skills/SkillObjects.h"
#include "game/battle/skills/SummonSkill.h"
#include "game/battle/skills/TrowAndExplodeSkill.h"
#include "game/data/tables/GameData.h"
#include "game/net/MatchExtensions.h"
#include "game/net/PlayerController.h"
#include "game/net/PlayerTemplate.h"
#include "game/net/referee/GameManager.h"

namespace battleharness {

namespace {

constexpr const char* kSide = "HarnessSide";
constexpr const char* kWatcher = "HarnessWatcher";
// Differs from the side teams 1 and 2, so Nearest sees monsters as enemies of both parties and
// Weakest sees them as each other's allies.
constexpr std::uint16_t kMonsterTeam = 1000;
constexpr int kDriveEvery = 10;  // fixed steps between two decisions of the driver (0.2 s)
using T = Skill::SkillLaunchType;
using Kind = SkillObject::SkillObjectKind;

// The monsters the coverage scenario sends in: a skittering one that moves by skill, the bog
// witch (polymorph, two-point throws, a party brew), a mender (party skill) and the hermit king
// (summons).
constexpr std::uint16_t kMonsters[] = {12, 17, 9, 18};

// Stirs the seed and the match number together, so neighbouring matches start from very different
// values while the same pair gives the same result on every run. Unsigned arithmetic wraps by
// definition, so the overflow is harmless. Changing any constant changes the random course of
// every match.
std::uint64_t Mix(std::uint64_t seed, int number) {
    std::uint64_t z = seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(number) + 0x632BE59BD9B4E019ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The match registry the party spawn reads: each harness match's arena spawn points.
class Registry : public PartyRegistry {
public:
    // Maps a match code to its arena name. The transparent comparison allows a lookup by
    // string_view without building a string.
    std::map<std::string, std::string, std::less<>> arenaOf;
    // An unregistered match code gives null, so Match enters its code before it spawns the
    // parties.
    const engine::List<SpawnPoint>* SpawnPoints(std::string_view matchId, int playerIndex) const override {
        auto it = arenaOf.find(matchId);
        if (it == arenaOf.end()) return nullptr;
        return GameData::Current().PlayerPositions().GetTeamPositionOnLevel(playerIndex, it->second);
    }
    // The controller is ignored: every controller counts as a member of any registered match.
    bool HasMember(std::string_view matchId, const PlayerController&) const override {
        return arenaOf.find(matchId) != arenaOf.end();
    }
    bool Tournament() const override { return false; }
    bool PveMatchMaker() const override { return false; }
    bool OnlineMatchMaker() const override { return false; }
};
// One registry serves all matches and lives until the program ends, longer than any Server, so
// ~Server empties it.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// A skill object this harness has counted already.
struct Counted : engine::Component {};

// The first class that fits wins, so a class derived from another one in this list has to be
// tested before its base. An object of none of these classes gives -1, which WatchObjects leaves
// uncounted.
int KindOf(const SkillBase& o) {
    if (dynamic_cast<const DpsSkill*>(&o)) return static_cast<int>(Kind::DpsSkill);
    if (dynamic_cast<const DpsSkillOnlyOnServer*>(&o)) return static_cast<int>(Kind::DpsSkillOnlyOnServer);
    if (dynamic_cast<const DpsSkillOnMovement*>(&o)) return static_cast<int>(Kind::DpsSkillOnMovement);
    if (dynamic_cast<const HealDpsSkill*>(&o)) return static_cast<int>(Kind::HealDpsSkill);
    if (dynamic_cast<const OneHitOnlyForwardSkill*>(&o)) return static_cast<int>(Kind::OneHitOnlyForwardSkill);
    if (dynamic_cast<const OneTimeExplosionDamageSkill*>(&o)) return static_cast<int>(Kind::OneTimeExplosionDamageSkill);
    if (dynamic_cast<const OneTimeHealSkill*>(&o)) return static_cast<int>(Kind::OneTimeHealSkill);
    if (dynamic_cast<const SimpleOneHitForwardSkill*>(&o)) return static_cast<int>(Kind::SimpleOneHitForwardSkill);
    if (dynamic_cast<const SimpleOneTargetSkill*>(&o)) return static_cast<int>(Kind::SimpleOneTargetSkill);
    if (dynamic_cast<const StopMovementAreaSkill*>(&o)) return static_cast<int>(Kind::StopMovementAreaSkill);
    if (dynamic_cast<const TrapTypeSkill*>(&o)) return static_cast<int>(Kind::TrapTypeSkill);
    if (dynamic_cast<const TrowAndExplodeSkill*>(&o)) return static_cast<int>(Kind::TrowAndExplodeSkill);
    if (dynamic_cast<const SummonSkill*>(&o)) return static_cast<int>(Kind::SummonSkill);
    return -1;
}

// The area kind a skill's object (or a thrown object's explosion) leaves.
const SkillObject* AreaOf(const Skill& skill) {
    // Follows one step only: a thrown object's row is replaced by the row of its explosion, and
    // that one is not followed further. The result is null when either name is not in the table.
    const SkillObjectsDb& table = GameData::Current().SkillObjectsDb();
    const SkillObject* row = table.Find(skill.SkillPrefab.str());
    if (row && row->IsThrown()) row = table.Find(row->OnExplodeSkill.str());
    return row;
}
// Decides whom Drive aims at: a healing area goes to the weakest ally, anything else to the enemy.
// A skill without a row counts as not healing.
bool Heals(const Skill& skill) {
    const SkillObject* row = AreaOf(skill);
    return row && (row->Kind == Kind::OneTimeHealSkill || row->Kind == Kind::HealDpsSkill);
}
// Splits the two ways to launch: these types are given a position, the others only a skill index.
// A new launch type lands in the second group until it is listed here.
bool AtPoint(T type) {
    switch (type) {
        case T::AreaAttack:
        case T::Warp:
        case T::ChargeTypeSkill:
        case T::SimpleMovementSkill:
        case T::LoadSkillType:
        case T::TrowAndExplodeSkill:
        case T::PolymorphSkill: return true;
        default: return false;
    }
}
// Casts that need no target: they act on the caster or its side.
bool OnOwnSide(T type) { return type == T::SelfBuffSkill || type == T::LaunchOnAllParty; }

// Height is ignored: points (0, 5, 0) and (3, 0, 4) are 5 apart.
float Flat(const engine::Vector3& a, const engine::Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Returns 0 when the fighter has no network identity.
std::uint32_t NetIdOf(const Stats& s) {
    const auto* id = s.gameObject().GetComponent<engine::NetworkIdentity>();
    return id ? id->NetId() : 0;
}

// A hero record of the catalogue: every skill unlocked, the given actives equipped, the whole
// tree, four accessories, two gems and a potion.
HeroUnlocked Record(std::uint16_t hero, std::uint16_t level, std::vector<std::uint16_t> equipped,
                    std::uint16_t gem, std::int16_t potion, int variant) {
    HeroUnlocked h;
    h.Index = hero;
    h.Level = level;
    // The variant spreads equipment over the catalogue by remainder. Variant 5 gives weapon 11,
    // ring 13, necklace 14, belt 15 and back 16; variant 8 returns to weapon 6, while the
    // accessories go on until 12.
    h.CurrentEquipWeapon = static_cast<std::uint16_t>(6 + variant % 8);
    h.RingEquipped = static_cast<std::int16_t>(8 + variant % 12);
    h.NecklaceEquipped = static_cast<std::int16_t>(9 + variant % 12);
    h.BeltEquipped = static_cast<std::int16_t>(10 + variant % 12);
    h.BackEquipped = static_cast<std::int16_t>(11 + variant % 12);
    h.PotionEquipped = potion;
    h.SkillTreeNodesUnlocked = engine::List<bool>(std::vector<bool>(HeroUnlocked::kSkillTreeNodes, true));
    for (std::uint16_t i = 0; i < 7; ++i) h.UnlockedSkillsIndex.Add(i);
    for (std::uint16_t i : equipped) h.EquippedSkillsIndex.Add(i);
    // Both gem indexes are taken modulo the table size, so the second wraps to 0 after the last
    // gem. The table must not be empty, since the size is the divisor.
    const auto gems = static_cast<std::uint16_t>(GameData::Current().HeroDB().GemsDb.Gems.size());
    h.GemsEquipped.Add(static_cast<std::uint16_t>(gem % gems));
    h.GemsEquipped.Add(static_cast<std::uint16_t>((gem + 1) % gems));
    return h;
}

}  // namespace

// The monsters of one match, as their skills and healers read them: the match's heroes (from
// its referee) are their enemies, the group itself their side.
struct MonsterGroup : engine::Component, EnemyCounter {
    std::vector<engine::Ptr<Player>> list;
    engine::Ptr<GameManager> referee;
    // Nothing is counted down here; the match learns of its end from the referee, and fallen
    // monsters stay in the list.
    void RemoveEnemy() override {}
    const std::vector<engine::Ptr<Player>>* Enemies() const override { return &list; }
    // The buffer is emptied before the referee is looked at, so a referee that is gone yields no
    // enemies instead of the caller's old ones.
    void GetAllEnemies(std::uint16_t team, std::vector<Player*>& out) override {
        out.clear();
        if (GameManager* r = referee.get()) r->GetAllEnemies(team, out);
    }
    void GetHealerEnemies(std::uint16_t team, std::vector<Player*>& out) override {
        out.clear();
        if (GameManager* r = referee.get()) r->GetHealerEnemies(team, out);
    }
};

// Runs the match's driver in each fixed step, in the match's own place among the components.
struct MatchStep : engine::Component {
    // Not owned. ~Match sets it to null, because this component can outlive its Match, and the
    // fixed update then does nothing.
    Match* match = nullptr;
    void FixedUpdate() override {
        if (match) match->Step();
    }
};

// What the driver last saw of one fighter.
struct Match::Seen {
    // Reads as null once the fighter is destroyed. The entry itself stays, so the slots of the
    // others never shift.
    engine::Ptr<Stats> stats;
    std::int16_t life = 0;
    bool dead = false;
    // Indexed by Effect, in the same order as the conditions in Watch and the names in EffectName.
    std::array<bool, static_cast<int>(Effect::Count)> on{};
    std::vector<float> coolDowns;
    // Indexes into the fighter's skill list, in the order Drive tries them; cursor marks where the
    // next search begins.
    std::vector<std::uint16_t> rotation;
    std::size_t cursor = 0;
    bool potionUsed = false;
    bool monster = false;
};

// The match is exact and case-sensitive; any other name gives no value, which the caller has to
// handle.
std::optional<Scenario> ScenarioNamed(std::string_view name) {
    if (name == "pvp") return Scenario::Pvp;
    if (name == "coverage") return Scenario::Coverage;
    return std::nullopt;
}

// Names are picked by position, so this list has to follow the order of Effect. The index is not
// checked: pass a real effect, not Count.
const char* EffectName(Effect e) {
    static const char* const names[] = {
        "stun", "polymorph", "poison", "bleed", "stop-movement", "fear", "heal-reduction", "slow-down", "speed-up",
        "attack-speed", "stat-up", "stat-down", "stun-immunity", "polymorph-immunity", "damage-immunity",
        "movement-immunity", "fear-immunity", "invisibility"};
    return names[static_cast<int>(e)];
}

// The order has to follow the numbers KindOf returns. Its -1 for an unknown object must not be
// passed in.
const char* ObjectKindName(int kind) {
    static const char* const names[] = {"DpsSkill", "DpsSkillOnlyOnServer", "DpsSkillOnMovement", "HealDpsSkill",
                                        "OneHitOnlyForwardSkill", "OneTimeExplosionDamageSkill", "OneTimeHealSkill",
                                        "SimpleOneHitForwardSkill", "SimpleOneTargetSkill", "StopMovementAreaSkill",
                                        "TrapTypeSkill", "TrowAndExplodeSkill", "SummonSkill"};
    return names[kind];
}

// Adds counter by counter, so a new counter has to be entered here and in Text, or it is missing
// from the totals.
void Tally::Add(const Tally& o) {
    for (int i = 0; i < kLaunchTypes; ++i) casts[i] += o.casts[i];
    for (int i = 0; i < kObjectKinds; ++i) objects[i] += o.objects[i];
    for (std::size_t i = 0; i < effects.size(); ++i) effects[i] += o.effects[i];
    damages += o.damages;
    heals += o.heals;
    deaths += o.deaths;
    revives += o.revives;
    potions += o.potions;
    summons += o.summons;
}

// Launch types are printed by number, objects and effects by name. Zero counts are printed too, so
// every tally has the same layout.
std::string Tally::Text() const {
    std::string out = "casts by launch type:";
    for (int i = 0; i < kLaunchTypes; ++i) out += " " + std::to_string(i) + "=" + std::to_string(casts[i]);
    out += "\nobjects by kind:";
    for (int i = 0; i < kObjectKinds; ++i) out += std::string(" ") + ObjectKindName(i) + "=" + std::to_string(objects[i]);
    out += "\neffects:";
    for (std::size_t i = 0; i < effects.size(); ++i)
        out += std::string(" ") + EffectName(static_cast<Effect>(i)) + "=" + std::to_string(effects[i]);
    out += "\ndamages=" + std::to_string(damages) + " heals=" + std::to_string(heals) +
           " deaths=" + std::to_string(deaths) + " revives=" + std::to_string(revives) +
           " potions=" + std::to_string(potions) + " summons=" + std::to_string(summons);
    return out;
}

std::string Outcome::Text() const {
    // Sixteen hexadecimal digits and the terminator fit. The digest is padded with zeros to full
    // width, so equal digests are equal text.
    char digestText[24];
    std::snprintf(digestText, sizeof digestText, "%016llx", static_cast<unsigned long long>(digest));
    std::string out = std::string(ended ? "ended" : "running") + " winner=" + std::to_string(winner) +
                      " step=" + std::to_string(endStep) + " digest=" + digestText + " life=";
    for (std::size_t i = 0; i < life.size(); ++i) out += (i ? "," : "") + std::to_string(life[i]);
    return out;
}

// --- the server ---

Server::Server() : Server(Options{}) {}

// The order matters: the world comes first because objects are created in it, then the tables,
// then templates and the party registry, and the network server last. If the tables fail to load
// or the server does not start, the constructor throws.
Server::Server(Options options) : options_(options) {
    world_ = std::make_unique<engine::test::World>(12345, true);
    std::string error;
    if (!GameData::LoadAtStartUp(error)) throw std::runtime_error("the game's tables: " + error);
    BattleSetup::Install();
    RegisterSkillObjectTemplates();
    PartyRegistry::Current = &TheRegistry();
    engine::Templates::Register(kSide, [](engine::GameObject& g) {
        g.AddComponent<engine::NetworkIdentity>();
        g.AddComponent<engine::NetworkMatch>();
        g.AddComponent<PlayerController>();
        g.AddComponent<PlayerParty>();
    });
    // A watcher carries no controller and no party, only an identity and the match group that
    // Frame assigns to it later.
    engine::Templates::Register(kWatcher, [](engine::GameObject& g) {
        g.AddComponent<engine::NetworkIdentity>();
        g.AddComponent<engine::NetworkMatch>();
    });
    engine::GameObject& g = world_->Create("Server");
    // Watchers take their port from ServerPort() after the start, not from this field.
    g.AddComponent<engine::MemoryTransport>().Port = 0;
    server_ = &g.AddComponent<engine::NetworkManager>();
    server_->PlayerTemplate = kWatcher;
    server_->PersistAcrossScenes = false;
    server_->MaxConnections = 1 << 16;
    // Every watcher of every match connects within the same few frames.
    server_->Guards.MaxAwaitingHello = 1 << 16;
    if (!server_->StartServer()) throw std::runtime_error("the match server did not start");
}

// Matches go first, while the world still stands, so each can detach its step component. The
// registry outlives this object and has to be emptied, since the next server would use the same
// codes again. The arena cache is cleared after the world is gone.
Server::~Server() {
    matches_.clear();
    TheRegistry().arenaOf.clear();
    world_.reset();
    engine::Arena::ClearCache();
}

bool Server::Logged(std::string_view text) const { return world_->Logged(text); }

// The order counts: a match without an arena of its own takes entry number modulo 3, so match 4
// plays in EmberColosseum.
const std::vector<std::string>& Server::Arenas() {
    static const std::vector<std::string> arenas{"SandBox", "EmberColosseum", "FrostHollow"};
    return arenas;
}

Match& Server::Add(const MatchSpec& spec) {
    // Each match adds its watchers as one block at the end, and Frame relies on this to find a
    // watcher's match by division: with two watchers a match, watcher 5 belongs to match 2.
    const std::size_t first = observers_.size();
    for (int i = 0; i < options_.observersPerMatch; ++i) {
        engine::GameObject& c = world_->Create("Watcher");
        c.AddComponent<engine::MemoryTransport>().Port = server_->ServerPort();
        auto& client = c.AddComponent<engine::NetworkManager>();
        client.PlayerTemplate = kWatcher;
        client.PersistAcrossScenes = false;
        // A watcher that keeps no copies is left with an empty template list. One that keeps them
        // needs the templates of fighters, sides, player object parts and every skill object row,
        // because objects are built by name on the client.
        client.SpawnTemplates.clear();
        if (options_.observersKeepCopies) {
            client.SpawnTemplates = {kHeroTemplate, kMonsterTemplate, kSide};
            for (const std::string& name : PlayerObjectParts::ClientTemplates()) client.SpawnTemplates.push_back(name);
            for (const SkillObject& row : GameData::Current().SkillObjectsDb().SkillObjects)
                client.SpawnTemplates.push_back(row.Name.str());
        }
        client.StartClient();
        observers_.push_back(&client);
    }
    std::vector<std::pair<engine::NetworkConnection*, engine::NetworkManager*>> owners;
    if (spec.owned) {
        if (options_.observersPerMatch < 2 || !options_.observersKeepCopies)
            throw std::runtime_error("an owned match needs two watchers that keep copies");
        // Waits at most 120 frames for both watchers to have a player object that the server links
        // to a connection. The list is rebuilt in each round so that a half-ready pair is not
        // added twice, and it keeps the watchers' order: the first owns side 1, the second side 2.
        // Matches added earlier go on playing during these frames.
        for (int f = 0; f < 120 && owners.size() < 2; ++f) {
            world_->Frame(engine::test::World::kFrame);
            owners.clear();
            for (std::size_t i = first; i < first + 2; ++i) {
                engine::NetworkIdentity* local = observers_[i]->Client() ? observers_[i]->Client()->LocalPlayer() : nullptr;
                engine::NetworkIdentity* served = local ? server_->Server()->Find(local->NetId()) : nullptr;
                if (served && served->ConnectionToClient()) owners.emplace_back(served->ConnectionToClient(), observers_[i]);
            }
        }
        if (owners.size() < 2) throw std::runtime_error("the owners of the match did not connect");
    }
    matches_.push_back(std::make_unique<Match>(spec, *server_, std::move(owners)));
    Match& m = *matches_.back();
    // Lets WatchObjects get from a skill object's match group to the tally it belongs to.
    byGroup_[m.Group()] = &m;
    return m;
}

void Server::Frame() {
    world_->Frame(engine::test::World::kFrame);
    // Watchers join their match once their player object is on the server.
    if (joined_ < observers_.size()) joined_ = 0;
    for (std::size_t i = 0; i < observers_.size() && joined_ < observers_.size(); ++i) {
        engine::NetworkManager* c = observers_[i];
        engine::NetworkIdentity* local = c->Client() ? c->Client()->LocalPlayer() : nullptr;
        if (!local || options_.observersPerMatch == 0) continue;
        // The watcher's match must be in the list already. This is why Add, which creates watchers
        // before their match, waits with the world's own Frame and not with this function.
        const Match& m = *matches_[i / static_cast<std::size_t>(options_.observersPerMatch)];
        engine::NetworkIdentity* served = server_->Server()->Find(local->NetId());
        if (served && served->Group() != m.Group())
            served->gameObject().GetComponent<engine::NetworkMatch>()->SetMatchId(m.Group());
        if (served) ++joined_;
    }
    if (options_.watchObjects) WatchObjects();
    // Bounds the log's size in long runs; entries from before a clearing are no longer found.
    if (world_->Log().Entries().size() > 4096) world_->Log().Clear();
}

// Counts 60 frames a second and rounds up, so 0.51 s allows 31 frames. The end is tested before
// each frame, so nothing runs if all matches are over already.
void Server::RunUntilEnded(float seconds) {
    const int frames = static_cast<int>(std::ceil(seconds * 60.f));
    for (int f = 0; f < frames && !AllEnded(); ++f) Frame();
}

std::size_t Server::WatchersJoined() const { return joined_; }

// True for a server without matches, so RunUntilEnded returns at once there.
bool Server::AllEnded() const {
    return std::all_of(matches_.begin(), matches_.end(), [](const auto& m) { return m->Ended(); });
}

double Server::SimulatedSeconds() const { return engine::Time::TimeSinceStartPrecise(); }

void Server::WatchObjects() {
    for (SkillBase* o : engine::Runtime::Get().FindObjectsOfType<SkillBase>()) {
        engine::GameObject& g = o->gameObject();
        // The marker makes each object count once although the scan repeats every frame. It is
        // added before the match and the kind are looked up, so an object that belongs to neither
        // is not examined again. An object is seen only if it is alive during a scan.
        if (g.GetComponent<Counted>()) continue;
        g.AddComponent<Counted>();
        auto it = byGroup_.find(o->MatchGroup());
        const int kind = KindOf(*o);
        if (it == byGroup_.end() || kind < 0) continue;
        ++it->second->tally_.objects[static_cast<std::size_t>(kind)];
        if (kind == static_cast<int>(Kind::SummonSkill)) ++it->second->tally_.summons;
    }
}

// Fighters and skill objects already queued for destruction are skipped, while the object total is
// taken from the runtime as it is. Summons are counted among the fighters as well.
Server::Live Server::CountLive() const {
    Live live;
    engine::Runtime& rt = engine::Runtime::Get();
    live.objects = rt.ObjectCount();
    for (SkillBase* o : rt.FindObjectsOfType<SkillBase>())
        if (!o->gameObject().IsDestroyQueued()) ++live.skillObjects;
    for (Stats* s : rt.FindObjectsOfType<Stats>()) {
        if (s->gameObject().IsDestroyQueued()) continue;
        ++live.fighters;
        if (s->IsASummonIa) ++live.summons;
    }
    return live;
}

// --- one match ---

Match::Match(const MatchSpec& spec, engine::NetworkManager& server,
             std::vector<std::pair<engine::NetworkConnection*, engine::NetworkManager*>> owners)
    : spec_(spec), owners_(std::move(owners)) {
    // The code, such as HB7, ties the match together: the arena registry, the random state, the
    // referee and the network group all use it. Two matches on one server therefore need different
    // numbers.
    code_ = "HB" + std::to_string(spec.number);
    arena_ = spec.arena.empty() ? Server::Arenas()[static_cast<std::size_t>(spec.number) % Server::Arenas().size()]
                                : spec.arena;
    const engine::ArenaLoad load = engine::Arena::Present(arena_);
    if (!load) throw std::runtime_error("arena " + arena_ + ": " + load.error);
    // Has to be entered before SpawnParties, because the party spawn looks up its spawn points by
    // this code.
    TheRegistry().arenaOf[code_] = arena_;
    // The starting state depends on the seed and the match number alone, so a repeated
    // specification starts from the same random numbers.
    random_ = FightRandom::BeginMatch(code_, Mix(spec.seed, spec.number));

    engine::GameObject& r = engine::Runtime::Get().CreateObject("Referee " + code_);
    auto& referee = r.AddComponent<GameManager>();
    referee_ = &referee;
    referee.MatchId = engine::String(code_);
    referee.TimeToEnd = spec.timeLimit;
    referee.MatchState = random_;
    // Held as a plain component, hence the cast back wherever the match pointer is set.
    driver_ = &r.AddComponent<MatchStep>();
    static_cast<MatchStep*>(driver_.get())->match = this;
    auto& group = r.AddComponent<MonsterGroup>();
    group.referee = &referee;
    monsters_ = &group;
    SpawnParties(server);
    if (spec.scenario == Scenario::Coverage) SpawnMonsters();
    spawned_ = true;
}

// The component may be gone already, and the pointer is then null, so match and referee can be
// destroyed in either order.
Match::~Match() {
    if (auto* s = static_cast<MatchStep*>(driver_.get())) s->match = nullptr;
}

engine::Guid Match::Group() const { return MatchExtensions::ToGuid(code_); }

void Match::SpawnParties(engine::NetworkManager& server) {
    const int n = spec_.number;
    const auto heroes = static_cast<int>(GameData::Current().HeroDB().Heroes.size());
    const auto potions = static_cast<int>(GameData::Current().PotionsDb().Potions.size());
    // Round brackets make fifteen levels of 3; braces would make a list of the two values 15 and
    // 3.
    const std::vector<std::uint16_t> levels(15, 3);
    for (int side = 1; side <= 2; ++side) {
        engine::GameObject* g = engine::Templates::Instantiate(kSide);
        auto& controller = *g->GetComponent<PlayerController>();
        auto& party = *g->GetComponent<PlayerParty>();
        controller.PlayerTeam = static_cast<std::uint16_t>(side);
        controller.PlayerIndex = static_cast<std::uint16_t>(side);
        controller.matchID = engine::String(code_);
        controller.PlayerNickName = engine::String("Side" + std::to_string(side));
        controller.GameManager = referee_.get();
        controller.PlayerParty = &party;
        // The group is set before the network spawn, so the side object belongs to its match from
        // the start.
        g->GetComponent<engine::NetworkMatch>()->SetMatchId(Group());
        // Without owners the side is spawned with no connection, and Drive then acts on the server
        // directly.
        engine::NetworkConnection* owner = owners_.empty() ? nullptr : owners_[static_cast<std::size_t>(side - 1)].first;
        server.Server()->Spawn(*g, owner);
        referee_->AddPlayer(controller);
        std::vector<HeroUnlocked> records;
        for (int k = 0; k < 3; ++k) {
            const int slot = (side - 1) * 3 + k;
            // Rosters rotate so that every hero appears over consecutive matches; equipped actives
            // rotate too, and the coverage scenario equips all five.
            const auto hero = static_cast<std::uint16_t>((6 * n + slot) % heroes);
            // Skill 0 is always equipped; outside coverage, two neighbours from 1 to 4 join it.
            // For match 7 and k = 1, 7 / 3 is 2, so the first is 1 + 3 % 4 = 4 and the second 1 +
            // 4 % 4 = 1.
            std::vector<std::uint16_t> equipped{0};
            if (spec_.scenario == Scenario::Coverage) {
                equipped = {0, 1, 2, 3, 4};
            } else {
                equipped.push_back(static_cast<std::uint16_t>(1 + (n / 3 + k) % 4));
                equipped.push_back(static_cast<std::uint16_t>(1 + (n / 3 + k + 1) % 4));
            }
            const auto potion = static_cast<std::int16_t>((n * 6 + slot) % potions);
            records.push_back(Record(hero, static_cast<std::uint16_t>(20 + (n + slot) % 20), equipped,
                                     static_cast<std::uint16_t>((n * 6 + slot) * 2), potion, n + slot));
            roster_.push_back(hero);
        }
        party.InitializeParty(side, records, levels, engine::String(code_), owner);
        for (const auto& hero : party.HeroesPlayerComponent) {
            Player* p = hero.get();
            if (!p || !p->Stats) continue;
            auto seen = std::make_unique<Seen>();
            seen->stats = p->Stats.get();
            // The number of entries so far, modulo 3, is the hero's place in its side: slot 4
            // reads record 1 of side 2. This holds as long as the party yields its three heroes in
            // the order of the records.
            const HeroUnlocked& rec = records[seen_.size() % 3];
            seen->rotation.assign(rec.EquippedSkillsIndex.begin(), rec.EquippedSkillsIndex.end());
            seen_.push_back(std::move(seen));
        }
    }
}

void Match::SpawnMonsters() {
    const ::HeroDB& enemies = GameData::Current().EnemiesDB();
    const engine::List<SpawnPoint>* list = GameData::Current().PlayerPositions().GetTeamPositionOnLevel(PlayerPositions::kEnemiesTeam, arena_);
    std::vector<SpawnPoint> at;
    if (list && list->size() > 0) at.assign(list->begin(), list->end());
    // An arena without enemy spawn points still gets its monsters, placed around the arena's own
    // position.
    if (at.empty()) {
        const engine::Vector3 c = engine::Arena::PlaceOf(arena_);
        at.push_back(SpawnPoint{c.x, c.y, c.z, 0.f});
    }
    const engine::Guid group = Group();
    for (std::size_t k = 0; k < std::size(kMonsters); ++k) {
        const SpawnPoint& p = at[k % at.size()];
        // The shift along x is -2, -0.5, 1 and 2.5, so monsters that share a spawn point do not
        // stand inside each other.
        const engine::Vector3 where = p.Position() + engine::Vector3(static_cast<float>(k) * 1.5f - 2.f, 0.f, 0.f);
        engine::GameObject* g = engine::Templates::Instantiate(kMonsterTemplate, where, p.Rotation());
        Player* monster = g ? g->GetComponent<Player>() : nullptr;
        if (!monster) throw std::runtime_error("the monster template makes no fighter");
        // The record's index refers to the enemies' table, so the table has to be in place before
        // InitializeEnemy; in the heroes' table the same number would mean someone else.
        monster->HeroDb = &enemies;
        g->GetComponent<engine::NetworkMatch>()->SetMatchId(group);
        engine::Navigation::AssignGroup(*g, group);
        engine::NetworkServer::Spawn(*g);
        HeroUnlocked record;
        record.Index = kMonsters[k];
        record.Level = 20;
        const auto skills = static_cast<std::uint16_t>(enemies.Heroes[kMonsters[k]].HeroSkills.Skills.size());
        for (std::uint16_t i = 0; i < skills; ++i) {
            record.UnlockedSkillsIndex.Add(i);
            record.EquippedSkillsIndex.Add(i);
        }
        monster->InitializeEnemy(record, kMonsterTeam, engine::String(code_), ComponentRef<EnemyCounter>(*monsters_.get()));
        // The driver stands in for the monsters' own rules: their automatic casts, their traits and
        // their search for targets.
        if (monster->ManageAutomaticSkills) monster->ManageAutomaticSkills->AutomaticSkillsToLaunch.clear();
        for (BaseIaBehaviour* trait : g->GetComponents<BaseIaBehaviour>()) trait->SetEnabled(false);
        // TargetFinder is not itself treated as a component, so each one is cast across to the
        // component that can be disabled.
        for (TargetFinder* search : g->GetComponents<TargetFinder>())
            if (auto* component = dynamic_cast<engine::Component*>(search)) component->SetEnabled(false);
        monsters_->list.emplace_back(monster);
        referee_->Enemies.emplace_back(g);
        auto seen = std::make_unique<Seen>();
        seen->stats = monster->Stats.get();
        seen->monster = true;
        // Only active skills enter the rotation, though the record above equips all of them.
        for (std::uint16_t i = 0; i < skills; ++i)
            if (monster->HeroSkills.Skills[i].TypeOfSkill == Skill::SkillType::ActiveSkill) seen->rotation.push_back(i);
        // Monsters take the slots from 6 on, after the two parties, and OwnersCopy relies on that
        // to find no owner for them.
        seen_.push_back(std::move(seen));
        roster_.push_back(kMonsters[k]);
    }
}

bool Match::Ended() const { return endStep_.has_value(); }

// Destroyed fighters are left out, so a position in this list is not a slot.
std::vector<Stats*> Match::Fighters() const {
    std::vector<Stats*> out;
    for (const auto& s : seen_)
        if (Stats* live = s->stats.get()) out.push_back(live);
    return out;
}

// While the match is running, endStep is the current step and the winner is left untouched. Life
// values are those last seen, so a destroyed fighter still has its entry.
Outcome Match::Result() const {
    Outcome o;
    o.ended = Ended();
    o.endStep = endStep_.value_or(step_);
    if (o.ended) o.winner = winner_;
    for (const auto& s : seen_) o.life.push_back(s->life);
    o.digest = digest_;
    return o;
}

// Mixes four words into the digest byte by byte, lowest byte first through shifts, so the result
// does not depend on the machine's byte order. The step is one of them, so the same event one step
// later gives another digest. A negative value is wrapped: -20 goes in as 0xFFFFFFEC. The kinds
// are 1 damage, 2 heal, 3 effect gained, 4 death and 5 revival; renumbering them changes every
// digest.
void Match::Event(std::uint32_t kind, std::size_t slot, std::int32_t value) {
    const std::uint32_t words[] = {step_, kind, static_cast<std::uint32_t>(slot), static_cast<std::uint32_t>(value)};
    for (std::uint32_t w : words)
        for (int b = 0; b < 4; ++b) {
            digest_ ^= (w >> (8 * b)) & 0xFFu;
            digest_ *= 1099511628211ull;
        }
}

// One record is shared by all matches, so the time spent adds up over them. With no clock set,
// nothing is measured.
WatchTime& Watching() {
    static WatchTime w;
    return w;
}

// Watching comes before the end check, so the changes of the deciding step still enter the digest.
// Once the end is recorded, later calls return at once and the result no longer changes.
void Match::Step() {
    if (endStep_) return;
    ++step_;
    WatchTime& watching = Watching();
    const double watch0 = watching.clock ? watching.clock() : 0.0;
    for (std::size_t i = 0; i < seen_.size(); ++i) Watch(i);
    if (watching.clock) watching.spent += watching.clock() - watch0;
    if (referee_ && referee_->Told) {
        winner_ = referee_->Told->WinnerTeam;
        endStep_ = step_;
        return;
    }
    // The first decisions fall in step 10, and all fighters decide in the same step, in slot
    // order.
    if (step_ % kDriveEvery != 0) return;
    for (std::size_t i = 0; i < seen_.size(); ++i)
        if (Stats* s = seen_[i]->stats.get()) Drive(*s, i);
}

void Match::Watch(std::size_t slot) {
    Seen& seen = *seen_[slot];
    const Stats* s = seen.stats.get();
    if (!s) return;
    // The first step only stores the starting state; otherwise life and effects present at the
    // spawn would count as changes.
    const bool first = step_ == 1;
    const std::int16_t life = s->LifePoints;
    // Compares whole steps: life going from 120 to 100 records -20 as one damage, even if several
    // hits caused it, and a hit and a heal of equal size in one step leave no trace.
    if (!first && life != seen.life) {
        Event(life < seen.life ? 1 : 2, slot, life - seen.life);
        ++(life < seen.life ? tally_.damages : tally_.heals);
    }
    seen.life = life;
    const bool dead = s->IsDead;
    if (!first && dead != seen.dead) {
        Event(dead ? 4 : 5, slot, 0);
        ++(dead ? tally_.deaths : tally_.revives);
    }
    seen.dead = dead;
    // The order and number of conditions must match Effect, since the loop below indexes this
    // array up to Count. Stat-up and stat-down can hold together when different values are raised
    // and lowered.
    const bool now[] = {s->Stunned, s->OnPolymorph, s->Poisoned, s->Bleeding, !s->CanMove, s->Feared,
                        s->HealReduction, s->SpeedChange < 0, s->SpeedChange > 0, s->AttackSpeedPlus != 0,
                        s->TempAttackPhysic > 0 || s->TempAttackMagic > 0 || s->TempDefPhysic > 0 || s->TempDefMagic > 0,
                        s->TempAttackPhysic < 0 || s->TempAttackMagic < 0 || s->TempDefPhysic < 0 || s->TempDefMagic < 0,
                        s->StunImmunity, s->PolymorphImmunity, s->DamageImmunity, s->DontMovementImmunity,
                        s->FearImmunity, s->Invisibility};
    for (std::size_t e = 0; e < seen.on.size(); ++e) {
        // Only the moment an effect begins is recorded. One that is renewed while active is not
        // counted again, and its end is stored without an event.
        if (now[e] && !seen.on[e] && !first) {
            Event(3, slot, static_cast<std::int32_t>(e));
            ++tally_.effects[e];
        }
        seen.on[e] = now[e];
    }
    // A cool-down that rose again: the skill was cast.
    const SkillController* sc = s->Player ? s->Player->SkillController.get() : nullptr;
    if (!sc) return;
    const auto& cds = sc->HeroSkills.SkillCoolDowns;
    seen.coolDowns.resize(cds.size(), 0.f);
    // A rise from 0 to 8 counts as a cast; the margin of 0.5 keeps small upward corrections, such
    // as 7.8 to 8, from counting. Casts go into the tally but not into the digest.
    for (std::size_t i = 0; i < cds.size(); ++i) {
        if (!first && cds[i] > seen.coolDowns[i] + 0.5f && i < sc->HeroSkills.Skills.size())
            ++tally_.casts[static_cast<std::size_t>(sc->HeroSkills.Skills[i].LaunchType)];
        seen.coolDowns[i] = cds[i];
    }
}

// Teams must differ when an enemy is asked for and be equal otherwise. The fighter itself, the
// dead and the invisible are passed over. On equal distance the lower slot wins, which keeps the
// choice repeatable; null means nobody qualifies.
Stats* Match::Nearest(const Stats& from, bool enemy) const {
    Stats* best = nullptr;
    float bestDistance = 1e30f;
    const engine::Vector3 at = from.transform().Position();
    for (const auto& seen : seen_) {
        Stats* s = seen->stats.get();
        if (!s || s == &from || s->IsDead || s->Invisibility) continue;
        if ((s->HeroTeam != from.HeroTeam) != enemy) continue;
        const float d = Flat(at, s->transform().Position());
        if (d < bestDistance) {
            bestDistance = d;
            best = s;
        }
    }
    return best;
}

// The search starts at 90, so an ally at 90 percent or more does not count as in need and the
// result can be null. The asking fighter may be its own answer.
Stats* Match::Weakest(const Stats& from) const {
    Stats* best = nullptr;
    float lowest = 90.f;
    for (const auto& seen : seen_) {
        Stats* s = seen->stats.get();
        if (!s || s->IsDead || s->HeroTeam != from.HeroTeam) continue;
        const float share = s->GetCurrentLifePercent();
        if (share < lowest) {
            lowest = share;
            best = s;
        }
    }
    return best;
}

template <class C>
C* Match::OwnersCopy(const Stats& fighter, std::size_t slot) const {
    // Slots 0 to 2 belong to the first owner and 3 to 5 to the second. Null means that the match
    // has no owners, the slot is a monster's or the client has no such copy; callers then act on
    // the server directly.
    if (owners_.empty() || slot >= 6) return nullptr;
    engine::NetworkManager* client = owners_[slot / 3].second;
    engine::NetworkIdentity* copy = client && client->Client() ? client->Client()->Find(NetIdOf(fighter)) : nullptr;
    return copy ? copy->gameObject().GetComponent<C>() : nullptr;
}

// Takes at most one action a call, in the order potion, skill, basic attack. A fighter that is
// dead, casting or unable to launch skills does nothing this time, not even a change of target.
void Match::Drive(Stats& self, std::size_t slot) {
    Seen& seen = *seen_[slot];
    Player* player = self.Player.get();
    if (self.IsDead || !player || !player->SkillController || !player->HeroStateMachine) return;
    SkillController& sc = *player->SkillController;
    if (sc.Casting() || !self.CanLaunchSkill()) return;
    Stats* enemy = Nearest(self, true);
    const engine::Vector3 at = self.transform().Position();

    // The potion, once: a defensive one at the weakest ally when someone needs it, any other at
    // the nearest enemy, after the first half minute.
    if (!seen.potionUsed && !seen.monster && player->CurrentPotion >= 0 && step_ > 50 * 30) {
        const auto index = static_cast<std::uint16_t>(player->CurrentPotion.Get());
        const auto& potions = GameData::Current().PotionsDb().Potions;
        if (index < potions.size()) {
            const Potion& potion = potions[index];
            Stats* target = potion.Type == Potion::PotionType::DefensivePotion ? Weakest(self) : enemy;
            if (potion.Type == Potion::PotionType::SummonPotion) target = enemy;
            const float reach = std::max(potion.SkillPotion.AllowedCastDistance, 1.f);
            // A defensive potion has no target while all allies are at 90 percent or more. It is
            // then kept, and the turn goes on to the skills.
            if (target && Flat(at, target->transform().Position()) <= reach) {
                auto* pc = self.gameObject().GetComponent<PotionController>();
                // Marked as used and counted when the command is sent, without waiting for the
                // server's answer, so it is not sent twice.
                if (auto* own = OwnersCopy<PotionController>(self, slot)) {
                    own->CmdLaunchPotionOnSelectedPosition(index, target->transform().Position());
                    seen.potionUsed = true;
                    ++tally_.potions;
                    return;
                }
                if (pc) {
                    pc->StartCoroutine(pc->LaunchThePotionOnSelectedPosition(index, target->transform().Position()));
                    seen.potionUsed = true;
                    ++tally_.potions;
                    return;
                }
            }
        }
    }

    // The equipped skills in turn, the first that is ready and has a target in range.
    const auto& skills = sc.HeroSkills.Skills;
    const auto& cds = sc.HeroSkills.SkillCoolDowns;
    // Starts at the cursor and goes round once. With rotation {0, 3, 1} and cursor 1, the order is
    // 3, 1, 0; if skill 1 is launched, its place is 2 and the cursor wraps to 0. A skill that was
    // passed over is tried again at the next decision.
    for (std::size_t k = 0; k < seen.rotation.size(); ++k) {
        const std::size_t r = (seen.cursor + k) % seen.rotation.size();
        const std::uint16_t i = seen.rotation[r];
        if (i >= skills.size() || i >= cds.size() || cds[i] > 0.f) continue;
        const Skill& skill = skills[i];
        if (skill.TypeOfSkill != Skill::SkillType::ActiveSkill) continue;
        Stats* target = nullptr;
        if (OnOwnSide(skill.LaunchType)) {
            target = &self;
        } else if (Heals(skill)) {
            target = Weakest(self);
        } else {
            target = enemy;
        }
        if (!target) continue;
        const engine::Vector3 point = target->transform().Position();
        // A skill without a cast distance is allowed up to the attack distance plus 1. Casts on
        // the fighter itself skip the distance test.
        const float reach = skill.AllowedCastDistance > 0.f ? skill.AllowedCastDistance : self.AttackDistance.Get() + 1.f;
        if (target != &self && Flat(at, point) > reach) continue;
        // A command brings no answer here, so the turn ends and the cursor moves on even if the
        // server refuses. The server branches below can see a failed start and try the next skill
        // in the same turn.
        if (auto* own = OwnersCopy<SkillController>(self, slot)) {
            // The owner's commands, which the server checks and runs or refuses.
            if (!OnOwnSide(skill.LaunchType) && target != &self && !AtPoint(skill.LaunchType))
                if (auto* orders = OwnersCopy<HeroStateMachine>(self, slot)) orders->CmdAttackEnemy(NetIdOf(*target));
            if (AtPoint(skill.LaunchType)) own->CmdLaunchSkillOnSelectedPosition(i, point);
            else own->CmdLaunchSkill(i);
        } else if (AtPoint(skill.LaunchType)) {
            // Only a monster's throw gets a second point: the first living opponent in slot order
            // other than the target. If there is none, the throw uses one point.
            Stats* second = nullptr;
            if (seen.monster && skill.LaunchType == T::TrowAndExplodeSkill)
                for (const auto& other : seen_)
                    if (Stats* s = other->stats.get(); s && s != target && !s->IsDead && s->HeroTeam != self.HeroTeam) {
                        second = s;
                        break;
                    }
            const bool started = second ? sc.LaunchTheSkillOnSelectedPosition(i, point, second->transform().Position())
                                        : sc.LaunchTheSkillOnSelectedPosition(i, point);
            if (!started) continue;
        } else {
            // The launch below is given only the skill's index, so the attack target has to be
            // switched first when it is someone else.
            if (!OnOwnSide(skill.LaunchType) && target != &self && player->AttackSystem &&
                player->AttackSystem->CurrentTargetStats.get() != target)
                player->HeroStateMachine->CheckAttackEnemy(NetIdOf(*target));
            sc.LaunchSkillOnServer(i);
            // A controller that is not casting after the launch is taken as a refusal, and the
            // next skill in the rotation gets its chance.
            if (!sc.Casting()) continue;
        }
        seen.cursor = (r + 1) % seen.rotation.size();
        return;
    }

    // Otherwise the basic attack on the nearest enemy.
    if (enemy && player->AttackSystem && player->AttackSystem->CurrentTargetStats.get() != enemy) {
        if (auto* orders = OwnersCopy<HeroStateMachine>(self, slot)) orders->CmdAttackEnemy(NetIdOf(*enemy));
        else player->HeroStateMachine->CheckAttackEnemy(NetIdOf(*enemy));
    }
}

}  // namespace battleharness
